// The planar profile of extrusion, revolution and sweeping.
#include "Operations/MGImplPlanarBaseHelper.h"

#include "BrBrep.h"
#include "BrEdge.h"
#include "BrFace.h"
#include "BrLoop.h"
#include "BrTraversers.h"
#include "BrVertex.h"
#include "DbCatalogueEntities.h"
#include "DbCurve.h"
#include "DbModelerEntities.h"
#include "DebugStuff.h"
#include "Ge/GeBoundingUtils.h"
#include "Ge/GeExternalCurve3d.h"
#include "Ge/GeLine3d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeUtils.h"
#include "MdTopology.h"
#include "ModelerGeometry.h"
#include "Operations/MGImplBaseHelper.h"
#include "Operations/ModelerGeometryUtilsTD.h"
#include "SolidaneStatics.h"

#include <memory>

// Starts from the shared modeler tolerance; loop reading, area and result conversion all use this
// copy.
MGImplPlanarBaseHelper::MGImplPlanarBaseHelper() : m_tol(gModelerTol) {}

MGImplPlanarBaseHelper::~MGImplPlanarBaseHelper()
{
  // Loops stay in m_loops whether or not an init call succeeded, so this is where every curve is
  // freed.
  for (OdArray<OdGeCurve3d*>& loop : m_loops)
    for (OdGeCurve3d* c : loop)
      delete c;
}

OdResult MGImplPlanarBaseHelper::initFromEntity(const OdDbEntity* pEnt)
{
  ODA_ASSERT(NULL != pEnt);
  // Reset first, so a null or rejected entity reports 0.
  m_planarity = 0;
  if (!pEnt)
    return eInvalidInput;
  if (const OdDbRegion* region = OdDbRegion::cast(pEnt).get())
  {
    m_planarity = 1;
    return initFromRegion(region);
  }
  if (OdDbPlaneSurface::cast(pEnt).get())
  {
    // A plane surface only records its plane and planarity; no loops are read and the caller gets
    // eNotImplemented.
    OdDb::Planarity planarity = OdDb::kNonPlanar;
    pEnt->getPlane(m_plane, planarity);
    m_planarity = planarity;
    return eNotImplemented;
  }
  if (const OdDbCurve* curve = OdDbCurve::cast(pEnt).get())
  {
    OdGeCurve3d* raw = nullptr;
    // The Ge curve is read only to test for a straight line and is deleted at the end of this
    // block; the loop is built separately below.
    if (curve->getOdGeCurve(raw, OdGeContext::gTol) == eOk && raw)
    {
      std::unique_ptr<OdGeCurve3d> ge(raw);
      OdGeLine3d line;
      if (ge->isLinear(line, OdGeContext::gTol))
        m_planarity = 2;
    }
    OdResult res = initFromCurve(pEnt);
    if (res == eOk)
      m_planarity = 1;
    return res;
  }
  return eInvalidInput;
}

OdResult MGImplPlanarBaseHelper::initFromRegion(const OdDbRegion* pRegion)
{
  ODA_ASSERT((NULL != pRegion) && (!pRegion->isNull()));
  if (!pRegion)
    return eInvalidInput;
  OdBrBrep brep;
  if (!pRegion->brep(brep) || brep.isNull())
    return eInvalidInput;
  if (collectLoops(brep) != eOk)
    return eInvalidInput;
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  OdResult res = pRegion->getPlane(m_plane, planarity);
  // The plane is made unbounded in both parameters, since an interval built from a tolerance alone
  // has no bounds; this happens even when getPlane fails.
  m_plane.setEnvelope(OdGeInterval(1e-12), OdGeInterval(1e-12));
  if (res != eOk)
    return res;
  // A linear region passes as well as a planar one; anything else gives eNonPlanarEntity with the
  // loops already collected.
  return planarity == OdDb::kPlanar || planarity == OdDb::kLinear ? eOk : eNonPlanarEntity;
}

OdResult MGImplPlanarBaseHelper::initFromCurve(const OdDbEntity* pCurve)
{
  ODA_ASSERT((NULL != pCurve));
  ModelerGeometryUtilsTD::CurveStore curves;
  OdGePoint3d start, end;
  // The start and end points are filled but not used here.
  OdResult res = ModelerGeometryUtilsTD::entityToCurves(curves, OdDbEntityPtr(pCurve), start, end);
  if (res != eOk)
    return res;
  if (curves.isEmpty())
    return eDegenerateGeometry;
  // A failed plane still falls through to the hand-over below, so the curves are stored and later
  // freed with the helper.
  switch (geCalculatePlane(curves, m_plane, m_tol, true))
  {
  case OdGe::kOk:
    break;
  case OdGe::kNonCoplanarGeometry:
    res = eCannotCalculatePlane;
    break;
  case OdGe::kDegenerateGeometry:
    res = eDegenerateGeometry;
    break;
  case OdGe::kSingularPoint:
    res = eNonCoplanarGeometry;
    break;
  default:
    res = eInvalidInput;
    break;
  }
  OdArray<OdGeCurve3d*> loop;
  for (OdGeCurve3d* c : curves)
    loop.push_back(c);
  // The pointers now sit in m_loops, whose curves the destructor deletes; the store is emptied
  // after the hand-over.
  curves.clear();
  m_loops.push_back(loop);
  return res;
}

OdResult MGImplPlanarBaseHelper::initFromGeometry(const OdModelerGeometry* pGeometry)
{
  if (!pGeometry)
    return eNullObjectPointer;
  // Any result other than eOk is nonzero and is returned as it is.
  if (OdResult res = pGeometry->getPlane(m_plane))
    return res;
  OdBrBrep brep;
  if (!pGeometry->brep(brep) || brep.isNull())
    return eInvalidInput;
  return collectLoops(brep);
}

OdGeCurve3d* MGImplPlanarBaseHelper::curveFromEdge(const OdBrEdge& edge)
{
  std::unique_ptr<OdGeCurve3d> curve(edge.getCurve());
  if (curve)
  {
    // An external curve is replaced by its native curve when it has one; the wrapper is deleted as
    // the unique pointer leaves scope.
    if (curve->type() == OdGe::kExternalCurve3d)
    {
      OdGeCurve3d* native = nullptr;
      if (static_cast<OdGeExternalCurve3d*>(curve.get())->isNativeCurve(native))
      {
        ODA_ASSERT(NULL != native);
        return native;
      }
    }
    return curve.release();
  }
  // Without a Ge curve, the edge's NURBS form is copied to the heap; a failed conversion yields
  // null, which collectLoops treats as invalid input.
  OdGeNurbCurve3d nurb;
  if (!edge.getCurveAsNurb(nurb))
    return nullptr;
  return static_cast<OdGeCurve3d*>(nurb.copy());
}

OdResult MGImplPlanarBaseHelper::collectLoops(const OdBrBrep& brep)
{
  if (brep.isNull())
    return eInvalidInput;
  OdGeMatrix3d xfm;
  // When the brep carries a transformation, each collected curve is moved by it at the end of its
  // edge step, giving world coordinates.
  bool transformed = brep.getTransformation(xfm);
  OdBrBrepFaceTraverser faces;
  if (faces.setBrep(brep) != odbrOK)
    return eInvalidInput;
  for (; !faces.done(); faces.next())
  {
    OdBrFaceLoopTraverser loops;
    if (loops.setFace(faces.getFace()) != odbrOK)
      return eInvalidInput;
    for (; !loops.done(); loops.next())
    {
      OdBrLoopEdgeTraverser edges;
      if (edges.setLoop(loops.getLoop()) != odbrOK)
        return eInvalidInput;
      OdArray<OdGeCurve3d*>* loop = nullptr;
      int edgeCount = 0;
      bool pointsCurveOnBrepVertex = false;
      for (; !edges.done(); edges.next())
      {
        OdBrEdge edge = edges.getEdge();
        OdGeCurve3d* curve = curveFromEdge(edge);
        if (!curve)
          return eInvalidInput;
        // A loop array is added only with its first curve, so a loop without edges adds nothing.
        if (!loop)
        {
          m_loops.push_back(OdArray<OdGeCurve3d*>());
          loop = &m_loops.last();
        }
        loop->push_back(curve);
        ++edgeCount;
        // The vertex points in the curve's direction against the curve's ends.
        OdBrVertex v1, v2;
        bool rc = edge.getVertex1(v1);
        ODA_ASSERT(rc);
        rc = edge.getVertex2(v2);
        ODA_ASSERT(rc);
        OdGePoint3d pnt1 = v1.isNull() ? OdGePoint3d() : v1.getPoint(), pnt2 = v2.isNull() ? OdGePoint3d() : v2.getPoint();
        bool withCurve = edge.getOrientToCurve();
        if (!withCurve)
          std::swap(pnt1, pnt2);
        OdGePoint3d curvePnt1, curvePnt2;
        rc = curve->hasStartPoint(curvePnt1);
        ODA_ASSERT(rc);
        rc = curve->hasEndPoint(curvePnt2);
        ODA_ASSERT(rc);
        const OdGeTol& tol = m_tol;
        if (!pnt1.isEqualTo(pnt2, tol))
        {
          ODA_ASSERT(pnt1.isEqualTo(curvePnt1, tol));
          ODA_ASSERT(pnt2.isEqualTo(curvePnt2, tol));
          pointsCurveOnBrepVertex = pnt1.isEqualTo(curvePnt1, tol) && pnt2.isEqualTo(curvePnt2, tol);
        }
        // The curve is reversed when the edge's sense along its curve differs from its sense along
        // the loop: an edge against its curve but with its loop (false, true) is reversed, while
        // one against both (false, false) is kept, the two reversals cancelling.
        if (withCurve != edges.getEdgeOrientToLoop())
          curve->reverseParam();
        if (transformed)
          curve->transformBy(xfm);
      }
      ODA_ASSERT((edgeCount == 1) || pointsCurveOnBrepVertex);
    }
  }
  // The test covers all of m_loops, so loops from an earlier init count too.
  return m_loops.isEmpty() ? eDegenerateGeometry : eOk;
}

OdResult MGImplPlanarBaseHelper::getArea(double& area) const
{
  OdGeRegionProps props;
  // A nonzero result from the region properties is returned with area left unchanged.
  if (OdResult res = OdGeBoundingUtils::calcRegionProps(m_loops, m_plane, m_tol, props))
    return res;
  area = props.area;
  return eOk;
}

OdResult MGImplPlanarBaseHelper::resultGeometry(OdResult res, OdMdBody* pBody, OdRxObjectPtr& result) const
{
  // The body is owned from here, so it is deleted on every return, including when res already
  // reports failure.
  std::unique_ptr<OdMdBody> body(pBody);
  if (res != eOk)
    return res;
  // m_bSolid and m_bValidate, as the operation's helper set them, are passed through to the
  // conversion.
  return MdBodyToGeometry(body.get(), m_bSolid, m_tol, m_bValidate, nullptr).run(result);
}
