// Extrusion of regions and profile entities on the B-rep modeler.
#include "Operations/MGImplExtrudeHelper.h"

#include "DbModelerEntities.h"
#include "DbSweepOptions.h"
#include "DebugStuff.h"
#include "MdOperators.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "Operations/MGImplBaseHelper.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
const double kHalfPi = 1.5707963267948966;
}

OdResult MGImplExtrudeHelper::init(const OdDbEntity* pEnt, double height, double taperAngle, bool isSolid,
                                   const OdGeVector3d* pDirection)
{
  ODA_ASSERT(NULL != pEnt);
  const double pointTol = m_tol.equalPoint();
  if (std::fabs(height) <= pointTol)
    return eInvalidGeometryInput;
  if (std::fabs(taperAngle) >= kHalfPi - pointTol)
    return eInvalidGeometryInput;
  m_height = height;
  m_taperAngle = std::fabs(taperAngle) <= pointTol ? 0.0 : taperAngle;
  m_bSolid = isSolid;
  if (std::fabs(m_taperAngle) > m_tol.equalVector())
    return eNotImplemented;
  if (!pEnt)
    return eInvalidInput;
  if (OdResult res = initFromEntity(pEnt))
    return res;
  if (pDirection)
  {
    m_direction = *pDirection;
    const OdGeVector3d normal = m_plane.normal();
    if (!m_direction.isParallelTo(normal, m_tol))
      return eNotImplemented;
    if (m_direction.isPerpendicularTo(normal, m_tol))
      return eInvalidInput;
  }
  else
    m_direction = m_plane.normal();
  return eOk;
}

OdResult MGImplExtrudeHelper::run(OdRxObjectPtr& result)
{
  const double start = std::min(m_height, 0.0), end = std::max(m_height, 0.0);
  const OdGeTol& tol = m_tol;
  ODA_ASSERT(m_direction.isUnitLength(tol));
  OdMdBody* raw = nullptr;
  OdResult res = OdMdExtrusion(&m_plane, m_loops, m_direction, start, end, m_bSolid, false, m_tol).makeExtrusion(raw);
  return resultGeometry(res, raw, result);
}

OdResult OdModelerGeometryImpl::extrude(const OdDbRegion* pRegion, double height, double taperAngle, bool isSolid)
{
  if (!pRegion || pRegion->isNull())
    return eInvalidInput;
  MGImplExtrudeHelper helper;
  return runHelper(helper.init(pRegion, height, taperAngle, isSolid, nullptr), helper);
}

OdResult OdModelerGeometryImpl::createExtrudedSolid(OdDbEntity* pProfile, const OdGeVector3d& extrusion,
                                                    OdDbSweepOptions& options, bool isSolid)
{
  if (!pProfile)
    return eInvalidInput;
  MGImplExtrudeHelper helper;
  const double pointTol = helper.m_tol.equalPoint();
  if (std::fabs(options.startDraftDist()) > pointTol || std::fabs(options.endDraftDist()) > pointTol)
    return eNotImplemented;
  OdGeVector3d direction = extrusion;
  const double height = direction.normalizeGetLength(1e-300);
  helper.m_bValidate = false;
  return runHelper(helper.init(pProfile, height, options.draftAngle(), isSolid, &direction), helper);
}
