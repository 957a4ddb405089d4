// Circles, arcs, ellipses and polylines: their Ge curves, the curve protocol, planes, extents and moves.
#include "Db2dPolyline.h"
#include "DbArc.h"
#include "DbCircle.h"
#include "DbEllipse.h"
#include "DbLine.h"
#include "DbPolyline.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GePlane.h"
#include "Ge/GeScale3d.h"
#include "OdError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
const double kPi = 3.14159265358979323846;

// Fails when the points are 1e-9 or more apart, and prints the coordinates of both.
void expectNear(const OdGePoint3d& a, const OdGePoint3d& b)
{
  EXPECT_LT(a.distanceTo(b), 1e-9) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                   << ", " << b.z << ")";
}

// Centre (1, 1), radius 2, from angle 0 to π/2: the arc starts at (3, 1) and ends at (1, 3).
OdDbArcPtr quarterArc()
{
  OdDbArcPtr a = odDbCreateObject<OdDbArc>();
  a->setCenter(OdGePoint3d(1, 1, 0));
  a->setRadius(2);
  a->setStartAngle(0);
  a->setEndAngle(kPi / 2);
  return a;
}
}  // namespace

TEST(CurveEntities, ProtocolFollowsTheGeCurve)
{
  OdDbArcPtr arc = quarterArc();
  OdGePoint3d p;
  ASSERT_EQ(eOk, arc->getStartPoint(p));
  expectNear(OdGePoint3d(3, 1, 0), p);
  ASSERT_EQ(eOk, arc->getEndPoint(p));
  expectNear(OdGePoint3d(1, 3, 0), p);
  double start, end;
  // The arc's parameters are its angles, so they run from 0 to π/2.
  arc->getStartParam(start);
  arc->getEndParam(end);
  EXPECT_DOUBLE_EQ(0.0, start);
  EXPECT_DOUBLE_EQ(kPi / 2, end);
  OdGeVector3d d;
  // The arc runs counterclockwise, so at parameter 0 its tangent points along +y.
  ASSERT_EQ(eOk, arc->getFirstDeriv(0.0, d));
  EXPECT_TRUE(d.isCodirectionalTo(OdGeVector3d(0, 1, 0)));
  EXPECT_FALSE(arc->isClosed());

  OdDbEllipsePtr e = odDbCreateObject<OdDbEllipse>();
  // The major axis (4, 0, 1) is not perpendicular to the normal (0, 0, 2); it is made
  // perpendicular with length 4, and with ratio 0.5 the minor radius is 2. At parameter π/2 the
  // point is the centre plus 2 along +y, giving (0, 2, 0).
  e->set(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 2), OdGeVector3d(4, 0, 1), 0.5);
  EXPECT_TRUE(e->isClosed());
  EXPECT_NEAR(4.0, e->majorAxis().length(), 1e-12) << "the major axis is made perpendicular to the normal";
  ASSERT_EQ(eOk, e->getPointAtParam(kPi / 2, p));
  expectNear(OdGePoint3d(0, 2, 0), p);
  // A ratio above 1 and a major axis along the normal are both refused by throwing.
  EXPECT_THROW(e->set(OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1.5), OdError);
  EXPECT_THROW(e->set(OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, 3), 0.5), OdError);

  OdGePlane plane;
  OdDb::Planarity planarity;
  OdDbLinePtr line = odDbCreateObject<OdDbLine>();
  line->setEndPoint(OdGePoint3d(1, 2, 3));
  // A line defines no single plane and reports kLinear, the arc reports kPlanar, and a 2d vertex
  // has no plane at all.
  ASSERT_EQ(eOk, line->getPlane(plane, planarity));
  EXPECT_EQ(OdDb::kLinear, planarity);
  ASSERT_EQ(eOk, arc->getPlane(plane, planarity));
  EXPECT_EQ(OdDb::kPlanar, planarity);
  EXPECT_EQ(eNotApplicable, OdDbEntityPtr(odDbCreateObject<OdDb2dVertex>().get())->getPlane(plane, planarity));
}

TEST(CurveEntities, ExtentsOfConics)
{
  OdGeExtents3d ext;
  // The quarter arc runs from (3, 1) to (1, 3) around centre (1, 1), so the box is (1, 1) to (3,
  // 3).
  ASSERT_EQ(eOk, quarterArc()->getGeomExtents(ext));
  expectNear(OdGePoint3d(1, 1, 0), ext.minPoint());
  expectNear(OdGePoint3d(3, 3, 0), ext.maxPoint());

  OdDbArcPtr wrap = quarterArc();
  // Starting at 3π/2, the arc passes angle 0, so its points (1, −1), (3, 1) and (1, 3) set the
  // box.
  wrap->setStartAngle(3 * kPi / 2);
  wrap->setEndAngle(kPi / 2);  // through angle 0
  ASSERT_EQ(eOk, wrap->getGeomExtents(ext));
  expectNear(OdGePoint3d(1, -1, 0), ext.minPoint());
  expectNear(OdGePoint3d(3, 3, 0), ext.maxPoint());

  OdDbCirclePtr c = odDbCreateObject<OdDbCircle>();
  c->setRadius(1);
  // The tilted normal (1, 0, 1) narrows the circle's x half-width to √0.5, while y keeps the full
  // radius 1.
  c->setNormal(OdGeVector3d(1, 0, 1));
  ASSERT_EQ(eOk, c->getGeomExtents(ext));
  EXPECT_NEAR(std::sqrt(0.5), ext.maxPoint().x, 1e-12);
  EXPECT_NEAR(1.0, ext.maxPoint().y, 1e-12);

  OdDbEllipsePtr e = odDbCreateObject<OdDbEllipse>();
  // Major radius 3 along x and minor radius 1.5, upper half from 0 to π: the box is (−3, 0) to (3,
  // 1.5).
  e->set(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(3, 0, 0), 0.5, 0, kPi);
  ASSERT_EQ(eOk, e->getGeomExtents(ext));
  expectNear(OdGePoint3d(-3, 0, 0), ext.minPoint());
  expectNear(OdGePoint3d(3, 1.5, 0), ext.maxPoint());
}

TEST(CurveEntities, MovesKeepTheShape)
{
  OdGeMatrix3d m;
  // A rotation about a skew axis, then preMultBy applies uniform scaling by 2 after it: the result
  // is a similarity.
  m.setToRotation(0.4, OdGeVector3d(1, 2, 3), OdGePoint3d(1, 0, 0));
  m.preMultBy(OdGeMatrix3d::scaling(2.0));
  OdGeMatrix3d mirror;
  mirror.setToMirroring(OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0)));
  for (const OdGeMatrix3d& xf : {m, mirror})
  {
    OdDbArcPtr arc = quarterArc();
    OdGePoint3d s0, e0, mid0;
    arc->getStartPoint(s0);
    arc->getEndPoint(e0);
    arc->getPointAtParam(kPi / 4, mid0);
    ASSERT_EQ(eOk, arc->transformBy(xf));
    OdGePoint3d s1, e1, mid1;
    arc->getStartPoint(s1);
    arc->getEndPoint(e1);
    double a, b;
    arc->getStartParam(a);
    arc->getEndParam(b);
    // After the move the end parameter may lie below the start; adding 2π keeps the middle
    // parameter on the arc.
    if (b < a)
      b += 2 * kPi;
    arc->getPointAtParam(0.5 * (a + b), mid1);
    // A mirror reverses the arc's direction, so its new start is the image of the old end.
    bool mirrored = xf.det() < 0;
    expectNear(xf * (mirrored ? e0 : s0), s1);
    expectNear(xf * (mirrored ? s0 : e0), e1);
    expectNear(xf * mid0, mid1);
  }
  OdGeMatrix3d stretch;
  stretch.setToScaling(OdGeScale3d(1, 2, 1));
  // Stretching only y would turn the circle into an ellipse, which an arc cannot hold, so it is
  // refused with eNotApplicable.
  EXPECT_EQ(eNotApplicable, quarterArc()->transformBy(stretch));
}

TEST(CurveEntities, PolylineSegments)
{
  // A square with a half-circle bulge on its second side, in a tilted plane at elevation 2.
  OdDbPolylinePtr p = odDbCreateObject<OdDbPolyline>();
  const OdGePoint2d pts[] = {OdGePoint2d(0, 0), OdGePoint2d(2, 0), OdGePoint2d(2, 2), OdGePoint2d(0, 2)};
  // Bulge 1 on segment 1 makes that segment a half circle from (2, 0) to (2, 2).
  for (unsigned i = 0; i < 4; ++i)
    p->addVertexAt(i, pts[i], i == 1 ? 1.0 : 0.0);
  p->setElevation(2);
  p->setNormal(OdGeVector3d(0, 1, 1));
  // Maps the polyline's own 2D coordinates, with the elevation as z, to world points.
  OdGeMatrix3d ocs = OdGeMatrix3d::planeToWorld(p->normal());
  // While the polyline is open, the last vertex starts no segment, so segment 3 is a point.
  EXPECT_EQ(OdDbPolyline::kPoint, p->segType(3));
  p->setClosed(true);
  const OdDbPolyline::SegType types[] = {OdDbPolyline::kLine, OdDbPolyline::kArc, OdDbPolyline::kLine,
                                         OdDbPolyline::kLine};
  for (unsigned i = 0; i < 4; ++i)
    EXPECT_EQ(types[i], p->segType(i)) << i;
  // Closing adds segment 3 back to the first vertex; index 4 is past the end.
  EXPECT_EQ(OdDbPolyline::kEmpty, p->segType(4));
  OdGeCircArc3d arc;
  // Centre (2, 1), radius 1; the bulge reaches (3, 1) at the arc's middle.
  ASSERT_EQ(eOk, p->getArcSegAt(1, arc));
  EXPECT_NEAR(1.0, arc.radius(), 1e-12);
  expectNear(ocs * OdGePoint3d(2, 0, 2), arc.startPoint());
  expectNear(ocs * OdGePoint3d(2, 2, 2), arc.endPoint());
  expectNear(ocs * OdGePoint3d(3, 1, 2), arc.evalPoint(0.5 * arc.endAng()));
  OdGeLineSeg3d seg;
  // The line accessor refuses the arc segment.
  EXPECT_EQ(eInvalidInput, p->getLineSegAt(1, seg));
  // Parameters: vertex i at i, the arc's middle at 1.5, the end back at the start.
  OdGePoint3d q;
  ASSERT_EQ(eOk, p->getPointAtParam(1.5, q));
  expectNear(ocs * OdGePoint3d(3, 1, 2), q);
  double end;
  p->getEndParam(end);
  // Closed with four vertices, the parameter ends at 4, and the end point is back at the start.
  EXPECT_EQ(4.0, end);
  p->getEndPoint(q);
  expectNear(ocs * OdGePoint3d(0, 0, 2), q);
  OdGeCurve3d* c = nullptr;
  ASSERT_EQ(eOk, p->getOdGeCurve(c));
  // getOdGeCurve allocates the curve for the caller, which must delete it.
  std::unique_ptr<OdGeCurve3d> hold(c);
  EXPECT_EQ(OdGe::kCompositeCrv3d, c->type());
  EXPECT_TRUE(c->isClosed());
  OdRxObjectPtrArray pieces;
  // Explosion gives one entity per segment, with the arc segment as an arc.
  ASSERT_EQ(eOk, p->explode(pieces));
  ASSERT_EQ(4u, pieces.size());
  OdDbArcPtr exploded = OdDbArc::cast(pieces[1].get());
  ASSERT_FALSE(exploded.isNull());
  exploded->getStartPoint(q);
  expectNear(arc.startPoint(), q);
  OdGeExtents3d ext;
  ASSERT_EQ(eOk, p->getGeomExtents(ext));
  // The box includes the bulge's reach to x 3, so its diagonal is longer than 3.
  EXPECT_GT(ext.maxPoint().distanceTo(ext.minPoint()), 3.0);
}
