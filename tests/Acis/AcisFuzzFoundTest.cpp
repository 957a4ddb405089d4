// Inputs the reader's fuzzer found: each must read or fail cleanly, and what reads must write and read back equal.
#include "AcisTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>

using namespace acistest;

TEST(AcisFuzzFound, InputsReadOrFailCleanlyAndRoundTrip)
{
  std::string dir = dataDir() + "/fuzz";
  DIR* d = opendir(dir.c_str());
  if (!d)
    GTEST_SKIP() << "no fuzz inputs";
  int n = 0;
  while (dirent* e = readdir(d))
  {
    std::string name = e->d_name;
    if (name[0] == '.')
      continue;
    SCOPED_TRACE(name);
    ++n;
    std::unique_ptr<ACIS::File> f;
    try
    {
      f = readAll(readFileBytes(dir + "/" + name));
    }
    catch (const ACIS::ABException& ex)
    {
      EXPECT_EQ(ex.getErrorCode(), 11);
      continue;
    }
    if (!f)
      continue;
    RecordingAuditInfo info;
    f->audit(&info);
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
  closedir(d);
  EXPECT_GT(n, 0);
}
