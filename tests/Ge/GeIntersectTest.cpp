// Intersections: curve against curve, a curve against itself, splitting ranges, chain checks.
#include "GeTestUtil.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeCompositeCurve3d.h"
#include "Ge/GeCurveCurveInt3d.h"
#include "Ge/GeCurveSelfIntersectionDetector.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeIntersectionUtils.h"
#include "Ge/GeLine3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GePolyline3d.h"
#include "Ge/GeSplitter.h"
#include <cmath>
#include <memory>

// Exercises intersection queries on 3D curves. OdGeCurveCurveInt3d is built from two curves and
// then read by index: points, the parameter pair on each curve, and overlap ranges, which are
// reported apart from points. The self-intersection detector gets a curve and a range through
// setCurve before run, and can be pointed at another curve and run again. The splitter collects
// parameters with addParam before it splits its range. The utility checks repair a point list or
// test a chain of segments for crossings.
TEST(GeCurveCurveInt3d, CrossingSegments)
{
  const OdGeLineSeg3d a(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 0)), b(OdGePoint3d(0, 2, 0), OdGePoint3d(2, 0, 0));
  const OdGeCurveCurveInt3d meet(a, b);
  ASSERT_EQ(1, meet.numIntPoints());
  EXPECT_TRUE(near3(meet.intPoint(0), OdGePoint3d(1, 1, 0)));
  double t1, t2;
  // Each parameter pair is on the first and second curve in constructor order; both segments run
  // over 0..1, so the shared midpoint gives 0.5 and 0.5.
  meet.getIntParams(0, t1, t2);
  EXPECT_NEAR(0.5, t1, 1e-9);
  EXPECT_NEAR(0.5, t2, 1e-9);
  EXPECT_EQ(0, meet.overlapCount());
  const OdGeLineSeg3d apart(OdGePoint3d(3, 0, 0), OdGePoint3d(5, -2, 0));
  // apart lies on the line through (3, 0, 0) with direction (1, −1, 0), which meets a's line at
  // (1.5, 1.5, 0), outside apart; skew is b lifted to z = 1.
  EXPECT_EQ(0, OdGeCurveCurveInt3d(a, apart).numIntPoints());
  const OdGeLineSeg3d skew(OdGePoint3d(0, 2, 1), OdGePoint3d(2, 0, 1));
  EXPECT_EQ(0, OdGeCurveCurveInt3d(a, skew).numIntPoints());
}

TEST(GeCurveCurveInt3d, LineThroughCircleAndEllipse)
{
  const OdGeCircArc3d circle(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, 2.0);
  const OdGeLine3d line(OdGePoint3d(-5, 1, 0), OdGeVector3d(1, 0, 0));
  // The line's direction is a unit vector, so its parameter at x is x + 5, which is 5 + √3 at the
  // second point, and that point sits at angle π/6 on the circle. The test expects the points
  // ordered by increasing line parameter.
  const OdGeCurveCurveInt3d meet(line, circle);
  ASSERT_EQ(2, meet.numIntPoints());
  const double x = std::sqrt(3.0);
  EXPECT_TRUE(near3(meet.intPoint(0), OdGePoint3d(-x, 1, 0), 1e-9));
  EXPECT_TRUE(near3(meet.intPoint(1), OdGePoint3d(x, 1, 0), 1e-9));
  double t1, t2;
  meet.getIntParams(1, t1, t2);
  EXPECT_NEAR(5 + x, t1, 1e-9);
  EXPECT_NEAR(kPi / 6, t2, 1e-9);

  // An ellipse whose minor radius exceeds the major one goes through the NURBS path.
  const OdGeEllipArc3d tall(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 1.0, 3.0);
  const OdGeLineSeg3d across(OdGePoint3d(0, -5, 0), OdGePoint3d(0, 5, 0));
  const OdGeCurveCurveInt3d tallMeet(across, tall);
  ASSERT_EQ(2, tallMeet.numIntPoints());
  // The line x = 0 meets the ellipse at y = ±3, its radius along y.
  EXPECT_TRUE(near3(tallMeet.intPoint(0), OdGePoint3d(0, -3, 0), 1e-7));
  EXPECT_TRUE(near3(tallMeet.intPoint(1), OdGePoint3d(0, 3, 0), 1e-7));
}

TEST(GeCurveCurveInt3d, OverlappingSegmentsAndTouchingEnds)
{
  // b runs backwards from x = 6 to x = 2. The shared piece x ∈ [2, 4] is a's parameters 0.5..1
  // and, with b(t) = 6 − 4t, also b's 0.5..1.
  const OdGeLineSeg3d a(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)), b(OdGePoint3d(6, 0, 0), OdGePoint3d(2, 0, 0));
  const OdGeCurveCurveInt3d meet(a, b);
  ASSERT_EQ(1, meet.overlapCount());
  // The overlap is reported only as a range, not as intersection points.
  EXPECT_EQ(0, meet.numIntPoints());
  OdGeInterval r1, r2;
  meet.getOverlapRanges(0, r1, r2);
  EXPECT_NEAR(0.5, r1.lowerBound(), 1e-9);
  EXPECT_NEAR(1.0, r1.upperBound(), 1e-9);
  EXPECT_NEAR(0.5, r2.lowerBound(), 1e-9);
  EXPECT_NEAR(1.0, r2.upperBound(), 1e-9);

  const OdGeLineSeg3d touching(OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0));
  // Touching at a's end point counts as one intersection point.
  const OdGeCurveCurveInt3d end(a, touching);
  ASSERT_EQ(1, end.numIntPoints());
  EXPECT_TRUE(near3(end.intPoint(0), OdGePoint3d(4, 0, 0)));
}

TEST(GeCurveCurveInt3d, CompositeAgainstALine)
{
  OdGeCurve3dPtrArray list;
  list.push_back(OdGeCurve3dPtr(new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0))));
  list.push_back(OdGeCurve3dPtr(new OdGeLineSeg3d(OdGePoint3d(2, 0, 0), OdGePoint3d(2, 2, 0))));
  const OdGeCompositeCurve3d chain(list);
  // diagonal is y = x − 1; it meets the first piece at (1, 0, 0) and the second at (2, 1, 0).
  const OdGeLine3d diagonal(OdGePoint3d(0, -1, 0), OdGeVector3d(1, 1, 0));
  const OdGeCurveCurveInt3d meet(chain, diagonal);
  ASSERT_EQ(2, meet.numIntPoints());
  EXPECT_TRUE(near3(meet.intPoint(0), OdGePoint3d(1, 0, 0), 1e-9));
  EXPECT_TRUE(near3(meet.intPoint(1), OdGePoint3d(2, 1, 0), 1e-9));
  double t1, t2;
  meet.getIntParams(1, t1, t2);
  EXPECT_NEAR(1.5, t1, 1e-9); // half way along the second piece
  // Reading the point back through the chain shows the parameter is on the composite's own scale.
  EXPECT_TRUE(near3(chain.evalPoint(t1), OdGePoint3d(2, 1, 0), 1e-9));
}

TEST(GeCurveSelfIntersectionDetector, FindsTheCrossingOfALoopingCurve)
{
  // Polyline parameters count vertices, so segment 0 runs over 0..1 and segment 2 over 2..3. The
  // segments (0, 0)–(2, 2) and (2, 0)–(0, 2) cross at (1, 1, 0), half way along each, which gives
  // 0.5 and 2.5.
  const OdGePolyline3d zigzag(OdGePoint3dArray({OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(0, 2, 0)}));
  OdGeCurveSelfIntersectionDetector detector;
  detector.setCurve(&zigzag, OdGeRange(0.0, 3.0));
  ASSERT_TRUE(detector.run());
  ASSERT_EQ(1, detector.numSelfIntersections());
  double t1, t2;
  detector.getSelfIntersection(0, t1, t2);
  EXPECT_NEAR(0.5, t1, 1e-9);
  EXPECT_NEAR(2.5, t2, 1e-9);
  EXPECT_TRUE(near3(detector.selfIntersectionPoint(0), OdGePoint3d(1, 1, 0), 1e-9));

  const OdGeCircArc3d circle(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, 1.0);
  detector.setCurve(&circle, OdGeRange(0.0, 2 * kPi));
  ASSERT_TRUE(detector.run());
  EXPECT_EQ(0, detector.numSelfIntersections());
  // A default range makes run fail rather than report zero crossings.
  detector.setCurve(&circle, OdGeRange());
  EXPECT_FALSE(detector.run());
}

TEST(GeSplitter, SplitsAtEachParameterOnce)
{
  OdGeSplitter splitter(OdGeRange(0.0, 10.0), OdGeTol(1e-6));
  // 3.0000000001 lies within the 1e-6 tolerance of 3.0, 0 and 10 are the range's ends, and 12 lies
  // outside; only 3 and 7 split, giving [0, 3], [3, 7] and [7, 10].
  for (double p : {7.0, 3.0, 3.0000000001, 0.0, 10.0, 12.0})
    splitter.addParam(p);
  const OdArray<OdGeRange>& pieces = splitter.splitAtEachParamAndExcludeForbidden();
  ASSERT_EQ(3u, pieces.size());
  EXPECT_EQ(0.0, pieces[0].m_min);
  EXPECT_EQ(3.0, pieces[0].m_max);
  EXPECT_EQ(3.0, pieces[1].m_min);
  EXPECT_EQ(7.0, pieces[1].m_max);
  EXPECT_EQ(10.0, pieces[2].m_max);
  OdGeSplitter none(OdGeRange(-1.0, 1.0));
  // With no parameters the whole range comes back as one piece.
  EXPECT_EQ(1u, none.splitAtEachParamAndExcludeForbidden().size());
}

TEST(GeIntersectionUtils, FixSelfIntersectingPolylineDropsRepeatsAndSpikes)
{
  OdGePoint3dArray pts({OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0),
                        OdGePoint3d(1, 5, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(0, 0, 0)});
  // The input repeats (0, 0, 0), goes from (1, 1, 0) up to (1, 5, 0) and straight back, and ends
  // on its start; the result keeps four points ending (1, 1, 0), (0, 1, 0).
  EXPECT_TRUE(OdGeIntersectionUtils::fixSelfIntersectingPolyline3d(pts, true));
  ASSERT_EQ(4u, pts.size());
  EXPECT_TRUE(near3(pts[2], OdGePoint3d(1, 1, 0)));
  EXPECT_TRUE(near3(pts[3], OdGePoint3d(0, 1, 0)));
  // A second pass finds nothing to change and returns false.
  EXPECT_FALSE(OdGeIntersectionUtils::fixSelfIntersectingPolyline3d(pts, true));
}

TEST(GeValidationUtils, BowTieCrossesItselfAndASquareDoesNot)
{
  const OdGePoint3d p0(0, 0, 0), p1(2, 0, 0), p2(0, 2, 0), p3(2, 2, 0);
  // The outline P0, P1, P3, P2 is a square; P0, P1, P2, P3 is a bow-tie.
  OdGeLineSeg3d a(p0, p1), b(p1, p3), c(p3, p2), d(p2, p0);
  OdGePoint3dArray found;
  // a to d go round the square, so no crossing is found and found stays empty.
  EXPECT_FALSE(OdGeValidationUtils::CheckSelfIntersectionCurve(OdArray<OdGeCurve3d*>({&a, &b, &c, &d}), found));
  EXPECT_TRUE(found.isEmpty());
  OdGeLineSeg3d e(p0, p1), f(p1, p2), g(p2, p3), h(p3, p0);
  // f and h are the bow-tie's diagonals and cross at (1, 1, 0), the single point reported into
  // found, which the first call left empty.
  ASSERT_TRUE(OdGeValidationUtils::CheckSelfIntersectionCurve(OdArray<OdGeCurve3d*>({&e, &f, &g, &h}), found));
  ASSERT_EQ(1u, found.size());
  EXPECT_TRUE(near3(found[0], OdGePoint3d(1, 1, 0), 1e-9));
}
