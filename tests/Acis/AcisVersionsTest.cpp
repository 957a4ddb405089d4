// ACIS versions from 1.0 to the newest whose layout is known and past it: which versions are read, the header forms of
// the later versions, and bodies in the forms that writers of 1.03, 2.0, 26.0 and 31.0 gave them.
#include "AcisTestSupport.h"
#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include <gtest/gtest.h>

#include <cmath>

using namespace acistest;

namespace
{

std::string fixture(const std::string& name)
{
  return readFileBytes(dataDir() + "/" + name);
}

std::string narrow(const std::wstring& w)
{
  return std::string(w.begin(), w.end());
}

// The reports whose message holds the text.
int reportsSaying(const RecordingAuditInfo& info, const std::string& text)
{
  int n = 0;
  for (const auto& r : info.reports)
    n += narrow(r.text[1]).find(text) != std::string::npos;
  return n;
}

struct GateCase
{
  int version;
  bool read;
  bool warned;  // newer than the newest layout known: read with it, and said so
};

class AcisVersionGate : public testing::TestWithParam<GateCase>
{
};

TEST_P(AcisVersionGate, TakesEveryVersionFromOneOnAndSaysWhereItIsNewerThanKnown)
{
  const GateCase& c = GetParam();
  ACIS::File box;
  box.CreateBox(1, 2, 3);
  // A body in the layout of 33.0, under the header of the version of the case.
  std::string text = writeAll(box, ACIS::makeTypeAndVersion(1, 3300));
  ASSERT_EQ(text.substr(0, 5), "3300 ");
  text.replace(0, 4, std::to_string(c.version));
  RecordingAuditInfo info;
  if (!c.read)
  {
    EXPECT_EQ(refusalOf(text), "line 1: unsupported ACIS version " + std::to_string(c.version));
    return;
  }
  std::unique_ptr<ACIS::File> f = readAll(text, &info);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetVersion(), c.version);
  EXPECT_EQ(reportsSaying(info, "is newer than the newest known, 3300"), c.warned ? 1 : 0);
  EXPECT_TRUE(f->isEqualTo(&box));
  // Written back at its own version as read, or as the newest known, whose layout it was read with (the header's
  // text of the ACIS version follows the version written); a write asked for at a version past it is refused.
  const std::string again = writeAll(*f, 0);
  EXPECT_EQ(again.substr(0, again.find(' ')), std::to_string(c.warned ? 3300 : c.version));
  if (c.warned)
  {
    EXPECT_THROW(writeAll(*f, ACIS::makeTypeAndVersion(1, c.version)), ACIS::ABException);
  }
  EXPECT_EQ(again.substr(again.find("\n1 ")), text.substr(text.find("\n1 ")));
}

INSTANTIATE_TEST_SUITE_P(Versions, AcisVersionGate,
                         testing::Values(GateCase{99, false, false}, GateCase{2200, true, false},
                                         GateCase{2600, true, false}, GateCase{3100, true, false},
                                         GateCase{3300, true, false}, GateCase{3399, true, false},
                                         GateCase{3400, true, true}, GateCase{20799, true, true},
                                         GateCase{100000, false, false}),
                         [](const testing::TestParamInfo<GateCase>& i) { return std::to_string(i.param.version); });

TEST(AcisVersions, OldestVersionsReadWithoutHeaderLinesOrRecordCountsOfTheirOwn)
{
  // 1.0 to 1.05 have one header line; a count of records in it ends the data, which has no end marker.
  for (int version : {100, 103, 104, 105})
  {
    SCOPED_TRACE(version);
    const std::string text = std::to_string(version) + " 2 0 0 \npoint $-1 1 2 3 #\nbody $-1 $-1 $-1 $-1 #\n";
    std::unique_ptr<ACIS::File> f = readAll(text);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetVersion(), version);
    EXPECT_EQ(f->entities().size(), 2u);
    EXPECT_EQ(writeAll(*f, 0).substr(0, 6), std::to_string(version) + " 2 ");
  }
}

// A file of a version whose form a writer gave: it restores, audits clean, has the volume worked out from its own
// numbers (through OpenCASCADE), and writes back byte for byte, in SAT and through SAB.
struct BodyCase
{
  const char* file;
  int version;
  double volume;
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.file; }

class AcisVersionBodies : public testing::TestWithParam<BodyCase>
{
};

TEST_P(AcisVersionBodies, RestoreAuditCleanAndWriteBackAsRead)
{
  const BodyCase& c = GetParam();
  const std::string bytes = fixture(c.file);
  ASSERT_FALSE(bytes.empty());
  RecordingAuditInfo readInfo;
  std::unique_ptr<ACIS::File> f = readAll(bytes, &readInfo);
  ASSERT_TRUE(f);
  EXPECT_TRUE(readInfo.reports.empty());
  EXPECT_EQ(f->GetVersion(), c.version);
  ASSERT_TRUE(f->GetBody());
  RecordingAuditInfo auditInfo;
  EXPECT_TRUE(f->audit(&auditInfo));
  EXPECT_EQ(auditInfo.found, 0);
  const std::string once = writeAll(*f, 0);
  std::unique_ptr<ACIS::File> back = readAll(once);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqualTo(f.get()));
  EXPECT_EQ(writeAll(*back, 0), once);
  std::unique_ptr<ACIS::File> binary = readAll(writeAll(*f, ACIS::makeTypeAndVersion(2, c.version)));
  ASSERT_TRUE(binary);
  EXPECT_TRUE(binary->isEqualTo(f.get()));
  EXPECT_EQ(writeAll(*binary, ACIS::makeTypeAndVersion(1, c.version)), once);
#ifdef MORV_HAVE_OCCT_CHECK
  OcctCheck check = checkWithOcct(*f);
  EXPECT_TRUE(check.converted && check.valid && check.solid) << check.problem;
  EXPECT_NEAR(check.volume, c.volume, c.volume * 1e-6);
#endif
}

const double kPi = 3.14159265358979323846;

INSTANTIATE_TEST_SUITE_P(
    Files, AcisVersionBodies,
    testing::Values(
        // A cylinder of radius 1.5 and height 4: one line of header, records without numbers, the cone with its u
        // scale (0, as 1.03 writers put it).
        BodyCase{"Version103Cylinder.sat", 103, kPi * 9},
        // The same cylinder as an ACIS 4.0 writer gave version 2.0: the cone without a u scale.
        BodyCase{"Version200ConeWithoutScale.sat", 200, kPi * 9},
        // A box 4 x 4 x 2 and the cylinder: numbered records after a fourth header line of a logical and a string.
        BodyCase{"Version2600Box.sat", 2600, 32}, BodyCase{"Version3100Cylinder.sat", 3100, kPi * 9}),
    [](const testing::TestParamInfo<BodyCase>& i) {
      std::string name = i.param.file;
      return name.substr(0, name.find('.'));
    });

TEST(AcisVersions, FourthHeaderLineIsKeptWhereTheVersionHasIt)
{
  const std::string bytes = fixture("Version2600Box.sat");
  ASSERT_FALSE(bytes.empty());
  const size_t tag = bytes.find("\nT @77 ");
  ASSERT_NE(tag, std::string::npos);
  const std::string line = bytes.substr(tag + 1, bytes.find('\n', tag + 1) - tag);
  std::unique_ptr<ACIS::File> f = readAll(bytes);
  ASSERT_TRUE(f);
  // The line is no record: the body is the first one.
  EXPECT_TRUE(dynamic_cast<ACIS::Body*>(f->entities()[0]));
  for (int version : {2200, 2600, 3300})
  {
    SCOPED_TRACE(version);
    const std::string text = writeAll(*f, ACIS::makeTypeAndVersion(1, version));
    EXPECT_NE(text.find("\n" + line), std::string::npos);
    // And through SAB, where it follows the header's numbers.
    std::unique_ptr<ACIS::File> binary = readAll(writeAll(*f, ACIS::makeTypeAndVersion(2, version)));
    ASSERT_TRUE(binary);
    EXPECT_EQ(writeAll(*binary, ACIS::makeTypeAndVersion(1, version)), text);
  }
  // Versions before it have a header of three lines.
  for (int version : {700, 2100})
  {
    SCOPED_TRACE(version);
    EXPECT_EQ(writeAll(*f, ACIS::makeTypeAndVersion(1, version)).find("\nT @"), std::string::npos);
  }
}

TEST(AcisVersions, ConeWithoutScaleGetsItsMajorRadiusWrittenWhereTheVersionHasOne)
{
  std::unique_ptr<ACIS::File> f = readAll(fixture("Version200ConeWithoutScale.sat"));
  ASSERT_TRUE(f);
  const ACIS::ConeSurface* cone = nullptr;
  for (ACIS::Entity* e : f->entities())
    if (!cone)
      cone = dynamic_cast<const ACIS::ConeSurface*>(e);
  ASSERT_TRUE(cone);
  EXPECT_TRUE(cone->uScaleAbsent);
  EXPECT_DOUBLE_EQ(cone->uScale, std::sqrt(cone->major[0] * cone->major[0] + cone->major[1] * cone->major[1] +
                                           cone->major[2] * cone->major[2]));
  // At 7.0 the scale is written before the sense word, and read back as written.
  std::unique_ptr<ACIS::File> later = readAll(writeAll(*f, ACIS::makeTypeAndVersion(1, 700)));
  ASSERT_TRUE(later);
  EXPECT_TRUE(later->isEqualTo(f.get()));
}

} // namespace
