// Revolution of regions and profile entities: closed forms, the axis and angles the modeler gets, whole circles
// on the axis split in two, the checks with their codes, and the body kept on every failure.
#include "OperationTestSupport.h"
#include "Operations/MGImplRevolveHelper.h"

#include "DbCircle.h"
#include "DbEllipse.h"
#include "DbSweepOptions.h"
#include "Ge/GeCircArc3d.h"
#include "ModelerGeometry/MvModelerGeometry.h"

using namespace solidanetest;

namespace
{
using Revolution = WithOperationTarget;

// A whole circle in the plane z = 0 that starts at the origin: an ellipse of ratio 1 with its major axis along -x.
OdDbEllipsePtr circleFromTheOrigin(double r)
{
  OdDbEllipsePtr e = odDbCreateObject<OdDbEllipse>();
  e->set(OdGePoint3d(r, 0, 0), OdGeVector3d::kZAxis, OdGeVector3d(-r, 0, 0), 1.0, 0, 2 * kPi);
  return e;
}

struct ClosedForm
{
  const char* name;
  std::function<ACIS::File*()> profile;
  double angle;
  Expected expected;
};

// By name: gtest would otherwise print the case's bytes, padding and all.
void PrintTo(const ClosedForm& c, std::ostream* os)
{
  *os << c.name;
}

const ClosedForm kClosedForms[] = {
  {"Tube", [] { return newRectangle(2, 0, 1, 3); }, 2 * kPi, {15 * kPi, 40 * kPi, 1e-6, 1, 1, 4}},
  {"Torus", [] { return newDisc(OdGePoint3d(5, 0, 0), 1); }, 2 * kPi, {10 * kPi * kPi, 20 * kPi * kPi, 1e-6, 1, 1, 1}},
  {"HalfTorus", [] { return newDisc(OdGePoint3d(5, 0, 0), 1); }, kPi, {5 * kPi * kPi, 10 * kPi * kPi + 2 * kPi, 1e-6, 1, 0, 3}},
  {"AngleBeyondAWholeTurnIsAWholeTurn", [] { return newDisc(OdGePoint3d(5, 0, 0), 1); }, 7,
   {10 * kPi * kPi, 20 * kPi * kPi, 1e-6, 1, 1, 1}},
};

using RevolutionClosedForm = CasesOf<Revolution, ClosedForm>;
}  // namespace

TEST_P(RevolutionClosedForm, RegionAboutTheYAxis)
{
  const ClosedForm& c = GetParam();
  OdDbRegionPtr region = regionOf(implOf(c.profile()));
  ImplPtr g = target();
  ASSERT_EQ(eOk, g->revolve(region.get(), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, c.angle, true));
  expectSoundResult(*g, c.expected);
  const std::vector<double>& v = MdTestHooks::lastCall("revolution")->values;
  EXPECT_EQ((std::vector<double>{0, 0, 0, 0, 1, 0, 0, std::min(c.angle, 2 * kPi), 0}), v);
}

INSTANTIATE_TEST_SUITE_P(Profiles, RevolutionClosedForm, ::testing::ValuesIn(kClosedForms), CaseName());

namespace
{
// A profile beside an axis, turned by angles up to a whole turn. Pappus gives the measures: the whole turn's volume
// and side area scale with the angle, and a partial turn adds the profile twice as its end faces.
struct BesideTheAxis
{
  const char* name;
  std::function<ACIS::File*()> profile;
  OdGePoint3d axisPoint;
  OdGeVector3d axisDir;
  double profileArea;
  double wholeVolume;
  double wholeSideArea;
  int wholeFaces;
};

// By name: gtest would otherwise print the case's bytes, padding and all.
void PrintTo(const BesideTheAxis& c, std::ostream* os)
{
  *os << c.name;
}

// The 2 x 3 rectangle from (1, 1): turned about a line at distances d1 to d2 from it, over a length l along the line.
BesideTheAxis rectangleAbout(const char* name, const OdGePoint3d& point, const OdGeVector3d& dir, double d1, double d2,
                             double l)
{
  return {name, [] { return newRectangle(1, 1, 2, 3); }, point, dir, 6, kPi * (d2 * d2 - d1 * d1) * l,
          2 * kPi * (d2 * d2 - d1 * d1) + 2 * kPi * l * (d1 + d2), 4};
}

// The unit disc at the origin, its centre at 3 from the axis.
BesideTheAxis discAbout(const char* name, const OdGePoint3d& point, const OdGeVector3d& dir)
{
  return {name, [] { return newDisc(OdGePoint3d::kOrigin, 1); }, point, dir, kPi, 6 * kPi * kPi, 12 * kPi * kPi, 1};
}

const BesideTheAxis kBesideTheAxis[] = {
  rectangleAbout("LeftUp", OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, 1, 3, 3),
  rectangleAbout("LeftDown", OdGePoint3d(0, 7, 0), -OdGeVector3d::kYAxis, 1, 3, 3),
  rectangleAbout("RightUp", OdGePoint3d(5, 0, 0), OdGeVector3d::kYAxis, 2, 4, 3),
  rectangleAbout("RightDown", OdGePoint3d(5, -2, 0), -OdGeVector3d::kYAxis, 2, 4, 3),
  rectangleAbout("BelowForward", OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis, 1, 4, 2),
  rectangleAbout("BelowBackward", OdGePoint3d(9, 0, 0), -OdGeVector3d::kXAxis, 1, 4, 2),
  rectangleAbout("AboveForward", OdGePoint3d(-3, 6, 0), OdGeVector3d::kXAxis, 2, 5, 2),
  rectangleAbout("AboveBackward", OdGePoint3d(0, 6, 0), -OdGeVector3d::kXAxis, 2, 5, 2),
  discAbout("DiscLeftOfXIs3", OdGePoint3d(3, 0, 0), OdGeVector3d::kYAxis),
  discAbout("DiscLeftOfXIs3Down", OdGePoint3d(3, 0, 0), -OdGeVector3d::kYAxis),
  discAbout("DiscRightOfXIsMinus3", OdGePoint3d(-3, 0, 0), OdGeVector3d::kYAxis),
  discAbout("DiscBelowYIs3", OdGePoint3d(0, 3, 0), OdGeVector3d::kXAxis),
  discAbout("DiscBelowYIs3Backward", OdGePoint3d(0, 3, 0), -OdGeVector3d::kXAxis),
};

using RevolutionBesideTheAxis = CasesOf<Revolution, BesideTheAxis>;
}  // namespace

TEST_P(RevolutionBesideTheAxis, QuarterHalfAndWholeTurns)
{
  const BesideTheAxis& c = GetParam();
  for (double angle : {kPi / 2, kPi, 2 * kPi})
  {
    SCOPED_TRACE(angle);
    OdDbRegionPtr region = regionOf(implOf(c.profile()));
    ImplPtr g = target();
    ASSERT_EQ(eOk, g->revolve(region.get(), c.axisPoint, c.axisDir, angle, true));
    const double share = angle / (2 * kPi);
    const bool whole = angle == 2 * kPi;
    expectSoundResult(*g, {c.wholeVolume * share, c.wholeSideArea * share + (whole ? 0 : 2 * c.profileArea), 1e-6, 1,
                           whole ? 1 : 0, c.wholeFaces + (whole ? 0 : 2)});
  }
}

INSTANTIATE_TEST_SUITE_P(Axes, RevolutionBesideTheAxis, ::testing::ValuesIn(kBesideTheAxis), CaseName());

TEST_F(Revolution, WholeCircleStartingOnTheAxisIsSplitInTwo)
{
  OdDbEllipsePtr profile = circleFromTheOrigin(1);
  {
    MGImplRevolveHelper helper;
    ASSERT_EQ(eOk, helper.init(profile.get(), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 0, 2 * kPi, true, false));
    ASSERT_EQ(1u, helper.m_loops.size());
    ASSERT_EQ(2u, helper.m_loops[0].size());
    OdGePoint3d s0, e0, s1, e1;
    helper.m_loops[0][0]->hasStartPoint(s0);
    helper.m_loops[0][0]->hasEndPoint(e0);
    helper.m_loops[0][1]->hasStartPoint(s1);
    helper.m_loops[0][1]->hasEndPoint(e1);
    EXPECT_TRUE(s0.isEqualTo(OdGePoint3d::kOrigin));
    EXPECT_TRUE(e0.isEqualTo(OdGePoint3d(2, 0, 0)));
    EXPECT_TRUE(s1.isEqualTo(e0));
    EXPECT_TRUE(e1.isEqualTo(s0));
  }
  // A circle that does not start on the axis stays whole.
  MGImplRevolveHelper whole;
  OdDbRegionPtr disc = regionOf(implOf(newDisc(OdGePoint3d(5, 0, 0), 1)));
  ASSERT_EQ(eOk, whole.init(disc.get(), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 0, 1, true, true));
  EXPECT_EQ(1u, whole.m_loops[0].size());
}

TEST_F(Revolution, EntityFromAStartAngle)
{
  OdDbCirclePtr profile = odDbCreateObject<OdDbCircle>();
  profile->setCenter(OdGePoint3d(5, 0, 0));
  profile->setRadius(1);
  OdDbRevolveOptions options;
  ImplPtr g = target();
  // From 1 to 3 radians: a third of a whole turn less a little, with its two end discs.
  ASSERT_EQ(eOk, g->createRevolvedSolid(profile.get(), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 2, 1, options,
                                        true));
  const std::vector<double>& v = MdTestHooks::lastCall("revolution")->values;
  EXPECT_EQ(1.0, v[6]);
  EXPECT_EQ(3.0, v[7]);
  expectSoundResult(*g, {10 * kPi, 20 * kPi + 2 * kPi, 1e-6, 1, 0, 3});
}

TEST_F(Revolution, AxisOutsideTheRegionsPlaneIsProjectedIntoIt)
{
  OdDbRegionPtr region = regionOf(implOf(newDisc(OdGePoint3d(5, 0, 0), 1)));
  ImplPtr g = target();
  // The axis through (0, 0, 7) along (0, 1, 3) projects onto the y axis.
  ASSERT_EQ(eOk, g->revolve(region.get(), OdGePoint3d(0, 0, 7), OdGeVector3d(0, 1, 3), 2 * kPi, true));
  const std::vector<double>& v = MdTestHooks::lastCall("revolution")->values;
  EXPECT_NEAR(0.0, v[2], 1e-12);
  EXPECT_NEAR(1.0, v[4], 1e-12);
  EXPECT_NEAR(0.0, v[5], 1e-12);
  expectSoundResult(*g, {10 * kPi * kPi, 20 * kPi * kPi, 1e-6, 1, 1, 1});
  // An entity with the same axis is refused.
  OdDbEllipsePtr profile = circleFromTheOrigin(1);
  profile->transformBy(OdGeMatrix3d::translation(OdGeVector3d(4, 0, 0)));
  OdDbRevolveOptions options;
  ImplPtr h = target();
  EXPECT_EQ(eNotImplemented, h->createRevolvedSolid(profile.get(), OdGePoint3d(0, 0, 7), OdGeVector3d(0, 1, 3),
                                                    2 * kPi, 0, options, true));
  expectUnchanged(h);
}

TEST_F(Revolution, ChecksAndTheirCodes)
{
  OdDbRegionPtr region = regionOf(implOf(newDisc(OdGePoint3d(5, 0, 0), 1)));
  OdDbRegionPtr empty = odDbCreateObject<OdDbRegion>();
  struct Case
  {
    const char* what;
    const OdDbRegion* region;
    OdGePoint3d point;
    OdGeVector3d axis;
    double angle;
    bool solid;
    OdResult expected;
  };
  const Case cases[] = {
    {"no region", nullptr, OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 1, true, eInvalidInput},
    {"an empty region", empty.get(), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 1, true, eInvalidInput},
    {"a zero axis", region.get(), OdGePoint3d::kOrigin, OdGeVector3d(), 1, true, eInvalidGeometryInput},
    {"a zero angle", region.get(), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 0, true, eInvalidGeometryInput},
    {"a negative angle", region.get(), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, -1, true, eInvalidGeometryInput},
    {"a sheet", region.get(), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 1, false, eNotImplemented},
    {"an axis along the normal", region.get(), OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, 1, true,
     eInvalidGeometryInput},
  };
  for (const Case& c : cases)
  {
    MdTestHooks::reset();
    ImplPtr g = target();
    EXPECT_EQ(c.expected, g->revolve(c.region, c.point, c.axis, c.angle, c.solid)) << c.what;
    expectUnchanged(g);
    EXPECT_EQ(nullptr, MdTestHooks::lastCall("revolution")) << c.what;
  }
  OdDbRevolveOptions options;
  ImplPtr g = target();
  EXPECT_EQ(eInvalidInput, g->createRevolvedSolid(nullptr, OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 1, 0, options,
                                                  true));
  // The axis crosses the profile: the modeler refuses to turn it.
  OdDbRegionPtr crossing = regionOf(implOf(newDisc(OdGePoint3d(0, 0, 0), 1)));
  OdResult res = g->revolve(crossing.get(), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 2 * kPi, true);
  EXPECT_NE(eOk, res);
  expectUnchanged(g);
}

TEST_F(Revolution, ModelerFailuresPassThroughAndKeepTheBody)
{
  OdDbRegionPtr region = regionOf(implOf(newDisc(OdGePoint3d(5, 0, 0), 1)));
  expectForcedCodes("revolution", kCodesPassedOn, [&](OdModelerGeometryImpl& g) {
    return g.revolve(region.get(), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 1, true);
  });
}

TEST_F(Revolution, TheExportedGeometryDoesNotRevolve)
{
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  MvModelerGeometryImpl* impl = host->implementation();
  OdDbRegionPtr region = regionOf(implOf(newDisc(OdGePoint3d(5, 0, 0), 1)));
  OdDbRevolveOptions options;
  EXPECT_EQ(eNotImplemented, impl->revolve(region.get(), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 1, true));
  EXPECT_EQ(eNotImplemented, impl->createRevolvedSolid(region.get(), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 1, 0,
                                                       options, true));
  EXPECT_EQ(nullptr, MdTestHooks::lastCall("revolution"));
}

TEST_F(Revolution, WholeCircleTouchingTheAxisIsAHornTorus)
{
  // R = r = 1: volume 2 pi^2 R r^2 and area 4 pi^2 R r over a whole turn, from the entity split on the axis and from a
  // region's circle that starts away from it; half a turn adds the two discs.
  OdDbRevolveOptions options;
  for (double angle : {2 * kPi, kPi})
  {
    SCOPED_TRACE(angle);
    const double share = angle / (2 * kPi);
    const Expected expected{2 * kPi * kPi * share, 4 * kPi * kPi * share + (share < 1 ? 2 * kPi : 0.0)};
    OdDbEllipsePtr profile = circleFromTheOrigin(1);
    ImplPtr g = target();
    ASSERT_EQ(eOk, g->createRevolvedSolid(profile.get(), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, angle, 0,
                                          options, true));
    expectSoundResult(*g, expected);
    OdDbRegionPtr region = regionOf(implOf(newDisc(OdGePoint3d(1, 0, 0), 1)));
    ImplPtr h = target();
    ASSERT_EQ(eOk, h->revolve(region.get(), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, angle, true));
    expectSoundResult(*h, expected);
  }
}

namespace
{
// A disc in the plane z = 0 turned a whole turn about a line of that plane touching its rim: the horn torus of
// R = r, volume 2 pi^2 r^3 and area 4 pi^2 r^2, whichever side of the disc the axis touches.
struct TangentAxis
{
  const char* name;
  OdGePoint3d centre;
  double r;
  OdGePoint3d axisPoint;
  OdGeVector3d axisDir;
};

const TangentAxis kTangentAxes[] = {
  {"LeftOfASmallDisc", OdGePoint3d::kOrigin, 0.5, OdGePoint3d(-0.5, 0, 0), OdGeVector3d::kYAxis},
  {"AboveADisc", OdGePoint3d(2, 1, 0), 1, OdGePoint3d(0, 2, 0), OdGeVector3d::kXAxis},
  {"RightOfADiscAgainstY", OdGePoint3d(0, 3, 0), 2, OdGePoint3d(2, 0, 0), -OdGeVector3d::kYAxis},
  {"AslantOfADisc", OdGePoint3d(1, 1, 0), 1, OdGePoint3d(1 + M_SQRT1_2, 1 + M_SQRT1_2, 0), OdGeVector3d(1, -1, 0)},
};

using RevolutionAboutATangent = CasesOf<Revolution, TangentAxis>;
}  // namespace

TEST_P(RevolutionAboutATangent, MakesTheWholeHornTorus)
{
  const TangentAxis& c = GetParam();
  OdDbRegionPtr region = regionOf(implOf(newDisc(c.centre, c.r)));
  ImplPtr g = target();
  ASSERT_EQ(eOk, g->revolve(region.get(), c.axisPoint, c.axisDir, 2 * kPi, true));
  expectSoundResult(*g, {2 * kPi * kPi * c.r * c.r * c.r, 4 * kPi * kPi * c.r * c.r});
}

INSTANTIATE_TEST_SUITE_P(Discs, RevolutionAboutATangent, ::testing::ValuesIn(kTangentAxes), CaseName());
