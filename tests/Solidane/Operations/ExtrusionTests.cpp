// Extrusion of regions and profile entities: closed forms, the distances and direction the modeler gets, the checks
// in their order with their codes, the modeler's codes passed on, and the body kept on every failure.
#include "OperationTestSupport.h"

#include "DbCircle.h"
#include "DbPoint.h"
#include "DbSweepOptions.h"
#include "ModelerGeometry/MvModelerGeometry.h"

#include <limits>

using namespace solidanetest;

namespace
{
using Extrusion = WithOperationTarget;
}  // namespace

TEST_F(Extrusion, RectangleWithARoundHoleBothWays)
{
  const double a = 4, b = 3, r = 1, h = 2;
  const double base = a * b - kPi * r * r, perimeter = 2 * (a + b) + 2 * kPi * r;
  for (double height : {h, -h})
  {
    OdDbRegionPtr region = regionOf(rectangleWithHole(a, b, r));
    ImplPtr g = target();
    ASSERT_EQ(eOk, g->extrude(region.get(), height, 0.0, true));
    expectSoundResult(*g, {base * h, 2 * base + perimeter * h, 1e-6, 1, 1, 7});
    const std::vector<double>& v = MdTestHooks::lastCall("extrusion")->values;
    // Along the region's normal, from min(height, 0) to max(height, 0).
    EXPECT_EQ((std::vector<double>{0, 0, 1, std::min(height, 0.0), std::max(height, 0.0), 1, 0, 2}), v);
#ifdef MORV_HAVE_OCCT_CHECK
    acistest::OcctCheck check = acistest::checkWithOcct(*satRoundTrip(*g));
    EXPECT_NEAR(std::min(height, 0.0), check.box[2], 1e-6);
    EXPECT_NEAR(std::max(height, 0.0), check.box[5], 1e-6);
#endif
  }
}

TEST_F(Extrusion, HeightMinusFiveGivesTheDistancesMinusFiveAndZero)
{
  OdDbRegionPtr region = regionOf(implOf(newRectangle(0, 0, 1, 1)));
  ImplPtr g = target();
  ASSERT_EQ(eOk, g->extrude(region.get(), -5, 0.0, true));
  const std::vector<double>& v = MdTestHooks::lastCall("extrusion")->values;
  EXPECT_EQ(-5.0, v[3]);
  EXPECT_EQ(0.0, v[4]);
  expectSoundResult(*g, {5, 22, 1e-6, 1, 0, 6});
}

TEST_F(Extrusion, ProfileEntityAlongAVector)
{
  // A circle of radius 1 in the plane z = 3, along (0, 0, -4): a cylinder of height 4 below it.
  OdDbCirclePtr c = circle(OdGePoint3d(1, 2, 3), 1);
  OdDbSweepOptions options;
  ImplPtr g = target();
  ASSERT_EQ(eOk, g->createExtrudedSolid(c.get(), OdGeVector3d(0, 0, -4), options, true));
  expectSoundResult(*g, {4 * kPi, 2 * kPi + 8 * kPi, 1e-6, 1, 0, 3});
  const std::vector<double>& v = MdTestHooks::lastCall("extrusion")->values;
  // The direction as given (opposite to the circle's normal), the length as the height.
  EXPECT_EQ((std::vector<double>{0, 0, -1, 0, 4}), std::vector<double>(v.begin(), v.begin() + 5));
  // A sheet: the circle's side face alone.
  ImplPtr sheet = target();
  ASSERT_EQ(eOk, sheet->createExtrudedSolid(c.get(), OdGeVector3d(0, 0, 2), options, false));
  EXPECT_EQ(4, sheet->bodyType());
  expectSoundResult(*sheet, {0, 4 * kPi});
}

TEST_F(Extrusion, ChecksAndTheirCodes)
{
  OdDbRegionPtr region = regionOf(implOf(newRectangle(0, 0, 1, 1)));
  OdDbRegionPtr empty = odDbCreateObject<OdDbRegion>();
  struct Case
  {
    const char* what;
    const OdDbRegion* region;
    double height, taper;
    OdResult expected;
  };
  const Case cases[] = {
    {"no region", nullptr, 1, 0, eInvalidInput},
    {"an empty region", empty.get(), 1, 0, eInvalidInput},
    {"a zero height", region.get(), 1e-7, 0, eInvalidGeometryInput},
    {"a right angle", region.get(), 1, kPi / 2, eInvalidGeometryInput},
    {"minus a right angle", region.get(), 1, -kPi / 2, eInvalidGeometryInput},
    {"a taper", region.get(), 1, 0.1, eNotImplemented},
    {"a taper that counts as none", region.get(), 1, 1e-7, eOk},
  };
  for (const Case& c : cases)
  {
    MdTestHooks::reset();
    ImplPtr g = target();
    EXPECT_EQ(c.expected, g->extrude(c.region, c.height, c.taper, true)) << c.what;
    if (c.expected != eOk)
    {
      expectUnchanged(g);
      EXPECT_EQ(nullptr, MdTestHooks::lastCall("extrusion")) << c.what;
    }
  }
}

TEST_F(Extrusion, EntityChecksInTheirOrder)
{
  OdDbCirclePtr c = circle(OdGePoint3d(0, 0, 0), 1);
  OdDbPointPtr notAProfile = odDbCreateObject<OdDbPoint>();
  struct Case
  {
    const char* what;
    OdDbEntity* profile;
    OdGeVector3d vector;
    double startDraft, endDraft, draftAngle;
    OdResult expected;
  };
  const Case cases[] = {
    {"no entity", nullptr, OdGeVector3d(0, 0, 1), 0, 0, 0, eInvalidInput},
    // Draft distances answer before the entity is read.
    {"a start draft distance", notAProfile.get(), OdGeVector3d(0, 0, 1), 0.5, 0, 0, eNotImplemented},
    {"an end draft distance", notAProfile.get(), OdGeVector3d(0, 0, 1), 0, -0.5, 0, eNotImplemented},
    {"an entity that is no profile", notAProfile.get(), OdGeVector3d(0, 0, 1), 0, 0, 0, eInvalidInput},
    {"a zero vector", c.get(), OdGeVector3d(0, 0, 0), 0, 0, 0, eInvalidGeometryInput},
    {"an oblique vector", c.get(), OdGeVector3d(0, 1, 1), 0, 0, 0, eNotImplemented},
    {"a draft angle", c.get(), OdGeVector3d(0, 0, 1), 0, 0, 0.2, eNotImplemented},
    {"a draft distance within the tolerance", c.get(), OdGeVector3d(0, 0, 1), 1e-7, 0, 0, eOk},
  };
  for (const Case& k : cases)
  {
    MdTestHooks::reset();
    OdDbSweepOptions options;
    options.setStartDraftDist(k.startDraft);
    options.setEndDraftDist(k.endDraft);
    options.setDraftAngle(k.draftAngle);
    ImplPtr g = target();
    EXPECT_EQ(k.expected, g->createExtrudedSolid(k.profile, k.vector, options, true)) << k.what;
    if (k.expected != eOk)
      expectUnchanged(g);
  }
}

TEST_F(Extrusion, ModelerAndTransferFailuresPassThroughAndKeepTheBody)
{
  OdDbRegionPtr region = regionOf(implOf(newRectangle(0, 0, 1, 1)));
  expectForcedCodes("extrusion", kCodesPassedOn,
                    [&](OdModelerGeometryImpl& g) { return g.extrude(region.get(), 1, 0, true); });
  ImplPtr g = target();
  // No body from the modeler fails the transfer; an empty one leaves no result, which the geometry refuses.
  MdTestHooks::forceBody("extrusion", false);
  EXPECT_EQ(eInvalidContext, g->extrude(region.get(), 1, 0, true));
  MdTestHooks::forceBody("extrusion", true);
  EXPECT_EQ(eNotThatKindOfClass, g->extrude(region.get(), 1, 0, true));
  expectUnchanged(g);
}

TEST_F(Extrusion, TheExportedGeometryDoesNotExtrude)
{
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  MvModelerGeometryImpl* impl = host->implementation();
  OdDbRegionPtr region = regionOf(implOf(newRectangle(0, 0, 1, 1)));
  OdDbSweepOptions options;
  EXPECT_EQ(eNotImplemented, impl->extrude(region.get(), 1, 0, true));
  EXPECT_EQ(eNotImplemented, impl->createExtrudedSolid(region.get(), OdGeVector3d(0, 0, 1), options, true));
  EXPECT_EQ(nullptr, MdTestHooks::lastCall("extrusion"));
}
