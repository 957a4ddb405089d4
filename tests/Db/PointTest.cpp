// Points: position, normal and thickness, refused values that change nothing, copies, moves and extents.
#include <cmath>
#include <limits>

#include "DbPoint.h"
#include "DbTestSupport.h"
#include "Ge/GeScale3d.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// A point away from the origin with a normal of length 4 and thickness 2; the tests expect the
// normal to be stored as the unit +Z.
OdDbPointPtr raisedPoint() {
  OdDbPointPtr point = OdDbPoint::createObject();
  point->setPosition(OdGePoint3d(1, 2, 3));
  point->setNormal(OdGeVector3d(0, 0, 4));
  point->setThickness(2);
  return point;
}

TEST(Point, KeepsItsValuesWithTheNormalOfUnitLength) {
  OdDbPointPtr fresh = OdDbPoint::createObject();
  EXPECT_EQ(fresh->position(), OdGePoint3d(0, 0, 0));
  EXPECT_EQ(fresh->normal(), OdGeVector3d(0, 0, 1));
  EXPECT_EQ(fresh->thickness(), 0.0);
  OdDbPointPtr point = raisedPoint();
  EXPECT_EQ(point->position(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(point->normal(), OdGeVector3d(0, 0, 1));
  EXPECT_EQ(point->thickness(), 2.0);
}

TEST(Point, RefusesNumbersThatAreNotFiniteAndZeroNormalsChangingNothing) {
  OdDbPointPtr point = raisedPoint();
  // Each call passes a non-finite number or a zero normal; every one must be refused and leave the
  // raised point as it was.
  const std::function<void()> refused[] = {
      [&] { point->setPosition(OdGePoint3d(kNaN, 0, 0)); },
      [&] { point->setPosition(OdGePoint3d(0, 0, -kInfinity)); },
      [&] { point->setNormal(OdGeVector3d(0, 0, 0)); },
      [&] { point->setNormal(OdGeVector3d(kNaN, 0, 1)); },
      [&] { point->setThickness(kInfinity); },
      [&] { point->setThickness(kNaN); },
  };
  for (const auto& f : refused) EXPECT_EQ(thrownCode(f), eInvalidInput);
  EXPECT_EQ(point->position(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(point->normal(), OdGeVector3d(0, 0, 1));
  EXPECT_EQ(point->thickness(), 2.0);
  OdGeMatrix3d flattening;
  flattening.setToScaling(OdGeScale3d(1, 1, 0));
  // Scaling Z by 0 turns the normal into zero, and an infinite move makes the position infinite;
  // both are refused, and the position stays at (1,2,3).
  EXPECT_EQ(point->transformBy(flattening), eInvalidInput);
  OdGeMatrix3d unbounded = OdGeMatrix3d::translation(OdGeVector3d(kInfinity, 0, 0));
  EXPECT_EQ(point->transformBy(unbounded), eInvalidInput);
  EXPECT_EQ(point->position(), OdGePoint3d(1, 2, 3));
}

TEST(Point, CopiesMovesAndExtentsAlongTheThickness) {
  OdDbPointPtr point = raisedPoint();
  OdDbPointPtr copy = OdDbPoint::cast(point->clone().get());
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy->position(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(copy->thickness(), 2.0);
  // A quarter turn about X and twice the size: the normal turns to -Y, the thickness doubles.
  const OdGeMatrix3d turn = OdGeMatrix3d::scaling(2.0) * OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kXAxis);
  ASSERT_EQ(copy->transformBy(turn), eOk);
  // The rotation applies first: (1,2,3) about X goes to (1,-3,2), and doubling gives (2,-6,4).
  EXPECT_TRUE(copy->position().isEqualTo(OdGePoint3d(2, -6, 4)));
  EXPECT_TRUE(copy->normal().isEqualTo(OdGeVector3d(0, -1, 0)));
  EXPECT_DOUBLE_EQ(copy->thickness(), 4.0);
  OdGeExtents3d box;
  ASSERT_EQ(copy->getGeomExtents(box), eOk);
  // The extents run from the position along the normal by the thickness: (2,-6,4) + 4·(0,-1,0) =
  // (2,-10,4).
  EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(2, -10, 4)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(2, -6, 4)));
  // The original's thickness of 2 along +Z spans z from 3 to 5, which shows that moving the clone
  // left the original alone.
  ASSERT_EQ(point->getGeomExtents(box), eOk);
  EXPECT_EQ(box.minPoint(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(1, 2, 5));
}

}  // namespace
