// Explode and Offset: the drawing library makes the new entities, this makes and hands out their wrappers.
#include "AcAxExplodeOffset.h"

#include <vector>

#include "AcAxBoundObject.h"
#include "AcAxObjectLookup.h"
#include "AcadApplication.h"
#include "AtlBase.h"
#include "DbCurve.h"
#include "OleAuto.h"

namespace
{
// The entities a call appended, erased again unless the call succeeds.
class NewEntities
{
public:
  NewEntities() = default;
  NewEntities(const NewEntities&) = delete;
  NewEntities& operator=(const NewEntities&) = delete;
  ~NewEntities()
  {
    if (m_kept)
      return;
    for (const OdDbObjectId& id : m_ids)
      if (OdDbObjectPtr entity = id.openObject(OdDb::kForWrite); !entity.isNull())
        entity->erase(true);
  }
  void add(const OdDbObjectId& id) { m_ids.push_back(id); }
  const std::vector<OdDbObjectId>& ids() const { return m_ids; }
  void keep() { m_kept = true; }

private:
  std::vector<OdDbObjectId> m_ids;
  bool m_kept = false;
};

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

// The wrappers in a new array of IDispatch (one reference each) in the caller's VARIANT. Creating or locking the
// array failing is E_FAIL, reaching its data that call's HRESULT.
HRESULT answerArray(const std::vector<CComPtr<IDispatch>>& wrappers, VARIANT* out)
{
  SAFEARRAYBOUND bound = {static_cast<ULONG>(wrappers.size()), 0};
  SAFEARRAY* array = SafeArrayCreate(VT_DISPATCH, 1, &bound);
  if (!array)
    return E_FAIL;
  if (FAILED(SafeArrayLock(array)))
  {
    SafeArrayDestroy(array);
    return E_FAIL;
  }
  IDispatch** data = nullptr;
  const HRESULT hr = SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
  if (FAILED(hr))
  {
    SafeArrayUnlock(array);
    SafeArrayDestroy(array);
    return hr;
  }
  for (size_t i = 0; i < wrappers.size(); ++i)
  {
    data[i] = wrappers[i];
    data[i]->AddRef();
  }
  SafeArrayUnaccessData(array);
  SafeArrayUnlock(array);
  out->vt = VT_ARRAY | VT_DISPATCH;
  out->parray = array;
  return S_OK;
}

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
    NewEntities made;
    for (const OdDbObjectId& id : ids)
      made.add(id);
    IDispatch* application = AcadGetIDispatch(false);
    std::vector<CComPtr<IDispatch>> wrappers(made.ids().size());
    for (size_t i = 0; i < wrappers.size(); ++i)
    {
      AcDbObjectId id = convertAdOc(made.ids()[i]);
      const HRESULT hr = dispatchOf(
          [&](IUnknown** unknown) { return AcAxGetIUnknownOfObject(unknown, id, application); }, wrappers[i]);
      if (FAILED(hr))
        return hr;
    }
    const HRESULT hr = answerArray(wrappers, pArrayObjs);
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
    NewEntities made;  // goes last, when the new curves are closed
    OdDbCurvePtr curve = AcAxOpenBound<OdDbCurve>(objId, OdDb::kForRead);
    OdRxObjectPtrArray offsets;
    if (curve->getOffsetCurves(distance, offsets) != eOk)
      return E_FAIL;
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
    const HRESULT hr = answerArray(wrappers, pOffsetCurves);
    if (SUCCEEDED(hr))
      made.keep();
    return hr;
  });
}
