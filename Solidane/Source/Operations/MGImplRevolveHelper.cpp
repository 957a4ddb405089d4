// Revolution of regions and profile entities on the B-rep modeler.
#include "Operations/MGImplRevolveHelper.h"

#include "DbModelerEntities.h"
#include "DbSweepOptions.h"
#include "DebugStuff.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeLine3d.h"
#include "MdOperators.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "Operations/MGImplBaseHelper.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Two pi: the largest revolution angle and the full parameter range split by the half arcs below.
const double kTwoPi = 6.283185307179586;
}

OdResult MGImplRevolveHelper::init(const OdDbEntity* pEnt, const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir,
                                   double startAngle, double revAngle, bool isSolid, bool isRegion)
{
  ODA_ASSERT(NULL != pEnt);
  // The angle is compared against the point tolerance, so a revolution of, say, 1e-12 radians is
  // refused before the profile is read.
  if (axisDir.isZeroLength(m_tol) || revAngle <= m_tol.equalPoint())
    return eInvalidGeometryInput;
  m_startAngle = startAngle;
  // A full turn caps the angle: 7.0 is stored as 6.2831..., while 1.5 stays 1.5.
  m_revAngle = std::min(revAngle, kTwoPi);
  m_bSolid = isSolid;
  // Only solids are made; a sheet is refused before the profile is read.
  if (!m_bSolid)
    return eNotImplemented;
  if (OdResult res = initFromEntity(pEnt))
    return res;
  const OdGeVector3d normal = m_plane.normal();
  if (isRegion)
  {
    // Projecting two points of the axis, not just its direction, keeps the axis position: the
    // projected point and the projection of one step along give the in-plane direction.
    OdGePoint3d second;
    m_plane.project(axisPoint, m_axisPoint, m_tol);
    m_plane.project(axisPoint + axisDir, second, m_tol);
    m_axisDir = second - m_axisPoint;
    // An axis along the region's normal projects both points onto one place and is refused here.
    if (m_axisDir.isZeroLength(m_tol))
      return eInvalidGeometryInput;
  }
  else
  {
    m_axisPoint = axisPoint;
    m_axisDir = axisDir;
    // An entity's axis is not projected; it must already run parallel to the profile plane.
    if (!m_axisDir.isPerpendicularTo(normal, m_tol))
      return eNotImplemented;
  }
  // Normalized after both paths, so the split below and the modeler get a unit direction.
  m_axisDir.normalize();
  if (normal.isParallelTo(axisDir, m_tol))
    return eInvalidInput;
  return splitClosedLoopsOnAxis();
}

OdResult MGImplRevolveHelper::splitClosedLoopsOnAxis()
{
  const OdGeLine3d axis(m_axisPoint, m_axisDir);
  for (OdArray<OdGeCurve3d*>& loop : m_loops)
  {
    // Only a single-curve loop can be one whole circle; loops of several curves pass unchanged.
    if (loop.size() != 1)
      continue;
    OdGeCurve3d* curve = loop[0];
    // An open single curve is flagged once in debug builds and left as it is.
    if (!curve->isClosed(OdGeContext::gTol))
    {
      ODA_FAIL_ONCE();
      continue;
    }
    OdGePoint3d centre;
    OdGeVector3d normal;
    double radius = 0;
    if (curve->type() == OdGe::kCircArc3d)
    {
      const OdGeCircArc3d* circle = static_cast<const OdGeCircArc3d*>(curve);
      centre = circle->center();
      normal = circle->normal();
      radius = circle->radius();
    }
    else if (curve->type() == OdGe::kEllipArc3d && static_cast<OdGeEllipArc3d*>(curve)->isCircular())
    {
      const OdGeEllipArc3d* ellipse = static_cast<const OdGeEllipArc3d*>(curve);
      centre = ellipse->center();
      normal = ellipse->normal();
      // A circular ellipse has equal radii, so its major radius is the circle's radius.
      radius = ellipse->majorRadius();
    }
    else
      continue;
    // Where the circle touches the axis (wherever its parameters start), it is cut into the half from there to
    // the far side and the half back, running as the circle did.
    const OdGePoint3d touch = axis.closestPointTo(centre);
    // Tangency test: the centre's distance to the axis must equal the radius within the point
    // tolerance. E.g. centre (0,2,0), radius 2, axis along x through the origin: touch is the
    // origin at distance 2, so the circle is split there and at (0,4,0); with radius 1.5 it stays
    // whole.
    if (std::fabs(touch.distanceTo(centre) - radius) > m_tol.equalPoint())
      continue;
    const OdGeVector3d toTouch = touch - centre;
    // Both arcs use the touch direction as reference, so the first runs 0 to pi from the touch to
    // the far side and the second pi to two pi back; the old curve is deleted once both are in the
    // loop.
    loop[0] = new OdGeCircArc3d(centre, normal, toTouch, radius, 0, kTwoPi / 2);
    loop.push_back(new OdGeCircArc3d(centre, normal, toTouch, radius, kTwoPi / 2, kTwoPi));
    delete curve;
  }
  return eOk;
}

OdResult MGImplRevolveHelper::run(OdRxObjectPtr& result)
{
  OdMdBody* raw = nullptr;
  // The end angle is the start plus the capped angle.
  OdResult res = OdMdRevolution(&m_plane, m_loops, m_axisPoint, m_axisDir, m_startAngle, m_startAngle + m_revAngle,
                                m_bSolid ? 0 : 1, m_tol)
                   .makeRevolution(raw);
  return resultGeometry(res, raw, result);
}

OdResult OdModelerGeometryImpl::revolve(const OdDbRegion* pRegion, const OdGePoint3d& axisPoint,
                                        const OdGeVector3d& axisDir, double angleOfRevolution, bool isSolid)
{
  if (!pRegion || pRegion->isNull())
    return eInvalidInput;
  MGImplRevolveHelper helper;
  // A region always starts its revolution at angle 0 and has its axis projected into its plane.
  return runHelper(helper.init(pRegion, axisPoint, axisDir, 0.0, angleOfRevolution, isSolid, true), helper);
}

OdResult OdModelerGeometryImpl::createRevolvedSolid(OdDbEntity* pProfile, const OdGePoint3d& axisPoint,
                                                    const OdGeVector3d& axisDir, double revAngle, double startAngle,
                                                    OdDbRevolveOptions&, bool isSolid)
{
  if (!pProfile)
    return eInvalidInput;
  // Unlike the extrusion of an entity, the transfer of the result keeps the brep builder's validator on.
  MGImplRevolveHelper helper;
  return runHelper(helper.init(pProfile, axisPoint, axisDir, startAngle, revAngle, isSolid, false), helper);
}
