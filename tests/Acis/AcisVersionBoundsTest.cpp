// Bodies written at each version where the record layout changes, and at the version just below it, read back
// equal and write again byte for byte.
#include "AcisTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace acistest;

// A box (planes, straight edges) and a frustum (cone, circular edges, ranges and cone words).
std::unique_ptr<ACIS::File> makeBody(bool frustum)
{
  std::unique_ptr<ACIS::File> f(new ACIS::File);
  if (frustum)
    f->CreateFrustum(2, 1.5, 1.5, 0.5);
  else
    f->CreateBox(1, 2, 3);
  return f;
}

TEST(AcisVersionBounds, BodiesRoundTripOnBothSidesOfEveryLayoutChange)
{
  // 100 is the oldest form; the layout changes at 106, 200, 700, 1000, 2200 (a header line where the data has one) and
  // 20800; 3300 is the newest known.
  const int versions[] = {100, 105, 106, 199, 200, 699, 700, 999, 1000, 2199, 2200, 3300, 20800};
  for (bool frustum : {false, true})
    for (int form : {1, 2})
      for (int version : versions)
      {
        SCOPED_TRACE(std::string(frustum ? "frustum" : "box") + (form == 1 ? " SAT " : " SAB ") +
                     std::to_string(version));
        const std::unique_ptr<ACIS::File> body = makeBody(frustum);
        const std::string written = writeAll(*body, ACIS::makeTypeAndVersion(form, version));
        const std::unique_ptr<ACIS::File> back = readAll(written);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetVersion(), version);
        EXPECT_TRUE(back->isEqualTo(body.get()));
        EXPECT_EQ(writeAll(*back, ACIS::makeTypeAndVersion(form, version)), written);
      }
}

}  // namespace
