// Slicing the B-rep modeler geometry: solids and regions by a cylindrical sheet, the halves against closed forms
// and kept as the host keeps them; sheets that do not cut and bodies of the wrong kind, with the body as it was.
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
