// OdModelerGeometryImpl: its runtime class, and the answers its modeling operations give until they run on the modeler.
#include "ModelerGeometryNR/ModelerGeometryImpl.h"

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
