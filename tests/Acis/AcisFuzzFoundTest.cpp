// Inputs the reader's fuzzer found: each must read or fail cleanly, and what reads must write and read back equal.
#include "AcisTestSupport.h"

#include <gtest/gtest.h>


using namespace acistest;

TEST(AcisFuzzFound, InputsReadOrFailCleanlyAndRoundTrip)
{
  std::string dir = dataDir() + "/fuzz";
  const std::vector<std::string> names = filesIn(dir);
  if (names.empty())
    GTEST_SKIP() << "no fuzz inputs";
  for (const std::string& name : names)
  {
    SCOPED_TRACE(name);
    std::unique_ptr<ACIS::File> f;
    try
    {
      f = readAll(readFileBytes(dir + "/" + name));
    }
    catch (const ACIS::ABException& ex)
    {
      // A refused input must fail with code 11; any other exception type escapes the loop.
      EXPECT_EQ(ex.getErrorCode(), 11);
      continue;
    }
    // A null result without an exception means the bytes were not taken as ACIS, so there is
    // nothing to round-trip.
    if (!f)
      continue;
    RecordingAuditInfo info;
    f->audit(&info);
    // Each form is written at the file's own version. A form the data cannot be written in must
    // refuse with 11; anything written must read back equal.
    for (int word : {ACIS::makeTypeAndVersion(1, f->GetVersion()), ACIS::makeTypeAndVersion(2, f->GetVersion())})
    {
      std::string written;
      try
      {
        written = writeAll(*f, word);
      }
      catch (const ACIS::ABException& ex)
      {
        EXPECT_EQ(ex.getErrorCode(), 11);
        continue;
      }
      auto back = readAll(written);
      ASSERT_TRUE(back);
      EXPECT_TRUE(back->isEqualTo(f.get())) << word;
    }
  }
}
