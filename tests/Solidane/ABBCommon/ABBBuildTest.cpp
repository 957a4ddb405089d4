// The ACIS brep build of whole bodies: topology, records, SAT round trips and an independent OpenCASCADE check.
#include "ABBFixtures.h"

#include "AcisAttribs.h"
#include "MemoryStream.h"
#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

using namespace abbtest;

namespace
{
const double kPi = 3.14159265358979323846;

// One test body: how to fill the builder, the topology text countTopology should give and the
// expected volume.
struct BodyCase
{
  const char* name;
  BrepType type;
  std::function<void(OdBrepBuilder&)> fill;
  const char* counts;
  double volume;  // 0 for sheets
};

void PrintTo(const BodyCase& body, std::ostream* os)
{
  *os << body.name;
}

// Expected volumes traced: box 2·3·4 = 24, cylinder π·1.5²·2, cone π·1²·3/3, sphere 4/3·π·2³,
// torus 2π²·3·1². The NURBS top of the box lies flat at height 4, so the counts and the volume
// match the plain box.
const BodyCase kBodies[] = {
    {"Box", kSolid, [](OdBrepBuilder& bb) { fillBox(bb, 2, 3, 4); },
     "lumps 1 shells 1 faces 6 loops 6 coedges 24 edges 12 vertices 8", 24},
    {"Cylinder", kSolid, [](OdBrepBuilder& bb) { fillCylinder(bb, 1.5, 2); },
     "lumps 1 shells 1 faces 3 loops 4 coedges 4 edges 2 vertices 2", kPi * 1.5 * 1.5 * 2},
    {"ConeWithApex", kSolid, [](OdBrepBuilder& bb) { fillCone(bb, 1, 3); },
     "lumps 1 shells 1 faces 2 loops 3 coedges 3 edges 2 vertices 2", kPi * 1 * 1 * 3 / 3},
    {"Sphere", kSolid, [](OdBrepBuilder& bb) { fillSphere(bb, 2); },
     "lumps 1 shells 1 faces 1 loops 0 coedges 0 edges 0 vertices 0", 4.0 / 3 * kPi * 8},
    {"Torus", kSolid, [](OdBrepBuilder& bb) { fillTorus(bb, 3, 1); },
     "lumps 1 shells 1 faces 1 loops 0 coedges 0 edges 0 vertices 0", 2 * kPi * kPi * 3 * 1},
    {"NurbsFace", kOpenShell, [](OdBrepBuilder& bb) { fillNurbsFace(bb, 2); },
     "lumps 1 shells 1 faces 1 loops 1 coedges 4 edges 4 vertices 4", 0},
    {"BoxWithNurbsTop", kSolid, [](OdBrepBuilder& bb) { fillBox(bb, 2, 3, 4, true); },
     "lumps 1 shells 1 faces 6 loops 6 coedges 24 edges 12 vertices 8", 24},
    {"ThreeFacesOnOneEdge", kOpenShell, [](OdBrepBuilder& bb) { fillThreeFacesOnEdge(bb); },
     "lumps 1 shells 1 faces 3 loops 3 coedges 12 edges 10 vertices 8", 0},
    {"Sheet3", kOpenShell, [](OdBrepBuilder& bb) { fillSheet(bb, 3); },
     "lumps 1 shells 1 faces 9 loops 9 coedges 36 edges 24 vertices 16", 0},
    {"NurbsGrid2", kOpenShell, [](OdBrepBuilder& bb) { fillNurbsGrid(bb, 2); },
     "lumps 1 shells 1 faces 4 loops 4 coedges 16 edges 12 vertices 9", 0},
};

// Each case pairs a body with whether the builder's validator is on.
class BuiltBody : public ::testing::TestWithParam<std::tuple<BodyCase, bool>>
{
};

// Writes the file as SAT text of version 700. The stream's length after writing sizes the string,
// and the rewind is needed because the write leaves the position at the end.
std::string satOf(const ACIS::File& file)
{
  OdMemoryStreamPtr stream = OdMemoryStream::createNew(2048);
  file.Out(stream.get(), ACIS::makeTypeAndVersion(ACIS::kAcisFormSat, 700), false, nullptr);
  std::string text(size_t(stream->length()), '\0');
  stream->rewind();
  stream->getBytes(&text[0], OdUInt32(text.size()));
  return text;
}

// Reads SAT text into a new file, giving null when reading fails.
std::unique_ptr<ACIS::File> readSat(const std::string& text)
{
  OdMemoryStreamPtr stream = OdMemoryStream::createNew(2048);
  stream->putBytes(text.data(), OdUInt32(text.size()));
  stream->rewind();
  std::unique_ptr<ACIS::File> file(new ACIS::File);
  if (!file->In(stream.get(), nullptr, false, nullptr, true))
    return nullptr;
  return file;
}
} // namespace

TEST_P(BuiltBody, HasTheExpectedTopologyAndNoRecords)
{
  const BodyCase& body = std::get<0>(GetParam());
  Builder b(body.type);
  // The validator switch may change how the body is built, but not its topology or its lack of
  // records.
  b.bb.enableValidator(std::get<1>(GetParam()));
  body.fill(b.bb);
  OdRxObjectPtr result = b.bb.finish();
  ASSERT_FALSE(result.isNull());
  ASSERT_TRUE(b.impl->m_pFile);
  EXPECT_EQ(countTopology(*b.impl->m_pFile).text(), body.counts);
  // An empty text means the builder returned no validation records.
  EXPECT_EQ(recordsText(b.bb.getValidationErrors()), "");
}

TEST_P(BuiltBody, WritesAsSatAndReadsBackEqual)
{
  const BodyCase& body = std::get<0>(GetParam());
  Builder b(body.type);
  b.bb.enableValidator(std::get<1>(GetParam()));
  body.fill(b.bb);
  b.bb.finish();
  ASSERT_TRUE(b.impl->m_pFile);
  std::string sat = satOf(*b.impl->m_pFile);
  std::unique_ptr<ACIS::File> back = readSat(sat);
  ASSERT_TRUE(back) << sat;
  // The body read back must equal the body built, and its counts must match too.
  EXPECT_TRUE(back->isEqualTo(b.impl->m_pFile.get())) << sat;
  EXPECT_EQ(countTopology(*back).text(), body.counts);
}

#ifdef MORV_HAVE_OCCT_CHECK
TEST_P(BuiltBody, PassesTheOpenCascadeCheckWithItsVolume)
{
  const BodyCase& body = std::get<0>(GetParam());
  Builder b(body.type);
  b.bb.enableValidator(std::get<1>(GetParam()));
  body.fill(b.bb);
  b.bb.finish();
  ASSERT_TRUE(b.impl->m_pFile);
  // The body as a reader of its SAT text sees it.
  std::unique_ptr<ACIS::File> back = readSat(satOf(*b.impl->m_pFile));
  ASSERT_TRUE(back);
  // Checks the body read back from SAT rather than the one in memory, so the text alone has to
  // carry it.
  acistest::OcctCheck check = acistest::checkWithOcct(*back);
  EXPECT_TRUE(check.converted) << check.problem;
  EXPECT_TRUE(check.valid) << check.problem;
  // Sheets have a volume of 0 and skip the solid and volume checks; solids must match within a
  // millionth of their volume.
  if (body.volume > 0)
  {
    EXPECT_TRUE(check.solid) << check.problem;
    EXPECT_NEAR(check.volume, body.volume, 1e-6 * body.volume);
  }
}
#endif

// The SAT text of a build (from its first record on: the header holds the date), as pinned in the test data: a
// change of the build's speed must not change a byte of what it makes.
TEST_P(BuiltBody, WritesThePinnedSat)
{
  const BodyCase& body = std::get<0>(GetParam());
  // Without MORV_TEST_DATA there are no pinned files, so the test is skipped rather than failed.
  const char* data = std::getenv("MORV_TEST_DATA");
  if (!data)
    GTEST_SKIP() << "no test data";
  Builder b(body.type);
  b.bb.enableValidator(std::get<1>(GetParam()));
  body.fill(b.bb);
  b.bb.finish();
  ASSERT_TRUE(b.impl->m_pFile);
  std::string sat = satOf(*b.impl->m_pFile);
  // Each pass erases up to and including the next newline; with no newline left, find gives npos,
  // npos + 1 wraps to 0 and nothing is erased.
  for (int line = 0; line < 3; ++line)
    sat.erase(0, sat.find('\n') + 1);
  const std::string path = std::string(data) + "/acis/builds/" + body.name + ".sat";
  // Read in binary so that the comparison is byte for byte.
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(sat, expected.str());
}

// Ten bodies times two validator settings give twenty cases per test, named like "BoxValidatorOn".
INSTANTIATE_TEST_SUITE_P(ValidatorOnAndOff, BuiltBody,
                         ::testing::Combine(::testing::ValuesIn(kBodies), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<BuiltBody::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "ValidatorOn" : "ValidatorOff");
                         });
