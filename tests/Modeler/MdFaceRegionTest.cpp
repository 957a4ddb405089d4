// Face regions: points of a face's surface told inside or outside its loops, on planar faces with holes and on
// periodic faces, and silhouettes kept to a face through them.
#include "MdFaceRegion.h"
#include "MdOcc.h"

#include "Ge/GeCurve3d.h"
#include "Ge/GeSurface.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gtest/gtest.h>

namespace
{
// A 4 x 4 x 2 box with a hole of radius 1 through its middle along z.
std::unique_ptr<OdMdBody> boxWithHole()
{
  TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-2, -2, 0), 4, 4, 2).Shape();
  TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp::DZ()), 1, 4).Shape();
  return mdBodyFromOcc(BRepAlgoAPI_Cut(box, hole).Shape());
}

const OdMdFace* faceOfKind(const OdMdBody& body, OdGe::EntityId kind, double z = 0)
{
  for (const OdMdFace* f : body.getFaces())
    if (f->surface()->type() == kind &&
        (kind != OdGe::kPlane || std::abs(f->surface()->evalPoint(OdGePoint2d(0, 0)).z - z) < 1e-9))
      return f;
  return nullptr;
}
}  // namespace

TEST(MdFaceRegion, PointsInsideAndOutsideTheLoops)
{
  std::unique_ptr<OdMdBody> body = boxWithHole();
  const OdMdFace* top = faceOfKind(*body, OdGe::kPlane, 2);
  const OdMdFace* side = faceOfKind(*body, OdGe::kCylinder);
  ASSERT_TRUE(top && side);
  struct Case
  {
    const OdMdFace* face;
    OdGePoint3d point;
    bool inside;
  } cases[] = {
    {top, OdGePoint3d(1.5, 1.5, 2), true},
    {top, OdGePoint3d(0, 0, 2), false},       // in the hole
    {top, OdGePoint3d(3, 0, 2), false},       // beyond the box
    {top, OdGePoint3d(1, 0, 2), true},        // on the hole's edge
    {side, OdGePoint3d(1, 0, 1), true},
    {side, OdGePoint3d(0, -1, 0.5), true},
    {side, OdGePoint3d(-1, 0, 3), false},     // above the box
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
    OdMdFaceRegion region(c.face);
    EXPECT_EQ(c.inside, region.contains(c.face->surface()->paramOf(c.point)));
  }
}

TEST(MdFaceRegion, SilhouettesOfAHoleStayWithinTheFace)
{
  std::unique_ptr<OdMdBody> body = boxWithHole();
  const OdMdFace* side = faceOfKind(*body, OdGe::kCylinder);
  ASSERT_TRUE(side);
  OdMdFaceRegion region(side);
  OdGeSilhouetteBuilder builder;
  builder.setViewDirection(OdGeVector3d(0, 1, 0));
  builder.setTolerance(OdGeTol(1e-6, 1e-6));
  builder.setSurface(side->surface(), side->domain(), &region);
  ASSERT_TRUE(builder.run());
  ASSERT_EQ(2u, builder.getResult().size());
  for (const OdGeSilhouette& s : builder.getResult())
  {
    OdGePoint3d a = s.getCurve3d()->evalPoint(s.getRange3d().m_min), b = s.getCurve3d()->evalPoint(s.getRange3d().m_max);
    EXPECT_NEAR(2.0, a.distanceTo(b), 1e-6);
    EXPECT_NEAR(1.0, std::abs(a.x), 1e-9);
    EXPECT_NEAR(0.0, std::min(a.z, b.z), 1e-6);
  }

  // Faces without loops hold their whole surface; no face holds nothing.
  EXPECT_FALSE(OdMdFaceRegion(nullptr).contains(OdGePoint2d(0, 0)));
}
