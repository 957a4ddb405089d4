// OdModelerGeometryImpl: its runtime class, and the answers its modeling operations give until they run on the modeler.
#include "ModelerGeometryNR/ModelerGeometryImpl.h"

#include "Operations/MGImplPlanarBaseHelper.h"
#include "RxObjectImpl.h"

ODRX_CONS_DEFINE_MEMBERS(OdModelerGeometryImpl, OdModelerGeometry, RXIMPL_CONSTR)

OdResult OdModelerGeometryImpl::getCachedSilhouettes(OdArray<OdSharedPtr<OdGeCurve3d> >&) const
{
  return eOk;
}

OdResult OdModelerGeometryImpl::booleanOperationToResult(OdRxObject*, int, OdModelerGeometry*, int, int,
                                                         OdSmartPtr<OdModelerGeometry>&, OdArray<OdDbEntityPtr>*)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryImpl::booleanOperation(OdRxObject*, int, OdModelerGeometry*, int, int)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryImpl::generateSectionGeometry(SectionGeometryRequest&, OdDbEntity*, bool*)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryImpl::getRegionProperties(double& area) const
{
  if (bodyType() != 3)
    return eNotImplemented;
  MGImplPlanarBaseHelper helper;
  if (OdResult res = helper.initFromGeometry(this))
    return res;
  return helper.getArea(area);
}
