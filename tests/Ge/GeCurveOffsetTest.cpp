// Planar offsets of curves: NURBS within the tolerance of the true offset, on the side the normal gives, and none
// where no offset can be followed.
#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "Ge/GeCircArc3d.h"
#include "Ge/GeCurve3dPtrArray.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeNurbCurve3d.h"

namespace {

// Builds curves, asks getTrimmedOffset for the offset at a signed distance in the plane a normal
// gives, and checks what comes back. arch is one cubic Bezier span, with clamped knots and four
// control points, from (0, 0, 0) to (4, 0, 0), and its start tangent points along (1, 2, 0). The
// parameterised test takes each OffsetCase, makes a fresh curve, and expects exactly one NURBS
// result whose first point equals the case's start and whose 101 samples all lie the distance
// away. The expected starts show the side rule: a positive distance moves along tangent × normal,
// so the ellipse starting at (3, 0, 0) with tangent +y and normal +z moves to +x. The second test
// expects an empty array for inputs where no offset exists.
OdGeNurbCurve3d arch() {
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 2, 0), OdGePoint3d(4, 0, 0)})
    points.append(p);
  OdGeKnotVector knots;
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  return OdGeNurbCurve3d(3, knots, points);
}

struct OffsetCase {
  const char* label;
  // A factory rather than an instance, so each test run owns a new curve through the unique_ptr.
  std::function<std::unique_ptr<OdGeCurve3d>()> make;
  OdGeVector3d normal;
  double distance;
  // For SplineToTheRight, arch's start tangent (1, 2, 0)/√5 crossed with +z gives (2, −1, 0)/√5,
  // and a distance of 1 puts the start there; the −0.5 case lands on the opposite side at half
  // that length.
  OdGePoint3d start;  // of the offset
};

// gtest calls this to print a parameter in failure messages, so only the label is shown instead of
// the struct's bytes.
void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.label; }

class PlanarOffset : public testing::TestWithParam<OffsetCase> {};

// Every sample of the offset lies the distance away from the curve, and it starts beside the curve's start.
TEST_P(PlanarOffset, IsOneNurbsCurveAtTheDistanceOnTheSideTheNormalGives) {
  const OffsetCase& c = GetParam();
  const std::unique_ptr<OdGeCurve3d> curve = c.make();
  OdGeCurve3dPtrArray offsets;
  // The fitting tolerance is 1e-6, and the distance check below allows 2e-6, so the fitted NURBS
  // may stray from the true offset by up to that.
  curve->getTrimmedOffset(c.distance, c.normal, offsets, OdGeTol(1e-6));
  ASSERT_EQ(offsets.size(), 1u);
  ASSERT_EQ(offsets[0]->type(), OdGe::kNurbCurve3d);
  OdGeInterval interval;
  offsets[0]->getInterval(interval);
  EXPECT_TRUE(offsets[0]->evalPoint(interval.lowerBound()).isEqualTo(c.start, OdGeTol(1e-6))) << c.label;
  OdGePoint3dArray samples;
  offsets[0]->getSamplePoints(101, samples);
  // fabs because a negative distance moves to the other side, while a distance between points is
  // never negative.
  for (const OdGePoint3d& p : samples) EXPECT_NEAR(curve->distanceTo(p), std::fabs(c.distance), 2e-6);
}

// The name generator uses each label as the test name, so labels must stay valid gtest names made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Curves, PlanarOffset,
    testing::Values(
        OffsetCase{"EllipseGrows",
                   [] { return std::make_unique<OdGeEllipArc3d>(OdGePoint3d(), OdGeVector3d(3, 0, 0), OdGeVector3d(0, 1.5, 0), 3, 1.5); },
                   OdGeVector3d::kZAxis, 0.5, OdGePoint3d(3.5, 0, 0)},
        OffsetCase{"EllipseShrinks",
                   [] { return std::make_unique<OdGeEllipArc3d>(OdGePoint3d(), OdGeVector3d(3, 0, 0), OdGeVector3d(0, 1.5, 0), 3, 1.5); },
                   OdGeVector3d::kZAxis, -0.5, OdGePoint3d(2.5, 0, 0)},
        OffsetCase{"EllipseSeenFromBelow",
                   [] { return std::make_unique<OdGeEllipArc3d>(OdGePoint3d(), OdGeVector3d(3, 0, 0), OdGeVector3d(0, 1.5, 0), 3, 1.5); },
                   -OdGeVector3d::kZAxis, 0.5, OdGePoint3d(2.5, 0, 0)},
        OffsetCase{"TiltedArc",
                   [] {
                     // The start (3, 1, 1) has tangent (0, 1, −1). Crossed with the normal (0, 1,
                     // 1), this gives +x, so the offset by 1 starts at (4, 1, 1).
                     return std::make_unique<OdGeCircArc3d>(OdGePoint3d(1, 1, 1), OdGeVector3d(0, 1, 1),
                                                            OdGeVector3d(1, 0, 0), 2, 0, M_PI);
                   },
                   OdGeVector3d(0, 1, 1), 1, OdGePoint3d(4, 1, 1)},
        OffsetCase{"SplineToTheRight", [] { return std::make_unique<OdGeNurbCurve3d>(arch()); }, OdGeVector3d::kZAxis,
                   1, OdGePoint3d(2 / std::sqrt(5.0), -1 / std::sqrt(5.0), 0)},
        OffsetCase{"SplineToTheLeft", [] { return std::make_unique<OdGeNurbCurve3d>(arch()); }, OdGeVector3d::kZAxis,
                   -0.5, OdGePoint3d(-1 / std::sqrt(5.0), 0.5 / std::sqrt(5.0), 0)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PlanarOffset, NothingWhereNoOffsetCanBeFollowed) {
  const OdGeEllipArc3d ellipse(OdGePoint3d(), OdGeVector3d(3, 0, 0), OdGeVector3d(0, 1, 0), 3, 1);
  // The curve is held by raw pointer to the local ellipse, which outlives the loop; nothing here
  // owns or frees it.
  const struct {
    const char* label;
    const OdGeCurve3d* curve;
    OdGeVector3d normal;
    double distance;
  } cases[] = {
      // The smallest radius of curvature is 1/3: an offset of 2 inwards folds back on itself.
      {"past the curvature", &ellipse, OdGeVector3d::kZAxis, -2},
      {"not in the plane of the normal", &ellipse, OdGeVector3d::kXAxis, 1},
      {"no normal", &ellipse, OdGeVector3d(), 1},
      {"distance not a number", &ellipse, OdGeVector3d::kZAxis, std::nan("")},
  };
  // A fresh array for each case, so a result left by one case cannot make another look non-empty.
  for (const auto& c : cases) {
    OdGeCurve3dPtrArray offsets;
    c.curve->getTrimmedOffset(c.distance, c.normal, offsets, OdGeTol(1e-6));
    EXPECT_TRUE(offsets.isEmpty()) << c.label;
  }
}

}  // namespace
