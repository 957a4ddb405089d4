// Polylines, composite curves, curves on surfaces and the restoring of parameter-space curves.
#include "GeTestUtil.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeCompositeCurve3d.h"
#include "Ge/GeCylinder.h"
#include "Ge/GeLine3d.h"
#include "Ge/GeLineSeg2d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeNurbsBuilder.h"
#include "Ge/GePlane.h"
#include "Ge/GePolyline3d.h"
#include "Ge/GeSphere.h"
#include "Ge/GeSurfaceCurve2dTo3d.h"
#include "OdError.h"
#include <cmath>
#include <memory>

TEST(GePolyline3d, VerticesAtWholeParameters)
{
  const OdGePolyline3d poly(OdGePoint3dArray({OdGePoint3d(0, 0, 0), OdGePoint3d(3, 0, 0), OdGePoint3d(3, 4, 0)}));
  EXPECT_EQ(OdGe::kPolyline3d, poly.type());
  EXPECT_TRUE(poly.isKindOf(OdGe::kSplineEnt3d));
  // Vertices sit at parameters 0, 1 and 2, so 1.25 is a quarter along the second edge, (3,1,0);
  // paramOf maps (4,1,0) to that nearest point.
  EXPECT_TRUE(near3(poly.evalPoint(0.5), OdGePoint3d(1.5, 0, 0)));
  EXPECT_TRUE(near3(poly.evalPoint(1.25), OdGePoint3d(3, 1, 0)));
  EXPECT_NEAR(1.25, poly.paramOf(OdGePoint3d(4, 1, 0)), 1e-12);
  // Lengths add edge by edge: 3 + 4 = 7 overall, 1.5 + 2 = 3.5 from 0.5 to 1.5.
  EXPECT_NEAR(7.0, poly.length(0.0, 2.0), 1e-12);
  EXPECT_NEAR(3.5, poly.length(0.5, 1.5), 1e-12);
  OdGeVoidPointerArray pieces;
  OdGeIntArray fresh;
  ASSERT_TRUE(poly.explode(pieces, fresh));
  ASSERT_EQ(2u, pieces.size());
  // explode hands back one new line segment per edge, owned by the caller, here through
  // unique_ptr.
  for (void* p : pieces)
  {
    std::unique_ptr<OdGeCurve3d> piece(static_cast<OdGeCurve3d*>(p));
    EXPECT_EQ(OdGe::kLineSeg3d, piece->type());
  }
  OdGePolyline3d reversed = poly;
  reversed.reverseParam();
  EXPECT_TRUE(near3(reversed.evalPoint(0.0), OdGePoint3d(3, 4, 0)));
  std::unique_ptr<OdGeNurbCurve3d> nurbs(OdGeNurbCurve3d::convertFrom(&poly));
  ASSERT_TRUE(nurbs);
  EXPECT_EQ(1, nurbs->degree());
  EXPECT_TRUE(near3(nurbs->evalPoint(1.25), OdGePoint3d(3, 1, 0)));
  EXPECT_THROW(OdGePolyline3d(OdGeKnotVector(OdGeDoubleArray({0.0, 0.0})), OdGePoint3dArray({OdGePoint3d(), OdGePoint3d()})), OdError);
}

TEST(GeCompositeCurve3d, PiecesFollowOneAnotherInTheParameter)
{
  OdGeCurve3dPtrArray list;
  list.push_back(OdGeCurve3dPtr(new OdGeLineSeg3d(OdGePoint3d(-2, 0, 0), OdGePoint3d(0, 0, 0))));
  list.push_back(OdGeCurve3dPtr(new OdGeCircArc3d(OdGePoint3d(0, 1, 0), OdGeVector3d::kZAxis, OdGeVector3d(0, -1, 0), 1.0, 0.0, kPi)));
  // The line takes parameters 0 to 1 and the arc its angle shifted to 1 to 1 + π, so 1 + π/2 is
  // the arc's point (1,1,0), onto which (3,1,0) also projects; the length is 2 + π.
  const OdGeCompositeCurve3d chain(list);
  OdGeInterval iv;
  chain.getInterval(iv);
  EXPECT_NEAR(0.0, iv.lowerBound(), 1e-15);
  EXPECT_NEAR(1.0 + kPi, iv.upperBound(), 1e-12);
  EXPECT_TRUE(near3(chain.evalPoint(0.5), OdGePoint3d(-1, 0, 0)));
  EXPECT_TRUE(near3(chain.evalPoint(1.0 + kPi / 2), OdGePoint3d(1, 1, 0)));
  EXPECT_NEAR(1.0 + kPi / 2, chain.paramOf(OdGePoint3d(3, 1, 0)), 1e-9);
  EXPECT_NEAR(2.0 + kPi, chain.length(iv.lowerBound(), iv.upperBound()), 1e-9);
  // The pieces are the composite's own copies.
  list[0]->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 9)));
  EXPECT_TRUE(near3(chain.evalPoint(0.0), OdGePoint3d(-2, 0, 0)));
  OdGeCurve3dPtrArray back;
  chain.getCurveList(back);
  ASSERT_EQ(2u, back.size());
  EXPECT_EQ(OdGe::kLineSeg3d, back[0]->type());

  OdGeCompositeCurve3d reversed(chain);
  reversed.reverseParam();
  OdGePoint3d s, e;
  ASSERT_TRUE(reversed.hasStartPoint(s) && reversed.hasEndPoint(e));
  // Reversed, the chain starts where the arc ended, at angle π: (0,1,0) + (0,1,0) = (0,2,0).
  EXPECT_TRUE(near3(s, OdGePoint3d(0, 2, 0)));
  EXPECT_TRUE(near3(e, OdGePoint3d(-2, 0, 0)));
  OdGeVoidPointerArray pieces;
  OdGeIntArray fresh;
  ASSERT_TRUE(chain.explode(pieces, fresh));
  EXPECT_EQ(2u, pieces.size());
  // The exploded pieces come back as raw pointers the caller deletes.
  for (void* p : pieces)
    delete static_cast<OdGeCurve3d*>(p);

  OdGeCurve3dPtrArray unbounded;
  unbounded.push_back(OdGeCurve3dPtr(new OdGeLine3d()));
  // An unbounded line has no ends to chain, so construction throws.
  EXPECT_THROW(OdGeCompositeCurve3d bad(unbounded), OdError);
}

TEST(GeSurfaceCurve2dTo3d, LineOnACylinderIsAHelix)
{
  const OdGeCylinder cyl(1.0, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
  // u is the height, v the angle: the line (t, t) winds up the cylinder.
  const OdGeLineSeg2d uv(OdGePoint2d(0, 0), OdGePoint2d(2, 2));
  // At t the helix sits at height 2t and angle 2t; its speed |(-2 sin 2t, 2 cos 2t, 2)| is 2√2
  // throughout, giving length 2√2 over [0,1].
  const OdGeSurfaceCurve2dTo3d helix(&uv, &cyl, 15);
  for (double t : {0.0, 0.3, 0.8, 1.0})
    EXPECT_TRUE(near3(helix.evalPoint(t), OdGePoint3d(std::cos(2 * t), std::sin(2 * t), 2 * t)));
  EXPECT_NEAR(2 * std::sqrt(2.0), helix.length(0.0, 1.0), 1e-9);
  OdGeVector3dArray d;
  // At t = 0.25 the angle is 0.5; d[0] and d[1] are the first and second derivatives, with factors
  // 2 and 4 from the chain rule.
  helix.evalPoint(0.25, 2, d);
  EXPECT_TRUE(near3(d[0], OdGeVector3d(-2 * std::sin(0.5), 2 * std::cos(0.5), 2)));
  EXPECT_TRUE(near3(d[1], OdGeVector3d(-4 * std::cos(0.5), -4 * std::sin(0.5), 0)));
  std::unique_ptr<OdGeNurbCurve3d> nurbs(OdGeNurbCurve3d::convertFrom(&helix, OdGeTol(1e-7)));
  ASSERT_TRUE(nurbs);
  for (double t : {0.1, 0.45, 0.9})
    EXPECT_LE(nurbs->evalPoint(t).distanceTo(helix.evalPoint(t)), 1e-7);
  EXPECT_THROW(OdGeSurfaceCurve2dTo3d(nullptr, &cyl, 0), OdError);
}

TEST(GeCurve2d, RestoreUvCurveOfCurvesOnSurfaces)
{
  const OdGeCylinder cyl(2.0, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
  // A circle at height 1 crossing the seam at angle 0: one straight, continuous line in parameter space.
  const OdGeCircArc3d arc(OdGePoint3d(0, 0, 1), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 2.0, -1.0, 1.0);
  // A radius 2 circle at height 1 on the radius 2 cylinder, angles -1 to 1 across the seam at 0,
  // comes back as a segment at height 1 whose angle spans 2 without wrapping.
  std::unique_ptr<OdGeCurve2d> uv(OdGeCurve2d::restoreUvCurve(&arc, &cyl, OdGeTol(1e-6)));
  ASSERT_TRUE(uv);
  EXPECT_EQ(OdGe::kLineSeg2d, uv->type());
  OdGePoint2d s, e;
  ASSERT_TRUE(uv->hasStartPoint(s) && uv->hasEndPoint(e));
  EXPECT_NEAR(1.0, s.x, 1e-9);
  EXPECT_NEAR(2.0, std::fabs(e.y - s.y), 1e-9);

  // A circle on a plane is a circle in parameter space: a NURBS that puts its points back on the arc.
  const OdGePlane plane(OdGePoint3d(0, 0, 1), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
  const OdGeCircArc3d onPlane(OdGePoint3d(1, 1, 1), OdGeVector3d::kZAxis, 1.0);
  // Each sample of the restored curve is mapped through the plane and must land on the arc within
  // 1e-6.
  std::unique_ptr<OdGeCurve2d> circleUv(OdGeCurve2d::restoreUvCurve(&onPlane, &plane, OdGeTol(1e-6)));
  ASSERT_TRUE(circleUv);
  EXPECT_EQ(OdGe::kNurbCurve2d, circleUv->type());
  for (double t : {0.0, 1.0, 2.5, 4.0})
    EXPECT_LE(plane.evalPoint(circleUv->evalPoint(t)).distanceTo(onPlane.evalPoint(t)), 1e-6);

  // Off the surface: nothing.
  const OdGeCircArc3d off(OdGePoint3d(0, 0, 5), OdGeVector3d::kZAxis, 1.5);
  // A radius 1.5 circle cannot lie on the radius 2 cylinder, so nothing is returned; a null curve
  // gives nothing too.
  EXPECT_EQ(nullptr, OdGeCurve2d::restoreUvCurve(&off, &cyl, OdGeTol(1e-6)));
  EXPECT_EQ(nullptr, OdGeCurve2d::restoreUvCurve(nullptr, &cyl));

  // A parallel of a sphere.
  const OdGeSphere sphere(1.0, OdGePoint3d::kOrigin);
  const OdGeCircArc3d parallel(OdGePoint3d(0, 0, 0.5), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, std::sqrt(0.75), 0.5, 2.0);
  // This circle of radius √0.75 at height 0.5 lies on the unit sphere at latitude asin(0.5), which
  // the segment's first coordinate carries.
  std::unique_ptr<OdGeCurve2d> latitude(OdGeCurve2d::restoreUvCurve(&parallel, &sphere, OdGeTol(1e-6)));
  ASSERT_TRUE(latitude);
  EXPECT_EQ(OdGe::kLineSeg2d, latitude->type());
  ASSERT_TRUE(latitude->hasStartPoint(s));
  EXPECT_NEAR(std::asin(0.5), s.x, 1e-9);
}

TEST(GeNurbsBuilder, LineSegment2dOverAnInterval)
{
  // A degree 1 segment over [1,3] has four knots, two at each end; parameter 2, the middle, gives
  // (1,0). A default interval gives nothing.
  std::unique_ptr<OdGeNurbCurve2d> line(
    OdGeNurbsBuilder::createLineSegment2d(OdGePoint2d(0, 0), OdGePoint2d(2, 0), OdGeInterval(1.0, 3.0)));
  ASSERT_TRUE(line);
  EXPECT_EQ(1, line->degree());
  EXPECT_EQ(4, line->numKnots());
  EXPECT_TRUE(near2(line->evalPoint(2.0), OdGePoint2d(1, 0)));
  EXPECT_EQ(nullptr, OdGeNurbsBuilder::createLineSegment2d(OdGePoint2d(0, 0), OdGePoint2d(2, 0), OdGeInterval()));
}
