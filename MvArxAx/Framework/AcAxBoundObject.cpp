// The normal rules of the creation members and the wrapping of the entities they make.
#include "AcAxBoundObject.h"

#include "AcAxObjectLookup.h"
#include "AcadApplication.h"
#include "AtlBase.h"
#include "OleAuto.h"

OdGeVector3d AcAxWorldZNormal(const OdDbDatabase&) { return OdGeVector3d::kZAxis; }

OdGeVector3d AcAxCurrentUcsNormal(const OdDbDatabase& db)
{
  const OdGeVector3d x = db.getUCSXDIR();
  const OdGeVector3d y = db.getUCSYDIR();
  return OdGeVector3d(x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x);
}

AcAxNewEntities::~AcAxNewEntities()
{
  if (m_kept)
    return;
  for (const OdDbObjectId& id : m_ids)
    if (OdDbObjectPtr entity = id.openObject(OdDb::kForWrite); !entity.isNull())
      entity->erase(true);
}

HRESULT AcAxWrapObject(const OdDbObjectId& id, const IID& iid, void** ppResult)
{
  AcDbObjectId hostId = convertAdOc(id);
  CComPtr<IUnknown> wrapper;
  const HRESULT hr = AcAxGetIUnknownOfObject(&wrapper.p, hostId, AcadGetIDispatch(false));
  if (FAILED(hr))
    return hr;
  return wrapper ? wrapper->QueryInterface(iid, ppResult) : E_FAIL;
}

HRESULT AcAxAnswerDispatchArray(const std::vector<CComPtr<IDispatch>>& wrappers, VARIANT* out)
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

HRESULT AcAxWrapNewEntity(const OdDbObjectId& id, const IID& iid, void** ppResult)
{
  AcAxNewEntities made;
  made.add(id);
  const HRESULT hr = AcAxWrapObject(id, iid, ppResult);
  if (SUCCEEDED(hr))
    made.keep();
  return hr;
}
