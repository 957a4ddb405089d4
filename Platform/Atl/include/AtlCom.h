// ATL COM support: object roots, CComObject and aggregation, creators, cached class factories, COM and object
// maps, IDispatchImpl over a type-information holder, connection points.
#pragma once

#include <cstdint>
#include <new>

#include "AtlBase.h"

// COM map: each entry turns a pointer to the class into a pointer to one of its interfaces.
struct _ATL_INTMAP_ENTRY {
  // Each map ends with an entry whose piid is null, and the lookup loops stop there; a map with no
  // interface entries would leave entry 0 without a cast to call.
  const IID* piid;
  // Takes a pointer to the map's class as void* and returns the interface sub-object. The
  // static_cast inside adjusts the address to that base.
  void* (*cast)(void* pThis);
};

// Shared state and default hooks for every object root. FinalConstruct, FinalRelease and SetVoid
// are found by ordinary name lookup, so a derived class that declares its own versions is the one
// the creators and destructors call.
class CComObjectRootBase {
 public:
  CComObjectRootBase() : m_dwRef(0) {}
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}
  void SetVoid(void*) {}
  void InternalFinalConstructAddRef() {}
  void InternalFinalConstructRelease() {}

  // The first entry of the map also answers IUnknown.
  static HRESULT InternalQueryInterface(void* pThis, const _ATL_INTMAP_ENTRY* pEntries, REFIID iid,
                                       void** ppvObject) {
    // The out pointer is cleared before the search, so every failure path leaves it null.
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    // IUnknown is answered by entry 0 whatever that entry's IID is, so the first interface listed
    // is the object's identity.
    if (iid == IID_IUnknown) {
      *ppvObject = pEntries[0].cast(pThis);
    } else {
      for (const _ATL_INTMAP_ENTRY* e = pEntries; e->piid; ++e) {
        if (*e->piid == iid) {
          *ppvObject = e->cast(pThis);
          break;
        }
      }
    }
    // A null cast result is reported as an unknown interface, the same as a missing entry.
    if (!*ppvObject) return E_NOINTERFACE;
    // The caller gets one new reference through the interface it asked for.
    static_cast<IUnknown*>(*ppvObject)->AddRef();
    return S_OK;
  }

  // These three are valid only once m_pOuterUnknown has been set, as CComContainedObject does; on
  // any other object they would read the count as a pointer.
  ULONG OuterAddRef() { return m_pOuterUnknown->AddRef(); }
  ULONG OuterRelease() { return m_pOuterUnknown->Release(); }
  HRESULT OuterQueryInterface(REFIID iid, void** ppvObject) { return m_pOuterUnknown->QueryInterface(iid, ppvObject); }

  // A contained object of an aggregate keeps the outer object instead of a count.
  union {
    // m_dwRef and m_pOuterUnknown share storage, so an object uses either the count or the outer
    // pointer, never both.
    LONG m_dwRef;
    IUnknown* m_pOuterUnknown;
  };
};

// Adds reference counting whose atomicity is chosen by the thread model's Increment and Decrement.
template <class ThreadModel>
class CComObjectRootEx : public CComObjectRootBase {
 public:
  using _ThreadModel = ThreadModel;
  ULONG InternalAddRef() { return ThreadModel::Increment(&m_dwRef); }
  ULONG InternalRelease() { return ThreadModel::Decrement(&m_dwRef); }
};

// Opens a static function holding a function-local array of map entries. The array is built on the
// first call to _GetEntries and kept for later calls.
#define BEGIN_COM_MAP(x)                                     \
 public:                                                     \
  using _ComMapClass = x;                                    \
  static const _ATL_INTMAP_ENTRY* _GetEntries() {            \
    static const _ATL_INTMAP_ENTRY _entries[] = {

// The capture-free lambda converts to the plain function pointer that the entry's cast field
// needs.
#define COM_INTERFACE_ENTRY(x) \
  {&iidOf<x>(), [](void* p) -> void* { return static_cast<x*>(static_cast<_ComMapClass*>(p)); }},

// Answers interface x through the base x2 where the class derives from x more than once.
#define COM_INTERFACE_ENTRY2(x, x2) \
  {&iidOf<x>(), [](void* p) -> void* { return static_cast<x*>(static_cast<x2*>(static_cast<_ComMapClass*>(p))); }},

// For an interface whose IID is given directly rather than found through iidOf.
#define COM_INTERFACE_ENTRY_IID(iid, x) \
  {&iid, [](void* p) -> void* { return static_cast<x*>(static_cast<_ComMapClass*>(p)); }},

// Closes the array with the null sentinel. It also defines _InternalQueryInterface and GetUnknown.
// GetUnknown hands back entry 0's interface without adding a reference.
#define END_COM_MAP()                                                                   \
  {nullptr, nullptr}                                                                    \
  }                                                                                     \
  ;                                                                                     \
  return _entries;                                                                      \
  }                                                                                     \
  HRESULT _InternalQueryInterface(REFIID iid, void** ppvObject) {                       \
    return InternalQueryInterface(this, _GetEntries(), iid, ppvObject);                 \
  }                                                                                     \
  IUnknown* GetUnknown() { return static_cast<IUnknown*>(_GetEntries()[0].cast(this)); }

// A plain object: counts its own references and locks the module while it lives.
template <class Base>
class CComObject : public Base {
 public:
  using _BaseClass = Base;
  // The pointer argument is ignored; it exists so CComCreator can construct every object form with
  // T(pv).
  explicit CComObject(void* = nullptr) {
    if (_pAtlModule) _pAtlModule->Lock();
  }
  virtual ~CComObject() {
    // The count is set to a large negative value before FinalRelease. An AddRef followed by a
    // Release inside FinalRelease then cannot bring it back to zero and delete the object a second
    // time.
    this->m_dwRef = -(INT32_MAX / 2);
    this->FinalRelease();
    if (_pAtlModule) _pAtlModule->Unlock();
  }
  ULONG AddRef() override { return this->InternalAddRef(); }
  ULONG Release() override {
    const ULONG l = this->InternalRelease();
    // The object deletes itself when the last reference goes, and its destructor then unlocks the
    // module.
    if (l == 0) delete this;
    return l;
  }
  HRESULT QueryInterface(REFIID iid, void** ppvObject) override { return this->_InternalQueryInterface(iid, ppvObject); }

  // A new object with reference count 0.
  static HRESULT CreateInstance(CComObject<Base>** pp) {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    // Through the fault hook this reports E_OUTOFMEMORY before allocating whenever the hook
    // returns a failure code.
    if (FAILED(atlFault(AtlCall::CreateObject))) return E_OUTOFMEMORY;
    auto* p = new (std::nothrow) CComObject<Base>();
    if (!p) return E_OUTOFMEMORY;
    p->SetVoid(nullptr);
    // The FinalConstruct call is bracketed by the add-ref and release hooks; in the base root both
    // do nothing.
    p->InternalFinalConstructAddRef();
    HRESULT hr = p->FinalConstruct();
    p->InternalFinalConstructRelease();
    // A failed FinalConstruct deletes the object at once. The destructor still runs FinalRelease
    // and unlocks the module.
    if (FAILED(hr)) {
      delete p;
      return hr;
    }
    *pp = p;
    return S_OK;
  }
};

// A class object the module keeps: it locks the module only while a client holds it too.
template <class Base>
class CComObjectCached : public Base {
 public:
  // It takes no module lock on construction. The module's own reference is not counted as a lock.
  explicit CComObjectCached(void* = nullptr) {}
  virtual ~CComObjectCached() {
    this->m_dwRef = -(INT32_MAX / 2);
    this->FinalRelease();
  }
  ULONG AddRef() override {
    const ULONG l = this->InternalAddRef();
    // Count 2 means a client now holds it alongside the module's reference. If a client's
    // QueryInterface takes the count from 1 to 2, the module is locked.
    if (l == 2 && _pAtlModule) _pAtlModule->Lock();
    return l;
  }
  ULONG Release() override {
    // Going back to 1 means only the module's reference is left, so the lock taken at 2 is
    // released. At 0 the object is deleted.
    const ULONG l = this->InternalRelease();
    if (l == 0) delete this;
    else if (l == 1 && _pAtlModule) _pAtlModule->Unlock();
    return l;
  }
  HRESULT QueryInterface(REFIID iid, void** ppvObject) override { return this->_InternalQueryInterface(iid, ppvObject); }
};

// The inner object of an aggregate: its IUnknown is the outer object's.
template <class Base>
class CComContainedObject : public Base {
 public:
  // The root constructor first zeroes the union, and this line then replaces it with the outer
  // object. From then on every IUnknown call goes to the outer object.
  explicit CComContainedObject(void* pv) { this->m_pOuterUnknown = static_cast<IUnknown*>(pv); }
  ULONG AddRef() override { return this->OuterAddRef(); }
  ULONG Release() override { return this->OuterRelease(); }
  HRESULT QueryInterface(REFIID iid, void** ppvObject) override { return this->OuterQueryInterface(iid, ppvObject); }
  IUnknown* GetControllingUnknown() { return this->m_pOuterUnknown; }
};

// The aggregatable form: its own IUnknown counts references; every other interface is the contained object's.
template <class contained>
class CComAggObject : public IUnknown, public CComObjectRootEx<typename contained::_ThreadModel> {
 public:
  // m_contained receives the outer object; this object's own root keeps the real count.
  explicit CComAggObject(void* pv) : m_contained(pv) {
    if (_pAtlModule) _pAtlModule->Lock();
  }
  virtual ~CComAggObject() {
    this->m_dwRef = -(INT32_MAX / 2);
    m_contained.FinalRelease();
    if (_pAtlModule) _pAtlModule->Unlock();
  }
  // Final construction belongs to the contained object, which derives from the user's class.
  HRESULT FinalConstruct() { return m_contained.FinalConstruct(); }
  ULONG AddRef() override { return this->InternalAddRef(); }
  ULONG Release() override {
    const ULONG l = this->InternalRelease();
    if (l == 0) delete this;
    return l;
  }
  HRESULT QueryInterface(REFIID iid, void** ppvObject) override {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    // Only IUnknown is answered by this object. Every other IID goes to the contained object's
    // map, and the reference it adds goes to the outer object.
    if (iid == IID_IUnknown) {
      *ppvObject = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return m_contained._InternalQueryInterface(iid, ppvObject);
  }

  CComContainedObject<contained> m_contained;
};

// Creators: make an object, run its final construction, answer the asked interface.
template <class T>
class CComCreator {
 public:
  // The result is the asked interface with one reference, or null with the object deleted.
  static HRESULT CreateInstance(void* pv, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (FAILED(atlFault(AtlCall::CreateObject))) return E_OUTOFMEMORY;
    // pv is both the constructor argument and the SetVoid argument. For a class factory it carries
    // the creator function; for an aggregate it carries the outer object.
    T* p = new (std::nothrow) T(pv);
    if (!p) return E_OUTOFMEMORY;
    p->SetVoid(pv);
    p->InternalFinalConstructAddRef();
    HRESULT hr = p->FinalConstruct();
    p->InternalFinalConstructRelease();
    // A new object has count 0. QueryInterface raises it to 1, and that reference is the caller's.
    if (SUCCEEDED(hr)) hr = p->QueryInterface(riid, ppv);
    // On any failure the object is deleted directly, because nothing else holds it.
    if (FAILED(hr)) delete p;
    return hr;
  }
};

// The plain form without an outer object, the aggregated form with one.
template <class T1, class T2>
class CComCreator2 {
 public:
  static HRESULT CreateInstance(void* pv, REFIID riid, void** ppv) {
    // A null pv selects the plain creator; any outer object selects the aggregated one.
    return pv == nullptr ? T1::CreateInstance(nullptr, riid, ppv) : T2::CreateInstance(pv, riid, ppv);
  }
};

using _ATL_CREATORFUNC = HRESULT (*)(void* pv, REFIID riid, void** ppv);

// The class object of a co-class; class factories count references with interlocked operations.
class CComClassFactory : public IClassFactory, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  // The factory's only map entry is IClassFactory, so it also answers IUnknown.
  BEGIN_COM_MAP(CComClassFactory)
  COM_INTERFACE_ENTRY(IClassFactory)
  END_COM_MAP()

  void SetVoid(void* pv) { m_pfnCreateInstance = reinterpret_cast<_ATL_CREATORFUNC>(pv); }

  // Fills ppvObj through the creator stored by SetVoid. The class factory's creator calls SetVoid
  // with the object map's pfnCreateInstance cast to a void pointer.
  HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObj) override {
    if (!ppvObj) return E_POINTER;
    *ppvObj = nullptr;
    // An aggregated object can only be asked for its own IUnknown.
    if (pUnkOuter && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    // pUnkOuter becomes the creator's pv, so CComCreator2 picks the aggregated form exactly when
    // an outer object is given.
    return m_pfnCreateInstance(pUnkOuter, riid, ppvObj);
  }
  // Each TRUE call locks the module once, and each FALSE call unlocks it once.
  HRESULT LockServer(BOOL fLock) override {
    if (_pAtlModule) fLock ? _pAtlModule->Lock() : _pAtlModule->Unlock();
    return S_OK;
  }

 private:
  // Stays null until SetVoid has run, which CComCreator does before final construction.
  _ATL_CREATORFUNC m_pfnCreateInstance = nullptr;
};

// Per co-class: the creators of its instances and of its class object. Every class is aggregatable.
template <class T, const CLSID* pclsid>
class CComCoClass {
 public:
  using _ClassFactoryCreatorClass = CComCreator<CComObjectCached<CComClassFactory>>;
  using _CreatorClass = CComCreator2<CComCreator<CComObject<T>>, CComCreator<CComAggObject<T>>>;
  // These static hooks supply the fixed per-class values that OBJECT_ENTRY reads into the object
  // map.
  static const CLSID& GetObjectCLSID() { return *pclsid; }
  static HRESULT UpdateRegistry(BOOL) { return S_OK; }
  static const OLECHAR* GetObjectDescription() { return nullptr; }
  static const _ATL_CATMAP_ENTRY* GetCategoryMap() { return nullptr; }
  static void ObjectMain(bool) {}
};

#define BEGIN_OBJECT_MAP(x) static _ATL_OBJMAP_ENTRY x[] = {
// Fills one object-map entry with the class's static hooks and creators. The cached class-object
// pointer starts null, and GetClassObject fills it on first request.
#define OBJECT_ENTRY(clsid, class)                                                                           \
  {&clsid,                                                                                                   \
   class ::UpdateRegistry,                                                                                   \
   class ::_ClassFactoryCreatorClass::CreateInstance,                                                        \
   class ::_CreatorClass::CreateInstance,                                                                    \
   nullptr,                                                                                                  \
   0,                                                                                                        \
   class ::GetObjectDescription,                                                                             \
   class ::GetCategoryMap,                                                                                   \
   class ::ObjectMain},
// The terminating entry has a null pclsid, which is where Init, Term and GetClassObject stop.
#define END_OBJECT_MAP() {nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr}};

// IDispatch over a static type-information holder shared by every class that dispatches interface T.
template <class T, const IID* piid, const GUID* plibid, WORD wMajor = 1, WORD wMinor = 0,
          class tihclass = CComTypeInfoHolder>
class IDispatchImpl : public T {
 public:
  // There is always exactly one type information for the dispatch interface.
  HRESULT GetTypeInfoCount(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 1;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT itinfo, LCID lcid, ITypeInfo** pptinfo) override {
    return _tih.GetTypeInfo(itinfo, lcid, pptinfo);
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgdispid) override {
    return _tih.GetIDsOfNames(riid, rgszNames, cNames, lcid, rgdispid);
  }
  HRESULT Invoke(DISPID dispidMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pdispparams,
                 VARIANT* pvarResult, EXCEPINFO* pexcepinfo, UINT* puArgErr) override {
    // The call target is the object's T sub-object, so the holder dispatches against the
    // interface's vtable.
    return _tih.Invoke(static_cast<T*>(this), dispidMember, riid, lcid, wFlags, pdispparams, pvarResult, pexcepinfo,
                       puArgErr);
  }

  // The holder is a static inline member, so there is one per distinct set of template arguments.
  // Every class using those same arguments shares it.
  static inline tihclass _tih = {piid, plibid, wMajor, wMinor, nullptr, nullptr};
};

// Connection points. The sink array of a point: slots freed by Unadvise are reused; cookies are slot + 1.
class CComDynamicUnkArray {
 public:
  CComDynamicUnkArray() = default;
  ~CComDynamicUnkArray() { delete[] m_ppUnk; }
  CComDynamicUnkArray(const CComDynamicUnkArray&) = delete;
  CComDynamicUnkArray& operator=(const CComDynamicUnkArray&) = delete;

  // Returns the cookie for the new sink, or 0 if allocation fails; 0 is never a valid cookie. No
  // reference is taken here; the caller's reference is stored.
  DWORD Add(IUnknown* pUnk) {
    for (int i = 0; i < m_nSize; ++i) {
      if (!m_ppUnk[i]) {
        m_ppUnk[i] = pUnk;
        return static_cast<DWORD>(i + 1);
      }
    }
    // The capacity doubles, starting at 2. For example, adding a third sink when both slots are
    // full grows the array to 4 slots. The sink goes into index 2 and its cookie is 3.
    const int grown = m_nSize == 0 ? 2 : m_nSize * 2;
    auto** fresh = new (std::nothrow) IUnknown*[grown]();
    // If allocation fails, the old array and size are left as they were.
    if (!fresh) return 0;
    for (int i = 0; i < m_nSize; ++i) fresh[i] = m_ppUnk[i];
    delete[] m_ppUnk;
    m_ppUnk = fresh;
    m_ppUnk[m_nSize] = pUnk;
    // The first new slot is the old size, so its cookie is the old size plus one.
    const DWORD cookie = static_cast<DWORD>(m_nSize + 1);
    m_nSize = grown;
    return cookie;
  }
  // Fails for a cookie outside the array or for a slot that is already empty, so one cookie cannot
  // be removed twice.
  BOOL Remove(DWORD dwCookie) {
    IUnknown** slot = find(dwCookie);
    if (!slot || !*slot) return FALSE;
    *slot = nullptr;
    return TRUE;
  }
  IUnknown* GetUnknown(DWORD dwCookie) const {
    IUnknown** slot = find(dwCookie);
    return slot ? *slot : nullptr;
  }
  // The range covers the whole capacity, including null slots, so callers must skip nulls.
  IUnknown** begin() const { return m_ppUnk; }
  IUnknown** end() const { return m_ppUnk + m_nSize; }
  int GetSize() const { return m_nSize; }

 private:
  IUnknown** find(DWORD dwCookie) const {
    // Cookie 0 and any cookie above the capacity map to no slot.
    if (dwCookie == 0 || dwCookie > static_cast<DWORD>(m_nSize)) return nullptr;
    return &m_ppUnk[dwCookie - 1];
  }

  IUnknown** m_ppUnk = nullptr;
  int m_nSize = 0;
};

// Enumerates a snapshot of items, each holding one reference that the enumerator owns.
template <class IEnum, class Item>
class CComSnapshotEnum : public IEnum {
 public:
  // The vector's items must already carry one reference each. The destructor releases those
  // references.
  explicit CComSnapshotEnum(std::vector<Item> items) : m_items(std::move(items)) {}
  virtual ~CComSnapshotEnum() {
    for (Item& i : m_items) unknownOf(i)->Release();
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == iidOf<IEnum>()) {
      *ppv = static_cast<IEnum*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The count starts at 1, and that first reference belongs to whoever created the enumerator.
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG l = --m_refs;
    if (l == 0) delete this;
    return l;
  }
  HRESULT Next(ULONG celt, Item* rgelt, ULONG* pceltFetched) override {
    // COM lets pceltFetched be null only when a single element is asked for.
    if (!rgelt || (celt > 1 && !pceltFetched)) return E_POINTER;
    ULONG n = 0;
    // Each element handed out gets its own reference for the caller, and the enumerator keeps its
    // own. With 3 items at position 2, Next(2) copies one element, sets n to 1 and returns
    // S_FALSE.
    for (; n < celt && m_pos < m_items.size(); ++n, ++m_pos) {
      rgelt[n] = m_items[m_pos];
      unknownOf(rgelt[n])->AddRef();
    }
    if (pceltFetched) *pceltFetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG celt) override {
    // The position is clamped to the end. It returns S_FALSE once the position has reached the
    // end.
    m_pos = std::min(m_items.size(), m_pos + celt);
    return m_pos < m_items.size() ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    m_pos = 0;
    return S_OK;
  }
  HRESULT Clone(IEnum** ppEnum) override {
    if (!ppEnum) return E_POINTER;
    // Each item gets an extra reference before the copy is made, so the clone owns its own set of
    // references.
    for (Item& i : m_items) unknownOf(i)->AddRef();
    auto* copy = new (std::nothrow) CComSnapshotEnum(m_items);
    if (!copy) return E_OUTOFMEMORY;
    copy->m_pos = m_pos;
    *ppEnum = copy;
    return S_OK;
  }

 private:
  // These overloads give the IUnknown that owns the reference for each item kind: the point
  // itself, or the sink in CONNECTDATA.
  static IUnknown* unknownOf(IConnectionPoint* p) { return p; }
  static IUnknown* unknownOf(const CONNECTDATA& d) { return d.pUnk; }

  std::vector<Item> m_items;
  size_t m_pos = 0;
  ULONG m_refs = 1;
};

// Names the connection point for one IID inside a class, for the connection-point map.
template <const IID* piid>
class _ICPLocator {
 public:
  // There is one base per IID, so CONNECTION_POINT_ENTRY can reach the right point by casting to
  // the locator for that IID.
  virtual IConnectionPoint* _LocCP() = 0;
};

// One connection point of T for interface *piid. The point is a sub-object whose references are the owner's.
template <class T, const IID* piid, class CDV = CComDynamicUnkArray>
class IConnectionPointImpl : public _ICPLocator<piid> {
 public:
  // The sub-object only stores a reference to its owner here and does not use it during
  // construction.
  IConnectionPointImpl() : m_point(*this) {}
  // Releases the one reference Advise stored for each sink that is still connected.
  ~IConnectionPointImpl() {
    for (IUnknown* p : m_vec)
      if (p) p->Release();
  }
  IConnectionPointImpl(const IConnectionPointImpl&) = delete;
  IConnectionPointImpl& operator=(const IConnectionPointImpl&) = delete;

  // Returns the point without adding a reference; callers add their own.
  IConnectionPoint* _LocCP() override { return &m_point; }

  CDV m_vec;

 private:
  class Point final : public IConnectionPoint {
   public:
    explicit Point(IConnectionPointImpl& owner) : m_owner(owner) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
      if (!ppv) return E_POINTER;
      if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
      }
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    // Counting is delegated to T's IUnknown, so T must derive from this class and have a COM map.
    // A reference on the point keeps the whole object alive.
    ULONG AddRef() override { return container()->AddRef(); }
    ULONG Release() override { return container()->Release(); }
    HRESULT GetConnectionInterface(IID* pIID) override {
      if (!pIID) return E_POINTER;
      *pIID = *piid;
      return S_OK;
    }
    // The container is found by asking T's IUnknown for IConnectionPointContainer.
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override {
      if (!ppCPC) return E_POINTER;
      return container()->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(ppCPC));
    }
    // The reference from querying the sink for the point's interface is the one kept in the array
    // until Unadvise.
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override {
      if (!pUnkSink || !pdwCookie) return E_POINTER;
      *pdwCookie = 0;
      IUnknown* sink = nullptr;
      if (FAILED(pUnkSink->QueryInterface(*piid, reinterpret_cast<void**>(&sink)))) return CONNECT_E_CANNOTCONNECT;
      const DWORD cookie = m_owner.m_vec.Add(sink);
      // When the array cannot grow, the sink's reference is given back and no cookie is issued.
      if (cookie == 0) {
        sink->Release();
        return E_OUTOFMEMORY;
      }
      *pdwCookie = cookie;
      return S_OK;
    }
    HRESULT Unadvise(DWORD dwCookie) override {
      IUnknown* sink = m_owner.m_vec.GetUnknown(dwCookie);
      // The sink pointer is read before its slot is cleared, so the stored reference can still be
      // released afterwards.
      if (!sink || !m_owner.m_vec.Remove(dwCookie)) return CONNECT_E_NOCONNECTION;
      sink->Release();
      return S_OK;
    }
    // Each live sink gets a reference for the snapshot. Its cookie is recomputed as index plus
    // one, matching what Add returned.
    HRESULT EnumConnections(IEnumConnections** ppEnum) override {
      if (!ppEnum) return E_POINTER;
      std::vector<CONNECTDATA> items;
      for (IUnknown** p = m_owner.m_vec.begin(); p != m_owner.m_vec.end(); ++p) {
        if (!*p) continue;
        (*p)->AddRef();
        items.push_back(CONNECTDATA{*p, static_cast<DWORD>(p - m_owner.m_vec.begin() + 1)});
      }
      auto* e = new (std::nothrow) CComSnapshotEnum<IEnumConnections, CONNECTDATA>(std::move(items));
      if (!e) return E_OUTOFMEMORY;
      *ppEnum = e;
      return S_OK;
    }

   private:
    // T must derive from this class, so the static_cast reaches the owning object. It uses
    // GetUnknown from END_COM_MAP.
    IUnknown* container() { return static_cast<T*>(&m_owner)->GetUnknown(); }
    IConnectionPointImpl& m_owner;
  };

  Point m_point;
};

struct _ATL_CONNMAP_ENTRY {
  const IID* piid;
  // Returns the point for this entry without adding a reference.
  IConnectionPoint* (*locate)(void* pThis);
};

#define BEGIN_CONNECTION_POINT_MAP(x)                       \
  using _atl_conn_classtype = x;                            \
  static const _ATL_CONNMAP_ENTRY* GetConnMap() {           \
    static const _ATL_CONNMAP_ENTRY _entries[] = {

// The cast through _ICPLocator picks the base for this IID, so the class must derive from exactly
// one point for each IID.
#define CONNECTION_POINT_ENTRY(iid)                                                             \
  {&iid, [](void* p) -> IConnectionPoint* {                                                     \
     return static_cast<_ICPLocator<&iid>*>(static_cast<_atl_conn_classtype*>(p))->_LocCP();   \
   }},

#define END_CONNECTION_POINT_MAP() \
  {nullptr, nullptr}               \
  }                                \
  ;                                \
  return _entries;                 \
  }

// Finds and lists the connection points of T's map, in map order.
template <class T>
class IConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  // The result lists the points in map order. Each point gets a reference, which goes to the owner
  // through the point's AddRef.
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override {
    if (!ppEnum) return E_POINTER;
    *ppEnum = nullptr;
    std::vector<IConnectionPoint*> points;
    for (const _ATL_CONNMAP_ENTRY* e = T::GetConnMap(); e->piid; ++e) {
      IConnectionPoint* cp = e->locate(static_cast<T*>(this));
      cp->AddRef();
      points.push_back(cp);
    }
    auto* en = new (std::nothrow) CComSnapshotEnum<IEnumConnectionPoints, IConnectionPoint*>(std::move(points));
    if (!en) return E_OUTOFMEMORY;
    *ppEnum = en;
    return S_OK;
  }
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override {
    if (!ppCP) return E_POINTER;
    *ppCP = nullptr;
    for (const _ATL_CONNMAP_ENTRY* e = T::GetConnMap(); e->piid; ++e) {
      // The first entry whose IID matches wins, and the point is returned with one new reference.
      if (*e->piid == riid) {
        *ppCP = e->locate(static_cast<T*>(this));
        (*ppCP)->AddRef();
        return S_OK;
      }
    }
    return CONNECT_E_NOCONNECTION;
  }
};
