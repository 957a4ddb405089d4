// Curves: points against closed forms, parameter round trips, lengths, reversal and degenerate cases.
#include "GeTestUtil.h"
#include "Ge/GeCircArc2d.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeEllipArc2d.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeLine3d.h"
#include "Ge/GeLineSeg2d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GePlane.h"
#include "OdError.h"
#include <cmath>
#include <functional>
#include <memory>

namespace
{
  // Checks 3D and 2D curves against closed forms. Each CurveCase pairs a factory for a heap curve
  // with several expected values: the parametric formula the curve should follow, its parameter
  // interval, its length over that interval and its entity type. The tests take each factory's
  // curve into a unique_ptr. curveCases supplies the rows, and each TEST_P runs once per row on a
  // newly made curve, so reversal or transformation in one test cannot leak into another. The
  // plain TEST blocks cover nearest-point queries, degeneracy, three-point arcs, closure,
  // planarity, transformation limits, interval trimming and linear intersections. The 2D table and
  // arc test repeat the main checks for 2D curves.
  struct CurveCase
  {
    const char* name;
    // Returns a new curve; the caller owns it.
    std::function<OdGeCurve3d*()> make;
    // Expected point at parameter t, written independently of the curve code.
    std::function<OdGePoint3d(double)> closedForm;
    double lower, upper; // expected interval
    // Compared with a relative tolerance of 1e-6.
    double length;       // expected length over the interval
    OdGe::EntityId type;
  };

  void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

  // Used by arcWithRefVec's closed form, where the in-plane axes are (0, 1, 1)/√2 and (0, −1,
  // 1)/√2.
  const double r2 = std::sqrt(2.0);

  // Ramanujan's second approximation is far inside 1e-9 relative for this mild eccentricity; the test uses 1e-6.
  double ellipsePerimeter(double a, double b)
  {
    // For a = 3, b = 2: h = 1/25 = 0.04, so the perimeter is π·5·(1 + 0.12/(10 + √3.88)) ≈ 15.865.
    const double h = (a - b) * (a - b) / ((a + b) * (a + b));
    return kPi * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
  }

  // Returned by value because ValuesIn copies the rows; the closures capture nothing, so the
  // copies are independent.
  std::vector<CurveCase> curveCases()
  {
    // Expected lengths: the segment spans (3, 4, 0), so its length is 5. The radius-2 circle has
    // 4π. arcWithRefVec sweeps 1.5 radians at radius 3, giving 4.5. arcEndBelowStart's end angle
    // −π/2 becomes the interval 0..1.5π on the unit circle. ellipseArcTilted covers π..2π, half
    // the full ellipse, with its radius 4 along z and its radius 1 along x.
    return {
      {"lineSeg", [] { return new OdGeLineSeg3d(OdGePoint3d(1, 2, 3), OdGePoint3d(4, 6, 3)); },
       [](double t) { return OdGePoint3d(1 + 3 * t, 2 + 4 * t, 3); }, 0.0, 1.0, 5.0, OdGe::kLineSeg3d},
      {"circle", [] { return new OdGeCircArc3d(OdGePoint3d(1, 1, 1), OdGeVector3d::kZAxis, 2.0); },
       [](double t) { return OdGePoint3d(1 + 2 * std::cos(t), 1 + 2 * std::sin(t), 1); }, 0.0, 2 * kPi, 4 * kPi,
       OdGe::kCircArc3d},
      {"arcWithRefVec",
       [] { return new OdGeCircArc3d(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d(0, 1, 1), 3.0, 0.5, 2.0); },
       // refVec projected and normalised: (0, 1, 1)/sqrt2; normal x refVec = (0, -1, 1)/sqrt2.
       [](double t) { return OdGePoint3d(0, 3 * (std::cos(t) - std::sin(t)) / r2, 3 * (std::cos(t) + std::sin(t)) / r2); },
       0.5, 2.0, 4.5, OdGe::kCircArc3d},
      {"arcEndBelowStart",
       [] { return new OdGeCircArc3d(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 1.0, 0.0, -kPi / 2); },
       [](double t) { return OdGePoint3d(std::cos(t), std::sin(t), 0); }, 0.0, 1.5 * kPi, 1.5 * kPi, OdGe::kCircArc3d},
      {"ellipse",
       [] { return new OdGeEllipArc3d(OdGePoint3d(0, 0, 1), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 3.0, 2.0); },
       [](double t) { return OdGePoint3d(3 * std::cos(t), 2 * std::sin(t), 1); }, 0.0, 2 * kPi, ellipsePerimeter(3, 2),
       OdGe::kEllipArc3d},
      {"ellipseArcTilted",
       [] { return new OdGeEllipArc3d(OdGePoint3d::kOrigin, OdGeVector3d(0, 0, 2), OdGeVector3d(1, 0, 0.5), 4.0, 1.0, kPi, 2 * kPi); },
       [](double t) { return OdGePoint3d(std::sin(t), 0, 4 * std::cos(t)); }, kPi, 2 * kPi, ellipsePerimeter(4, 1) / 2,
       OdGe::kEllipArc3d},
    };
  }
}

// Holds no state: each test builds its own curve from the parameter.
class GeCurve3dTable : public ::testing::TestWithParam<CurveCase> {};

TEST_P(GeCurve3dTable, PointsFollowTheClosedForm)
{
  const CurveCase& c = GetParam();
  std::unique_ptr<OdGeCurve3d> curve(c.make());
  // The type is checked first, so a factory that builds the wrong kind of curve is reported before
  // the point checks.
  EXPECT_EQ(c.type, curve->type());
  OdGeInterval iv;
  curve->getInterval(iv);
  EXPECT_NEAR(c.lower, iv.lowerBound(), 1e-12);
  EXPECT_NEAR(c.upper, iv.upperBound(), 1e-12);
  for (int i = 0; i <= 10; ++i)
  {
    // Eleven evenly spaced parameters including both ends; for the arcWithRefVec row, i = 4 gives
    // t = 0.5 + 1.5·0.4 = 1.1.
    const double t = c.lower + (c.upper - c.lower) * i / 10;
    EXPECT_TRUE(near3(curve->evalPoint(t), c.closedForm(t))) << c.name << " t=" << t;
  }
}

TEST_P(GeCurve3dTable, ParamOfRoundTrips)
{
  const CurveCase& c = GetParam();
  std::unique_ptr<OdGeCurve3d> curve(c.make());
  for (int i = 0; i <= 10; ++i)
  {
    double t = c.lower + (c.upper - c.lower) * i / 10;
    // On a closed curve the point at the upper bound is the start point again, and the test
    // expects paramOf to report the lower bound for it.
    if (curve->isClosed() && i == 10)
      t = c.lower; // the seam answers the start
    const OdGePoint3d p = c.closedForm(t);
    EXPECT_NEAR(t, curve->paramOf(p), 1e-9) << c.name << " t=" << t;
    EXPECT_TRUE(curve->isOn(p)) << c.name;
  }
}

TEST_P(GeCurve3dTable, DerivativesMatchDifferenceQuotients)
{
  const CurveCase& c = GetParam();
  std::unique_ptr<OdGeCurve3d> curve(c.make());
  // 0.37 puts t inside the interval, away from its ends and its midpoint.
  const double t = c.lower + 0.37 * (c.upper - c.lower), h = 1e-5;
  OdGeVector3dArray d;
  // Asking for two derivatives fills d with the first and then the second.
  curve->evalPoint(t, 2, d);
  ASSERT_EQ(2u, d.size());
  const OdGeVector3d fd = (c.closedForm(t + h) - c.closedForm(t - h)) / (2 * h);
  // The second difference divides by h² = 1e-10, which magnifies rounding in the closed form, so
  // only 1e-3 is asked of it, against 1e-6 for the first derivative.
  const OdGeVector3d sd = ((c.closedForm(t + h) - c.closedForm(t)) - (c.closedForm(t) - c.closedForm(t - h))) / (h * h);
  EXPECT_TRUE(near3(d[0], fd, 1e-6)) << c.name;
  EXPECT_TRUE(near3(d[1], sd, 1e-3)) << c.name;
}

TEST_P(GeCurve3dTable, LengthOverTheInterval)
{
  const CurveCase& c = GetParam();
  std::unique_ptr<OdGeCurve3d> curve(c.make());
  // The tolerance scales with the expected length, so the 4π circle is allowed about 1.3e-5.
  EXPECT_NEAR(c.length, curve->length(c.lower, c.upper), 1e-6 * c.length) << c.name;
  // Bounds given in either order must give the same length.
  EXPECT_NEAR(curve->length(c.lower, c.upper), curve->length(c.upper, c.lower), 1e-12) << c.name;
}

TEST_P(GeCurve3dTable, ReversedCurveRunsBackwards)
{
  const CurveCase& c = GetParam();
  std::unique_ptr<OdGeCurve3d> curve(c.make());
  OdGePoint3d start, end;
  ASSERT_TRUE(curve->hasStartPoint(start));
  ASSERT_TRUE(curve->hasEndPoint(end));
  // After reversal the checks read the interval back from the curve instead of reusing the row's
  // bounds.
  curve->reverseParam();
  OdGePoint3d rStart, rEnd;
  ASSERT_TRUE(curve->hasStartPoint(rStart));
  ASSERT_TRUE(curve->hasEndPoint(rEnd));
  EXPECT_TRUE(near3(rStart, end)) << c.name;
  EXPECT_TRUE(near3(rEnd, start)) << c.name;
  OdGeInterval iv;
  curve->getInterval(iv);
  EXPECT_NEAR(c.length, curve->length(iv.lowerBound(), iv.upperBound()), 1e-6 * c.length) << c.name;
  // The point a quarter of the way along the original is three quarters along the reversed curve.
  const OdGePoint3d quarter = c.closedForm(c.lower + 0.25 * (c.upper - c.lower));
  EXPECT_TRUE(near3(curve->evalPoint(iv.lowerBound() + 0.75 * iv.length()), quarter)) << c.name;
}

TEST_P(GeCurve3dTable, CopyIsEqualAndTransformsWithTheMatrix)
{
  const CurveCase& c = GetParam();
  std::unique_ptr<OdGeCurve3d> curve(c.make());
  // copy returns the base entity type, hence the cast; the copy is owned separately from the
  // original.
  std::unique_ptr<OdGeCurve3d> copy(static_cast<OdGeCurve3d*>(curve->copy()));
  EXPECT_TRUE(copy->isEqualTo(*curve));
  // A rotation by 0.7 about (1, 2, 3) through (1, 0, 0), applied after a uniform scaling by 2
  // about (0, 1, 0). Arcs refuse a non-uniform matrix, as ArcsRefuseNonUniformScaling shows.
  const OdGeMatrix3d m = OdGeMatrix3d::rotation(0.7, OdGeVector3d(1, 2, 3), OdGePoint3d(1, 0, 0))
                       * OdGeMatrix3d::scaling(2.0, OdGePoint3d(0, 1, 0));
  copy->transformBy(m);
  EXPECT_FALSE(copy->isEqualTo(*curve));
  for (int i = 0; i <= 4; ++i)
  {
    const double t = c.lower + (c.upper - c.lower) * i / 4;
    // The transformed curve keeps its parameterisation: its point at t is the original point at t
    // sent through m.
    EXPECT_TRUE(near3(copy->evalPoint(t), m * c.closedForm(t), 1e-8)) << c.name;
  }
}

TEST_P(GeCurve3dTable, SamplePointsCoverTheCurve)
{
  const CurveCase& c = GetParam();
  std::unique_ptr<OdGeCurve3d> curve(c.make());
  OdGePoint3dArray pts;
  // 21 points over the interval; indices 0, 10 and 20 sit at the lower bound, the midpoint and the
  // upper bound.
  curve->getSamplePoints(21, pts);
  ASSERT_EQ(21u, pts.size());
  EXPECT_TRUE(near3(pts[0], c.closedForm(c.lower)));
  EXPECT_TRUE(near3(pts[10], c.closedForm(0.5 * (c.lower + c.upper))));
  EXPECT_TRUE(near3(pts[20], c.closedForm(c.upper)));
  // Adds 3 further points to the existing 21.
  curve->appendSamplePoints(3, pts);
  EXPECT_EQ(24u, pts.size());

  OdGeDoubleArray params;
  // pts still holds 24 points from above, so the size check below passes only if this call
  // replaces its contents rather than appending to them.
  curve->getSamplePoints(c.lower, c.upper, 1e-3, pts, params);
  ASSERT_EQ(pts.size(), params.size());
  ASSERT_GE(pts.size(), 2u);
  for (unsigned int i = 0; i + 1 < pts.size(); ++i)
  {
    EXPECT_LT(params[i], params[i + 1]);
    // Each chord's midpoint stays within the deviation of the curve.
    const OdGePoint3d mid = pts[i] + (pts[i + 1] - pts[i]) * 0.5;
    // 1.01e-3 allows 1% over the requested deviation of 1e-3.
    EXPECT_LE(curve->evalPoint(0.5 * (params[i] + params[i + 1])).distanceTo(mid), 1.01e-3) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, GeCurve3dTable, ::testing::ValuesIn(curveCases()),
                         [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

TEST(GeCurve3d, ParamOfAPointOffTheCurveGivesTheNearestPoint)
{
  // A quarter arc of radius 2 from angle 0 to π/2 in the xy plane.
  const OdGeCircArc3d arc(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 2.0, 0.0, kPi / 2);
  // (5, 5, 3) projects onto the plane at 45°, so the nearest arc point is at π/4; the z offset
  // does not move it.
  EXPECT_NEAR(kPi / 4, arc.paramOf(OdGePoint3d(5, 5, 3)), 1e-12);
  // Beyond the arc: the nearer end.
  EXPECT_NEAR(0.0, arc.paramOf(OdGePoint3d(1, -0.2, 0)), 1e-12);
  EXPECT_NEAR(kPi / 2, arc.paramOf(OdGePoint3d(-0.2, 1, 0)), 1e-12);
  // (−2, 0, 0) lies on the full circle at angle π, outside the arc's range.
  EXPECT_FALSE(arc.isOn(OdGePoint3d(-2, 0, 0)));
  // (0, 2, 3) sits 3 above the arc's end point (0, 2, 0).
  EXPECT_NEAR(3.0, arc.distanceTo(OdGePoint3d(0, 2, 3)), 1e-12);

  const OdGeEllipArc3d ellipse(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 3.0, 1.0);
  const OdGePoint3d off(2.0, 2.0, 0.0);
  const double t = ellipse.paramOf(off);
  // At the nearest point the offset is perpendicular to the tangent.
  OdGeVector3dArray d;
  const OdGePoint3d foot = ellipse.evalPoint(t, 1, d);
  EXPECT_NEAR(0.0, (off - foot).dotProduct(d[0].normal()), 1e-9);

  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0));
  // Past the segment's end the parameter clamps to 1; (0.5, 7, 0) projects to x = 0.5, a quarter
  // of the 0..2 span.
  EXPECT_NEAR(1.0, seg.paramOf(OdGePoint3d(5, 0, 0)), 1e-12);
  EXPECT_NEAR(0.25, seg.paramOf(OdGePoint3d(0.5, 7, 0)), 1e-12);
  const OdGeLine3d line(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0));
  // The line's parameter counts in units of the vector from (0, 0, 0) to (2, 0, 0), so x = 5 gives
  // 2.5, with no clamping.
  EXPECT_NEAR(2.5, line.paramOf(OdGePoint3d(5, 1, 0)), 1e-12);
  EXPECT_NEAR(1.0, line.distanceTo(OdGePoint3d(5, 1, 0)), 1e-12);
}

TEST(GeCurve3d, DegenerateCurvesCollapseToAPoint)
{
  // Starts at a value other than the expected kPosition3d, so the check below sees that
  // isDegenerate wrote it.
  OdGe::EntityId kind = OdGe::kEntity3d;
  EXPECT_TRUE(OdGeLineSeg3d(OdGePoint3d(1, 1, 1), OdGePoint3d(1, 1, 1)).isDegenerate(kind));
  EXPECT_EQ(OdGe::kPosition3d, kind);
  EXPECT_TRUE(OdGeCircArc3d(OdGePoint3d(1, 1, 1), OdGeVector3d::kZAxis, 0.0).isDegenerate(kind));
  // Start and end angle are both 1.0, so the sweep is zero.
  EXPECT_TRUE(OdGeCircArc3d(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 5.0, 1.0, 1.0).isDegenerate(kind));
  // The radius 1e-3 is small, but the test expects it not to count as degenerate under the default
  // tolerance.
  EXPECT_FALSE(OdGeCircArc3d(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, 1e-3).isDegenerate(kind));
  EXPECT_FALSE(OdGeLine3d().isDegenerate(kind));
  // A segment 1e-7 long is degenerate under the explicit tolerance 1e-6.
  EXPECT_TRUE(OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1e-7, 0, 0)).isDegenerate(kind, OdGeTol(1e-6)));
}

TEST(GeCurve3d, ThreePointArcPassesThroughItsPoints)
{
  // Points on the unit circle in the order start, middle, end; the middle point decides which half
  // is kept.
  const OdGeCircArc3d arc(OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(-1, 0, 0));
  EXPECT_TRUE(near3(arc.center(), OdGePoint3d::kOrigin));
  EXPECT_NEAR(1.0, arc.radius(), 1e-12);
  EXPECT_TRUE(near3(arc.startPoint(), OdGePoint3d(1, 0, 0)));
  EXPECT_TRUE(near3(arc.endPoint(), OdGePoint3d(-1, 0, 0)));
  EXPECT_TRUE(arc.isOn(OdGePoint3d(0, 1, 0)));
  EXPECT_FALSE(arc.isOn(OdGePoint3d(0, -1, 0)));
  // Three collinear points define no circle, and the constructor throws OdError.
  EXPECT_THROW(OdGeCircArc3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1), OdGePoint3d(2, 2, 2)), OdError);
}

TEST(GeCurve3d, ClosedAndPlanarAndLinear)
{
  EXPECT_TRUE(OdGeCircArc3d(OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 1.0).isClosed());
  EXPECT_FALSE(OdGeCircArc3d(OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, OdGeVector3d::kXAxis, 1.0, 0, 1).isClosed());
  OdGePlane plane;
  const OdGeEllipArc3d tilted(OdGePoint3d(0, 0, 1), OdGeVector3d(1, 0, 1), OdGeVector3d(0, 1, 0), 2.0, 1.0);
  ASSERT_TRUE(tilted.isPlanar(plane));
  // The plane normal lies along major × minor = (1, 0, 1) × (0, 1, 0) = (−1, 0, 1); isParallelTo
  // accepts either sense.
  EXPECT_TRUE(plane.normal().isParallelTo(OdGeVector3d(-1, 0, 1)));
  OdGeLine3d line;
  EXPECT_FALSE(tilted.isLinear(line));
  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 3));
  ASSERT_TRUE(seg.isLinear(line));
  EXPECT_TRUE(line.direction().isCodirectionalTo(OdGeVector3d(1, 2, 3)));
}

TEST(GeCurve3d, ArcsRefuseNonUniformScaling)
{
  OdGeCircArc3d arc;
  OdGeMatrix3d stretch;
  // Stretching x alone is non-uniform, and the arc rejects it by throwing.
  stretch.entry[0][0] = 2.0;
  EXPECT_THROW(arc.transformBy(stretch), OdError);
  // A mirror keeps the points where the matrix sends them.
  OdGeCircArc3d quarter(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 1.0, 0.0, kPi / 2);
  quarter.transformBy(OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis)));
  EXPECT_TRUE(near3(quarter.startPoint(), OdGePoint3d(-1, 0, 0)));
  EXPECT_TRUE(near3(quarter.endPoint(), OdGePoint3d(0, 1, 0)));
  // Mirroring in the plane x = 0 sends (1, 0, 0) to (−1, 0, 0) and keeps (0, 1, 0). The normal
  // flips to −z, so the arc still runs from the mirrored start to the mirrored end.
  EXPECT_TRUE(near3(quarter.normal(), -OdGeVector3d::kZAxis));
}

TEST(GeCurve3d, SetIntervalRestrictsSegmentsAndArcs)
{
  OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  // Parameters 0.2..0.5 of the 0..10 segment select x from 2 to 5.
  ASSERT_TRUE(seg.setInterval(OdGeInterval(0.2, 0.5)));
  EXPECT_TRUE(near3(seg.startPoint(), OdGePoint3d(2, 0, 0)));
  EXPECT_TRUE(near3(seg.endPoint(), OdGePoint3d(5, 0, 0)));
  EXPECT_NEAR(3.0, seg.length(), 1e-12);
  EXPECT_FALSE(seg.setInterval(OdGeInterval()));
  OdGeCircArc3d arc;
  ASSERT_TRUE(arc.setInterval(OdGeInterval(1.0, 2.0)));
  // For an arc the interval is the angle range and is stored exactly, hence EXPECT_EQ.
  EXPECT_EQ(1.0, arc.startAng());
  EXPECT_EQ(2.0, arc.endAng());
  OdGeLine3d line;
  // An unbounded line refuses a bounded interval.
  EXPECT_FALSE(line.setInterval(OdGeInterval(0.0, 1.0)));
}

TEST(GeLinearEnt3d, IntersectionsStayInsideTheRanges)
{
  const OdGeLineSeg3d a(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 0));
  const OdGeLineSeg3d b(OdGePoint3d(0, 2, 0), OdGePoint3d(2, 0, 0));
  OdGePoint3d x;
  // The diagonals of the square from (0, 0) to (2, 2) cross at its centre.
  ASSERT_TRUE(a.intersectWith(b, x));
  EXPECT_TRUE(near3(x, OdGePoint3d(1, 1, 0)));
  const OdGeLineSeg3d c(OdGePoint3d(3, 0, 0), OdGePoint3d(5, -2, 0));
  // The lines carrying a and c meet at (1.5, 1.5, 0). That point lies on a but before c's start,
  // so the segments do not meet, while the unbounded lines below do.
  EXPECT_FALSE(a.intersectWith(c, x));
  const OdGeLine3d la(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 1, 0)), lc(OdGePoint3d(3, 0, 0), OdGeVector3d(1, -1, 0));
  ASSERT_TRUE(la.intersectWith(lc, x));
  EXPECT_TRUE(near3(x, OdGePoint3d(1.5, 1.5, 0)));
  const OdGeLine3d skew(OdGePoint3d(0, 0, 1), OdGeVector3d(1, -1, 0));
  // skew lies in z = 1 and is not parallel to la, so the two lines never meet.
  EXPECT_FALSE(la.intersectWith(skew, x));
  // Parallel to la but one unit off, so there is no intersection.
  EXPECT_FALSE(la.intersectWith(OdGeLine3d(OdGePoint3d(0, 1, 0), OdGeVector3d(2, 2, 0)), x));
  // The same carrier line with the opposite direction still counts as colinear.
  EXPECT_TRUE(la.isColinearTo(OdGeLine3d(OdGePoint3d(5, 5, 0), OdGeVector3d(-1, -1, 0))));
  // The plane y = 0.5 cuts a where x = y = 0.5.
  ASSERT_TRUE(a.intersectWith(OdGePlane(OdGePoint3d(0, 0.5, 0), OdGeVector3d::kYAxis), x));
  EXPECT_TRUE(near3(x, OdGePoint3d(0.5, 0.5, 0)));
}

struct Curve2dCase
{
  const char* name;
  std::function<OdGeCurve2d*()> make;
  std::function<OdGePoint2d(double)> closedForm;
  // Expected interval bounds and the length over them.
  double lower, upper, length;
};

void PrintTo(const Curve2dCase& c, std::ostream* os) { *os << c.name; }

class GeCurve2dTable : public ::testing::TestWithParam<Curve2dCase> {};

TEST_P(GeCurve2dTable, PointsParamsLengthsAndReversal)
{
  const Curve2dCase& c = GetParam();
  std::unique_ptr<OdGeCurve2d> curve(c.make());
  OdGeInterval iv;
  curve->getInterval(iv);
  EXPECT_NEAR(c.lower, iv.lowerBound(), 1e-12) << c.name;
  EXPECT_NEAR(c.upper, iv.upperBound(), 1e-12) << c.name;
  // i stops at 9, so the upper bound is not round-tripped through paramOf.
  for (int i = 0; i < 10; ++i)
  {
    const double t = c.lower + (c.upper - c.lower) * i / 10;
    EXPECT_TRUE(near2(curve->evalPoint(t), c.closedForm(t))) << c.name << " t=" << t;
    EXPECT_NEAR(t, curve->paramOf(c.closedForm(t)), 1e-9) << c.name << " t=" << t;
  }
  EXPECT_NEAR(c.length, curve->length(c.lower, c.upper), 1e-6 * c.length) << c.name;
  const OdGePoint2d start = curve->evalPoint(c.lower), end = curve->evalPoint(c.upper);
  curve->reverseParam();
  OdGePoint2d rs, re;
  ASSERT_TRUE(curve->hasStartPoint(rs));
  ASSERT_TRUE(curve->hasEndPoint(re));
  EXPECT_TRUE(near2(rs, end)) << c.name;
  EXPECT_TRUE(near2(re, start)) << c.name;
}

// arcClockwise starts along its reference vector (0, 1) and runs clockwise, so its point at t is
// (sin t, cos t). The 2D ellipse has equal radii of 2, which makes it a circular arc of angle 1
// and length 2 with point 2cos t·(0, 1) + 2sin t·(−1, 0).
INSTANTIATE_TEST_SUITE_P(
  Table, GeCurve2dTable,
  ::testing::Values(
    Curve2dCase{"lineSeg", [] { return new OdGeLineSeg2d(OdGePoint2d(1, 1), OdGePoint2d(4, 5)); },
                [](double t) { return OdGePoint2d(1 + 3 * t, 1 + 4 * t); }, 0.0, 1.0, 5.0},
    Curve2dCase{"arcCounterClockwise", [] { return new OdGeCircArc2d(OdGePoint2d(1, 0), 2.0, 0.0, kPi); },
                [](double t) { return OdGePoint2d(1 + 2 * std::cos(t), 2 * std::sin(t)); }, 0.0, kPi, 2 * kPi},
    Curve2dCase{"arcClockwise",
                [] { return new OdGeCircArc2d(OdGePoint2d(0, 0), 1.0, 0.0, kPi / 2, OdGeVector2d(0, 1), true); },
                [](double t) { return OdGePoint2d(std::sin(t), std::cos(t)); }, 0.0, kPi / 2, kPi / 2},
    Curve2dCase{"ellipse",
                [] { return new OdGeEllipArc2d(OdGePoint2d(0, 0), OdGeVector2d(0, 1), OdGeVector2d(-1, 0), 2.0, 2.0, 0.5, 1.5); },
                [](double t) { return OdGePoint2d(-2 * std::sin(t), 2 * std::cos(t)); }, 0.5, 1.5, 2.0}),
  [](const ::testing::TestParamInfo<Curve2dCase>& info) { return std::string(info.param.name); });

TEST(GeCircArc2d, ThreePointArcKeepsItsSense)
{
  const OdGeCircArc2d ccw(OdGePoint2d(1, 0), OdGePoint2d(0, 1), OdGePoint2d(-1, 0));
  // The middle point (0, 1) is reached counterclockwise from (1, 0); choosing (0, −1) instead
  // gives the clockwise arc below.
  EXPECT_FALSE(ccw.isClockWise());
  EXPECT_TRUE(ccw.isOn(OdGePoint2d(0, 1)));
  const OdGeCircArc2d cw(OdGePoint2d(1, 0), OdGePoint2d(0, -1), OdGePoint2d(-1, 0));
  EXPECT_TRUE(cw.isClockWise());
  EXPECT_TRUE(cw.isOn(OdGePoint2d(0, -1)));
  EXPECT_FALSE(cw.isOn(OdGePoint2d(0, 1)));
  // The clockwise half circle still has length π between its start and end angles.
  EXPECT_NEAR(kPi, cw.length(cw.startAng(), cw.endAng()), 1e-12);
  EXPECT_TRUE(near2(cw.endPoint(), OdGePoint2d(-1, 0)));
}
