// Fuzzes what comes after reading: every accepted stream goes through audits, the B-rep traversal, indexing,
// attributes, transform, explode, write-back in both forms at several versions, and the modeler geometry's
// restore, audit, write and hand-over.
#include "AcisDeepExercise.h"
#include "DbDatabase.h"
#include "DbModelerEntities.h"
#include "OdAuditInfo.h"
#include "Solidane.h"
#include "SolidaneTestSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void fail(const std::string& what)
{
  std::fprintf(stderr, "deep fuzz: %s\n", what.c_str());
  std::abort();
}

// The modeler geometry over the stream: restored, audited with fixes, written at each form, taken over.
void modelerGeometry(const std::string& bytes)
{
  solidanetest::NrGeometryObject geometry;
  OdStreamBufPtr in = acistest::streamOf(bytes);
  int typeVer = 0;
  if (geometry.in(in, &typeVer, true) != eOk)
    return;
  solidanetest::NrGeometryObject copy;
  OdStreamBufPtr again = acistest::streamOf(bytes);
  copy.in(again, nullptr, true);
  if (!geometry.isEqualTo(&copy))
    fail("modeler geometry: the same stream restored twice is not equal");
  OdAuditInfo info;
  info.setFixErrors(true);
  OdDb3dSolidPtr owner = OdDb3dSolid::createObject();
  geometry.audit(&info, owner.get());
  for (int word : {typeVer, solidanetest::kSat700, solidanetest::kSab700, 0x01005528, 0x02005528})
  {
    OdMemoryStreamPtr out = OdMemoryStream::createNew();
    if (geometry.out(out, word, true) != eOk)
      continue;
    out->rewind();
    solidanetest::NrGeometryObject back;
    if (back.in(out, nullptr, true) != eOk)
      fail("modeler geometry: what it wrote does not restore");
  }
  solidanetest::NrGeometryObject taker;
  taker.takeBodyFrom(&copy);
  OdBrBrep brep;
  taker.brep(brep);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Solidane::initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > (1u << 18))
    return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  acistest::exerciseDeep(bytes, fail);
  modelerGeometry(bytes);
  return 0;
}
