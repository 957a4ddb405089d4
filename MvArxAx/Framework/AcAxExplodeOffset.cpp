// Explode and Offset: the drawing library makes the new entities, this makes and hands out their wrappers.
#include "AcAxExplodeOffset.h"

#include <cmath>
#include <vector>

#include "AcAxBoundObject.h"
#include "AcAxObjectLookup.h"
#include "AcadApplication.h"
#include "AtlBase.h"
#include "DbCurve.h"
#include "OleAuto.h"

namespace
{
// The IDispatch of the wrapper that a lookup (called with the place of its answer) answers.
template <class Lookup>
HRESULT dispatchOf(Lookup lookup, CComPtr<IDispatch>& out)
{
  CComPtr<IUnknown> unknown;
  const HRESULT hr = lookup(&unknown.p);
  if (FAILED(hr))
    return hr;
  if (!unknown)
    return E_FAIL;
  return unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&out.p));
}

bool finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

OdDbBlockTableRecordPtr openOwnerBlock(const OdDbObjectId& ownerId)
{
  return AcAxOpenBound<OdDbBlockTableRecord>(convertAdOc(ownerId), OdDb::kForWrite);
}
}  // namespace

HRESULT AcAxExplode(const AcDbObjectId& objId, VARIANT* pArrayObjs)
{
  if (!pArrayObjs)
    return E_POINTER;
  return runInCatchChain([&]() -> HRESULT {
    OdDbEntityPtr entity = AcAxOpenBound<OdDbEntity>(objId, OdDb::kForWrite);
    const OdDbObjectId ownerId = entity->ownerId();
    if (ownerId.isNull())
      return E_INVALIDARG;
    OdDbBlockTableRecordPtr owner = openOwnerBlock(ownerId);
    OdDbObjectIdArray ids;
    const OdResult res = entity->explodeToBlock(owner.get(), &ids);
    if (res != eOk)
      throw OdError(res);
    AcAxNewEntities made;
    for (const OdDbObjectId& id : ids)
      made.add(id);
    std::vector<CComPtr<IDispatch>> wrappers(made.ids().size());
    for (size_t i = 0; i < wrappers.size(); ++i)
      if (const HRESULT hr = AcAxWrapObject(made.ids()[i], IID_IDispatch, reinterpret_cast<void**>(&wrappers[i].p));
          FAILED(hr))
        return hr;
    const HRESULT hr = AcAxAnswerDispatchArray(wrappers, pArrayObjs);
    if (SUCCEEDED(hr))
      made.keep();
    return hr;
  });
}

HRESULT AcAxOffset(const AcDbObjectId& objId, double distance, VARIANT* pOffsetCurves)
{
  if (!pOffsetCurves)
    return E_POINTER;
  return runInCatchChain([&]() -> HRESULT {
    AcAxNewEntities made;  // goes last, when the new curves are closed
    OdDbCurvePtr curve = AcAxOpenBound<OdDbCurve>(objId, OdDb::kForRead);
    OdRxObjectPtrArray offsets;
    if (curve->getOffsetCurves(distance, offsets) != eOk)
      return E_FAIL;
    // An offset a double cannot hold (one of a curve far out, by 1e308) is refused as one that cannot be made.
    for (const OdRxObjectPtr& offset : offsets)
    {
      auto* entity = dynamic_cast<OdDbEntity*>(offset.get());
      OdGeExtents3d box;
      if (entity && entity->getGeomExtents(box) == eOk && !(finite(box.minPoint()) && finite(box.maxPoint())))
        return E_FAIL;
    }
    OdDbBlockTableRecordPtr owner = openOwnerBlock(curve->ownerId());
    IDispatch* application = AcadGetIDispatch(false);
    std::vector<CComPtr<IDispatch>> wrappers;
    for (const OdRxObjectPtr& offset : offsets)
    {
      auto* entity = dynamic_cast<OdDbEntity*>(offset.get());
      if (!entity)
        continue;  // only entities have a place in a block
      made.add(owner->appendOdDbEntity(entity));
      auto* host = dynamic_cast<AcDbObject*>(AcOdBridge::getOrCreateAcRxObject(entity));
      CComPtr<IDispatch> wrapper;
      const HRESULT hr =
          host ? dispatchOf([&](IUnknown** unknown) { return AcAxGetIUnknownOfObject(unknown, host, application); },
                            wrapper)
               : E_FAIL;
      if (FAILED(hr))
        return hr;
      wrappers.push_back(wrapper);
    }
    offsets.clear();  // closes the new curves
    const HRESULT hr = AcAxAnswerDispatchArray(wrappers, pOffsetCurves);
    if (SUCCEEDED(hr))
      made.keep();
    return hr;
  });
}
