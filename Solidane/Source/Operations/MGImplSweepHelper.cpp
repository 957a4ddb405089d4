// Sweeping of profile entities and regions along paths on the B-rep modeler.
#include "Operations/MGImplSweepHelper.h"

#include "Db3dPolyline.h"
#include "DbArc.h"
#include "DbCatalogueEntities.h"
#include "DbCircle.h"
#include "DbDatabase.h"
#include "DbEllipse.h"
#include "DbHelix.h"
#include "DbLine.h"
#include "DbModelerEntities.h"
#include "DbPolyline.h"
#include "DbSpline.h"
#include "DbSweepOptions.h"
#include "DebugStuff.h"
#include "Ge/GeBoundingUtils.h"
#include "Ge/GeCurveCurveInt3d.h"
#include "Ge/GeLine3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve3d.h"
#include "MdOperators.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "ModelerGeometryNR/ModelerGeometryNRImpl.h"
#include "Operations/MGImplBaseHelper.h"
#include "Operations/ModelerGeometryUtilsTD.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Used to tell a half-turn apart from other angles in computeAlignment.
const double kPi = 3.14159265358979323846;

// The database's coordinate system of the entity (its origin, x and y axes, z = x × y); the world's without one.
void databaseCoordSystem(const OdDbEntity* pEnt, OdGePoint3d& origin, OdGeVector3d& x, OdGeVector3d& y,
                         OdGeVector3d& z)
{
  // With no entity or no database, the world origin and axes are used.
  const OdDbDatabase* db = pEnt ? pEnt->database() : nullptr;
  origin = db ? db->getUCSORG() : OdGePoint3d::kOrigin;
  x = db ? db->getUCSXDIR() : OdGeVector3d::kXAxis;
  y = db ? db->getUCSYDIR() : OdGeVector3d::kYAxis;
  // z is derived rather than read, so the three axes always form a right-handed set.
  z = x.crossProduct(y);
}

std::unique_ptr<OdGeCurve3d> geCurveOf(const OdDbCurve* pCurve)
{
  OdGeCurve3d* raw = nullptr;
  // Null for a null curve or a failed conversion; otherwise the caller owns the new curve.
  if (!pCurve || pCurve->getOdGeCurve(raw, OdGeContext::gTol) != eOk)
    return nullptr;
  return std::unique_ptr<OdGeCurve3d>(raw);
}

OdGePoint3d averagePoints(const OdGePoint3dArray& points)
{
  OdGeVector3d sum;
  for (const OdGePoint3d& p : points)
    sum += p.asVector();
  // An empty array gives the origin instead of dividing by zero. For (0,0,0) and (2,0,0) the
  // result is (1,0,0).
  return points.isEmpty() ? OdGePoint3d::kOrigin : OdGePoint3d::kOrigin + sum / double(points.size());
}

OdGePoint3d curveMidPoint(const OdGeCurve3d& curve)
{
  OdGeInterval iv;
  curve.getInterval(iv);
  // The midpoint is in parameter space, not arc length, so on an unevenly parameterised curve it
  // can sit off-centre.
  return curve.evalPoint((iv.lowerBound() + iv.upperBound()) / 2);
}

// Point and first derivative at a parameter.
OdGeVector3d firstDeriv(const OdGeCurve3d& curve, double param, OdGePoint3d& point)
{
  OdGeVector3dArray derivs;
  point = curve.evalPoint(param, 1, derivs);
  // A zero vector stands for a derivative the evaluator did not return.
  return derivs.isEmpty() ? OdGeVector3d() : derivs[0];
}

OdGeMatrix3d coordSystem(const OdGePoint3d& origin, const OdGeVector3d& x, const OdGeVector3d& y,
                         const OdGeVector3d& z)
{
  OdGeMatrix3d m;
  m.setCoordSystem(origin, x, y, z);
  return m;
}

// Parameters where the curve crosses the plane, found along samples and refined by halving.
void planeCrossings(const OdGeCurve3d& curve, const OdGePlane& plane, const OdGeTol& tol, OdGeDoubleArray& params)
{
  OdGeInterval iv;
  curve.getInterval(iv);
  // Unbounded curves such as infinite lines give no crossings.
  if (!iv.isBounded())
    return;
  const OdGePoint3d origin = plane.pointOnPlane();
  const OdGeVector3d n = plane.normal();
  // Signed distance along the plane normal; its sign says which side of the plane a point is on.
  auto dist = [&](double t) { return (curve.evalPoint(t) - origin).dotProduct(n); };
  // 64 even samples: on [0,1] the step is 1/64. Two crossings within one step that cancel each
  // other's sign are not seen.
  const int samples = 64;
  double t0 = iv.lowerBound(), d0 = dist(t0);
  for (int i = 1; i <= samples; ++i)
  {
    const double t1 = iv.lowerBound() + (iv.upperBound() - iv.lowerBound()) * i / samples, d1 = dist(t1);
    // A sample within point tolerance of the plane is taken as the crossing itself; a strict sign
    // change is refined instead.
    if (std::fabs(d0) <= tol.equalPoint())
      params.append(t0);
    else if (d0 * d1 < 0)
    {
      double a = t0, b = t1, da = d0;
      // Bisection stops after 60 halvings or once the bracket is under 1e-14 wide, whichever comes
      // first.
      for (int k = 0; k < 60 && b - a > 1e-14; ++k)
      {
        const double m = (a + b) / 2, dm = dist(m);
        // The half whose ends still differ in sign (or touch zero) is kept; a is the left end, so
        // da moves along with it.
        if (da * dm <= 0)
          b = m;
        else
        {
          a = m;
          da = dm;
        }
      }
      params.append((a + b) / 2);
    }
    t0 = t1;
    d0 = d1;
  }
  // The loop tests only the left sample of each step, so the final sample is checked here.
  if (std::fabs(d0) <= tol.equalPoint())
    params.append(t0);
}
}  // namespace

MGImplSweepHelper::~MGImplSweepHelper()
{
  // The path curves belong to the helper and are freed with it.
  clearPath();
}

void MGImplSweepHelper::clearPath()
{
  // Deletes each owned curve; the array is emptied so a later clear or destruction cannot free the
  // same curve twice.
  for (OdGeCurve3d* c : m_pathCurves)
    delete c;
  m_pathCurves.clear();
}

OdResult checkSweepProfile(const OdDbEntity* pProfile)
{
  // A missing profile gets its own code (eNullFile), apart from an unsupported type
  // (eInvalidInput).
  if (!pProfile)
    return eNullFile;
  // Any curve, region or plane surface is accepted as a profile.
  if (OdDbCurve::cast(pProfile).get() || OdDbRegion::cast(pProfile).get() || OdDbPlaneSurface::cast(pProfile).get())
    return eOk;
  return eInvalidInput;
}

OdResult checkSweepPath(const OdDbEntity* pPath)
{
  if (!pPath)
    return eNullFile;
  if (OdDbLine::cast(pPath).get() || OdDbArc::cast(pPath).get() || OdDbEllipse::cast(pPath).get() ||
      OdDbSpline::cast(pPath).get() || OdDbCircle::cast(pPath).get() || OdDbHelix::cast(pPath).get() ||
      OdDb3dPolyline::cast(pPath).get() || OdDbPolyline::cast(pPath).get())
    return eOk;
  return eInvalidInput;
}

OdResult MGImplSweepHelper::checkOptions() const
{
  const double pointTol = m_tol.equalPoint(), angleTol = m_tol.equalVector();
  // Any draft angle beyond point tolerance is unsupported. The same check is used for region
  // sweeps, which have no options.
  if (std::fabs(m_draftAngle) > pointTol)
    return eNotImplemented;
  if (!m_pOptions)
    return eOk;
  const OdDbSweepOptions& o = *m_pOptions;
  // Only the default sweep settings pass: no draft distances, align angle zero, aligned to the
  // path, intersection checks on, and a twist reference vector equal to kIdentity.
  if (std::fabs(o.startDraftDist()) > pointTol || std::fabs(o.endDraftDist()) > pointTol ||
      std::fabs(o.alignAngle()) > angleTol || o.align() != OdDbSweepOptions::kAlignSweepEntityToPath ||
      !o.checkIntersections() || !o.twistRefVec().isEqualTo(OdGeVector3d::kIdentity, OdGeContext::gTol))
    return eNotImplemented;
  return eOk;
}

OdResult MGImplSweepHelper::collectPathCurves(const OdDbEntity* pPathEnt)
{
  ModelerGeometryUtilsTD::CurveStore store;
  OdGePoint3d start, end;
  if (OdResult res = ModelerGeometryUtilsTD::entityToCurves(store, OdDbEntityPtr(pPathEnt), start, end))
    return res;
  // A path that converts into no curves at all counts as degenerate geometry.
  if (store.isEmpty())
    return eDegenerateGeometry;
  // The old path is dropped only after the new one has been converted, so a failure leaves the
  // previous curves in place.
  clearPath();
  for (OdGeCurve3d* c : store)
    m_pathCurves.append(c);
  // The store is emptied once its pointers have moved into m_pathCurves, which frees them in
  // clearPath.
  store.clear();
  return eOk;
}

bool MGImplSweepHelper::isTangentContinuous(const OdGeCurve3d& curve)
{
  if (curve.type() == OdGe::kNurbCurve3d)
  {
    const OdGeNurbCurve3d& nurb = static_cast<const OdGeNurbCurve3d&>(curve);
    const OdGeKnotVector& knots = nurb.knots();
    // An inner knot whose multiplicity equals the degree makes the curve only C0 there, so it can
    // have a corner. For example, a degree-3 curve with an inner knot repeated three times returns
    // false.
    const double first = knots[0], last = knots[knots.length() - 1];
    for (int i = 0; i < knots.length(); ++i)
      if (knots[i] > first && knots[i] < last && knots.multiplicityAt(i) == nurb.degree())
        return false;
  }
  else if (curve.type() == OdGe::kCompositeCrv3d)
    ODA_FAIL();
  return true;
}

CurveEndFrames MGImplSweepHelper::getCurveEndTangents(const OdGeCurve3d& curve)
{
  CurveEndFrames f;
  OdGeInterval iv;
  curve.getInterval(iv);
  // Unit tangents at both ends of the interval, so the joint checks compare directions only and
  // ignore speed.
  f.startTangent = firstDeriv(curve, iv.lowerBound(), f.startPoint).normalize(OdGeContext::gTol);
  f.endTangent = firstDeriv(curve, iv.upperBound(), f.endPoint).normalize(OdGeContext::gTol);
  return f;
}

OdResult MGImplSweepHelper::checkPathContinuity() const
{
  const OdGeTol& tol = m_tol;
  // An empty path passes, with nothing to compare.
  if (m_pathCurves.isEmpty())
    return eOk;
  if (!isTangentContinuous(*m_pathCurves[0]))
    return eNotImplemented;
  CurveEndFrames first = getCurveEndTangents(*m_pathCurves[0]), lastCurve = first;
  for (unsigned i = 1; i < m_pathCurves.size(); ++i)
  {
    CurveEndFrames currCurve = getCurveEndTangents(*m_pathCurves[i]);
    // At each joint, the unit tangent leaving the last curve must match the one entering the next
    // within tolerance.
    if (!lastCurve.endTangent.isEqualTo(currCurve.startTangent, tol))
      return eNotImplemented;
    if (!isTangentContinuous(*m_pathCurves[i]))
      return eNotImplemented;
    // Joint positions are only asserted; a gap does not make the check fail.
    ODA_ASSERT(lastCurve.endPoint.isEqualTo(currCurve.startPoint, tol));
    lastCurve = currCurve;
  }
  // A path that closes on itself must also be smooth where it closes. An open path is not checked
  // there.
  if (lastCurve.endPoint.isEqualTo(first.startPoint, tol) && !lastCurve.endTangent.isEqualTo(first.startTangent, tol))
    return eNotImplemented;
  return eOk;
}

OdResult MGImplSweepHelper::getPathEnds(CurveEndFrames& ends) const
{
  ODA_ASSERT(!m_pathCurves.isEmpty());
  if (m_pathCurves.isEmpty())
    return eInvalidInput;
  OdGeInterval first, last;
  m_pathCurves.first()->getInterval(first);
  m_pathCurves.last()->getInterval(last);
  if (!first.isBounded() || !last.isBounded())
  {
    ODA_FAIL();
    return eInvalidInput;
  }
  // Unlike getCurveEndTangents, these derivatives are not normalised, so their lengths reflect the
  // parameterisation.
  ends.startTangent = firstDeriv(*m_pathCurves.first(), first.lowerBound(), ends.startPoint);
  ends.endTangent = firstDeriv(*m_pathCurves.last(), last.upperBound(), ends.endPoint);
  return eOk;
}

void MGImplSweepHelper::reversePath()
{
  // Each curve's parameter is turned round and the order of the curves is reversed, so the whole
  // path runs from its old end to its old start.
  for (OdGeCurve3d* c : m_pathCurves)
    c->reverseParam();
  std::reverse(m_pathCurves.begin(), m_pathCurves.end());
}

OdResult MGImplSweepHelper::computeProfilePoint(const OdDbEntity* pSweepEnt)
{
  // The centroid is computed from m_loops and m_plane, so the loops must already be loaded when
  // this runs.
  if (OdDbRegion::cast(pSweepEnt).get())
  {
    OdGeRegionProps props;
    if (OdResult res = OdGeBoundingUtils::calcRegionProps(m_loops, m_plane, m_tol, props))
      return res;
    m_profilePoint = props.centroid;
    return eOk;
  }
  const OdDbCurve* pCurve = OdDbCurve::cast(pSweepEnt).get();
  if (!pCurve)
  {
    // The centre of its extents stands for a profile that is no curve (a surface has no points to average).
    OdGeExtents3d ext;
    if (OdResult res = pSweepEnt->getGeomExtents(ext))
      return res;
    // The centre of the extents box: the minimum point plus half the diagonal.
    m_profilePoint = ext.minPoint() + (ext.maxPoint() - ext.minPoint()) / 2;
    return eOk;
  }
  OdGeCurve3d* raw = nullptr;
  if (OdResult res = pCurve->getOdGeCurve(raw, OdGeContext::gTol))
    return res;
  std::unique_ptr<OdGeCurve3d> ge(raw);
  if (!ge)
    return eInvalidInput;
  // Arcs, ellipses and circles use their centre. Closed polylines and other closed curves use the
  // average of 20 sample points. Open curves use their parameter midpoint.
  if (pCurve->isClosed())
  {
    OdGePoint3dArray samples;
    if (OdDbPolyline::cast(pCurve).get())
    {
      ge->getSamplePoints(20, samples);
      m_profilePoint = averagePoints(samples);
    }
    else if (const OdDbArc* arc = OdDbArc::cast(pCurve).get())
      m_profilePoint = arc->center();
    else if (const OdDbEllipse* ellipse = OdDbEllipse::cast(pCurve).get())
      m_profilePoint = ellipse->center();
    else if (const OdDbCircle* circle = OdDbCircle::cast(pCurve).get())
      m_profilePoint = circle->center();
    else
    {
      ge->getSamplePoints(20, samples);
      m_profilePoint = averagePoints(samples);
    }
  }
  else
    m_profilePoint = curveMidPoint(*ge);
  return eOk;
}

bool MGImplSweepHelper::computeSweepEntityTransform(const OdDbEntity* pSweepEnt, SweepContext& context)
{
  OdGePoint3d dbOrigin;
  OdGeVector3d dbX, dbY, dbZ;
  databaseCoordSystem(pSweepEnt, dbOrigin, dbX, dbY, dbZ);
  OdGeVector3d x, y, z;
  // Kind 2 is a linear profile: x runs along it, and z is the component of a database axis that is
  // perpendicular to it.
  if (context.profileKind == 2)
  {
    ODA_ASSERT(context.pProfCurve);
    std::unique_ptr<OdGeCurve3d> ge = geCurveOf(context.pProfCurve);
    if (!ge)
      return false;
    OdGePoint3d s, e;
    ge->hasStartPoint(s);
    ge->hasEndPoint(e);
    const OdGeVector3d d = (e - s).normal();
    // The database z, x and y axes are tried in that order, and the first one perpendicular to the
    // profile wins.
    const OdGeVector3d axes[3] = {dbZ, dbX, dbY};
    OdGeVector3d c;
    bool found = false;
    for (const OdGeVector3d& a : axes)
      if (a.isPerpendicularTo(d, OdGeContext::gTol))
      {
        c = a;
        found = true;
        break;
      }
    if (!found)
    {
      // When none of them is perpendicular, the axis least aligned with the profile is used.
      c = axes[0];
      for (const OdGeVector3d& a : axes)
        if (std::fabs(a.dotProduct(d)) < std::fabs(c.dotProduct(d)))
          c = a;
    }
    // (d × c) × d is the part of c perpendicular to d. For d = X and c = Z it gives Z, so the
    // frame becomes x = X, y = Y, z = Z.
    const OdGeVector3d yp = d.crossProduct(c).crossProduct(d).normal();
    x = d;
    y = yp.crossProduct(d);
    z = yp;
  }
  else if (context.profileKind == 1)
  {
    z = context.profilePlane.normal().normal();
    // For a planar profile, z is the unit plane normal. x is the database x axis when the normal
    // lies along the database z axis, otherwise any perpendicular vector.
    x = z.isParallelTo(dbZ) ? dbX.normal() : z.perpVector();
    y = z.crossProduct(x);
  }
  else
  {
    // A non-planar profile gets a frame built around the default plane's normal.
    z = OdGePlane().normal();
    x = z.perpVector();
    y = z.crossProduct(x);
  }
  // A base point set in the options overrides the computed profile point as the frame's origin.
  const OdGePoint3d origin = m_pOptions->basePointSet() ? m_pOptions->basePoint() : context.point;
  m_pOptions->setSweepEntityTransform(coordSystem(origin, x, y, z));
  return true;
}

bool MGImplSweepHelper::pickProfilePoint(const OdGePoint3dArray& candidates, const OdGePoint3d& pathEnd,
                                         const OdGeExtents3d& extents, const OdGeCurve3d& tangentCurve,
                                         SweepContext& context)
{
  const OdGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
  bool found = false;
  OdGePoint3d winner;
  double farthest = -1;
  for (const OdGePoint3d& candidate : candidates)
  {
    OdGePoint3d clamped = candidate;
    for (int i = 0; i < 3; ++i)
    {
      // Each coordinate is clamped to the entity's extents with 1e-10 of slack. A candidate that
      // clamping would move lies outside the extents and is skipped.
      if (clamped[i] < lo[i] - 1e-10)
        clamped[i] = lo[i];
      else if (clamped[i] > hi[i] + 1e-10)
        clamped[i] = hi[i];
    }
    if (!clamped.isEqualTo(candidate, OdGeContext::gTol))
      continue;
    // Among the candidates inside the extents, the one farthest from the chosen path end wins.
    const double d = candidate.distanceTo(pathEnd);
    if (d > farthest)
    {
      farthest = d;
      winner = candidate;
      found = true;
    }
  }
  // With no candidate left, the context is not changed.
  if (!found)
    return false;
  context.point = winner;
  OdGePoint3d p;
  context.tangent = firstDeriv(tangentCurve, tangentCurve.paramOf(winner), p);
  // Without a base point, the sweep-entity frame moves its origin to the winner and keeps its
  // axes.
  if (!m_pOptions->basePointSet())
  {
    OdGeMatrix3d s = m_pOptions->sweepEntityTransform();
    OdGePoint3d origin;
    OdGeVector3d x, y, z;
    s.getCoordSystem(origin, x, y, z);
    m_pOptions->setSweepEntityTransform(coordSystem(winner, x, y, z));
  }
  // When aligning to the path, the tangent is replaced by kIdentity if the profile does not stand
  // square to it: for a linear profile its x axis is not perpendicular, for a planar profile its
  // normal is not parallel.
  if (m_pOptions->align() == OdDbSweepOptions::kAlignSweepEntityToPath)
  {
    bool clear = false;
    if (context.profileKind == 2)
    {
      OdGePoint3d origin;
      OdGeVector3d x, y, z;
      m_pOptions->sweepEntityTransform().getCoordSystem(origin, x, y, z);
      clear = !x.isPerpendicularTo(context.tangent);
    }
    else if (context.profileKind == 1)
      clear = !context.profilePlane.normal().isParallelTo(context.tangent);
    if (clear)
      context.tangent = OdGeVector3d::kIdentity;
  }
  return true;
}

void MGImplSweepHelper::locateProfilePointOnPath(const OdDbEntity* pSweepEnt, SweepContext& context)
{
  std::unique_ptr<OdGeCurve3d> path = geCurveOf(context.pPathCurve);
  // With no path curve, nothing is located and context.point keeps the profile point.
  if (!path)
    return;
  OdGeInterval iv;
  path->getInterval(iv);
  OdGePoint3d pathStart, pathEnd;
  const OdGeVector3d startDeriv = firstDeriv(*path, iv.lowerBound(), pathStart);
  const OdGeVector3d endDeriv = firstDeriv(*path, iv.upperBound(), pathEnd);
  // alignStart decides which path end, and which tangent there, the profile is aligned to.
  const bool atStart = m_pOptions->alignStart();
  const OdGePoint3d chosenEnd = atStart ? pathStart : pathEnd;
  const OdGeVector3d chosenTangent = atStart ? startDeriv : endDeriv;

  // A linear profile stands as the line through the sweep-entity transform's origin along its x axis.
  OdGeLine3d profileLine;
  if (context.profileKind == 2)
  {
    OdGePoint3d origin;
    OdGeVector3d x, y, z;
    m_pOptions->sweepEntityTransform().getCoordSystem(origin, x, y, z);
    // If the linear profile's x axis is perpendicular to the chosen tangent, the frame is rebuilt
    // with z along that tangent and the same origin and x.
    if (!x.isZeroLength() && !chosenTangent.isZeroLength() && x.isPerpendicularTo(chosenTangent, OdGeContext::gTol))
    {
      const OdGeVector3d t = chosenTangent.normal();
      m_pOptions->setSweepEntityTransform(coordSystem(origin, x, t.crossProduct(x), t));
    }
    // A zero x axis falls back to the world x axis, so the profile line always has a direction.
    profileLine.set(origin, x.isZeroLength() ? OdGeVector3d::kXAxis : x);
  }

  OdGePoint3dArray candidates;
  std::unique_ptr<OdGeCurve3d> profileCurve;
  // For a non-planar profile, only the path start is a candidate, and only if it lies on the
  // profile curve.
  if (context.profileKind == 0)
  {
    profileCurve = geCurveOf(context.pProfCurve);
    if (profileCurve && profileCurve->isOn(pathStart, m_tol))
      candidates.append(pathStart);
  }
  else if (context.pathKind == 2)
  {
    // On a straight path (kind 2), the candidate is where the segment between the path ends meets
    // the profile line or the profile plane.
    OdGeLineSeg3d segment(pathStart, pathEnd);
    OdGePoint3d crossing;
    if (context.profileKind == 2)
    {
      if (segment.intersectWith(profileLine, crossing, m_tol))
        candidates.append(crossing);
    }
    else if (context.profilePlane.intersectWith(segment, crossing, m_tol))
      candidates.append(crossing);
  }
  else if (context.pathKind == 1)
  {
    OdGeLine3d line = profileLine;
    // On a planar path, a planar profile is represented by the line where the two planes meet;
    // parallel planes give no line, and the search stops.
    if (context.profileKind == 1 && !context.pathPlane.intersectWith(context.profilePlane, line, m_tol))
      return;
    OdGeCurveCurveInt3d intersections(*path, line, m_tol);
    for (int i = 0; i < intersections.numIntPoints(); ++i)
      candidates.append(intersections.intPoint(i));
    // Each overlap with the line adds both ends of its range on the path.
    for (int i = 0; i < intersections.overlapCount(); ++i)
    {
      OdGeInterval onPath, onLine;
      intersections.getOverlapRanges(i, onPath, onLine);
      candidates.append(path->evalPoint(onPath.lowerBound()));
      candidates.append(path->evalPoint(onPath.upperBound()));
    }
  }
  else if (context.profileKind == 1)
  {
    // On a path that is neither straight nor planar, a planar profile offers both path ends.
    candidates.append(pathStart);
    candidates.append(pathEnd);
  }
  else if (profileLine.isOn(pathStart, m_tol))
    candidates.append(pathStart);

  OdGeExtents3d extents;
  pSweepEnt->getGeomExtents(extents);
  // The tangent is taken from the profile curve for a non-planar profile, and from the path
  // otherwise.
  const OdGeCurve3d* tangentCurve = context.profileKind == 0 && profileCurve ? profileCurve.get() : path.get();
  pickProfilePoint(candidates, chosenEnd, extents, *tangentCurve, context);
}

bool MGImplSweepHelper::computePathEntityTransform(const OdDbEntity* pPathEnt)
{
  const OdDbCurve* pPath = OdDbCurve::cast(pPathEnt).get();
  if (!pPath)
    return false;
  double param = 0;
  // A non-zero OdResult from either query ends the computation with false.
  if (m_pOptions->alignStart() ? pPath->getStartParam(param) : pPath->getEndParam(param))
    return false;
  OdGePoint3d p;
  OdGeVector3d t;
  // A failed query, or a zero tangent at the chosen end, gives no path frame.
  if (pPath->getPointAtParam(param, p) || pPath->getFirstDeriv(param, t) || t.isZeroLength())
    return false;
  t.normalize();
  OdGePoint3d sOrigin;
  OdGeVector3d sx, sy, sz;
  m_pOptions->sweepEntityTransform().getCoordSystem(sOrigin, sx, sy, sz);
  OdGeVector3d x, y, z;
  // A tangent already along the sweep frame's z axis reuses the sweep frame's axes unchanged.
  if (t.isParallelTo(sz))
  {
    x = sx;
    y = sy;
    z = sz;
  }
  else
  {
    OdGePoint3d dbOrigin;
    OdGeVector3d X, Y, Z;
    databaseCoordSystem(pPathEnt, dbOrigin, X, Y, Z);
    // a is the tangent projected into the database xy plane. It is zero when the path leaves the
    // end straight along the database z axis; then x is the database x axis.
    const OdGeVector3d a = t.orthoProject(Z);
    if (a.isZeroLength())
    {
      x = X;
      y = t.crossProduct(X);
    }
    else
    {
      // Unit axes: a path leaving its plane at a slant (a helix) has a shorter projection.
      x = Z.crossProduct(a).normal();
      if (x.dotProduct(sx) < 0)
        x.negate();
      y = t.crossProduct(x);
    }
    z = t;
  }
  m_pOptions->setPathEntityTransform(coordSystem(p, x, y, z));
  return true;
}

OdGeMatrix3d MGImplSweepHelper::computeAlignment(const SweepContext& context)
{
  OdGeMatrix3d m;
  // Without a path frame, the identity is returned and the profile is not moved.
  if (!m_pOptions->pathEntityTransformComputed())
    return m;
  OdGePoint3d sOrigin, pOrigin;
  OdGeVector3d sx, sy, sz, px, py, pz;
  m_pOptions->sweepEntityTransform().getCoordSystem(sOrigin, sx, sy, sz);
  // For a non-planar profile, or a tangent that was cleared, the sweep frame is simply aligned
  // onto the path frame.
  if (context.profileKind == 0 || context.tangent.isZeroLength())
  {
    m_pOptions->pathEntityTransform().getCoordSystem(pOrigin, px, py, pz);
    m.setToAlignCoordSys(sOrigin, sx, sy, sz, pOrigin, px, py, pz);
    return m;
  }
  ODA_ASSERT(context.pPathCurve);
  if (!context.pPathCurve)
    return m;
  double startParam = 0, endParam = 0;
  OdGePoint3d start, end;
  OdGeVector3d startTangent, endTangent;
  const OdDbCurve* path = context.pPathCurve;
  // If any query on the path fails, the identity is returned.
  if (path->getStartParam(startParam) || path->getEndParam(endParam) || path->getPointAtParam(startParam, start) ||
      path->getPointAtParam(endParam, end) || path->getFirstDeriv(startParam, startTangent) ||
      path->getFirstDeriv(endParam, endTangent))
    return m;
  const bool atStart = m_pOptions->alignStart();
  const OdGePoint3d chosenEnd = atStart ? start : end;
  const OdGeVector3d chosenTangent = atStart ? startTangent : endTangent;
  // The transforms are composed by pre-multiplying: first the sweep origin moves to the profile
  // point, then the rotations about that point, then the move to the chosen end.
  m = OdGeMatrix3d::translation(context.point - sOrigin);
  if (context.profileKind == 1)
  {
    const OdGeVector3d axis = context.pathKind != 0 ? context.pathPlane.normal() : OdGePlane().normal();
    // The rotation turns the profile's tangent onto the path tangent at the chosen end, about the
    // path plane's normal (or the default normal for a path with no plane).
    m.preMultBy(OdGeMatrix3d::rotation(context.tangent.angleTo(chosenTangent, axis), axis, context.point));
    // On a closed path, a planar profile is also turned by the angle between its normal and its
    // tangent, unless that angle is a half-turn within 1e-10.
    if (start.isEqualTo(end, m_tol))
    {
      const double angle = context.profilePlane.normal().angleTo(context.tangent);
      if (std::fabs(angle - kPi) >= 1e-10)
        m.preMultBy(OdGeMatrix3d::rotation(angle, axis, context.point));
    }
  }
  m.preMultBy(OdGeMatrix3d::translation(chosenEnd - context.point));
  return m;
}

void MGImplSweepHelper::transformProfile(const OdGeMatrix3d& xform, bool withPlane)
{
  // The plane is moved only on request; init leaves it in place for linear profiles.
  if (withPlane)
    m_plane.transformBy(xform);
  m_profilePoint.transformBy(xform);
  // The contour origin follows the profile only when a base point set it; otherwise init
  // recomputes it from m_profilePoint.
  if (m_pOptions && m_pOptions->basePointSet())
    m_contourOrigin.transformBy(xform);
  for (OdArray<OdGeCurve3d*>& loop : m_loops)
    for (OdGeCurve3d* c : loop)
      c->transformBy(xform);
}

OdResult MGImplSweepHelper::init(OdDbEntity* pSweepEnt, const OdDbEntity* pPathEnt, OdDbSweepOptions& options,
                                 bool isSolid)
{
  ODA_ASSERT(NULL != pSweepEnt);
  ODA_ASSERT(NULL != pPathEnt);
  m_bSolid = isSolid;
  m_pOptions = &options;
  // A draft angle within point tolerance counts as exactly zero.
  m_draftAngle = std::fabs(options.draftAngle()) <= m_tol.equalPoint() ? 0.0 : options.draftAngle();
  if (OdResult res = checkOptions())
    return res;
  if (OdResult res = collectPathCurves(pPathEnt))
    return res;

  OdGePlane entityPlane;
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  pSweepEnt->getPlane(entityPlane, planarity);
  m_planarity = planarity;
  // When initFromEntity does not succeed, the plane reported by the entity is used.
  if (initFromEntity(pSweepEnt) != eOk)
    m_plane = entityPlane;
  if (OdResult res = checkSweepPath(pPathEnt))
    return res;
  if (OdResult res = computeProfilePoint(pSweepEnt))
    return res;

  SweepContext context;
  // The planarity value picks the profile kind: 0 non-planar, 1 planar, 2 linear.
  context.profileKind = m_planarity;
  context.point = m_profilePoint;
  context.pPathCurve = OdDbCurve::cast(pPathEnt).get();
  context.pProfCurve = OdDbCurve::cast(pSweepEnt).get();
  m_contourOrigin = options.basePoint();
  {
    OdDb::Planarity pathPlanarity = OdDb::kNonPlanar;
    OdGePlane pathPlane;
    if (context.pPathCurve && pPathEnt->getPlane(pathPlane, pathPlanarity) == eOk && pathPlanarity == OdDb::kPlanar)
    {
      std::unique_ptr<OdGeCurve3d> ge = geCurveOf(context.pPathCurve);
      OdGeLine3d line;
      // A planar path is kind 2 when it is straight, and kind 1 otherwise. A path whose planarity
      // is reported as linear is also kind 2.
      context.pathKind = ge && ge->isLinear(line, OdGeContext::gTol) ? 2 : 1;
      context.pathPlane = pathPlane;
    }
    else if (context.pPathCurve && pathPlanarity == OdDb::kLinear)
      context.pathKind = 2;
  }
  if (context.profileKind == 1)
  {
    OdDb::Planarity p;
    pSweepEnt->getPlane(context.profilePlane, p);
  }

  // Remembers whether the caller supplied a path frame, so that for solids only a frame computed
  // here is reset afterwards.
  const bool pathTransformHeld = options.pathEntityTransformComputed();
  bool pathTransformComputed = false;
  // Placement runs in this order: sweep frame, profile point on the path, path frame when none was
  // given, then the alignment applied to the loops.
  if (computeSweepEntityTransform(pSweepEnt, context))
  {
    locateProfilePointOnPath(pSweepEnt, context);
    m_profilePoint = context.point;
    if (!options.pathEntityTransformComputed())
      pathTransformComputed = computePathEntityTransform(pPathEnt);
    if (options.pathEntityTransformComputed() && context.pPathCurve)
    {
      const OdGeMatrix3d m = computeAlignment(context);
      transformProfile(m, context.profileKind != 2);
      // For a non-solid result the entity itself is moved as well, so it matches its loops.
      if (!m_bSolid)
        pSweepEnt->transformBy(m);
    }
  }
  if (m_bSolid)
  {
    // For solids, the frames stored in the options are reset to the identity after use.
    options.setSweepEntityTransform(OdGeMatrix3d::kIdentity, false);
    if (pathTransformComputed && !pathTransformHeld)
      options.setPathEntityTransform(OdGeMatrix3d::kIdentity, false);
  }
  if (!options.basePointSet())
    m_contourOrigin = m_profilePoint;
  // The contour origin must lie on the profile plane; otherwise the sweep is not supported.
  if (!m_plane.isOn(m_contourOrigin, m_tol))
    return eNotImplemented;
  // Polyline paths skip the tangent-continuity check, so they may have corners.
  if (!OdDbPolyline::cast(pPathEnt).get())
    if (OdResult res = checkPathContinuity())
      return res;
  // A helix path holds the profile's normal to its axis; run uses this to choose the interpolation
  // method.
  if (const OdDbHelix* helix = OdDbHelix::cast(pPathEnt).get())
    m_fixedNormal = helix->axisVector();
  CurveEndFrames ends;
  if (OdResult res = getPathEnds(ends))
    return res;
  OdGeVector3d direction;
  if (options.alignStart())
  {
    m_pathPoint = ends.startPoint;
    direction = ends.startTangent;
  }
  else
  {
    // When aligning at the end, the path is reversed so the sweep starts there, and the tangent is
    // negated to match.
    reversePath();
    m_pathPoint = ends.endPoint;
    direction = -ends.endTangent;
  }
  // The profile normal is turned to run the same way as the path leaves the profile.
  if (!m_plane.normal().isCodirectionalTo(direction, m_tol))
    m_plane.reverseNormal();
  return eOk;
}

OdResult MGImplSweepHelper::initForRegion(const OdDbRegion* pSweepEnt, const OdDbEntity* pPathEnt, double draftAngle,
                                          bool isSolid)
{
  ODA_ASSERT(NULL != pSweepEnt);
  ODA_ASSERT(NULL != pPathEnt);
  m_bSolid = isSolid;
  m_draftAngle = std::fabs(draftAngle) <= m_tol.equalPoint() ? 0.0 : draftAngle;
  if (OdResult res = checkOptions())
    return res;
  // The loops and plane come from the region before the path is read, because placePathAtRegion
  // needs both.
  if (OdResult res = initFromRegion(pSweepEnt))
    return res;
  if (OdResult res = checkSweepPath(pPathEnt))
    return res;
  if (OdResult res = collectPathCurves(pPathEnt))
    return res;
  return placePathAtRegion();
}

OdResult MGImplSweepHelper::placePathAtRegion()
{
  const OdGeTol& tol = m_tol;
  if (OdResult res = checkPathContinuity())
    return res;
  OdGeRegionProps props;
  if (OdResult res = OdGeBoundingUtils::calcRegionProps(m_loops, m_plane, m_tol, props))
    return res;
  const OdGePoint3d centroid = props.centroid;
  CurveEndFrames ends;
  if (OdResult res = getPathEnds(ends))
    return res;
  const bool startOn = m_plane.isOn(ends.startPoint, tol), endOn = m_plane.isOn(ends.endPoint, tol);
  // A path with both ends on the profile plane at different points is not supported.
  if (startOn && endOn && !ends.startPoint.isEqualTo(ends.endPoint, tol))
    return eNotImplemented;
  // The start when the end lies farther from the centroid, else the end (the path then runs backwards).
  bool reversed = !(ends.endPoint.distanceTo(centroid) > ends.startPoint.distanceTo(centroid));
  OdGePoint3d chosen = reversed ? ends.endPoint : ends.startPoint;
  OdGeVector3d direction = reversed ? ends.endTangent : ends.startTangent;
  // If the chosen end already lies on the plane, a crossing of the plane nearer to the centroid
  // replaces it when there is one.
  if (m_plane.isOn(chosen, tol))
  {
    // Where the path crosses the plane nearest to the centroid, when that is nearer than the chosen end.
    bool found = false;
    double nearest = 0;
    OdGePoint3d crossing;
    OdGeVector3d crossingTangent;
    for (const OdGeCurve3d* c : m_pathCurves)
    {
      OdGeDoubleArray params;
      planeCrossings(*c, m_plane, tol, params);
      for (double t : params)
      {
        OdGePoint3d p;
        const OdGeVector3d d = firstDeriv(*c, t, p);
        if (!found || p.distanceTo(centroid) < nearest)
        {
          found = true;
          nearest = p.distanceTo(centroid);
          crossing = p;
          crossingTangent = d;
        }
      }
    }
    if (found && nearest < chosen.distanceTo(centroid))
    {
      chosen = crossing;
      direction = crossingTangent;
      // The path is reversed only when the nearest crossing is the path's own end point.
      reversed = crossing.isEqualTo(ends.endPoint, tol);
    }
    m_pathPoint = chosen;
  }
  else
  {
    // An end off the plane is handled by moving the whole path so that this end lands on the
    // centroid.
    const OdGeMatrix3d move = OdGeMatrix3d::translation(centroid - chosen);
    for (OdGeCurve3d* c : m_pathCurves)
      c->transformBy(move);
    m_pathPoint = centroid;
  }
  OdGeVector3d normal = m_plane.normal();
  // The path must leave the profile along its normal, in either sense; a slanted start is not
  // supported.
  if (!normal.isParallelTo(direction, tol))
    return eNotImplemented;
  // A reversed path is turned round, and its direction negated, so it runs away from the path
  // point.
  if (reversed)
  {
    reversePath();
    direction.negate();
  }
  ODA_ASSERT(!normal.isPerpendicularTo(direction, tol));
  // The plane normal is flipped to point the way the path runs.
  if (normal.dotProduct(direction) < 0)
    m_plane.reverseNormal();
  ODA_ASSERT(m_plane.isOn(m_pathPoint, tol));
  // The contour origin and the path origin are the same point, which lies on the plane.
  m_contourOrigin = m_pathPoint;
  return eOk;
}

OdResult MGImplSweepHelper::run(OdRxObjectPtr& result)
{
  OdMdSweepInput input(m_tol);
  input.setIsSolid(m_bSolid);
  input.setContourOrigin(&m_contourOrigin);
  input.setPathOrigin(&m_pathPoint);
  OdMdSweepInput::InterpolationMethod method;
  // Region sweeps carry no options and use the default interpolation method.
  if (m_pOptions)
  {
    // A fixed normal is set only for helix paths: banking selects the method without the axis,
    // otherwise method 0 is used with the helix axis.
    if (m_fixedNormal.length() > 0)
      method = m_pOptions->bank() ? OdMdSweepInput::InterpolationMethod(2)
                                  : OdMdSweepInput::InterpolationMethod(0, m_fixedNormal);
    method.setEndScaling(m_pOptions->scaleFactor());
    // End twist applies only when not banking.
    if (!m_pOptions->bank())
      method.setEndTwist(m_pOptions->twistAngle());
    method.setIsKeepAngleMode(m_pOptions->align() != OdDbSweepOptions::kAlignSweepEntityToPath);
  }
  input.setInterpolationMethod(method);
  OdMdBody* raw = nullptr;
  OdResult res = OdMdSweep(&m_plane, m_loops, m_pathCurves, input).makeSweep(raw);
  // The input held pointers to m_contourOrigin and m_pathPoint; they are cleared once the sweep is
  // made.
  input.setContourOrigin(nullptr);
  input.setPathOrigin(nullptr);
  return resultGeometry(res, raw, result);
}

OdResult OdModelerGeometryNRImpl::createSweptSolid(OdDbEntity* pProfile, OdDbEntity* pPath, OdDbSweepOptions& options,
                                                   bool isSolid, bool notSupported)
{
  if (!pProfile || !pPath)
    return eInvalidInput;
  // Callers can mark a combination as unsupported, which returns before any work is done.
  if (notSupported)
    return eNotImplemented;
  MGImplSweepHelper helper;
  // init's result and the helper are both passed to runHelper.
  return runHelper(helper.init(pProfile, pPath, options, isSolid), helper);
}

OdResult OdModelerGeometryImpl::extrudeAlongPath(const OdDbRegion* pRegion, const OdDbEntity* pPath,
                                                 double draftAngle, bool isSolid)
{
  // A null or empty region, or a missing path, is rejected before a helper is made.
  if (!pRegion || pRegion->isNull() || !pPath)
    return eInvalidInput;
  MGImplSweepHelper helper;
  return runHelper(helper.initForRegion(pRegion, pPath, draftAngle, isSolid), helper);
}

OdResult OdModelerGeometryImpl::checkProfile(OdDbEntity* pProfile, int, bool)
{
  // The extra arguments are ignored; only the entity's type decides.
  return checkSweepProfile(pProfile);
}

OdResult OdModelerGeometryImpl::checkPath(OdDbEntity* pPath, int)
{
  return checkSweepPath(pPath);
}
