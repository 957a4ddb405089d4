// Analytic surfaces: points against closed forms, parameter round trips, normals, poles, transformations.
#include "GeTestUtil.h"
#include "Ge/GeCone.h"
#include "Ge/GeCylinder.h"
#include "Ge/GeEllipCone.h"
#include "Ge/GeEllipCylinder.h"
#include "Ge/GePlane.h"
#include "Ge/GeSphere.h"
#include "Ge/GeTorus.h"
#include "OdError.h"
#include <cmath>
#include <functional>
#include <memory>

namespace
{
  struct SurfaceCase
  {
    // Used both as the gtest instance name (see the instantiation lambda) and as the tag in every
    // failure message, so each entry must be a distinct identifier made of letters only.
    const char* name;
    // Returns a newly allocated surface; every test takes ownership at once through a
    // std::unique_ptr.
    std::function<OdGeSurface*()> make;
    // Expected point for (u, v), written out by hand. It feeds the evalPoint comparison, the
    // paramOf input, the finite-difference derivatives and the images under transformation.
    std::function<OdGePoint3d(double, double)> closedForm;
    // A point inside the surface's solid (axis point, centre) that the outer normal points away from; unused for planes.
    std::function<OdGePoint3d(double, double)> inside;
    double u0, u1, v0, v1; // parameter box to sample (inside the envelope)
    // Checked against s->type(), so each factory must build exactly this kind and not a subclass
    // reporting something else.
    OdGe::EntityId type;
  };

  // gtest calls this to print a parameter; printing only the name keeps failure output readable
  // instead of dumping the struct's bytes.
  void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }

  // Cosine and sine of 45 degrees, passed as the half-angle pair of the cones. For coneWidening
  // this means the radius grows one unit per unit of height: radius 1 + u.
  const double s2 = std::sqrt(0.5);

  // Every angular upper bound stops 0.01 short of a full turn, so no sample lands on the seam
  // where paramOf could return 0 instead of 2*pi. The sphere's u stays within ±1.5, inside the
  // poles at ±pi/2. coneToApex stops at u = 3.9, short of the apex at u = 4.
  std::vector<SurfaceCase> surfaceCases()
  {
    return {
      {"plane", [] { return new OdGePlane(OdGePoint3d(1, 2, 3), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 2, 0)); },
       [](double u, double v) { return OdGePoint3d(1 + u, 2 + 2 * v, 3); },
       [](double u, double v) { return OdGePoint3d(1 + u, 2 + 2 * v, 2); }, -2, 2, -1, 1, OdGe::kPlane},
      {"cylinder",
       [] { return new OdGeCylinder(2.0, OdGePoint3d(0, 0, 1), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, OdGeInterval(0.0, 5.0), 0.0, 2 * kPi); },
       [](double u, double v) { return OdGePoint3d(2 * std::cos(v), 2 * std::sin(v), 1 + u); },
       [](double u, double) { return OdGePoint3d(0, 0, 1 + u); }, 0, 5, 0, 2 * kPi - 0.01, OdGe::kCylinder},
      {"coneWidening",
       [] { return new OdGeCone(s2, s2, OdGePoint3d::kOrigin, 1.0, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, OdGeInterval(0.0, 3.0), 0.0, kPi); },
       [](double u, double v) { return OdGePoint3d(u, (1 + u) * std::cos(v), (1 + u) * std::sin(v)); },
       [](double u, double) { return OdGePoint3d(u, 0, 0); }, 0, 3, 0, kPi, OdGe::kCone},
      {"coneToApex", [] { return new OdGeCone(0.8, -0.6, OdGePoint3d(0, 0, 0), 3.0, OdGeVector3d::kZAxis); },
       [](double u, double v) { return OdGePoint3d((3 - 0.75 * u) * std::cos(v), (3 - 0.75 * u) * std::sin(v), u); },
       [](double u, double) { return OdGePoint3d(0, 0, u); }, 0, 3.9, 0, 2 * kPi - 0.01, OdGe::kCone},
      {"sphere",
       [] { return new OdGeSphere(2.0, OdGePoint3d(1, 1, 1), OdGeVector3d::kYAxis, OdGeVector3d::kZAxis, -kPi / 2, kPi / 2, 0.0, 2 * kPi); },
       // north y, reference z, y x z = x.
       [](double u, double v) {
         // Latitude u is measured towards the north axis y, longitude v from the reference z
         // towards x. For example u = 0, v = pi/2 gives (1 + 2, 1, 1) = (3, 1, 1).
         return OdGePoint3d(1 + 2 * std::cos(u) * std::sin(v), 1 + 2 * std::sin(u), 1 + 2 * std::cos(u) * std::cos(v));
       },
       [](double, double) { return OdGePoint3d(1, 1, 1); }, -1.5, 1.5, 0, 2 * kPi - 0.01, OdGe::kSphere},
      {"torus", [] { return new OdGeTorus(5.0, 1.0, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis); },
       [](double u, double v) {
         // Major radius 5, minor radius 1: v turns about the z axis and u turns around the tube.
         // The inside point is the tube's centre circle at the same v.
         return OdGePoint3d((5 + std::cos(u)) * std::cos(v), (5 + std::cos(u)) * std::sin(v), std::sin(u));
       },
       [](double, double v) { return OdGePoint3d(5 * std::cos(v), 5 * std::sin(v), 0); }, 0, 2 * kPi - 0.01, 0,
       2 * kPi - 0.01, OdGe::kTorus},
      {"ellipCylinder",
       [] { return new OdGeEllipCylinder(1.0, 3.0, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kYAxis, OdGeInterval(-1.0, 1.0), 0.0, 2 * kPi); },
       // major y, minor z x y = -x.
       [](double u, double v) { return OdGePoint3d(-std::sin(v), 3 * std::cos(v), u); },
       [](double u, double) { return OdGePoint3d(0, 0, u); }, -1, 1, 0, 2 * kPi - 0.01, OdGe::kEllipCylinder},
      {"ellipCone",
       [] { return new OdGeEllipCone(s2, s2, OdGePoint3d::kOrigin, 1.0, 2.0, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, OdGeInterval(0.0, 2.0), 0.0, 2 * kPi); },
       [](double u, double v) { return OdGePoint3d((2 + u) * std::cos(v), (1 + u / 2) * std::sin(v), u); },
       [](double u, double) { return OdGePoint3d(0, 0, u); }, 0, 2, 0, 2 * kPi - 0.01, OdGe::kEllipCone},
    };
  }

  // Samples the box at 5 u values times 6 v values, 30 points, both ends included. For the
  // cylinder the u values are 0, 1.25, 2.5, 3.75 and 5.
  std::vector<std::pair<double, double>> grid(const SurfaceCase& c)
  {
    std::vector<std::pair<double, double>> res;
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 5; ++j)
        res.push_back(std::make_pair(c.u0 + (c.u1 - c.u0) * i / 4, c.v0 + (c.v1 - c.v0) * j / 5));
    return res;
  }
}

// Empty fixture; each test below runs once per entry of surfaceCases().
class GeSurfaceTable : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(GeSurfaceTable, PointsFollowTheClosedForm)
{
  const SurfaceCase& c = GetParam();
  std::unique_ptr<OdGeSurface> s(c.make());
  EXPECT_EQ(c.type, s->type());
  EXPECT_TRUE(s->isKindOf(OdGe::kSurface));
  // near3's default tolerance of 1e-9 applies, so evalPoint must match the formula to that
  // distance at all 30 samples.
  for (const auto& uv : grid(c))
    EXPECT_TRUE(near3(s->evalPoint(OdGePoint2d(uv.first, uv.second)), c.closedForm(uv.first, uv.second)))
      << c.name << " " << uv.first << "," << uv.second;
}

TEST_P(GeSurfaceTable, ParamOfRoundTrips)
{
  const SurfaceCase& c = GetParam();
  std::unique_ptr<OdGeSurface> s(c.make());
  for (const auto& uv : grid(c))
  {
    const OdGePoint3d p = c.closedForm(uv.first, uv.second);
    // The closed-form point lies on the surface, so paramOf should recover the sampled (u, v).
    const OdGePoint2d back = s->paramOf(p);
    // Compare points, not parameters: at a pole the longitude is free.
    EXPECT_TRUE(near3(s->evalPoint(back), p, 1e-8)) << c.name << " " << uv.first << "," << uv.second;
    // The parameter check is skipped only for the sphere where |cos u| is at most 1e-3, that is
    // within about 1e-3 of a pole, where the returned longitude may differ legitimately.
    if (std::fabs(std::cos(uv.first)) > 1e-3 || c.type != OdGe::kSphere)
    {
      EXPECT_TRUE(near2(back, OdGePoint2d(uv.first, uv.second), 1e-8)) << c.name << " " << uv.first << "," << uv.second;
    }
    // isOn must accept every closed-form point with the surface's default tolerance.
    EXPECT_TRUE(s->isOn(p)) << c.name;
  }
}

TEST_P(GeSurfaceTable, DerivativesAndOuterNormal)
{
  const SurfaceCase& c = GetParam();
  std::unique_ptr<OdGeSurface> s(c.make());
  // The sample sits at 31% and 57% of the box, away from the grid points. Central differences with
  // h = 1e-5 have truncation error of order h squared, about 1e-10, well under the 1e-6 tolerance
  // used for the first derivatives.
  const double u = c.u0 + 0.31 * (c.u1 - c.u0), v = c.v0 + 0.57 * (c.v1 - c.v0), h = 1e-5;
  OdGeVector3dArray d;
  OdGeVector3d n;
  // With order 2, five derivative vectors are expected. Entries 0, 1 and 3 are compared against
  // the u, v and mixed differences; the other two are not examined here.
  const OdGePoint3d p = s->evalPoint(OdGePoint2d(u, v), 2, d, n);
  ASSERT_EQ(5u, d.size());
  EXPECT_TRUE(near3(d[0], (c.closedForm(u + h, v) - c.closedForm(u - h, v)) / (2 * h), 1e-6)) << c.name;
  EXPECT_TRUE(near3(d[1], (c.closedForm(u, v + h) - c.closedForm(u, v - h)) / (2 * h), 1e-6)) << c.name;
  // The mixed difference divides by 4h², which is 4e-10, so rounding in the four evaluations is
  // magnified. That is why the tolerance is loosened to 1e-3.
  EXPECT_TRUE(near3(d[3], ((c.closedForm(u + h, v + h) - c.closedForm(u + h, v - h)) - (c.closedForm(u - h, v + h) - c.closedForm(u - h, v - h))) / (4 * h * h), 1e-3)) << c.name;
  EXPECT_NEAR(1.0, n.length(), 1e-12);
  EXPECT_NEAR(0.0, n.dotProduct(d[0]), 1e-9);
  // For the plane, the inside point lies one unit below it (z = 2 against z = 3). The normal of
  // axes (1,0,0) and (0,2,0) must therefore have positive z.
  EXPECT_GT(n.dotProduct(p - c.inside(u, v)), 0.0) << c.name << ": the normal points outwards";
  s->reverseNormal();
  OdGeVector3d reversed;
  // The array d is reused here; only the normal is compared after reverseNormal.
  s->evalPoint(OdGePoint2d(u, v), 1, d, reversed);
  EXPECT_TRUE(near3(reversed, -n)) << c.name;
}

TEST_P(GeSurfaceTable, TransformedSurfaceCarriesItsPoints)
{
  const SurfaceCase& c = GetParam();
  std::unique_ptr<OdGeSurface> s(c.make());
  // copy() returns a base-class pointer, hence the cast; the copy must compare equal before it is
  // changed.
  std::unique_ptr<OdGeSurface> t(static_cast<OdGeSurface*>(s->copy()));
  EXPECT_TRUE(t->isEqualTo(*s));
  // The scaling is uniform (1.5), because a non-uniform stretch is refused (see
  // NonUniformScalingIsRefused). The product applies the scaling first, then a 0.4 rad rotation
  // about the axis (1, -1, 2) through (3, 0, 0).
  const OdGeMatrix3d m = OdGeMatrix3d::rotation(0.4, OdGeVector3d(1, -1, 2), OdGePoint3d(3, 0, 0)) * OdGeMatrix3d::scaling(1.5);
  t->transformBy(m);
  for (const auto& uv : grid(c))
    EXPECT_TRUE(near3(t->evalPoint(OdGePoint2d(uv.first, uv.second)), m * c.closedForm(uv.first, uv.second), 1e-8)) << c.name;
  // A mirror keeps the parameterisation, so every kind's normal becomes the negated image of the old one.
  std::unique_ptr<OdGeSurface> mirrored(static_cast<OdGeSurface*>(s->copy()));
  // Reflection in the plane through (0, 0, 0.5) with normal (1, 0, 1); it reverses handedness,
  // which is why the normal is expected to flip.
  const OdGeMatrix3d mirror = OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d(0, 0, 0.5), OdGeVector3d(1, 0, 1)));
  mirrored->transformBy(mirror);
  for (const auto& uv : grid(c))
  {
    const OdGePoint2d param(uv.first, uv.second);
    EXPECT_TRUE(near3(mirrored->evalPoint(param), mirror * c.closedForm(uv.first, uv.second), 1e-8)) << c.name;
    OdGeVector3dArray d;
    OdGeVector3d before, after;
    s->evalPoint(param, 1, d, before);
    mirrored->evalPoint(param, 1, d, after);
    // A zero normal has no direction to compare, so such samples are left out.
    if (!before.isZeroLength())
    {
      EXPECT_TRUE(near3(after, -(mirror * before), 1e-8)) << c.name << " " << uv.first << "," << uv.second;
    }
  }
}

// Instance names come from the name field, so test names read Table/GeSurfaceTable.Test/sphere and
// so on.
INSTANTIATE_TEST_SUITE_P(Table, GeSurfaceTable, ::testing::ValuesIn(surfaceCases()),
                         [](const ::testing::TestParamInfo<SurfaceCase>& info) { return std::string(info.param.name); });

TEST(GeSurface, PolesOfSphereAndCone)
{
  // Radius 2 about (0, 0, 1): the poles are expected at z = -1 and z = 3, south first.
  const OdGeSphere sphere(2.0, OdGePoint3d(0, 0, 1));
  OdGeDoubleArray uParams, vParams;
  OdGePoint3dArray uPoles, vPoles;
  ASSERT_TRUE(sphere.getPoles(uParams, vParams, uPoles, vPoles));
  ASSERT_EQ(2u, uParams.size());
  EXPECT_TRUE(vParams.isEmpty());
  EXPECT_NEAR(-kPi / 2, uParams[0], 1e-12);
  EXPECT_TRUE(near3(uPoles[0], OdGePoint3d(0, 0, -1)));
  EXPECT_TRUE(near3(uPoles[1], sphere.northPole()));

  const OdGeCone cone(0.8, -0.6, OdGePoint3d::kOrigin, 3.0, OdGeVector3d::kZAxis);
  // The arrays still hold the sphere's results here. The size assertion therefore requires
  // getPoles to replace their contents, not append to them.
  ASSERT_TRUE(cone.getPoles(uParams, vParams, uPoles, vPoles));
  ASSERT_EQ(1u, uParams.size());
  // Radius 3 - 0.75u reaches zero at u = 3 / 0.75 = 4, so the single pole is the apex (0, 0, 4).
  EXPECT_NEAR(4.0, uParams[0], 1e-12);
  EXPECT_TRUE(near3(uPoles[0], OdGePoint3d(0, 0, 4)));
  EXPECT_TRUE(near3(cone.apex(), OdGePoint3d(0, 0, 4)));

  // Neither a torus nor a cylinder has a degenerate point, so both report no poles.
  EXPECT_FALSE(OdGeTorus().getPoles(uParams, vParams, uPoles, vPoles));
  EXPECT_FALSE(OdGeCylinder().getPoles(uParams, vParams, uPoles, vPoles));
}

TEST(GeSurface, ClosednessFollowsTheAngularRanges)
{
  const OdGeTorus torus;
  EXPECT_TRUE(torus.isClosedInU());
  EXPECT_TRUE(torus.isClosedInV());
  const OdGeSphere sphere;
  // Latitude spans -pi/2..pi/2, not a full turn, so the sphere is closed only in longitude v.
  EXPECT_FALSE(sphere.isClosedInU());
  EXPECT_TRUE(sphere.isClosedInV());
  // The angle range 0..pi is half a turn and the height interval 0..1 is bounded, so neither
  // direction is closed.
  OdGeCylinder half(1.0, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, OdGeInterval(0.0, 1.0), 0.0, kPi);
  EXPECT_FALSE(half.isClosedInV());
  EXPECT_FALSE(half.isClosedInU());
}

TEST(GeSurface, EnvelopesAreReadAndChecked)
{
  OdGeCylinder cyl;
  OdGeInterval u, v;
  cyl.getEnvelope(u, v);
  // The test expects the default cylinder to have an unbounded height and a full-turn angle range.
  EXPECT_TRUE(u.isUnBounded());
  EXPECT_NEAR(2 * kPi, v.upperBound(), 1e-12);
  EXPECT_TRUE(cyl.setEnvelope(OdGeInterval(0.0, 2.0), OdGeInterval(0.0, 1.0)));
  // 7 exceeds a full turn (about 6.283), so this envelope is refused. The previous envelope, u
  // 0..2 and v 0..1, stays in place for the isOn checks below.
  EXPECT_FALSE(cyl.setEnvelope(OdGeInterval(0.0, 2.0), OdGeInterval(0.0, 7.0)));
  // These points assume a unit cylinder about the z axis. Height 3 is outside u 0..2; angle 0.5 at
  // height 1 is inside; angle pi, the point (-1, 0, 1), is outside v 0..1.
  EXPECT_FALSE(cyl.isOn(OdGePoint3d(1, 0, 3)));
  EXPECT_TRUE(cyl.isOn(OdGePoint3d(std::cos(0.5), std::sin(0.5), 1.0)));
  EXPECT_FALSE(cyl.isOn(OdGePoint3d(-1, 0, 1)));
  OdGeSphere sphere;
  // -2 is below -pi/2, outside the sphere's latitude range, so the envelope is refused.
  EXPECT_FALSE(sphere.setEnvelope(OdGeInterval(-2.0, 0.0), OdGeInterval(0.0, 1.0)));
}

TEST(GeSurface, ParamOfAPointOffTheSurfaceGivesTheFootOfThePerpendicular)
{
  const OdGeSphere sphere(1.0, OdGePoint3d::kOrigin);
  OdGePoint3d foot;
  // (0, 3, 4) is 5 from the centre. Scaling it to unit length gives the foot (0, 0.6, 0.8), and
  // the distance is 5 - 1 = 4.
  ASSERT_TRUE(sphere.project(OdGePoint3d(0, 3, 4), foot));
  EXPECT_TRUE(near3(foot, OdGePoint3d(0, 0.6, 0.8)));
  EXPECT_NEAR(4.0, sphere.distanceTo(OdGePoint3d(0, 3, 4)), 1e-12);
  const OdGeTorus torus(5.0, 1.0, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
  // (0, 7, 0) is 2 beyond the centre circle of radius 5, so its distance is 2 - 1 = 1. (0, 3, 0)
  // is 2 inside that circle, so again 1, approached from the hole's side.
  EXPECT_NEAR(1.0, torus.distanceTo(OdGePoint3d(0, 7, 0)), 1e-12);
  EXPECT_NEAR(1.0, torus.distanceTo(OdGePoint3d(0, 3, 0)), 1e-12);
  const OdGeEllipCylinder ell(1.0, 3.0, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, OdGeInterval(), 0.0, 2 * kPi);
  const OdGePoint3d off(4.0, 2.0, 0.5);
  OdGeVector3dArray d;
  const OdGePoint2d uv = ell.paramOf(off);
  const OdGePoint3d p = ell.evalPoint(uv, 1, d);
  // For the foot of a perpendicular, the offset from p must be orthogonal to both partial
  // derivatives.
  EXPECT_NEAR(0.0, (off - p).dotProduct(d[0]), 1e-9);
  EXPECT_NEAR(0.0, (off - p).dotProduct(d[1]), 1e-9);
}

TEST(GeSurface, EllipticKindsReportTheirRadiusRatio)
{
  // The closed form in the table shows radii 2 along x and 1 along y. The ratio equals the first
  // radius argument divided by the second: 1 / 2 = 0.5.
  EXPECT_NEAR(0.5, OdGeEllipCone(s2, s2, OdGePoint3d::kOrigin, 1.0, 2.0, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis,
                                 OdGeInterval(0.0, 1.0), 0.0, 2 * kPi).radiusRatio(), 1e-15);
  // The ratio may exceed one: the radii are kept as given (validators check it).
  EXPECT_NEAR(3.0, OdGeEllipCylinder(3.0, 1.0, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis,
                                     OdGeInterval(), 0.0, 2 * kPi).radiusRatio(), 1e-15);
}

TEST(GeSurface, NonUniformScalingIsRefused)
{
  OdGeMatrix3d stretch;
  // Identity except y is scaled by 3, so the scaling is not uniform.
  stretch.entry[1][1] = 3.0;
  OdGeSphere sphere;
  EXPECT_THROW(sphere.transformBy(stretch), OdError);
  OdGePlane plane;
  // The plane accepts the stretch. The test then expects (1, 3, 0) to lie on it, so the default
  // plane must map onto itself.
  plane.transformBy(stretch);
  EXPECT_TRUE(plane.isOn(OdGePoint3d(1, 3, 0)));
}

TEST(GeSurface, ConeWithoutAFiniteHalfAngleIsRefused)
{
  // A cosine of 0 means a 90 degree half angle; a NaN cosine has no angle at all. Both
  // constructors must throw OdError.
  EXPECT_THROW(OdGeCone(0.0, 1.0, OdGePoint3d::kOrigin, 1.0, OdGeVector3d::kZAxis), OdError);
  EXPECT_THROW(OdGeCone(std::nan(""), 0.5, OdGePoint3d::kOrigin, 1.0, OdGeVector3d::kZAxis), OdError);
  EXPECT_THROW(OdGeEllipCone(0.0, 1.0, OdGePoint3d::kOrigin, 1.0, 2.0, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis,
                             OdGeInterval(0.0, 1.0), 0.0, 1.0), OdError);
}
