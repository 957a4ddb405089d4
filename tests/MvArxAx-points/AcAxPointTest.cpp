// Points and point lists: construction, the arrays and VARIANTs they make, and the list's container behaviour.
#include <vector>

#include <gtest/gtest.h>

#include "AcAxErrors.h"
#include "AcAxPoint.h"
#include "SafeArrayBuilders.h"

using namespace AxTest;

namespace
{
// The array is one-dimensional with lower bound 0; its elements.
std::vector<double> plainElementsOf(SAFEARRAY* sa)
{
  EXPECT_EQ(1u, SafeArrayGetDim(sa));
  LONG lower = -1;
  SafeArrayGetLBound(sa, 1, &lower);
  EXPECT_EQ(0, lower);
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(sa, &vt);
  EXPECT_EQ(VT_R8, vt);
  return elementsOf(sa);
}

struct Made
{
  SAFEARRAY* sa;
  ~Made() { SafeArrayDestroy(sa); }
};

TEST(AcAxPoint, ConvertsFromAndToGeometryValues)
{
  AcAxPoint3d p(AcGeVector3d(1, 2, 3));
  EXPECT_EQ(AcGePoint3d(1, 2, 3), p);
  p = AcGeVector3d(4, 5, 6);
  EXPECT_EQ(AcGePoint3d(4, 5, 6), p);
  p = AcGePoint3d(7, 8, 9);
  const AcGePoint3d& asGe = p;
  EXPECT_EQ(AcGePoint3d(7, 8, 9), asGe);
  AcAxPoint3d copy(p);
  AcAxPoint3d moved(std::move(copy));
  EXPECT_EQ(AcGePoint3d(7, 8, 9), moved);
  EXPECT_EQ(AcGePoint3d::kOrigin, AcAxPoint3d());
  static_assert(sizeof(AcAxPoint3d) == sizeof(AcGePoint3d), "no fields added");

  AcAxPoint2d q(AcGeVector2d(1, 2));
  EXPECT_EQ(AcGePoint2d(1, 2), q);
  q = AcGePoint2d(3, 4);
  EXPECT_EQ(AcGePoint2d(3, 4), q);
  EXPECT_EQ(AcGePoint2d::kOrigin, AcAxPoint2d());
  static_assert(sizeof(AcAxPoint2d) == sizeof(AcGePoint2d), "no fields added");
}

TEST(AcAxPoint, TwoDimensionalPointIgnoresTheThirdDoubleAndWritesZero)
{
  Var in(doubleArray({1, 2, 99}));
  AcAxPoint2d p(in);
  EXPECT_EQ(AcGePoint2d(1, 2), p);
  Var out;
  AcAxPoint2d(1, 2).setVariant(out.v);
  ASSERT_EQ(VT_ARRAY | VT_R8, out.v.vt);
  EXPECT_EQ((std::vector<double>{1, 2, 0}), plainElementsOf(out.v.parray));
}

TEST(AcAxPoint, ArraysAndVariantsHoldThreeDoublesFromIndexZero)
{
  Made sa{AcAxPoint3d(1, 2, 3).asSafeArrayPtr()};
  EXPECT_EQ((std::vector<double>{1, 2, 3}), plainElementsOf(sa.sa));
  VARIANT* v = AcAxPoint3d(4, 5, 6).asVariantPtr();
  ASSERT_EQ(VT_ARRAY | VT_R8, v->vt);
  EXPECT_EQ((std::vector<double>{4, 5, 6}), plainElementsOf(v->parray));
  VariantClear(v);
  delete v;
}

TEST(AcAxPoint, SetVariantFreesWhatTheVariantHeldAndAnswersIt)
{
  Var v;
  v.v.vt = VT_BSTR;
  v.v.bstrVal = SysAllocString(L"a string the point replaces");
  EXPECT_EQ(&v.v, AcAxPoint3d(1, 2, 3).setVariant(&v.v));
  ASSERT_EQ(VT_ARRAY | VT_R8, v.v.vt);
  EXPECT_EQ((std::vector<double>{1, 2, 3}), plainElementsOf(v.v.parray));
  EXPECT_EQ(&v.v, &AcAxPoint3d(4, 5, 6).setVariant(v.v));  // the previous array is freed too
  EXPECT_EQ((std::vector<double>{4, 5, 6}), plainElementsOf(v.v.parray));
}

TEST(AcAxPoint, SetVariantOfANullPointerIsAPointerError)
{
  VARIANT* none = nullptr;
  EXPECT_EQ(E_POINTER, thrownBy([&] { AcAxPoint3d().setVariant(none); }));
  EXPECT_EQ(E_POINTER, thrownBy([&] { AcAxPoint2d().setVariant(none); }));
  EXPECT_EQ(E_POINTER, thrownBy([&] { AcAxPoint3dArray().setVariant(none); }));
  EXPECT_EQ(E_POINTER, thrownBy([&] { AcAxPoint2dArray().setVariant(none); }));
}

TEST(AcAxPoint, ReadsFromTheArrayItselfWithItsOwnBounds)
{
  Made sa{doubleArray({4, 5, 6}, 10)};
  AcAxPoint3d p(sa.sa);
  EXPECT_EQ(AcGePoint3d(4, 5, 6), p);
  EXPECT_EQ(kAcAxNotAnArray, thrownBy([&] { p = static_cast<const SAFEARRAY*>(nullptr); }));
  Made longs{arrayOf(VT_I4, 3)};
  EXPECT_EQ(E_INVALIDARG, thrownBy([&] { p = longs.sa; }));
  EXPECT_EQ(AcGePoint3d(4, 5, 6), p);
}

TEST(AcAxPointArray, AppendsPointsAfterThoseAlreadyPresent)
{
  AcAxPoint3dArray list;
  list.append(AcGePoint3d(9, 9, 9)).append(AcGePoint3d(8, 8, 8));
  Made six{doubleArray({1, 2, 3, 4, 5, 6})};
  list.append(six.sa);
  ASSERT_EQ(4, list.logicalLength());
  EXPECT_EQ(AcGePoint3d(8, 8, 8), list[1]);
  EXPECT_EQ(AcGePoint3d(1, 2, 3), list[2]);
  EXPECT_EQ(AcGePoint3d(4, 5, 6), list[3]);

  AcAxPoint2dArray pairs;
  pairs.append(six.sa);
  ASSERT_EQ(3, pairs.logicalLength());
  EXPECT_EQ(AcGePoint2d(5, 6), pairs[2]);
}

TEST(AcAxPointArray, AppendFromAVariantEqualsAppendFromItsArray)
{
  Var v(doubleArray({1, 2, 3, 4, 5, 6}, 3));
  AcAxPoint3dArray fromVariant;
  fromVariant.append(&v.v);
  AcAxPoint3dArray fromArray;
  fromArray.append(static_cast<const SAFEARRAY*>(v.v.parray));
  EXPECT_TRUE(fromVariant == fromArray);
  EXPECT_EQ(2, fromVariant.logicalLength());
}

TEST(AcAxPointArray, SevenDoublesAppendNothing)
{
  AcAxPoint3dArray list;
  list.append(AcGePoint3d(1, 1, 1));
  Made seven{doubleArray({1, 2, 3, 4, 5, 6, 7})};
  EXPECT_EQ(kAcAxBadBounds, thrownBy([&] { list.append(seven.sa); }));
  EXPECT_EQ(1, list.logicalLength());
}

TEST(AcAxPointArray, ArraysHoldTriplesOrPairsFromIndexZero)
{
  AcAxPoint3dArray triples;
  Made empty3{triples.asSafeArrayPtr()};
  EXPECT_TRUE(plainElementsOf(empty3.sa).empty());
  triples.append(AcGePoint3d(1, 2, 3)).append(AcGePoint3d(4, 5, 6));
  Made t{triples.asSafeArrayPtr()};
  EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, 6}), plainElementsOf(t.sa));
  EXPECT_EQ(0u, t.sa->cLocks);

  AcAxPoint2dArray pairs;
  pairs.append(AcGePoint2d(1, 2)).append(AcGePoint2d(3, 4));
  Var v;
  EXPECT_EQ(&v.v, pairs.setVariant(&v.v));
  ASSERT_EQ(VT_ARRAY | VT_R8, v.v.vt);
  EXPECT_EQ((std::vector<double>{1, 2, 3, 4}), plainElementsOf(v.v.parray));
}

TEST(AcAxPointArray, CopiesAndMovesAreTheContainers)
{
  AcAxPoint3dArray list;
  list.setGrowLength(3);
  list.append(AcGePoint3d(1, 2, 3));
  AcAxPoint3dArray copy(list);
  EXPECT_TRUE(copy == list);
  EXPECT_EQ(3, copy.growLength());
  AcAxPoint3dArray moved(std::move(copy));
  EXPECT_EQ(1, moved.logicalLength());
  EXPECT_EQ(0, copy.physicalLength());
  EXPECT_EQ(8, copy.growLength());
  AcAxPoint3dArray assigned;
  assigned = moved;
  EXPECT_TRUE(assigned == list);
  assigned = std::move(moved);
  EXPECT_TRUE(assigned == list);
  EXPECT_TRUE(moved.isEmpty());
}
}  // namespace
