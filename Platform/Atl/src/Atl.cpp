// The non-template parts of ATL and MFC: the module, pointer encoding, module states, the fault hook.
#include <mutex>
#include <random>

#include "Afx.h"
#include "AtlCom.h"

namespace {
// Guards g_hook; atlFault copies the hook under this lock.
std::mutex g_hookMutex;
std::function<HRESULT(AtlCall)> g_hook;

uintptr_t pointerCookie() {
  // Computed once from two random draws. Static-local initialisation runs only once, even with
  // concurrent first callers.
  static const uintptr_t cookie = [] {
    std::random_device rd;
    return (static_cast<uintptr_t>(rd()) << 32) ^ rd();
  }();
  return cookie;
}

// Set per thread by AfxSetModuleState. Null means the application's state is used.
thread_local AFX_MODULE_STATE* t_moduleState = nullptr;
}  // namespace

void setAtlFaultHook(std::function<HRESULT(AtlCall)> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hook = std::move(hook);
}

HRESULT atlFault(AtlCall call) {
  std::function<HRESULT(AtlCall)> hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    // The hook is copied and called outside the lock, so it may call setAtlFaultHook or atlFault
    // itself without deadlocking.
    hook = g_hook;
  }
  return hook ? hook(call) : S_OK;
}

void* AtlEncodePointer(void* p) { return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(p) ^ pointerCookie()); }
// XOR with the same cookie undoes itself, so decoding is the same operation as encoding.
void* AtlDecodePointer(void* p) { return AtlEncodePointer(p); }

AFX_MODULE_STATE* AfxGetAppModuleState() {
  static AFX_MODULE_STATE state;
  return &state;
}

AFX_MODULE_STATE* AfxGetModuleState() { return t_moduleState ? t_moduleState : AfxGetAppModuleState(); }

void AfxSetModuleState(AFX_MODULE_STATE* state) { t_moduleState = state; }

HRESULT CComModule::Init(_ATL_OBJMAP_ENTRY* p, HINSTANCE h, const GUID* plibid) {
  m_pObjMap = p;
  m_hInst = h;
  // A resource instance set before (the language resources) stays.
  HINSTANCE none = nullptr;
  // The instance is stored only if no resource instance was set earlier.
  m_hInstResource.compare_exchange_strong(none, h);
  if (plibid) m_libid = *plibid;
  for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e)
    if (e->pfnObjectMain) e->pfnObjectMain(true);
  return S_OK;
}

void CComModule::Term() {
  // For each entry, ObjectMain(false) runs before its cached class object is released.
  for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
    if (e->pfnObjectMain) e->pfnObjectMain(false);
    if (e->pCF) {
      static_cast<IUnknown*>(AtlDecodePointer(e->pCF))->Release();
      e->pCF = nullptr;
    }
  }
  std::vector<std::pair<_ATL_TERMFUNC, void*>> funcs;
  {
    std::lock_guard<std::mutex> lock(m_termMutex);
    // The functions are run outside the lock. Functions added while they run go into a new list
    // and are not run by this Term.
    funcs.swap(m_termFuncs);
  }
  for (auto& [func, dw] : funcs) func(dw);
}

HRESULT CComModule::AddTermFunc(_ATL_TERMFUNC pFunc, void* dw) {
  std::lock_guard<std::mutex> lock(m_termMutex);
  m_termFuncs.emplace_back(pFunc, dw);
  return S_OK;
}

// The class object of a co-class of the map, made on first request under the module's critical section.
HRESULT CComModule::GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
    if (*e->pclsid != rclsid) continue;
    // Checked again under the critical section, so two threads racing here create only one
    // factory.
    if (!e->pCF) {
      CComCritSecLock<CComCriticalSection> lock(m_csObjMap);
      if (!e->pCF) {
        IUnknown* factory = nullptr;
        // The object-map creator is passed as pv so the factory's SetVoid stores it. The IUnknown
        // reference obtained here is the module's and is released by Term.
        HRESULT hr = e->pfnGetClassObject(reinterpret_cast<void*>(e->pfnCreateInstance), IID_IUnknown,
                                          reinterpret_cast<void**>(&factory));
        if (FAILED(hr)) return hr;
        e->pCF = static_cast<IUnknown*>(AtlEncodePointer(factory));
      }
    }
    // The QueryInterface adds the caller's reference. For a cached factory the count goes from 1
    // to 2, which locks the module.
    return static_cast<IUnknown*>(AtlDecodePointer(e->pCF))->QueryInterface(riid, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}
