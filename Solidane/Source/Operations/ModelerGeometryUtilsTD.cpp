// Curve entities to Ge curves and loops.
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
#include "DebugStuff.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GePlane.h"
#include "Ge/GeUtils.h"

namespace ModelerGeometryUtilsTD
{
// Curves already held are deleted before the other store's pointers are taken over;
// self-assignment is skipped, since it would delete the very curves it is about to keep.
CurveStore& CurveStore::operator=(CurveStore&& other) noexcept
{
  if (this != &other)
  {
    clearCurves();
    OdArray<OdGeCurve3d*>::operator=(std::move(other));
  }
  return *this;
}

CurveStore::~CurveStore()
{
  clearCurves();
}

// The store owns its curves: each one is deleted, then the pointers are dropped, so the store can
// be filled again.
void CurveStore::clearCurves()
{
  for (OdGeCurve3d* c : *this)
    delete c;
  clear();
}

namespace
{
// One Ge curve per line or arc segment; zero-length (coincident) and point segments add nothing,
// so the store can get fewer curves than numVerts. The reserve counts the closing segment of a
// closed polyline.
void lwPolylineToCurves(CurveStore& store, const OdDbPolyline& pl)
{
  const unsigned n = pl.numVerts();
  store.reserve(store.size() + n + (pl.isClosed() ? 1 : 0));
  for (unsigned i = 0; i < n; ++i)
  {
    switch (pl.segType(i))
    {
    case OdDbPolyline::kLine:
    {
      OdGeLineSeg3d* s = new OdGeLineSeg3d;
      pl.getLineSegAt(i, *s);
      store.push_back(s);
      break;
    }
    case OdDbPolyline::kArc:
    {
      OdGeCircArc3d* a = new OdGeCircArc3d;
      pl.getArcSegAt(i, *a);
      store.push_back(a);
      break;
    }
    case OdDbPolyline::kCoincident:
    case OdDbPolyline::kPoint:
      break;
    default:
      ODA_FAIL();
      break;
    }
  }
}

// Only line pieces of the exploded polyline are kept; any other piece is skipped after an
// assertion.
void polyline3dToCurves(CurveStore& store, const OdDb3dPolyline& pl)
{
  OdRxObjectPtrArray pieces;
  pl.explode(pieces);
  for (const OdRxObjectPtr& piece : pieces)
  {
    OdDbLinePtr pL = OdDbLine::cast(piece.get());
    if (pL.isNull())
    {
      ODA_ASSERT_ONCE(!pL.isNull());
      continue;
    }
    store.push_back(new OdGeLineSeg3d(pL->startPoint(), pL->endPoint()));
  }
}

// The Ge arc's reference vector points at the arc's start point, so its parameter runs from 0 to
// the sweep: start angle 30°, end angle 90° give 0 to 60°.
OdGeCircArc3d* arcCurve(const OdDbArc& arc)
{
  OdGePoint3d start;
  arc.getStartPoint(start);
  return new OdGeCircArc3d(arc.center(), arc.normal(), start - arc.center(), arc.radius(), 0.0,
                           arc.endAngle() - arc.startAngle());
}

void polyline2dToCurves(CurveStore& store, const OdDb2dPolyline& pl)
{
  // Only the curves appended by this call are walked later, from the store's size before it.
  const unsigned first = store.size();
  OdRxObjectPtrArray pieces;
  pl.explode(pieces);
  for (const OdRxObjectPtr& piece : pieces)
  {
    OdDbLinePtr pL = OdDbLine::cast(piece.get());
    OdDbArcPtr pA = OdDbArc::cast(piece.get());
    if (!pL.isNull())
      store.push_back(new OdGeLineSeg3d(pL->startPoint(), pL->endPoint()));
    else if (!pA.isNull())
      store.push_back(arcCurve(*pA));
    else
      ODA_ASSERT_ONCE(!pL.isNull() || !pA.isNull());
  }
  // Arcs run counter-clockwise about the normal; those that run against the polyline are turned round. Vertex
  // positions are compared in world coordinates, where the curves are.
  unsigned i = first;
  // Vertex i pairs with curve i. A curve whose end, but not its start, lies on the vertex runs
  // backwards and is reversed, so each curve starts at its vertex. The walk stops when either the
  // vertices or the curves run out.
  OdDbObjectIteratorPtr pItV = pl.vertexIterator();
  for (; !pItV->done() && i < store.size(); pItV->step(), ++i)
  {
    OdDb2dVertexPtr v = OdDb2dVertex::cast(pItV->entity().get());
    if (v.isNull())
      continue;
    OdGePoint3d pos = pl.vertexPosition(*v), s, e;
    OdGeCurve3d* c = store[i];
    if (c->hasStartPoint(s) && c->hasEndPoint(e) && !s.isEqualTo(pos) && e.isEqualTo(pos))
      c->reverseParam();
  }
  ODA_ASSERT_ONCE(i == store.size() && pItV->done());
}

// The entity's own plane, for the kinds that have one.
bool ownPlane(const OdDbEntity& e, OdGePlane& plane)
{
  // Called only for kinds hasOwnPlane accepts. The result is true whatever getPlane reports; the
  // assertion checks for a planar answer.
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  OdResult res = e.getPlane(plane, planarity);
  ODA_ASSERT_ONCE(eOk == res && OdDb::kPlanar == planarity);
  return true;
}

bool hasOwnPlane(const OdDbEntity* e)
{
  return e->isKindOf(OdDbPolyline::desc()) || e->isKindOf(OdDb2dPolyline::desc()) ||
         e->isKindOf(OdDbCircle::desc()) || e->isKindOf(OdDbEllipse::desc()) || e->isKindOf(OdDbArc::desc());
}
}  // namespace

// Appends the entity's curves to store, which may already hold others, and gives the entity's end
// points. Each polyline kind returns from its own branch; with no vertices it gives
// eDegenerateGeometry and appends nothing. Single-curve kinds append one curve and fall through to
// the shared end-point read. Unknown kinds, and a spline without data or control points, give
// eInvalidInput.
OdResult entityToCurves(CurveStore& store, const OdDbEntityPtr& pEntity, OdGePoint3d& startPoint,
                        OdGePoint3d& endPoint)
{
  const OdDbEntity* e = pEntity.get();
  if (!e)
    return eInvalidInput;
  if (OdDb2dPolylinePtr p = OdDb2dPolyline::cast(e))
  {
    if (p->vertexIterator()->done())
      return eDegenerateGeometry;
    p->getStartPoint(startPoint);
    p->getEndPoint(endPoint);
    polyline2dToCurves(store, *p);
    return eOk;
  }
  if (OdDb3dPolylinePtr p = OdDb3dPolyline::cast(e))
  {
    if (p->vertexIterator()->done())
      return eDegenerateGeometry;
    p->getStartPoint(startPoint);
    p->getEndPoint(endPoint);
    polyline3dToCurves(store, *p);
    return eOk;
  }
  if (OdDbPolylinePtr p = OdDbPolyline::cast(e))
  {
    if (p->numVerts() == 0)
      return eDegenerateGeometry;
    p->getStartPoint(startPoint);
    p->getEndPoint(endPoint);
    lwPolylineToCurves(store, *p);
    return eOk;
  }
  if (OdDbSplinePtr p = OdDbSpline::cast(e))
  {
    if (!p->dataObject())
      return eInvalidInput;
    // The spline's NURBS data: degree, knots, control points, weights and the periodic flag.
    int degree;
    bool rational, periodic;
    OdGeKnotVector knots;
    OdGePoint3dArray points;
    OdGeDoubleArray weights;
    p->dataObject()->m_curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
    if (points.isEmpty())
      return eInvalidInput;
    // Empty weights mean a non-rational curve, so it is built without them.
    store.push_back(weights.isEmpty() ? new OdGeNurbCurve3d(degree, knots, points, periodic)
                                      : new OdGeNurbCurve3d(degree, knots, points, weights, periodic));
  }
  else if (OdDbEllipsePtr p = OdDbEllipse::cast(e))
  {
    OdGeVector3d major = p->majorAxis(), minor = p->minorAxis();
    store.push_back(new OdGeEllipArc3d(p->center(), major, minor, major.length(), minor.length(), p->startAngle(),
                                       p->endAngle()));
  }
  else if (OdDbCirclePtr p = OdDbCircle::cast(e))
    store.push_back(new OdGeCircArc3d(p->center(), p->normal(), p->radius()));
  else if (OdDbLinePtr p = OdDbLine::cast(e))
    store.push_back(new OdGeLineSeg3d(p->startPoint(), p->endPoint()));
  else if (OdDbArcPtr p = OdDbArc::cast(e))
    store.push_back(arcCurve(*p));
  else
    return eInvalidInput;
  // Every kind that reaches here is an OdDbCurve, so the cast holds.
  const OdDbCurve* curve = static_cast<const OdDbCurve*>(e);
  curve->getStartPoint(startPoint);
  curve->getEndPoint(endPoint);
  return eOk;
}

// False for null and for kinds without a plane of their own (lines, splines, 3d polylines), whose
// plane has to come from their curves instead.
bool getEntityPlane(const OdDbEntityPtr& pEntity, OdGePlane& plane)
{
  if (pEntity.isNull() || !hasOwnPlane(pEntity.get()))
    return false;
  return ownPlane(*pEntity, plane);
}

// Each kind is tested its own way: kinds with their own plane by coplanarity, 3d polylines by
// every vertex, splines by every control point, lines by both ends. Kinds not listed count as off
// the plane.
bool isEntityOnPlane(const OdDbEntityPtr& pEntity, const OdGePlanarEnt& plane, const OdGeTol& tol)
{
  const OdDbEntity* e = pEntity.get();
  if (!e)
    return false;
  if (e->isKindOf(OdDb2dPolyline::desc()) || e->isKindOf(OdDbCircle::desc()) || e->isKindOf(OdDbEllipse::desc()) ||
      e->isKindOf(OdDbArc::desc()))
  {
    OdGePlane own;
    ownPlane(*e, own);
    return plane.isCoplanarTo(own, tol);
  }
  if (OdDb3dPolylinePtr p = OdDb3dPolyline::cast(e))
  {
    for (OdDbObjectIteratorPtr it = p->vertexIterator(); !it->done(); it->step())
      if (!plane.isOn(OdDb3dPolylineVertexPtr(it->entity())->position(), tol))
        return false;
    return true;
  }
  if (OdDbPolylinePtr p = OdDbPolyline::cast(e))
  {
    // An opposite normal counts as another plane.
    if (!plane.normal().isEqualTo(p->normal(), tol))
      return false;
    // The point at the elevation along the normal, taken to world coordinates, lies in the
    // polyline's plane.
    return plane.isOn(OdGeMatrix3d::planeToWorld(p->normal()) * OdGePoint3d(0.0, 0.0, p->elevation()), tol);
  }
  if (OdDbSplinePtr p = OdDbSpline::cast(e))
  {
    if (!p->dataObject())
      return false;
    const OdGeNurbCurve3d& c = p->dataObject()->m_curve;
    for (int i = 0; i < c.numControlPoints(); ++i)
      if (!plane.isOn(c.controlPointAt(i), tol))
        return false;
    return true;
  }
  if (OdDbLinePtr p = OdDbLine::cast(e))
    return plane.isOn(p->startPoint(), tol) && plane.isOn(p->endPoint(), tol);
  return false;
}

// The entity's curves become one loop, closed or not; nothing here checks that they join.
OdResult LoopStore::addEntity(const OdDbEntityPtr& pEntity)
{
  CurveStore store;
  OdGePoint3d s, e;
  if (entityToCurves(store, pEntity, s, e) != eOk)
    return eInvalidInput;
  appendLoop(store);
  return eOk;
}

void LoopStore::appendLoop(CurveStore& store)
{
  push_back(std::move(store));
}

// Splits the entity range into closed, coplanar loops, each appended as it closes. Entities that
// give no curves are skipped. Joins between pieces are compared with t, planes with the global
// tolerance.
OdResult LoopStore::collectPlanarLoops(const OdDbEntityPtr* begin, const OdDbEntityPtr* end, const OdGeTol& t)
{
  CurveStore S;
  OdGePlane Q;
  bool planeKnown = false, first = true;
  const OdDbEntityPtr* loopStart = begin;
  OdGePoint3d loopStartPoint, prevEndPoint, segStartPoint, segEndPoint;
  for (const OdDbEntityPtr* k = begin; k != end; ++k)
  {
    // Curves pile up in S until the loop they belong to closes.
    if (entityToCurves(S, *k, segStartPoint, segEndPoint) != eOk)
      continue;
    // A loop's plane comes from the first entity that has one; the loop's entities before it are
    // checked against it then, and any entity off the plane fails the whole call.
    if (planeKnown)
    {
      if (!isEntityOnPlane(*k, Q, OdGeContext::gTol))
        return eInvalidInput;
    }
    else if (getEntityPlane(*k, Q))
    {
      planeKnown = true;
      for (const OdDbEntityPtr* j = loopStart; j != k; ++j)
        if (!isEntityOnPlane(*j, Q, OdGeContext::gTol))
          return eInvalidInput;
    }
    // The first piece of a loop sets where the loop must end. A single circle closes at once: its
    // start is both the loop start and the previous end.
    if (first)
      loopStartPoint = prevEndPoint = segStartPoint;
    // A piece that returns to the loop start closes the loop. Whether closing or not, a piece that
    // does not join the previous one ends collection with eOk, keeping the loops closed so far.
    if (segEndPoint.isEqualTo(loopStartPoint, t))
    {
      if (!prevEndPoint.isEqualTo(segStartPoint, t))
        return eOk;
      // Loops made only of lines, splines or 3d polylines get their plane from their curves.
      if (!planeKnown && geCalculatePlane(S, Q, OdGeContext::gTol, true) != OdGe::kOk)
        return eInvalidInput;
      appendLoop(S);
      // The next entity starts a new loop with no plane yet.
      first = true;
      planeKnown = false;
      loopStart = k + 1;
    }
    else if (first)
      first = false;
    else if (!prevEndPoint.isEqualTo(segStartPoint, t))
      return eOk;
    prevEndPoint = segEndPoint;
  }
  // Reaching the end with a loop still open also gives eOk; its curves are not appended.
  return eOk;
}
}  // namespace ModelerGeometryUtilsTD
