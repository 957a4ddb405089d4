// Curve entities to Ge curves and planar loops: one group per entity, chains closed end to start, plane checks.
#include "Operations/ModelerGeometryUtilsTD.h"

#include "Db2dPolyline.h"
#include "Db3dPolyline.h"
#include "Db3dPolylineVertex.h"
#include "DbArc.h"
#include "DbCircle.h"
#include "DbEllipse.h"
#include "DbLine.h"
#include "DbPolyline.h"
#include "DbSpline.h"
#include "Ge/GeKnotVector.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GePlane.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ModelerGeometryUtilsTD;

namespace
{
// Angles of the arcs and ellipses below are in radians, so half turns are written as kPi.
const double kPi = 3.14159265358979323846;

// Returns a line at height z as a plain entity pointer, so it can go straight into the case tables
// and entity lists below.
OdDbEntityPtr line(double x0, double y0, double x1, double y1, double z = 0.0)
{
  OdDbLinePtr l = odDbCreateObject<OdDbLine>();
  l->setStartPoint(OdGePoint3d(x0, y0, z));
  l->setEndPoint(OdGePoint3d(x1, y1, z));
  return OdDbEntityPtr(l.get());
}

// The normal defaults to +Z. The plane tests pass (0,0,-1) and (0,1,0) to check that the plane
// comes from the centre and normal, not from the normal's sign.
OdDbEntityPtr circle(const OdGePoint3d& c, double r, const OdGeVector3d& n = OdGeVector3d(0, 0, 1))
{
  OdDbCirclePtr ci = odDbCreateObject<OdDbCircle>();
  ci->setCenter(c);
  ci->setRadius(r);
  ci->setNormal(n);
  return OdDbEntityPtr(ci.get());
}

// Vertices are added at indices 0, 1, 2, ... so they keep the given order. Bulges stay zero until
// a test sets them.
OdDbPolylinePtr lwPolyline(std::initializer_list<OdGePoint2d> points, bool closed)
{
  OdDbPolylinePtr p = odDbCreateObject<OdDbPolyline>();
  unsigned i = 0;
  for (const OdGePoint2d& pt : points)
    p->addVertexAt(i++, pt);
  p->setClosed(closed);
  return p;
}

// The four sides of a 4 by 2 rectangle at height z, counter-clockwise from the origin, each
// starting where the previous one ends. Tests copy it and replace or insert entities to break the
// chain.
std::vector<OdDbEntityPtr> rectangle(double z = 0.0)
{
  return {line(0, 0, 4, 0, z), line(4, 0, 4, 2, z), line(4, 2, 0, 2, z), line(0, 2, 0, 0, z)};
}

// The vector is handed over as a begin/end pointer range with the default tolerance. An empty
// vector gives an empty range.
OdResult collect(LoopStore& loops, const std::vector<OdDbEntityPtr>& entities)
{
  return loops.collectPlanarLoops(entities.data(), entities.data() + entities.size(), OdGeContext::gTol);
}

// Every loop's curves run end to start and close.
void expectClosedChains(const LoopStore& loops)
{
  // Because of (i + 1) % size, the last curve's end is also compared with the first curve's start.
  // A lone circle compares its own end with its own start.
  for (const CurveStore& s : loops)
  {
    ASSERT_FALSE(s.isEmpty());
    for (unsigned i = 0; i < s.size(); ++i)
    {
      OdGePoint3d end, next;
      ASSERT_TRUE(s[i]->hasEndPoint(end));
      ASSERT_TRUE(s[(i + 1) % s.size()]->hasStartPoint(next));
      EXPECT_LT(end.distanceTo(next), 1e-9) << "curve " << i;
    }
  }
}
}  // namespace

TEST(CurveLoops, EntitiesBecomeCurves)
{
  struct Case
  {
    const char* name;
    OdDbEntityPtr entity;
    OdResult result;
    unsigned curves;
    OdGe::EntityId firstType;
  };
  OdDbArcPtr arc = odDbCreateObject<OdDbArc>();
  arc->setCenter(OdGePoint3d(1, 1, 0));
  arc->setRadius(2);
  arc->setStartAngle(kPi / 2);
  arc->setEndAngle(kPi);
  OdDbEllipsePtr ell = odDbCreateObject<OdDbEllipse>();
  // Centre at the origin, normal +Z, major axis 3 along x, radius ratio 0.5 (so a minor radius of
  // 1.5), and angles 0 to kPi: half an ellipse.
  ell->set(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(3, 0, 0), 0.5, 0, kPi);
  OdDbPolylinePtr bulged = lwPolyline({OdGePoint2d(0, 0), OdGePoint2d(2, 0), OdGePoint2d(2, 2)}, true);
  // The bulge sits on the vertex at index 1, so the segment from (2,0) to (2,2) is the arc.
  // Together with the closing segment back to (0,0), the case expects three curves.
  bulged->setBulgeAt(1, 1.0);  // a half circle
  // The repeated first vertex makes a zero-length segment. The case expects it to be dropped,
  // leaving one line from (0,0) to (2,0).
  OdDbPolylinePtr withRepeat = lwPolyline({OdGePoint2d(0, 0), OdGePoint2d(0, 0), OdGePoint2d(2, 0)}, false);
  OdDb3dPolylinePtr p3 = odDbCreateObject<OdDb3dPolyline>();
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 1), OdGePoint3d(1, 1, 2)})
  {
    OdDb3dPolylineVertexPtr v = odDbCreateObject<OdDb3dPolylineVertex>();
    v->setPosition(p);
    p3->appendVertex(v);
  }
  // Each case gives the status, the number of curves and the first curve's Ge type. Empty
  // polylines report eDegenerateGeometry, while a bare vertex, which is no curve, reports
  // eInvalidInput.
  const Case cases[] = {
    {"line", line(0, 0, 3, 4), eOk, 1, OdGe::kLineSeg3d},
    {"circle", circle(OdGePoint3d(1, 2, 3), 2), eOk, 1, OdGe::kCircArc3d},
    {"arc", OdDbEntityPtr(arc.get()), eOk, 1, OdGe::kCircArc3d},
    {"ellipse", OdDbEntityPtr(ell.get()), eOk, 1, OdGe::kEllipArc3d},
    {"closed bulged polyline", OdDbEntityPtr(bulged.get()), eOk, 3, OdGe::kLineSeg3d},
    {"polyline with a repeated vertex", OdDbEntityPtr(withRepeat.get()), eOk, 1, OdGe::kLineSeg3d},
    {"3d polyline", OdDbEntityPtr(p3.get()), eOk, 2, OdGe::kLineSeg3d},
    {"empty polyline", OdDbEntityPtr(odDbCreateObject<OdDbPolyline>().get()), eDegenerateGeometry, 0, OdGe::kEntity3d},
    {"empty 3d polyline", OdDbEntityPtr(odDbCreateObject<OdDb3dPolyline>().get()), eDegenerateGeometry, 0,
     OdGe::kEntity3d},
    {"vertex", OdDbEntityPtr(odDbCreateObject<OdDb3dPolylineVertex>().get()), eInvalidInput, 0, OdGe::kEntity3d},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    CurveStore s;
    OdGePoint3d start, end;
    EXPECT_EQ(c.result, entityToCurves(s, c.entity, start, end));
    ASSERT_EQ(c.curves, s.size());
    // Failing cases yield no curves, so there is nothing more to compare.
    if (!c.curves)
      continue;
    EXPECT_EQ(c.firstType, s[0]->type());
    // The reported ends are the curve entity's, and the curves start there.
    OdGePoint3d s0;
    ASSERT_TRUE(s[0]->hasStartPoint(s0));
    EXPECT_LT(s0.distanceTo(start), 1e-9);
    OdGePoint3d eEnd;
    // The expected end is taken from the entity through OdDbCurve rather than from the last
    // converted curve.
    OdDbCurvePtr(OdDbCurve::cast(c.entity.get()))->getEndPoint(eEnd);
    EXPECT_LT(eEnd.distanceTo(end), 1e-9);
    // An entity that converts makes exactly one group in a loop store, whatever its number of
    // curves.
    LoopStore group;
    EXPECT_EQ(eOk, group.addEntity(c.entity));
    EXPECT_EQ(1u, group.size());
  }
  // Through addEntity an empty polyline reports eInvalidInput rather than entityToCurves'
  // eDegenerateGeometry, and the store stays empty.
  LoopStore none;
  EXPECT_EQ(eInvalidInput, none.addEntity(OdDbEntityPtr(odDbCreateObject<OdDbPolyline>().get())));
  EXPECT_TRUE(none.empty());
}

TEST(CurveLoops, ArcOfATwoDimensionalPolylineRunsWithThePolyline)
{
  // Clockwise bulge: the exploded arc runs counter-clockwise and is turned round.
  OdDb2dPolylinePtr p = odDbCreateObject<OdDb2dPolyline>();
  // Bulge -1 on the first vertex makes its segment a clockwise half circle from (0,0) to (2,0).
  // The closing segment from (2,0) back to (0,0) is straight.
  const double bulges[] = {-1.0, 0.0};
  const OdGePoint3d points[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0)};
  for (int i = 0; i < 2; ++i)
  {
    OdDb2dVertexPtr v = odDbCreateObject<OdDb2dVertex>();
    v->setPosition(points[i]);
    v->setBulge(bulges[i]);
    p->appendVertex(v);
  }
  p->makeClosed();
  CurveStore s;
  OdGePoint3d start, end;
  ASSERT_EQ(eOk, entityToCurves(s, OdDbEntityPtr(p.get()), start, end));
  ASSERT_EQ(2u, s.size());
  EXPECT_EQ(OdGe::kCircArc3d, s[0]->type());
  // The middle of the arc's angle range is its apex. A half circle of radius 1 centred at (1,0)
  // has its apex at y = 1 or y = -1, which shows the side it bulges to.
  OdGePoint3d a, b, mid = s[0]->evalPoint(0.5 * (static_cast<OdGeCircArc3d*>(s[0])->startAng() +
                                                  static_cast<OdGeCircArc3d*>(s[0])->endAng()));
  s[0]->hasStartPoint(a);
  s[0]->hasEndPoint(b);
  // After being turned round, the arc starts at the first vertex and ends at the second, running
  // with the polyline.
  EXPECT_LT(a.distanceTo(points[0]), 1e-9);
  EXPECT_LT(b.distanceTo(points[1]), 1e-9);
  EXPECT_NEAR(1.0, mid.y, 1e-9) << "a clockwise half circle from (0,0) to (2,0) passes above";
  LoopStore loops;
  std::vector<OdDbEntityPtr> one = {OdDbEntityPtr(p.get())};
  // The closed polyline alone forms one loop.
  EXPECT_EQ(eOk, collect(loops, one));
  ASSERT_EQ(1u, loops.size());
  expectClosedChains(loops);
}

TEST(CurveLoops, ChainsCloseEndToStart)
{
  struct Case
  {
    const char* name;
    std::vector<OdDbEntityPtr> entities;
    OdResult result;
    std::vector<unsigned> curvesPerLoop;
  };
  std::vector<OdDbEntityPtr> reversed = rectangle();
  // The second side now runs from (4,2) down to (4,0), against the chain. The case expects eOk but
  // no loop at all.
  reversed[1] = line(4, 2, 4, 0);
  std::vector<OdDbEntityPtr> withCircle = rectangle();
  withCircle.push_back(circle(OdGePoint3d(2, 1, 0), 0.5));
  // A unit circle at z = 0 and the rectangle at z = 5 lie in parallel planes, so the case expects
  // two loops, the circle's first.
  std::vector<OdDbEntityPtr> twoPlanes = {circle(OdGePoint3d(0, 0, 0), 1)};
  for (const OdDbEntityPtr& e : rectangle(5.0))
    twoPlanes.push_back(e);
  // A loop whose plane is known from an arc, closed by a polyline lying in that plane with the opposite normal.
  OdDbArcPtr arc = odDbCreateObject<OdDbArc>();
  arc->setRadius(1);
  arc->setStartAngle(0);
  arc->setEndAngle(kPi);
  OdDbPolylinePtr back = lwPolyline({OdGePoint2d(1, 0), OdGePoint2d(-1, 0)}, false);
  // This lies in the arc's plane but its normal is opposite. The case expects eInvalidInput, so
  // lying in the same plane is not enough.
  back->setNormal(OdGeVector3d(0, 0, -1));
  // The same with the normal along the arc's.
  OdDbPolylinePtr along = lwPolyline({OdGePoint2d(-1, 0), OdGePoint2d(1, 0)}, false);
  // The line lies at z = 1 while the arc is at z = 0. It starts over the arc's end (-1,0) in x and
  // y, but it is off the arc's plane.
  std::vector<OdDbEntityPtr> offPlane = {OdDbEntityPtr(arc.get()), line(-1, 0, 0, 0, 1)};
  std::vector<OdDbEntityPtr> skipped = rectangle();
  // An empty polyline is put between the second and third sides. It does not convert, and the case
  // expects the rectangle still to close with four curves.
  skipped.insert(skipped.begin() + 2, OdDbEntityPtr(odDbCreateObject<OdDbPolyline>().get()));
  const Case cases[] = {
    {"one circle", {circle(OdGePoint3d(0, 0, 0), 2)}, eOk, {1}},
    {"closed polyline",
     {OdDbEntityPtr(lwPolyline({OdGePoint2d(0, 0), OdGePoint2d(3, 0), OdGePoint2d(3, 3)}, true).get())},
     eOk,
     {3}},
    {"rectangle", rectangle(), eOk, {4}},
    {"rectangle with a reversed side", reversed, eOk, {}},
    {"rectangle and a circle", withCircle, eOk, {4, 1}},
    {"loops in two planes", twoPlanes, eOk, {1, 4}},
    {"polyline with the opposite normal", {OdDbEntityPtr(arc.get()), OdDbEntityPtr(back.get())}, eInvalidInput, {}},
    {"polyline with the same normal", {OdDbEntityPtr(arc.get()), OdDbEntityPtr(along.get())}, eOk, {2}},
    {"line off the arc's plane", offPlane, eInvalidInput, {}},
    {"an entity that does not convert is skipped", skipped, eOk, {4}},
  };
  // The arc of the last cases runs from (1,0) to (-1,0); the line back closes it.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    LoopStore loops;
    EXPECT_EQ(c.result, collect(loops, c.entities));
    // When the collection fails, the loop contents are not checked.
    if (c.result != eOk)
      continue;
    ASSERT_EQ(c.curvesPerLoop.size(), loops.size());
    unsigned i = 0;
    // Loops are compared in store order, so the expected counts also fix their order.
    for (const CurveStore& s : loops)
      EXPECT_EQ(c.curvesPerLoop[i++], s.size());
    expectClosedChains(loops);
  }
}

TEST(CurveLoops, PlaneTests)
{
  OdGePlane xy(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1));
  OdGePlane raised(OdGePoint3d(0, 0, 1), OdGeVector3d(0, 0, 1));
  OdDbPolylinePtr lw = lwPolyline({OdGePoint2d(0, 0), OdGePoint2d(1, 0)}, false);
  // Elevation 1 puts the polyline in the plane z = 1, so it lies on raised but not on xy.
  lw->setElevation(1);
  EXPECT_TRUE(isEntityOnPlane(OdDbEntityPtr(lw.get()), raised, OdGeContext::gTol));
  EXPECT_FALSE(isEntityOnPlane(OdDbEntityPtr(lw.get()), xy, OdGeContext::gTol));
  EXPECT_TRUE(isEntityOnPlane(line(0, 0, 5, 5), xy, OdGeContext::gTol));
  EXPECT_FALSE(isEntityOnPlane(line(0, 0, 5, 5, 1), xy, OdGeContext::gTol));
  // A normal of (0,0,-1) still gives the plane z = 0, so the circle counts as lying on xy.
  EXPECT_TRUE(isEntityOnPlane(circle(OdGePoint3d(3, 3, 0), 1, OdGeVector3d(0, 0, -1)), xy, OdGeContext::gTol));
  // A vertex is not a curve and is reported as not lying on the plane.
  EXPECT_FALSE(isEntityOnPlane(OdDbEntityPtr(odDbCreateObject<OdDb3dPolylineVertex>().get()), xy, OdGeContext::gTol));

  OdGePlane p(OdGePoint3d(9, 9, 9), OdGeVector3d(1, 0, 0));
  // A line alone does not fix a plane, so getEntityPlane returns false. It must leave p as it was,
  // which the next line checks with a point of the old plane x = 9.
  EXPECT_FALSE(getEntityPlane(line(0, 0, 1, 1), p));
  EXPECT_TRUE(p.isOn(OdGePoint3d(9, 0, 0)));  // left as it was
  ASSERT_TRUE(getEntityPlane(circle(OdGePoint3d(1, 2, 3), 1, OdGeVector3d(0, 1, 0)), p));
  // The circle's plane passes through (1,2,3) with normal (0,1,0), which is y = 2, so (7,2,-4)
  // lies on it.
  EXPECT_TRUE(p.isOn(OdGePoint3d(7, 2, -4)));
  EXPECT_TRUE(p.normal().isParallelTo(OdGeVector3d(0, 1, 0)));
}

TEST(CurveLoops, SplinesBecomeTheirNurbsCurve)
{
  // A quadratic spline from (0,0) over (1,2) to (2,0), closed by a line back.
  OdDbSplinePtr spline = odDbCreateObject<OdDbSpline>();
  OdGePoint3dArray points;
  points.push_back(OdGePoint3d(0, 0, 0));
  points.push_back(OdGePoint3d(1, 2, 0));
  points.push_back(OdGePoint3d(2, 0, 0));
  OdGeKnotVector knots;
  // Degree 2 with three control points and the clamped knots 0,0,0,1,1,1 make one Bezier segment.
  // It starts at the first point (0,0) and ends at the last point (2,0).
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
    knots.append(k);
  // The NURBS curve is written straight into the spline's data object.
  spline->dataObject()->m_curve = OdGeNurbCurve3d(2, knots, points);
  CurveStore s;
  OdGePoint3d start, end;
  ASSERT_EQ(eOk, entityToCurves(s, OdDbEntityPtr(spline.get()), start, end));
  ASSERT_EQ(1u, s.size());
  EXPECT_EQ(OdGe::kNurbCurve3d, s[0]->type());
  EXPECT_TRUE(end.isEqualTo(OdGePoint3d(2, 0, 0)));
  OdGePlane xy(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1));
  EXPECT_TRUE(isEntityOnPlane(OdDbEntityPtr(spline.get()), xy, OdGeContext::gTol));
  EXPECT_FALSE(isEntityOnPlane(OdDbEntityPtr(spline.get()), OdGePlane(OdGePoint3d(0, 0, 1), OdGeVector3d(0, 0, 1)),
                               OdGeContext::gTol));
  LoopStore loops;
  // The line from (2,0) back to (0,0) closes the spline's chain into one loop.
  std::vector<OdDbEntityPtr> entities = {OdDbEntityPtr(spline.get()), line(2, 0, 0, 0)};
  EXPECT_EQ(eOk, collect(loops, entities));
  ASSERT_EQ(1u, loops.size());
  expectClosedChains(loops);
  // A spline without control points does not convert.
  EXPECT_EQ(eInvalidInput, entityToCurves(s, OdDbEntityPtr(odDbCreateObject<OdDbSpline>().get()), start, end));
}
