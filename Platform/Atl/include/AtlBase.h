// ATL base: smart interface pointers, CComBSTR, critical sections, the module and the type-information holder.
#pragma once

#include <atomic>
#include <cwctype>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ComApi.h"
#include "OleAuto.h"
#include "OleModules.h"

// Failures an ATL test can inject: object and class-factory allocation, and the MFC start-up.
enum class AtlCall {
  CreateObject,     // allocation of a COM object by a creator
  WinAppInitInstance,  // CWinApp::InitInstance
};
void setAtlFaultHook(std::function<HRESULT(AtlCall)> hook);
HRESULT atlFault(AtlCall call);

template <class T>
class CComPtr {
 public:
  CComPtr() = default;
  CComPtr(T* p) : p(p) {  // NOLINT: implicit like ATL's
    if (p) p->AddRef();
  }
  CComPtr(const CComPtr& other) : CComPtr(other.p) {}
  CComPtr(CComPtr&& other) noexcept : p(other.p) { other.p = nullptr; }
  ~CComPtr() { Release(); }
  CComPtr& operator=(T* other) {
    if (other) other->AddRef();
    Release();
    p = other;
    return *this;
  }
  CComPtr& operator=(const CComPtr& other) { return *this = other.p; }
  CComPtr& operator=(CComPtr&& other) noexcept {
    if (this != std::addressof(other)) {
      Release();
      p = other.p;
      other.p = nullptr;
    }
    return *this;
  }
  void Release() {
    T* old = p;
    p = nullptr;
    if (old) old->Release();
  }
  T* operator->() const { return p; }
  operator T*() const { return p; }  // NOLINT
  T** operator&() { return &p; }     // for out parameters; the pointer must be empty
  void Attach(T* other) {
    Release();
    p = other;
  }
  T* Detach() {
    T* old = p;
    p = nullptr;
    return old;
  }
  HRESULT CopyTo(T** out) const {
    if (!out) return E_POINTER;
    *out = p;
    if (p) p->AddRef();
    return S_OK;
  }
  template <class Q>
  HRESULT QueryInterface(Q** out) const {
    return p->QueryInterface(iidOf<Q>(), reinterpret_cast<void**>(out));
  }

  T* p = nullptr;
};

template <class T>
class CComQIPtr : public CComPtr<T> {
 public:
  CComQIPtr() = default;
  explicit CComQIPtr(IUnknown* unk) {
    if (unk) unk->QueryInterface(iidOf<T>(), reinterpret_cast<void**>(&this->p));
  }
};

class CComBSTR {
 public:
  CComBSTR() = default;
  CComBSTR(const OLECHAR* s) : m_str(SysAllocString(s)) {}  // NOLINT
  CComBSTR(const CComBSTR& other) : m_str(other.Copy()) {}
  CComBSTR(CComBSTR&& other) noexcept : m_str(other.m_str) { other.m_str = nullptr; }
  ~CComBSTR() { SysFreeString(m_str); }
  CComBSTR& operator=(const CComBSTR& other) {
    if (this != std::addressof(other)) {
      SysFreeString(m_str);
      m_str = other.Copy();
    }
    return *this;
  }
  CComBSTR& operator=(CComBSTR&& other) noexcept {
    std::swap(m_str, other.m_str);
    return *this;
  }
  operator BSTR() const { return m_str; }  // NOLINT
  BSTR* operator&() { return &m_str; }
  UINT Length() const { return SysStringLen(m_str); }
  BSTR Copy() const { return m_str ? SysAllocStringLen(m_str, SysStringLen(m_str)) : nullptr; }
  BSTR Detach() {
    BSTR s = m_str;
    m_str = nullptr;
    return s;
  }
  void Attach(BSTR s) {
    SysFreeString(m_str);
    m_str = s;
  }
  void Empty() {
    SysFreeString(m_str);
    m_str = nullptr;
  }

  BSTR m_str = nullptr;
};

class CComCriticalSection {
 public:
  HRESULT Init() { return S_OK; }
  HRESULT Term() { return S_OK; }
  HRESULT Lock() {
    m_mutex.lock();
    return S_OK;
  }
  HRESULT Unlock() {
    m_mutex.unlock();
    return S_OK;
  }

 private:
  std::recursive_mutex m_mutex;
};

template <class TLock>
class CComCritSecLock {
 public:
  explicit CComCritSecLock(TLock& cs) : m_cs(cs) { m_cs.Lock(); }
  ~CComCritSecLock() { m_cs.Unlock(); }
  CComCritSecLock(const CComCritSecLock&) = delete;
  CComCritSecLock& operator=(const CComCritSecLock&) = delete;

 private:
  TLock& m_cs;
};

// Threading models: single-threaded objects count without interlocked operations.
class CComSingleThreadModel {
 public:
  static ULONG Increment(LONG* p) { return static_cast<ULONG>(++(*p)); }
  static ULONG Decrement(LONG* p) { return static_cast<ULONG>(--(*p)); }
};

class CComMultiThreadModel {
 public:
  static ULONG Increment(LONG* p) { return static_cast<ULONG>(InterlockedIncrement(p)); }
  static ULONG Decrement(LONG* p) { return static_cast<ULONG>(InterlockedDecrement(p)); }
};

// Pointers the module keeps to its class objects are stored encoded, as ATL stores them.
void* AtlEncodePointer(void* p);
void* AtlDecodePointer(void* p);

// One entry of the object map: a co-class the module serves.
struct _ATL_CATMAP_ENTRY;
struct _ATL_OBJMAP_ENTRY {
  const CLSID* pclsid;
  HRESULT (*pfnUpdateRegistry)(BOOL bRegister);
  HRESULT (*pfnGetClassObject)(void* pfnCreateInstance, REFIID riid, void** ppv);
  HRESULT (*pfnCreateInstance)(void* pUnkOuter, REFIID riid, void** ppv);
  IUnknown* pCF;  // the cached class object, encoded
  DWORD dwRegister;
  const OLECHAR* (*pfnGetObjectDescription)();
  const _ATL_CATMAP_ENTRY* (*pfnGetCategoryMap)();
  void (*pfnObjectMain)(bool bStarting);
};

using _ATL_TERMFUNC = void (*)(void* dw);

class CComModule;
// The ATL module of this image (each module of the process has its own, as each image links ATL in).
inline CComModule* _pAtlModule = nullptr;

// The module: lock count, LIBID, object map, class-object creation, resource instance, termination callbacks.
class CComModule {
 public:
  CComModule() { _pAtlModule = this; }
  virtual ~CComModule() {
    if (_pAtlModule == this) _pAtlModule = nullptr;
  }
  CComModule(const CComModule&) = delete;
  CComModule& operator=(const CComModule&) = delete;

  HRESULT Init(_ATL_OBJMAP_ENTRY* p, HINSTANCE h, const GUID* plibid = nullptr);
  void Term();

  LONG Lock() { return InterlockedIncrement(&m_nLockCnt); }
  LONG Unlock() { return InterlockedDecrement(&m_nLockCnt); }
  LONG GetLockCount() const { return m_nLockCnt; }

  HRESULT GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
  HRESULT AddTermFunc(_ATL_TERMFUNC pFunc, void* dw);

  HINSTANCE GetModuleInstance() const { return m_hInst; }
  HINSTANCE GetResourceInstance() const { return m_hInstResource.load(); }
  // Replaces the resource instance at once and answers the previous one.
  HINSTANCE SetResourceInstance(HINSTANCE h) { return m_hInstResource.exchange(h); }

  GUID m_libid = GUID_NULL;
  _ATL_OBJMAP_ENTRY* m_pObjMap = nullptr;
  CComCriticalSection m_csObjMap;
  CComCriticalSection m_csStaticDataInitAndTypeInfo;

 private:
  LONG m_nLockCnt = 0;
  HINSTANCE m_hInst = nullptr;
  std::atomic<HINSTANCE> m_hInstResource{nullptr};
  std::vector<std::pair<_ATL_TERMFUNC, void*>> m_termFuncs;
  std::mutex m_termMutex;
};

// Type information of one dual interface, loaded once from the registered type library and shared by all
// classes that dispatch that interface; a name-to-DISPID map answers single names without the type info.
class CComTypeInfoHolder {
 public:
  const GUID* m_pguid;
  const GUID* m_plibid;
  WORD m_wMajor;
  WORD m_wMinor;
  ITypeInfo* m_pInfo;
  std::unordered_map<std::wstring, DISPID>* m_pMap;

  HRESULT GetTI(LCID lcid, ITypeInfo** ppInfo) {
    if (!ppInfo) return E_POINTER;
    *ppInfo = nullptr;
    HRESULT hr = EnsureTI(lcid);
    if (SUCCEEDED(hr)) {
      *ppInfo = m_pInfo;
      m_pInfo->AddRef();
    }
    return hr;
  }

  HRESULT EnsureTI(LCID lcid) {
    if (m_pInfo && m_pMap) return S_OK;
    return GetTI(lcid);
  }

  HRESULT GetTypeInfo(UINT itinfo, LCID lcid, ITypeInfo** pptinfo) {
    if (!pptinfo) return E_POINTER;
    *pptinfo = nullptr;
    if (itinfo != 0) return DISP_E_BADINDEX;
    return GetTI(lcid, pptinfo);
  }

  HRESULT GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgdispid) {
    HRESULT hr = EnsureTI(lcid);
    if (FAILED(hr)) return hr;
    if (cNames == 1 && rgszNames && rgszNames[0] && rgdispid) {
      thread_local std::wstring key;  // reused: a lookup allocates nothing once it has grown
      key.assign(rgszNames[0]);
      for (auto& c : key) c = static_cast<wchar_t>(std::towlower(c));
      auto it = m_pMap->find(key);
      if (it != m_pMap->end()) {
        rgdispid[0] = it->second;
        return S_OK;
      }
    }
    return m_pInfo->GetIDsOfNames(rgszNames, cNames, rgdispid);
  }

  HRESULT Invoke(IDispatch* p, DISPID dispidMember, REFIID, LCID lcid, WORD wFlags, DISPPARAMS* pdispparams,
                 VARIANT* pvarResult, EXCEPINFO* pexcepinfo, UINT* puArgErr) {
    HRESULT hr = EnsureTI(lcid);
    if (FAILED(hr)) return hr;
    return m_pInfo->Invoke(p, dispidMember, wFlags, pdispparams, pvarResult, pexcepinfo, puArgErr);
  }

  static void Cleanup(void* pv) {
    auto* self = static_cast<CComTypeInfoHolder*>(pv);
    if (self->m_pInfo) self->m_pInfo->Release();
    self->m_pInfo = nullptr;
    delete self->m_pMap;
    self->m_pMap = nullptr;
  }

 private:
  static std::wstring lowerCase(const OLECHAR* s) {
    std::wstring out(s);
    for (auto& c : out) c = static_cast<wchar_t>(std::towlower(c));
    return out;
  }

  HRESULT GetTI(LCID lcid) {
    if (!_pAtlModule) return E_UNEXPECTED;
    CComCritSecLock<CComCriticalSection> lock(_pAtlModule->m_csStaticDataInitAndTypeInfo);
    if (m_pInfo && m_pMap) return S_OK;
    ITypeLib* lib = nullptr;
    HRESULT hr;
    // A library of this very module at the wildcard version would come from the module file; everything
    // else comes from the registry.
    if (*m_plibid == _pAtlModule->m_libid && m_wMajor == 0xFFFF && m_wMinor == 0xFFFF)
      hr = LoadTypeLib(OleModules::moduleName(_pAtlModule->GetModuleInstance()), &lib);
    else
      hr = LoadRegTypeLib(*m_plibid, m_wMajor, m_wMinor, lcid, &lib);
    if (FAILED(hr)) return hr;
    ITypeInfo* info = nullptr;
    hr = lib->GetTypeInfoOfGuid(*m_pguid, &info);
    lib->Release();
    if (FAILED(hr)) return hr;
    auto* map = new std::unordered_map<std::wstring, DISPID>;
    loadNames(info, *map);
    if (m_pInfo) m_pInfo->Release();
    delete m_pMap;
    m_pInfo = info;
    m_pMap = map;
    _pAtlModule->AddTermFunc(Cleanup, this);
    return S_OK;
  }

  // Names of the interface and of the interfaces it derives from; the nearest declaration wins.
  static void loadNames(ITypeInfo* info, std::unordered_map<std::wstring, DISPID>& map) {
    CComPtr<ITypeInfo> current(info);
    while (current) {
      TYPEATTR* attr = nullptr;
      if (FAILED(current->GetTypeAttr(&attr))) break;
      for (WORD i = 0; i < attr->cFuncs; ++i) {
        FUNCDESC* fd = nullptr;
        if (FAILED(current->GetFuncDesc(i, &fd))) continue;
        BSTR name = nullptr;
        if (SUCCEEDED(current->GetDocumentation(fd->memid, &name, nullptr, nullptr, nullptr)) && name)
          map.emplace(lowerCase(name), fd->memid);
        SysFreeString(name);
        current->ReleaseFuncDesc(fd);
      }
      const WORD bases = attr->cImplTypes;
      current->ReleaseTypeAttr(attr);
      HREFTYPE ref = 0;
      CComPtr<ITypeInfo> base;
      if (bases == 0 || FAILED(current->GetRefTypeOfImplType(0, &ref)) || FAILED(current->GetRefTypeInfo(ref, &base)))
        break;
      current = base;
    }
  }
};
