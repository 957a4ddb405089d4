// Boolean operations of the B-rep modeler geometry: the result replacing this body, or handed to the caller.
#include "Operations/MGImplBooleanBaseHelper.h"

#include "DebugStuff.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"

OdResult OdModelerGeometryImpl::booleanOperation(OdRxObject* pDb, int operation, OdModelerGeometry* pOther, int kind,
                                                 int otherKind)
{
  MGImplBooleanHelper helper;
  OdRxObjectPtr result;
  if (OdResult res = runBoolean(helper, pDb, operation, this, pOther, kind, otherKind, result, nullptr))
    return res;
  if (result.isNull())
    return eNullResult;
  return takeResultBodies(result);
}

OdResult OdModelerGeometryImpl::booleanOperationToResult(OdRxObject* pDb, int operation, OdModelerGeometry* pOther,
                                                         int kind, int otherKind,
                                                         OdSmartPtr<OdModelerGeometry>& pResult,
                                                         OdArray<OdDbEntityPtr>* pResultEntities)
{
  const unsigned entitiesBefore = pResultEntities ? pResultEntities->size() : 0;
  MGImplBooleanHelper helper;
  OdRxObjectPtr pResultRxObject;
  OdResult res = runBoolean(helper, pDb, operation, this, pOther, kind, otherKind, pResultRxObject, pResultEntities);
  if (res != eOk || (pResultEntities && pResultEntities->size() != entitiesBefore))
  {
    ODA_ASSERT(pResultRxObject.isNull());
    return res;
  }
  if (pResultRxObject.isNull())
  {
    pResult.release();
    return eNullResult;
  }
  OdSmartPtr<OdModelerGeometryImpl> impl = OdModelerGeometryImpl::cast(pResultRxObject.get());
  if (impl.isNull())
    return eNotThatKindOfClass;
  pResult = impl.get();
  return eOk;
}
