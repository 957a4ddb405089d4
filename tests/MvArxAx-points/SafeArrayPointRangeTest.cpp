// SafeArrayPointRange: points read in place, the data lock it holds, and the arrays it refuses.
#include <gtest/gtest.h>

#include "SafeArrayBuilders.h"
#include "SafeArrayPointRange.h"

using namespace AxTest;

namespace
{
TEST(SafeArrayPointRange, ViewsTheCallersDoublesInPlaceWhileLockingThem)
{
  Var held(doubleArray({1, 2, 3, 4, 5, 6}));
  VARIANT ref;
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &held.v;
  {
    SafeArrayPointRange<AcGePoint3d> range(ref);
    EXPECT_EQ(3u, range.stride);
    EXPECT_EQ(held.v.parray, range.array);
    EXPECT_EQ(held.v.parray->pvData, static_cast<const void*>(range.begin));
    ASSERT_EQ(2, range.end - range.begin);
    EXPECT_EQ(AcGePoint3d(4, 5, 6), range.begin[1]);
    EXPECT_EQ(1u, held.v.parray->cLocks);
    EXPECT_EQ(DISP_E_ARRAYISLOCKED, SafeArrayDestroy(held.v.parray));
  }
  EXPECT_EQ(0u, held.v.parray->cLocks);

  SafeArrayPointRange<AcGePoint2d> pairs(held);
  EXPECT_EQ(2u, pairs.stride);
  ASSERT_EQ(3, pairs.end - pairs.begin);
  EXPECT_EQ(AcGePoint2d(5, 6), pairs.begin[2]);
}

TEST(SafeArrayPointRange, EmptyArrayGivesAnEmptyRange)
{
  Var v(doubleArray({}));
  SafeArrayPointRange<AcGePoint3d> range(v);
  EXPECT_EQ(range.begin, range.end);
}

TEST(SafeArrayPointRange, RefusalsLeaveTheArrayUnlocked)
{
  Var five(doubleArray({1, 2, 3, 4, 5}));
  EXPECT_EQ(E_INVALIDARG, thrownBy([&] { SafeArrayPointRange<AcGePoint2d> range(five); }));
  EXPECT_EQ(E_INVALIDARG, thrownBy([&] { SafeArrayPointRange<AcGePoint3d> range(five); }));
  EXPECT_EQ(0u, five.v.parray->cLocks);
}
}  // namespace
