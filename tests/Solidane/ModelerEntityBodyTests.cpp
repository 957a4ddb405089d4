// The modeler entities of the drawing hold a modeler geometry: set, shared, written as ACIS data and moved through it.
#include "DbModelerEntities.h"
#include "Ge/GeMatrix3d.h"
#include "SolidaneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

using namespace solidanetest;

namespace
{

// The header's date is the second of writing, and two writes may straddle a second.
std::string undated(const std::string& data)
{
  // Matches a header date of weekday, month, two-digit day, hh:mm:ss and four-digit year, and
  // replaces only the first match, so two writes of the same geometry compare equal whichever
  // second each one was stamped with.
  static const std::regex date("[A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}");
  return std::regex_replace(data, date, "(date)", std::regex_constants::format_first_only);
}

OdModelerGeometryPtr geometryHolding(ACIS::File* pFile)
{
  OdSmartPtr<NrGeometry> geometry = OdRxObjectImpl<NrGeometry>::createObject();
  geometry->setAcisFile(pFile);
  return geometry;
}

struct EntityKind
{
  const char* name;
  std::function<OdDbModelerGeometryEntity*()> make;
};

void PrintTo(const EntityKind& k, std::ostream* os)
{
  *os << k.name;
}

// The extra reference keeps the object alive once the local smart pointer releases its own at
// return; the fixture then attaches that reference with kOdRxObjAttach rather than adding another.
template <class T> OdDbModelerGeometryEntity* make()
{
  OdSmartPtr<T> entity = T::createObject();
  entity->addReference();
  return entity.get();
}

const EntityKind kKinds[] = {{"Solid", &make<OdDb3dSolid>},
                             {"Region", &make<OdDbRegion>},
                             {"Body", &make<OdDbBody>},
                             {"Surface", &make<OdDbSurface>}};

class ModelerEntityBody : public ::testing::TestWithParam<EntityKind>
{
protected:
  OdSmartPtr<OdDbModelerGeometryEntity> entity{GetParam().make(), kOdRxObjAttach};
};

TEST_P(ModelerEntityBody, WritesTheGeometryItHoldsAsAcisData)
{
  // Without a body, acisOut answers eInvalidInput and writes nothing to the stream.
  EXPECT_TRUE(entity->body().isNull());
  OdMemoryStreamPtr none = OdMemoryStream::createNew();
  EXPECT_EQ(entity->acisOut(none, 0), eInvalidInput);
  EXPECT_EQ(none->length(), 0u);

  OdModelerGeometryPtr geometry = geometryHolding(newBox(1, 2, 3));
  entity->setBody(geometry);
  EXPECT_EQ(entity->body().get(), geometry.get());
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  ASSERT_EQ(entity->acisOut(stream, kSab700), eOk);
  // The body is written with its header date masked, so it must match the reference text of the
  // same box apart from the timestamp.
  EXPECT_EQ(undated(bytesOf(stream)), undated(boxSat(kSab700)));

  entity->setBody(OdModelerGeometryPtr());
  EXPECT_TRUE(entity->body().isNull());
}

TEST_P(ModelerEntityBody, MovesItsGeometry)
{
  // Moving an entity that has no body still answers eOk.
  EXPECT_EQ(entity->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))), eOk);
  entity->setBody(geometryHolding(newBox(1, 2, 3)));
  const OdGeMatrix3d move = OdGeMatrix3d::translation(OdGeVector3d(5, 6, 7));
  EXPECT_EQ(entity->transformBy(move), eOk);
  OdGeMatrix3d held;
  // The geometry records exactly the matrix it was moved by, so a single translation reads back
  // unchanged.
  ASSERT_TRUE(entity->body()->getTransformation(held));
  EXPECT_TRUE(held.isEqualTo(move));
}

// Each instance is named after its kind, such as Solid or Surface.
INSTANTIATE_TEST_SUITE_P(Kinds, ModelerEntityBody, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<EntityKind>& info) { return info.param.name; });

}  // namespace
