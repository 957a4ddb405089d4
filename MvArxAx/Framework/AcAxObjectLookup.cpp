// Wrapper lookup and creation: the link manager first, then a wrapper of the co-class the object names.
#include "AcAxObjectLookup.h"

#include <functional>

#include "AcAxCatchChain.h"
#include "AcAxOleLinkManager.h"
#include "AcadBaseDatabase.h"
#include "AcadBaseObject.h"
#include "AtlBase.h"
#include "AutoCAD.h"
#include "ComApi.h"
#include "MvArxAxModule.h"

// Interface id that AcAxGetDatabase asks the new database wrapper for, so that it can bind the
// wrapper to the native database through SetDatabase.
const IID IID_IAcadBaseDatabase = {0x7C31A5EF, 0x02E7, 0x4BEC, {0xB2, 0x46, 0x87, 0x62, 0x0A, 0xD0, 0x3B, 0x5D}};

namespace
{
// Runs its stored action when the scope ends; a new action first runs the armed one.
class ScopeAction
{
public:
  ScopeAction() = default;
  ScopeAction(const ScopeAction&) = delete;
  ScopeAction& operator=(const ScopeAction&) = delete;
  ~ScopeAction() { runArmed(); }

  void set(std::function<void()> action)
  {
    runArmed();
    m_action = std::move(action);
    m_armed = true;
  }

private:
  void runArmed()
  {
    if (!m_armed)
      return;
    m_armed = false;
    m_action();
  }

  std::function<void()> m_action;
  bool m_armed = false;
};

const CLSID& fallbackCoClass(AcDbObject* pObj)
{
  return pObj->isKindOf(AcDbEntity::desc()) ? CLSID_AcadEntity : CLSID_AcadObject;
}

HRESULT objectLookup(IUnknown** ppUnk, AcDbObject* pObj, IDispatch* pApp)
{
  if (!ppUnk || !pObj)
    return E_INVALIDARG;
  // Declared before the downgrade so that its destructor runs upgradeOpen on every exit after a
  // successful downgrade, including the early return of a found wrapper and a thrown status from a
  // later call.
  ScopeAction restoreWrite;
  if (pObj->isWriteEnabled())
  {
    // The object stays open for read through the lookup and the wrapper setup. If the downgrade
    // fails, nothing is armed, so no upgrade follows.
    const Acad::ErrorStatus es = pObj->downgradeOpen();
    if (es != Acad::eOk)
      throw es;
    // The status of the upgrade is not reported.
    restoreWrite.set([pObj] { pObj->upgradeOpen(); });
  }
  *ppUnk = AcAxGetOleLinkManager()->GetIUnknown(pObj);
  // The link manager already holds a wrapper for this object; the AddRef gives the caller its own
  // reference.
  if (*ppUnk)
  {
    (*ppUnk)->AddRef();
    return S_OK;
  }

  // A status 0 with an unusable CLSID is used as it is.
  CLSID clsid = GUID_NULL;
  // If the object cannot name its class id, a wrapper of the entity or plain object co-class is
  // made, chosen by whether it derives from AcDbEntity.
  if (pObj->getClassID(&clsid) != Acad::eOk)
    clsid = fallbackCoClass(pObj);
  IUnknown* wrapper = nullptr;
  // The internal creator is tried first. Only if it fails is the class created in process through
  // COM, and any partial result is released first.
  if (FAILED(CAcAxOleLinkManager::CreateInternalObject(clsid, &wrapper)))
  {
    if (wrapper)
      wrapper->Release();
    wrapper = nullptr;
    const HRESULT hr =
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&wrapper));
    if (FAILED(hr))
    {
      if (wrapper)
        wrapper->Release();
      return hr;
    }
  }
  AcDbObjectId id = pObj->objectId();
  // Binds the new wrapper to the object's id and the application. On failure the only reference is
  // released, so the caller receives nothing.
  const HRESULT hr = CAcAxOleLinkManager::SetupCOMObject(wrapper, pApp, id, AcDbObjectId::kNull, nullptr);
  if (FAILED(hr))
  {
    wrapper->Release();
    return hr;
  }
  *ppUnk = wrapper;
  return S_OK;
}
}  // namespace

HRESULT AcAxGetIUnknownOfObject(IUnknown** ppUnk, AcDbObject* pObj, IDispatch* pApp)
{
  return runInCatchChain([&] { return objectLookup(ppUnk, pObj, pApp); });
}

HRESULT AcAxGetIUnknownOfObject(IUnknown** ppUnk, AcDbObjectId& objId, IDispatch* pApp)
{
  return runInCatchChain([&] {
    // Opened for read only long enough to find the AcDbObject counterpart. If dynamic_cast yields
    // null, objectLookup answers E_INVALIDARG.
    OdDbObjectPtr opened = convertAdOc(objId).safeOpenObject(OdDb::kForRead);
    auto* object = dynamic_cast<AcDbObject*>(AcOdBridge::getOrCreateAcRxObject(opened.get()));
    const HRESULT hr = AcAxGetIUnknownOfObject(ppUnk, object, pApp);
    opened.release();
    return hr;
  });
}

HRESULT AcAxGetDatabase(AcDbDatabase* pDb, IDispatch* pApp, IDispatch** ppDb)
{
  return runInCatchChain([&]() -> HRESULT {
    if (!pDb)
      return E_INVALIDARG;
    if (!ppDb)
      return E_POINTER;
    *ppDb = nullptr;
    // A database already known to the link manager answers with a new IDispatch reference from its
    // registered wrapper.
    if (IUnknown* known = AcAxGetOleLinkManager()->GetIUnknown(pDb))
      return known->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppDb));

    CComPtr<IClassFactory> factory;
    if (FAILED(_Module.GetClassObject(CLSID_AcadDatabase, IID_IClassFactory, reinterpret_cast<void**>(&factory.p))))
      throw E_NOINTERFACE;
    CComPtr<IAcadDatabase> database;
    if (FAILED(factory->CreateInstance(nullptr, IID_IAcadDatabase, reinterpret_cast<void**>(&database.p))))
      throw E_NOINTERFACE;
    CComPtr<IRetrieveApplication> retrieve;
    if (FAILED(database->QueryInterface(IID_IRetrieveApplication, reinterpret_cast<void**>(&retrieve.p))))
      throw E_NOINTERFACE;
    // Failures of SetApp and SetDatabase are returned as they are; the CComPtr members then
    // release the unregistered wrapper. Failures to reach an interface are thrown as E_NOINTERFACE
    // instead.
    HRESULT hr = retrieve->SetApp(pApp);
    if (FAILED(hr))
      return hr;
    CComPtr<IAcadBaseDatabase> base;
    if (FAILED(database->QueryInterface(IID_IAcadBaseDatabase, reinterpret_cast<void**>(&base.p))))
      throw E_NOINTERFACE;
    hr = base->SetDatabase(pDb);
    if (FAILED(hr))
      return hr;
    // Registered only after both binding steps succeed, so a later call finds it at the lookup
    // above instead of making a second wrapper.
    AcAxGetOleLinkManager()->SetIUnknown(pDb, database);
    if (FAILED(database->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppDb))))
      throw E_NOINTERFACE;
    return S_OK;
  });
}

int32_t AcAxGetObjectId32(const int64_t& id64) { return acutGetObjectId32(id64); }

int64_t AcAxGetObjectId64(const int32_t& id32) { return acutGetObjectId64(id32); }
