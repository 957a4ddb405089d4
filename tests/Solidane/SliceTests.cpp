// Slicing the B-rep modeler geometry: boxes and spheres by planes, solids and regions by a cylindrical sheet, the
// halves against closed forms and kept as the host keeps them; sheets that do not cut and bodies of the wrong kind,
// with the body as it was.
#include "AssertCapture.h"
#include "ModelerOpsTestSupport.h"

#include "Ge/GePlane.h"

#include <algorithm>
#include <functional>

using namespace solidanetest;

namespace
{

const double kPi = 3.14159265358979323846;

class Slice : public WithModelerImpl
{
};

OdGePlane plane(double px, double py, double pz, double nx, double ny, double nz)
{
  return OdGePlane(OdGePoint3d(px, py, pz), OdGeVector3d(nx, ny, nz));
}

// A kept body checked against its closed form volume and area (relative 1e-7); a sheet has no volume.
void expectMeasures(const KeptBody& kept, int bodyType, double volume, double area)
{
  EXPECT_TRUE(kept.readBack);
  EXPECT_EQ(0, kept.auditErrors);
  EXPECT_EQ(bodyType, kept.bodyType);
#ifdef MORV_HAVE_OCCT_CHECK
  EXPECT_TRUE(kept.occt.valid) << kept.occt.problem;
  EXPECT_NEAR(volume, kept.occt.volume, 1e-7 * std::max(1.0, volume));
  EXPECT_NEAR(area, kept.occt.area, 1e-7 * area);
#endif
}

// A 2 x 2 x 2 box about the origin cut at z = 0.5: the body keeps what lies on the side the normal points to, the
// rest comes out as a new solid.
TEST_F(Slice, ABoxByAPlaneKeepsThePositiveSide)
{
  for (bool up : {true, false})
  {
    SCOPED_TRACE(up ? "normal up" : "normal down");
    ImplPtr g = implBox(2, 2, 2);
    OdDb3dSolidPtr negative;
    ASSERT_EQ(eOk, g->sliceByPlane(plane(0, 0, 0.5, 0, 0, up ? 1 : -1), true, negative));
    ASSERT_FALSE(negative.isNull());
    EXPECT_TRUE(negative->isKindOf(OdDb3dSolid::desc()));
    expectMeasures(keep(*g), 2, up ? 2 : 6, up ? 12 : 20);
    expectMeasures(keepEntity(negative), 2, up ? 6 : 2, up ? 20 : 12);
  }
  // Without the negative half asked for, none is made.
  ImplPtr g = implBox(2, 2, 2);
  OdDb3dSolidPtr negative;
  ASSERT_EQ(eOk, g->sliceByPlane(plane(0, 0, 0.5, 0, 0, 1), false, negative));
  EXPECT_TRUE(negative.isNull());
  expectMeasures(keep(*g), 2, 2, 12);
}

// The cap of a sphere of radius r cut off at height h: its volume and area (the spherical part and the disc).
double capVolume(double r, double h)
{
  return kPi * h * h * (3 * r - h) / 3;
}

double capArea(double r, double h)
{
  return 2 * kPi * r * h + kPi * h * (2 * r - h);
}

// Spheres about the origin cut by planes z = c: the body keeps the cap the normal points to, the negative half is
// the other cap; both together are the sphere.
void expectSphereHalves(const std::function<ImplPtr()>& makeSphere, double r)
{
  for (double c : {10.0, 0.0, -7.5, 15.0})
    for (bool up : {true, false})
    {
      SCOPED_TRACE(testing::Message() << "z = " << c << (up ? ", normal up" : ", normal down"));
      ImplPtr g = makeSphere();
      OdDb3dSolidPtr negative;
      ASSERT_EQ(eOk, g->sliceByPlane(plane(0, 0, c, 0, 0, up ? 1 : -1), true, negative));
      ASSERT_FALSE(negative.isNull());
      const double hPositive = up ? r - c : r + c;
      const double hNegative = 2 * r - hPositive;
      const KeptBody positiveHalf = keep(*g), negativeHalf = keepEntity(negative);
      expectMeasures(positiveHalf, 2, capVolume(r, hPositive), capArea(r, hPositive));
      expectMeasures(negativeHalf, 2, capVolume(r, hNegative), capArea(r, hNegative));
#ifdef MORV_HAVE_OCCT_CHECK
      EXPECT_NEAR(4 * kPi * r * r * r / 3, positiveHalf.occt.volume + negativeHalf.occt.volume, 1e-7 * r * r * r);
#endif
    }
}

TEST_F(Slice, ASphereByPlanesGivesItsTwoCaps)
{
  expectSphereHalves([] { return implHolding(newSphere(20)); }, 20);
}

// The sphere of radius 20 the corpus's sample01 holds first.
TEST_F(Slice, TheCorpusSphereByPlanesGivesItsTwoCaps)
{
  const std::string path = acistest::corpusDir() + "/sample01.sat";
  if (acistest::corpusDir().empty() || acistest::readFileBytes(path).empty())
    GTEST_SKIP() << "no SAT corpus";
  OdArray<ACIS::File*> bodies;
  ASSERT_TRUE(ACIS::File::In(acistest::streamOf(acistest::readFileBytes(path)).get(), nullptr, true, bodies, nullptr));
  ASSERT_FALSE(bodies.isEmpty());
  std::string first = written(*bodies[0], kSat700);
  for (ACIS::File* f : bodies)
    delete f;
  expectSphereHalves(
      [&] {
        ACIS::File* f = new ACIS::File;
        EXPECT_TRUE(f->In(acistest::streamOf(first).get(), nullptr, true, nullptr, true));
        return implHolding(f);
      },
      20);
}

// Planes that leave the whole box on one side, also lying in one of its faces: 0, no negative half, the body as
// it was.
TEST_F(Slice, APlaneThatDoesNotCutLeavesTheSolid)
{
  const struct
  {
    const char* name;
    OdGePlane cut;
  } cases[] = {
      {"wholly on the negative side", plane(0, 0, 5, 0, 0, 1)},
      {"on the negative side, in the top face", plane(0, 0, 1, 0, 0, 1)},
      {"wholly on the positive side", plane(0, 0, -5, 0, 0, 1)},
      {"on the positive side, in the bottom face", plane(0, 0, -1, 0, 0, 1)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    for (bool getNegative : {true, false})
    {
      SCOPED_TRACE(getNegative ? "negative asked for" : "positive only");
      ImplPtr g = implBox(2, 2, 2);
      const std::string before = bodySat(*g);
      OdDb3dSolidPtr negative = OdDb3dSolid::createObject();
      EXPECT_EQ(eOk, g->sliceByPlane(c.cut, getNegative, negative));
      EXPECT_TRUE(negative.isNull());
      // A whole positive half alone is a cut like any other: the body takes it, the same box written anew.
      if (getNegative || c.cut.normal().z * c.cut.pointOnPlane().z > 0)
        EXPECT_EQ(before, bodySat(*g));
      else
        expectMeasures(keep(*g), 2, 8, 24);
      EXPECT_EQ(6, faceCount(*g));
    }
  }
}

// The answers of the four slices to what the modeler answers: its codes and a missing positive half.
TEST_F(Slice, StatusesOfTheModelerBecomeTheTablesAnswers)
{
  enum Slicer
  {
    kPlane,
    kSurface,
    kPlaneBoth,
    kSurfaceBoth
  };
  const struct
  {
    Slicer slicer;
    int forced;  // a code, or -1 for an empty positive half
    OdResult answer;
  } cases[] = {
      {kPlane, 3, eInvalidContext},          {kPlane, 4, eInvalidContext},
      {kPlane, 5, eInvalidContext},          {kPlane, 8, eInvalidContext},
      {kPlane, -1, eOk},                     {kSurface, 3, eInvalidContext},
      {kSurface, 4, eAmbiguousInput},        {kSurface, 5, eAmbiguousInput},
      {kSurface, 8, eInvalidContext},        {kSurface, -1, eAmbiguousInput},
      {kPlaneBoth, 3, eInvalidContext},      {kPlaneBoth, 4, eInvalidContext},
      {kPlaneBoth, 5, eNullResult},          {kPlaneBoth, -1, eNullResult},
      {kSurfaceBoth, 3, eInvalidContext},    {kSurfaceBoth, 4, eNullResult},
      {kSurfaceBoth, 5, eNullResult},        {kSurfaceBoth, -1, eNullResult},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "slicer " << c.slicer << ", forced " << c.forced);
    const bool solid = c.slicer == kPlane || c.slicer == kSurface;
    ImplPtr g = solid ? implBox(2, 2, 2)
                      : implHolding(newPolygonRegion({OdGePoint3d(-1, -1, 0), OdGePoint3d(1, -1, 0),
                                                      OdGePoint3d(1, 1, 0), OdGePoint3d(-1, 1, 0)}));
    const std::string before = bodySat(*g);
    OdDbSurfacePtr sheet = entityHolding<OdDbSurface>(cylinderSheet(0.5, -2, 2));
    if (c.forced < 0)
      MdTestHooks::forceBody("slice", true);
    else
      MdTestHooks::forceCode("slice", c.forced);
    AssertCapture asserts;
    OdDb3dSolidPtr solidHalf;
    OdDbSurfacePtr negative, positive;
    OdResult answer = eOk;
    switch (c.slicer)
    {
    case kPlane:
      answer = g->sliceByPlane(plane(0, 0, 0, 1, 0, 0), true, solidHalf);
      break;
    case kSurface:
      answer = g->sliceBySurface(sheet.get(), true, solidHalf);
      break;
    case kPlaneBoth:
      answer = g->sliceByPlaneBothSides(plane(0, 0, 0, 1, 0, 0), negative, positive, false);
      break;
    case kSurfaceBoth:
      answer = g->sliceBySurfaceBothSides(sheet, negative, positive, false);
      break;
    }
    EXPECT_EQ(c.answer, answer);
    EXPECT_TRUE(solidHalf.isNull() && negative.isNull() && positive.isNull());
    EXPECT_EQ(before, bodySat(*g));
    // A plane's box always meets the body: that it missed is a fault worth a report.
    EXPECT_EQ(c.slicer == kPlane && c.forced == 5 ? 1u : 0u, asserts.reports().size());
    MdTestHooks::reset();
  }
}

// A region cut by a plane into two surfaces, leaving this body as it was or taking the positive part; a plane that
// misses it answers 494 and takes back the negative out-argument.
TEST_F(Slice, ARegionByAPlaneIntoTwoSurfaces)
{
  const std::vector<OdGePoint3d> square = {OdGePoint3d(-1, -1, 0), OdGePoint3d(1, -1, 0), OdGePoint3d(1, 1, 0),
                                           OdGePoint3d(-1, 1, 0)};
  for (bool keepThisBody : {true, false})
  {
    SCOPED_TRACE(keepThisBody ? "body kept" : "body replaced");
    ImplPtr g = implHolding(newPolygonRegion(square));
    const std::string before = bodySat(*g);
    OdDbSurfacePtr negative, positive;
    ASSERT_EQ(eOk, g->sliceByPlaneBothSides(plane(0.5, 0, 0, 1, 0, 0), negative, positive, keepThisBody));
    ASSERT_FALSE(negative.isNull());
    expectMeasures(keepEntity(negative), 3, 0, 3);
    if (keepThisBody)
    {
      ASSERT_FALSE(positive.isNull());
      expectMeasures(keepEntity(positive), 3, 0, 1);
      EXPECT_EQ(before, bodySat(*g));
    }
    else
    {
      EXPECT_TRUE(positive.isNull());
      expectMeasures(keep(*g), 3, 0, 1);
    }
  }
  ImplPtr g = implHolding(newPolygonRegion(square));
  const std::string before = bodySat(*g);
  OdDbSurfacePtr negative = OdDbSurface::createObject(), positive;
  EXPECT_EQ(eNullResult, g->sliceByPlaneBothSides(plane(5, 0, 0, 1, 0, 0), negative, positive, true));
  EXPECT_TRUE(negative.isNull());
  EXPECT_TRUE(positive.isNull());
  EXPECT_EQ(before, bodySat(*g));
}

// When this body cannot take the positive half, the negative one made already is not handed out: the caller would
// hold material this body keeps. Halves of another geometry class stand for such a failure.
TEST_F(Slice, NoNegativeHalfGoesOutUnlessTheBodyIsCut)
{
  HostModelerGeometryCreator::switches().makeForeign = []() -> OdModelerGeometryPtr {
    return OdRxObjectImpl<PlainNrGeometry>::createObject();
  };
  ImplPtr g = implBox(2, 2, 2);
  const std::string before = bodySat(*g);
  OdDb3dSolidPtr negative;
  EXPECT_EQ(eNotThatKindOfClass, g->sliceByPlane(plane(0, 0, 0.5, 0, 0, 1), true, negative));
  EXPECT_TRUE(negative.isNull());
  EXPECT_EQ(eNotThatKindOfClass,
            g->sliceBySurface(entityHolding<OdDbSurface>(cylinderSheet(0.5, -2, 2)).get(), true, negative));
  EXPECT_TRUE(negative.isNull());
  EXPECT_EQ(before, bodySat(*g));
}

// The new entities' classes unregistered: their OdError reaches the caller and the body is as it was.
TEST_F(Slice, AnUnregisteredEntityClassThrowsAndLeavesTheBody)
{
  const struct
  {
    const char* name;
    std::function<ImplPtr()> body;
    std::function<void(OdModelerGeometryImpl&)> slice;
    void (*uninit)();
    void (*init)();
  } cases[] = {
      {"the negative solid", [] { return implBox(2, 2, 2); },
       [](OdModelerGeometryImpl& g) {
         OdDb3dSolidPtr negative;
         g.sliceByPlane(plane(0, 0, 0.5, 0, 0, 1), true, negative);
       },
       &OdDb3dSolid::rxUninit, &OdDb3dSolid::rxInit},
      {"the surfaces",
       [] {
         return implHolding(newPolygonRegion(
             {OdGePoint3d(-1, -1, 0), OdGePoint3d(1, -1, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(-1, 1, 0)}));
       },
       [](OdModelerGeometryImpl& g) {
         OdDbSurfacePtr negative, positive;
         g.sliceByPlaneBothSides(plane(0.5, 0, 0, 1, 0, 0), negative, positive, true);
       },
       &OdDbSurface::rxUninit, &OdDbSurface::rxInit},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ImplPtr g = c.body();
    const std::string before = bodySat(*g);
    c.uninit();
    const ThrownOdError thrown = thrownOdError([&] { c.slice(*g); });
    c.init();
    EXPECT_TRUE(thrown.thrown);
    EXPECT_EQ(int(eNotInitializedYet), thrown.code);
    EXPECT_EQ(before, bodySat(*g));
  }
}

// A sheet cutter: the side of a cylinder of radius 0.5 through the box; its normal points out, so the positive
// half is what lies outside it.
TEST_F(Slice, SolidsByACylindricalSheet)
{
  OdDbSurfacePtr sheet = entityHolding<OdDbSurface>(cylinderSheet(0.5, -2, 2));
  ImplPtr g = implBox(2, 2, 2);
  OdDb3dSolidPtr negative;
  ASSERT_EQ(eOk, g->sliceBySurface(sheet.get(), true, negative));
  ASSERT_FALSE(negative.isNull());
  expectMeasures(keep(*g), 2, 8 - kPi / 2, 24 - kPi / 2 + 2 * kPi);
  expectMeasures(keepEntity(negative), 2, kPi / 2, kPi / 2 + 2 * kPi);

  const struct
  {
    const char* name;
    std::function<OdDbSurfacePtr()> cutter;
    OdResult answer;
  } refused[] = {
      {"a sheet above the box", [] { return entityHolding<OdDbSurface>(cylinderSheet(0.5, 3, 4)); }, eAmbiguousInput},
      {"a sheet inside the box", [] { return entityHolding<OdDbSurface>(cylinderSheet(0.5, -0.5, 0.5)); },
       eAmbiguousInput},
      {"no surface", [] { return OdDbSurfacePtr(); }, eInvalidInput},
      {"a surface without body", [] { return OdDbSurface::createObject(); }, eInvalidInput},
  };
  for (const auto& c : refused)
  {
    SCOPED_TRACE(c.name);
    ImplPtr box = implBox(2, 2, 2);
    const std::string before = bodySat(*box);
    OdDbSurfacePtr cutter = c.cutter();
    negative.release();
    EXPECT_EQ(c.answer, box->sliceBySurface(cutter.get(), true, negative));
    EXPECT_TRUE(negative.isNull());
    EXPECT_EQ(before, bodySat(*box));
  }
}

// A 2 x 2 square region cut by the side of a cylinder of radius 0.5 into two surfaces: the disc inside it is the
// negative part; a sheet that misses it answers 494 and leaves the out-arguments alone.
TEST_F(Slice, RegionsBySheetsIntoTwoSurfaces)
{
  ImplPtr g = implHolding(newPolygonRegion(
      {OdGePoint3d(-1, -1, 0), OdGePoint3d(1, -1, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(-1, 1, 0)}));
  const std::string before = bodySat(*g);
  OdDbSurfacePtr negative, positive;
  ASSERT_EQ(eOk, g->sliceBySurfaceBothSides(entityHolding<OdDbSurface>(cylinderSheet(0.5, -1, 1)), negative,
                                            positive, true));
  ASSERT_FALSE(negative.isNull());
  ASSERT_FALSE(positive.isNull());
  expectMeasures(keepEntity(negative), 3, 0, kPi / 4);
  expectMeasures(keepEntity(positive), 3, 0, 4 - kPi / 4);
  EXPECT_EQ(before, bodySat(*g));

  OdDbSurfacePtr untouched = OdDbSurface::createObject();
  negative = untouched;
  EXPECT_EQ(eNullResult, g->sliceBySurfaceBothSides(entityHolding<OdDbSurface>(cylinderSheet(0.5, 3, 4)), negative,
                                                    positive, false));
  EXPECT_EQ(untouched.get(), negative.get());
  EXPECT_EQ(before, bodySat(*g));
}

// Bodies of the wrong kind for the slice asked for, and geometries without body: 5, the body as it was.
TEST_F(Slice, BodiesOfTheWrongKindAnswer5)
{
  OdDb3dSolidPtr solidHalf;
  OdDbSurfacePtr negative, positive;
  ImplPtr region = implHolding(newPolygonRegion({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)}));
  OdDbSurfacePtr sheet = entityHolding<OdDbSurface>(cylinderSheet(0.5, -2, 2));
  EXPECT_EQ(eInvalidInput, region->sliceByPlane(plane(0, 0, 0, 1, 0, 0), true, solidHalf));
  EXPECT_EQ(eInvalidInput, region->sliceBySurface(sheet.get(), true, solidHalf));
  ImplPtr box = implBox(2, 2, 2);
  const std::string before = bodySat(*box);
  EXPECT_EQ(eInvalidInput, box->sliceByPlaneBothSides(plane(0, 0, 0, 1, 0, 0), negative, positive, true));
  EXPECT_EQ(eInvalidInput, box->sliceBySurfaceBothSides(sheet, negative, positive, true));
  EXPECT_EQ(before, bodySat(*box));
  ImplPtr empty = OdModelerGeometryImpl::createObject();
  EXPECT_EQ(eInvalidInput, empty->sliceByPlane(plane(0, 0, 0, 1, 0, 0), true, solidHalf));
  EXPECT_EQ(eInvalidInput, empty->sliceBySurfaceBothSides(sheet, negative, positive, true));
  EXPECT_TRUE(solidHalf.isNull() && negative.isNull() && positive.isNull());
}

}  // namespace
