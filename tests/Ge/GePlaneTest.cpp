// Planes, intervals and extents.
#include "GeTestUtil.h"
#include "Ge/GeExtents2d.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GeLine3d.h"
#include "Ge/GePlane.h"

TEST(GePlane, ConstructorsSetOriginAndAxes)
{
  // The normal (0,0,5) is not unit length, yet normal() returns the unit z axis, and the axes come
  // out as x and y.
  const OdGePlane byNormal(OdGePoint3d(1, 2, 3), OdGeVector3d(0, 0, 5));
  OdGePoint3d o;
  OdGeVector3d u, v;
  byNormal.getCoordSystem(o, u, v);
  EXPECT_TRUE(near3(o, OdGePoint3d(1, 2, 3)));
  EXPECT_TRUE(near3(u, OdGeVector3d::kXAxis));
  EXPECT_TRUE(near3(v, OdGeVector3d::kYAxis));
  EXPECT_TRUE(near3(byNormal.normal(), OdGeVector3d::kZAxis));

  // Three points: u towards the first, origin the second, v towards the third.
  const OdGePlane byPoints(OdGePoint3d(2, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 0, 3));
  // Origin (1,0,0); u points towards (2,0,0), i.e. +x; v points towards (1,0,3), i.e. +z. The
  // normal is x × z = −y.
  EXPECT_TRUE(near3(byPoints.pointOnPlane(), OdGePoint3d(1, 0, 0)));
  EXPECT_TRUE(near3(byPoints.normal(), -OdGeVector3d::kYAxis));
  // The axes keep their lengths (v has length 3), so (1,1) maps to (1,0,0) + (1,0,0) + (0,0,3) =
  // (2,0,3).
  EXPECT_TRUE(near3(byPoints.evalPoint(OdGePoint2d(1, 1)), OdGePoint3d(2, 0, 3)));

  const OdGePlane def;
  EXPECT_TRUE(near3(def.normal(), OdGeVector3d::kZAxis));
  EXPECT_TRUE(def.isEqualTo(OdGePlane::kXYPlane));
}

TEST(GePlane, ParamOfAndConvert2dRoundTripWithObliqueAxes)
{
  // The axes (2,0,0) and (1,1,0) are neither unit length nor orthogonal, so the inverse must solve
  // for coordinates. For example, (0.3, 1) maps to (2.6, 2, 1).
  const OdGePlane plane(OdGePoint3d(1, 1, 1), OdGeVector3d(2, 0, 0), OdGeVector3d(1, 1, 0));
  for (double u : {-1.0, 0.0, 0.3, 2.0})
    for (double v : {-2.0, 0.5, 1.0})
    {
      const OdGePoint3d p = plane.evalPoint(OdGePoint2d(u, v));
      EXPECT_TRUE(near2(plane.paramOf(p), OdGePoint2d(u, v)));
      EXPECT_TRUE(near2(p.convert2d(plane), OdGePoint2d(u, v)));
      // The plane's normal is z, so moving the point 7 along z leaves its 2D coordinates
      // unchanged.
      EXPECT_TRUE(near2((p + OdGeVector3d(0, 0, 7)).convert2d(plane), OdGePoint2d(u, v)));
      // Building a point from a plane and (u, v) must give the same result as evalPoint.
      EXPECT_TRUE(near3(OdGePoint3d(plane, OdGePoint2d(u, v)), p));
    }
}

TEST(GePlane, DistancesProjectionsAndReversal)
{
  OdGePlane plane(OdGePoint3d(0, 0, 2), OdGeVector3d::kZAxis);
  // The plane is z = 2, so (5,5,5) lies 3 above it and (5,5,0) lies 2 below.
  EXPECT_NEAR(3.0, plane.signedDistanceTo(OdGePoint3d(5, 5, 5)), 1e-12);
  EXPECT_NEAR(-2.0, plane.signedDistanceTo(OdGePoint3d(5, 5, 0)), 1e-12);
  EXPECT_NEAR(2.0, plane.distanceTo(OdGePoint3d(5, 5, 0)), 1e-12);
  EXPECT_TRUE(near3(OdGePoint3d(1, 2, 9).orthoProject(plane), OdGePoint3d(1, 2, 2)));
  // Moving along (1,0,−1) from z = 4 reaches z = 2 after 2 steps, at (2,0,2).
  EXPECT_TRUE(near3(OdGePoint3d(0, 0, 4).project(plane, OdGeVector3d(1, 0, -1)), OdGePoint3d(2, 0, 2)));
  OdGePoint3d projected;
  ASSERT_TRUE(plane.project(OdGePoint3d(3, 4, -1), projected));
  EXPECT_TRUE(near3(projected, OdGePoint3d(3, 4, 2)));
  // Reversal flips the sign of signed distances and the normal returned by evalPoint, and the
  // plane no longer equals the unreversed plane with the same origin and normal.
  plane.reverseNormal();
  EXPECT_TRUE(plane.isNormalReversed());
  EXPECT_TRUE(near3(plane.normal(), -OdGeVector3d::kZAxis));
  EXPECT_NEAR(-3.0, plane.signedDistanceTo(OdGePoint3d(5, 5, 5)), 1e-12);
  OdGeVector3dArray d;
  OdGeVector3d n;
  plane.evalPoint(OdGePoint2d(0, 0), 1, d, n);
  EXPECT_TRUE(near3(n, -OdGeVector3d::kZAxis));
  EXPECT_FALSE(plane.isEqualTo(OdGePlane(OdGePoint3d(0, 0, 2), OdGeVector3d::kZAxis)));
}

TEST(GePlane, IntersectionOfTwoPlanes)
{
  // The planes z = 1 and y = 3 meet in a line along z × y = −x that passes through (0,3,1).
  const OdGePlane xy(OdGePoint3d(0, 0, 1), OdGeVector3d::kZAxis);
  const OdGePlane xz(OdGePoint3d(0, 3, 0), OdGeVector3d::kYAxis);
  OdGeLine3d line;
  ASSERT_TRUE(xy.intersectWith(xz, line));
  EXPECT_TRUE(line.direction().isCodirectionalTo(OdGeVector3d::kZAxis.crossProduct(OdGeVector3d::kYAxis)));
  EXPECT_TRUE(xy.isOn(line.pointOnLine()));
  EXPECT_TRUE(xz.isOn(line.pointOnLine()));
  EXPECT_TRUE(near3(line.pointOnLine(), OdGePoint3d(0, 3, 1)));
  // z = 1 and z = 5 are parallel (the second normal merely points down), so there is no
  // intersection line.
  EXPECT_FALSE(xy.intersectWith(OdGePlane(OdGePoint3d(0, 0, 5), OdGeVector3d(0, 0, -1)), line));
}

TEST(GePlane, EnvelopeBoundsIsOn)
{
  OdGePlane plane;
  // A default plane is unbounded, so far points lie on it.
  EXPECT_TRUE(plane.isOn(OdGePoint3d(100, -100, 0)));
  // After this call, x must lie in [−1, 1] and y in [0, 2]. The boundary point (1,2,0) counts as
  // on the plane; (1.1,1,0) does not.
  ASSERT_TRUE(plane.setEnvelope(OdGeInterval(-1.0, 1.0), OdGeInterval(0.0, 2.0)));
  EXPECT_TRUE(plane.isOn(OdGePoint3d(1, 2, 0)));
  EXPECT_FALSE(plane.isOn(OdGePoint3d(1.1, 1, 0)));
  OdGeInterval u, v;
  plane.getEnvelope(u, v);
  EXPECT_EQ(-1.0, u.lowerBound());
  EXPECT_EQ(2.0, v.upperBound());
  EXPECT_FALSE(plane.isClosedInU());
}

TEST(GeInterval, BoundsContainmentAndTolerance)
{
  const OdGeInterval unbounded;
  // A default interval is unbounded in both directions, and its length reads as −1.
  EXPECT_TRUE(unbounded.isUnBounded());
  EXPECT_TRUE(unbounded.contains(1e300));
  // Bounds given in the wrong order are swapped.
  const OdGeInterval swapped(3.0, 1.0);
  EXPECT_EQ(1.0, swapped.lowerBound());
  EXPECT_EQ(3.0, swapped.upperBound());
  EXPECT_EQ(2.0, swapped.length());
  // Containment allows a tolerance between 1e-13 and 1e-11: 3 + 1e-13 is inside, 3 + 1e-11 is not.
  EXPECT_TRUE(swapped.contains(3.0 + 1e-13));
  EXPECT_FALSE(swapped.contains(3.0 + 1e-11));
  EXPECT_EQ(-1.0, unbounded.length());
  // true with 2.0 gives an interval bounded below by 2 and open above.
  const OdGeInterval below(true, 2.0);
  EXPECT_TRUE(below.isBoundedBelow());
  EXPECT_FALSE(below.isBoundedAbove());
  EXPECT_FALSE(below.contains(1.0));
  EXPECT_TRUE(below.contains(1e9));
  EXPECT_TRUE(OdGeInterval(1.0, 1.0).isSingleton());
}

TEST(GeExtents3d, StartsInvalidAndGrowsWithPoints)
{
  OdGeExtents3d ext;
  EXPECT_FALSE(ext.isValidExtents());
  // An empty box holds min 1e20 and max −1e20, so the first point added replaces both.
  EXPECT_EQ(1e20, ext.minPoint().x);
  EXPECT_EQ(-1e20, ext.maxPoint().z);
  OdGePoint3dArray pts;
  pts.push_back(OdGePoint3d(1, 5, -1));
  pts.push_back(OdGePoint3d(-2, 0, 3));
  ext.addPoints(pts);
  ASSERT_TRUE(ext.isValidExtents());
  EXPECT_TRUE(near3(ext.minPoint(), OdGePoint3d(-2, 0, -1)));
  EXPECT_TRUE(near3(ext.maxPoint(), OdGePoint3d(1, 5, 3)));
  // Midpoint of (−2,0,−1) and (1,5,3).
  EXPECT_TRUE(near3(ext.center(), OdGePoint3d(-0.5, 2.5, 1)));
  EXPECT_TRUE(ext.contains(OdGePoint3d(0, 0, 0)));
  EXPECT_FALSE(ext.contains(OdGePoint3d(0, 6, 0)));
  // A quarter turn about z maps (x, y) to (−y, x): x in [−2, 1] and y in [0, 5] become x in [−5,
  // 0] and y in [−2, 1].
  ext.transformBy(OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis));
  EXPECT_TRUE(near3(ext.minPoint(), OdGePoint3d(-5, -2, -1)));
  EXPECT_TRUE(near3(ext.maxPoint(), OdGePoint3d(0, 1, 3)));
  OdGeExtents3d other(OdGePoint3d(10, 10, 10), OdGePoint3d(11, 11, 11));
  // The other box spans 10 to 11 on each axis, beyond the first box's max of (0,1,3).
  EXPECT_TRUE(ext.isDisjoint(other));
  ext.addExt(other);
  EXPECT_TRUE(near3(ext.maxPoint(), OdGePoint3d(11, 11, 11)));
  // Adding an invalid box changes nothing.
  ext.addExt(OdGeExtents3d());
  EXPECT_TRUE(near3(ext.minPoint(), OdGePoint3d(-5, -2, -1)));

  OdGeExtents2d flat;
  // addPoint returns the extents, so calls can be chained.
  flat.addPoint(OdGePoint2d(1, 1)).addPoint(OdGePoint2d(-1, 3));
  EXPECT_TRUE(near2(flat.minPoint(), OdGePoint2d(-1, 1)));
  EXPECT_TRUE(near2(flat.maxPoint(), OdGePoint2d(1, 3)));
}
