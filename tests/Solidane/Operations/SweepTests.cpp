// Sweeps of profiles along paths: closed forms (area times path length), the placement of the profile on the path
// and the transforms kept in the options, the checks with their codes, the region sweep's path moved to the
// region, and the exported geometry that sweeps but keeps its body.
#include "OperationTestSupport.h"
#include "Operations/MGImplSweepHelper.h"

#include "Db3dPolyline.h"
#include "Db3dPolylineVertex.h"
#include "DbArc.h"
#include "DbCircle.h"
#include "DbHelix.h"
#include "DbLine.h"
#include "DbPoint.h"
#include "DbPolyline.h"
#include "DbSweepOptions.h"
#include "ModelerGeometry/MvModelerGeometry.h"

using namespace solidanetest;

namespace
{
using Sweep = WithOperationTarget;

OdDbLinePtr line(const OdGePoint3d& a, const OdGePoint3d& b)
{
  OdDbLinePtr l = odDbCreateObject<OdDbLine>();
  l->setStartPoint(a);
  l->setEndPoint(b);
  return l;
}

OdDbArcPtr quarterArc(double r)
{
  OdDbArcPtr a = odDbCreateObject<OdDbArc>();
  a->setRadius(r);
  a->setStartAngle(0);
  a->setEndAngle(kPi / 2);
  return a;
}

OdSmartPtr<OdDbHelix> helix(double radius, double turns, double height)
{
  OdSmartPtr<OdDbHelix> h = odDbCreateObject<OdDbHelix>();
  h->setStartPoint(OdGePoint3d(radius, 0, 0));
  h->setTurns(turns);
  h->setHeight(height);
  return h;
}

OdDb3dPolylinePtr polyline3d(std::vector<OdGePoint3d> points)
{
  OdDb3dPolylinePtr p = odDbCreateObject<OdDb3dPolyline>();
  for (const OdGePoint3d& pt : points)
  {
    OdDb3dPolylineVertexPtr v = odDbCreateObject<OdDb3dPolylineVertex>();
    v->setPosition(pt);
    p->appendVertex(v);
  }
  return p;
}
}  // namespace

TEST_F(Sweep, CircleAlongALine)
{
  OdDbCirclePtr profile = circle(OdGePoint3d::kOrigin, 0.5, OdGeVector3d::kZAxis);
  OdDbLinePtr path = line(OdGePoint3d::kOrigin, OdGePoint3d(0, 0, 10));
  OdDbSweepOptions options;
  ImplPtr g = target();
  ASSERT_EQ(eOk, g->createSweptSolid(profile.get(), path.get(), options, true, false));
  expectSoundResult(*g, {kPi * 0.25 * 10, 2 * kPi * 0.5 * 10 + 2 * kPi * 0.25, 1e-6, 1, 0, 3});
  // A solid leaves the entities and the options' transforms as they were.
  EXPECT_TRUE(profile->center().isEqualTo(OdGePoint3d::kOrigin));
  EXPECT_FALSE(options.sweepEntityTransformComputed());
  EXPECT_FALSE(options.pathEntityTransformComputed());
  const std::vector<double>& v = MdTestHooks::lastCall("sweep")->values;
  // Solid; both origins given, at the circle's centre and the path's start; interpolation that follows the path.
  EXPECT_EQ((std::vector<double>{1, 1, 0, 0, 0, 1, 0, 0, 0, 1}), std::vector<double>(v.begin(), v.begin() + 10));
}

TEST_F(Sweep, ScaledToTwiceItsSizeAtTheEnd)
{
  OdDbCirclePtr profile = circle(OdGePoint3d::kOrigin, 0.5, OdGeVector3d::kZAxis);
  OdDbLinePtr path = line(OdGePoint3d::kOrigin, OdGePoint3d(0, 0, 10));
  OdDbSweepOptions options;
  options.setScaleFactor(2);
  ImplPtr g = target();
  ASSERT_EQ(eOk, g->createSweptSolid(profile.get(), path.get(), options, true, false));
  EXPECT_EQ(2.0, MdTestHooks::lastCall("sweep")->values[13]);
  // A frustum of radii 0.5 and 1 and height 10.
  const double slant = std::sqrt(100 + 0.25);
  expectSoundResult(*g, {kPi * 10 * (0.25 + 0.5 + 1) / 3, kPi * 1.5 * slant + kPi * 1.25, 1e-4, 1, 0, 3});
}

TEST_F(Sweep, TwistReachesTheModelerAndKeepsTheSection)
{
  OdDbCirclePtr profile = circle(OdGePoint3d::kOrigin, 0.5, OdGeVector3d::kZAxis);
  OdDbLinePtr path = line(OdGePoint3d::kOrigin, OdGePoint3d(0, 0, 10));
  OdDbSweepOptions options;
  options.setTwistAngle(kPi / 2);
  ImplPtr g = target();
  ASSERT_EQ(eOk, g->createSweptSolid(profile.get(), path.get(), options, true, false));
  EXPECT_EQ(kPi / 2, MdTestHooks::lastCall("sweep")->values[14]);
  // A circle about the path turned about it is the same cylinder.
  expectSoundResult(*g, {kPi * 0.25 * 10, 2 * kPi * 0.5 * 10 + 2 * kPi * 0.25, 1e-3, 1, 0, 3});
}

TEST_F(Sweep, CircleAlongAQuarterArcPlacedAtItsStart)
{
  // The circle lies at the origin, away from the path: the sweep carries it to the arc's start.
  OdDbCirclePtr profile = circle(OdGePoint3d::kOrigin, 1, OdGeVector3d::kZAxis);
  OdDbArcPtr path = quarterArc(5);
  OdDbSweepOptions options;
  ImplPtr g = target();
  ASSERT_EQ(eOk, g->createSweptSolid(profile.get(), path.get(), options, true, false));
  const double length = 5 * kPi / 2;
  expectSoundResult(*g, {kPi * length, 2 * kPi * length + 2 * kPi, 1e-4, 1, 0, 3});
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck check = acistest::checkWithOcct(*satRoundTrip(*g));
  // From the arc's start (5, 0, 0) a quarter round to (0, 5, 0): within x and y of 0 to 6, z of -1 to 1.
  const double box[6] = {0, 0, -1, 6, 6, 1};
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(box[i], check.box[i], 1e-3) << i;
#endif
}

TEST_F(Sweep, SheetMovesTheProfileAndKeepsBothTransforms)
{
  OdDbCirclePtr profile = circle(OdGePoint3d::kOrigin, 1, OdGeVector3d::kZAxis);
  OdDbArcPtr path = quarterArc(5);
  OdDbSweepOptions options;
  ImplPtr g = target();
  ASSERT_EQ(eOk, g->createSweptSolid(profile.get(), path.get(), options, false, false));
  EXPECT_EQ(4, g->bodyType());
  expectSoundResult(*g, {0, 2 * kPi * 5 * kPi / 2, 1e-4});
  EXPECT_TRUE(options.sweepEntityTransformComputed());
  EXPECT_TRUE(options.pathEntityTransformComputed());
  // The profile entity now stands at the arc's start, across it.
  EXPECT_TRUE(profile->center().isEqualTo(OdGePoint3d(5, 0, 0), OdGeTol(1e-9)));
  EXPECT_TRUE(profile->normal().isParallelTo(OdGeVector3d::kYAxis, OdGeTol(1e-9)));
}

TEST_F(Sweep, CircleAlongAHelixWithTheAxisAsFixedNormal)
{
  OdSmartPtr<OdDbHelix> path = helix(5, 2, 10);
  OdDbCirclePtr profile = circle(OdGePoint3d(5, 0, 0), 0.5, OdGeVector3d::kYAxis);
  OdDbSweepOptions options;
  ImplPtr g = target();
  ASSERT_EQ(eOk, g->createSweptSolid(profile.get(), path.get(), options, true, false));
  const std::vector<double>& v = MdTestHooks::lastCall("sweep")->values;
  // Kind 0 with the helix's axis.
  EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), std::vector<double>(v.begin() + 9, v.begin() + 13));
  const double turn = 2 * kPi * 5, length = 2 * std::sqrt(turn * turn + 25);
  expectSoundResult(*g, {kPi * 0.25 * length, kPi * length + 2 * kPi * 0.25, 1e-3, 1, 0, 3});
  // Banking rolls with the helix instead.
  options.setBank(true);
  ImplPtr banked = target();
  ASSERT_EQ(eOk, banked->createSweptSolid(profile.get(), path.get(), options, true, false));
  EXPECT_EQ(2.0, MdTestHooks::lastCall("sweep")->values[9]);
}

TEST_F(Sweep, RegionsAlongAHelix)
{
  // Regions in the plane z = 0 away from the helix: the sweep carries them to its start, across it. Along a helix of
  // radius 4 and pitch 6 the section stays perpendicular to the path, so the volume is the area times its length.
  struct Case
  {
    const char* what;
    std::function<ACIS::File*()> profile;
    double area;
    double turns;
  };
  const Case cases[] = {
    {"a disc", [] { return newDisc(OdGePoint3d::kOrigin, 0.5); }, kPi * 0.25, 1},
    {"a square", [] { return newRectangle(-0.4, -0.4, 0.8, 0.8); }, 0.64, 1},
    {"a disc over two turns", [] { return newDisc(OdGePoint3d(1, 2, 3), 0.5); }, kPi * 0.25, 2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    OdSmartPtr<OdDbHelix> path = helix(4, c.turns, 6 * c.turns);
    OdDbRegionPtr profile = regionOf(implOf(c.profile()));
    OdDbSweepOptions options;
    ImplPtr g = target();
    ASSERT_EQ(eOk, g->createSweptSolid(profile.get(), path.get(), options, true, false));
    const double turn = 2 * kPi * 4, length = c.turns * std::sqrt(turn * turn + 36);
#ifdef MORV_HAVE_OCCT_CHECK
    acistest::OcctCheck check = acistest::checkWithOcct(*satRoundTrip(*g));
    EXPECT_TRUE(check.valid);
    EXPECT_NEAR(c.area * length, check.volume, 1e-4 * c.area * length);
    // The swept body winds round the axis: within the helix's radius and the profile's reach of it.
    EXPECT_NEAR(-4.5, check.box[0], 0.1);
    EXPECT_NEAR(4.5, check.box[3], 0.1);
#endif
  }
}

TEST_F(Sweep, BackwardsFromThePathsEnd)
{
  OdDbCirclePtr profile = circle(OdGePoint3d(0, 0, 10), 0.5, OdGeVector3d::kZAxis);
  OdDbLinePtr path = line(OdGePoint3d::kOrigin, OdGePoint3d(0, 0, 10));
  OdDbSweepOptions options;
  options.setAlignStart(false);
  MGImplSweepHelper helper;
  ASSERT_EQ(eOk, helper.init(profile.get(), path.get(), options, true));
  EXPECT_TRUE(helper.m_pathPoint.isEqualTo(OdGePoint3d(0, 0, 10)));
  OdGePoint3d start;
  helper.m_pathCurves[0]->hasStartPoint(start);
  EXPECT_TRUE(start.isEqualTo(OdGePoint3d(0, 0, 10))) << "the path runs backwards";
  EXPECT_TRUE(helper.m_plane.normal().isCodirectionalTo(-OdGeVector3d::kZAxis));
}

TEST_F(Sweep, OptionsAndPathsNotOffered)
{
  OdDbCirclePtr profile = circle(OdGePoint3d::kOrigin, 0.5, OdGeVector3d::kZAxis);
  OdDbLinePtr path = line(OdGePoint3d::kOrigin, OdGePoint3d(0, 0, 10));
  struct Case
  {
    const char* what;
    std::function<void(OdDbSweepOptions&)> set;
  };
  const Case cases[] = {
    {"no alignment", [](OdDbSweepOptions& o) { o.setAlign(OdDbSweepOptions::kNoAlignment); }},
    {"translation to the path", [](OdDbSweepOptions& o) { o.setAlign(OdDbSweepOptions::kTranslateSweepEntityToPath); }},
    {"an align angle", [](OdDbSweepOptions& o) { o.setAlignAngle(0.1); }},
    {"a start draft distance", [](OdDbSweepOptions& o) { o.setStartDraftDist(1); }},
    {"an end draft distance", [](OdDbSweepOptions& o) { o.setEndDraftDist(1); }},
    {"a draft angle", [](OdDbSweepOptions& o) { o.setDraftAngle(0.1); }},
    {"no intersection check", [](OdDbSweepOptions& o) { o.setCheckIntersections(false); }},
    {"a twist reference", [](OdDbSweepOptions& o) { o.setTwistRefVec(OdGeVector3d(1, 0, 0)); }},
  };
  for (const Case& c : cases)
  {
    MdTestHooks::reset();
    OdDbSweepOptions options;
    c.set(options);
    ImplPtr g = target();
    EXPECT_EQ(eNotImplemented, g->createSweptSolid(profile.get(), path.get(), options, true, false)) << c.what;
    expectUnchanged(g);
    EXPECT_EQ(nullptr, MdTestHooks::lastCall("sweep")) << c.what;
  }
  OdDbSweepOptions options;
  ImplPtr g = target();
  EXPECT_EQ(eInvalidInput, g->createSweptSolid(nullptr, path.get(), options, true, false));
  EXPECT_EQ(eInvalidInput, g->createSweptSolid(profile.get(), nullptr, options, true, false));
  EXPECT_EQ(eNotImplemented, g->createSweptSolid(profile.get(), path.get(), options, true, true));
  // A 3D polyline with a corner is refused; the same corner in a lightweight polyline is not checked.
  OdDb3dPolylinePtr kinked = polyline3d({OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 5), OdGePoint3d(0, 5, 5)});
  EXPECT_EQ(eNotImplemented, g->createSweptSolid(profile.get(), kinked.get(), options, true, false));
  expectUnchanged(g);
  MGImplSweepHelper lightweight;
  OdDbPolylinePtr lw = odDbCreateObject<OdDbPolyline>();
  lw->addVertexAt(0, OdGePoint2d(0, 0));
  lw->addVertexAt(1, OdGePoint2d(5, 0));
  lw->addVertexAt(2, OdGePoint2d(5, 5));
  OdDbCirclePtr across = circle(OdGePoint3d::kOrigin, 0.5, OdGeVector3d::kXAxis);
  OdDbSweepOptions lwOptions;
  EXPECT_EQ(eOk, lightweight.init(across.get(), lw.get(), lwOptions, true));
  // A path entity of another kind.
  OdDbPointPtr point = odDbCreateObject<OdDbPoint>();
  EXPECT_EQ(eInvalidInput, g->createSweptSolid(profile.get(), point.get(), options, true, false));
}

TEST_F(Sweep, ChecksOfProfilesAndPaths)
{
  ImplPtr g = target();
  EXPECT_EQ(eNullFile, g->checkProfile(nullptr, 0, false));
  EXPECT_EQ(eNullFile, g->checkPath(nullptr, 0));
  EXPECT_EQ(eOk, g->checkProfile(circle(OdGePoint3d::kOrigin, 1, OdGeVector3d::kZAxis).get(), 0, false));
  EXPECT_EQ(eOk, g->checkProfile(regionOf(implOf(newRectangle(0, 0, 1, 1))).get(), 0, false));
  EXPECT_EQ(eInvalidInput, g->checkProfile(odDbCreateObject<OdDbPoint>().get(), 0, false));
  EXPECT_EQ(eOk, g->checkPath(quarterArc(1).get(), 0));
  EXPECT_EQ(eOk, g->checkPath(helix(1, 1, 1).get(), 0));
  EXPECT_EQ(eInvalidInput, g->checkPath(regionOf(implOf(newRectangle(0, 0, 1, 1))).get(), 0));
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  EXPECT_EQ(eNotImplemented, host->implementation()->checkPath(quarterArc(1).get(), 0));
  EXPECT_EQ(eNotImplemented, host->implementation()->checkProfile(quarterArc(1).get(), 0, false));
}

TEST_F(Sweep, RegionAlongAPathStartingAwayFromIt)
{
  // A unit square region at z = 0; the path runs from (3, 3, 2) up to (3, 3, 12): it is moved so that its nearer
  // end sits at the region's centroid.
  OdDbRegionPtr region = regionOf(implOf(newRectangle(0, 0, 1, 1)));
  OdDbLinePtr path = line(OdGePoint3d(3, 3, 2), OdGePoint3d(3, 3, 12));
  ImplPtr g = target();
  ASSERT_EQ(eOk, g->extrudeAlongPath(region.get(), path.get(), 0.0, true));
  expectSoundResult(*g, {10, 2 + 40, 1e-6, 1, 0, 6});
  const std::vector<double>& v = MdTestHooks::lastCall("sweep")->values;
  EXPECT_EQ((std::vector<double>{0.5, 0.5, 0}), std::vector<double>(v.begin() + 6, v.begin() + 9));
  // The same path running down towards the region is reversed.
  OdDbLinePtr down = line(OdGePoint3d(3, 3, 12), OdGePoint3d(3, 3, 2));
  ImplPtr h = target();
  ASSERT_EQ(eOk, h->extrudeAlongPath(region.get(), down.get(), 0.0, true));
  expectSoundResult(*h, {10, 42, 1e-6, 1, 0, 6});
}

TEST_F(Sweep, RegionSweepRefusals)
{
  OdDbRegionPtr region = regionOf(implOf(newRectangle(0, 0, 1, 1)));
  ImplPtr g = target();
  EXPECT_EQ(eInvalidInput, g->extrudeAlongPath(nullptr, line(OdGePoint3d(), OdGePoint3d(0, 0, 1)).get(), 0, true));
  EXPECT_EQ(eInvalidInput, g->extrudeAlongPath(region.get(), nullptr, 0, true));
  EXPECT_EQ(eInvalidInput, g->extrudeAlongPath(odDbCreateObject<OdDbRegion>().get(),
                                               line(OdGePoint3d(), OdGePoint3d(0, 0, 1)).get(), 0, true));
  EXPECT_EQ(eNotImplemented,
            g->extrudeAlongPath(region.get(), line(OdGePoint3d(), OdGePoint3d(0, 0, 1)).get(), 0.2, true));
  // Both ends on the region's plane; a path along the plane.
  EXPECT_EQ(eNotImplemented,
            g->extrudeAlongPath(region.get(), line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0)).get(), 0, true));
  EXPECT_EQ(eNotImplemented,
            g->extrudeAlongPath(region.get(), line(OdGePoint3d(0, 0, 1), OdGePoint3d(1, 1, 5)).get(), 0, true));
  expectUnchanged(g);
}

TEST_F(Sweep, ModelerFailuresPassThrough)
{
  OdDbCirclePtr profile = circle(OdGePoint3d::kOrigin, 0.5, OdGeVector3d::kZAxis);
  OdDbLinePtr path = line(OdGePoint3d::kOrigin, OdGePoint3d(0, 0, 10));
  expectForcedCodes("sweep", kCodesPassedOn, [&](OdModelerGeometryImpl& g) {
    OdDbSweepOptions options;
    return g.createSweptSolid(profile.get(), path.get(), options, true, false);
  });
}

TEST_F(Sweep, TheExportedGeometrySweepsButKeepsItsBody)
{
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  MvModelerGeometryImpl* impl = host->implementation();
  OdDbCirclePtr profile = circle(OdGePoint3d::kOrigin, 0.5, OdGeVector3d::kZAxis);
  OdDbLinePtr path = line(OdGePoint3d::kOrigin, OdGePoint3d(0, 0, 10));
  OdDbSweepOptions options;
  EXPECT_EQ(eNotImplemented, impl->createSweptSolid(profile.get(), path.get(), options, true, false));
  EXPECT_NE(nullptr, MdTestHooks::lastCall("sweep"));
  EXPECT_TRUE(impl->isNull());
  EXPECT_EQ(eNotImplemented, impl->extrudeAlongPath(regionOf(implOf(newRectangle(0, 0, 1, 1))).get(), path.get(), 0));
}
