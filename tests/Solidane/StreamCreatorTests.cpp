// The ACIS stream creator before it reads and writes streams: it says so (3), never out of memory or a success.
#include "DbEntity.h"
#include "MemoryStream.h"
#include "ModelerGeometryNR/ModelerGeometryCreatorImpl.h"
#include "RxObjectImpl.h"

#include <functional>

#include <gtest/gtest.h>

namespace
{

TEST(StreamCreator, AnswersNotImplementedAndMakesNothing)
{
  OdSmartPtr<OdModelerGeometryCreatorImpl> creator = OdRxObjectImpl<OdModelerGeometryCreatorImpl>::createObject();
  OdStreamBufPtr stream = OdMemoryStream::createNew();
  OdArray<OdModelerGeometryPtr> models;
  models.append(OdModelerGeometryPtr());  // an array that already holds something is no success either
  struct Case
  {
    const char* call;
    std::function<OdResult()> run;
  };
  const Case cases[] = {
      {"createModeler", [&] { return creator->createModeler(models, stream.get()); }},
      {"createSat of entities", [&] { return creator->createSat(OdArray<OdDbEntityPtr>(), stream.get(), 700); }},
      {"createSat of geometries", [&] { return creator->createSat(models, stream.get(), 700); }},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.run(), eNotImplemented) << c.call;
  EXPECT_EQ(models.length(), 1u);
  EXPECT_EQ(stream->length(), 0u);
}

}  // namespace
