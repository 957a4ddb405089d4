// The planar profile: loops from curve entities and from breps (running with their loops, in world coordinates),
// the plane, planarity and area, and the codes of unusable profiles.
#include "SolidaneTestSupport.h"
#include "Operations/MGImplPlanarBaseHelper.h"

#include "AcisFile.h"
#include "BrBrep.h"
#include "Db3dPolylineVertex.h"
#include "DbCircle.h"
#include "DbLine.h"
#include "DbModelerEntities.h"
#include "DbPolyline.h"
#include "Ge/GeCurve3d.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace solidanetest;

namespace
{
const double kPi = 3.14159265358979323846;

void expectChained(const OdArray<OdGeCurve3d*>& loop)
{
  for (unsigned i = 0; i < loop.size(); ++i)
  {
    OdGePoint3d end, next;
    ASSERT_TRUE(loop[i]->hasEndPoint(end));
    ASSERT_TRUE(loop[(i + 1) % loop.size()]->hasStartPoint(next));
    EXPECT_LT(end.distanceTo(next), 1e-9) << "curve " << i;
  }
}
}  // namespace

TEST(PlanarBase, ProfilesFromCurves)
{
  OdDbPolylinePtr rect = odDbCreateObject<OdDbPolyline>();
  const OdGePoint2d pts[] = {OdGePoint2d(0, 0), OdGePoint2d(4, 0), OdGePoint2d(4, 3), OdGePoint2d(0, 3)};
  for (unsigned i = 0; i < 4; ++i)
    rect->addVertexAt(i, pts[i]);
  rect->setClosed(true);
  rect->setElevation(2);
  {
    MGImplPlanarBaseHelper h;
    ASSERT_EQ(eOk, h.initFromEntity(rect.get()));
    EXPECT_EQ(1, h.m_planarity);
    ASSERT_EQ(1u, h.m_loops.size());
    ASSERT_EQ(4u, h.m_loops[0].size());
    expectChained(h.m_loops[0]);
    OdGePoint3d first;
    h.m_loops[0][0]->hasStartPoint(first);
    EXPECT_TRUE(first.isEqualTo(OdGePoint3d(0, 0, 2)));
    EXPECT_TRUE(h.m_plane.isOn(OdGePoint3d(7, 7, 2)));
    double area = 0;
    ASSERT_EQ(eOk, h.getArea(area));
    EXPECT_NEAR(12.0, area, 1e-9);
  }
  {
    OdDbCirclePtr c = odDbCreateObject<OdDbCircle>();
    c->setRadius(2);
    MGImplPlanarBaseHelper h;
    ASSERT_EQ(eOk, h.initFromEntity(c.get()));
    double area = 0;
    ASSERT_EQ(eOk, h.getArea(area));
    EXPECT_NEAR(4 * kPi, area, 1e-9);
  }
  {
    // No plane passes through a line alone; the line still stands as a loop.
    OdDbLinePtr line = odDbCreateObject<OdDbLine>();
    line->setEndPoint(OdGePoint3d(1, 1, 0));
    MGImplPlanarBaseHelper h;
    EXPECT_EQ(eDegenerateGeometry, h.initFromEntity(line.get()));
    EXPECT_EQ(2, h.m_planarity);
    ASSERT_EQ(1u, h.m_loops.size());
    EXPECT_EQ(1u, h.m_loops[0].size());
  }
  {
    MGImplPlanarBaseHelper h;
    EXPECT_EQ(eInvalidInput, h.initFromEntity(odDbCreateObject<OdDb3dPolylineVertex>().get()));
    EXPECT_EQ(0, h.m_planarity);
    EXPECT_EQ(eDegenerateGeometry, h.initFromEntity(odDbCreateObject<OdDbPolyline>().get()));
  }
}

TEST(PlanarBase, LoopsOfABrepRunWithTheirLoopsInWorldCoordinates)
{
  OdRxObjectImpl<PlainNrGeometry> g;
  g.setAcisFile(newBox(2, 2, 2));
  g.transformBy(OdGeMatrix3d::translation(OdGeVector3d(100, 0, 0)));
  OdBrBrep brep;
  ASSERT_TRUE(g.brep(brep));
  MGImplPlanarBaseHelper h;
  ASSERT_EQ(eOk, h.collectLoops(brep));
  ASSERT_EQ(6u, h.m_loops.size());
  for (const OdArray<OdGeCurve3d*>& loop : h.m_loops)
  {
    EXPECT_EQ(4u, loop.size());
    expectChained(loop);
    for (const OdGeCurve3d* c : loop)
    {
      OdGePoint3d s;
      c->hasStartPoint(s);
      EXPECT_GT(s.x, 98.0) << "the brep's transformation is applied";
    }
  }
  OdBrBrep none;
  EXPECT_EQ(eInvalidInput, MGImplPlanarBaseHelper().collectLoops(none));
  EXPECT_EQ(eNullObjectPointer, MGImplPlanarBaseHelper().initFromGeometry(nullptr));
}

TEST(PlanarBase, RegionAreaOfASolidIsNotOffered)
{
  ImplClassRegistered registered;
  OdRxObjectImpl<OdModelerGeometryImpl> g;
  g.setAcisFile(newBox());
  double area = -1;
  EXPECT_EQ(eNotImplemented, g.getRegionProperties(area));
  EXPECT_EQ(-1, area);
  EXPECT_EQ(2, g.bodyType());
}

TEST(PlanarBase, RegionEntities)
{
  // Loops come from the region's brep; the region's plane query answers for the plane (the box's faces lie in no
  // one plane: the geometry's 5 passes through).
  OdSmartPtr<PlainNrGeometry> geometry = OdRxObjectImpl<PlainNrGeometry>::createObject();
  geometry->setAcisFile(newBox());
  OdDbRegionPtr region = odDbCreateObject<OdDbRegion>();
  EXPECT_TRUE(region->isNull());
  region->setBody(OdModelerGeometryPtr(geometry.get()));
  EXPECT_FALSE(region->isNull());
  OdBrBrep brep;
  EXPECT_TRUE(region->brep(brep));
  MGImplPlanarBaseHelper h;
  EXPECT_EQ(eInvalidInput, h.initFromEntity(region.get()));
  EXPECT_EQ(6u, h.m_loops.size());

  OdDbRegionPtr empty = odDbCreateObject<OdDbRegion>();
  OdGePlane plane;
  OdDb::Planarity planarity;
  EXPECT_EQ(eInvalidInput, empty->getPlane(plane, planarity));
  EXPECT_FALSE(empty->brep(brep));
}
