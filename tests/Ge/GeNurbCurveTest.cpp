// NURBS curves: points against closed forms, parameter round trips, trimming, reversal, conversion.
#include "GeTestUtil.h"
#include "Ge/GeCircArc2d.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeLineSeg2d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GeNurbCurve3d.h"
#include "OdError.h"
#include <cmath>
#include <functional>
#include <memory>

namespace
{
  // Builds a knot vector from a literal list. Every curve in this file keeps the rule that the
  // knot count equals the point count plus degree plus one, so a quadratic with 3 points needs 6
  // knots.
  OdGeKnotVector knots(std::initializer_list<double> k) { return OdGeKnotVector(OdGeDoubleArray(k)); }

  // One row of the curve table. make builds a fresh curve on each call, so a test that reverses or
  // trims its curve leaves the other tests untouched. closedForm gives the expected point at a
  // parameter, and lower and upper give the expected interval.
  struct NurbsCase
  {
    const char* name;
    std::function<OdGeNurbCurve3d()> make;
    std::function<OdGePoint3d(double)> closedForm;
    double lower, upper;
  };

  // Lets googletest print a case by its name in failure messages.
  void PrintTo(const NurbsCase& c, std::ostream* os) { *os << c.name; }

  // Control points shared by the first two cases; their z values differ, so the curves are not
  // planar.
  const OdGePoint3d P0(0, 0, 0), P1(1, 2, 0), P2(3, 2, 1), P3(4, 0, 2);
  // The middle weight that makes the rational quadratic case an exact quarter of the unit circle.
  const double w = std::sqrt(0.5);

  std::vector<NurbsCase> nurbsCases()
  {
    return {
      {"quadraticBezier", [] { return OdGeNurbCurve3d(2, knots({0, 0, 0, 1, 1, 1}), OdGePoint3dArray({P0, P1, P2})); },
       [](double t) {
         // Quadratic Bernstein form. At t = 0.5 the weights are 0.25, 0.5 and 0.25, giving
         // (0.5,1,0) + (0.75,0.5,0.25) = (1.25, 1.5, 0.25).
         return OdGePoint3d::kOrigin + P0.asVector() * ((1 - t) * (1 - t)) + P1.asVector() * (2 * t * (1 - t))
              + P2.asVector() * (t * t);
       },
       0.0, 1.0},
      {"uniformCubicUnclamped",
       [] { return OdGeNurbCurve3d(3, knots({0, 1, 2, 3, 4, 5, 6, 7}), OdGePoint3dArray({P0, P1, P2, P3})); },
       [](double t) {
         // With degree 3 and knots 0..7, the valid domain is the single span [3, 4], so s is the
         // local parameter 0..1 within it.
         const double s = t - 3;
         // Uniform cubic B-spline basis over 6. At s = 0 the weights are 1, 4, 1 and 0, so the
         // start is (P0 + 4 P1 + P2) / 6 = (7, 10, 1) / 6.
         return OdGePoint3d::kOrigin
              + (P0.asVector() * std::pow(1 - s, 3) + P1.asVector() * (3 * s * s * s - 6 * s * s + 4)
                 + P2.asVector() * (-3 * s * s * s + 3 * s * s + 3 * s + 1) + P3.asVector() * (s * s * s))
                  / 6.0;
       },
       3.0, 4.0},
      {"rationalQuarterCircle",
       [] {
         // Clamped knots over [2, 5], so the circle's parameter runs over a span of 3 rather than
         // 0..1.
         return OdGeNurbCurve3d(2, knots({2, 2, 2, 5, 5, 5}),
                                OdGePoint3dArray({OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)}),
                                OdGeDoubleArray({1.0, w, 1.0}));
       },
       [](double t) {
         // Maps t in [2, 5] to s in [0, 1] and forms weighted Bernstein terms. At s = 0.5: b0 = b2
         // = 0.25 and b1 ≈ 0.3536.
         const double s = (t - 2) / 3, b0 = (1 - s) * (1 - s), b1 = 2 * s * (1 - s) * w, b2 = s * s;
         // x collects b0 + b1 because the first two control points have x = 1 and the last has x =
         // 0; y works the same way from the other end. At s = 0.5 both coordinates are 0.6036 /
         // 0.8536 ≈ 0.7071, which lies on the circle.
         return OdGePoint3d((b0 + b1) / (b0 + b1 + b2), (b1 + b2) / (b0 + b1 + b2), 0);
       },
       2.0, 5.0},
    };
  }
}

class GeNurbCurve3dTable : public ::testing::TestWithParam<NurbsCase> {};

// Checks the interval bounds exactly, compares eleven evenly spaced points with the closed form,
// and checks the first derivative by a central difference.
TEST_P(GeNurbCurve3dTable, PointsFollowTheClosedForm)
{
  const NurbsCase& c = GetParam();
  const OdGeNurbCurve3d curve = c.make();
  OdGeInterval iv;
  curve.getInterval(iv);
  EXPECT_NEAR(c.lower, iv.lowerBound(), 1e-15);
  EXPECT_NEAR(c.upper, iv.upperBound(), 1e-15);
  for (int i = 0; i <= 10; ++i)
  {
    // Steps by a tenth of the range; for the cubic case t runs 3.0, 3.1, …, 4.0.
    const double t = c.lower + (c.upper - c.lower) * i / 10;
    EXPECT_TRUE(near3(curve.evalPoint(t), c.closedForm(t))) << c.name << " t=" << t;
  }
  // Samples 30% into the range. With h = 1e-6, the central-difference truncation error is of order
  // h² and the rounding error is about 1e-16 / h, both well within the 1e-6 tolerance.
  const double t = c.lower + 0.3 * (c.upper - c.lower), h = 1e-6;
  OdGeVector3dArray d;
  // Requesting derivative order 1 fills d, and d[0] is taken as the first derivative.
  curve.evalPoint(t, 1, d);
  EXPECT_TRUE(near3(d[0], (c.closedForm(t + h) - c.closedForm(t - h)) / (2 * h), 1e-6)) << c.name;
}

TEST_P(GeNurbCurve3dTable, ParamOfRoundTrips)
{
  const NurbsCase& c = GetParam();
  const OdGeNurbCurve3d curve = c.make();
  for (int i = 0; i <= 10; ++i)
  {
    const double t = c.lower + (c.upper - c.lower) * i / 10;
    // paramOf is checked as the inverse of the closed form at each sample, to 1e-9.
    EXPECT_NEAR(t, curve.paramOf(c.closedForm(t)), 1e-9) << c.name << " t=" << t;
    EXPECT_TRUE(curve.isOn(c.closedForm(t))) << c.name;
  }
}

TEST_P(GeNurbCurve3dTable, ReversalAndTrimmingKeepThePoints)
{
  const NurbsCase& c = GetParam();
  OdGeNurbCurve3d reversed = c.make();
  // After reversal the interval stays the same but is traversed backwards: the point at lower +
  // upper − t is the original point at t. For the Bezier case, reversed 0.25 equals original 0.75.
  reversed.reverseParam();
  EXPECT_NEAR(c.lower, reversed.startParam(), 1e-12);
  EXPECT_NEAR(c.upper, reversed.endParam(), 1e-12);
  for (int i = 0; i <= 4; ++i)
  {
    const double t = c.lower + (c.upper - c.lower) * i / 4;
    EXPECT_TRUE(near3(reversed.evalPoint(c.lower + c.upper - t), c.closedForm(t))) << c.name;
  }
  OdGeNurbCurve3d trimmed = c.make();
  // a and b sit 20% and 70% into the range; for the circle case these are 2.6 and 4.1.
  const double a = c.lower + 0.2 * (c.upper - c.lower), b = c.lower + 0.7 * (c.upper - c.lower);
  // Trimming keeps the parameterization, so points are checked at the same t against the untrimmed
  // closed form.
  trimmed.hardTrimByParams(a, b);
  EXPECT_NEAR(a, trimmed.startParam(), 1e-12);
  EXPECT_NEAR(b, trimmed.endParam(), 1e-12);
  for (int i = 0; i <= 4; ++i)
  {
    const double t = a + (b - a) * i / 4;
    EXPECT_TRUE(near3(trimmed.evalPoint(t), c.closedForm(t))) << c.name;
  }
  OdGeNurbCurve3d viaInterval = c.make();
  // Setting the interval to [a, b] must give the same curve as the hard trim.
  ASSERT_TRUE(viaInterval.setInterval(OdGeInterval(a, b)));
  EXPECT_TRUE(viaInterval.isEqualTo(trimmed, OdGeTol(1e-12)));
  // An interval starting one unit below the defining range is refused, and the call returns false.
  EXPECT_FALSE(viaInterval.setInterval(OdGeInterval(c.lower - 1, b)));
}

TEST_P(GeNurbCurve3dTable, CopyTransformAndDefinitionData)
{
  const NurbsCase& c = GetParam();
  const OdGeNurbCurve3d curve = c.make();
  // copy returns a base-class pointer. The cast matches what was copied, and unique_ptr takes
  // ownership.
  std::unique_ptr<OdGeNurbCurve3d> moved(static_cast<OdGeNurbCurve3d*>(curve.copy()));
  EXPECT_TRUE(moved->isEqualTo(curve));
  // Rotation by 1 radian about (1,1,0) combined with a translation of 5 along z.
  const OdGeMatrix3d m = OdGeMatrix3d::rotation(1.0, OdGeVector3d(1, 1, 0)) * OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5));
  moved->transformBy(m);
  // Transforming a NURBS curve moves every point the same way, so the moved midpoint must equal m
  // applied to the closed-form midpoint.
  EXPECT_TRUE(near3(moved->evalPoint(0.5 * (c.lower + c.upper)), m * c.closedForm(0.5 * (c.lower + c.upper))));
  // The original, which shared its evaluator with the copy, is untouched.
  EXPECT_TRUE(near3(curve.evalPoint(c.lower), c.closedForm(c.lower)));
  int degree;
  bool rational, periodic;
  OdGeKnotVector k;
  OdGePoint3dArray pts;
  OdGeDoubleArray wts;
  // getDefinitionData returns everything the constructor takes, including the periodic flag, so
  // the rebuilt curve must equal the original.
  curve.getDefinitionData(degree, rational, periodic, k, pts, wts);
  const OdGeNurbCurve3d rebuilt(degree, k, pts, wts, periodic);
  EXPECT_TRUE(rebuilt.isEqualTo(curve));
  // Knot count rule: 3+2+1 = 6 for the Bezier case, 4+3+1 = 8 for the cubic case, and 3+2+1 = 6
  // for the circle.
  EXPECT_EQ(curve.numControlPoints() + curve.degree() + 1, curve.numKnots());
}

// Each test is named after its case, so the case names must stay valid test-name identifiers.
INSTANTIATE_TEST_SUITE_P(Table, GeNurbCurve3dTable, ::testing::ValuesIn(nurbsCases()),
                         [](const ::testing::TestParamInfo<NurbsCase>& info) { return std::string(info.param.name); });

TEST(GeNurbCurve3d, RationalCircleHasTheCircleLength)
{
  // Index 2 is rationalQuarterCircle, so this test depends on the table's order.
  const OdGeNurbCurve3d quarter = nurbsCases()[2].make();
  // A quarter of the unit circle has length π/2 ≈ 1.5708 over the full interval [2, 5].
  EXPECT_NEAR(kPi / 2, quarter.length(2.0, 5.0), 1e-9);
  EXPECT_TRUE(quarter.isRational());
  EXPECT_NEAR(w, quarter.weightAt(1), 1e-15);
  // A curve built without weights reports weight 1.
  EXPECT_EQ(1.0, nurbsCases()[0].make().weightAt(1));
}

// One invalid constructor input. The points are generated from the count, and an empty weight list
// means a non-rational curve.
struct BadDefinition
{
  const char* name;
  int degree;
  std::vector<double> knots;
  int points;
  std::vector<double> weights;
};

void PrintTo(const BadDefinition& c, std::ostream* os) { *os << c.name; }

class GeNurbCurveRejects : public ::testing::TestWithParam<BadDefinition> {};

TEST_P(GeNurbCurveRejects, InvalidDefinitionThrowsInvalidInput)
{
  const BadDefinition& c = GetParam();
  OdGePoint3dArray pts;
  // Points (i, i², 0) are all distinct, so each rejection comes from the degree, knots or weights.
  for (int i = 0; i < c.points; ++i)
    pts.push_back(OdGePoint3d(i, i * i, 0));
  OdGeDoubleArray knotArr, weightArr;
  for (double k : c.knots)
    knotArr.push_back(k);
  for (double x : c.weights)
    weightArr.push_back(x);
  try
  {
    // The constructor must throw. Reaching FAIL means it accepted the input, and any exception
    // other than OdError escapes the catch and is reported by googletest as a failure.
    OdGeNurbCurve3d curve(c.degree, OdGeKnotVector(knotArr), pts, weightArr);
    FAIL() << c.name << " was accepted";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(eInvalidInput, e.code()) << c.name;
  }
}

// Why each row is invalid: degree 0; 5 knots where 3+2+1 = 6 are needed; knot 0.5 follows 1;
// degree 3 with only 2 points; a zero weight; 2 weights for 3 points; degree 1 with knots
// {0,1,1,2}, whose domain [t1, t2] = [1, 1] is empty; knot 1 appearing twice inside, more often
// than the degree 1.
INSTANTIATE_TEST_SUITE_P(
  Table, GeNurbCurveRejects,
  ::testing::Values(BadDefinition{"degreeZero", 0, {0, 1}, 1, {}},
                    BadDefinition{"tooFewKnots", 2, {0, 0, 0, 1, 1}, 3, {}},
                    BadDefinition{"decreasingKnots", 2, {0, 0, 0, 1, 0.5, 1}, 3, {}},
                    BadDefinition{"tooFewPoints", 3, {0, 0, 0, 1, 1, 1}, 2, {}},
                    BadDefinition{"zeroWeight", 2, {0, 0, 0, 1, 1, 1}, 3, {1, 0, 1}},
                    BadDefinition{"weightCount", 2, {0, 0, 0, 1, 1, 1}, 3, {1, 1}},
                    BadDefinition{"emptyRange", 1, {0, 1, 1, 2}, 2, {}},
                    BadDefinition{"innerKnotTooOften", 1, {0, 0, 1, 1, 2, 2}, 4, {}}),
  [](const ::testing::TestParamInfo<BadDefinition>& info) { return std::string(info.param.name); });

TEST(GeNurbCurve3d, ConvertFromArcIsExact)
{
  // Ellipse centred at (1,1,1) with radius 3 along y and radius 1 along z, covering angles 0.5 to
  // 5.5 radians.
  const OdGeEllipArc3d ellipse(OdGePoint3d(1, 1, 1), OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 1), 3.0, 1.0, 0.5, 5.5);
  std::unique_ptr<OdGeNurbCurve3d> nurbs(OdGeNurbCurve3d::convertFrom(&ellipse));
  ASSERT_TRUE(nurbs);
  EXPECT_EQ(2, nurbs->degree());
  EXPECT_TRUE(near3(nurbs->startPoint(), ellipse.startPoint()));
  EXPECT_TRUE(near3(nurbs->endPoint(), ellipse.endPoint()));
  OdGePoint3dArray pts;
  // All 37 samples must lie within 1e-9 of the ellipse, so the conversion is an exact rational
  // form, not a fit.
  nurbs->getSamplePoints(37, pts);
  for (const OdGePoint3d& p : pts)
    EXPECT_NEAR(0.0, ellipse.distanceTo(p), 1e-9);
  EXPECT_NEAR(ellipse.length(0.5, 5.5), nurbs->length(nurbs->startParam(), nurbs->endParam()), 1e-7);
}

TEST(GeNurbCurve3d, ConvertFromKeepingTheParameterFitsWithinTolerance)
{
  const OdGeCircArc3d circle(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, 2.0);
  // With the last argument true, the NURBS is compared with the circle at equal parameter values,
  // so it must follow the circle's angle parameterization to within 1e-7.
  std::unique_ptr<OdGeNurbCurve3d> nurbs(OdGeNurbCurve3d::convertFrom(&circle, OdGeTol(1e-7), true));
  ASSERT_TRUE(nurbs);
  for (int i = 0; i <= 50; ++i)
  {
    // 51 angles from 0 to 2π inclusive.
    const double t = 2 * kPi * i / 50;
    EXPECT_LE(nurbs->evalPoint(t).distanceTo(circle.evalPoint(t)), 1e-7);
  }
  EXPECT_EQ(nullptr, OdGeNurbCurve3d::convertFrom(nullptr));
}

TEST(GeNurbCurve3d, CollapsedControlPolygonIsDegenerate)
{
  const OdGePoint3d p(1, 2, 3);
  // All three control points coincide, so the whole curve is the single point p and reports
  // kPosition3d.
  const OdGeNurbCurve3d dot(2, knots({0, 0, 0, 1, 1, 1}), OdGePoint3dArray({p, p, p}));
  OdGe::EntityId kind;
  EXPECT_TRUE(dot.isDegenerate(kind));
  EXPECT_EQ(OdGe::kPosition3d, kind);
  // A default curve has no control points, yet evaluating it returns the origin instead of
  // throwing.
  const OdGeNurbCurve3d empty;
  EXPECT_TRUE(near3(empty.evalPoint(0.0), OdGePoint3d::kOrigin));
}

TEST(GeNurbCurve2d, ParameterLineOverAnInterval)
{
  // A degree-1 parameter-space line over [t0, t1], as the brep conversions build them.
  const OdGeNurbCurve2d line(1, knots({0.5, 0.5, 2.5, 2.5}), OdGePoint2dArray({OdGePoint2d(0, 1), OdGePoint2d(4, 1)}));
  // Over [0.5, 2.5] the point is (0,1) + (t − 0.5)/2 · (4,0); t = 1.5 gives (2,1).
  EXPECT_TRUE(near2(line.evalPoint(0.5), OdGePoint2d(0, 1)));
  EXPECT_TRUE(near2(line.evalPoint(1.5), OdGePoint2d(2, 1)));
  // (3,7) projects onto the line at (3,1), so t = 0.5 + 3/4 · 2 = 2.0.
  EXPECT_NEAR(2.0, line.paramOf(OdGePoint2d(3, 7)), 1e-12);
  // Distance from (0,1) to (4,1).
  EXPECT_NEAR(4.0, line.length(0.5, 2.5), 1e-12);
  EXPECT_EQ(OdGe::kNurbCurve2d, line.type());
  EXPECT_TRUE(line.isKindOf(OdGe::kSplineEnt2d));
}

TEST(GeNurbCurve2d, ConvertFromArcsAndSegments)
{
  // Arc centred at (1,1) with radius 2 over angles 0 to 3 radians, measured from the x axis.
  const OdGeCircArc2d arc(OdGePoint2d(1, 1), 2.0, 0.0, 3.0, OdGeVector2d::kXAxis, true);
  std::unique_ptr<OdGeNurbCurve2d> nurbs(OdGeNurbCurve2d::convertFrom(&arc, OdGeTol(1e-3), false));
  ASSERT_TRUE(nurbs);
  EXPECT_TRUE(near2(nurbs->evalPoint(nurbs->startParam()), arc.startPoint()));
  EXPECT_TRUE(near2(nurbs->evalPoint(nurbs->endParam()), arc.endPoint()));
  OdGePoint2dArray pts;
  nurbs->getSamplePoints(20, pts);
  for (const OdGePoint2d& p : pts)
    EXPECT_NEAR(2.0, p.distanceTo(OdGePoint2d(1, 1)), 1e-12);

  // Over an interval: only that part.
  std::unique_ptr<OdGeNurbCurve2d> part(OdGeNurbCurve2d::convertFrom(&arc, OdGeInterval(1.0, 2.0), OdGeTol(1e-3), false));
  ASSERT_TRUE(part);
  EXPECT_TRUE(near2(part->evalPoint(part->startParam()), arc.evalPoint(1.0)));
  EXPECT_TRUE(near2(part->evalPoint(part->endParam()), arc.evalPoint(2.0)));

  const OdGeLineSeg2d seg(OdGePoint2d(0, 0), OdGePoint2d(2, 2));
  std::unique_ptr<OdGeNurbCurve2d> straight(OdGeNurbCurve2d::convertFrom(&seg));
  ASSERT_TRUE(straight);
  EXPECT_EQ(1, straight->degree());
  EXPECT_EQ(2, straight->numControlPoints());
  // Parameter 0.25 gives (0.5,0.5), a quarter of the way along (0,0)–(2,2), so the NURBS keeps the
  // segment's parameterization.
  EXPECT_TRUE(near2(straight->evalPoint(0.25), OdGePoint2d(0.5, 0.5)));
}

TEST(GeNurbCurve3d, ConvertFromAnArcWithoutFiniteAnglesGivesNothing)
{
  OdGeCircArc3d arc;
  // A NaN end angle makes convertFrom return null rather than throw.
  arc.setAngles(0.0, std::nan(""));
  EXPECT_EQ(nullptr, OdGeNurbCurve3d::convertFrom(&arc));
}

TEST(GeCurve3d, SamplingWithATinyDeviationStaysBounded)
{
  const OdGeCircArc3d circle(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, 1.0);
  OdGePoint3dArray pts;
  OdGeDoubleArray params;
  // No set of chords can meet a deviation of 1e-300, so the test only requires a point count
  // between 100 and 300000.
  circle.getSamplePoints(0.0, 2 * kPi, 1e-300, pts, params);
  EXPECT_GT(pts.size(), 100u);
  EXPECT_LT(pts.size(), 300000u);
}
