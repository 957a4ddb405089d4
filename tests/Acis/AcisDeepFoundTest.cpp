// Inputs the deep fuzzer found: each goes through everything after reading, and the rule each one broke is pinned.
#include "AcisDeepExercise.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace acistest;

namespace
{

std::string deepDir()
{
  return dataDir() + "/deep";
}

std::string fixture(const char* name)
{
  return readFileBytes(deepDir() + "/" + name);
}

// Code 11 from reading, or 0 when the data reads.
int readError(const std::string& bytes)
{
  try
  {
    readAll(bytes);
    return 0;
  }
  catch (const ACIS::ABException& e)
  {
    return e.getErrorCode();
  }
}

} // namespace

TEST(AcisDeepFound, InputsGoThroughAuditTraversalEditsAndWriteBack)
{
  const std::vector<std::string> names = filesIn(deepDir());
  if (names.empty())
    GTEST_SKIP() << "no deep fuzz inputs";
  for (const std::string& name : names)
  {
    SCOPED_TRACE(name);
    exerciseDeep(readFileBytes(deepDir() + "/" + name), [](const std::string& what) { ADD_FAILURE() << what; });
  }
}

// Numbers, words and pointers that the SAT reader took but no writer could write back, or could not read again.
struct SatTokenCase
{
  const char* file;
  int readCode;          // 11: refused as broken data; 0: reads
  const char* written;   // text the SAT written at the version read holds, when it reads
};

void PrintTo(const SatTokenCase& c, std::ostream* os) { *os << c.file; }

class AcisDeepSatTokens : public testing::TestWithParam<SatTokenCase>
{
};

TEST_P(AcisDeepSatTokens, ReadOnlyWhatWritesBack)
{
  const SatTokenCase& c = GetParam();
  const std::string bytes = fixture(c.file);
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(readError(bytes), c.readCode);
  if (c.readCode)
    return;
  std::unique_ptr<ACIS::File> f = readAll(bytes);
  ASSERT_TRUE(f);
  const std::string sat = writeAll(*f, ACIS::makeTypeAndVersion(1, f->GetVersion()));
  EXPECT_NE(sat.find(c.written), std::string::npos) << sat;
  std::unique_ptr<ACIS::File> back = readAll(sat);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqualTo(f.get()));
}

INSTANTIATE_TEST_SUITE_P(
  Cases, AcisDeepSatTokens,
  testing::Values(// A centre past the range of doubles is no coordinate a model can mean.
                  SatTokenCase{"huge-coordinate.sat", 11, nullptr},
                  SatTokenCase{"negative-infinity.sat", 11, nullptr},
                  SatTokenCase{"nul-in-word.sat", 11, nullptr},
                  SatTokenCase{"header-count-too-large.sat", 11, nullptr},
                  SatTokenCase{"pattern-to-asmheader.sat", 11, nullptr},
                  SatTokenCase{"sign-words.sat", 0, "some-unknown $-1 -1 - + -x 2 #"},
                  SatTokenCase{"negative-zero.sat", 0, "some-unknown $-1 -1 0 1 #"},
                  SatTokenCase{"exponent-only-number.sat", 0, "some-unknown $-1 -1 1e-06 300 #"},
                  // "@" strings came with 7.0: a record kept as read could not be written back before it.
                  SatTokenCase{"at-string-before-700.sat", 11, nullptr},
                  SatTokenCase{"uninterpreted-at-string-before-700-1.sat", 11, nullptr},
                  SatTokenCase{"uninterpreted-at-string-before-700-2.sat", 11, nullptr},
                  SatTokenCase{"at-string-at-700.sat", 0, "some-unknown $-1 -1 @5 hello 3 #"}),
  [](const testing::TestParamInfo<SatTokenCase>& info) {
    std::string name;
    for (const char* p = info.param.file; *p && *p != '.'; ++p)
      name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
  });

TEST(AcisDeepFound, OldestSatWithoutRecordsReadsBack)
{
  std::unique_ptr<ACIS::File> f = readAll(fixture("no-records.sat"));
  ASSERT_TRUE(f);
  const std::string old = writeAll(*f, ACIS::makeTypeAndVersion(1, 105));
  EXPECT_EQ(old.substr(0, 4), "105 ");
  std::unique_ptr<ACIS::File> back = readAll(old);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->entities().empty());
}

TEST(AcisDeepFound, SabTypeThatSatCannotNameIsRefusedAsSatOnly)
{
  std::unique_ptr<ACIS::File> f = readAll(fixture("sab-type-not-a-word.sab"));
  ASSERT_TRUE(f);
  try
  {
    writeAll(*f, ACIS::makeTypeAndVersion(1, f->GetVersion()));
    ADD_FAILURE() << "written as SAT that reads back as another record";
  }
  catch (const ACIS::ABException& e)
  {
    EXPECT_EQ(e.getErrorCode(), 11);
  }
  std::unique_ptr<ACIS::File> back = readAll(writeAll(*f, ACIS::makeTypeAndVersion(2, f->GetVersion())));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqualTo(f.get()));
}

TEST(AcisDeepFound, ConeThatGeometryRefusesTraversesWithoutSurface)
{
  std::unique_ptr<ACIS::File> f = readAll(fixture("cone-zero-cosine.sat"));
  ASSERT_TRUE(f);
  OdBrBrep brep;
  brep.set(f.get());
  OdBrBrepFaceTraverser faces;
  ASSERT_EQ(faces.setBrep(brep), odbrOK);
  int withSurface = 0, without = 0;
  for (; !faces.done(); faces.next())
  {
    std::unique_ptr<OdGeSurface> s(faces.getFace().getSurface());
    ++(s ? withSurface : without);
  }
  EXPECT_EQ(withSurface, 2) << "the two planes";
  EXPECT_EQ(without, 1) << "the cone of zero cosine";
}
