// ITypeLib and ITypeInfo over the description tables; ITypeInfo::Invoke coerces arguments and calls through thunks.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OleAuto.h"
#include "TypeLibDesc.h"

using namespace OleTypeLib;

namespace {

constexpr MEMBERID MEMBERID_NIL = DISPID_UNKNOWN;

// Compares case-insensitively one character at a time with towlower. A null on either side never
// matches, so a member or parameter without a name can't be found by name. The final check needs
// both strings to end together, so "Get" does not match "GetX".
bool sameName(const OLECHAR* a, const OLECHAR* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (std::towlower(*a) != std::towlower(*b)) return false;
  return *a == *b;
}

class StdTypeLib;

// Holds its library and its TypeDesc by reference and owns neither. The library owns each instance
// through m_infos, so an instance must never outlive its library.
class StdTypeInfo final : public ITypeInfo {
 public:
  StdTypeInfo(StdTypeLib& lib, const TypeDesc& desc, UINT index) : m_lib(lib), m_desc(desc), m_index(index) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetTypeAttr(TYPEATTR** ppTypeAttr) override;
  HRESULT GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) override;
  HRESULT GetVarDesc(UINT index, VARDESC** ppVarDesc) override;
  HRESULT GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) override;
  HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) override;
  HRESULT GetImplTypeFlags(UINT index, INT* pImplTypeFlags) override;
  HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override;
  HRESULT Invoke(PVOID pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                 EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
  HRESULT GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                           BSTR* pBstrHelpFile) override;
  HRESULT GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) override;
  HRESULT GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) override;
  // Pairs with the single new in GetTypeAttr, which allocates nothing else.
  void ReleaseTypeAttr(TYPEATTR* pTypeAttr) override { delete pTypeAttr; }
  void ReleaseFuncDesc(FUNCDESC* pFuncDesc) override;
  void ReleaseVarDesc(VARDESC* pVarDesc) override;

  const TypeDesc& desc() const { return m_desc; }

 private:
  // The type info of the base interface, or null at the root of the chain.
  const StdTypeInfo* base() const;
  // The member that answers memid for the flags, searched up the chain; `self` follows to the declaring interface.
  const FuncDesc* findFunc(MEMBERID memid, WORD flags, void*& self) const;
  // The first member, of any kind, whose name matches case-insensitively. The search covers this
  // type, then each base in turn.
  const FuncDesc* findByName(const OLECHAR* name) const;
  // The first member with the DISPID, whatever its kind, searched up the chain.
  const FuncDesc* findByMemid(MEMBERID memid) const;

  StdTypeLib& m_lib;
  const TypeDesc& m_desc;
  // The position of this type in the library, reported back by GetContainingTypeLib.
  UINT m_index;
};

class StdTypeLib final : public ITypeLib {
 public:
  // Builds one type info per table entry, in table order, so the vector index, the map value and
  // m_index always agree. emplace keeps the first entry when two types share a name, so a later
  // duplicate is reachable only by index or GUID.
  explicit StdTypeLib(const LibDesc& desc) : m_desc(desc) {
    m_infos.reserve(desc.cTypes);
    for (UINT i = 0; i < desc.cTypes; ++i) {
      m_infos.push_back(std::make_unique<StdTypeInfo>(*this, desc.types[i], i));
      m_byName.emplace(desc.types[i].name, i);
    }
  }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ITypeLib) {
      *ppv = static_cast<ITypeLib*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The count starts at 1, so the creator holds the first reference without calling AddRef.
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    // The destructor is private, so Release is the only way to destroy the library. Destroying it
    // destroys every type info in m_infos with it.
    if (left == 0) delete this;
    return left;
  }

  UINT GetTypeInfoCount() override { return m_desc.cTypes; }

  HRESULT GetTypeInfo(UINT index, ITypeInfo** ppTInfo) override {
    if (!ppTInfo) return E_INVALIDARG;
    *ppTInfo = nullptr;
    if (index >= m_desc.cTypes) return TYPE_E_ELEMENTNOTFOUND;
    *ppTInfo = m_infos[index].get();
    AddRef();
    return S_OK;
  }

  HRESULT GetTypeInfoType(UINT index, TYPEKIND* pTKind) override {
    if (!pTKind) return E_INVALIDARG;
    if (index >= m_desc.cTypes) return TYPE_E_ELEMENTNOTFOUND;
    *pTKind = m_desc.types[index].kind;
    return S_OK;
  }

  HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) override {
    if (!ppTinfo) return E_INVALIDARG;
    *ppTinfo = nullptr;
    for (UINT i = 0; i < m_desc.cTypes; ++i) {
      // Types without a GUID are skipped. The first match wins, and GetTypeInfo adds the reference
      // for the caller.
      if (m_desc.types[i].guid && *m_desc.types[i].guid == guid) return GetTypeInfo(i, ppTinfo);
    }
    return TYPE_E_ELEMENTNOTFOUND;
  }

  HRESULT GetLibAttr(TLIBATTR** ppTLibAttr) override {
    if (!ppTLibAttr) return E_INVALIDARG;
    auto* attr = new TLIBATTR{};
    attr->guid = m_desc.libid;
    attr->lcid = m_desc.lcid;
    attr->syskind = m_desc.syskind;
    attr->wMajorVerNum = m_desc.majorVersion;
    attr->wMinorVerNum = m_desc.minorVersion;
    *ppTLibAttr = attr;
    return S_OK;
  }

  HRESULT GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                           BSTR* pBstrHelpFile) override {
    const OLECHAR* name = nullptr;
    const OLECHAR* doc = nullptr;
    // Index -1 asks about the library itself rather than one of its types.
    if (index == -1) {
      name = m_desc.name;
      doc = m_desc.helpString;
    } else if (index >= 0 && static_cast<UINT>(index) < m_desc.cTypes) {
      name = m_desc.types[index].name;
      doc = m_desc.types[index].doc;
    } else {
      return TYPE_E_ELEMENTNOTFOUND;
    }
    if (pBstrName) *pBstrName = SysAllocString(name);
    if (pBstrDocString) *pBstrDocString = SysAllocString(doc);
    // No help context or help file is kept, so these are always reported as 0 and null.
    if (pdwHelpContext) *pdwHelpContext = 0;
    if (pBstrHelpFile) *pBstrHelpFile = nullptr;
    return S_OK;
  }

  void ReleaseTLibAttr(TLIBATTR* pTLibAttr) override { delete pTLibAttr; }

  // Returns null rather than failing when the index is out of range.
  StdTypeInfo* info(UINT index) { return index < m_infos.size() ? m_infos[index].get() : nullptr; }
  StdTypeInfo* infoByName(const OLECHAR* name) {
    if (!name) return nullptr;
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : m_infos[it->second].get();
  }
  // Returns -1 for a null or unknown name. The index found here is also used as the HREFTYPE by
  // GetRefTypeOfImplType and GetRefTypeInfo.
  int indexOf(const OLECHAR* name) const {
    if (!name) return -1;
    auto it = m_byName.find(name);
    return it == m_byName.end() ? -1 : static_cast<int>(it->second);
  }
  const LibDesc& desc() const { return m_desc; }

 private:
  ~StdTypeLib() = default;

  LibDesc m_desc;
  std::atomic<ULONG> m_refs{1};
  std::vector<std::unique_ptr<StdTypeInfo>> m_infos;
  // The transparent std::less<> lets find take an OLECHAR pointer directly instead of building a
  // temporary wstring.
  std::map<std::wstring, UINT, std::less<>> m_byName;
};

// Type infos live as long as their library: they count on the library's references.
HRESULT StdTypeInfo::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_ITypeInfo) {
    *ppv = static_cast<ITypeInfo*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}
// The returned count is the library's count, shared by every type info in it.
ULONG StdTypeInfo::AddRef() { return m_lib.AddRef(); }
ULONG StdTypeInfo::Release() { return m_lib.Release(); }

// Only dispatch and interface types have a chain. A base name that names no type in this library
// ends the chain there.
const StdTypeInfo* StdTypeInfo::base() const {
  if (m_desc.kind != TKIND_DISPATCH && m_desc.kind != TKIND_INTERFACE) return nullptr;
  return m_lib.infoByName(m_desc.baseName);
}

const FuncDesc* StdTypeInfo::findFunc(MEMBERID memid, WORD flags, void*& self) const {
  // A member matches when its memid is equal and its kind shares at least one bit with flags. A
  // property getter and setter can share a memid: flags of DISPATCH_PROPERTYGET pick the getter,
  // and DISPATCH_METHOD | DISPATCH_PROPERTYGET accepts either a method or a getter.
  for (const StdTypeInfo* t = this; t; t = t->base()) {
    const TypeDesc& d = t->m_desc;
    for (USHORT i = 0; i < d.cFuncs; ++i) {
      if (d.funcs[i].memid == memid && (d.funcs[i].kind & flags)) return &d.funcs[i];
    }
    // The instance pointer is converted only when moving on to a real base. That way, when a
    // member is found in a base, self points at that base's part of the object.
    if (!t->base()) break;
    if (self && d.toBase) self = d.toBase(self);
  }
  return nullptr;
}

const FuncDesc* StdTypeInfo::findByName(const OLECHAR* name) const {
  for (const StdTypeInfo* t = this; t; t = t->base()) {
    for (USHORT i = 0; i < t->m_desc.cFuncs; ++i)
      if (sameName(t->m_desc.funcs[i].name, name)) return &t->m_desc.funcs[i];
  }
  return nullptr;
}

const FuncDesc* StdTypeInfo::findByMemid(MEMBERID memid) const {
  for (const StdTypeInfo* t = this; t; t = t->base()) {
    for (USHORT i = 0; i < t->m_desc.cFuncs; ++i)
      if (t->m_desc.funcs[i].memid == memid) return &t->m_desc.funcs[i];
  }
  return nullptr;
}

HRESULT StdTypeInfo::GetTypeAttr(TYPEATTR** ppTypeAttr) {
  if (!ppTypeAttr) return E_INVALIDARG;
  auto* attr = new TYPEATTR{};
  attr->guid = m_desc.guid ? *m_desc.guid : GUID_NULL;
  attr->lcid = m_lib.desc().lcid;
  attr->memidConstructor = MEMBERID_NIL;
  attr->memidDestructor = MEMBERID_NIL;
  attr->typekind = m_desc.kind;
  attr->cFuncs = m_desc.cFuncs;
  attr->cVars = m_desc.cConsts;
  // For a coclass this counts its implemented interfaces. Any other type reports one implemented
  // type whenever it names a base, even if that base is missing from the library.
  attr->cImplTypes = m_desc.kind == TKIND_COCLASS ? m_desc.cImpls : (m_desc.baseName ? 1 : 0);
  // The reported vtable never covers fewer than seven slots. It grows to the highest slot used
  // anywhere in the chain: a highest slot of 9 gives 10 * 8 = 80 bytes on a 64-bit build.
  SHORT lastSlot = 6;
  for (const StdTypeInfo* t = this; t; t = t->base())
    for (USHORT i = 0; i < t->m_desc.cFuncs; ++i) lastSlot = std::max<SHORT>(lastSlot, t->m_desc.funcs[i].slot);
  attr->cbSizeVft = static_cast<WORD>((lastSlot + 1) * sizeof(void*));
  attr->wTypeFlags = m_desc.flags;
  attr->wMajorVerNum = m_lib.desc().majorVersion;
  attr->wMinorVerNum = m_lib.desc().minorVersion;
  attr->tdescAlias.vt = m_desc.aliasVt;
  *ppTypeAttr = attr;
  return S_OK;
}

// The index counts only this type's own members, not those inherited from a base. The result must
// be freed with ReleaseFuncDesc, because the parameter array is a separate allocation.
HRESULT StdTypeInfo::GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) {
  if (!ppFuncDesc) return E_INVALIDARG;
  *ppFuncDesc = nullptr;
  if (index >= m_desc.cFuncs) return TYPE_E_ELEMENTNOTFOUND;
  const FuncDesc& f = m_desc.funcs[index];
  auto* fd = new FUNCDESC{};
  fd->memid = f.memid;
  fd->funckind = FUNC_PUREVIRTUAL;
  fd->invkind = f.kind;
  fd->cParams = f.cParams;
  // The offset is the slot times the pointer size, so slot 7 gives 56 on a 64-bit build.
  fd->oVft = static_cast<SHORT>(f.slot * sizeof(void*));
  fd->elemdescFunc.tdesc.vt = VT_HRESULT;
  // Value-initialised, so every field not set below is zero. With no parameters it stays null,
  // which delete[] in ReleaseFuncDesc accepts.
  fd->lprgelemdescParam = f.cParams ? new ELEMDESC[f.cParams]{} : nullptr;
  for (SHORT p = 0; p < f.cParams; ++p) {
    fd->lprgelemdescParam[p].tdesc.vt = f.params[p].vt;
    fd->lprgelemdescParam[p].paramdesc.wParamFlags = f.params[p].flags;
    // Each parameter flagged optional is counted, wherever it sits in the list.
    if (f.params[p].flags & PARAMFLAG_FOPT) ++fd->cParamsOpt;
  }
  *ppFuncDesc = fd;
  return S_OK;
}

void StdTypeInfo::ReleaseFuncDesc(FUNCDESC* pFuncDesc) {
  if (!pFuncDesc) return;
  delete[] pFuncDesc->lprgelemdescParam;
  delete pFuncDesc;
}

HRESULT StdTypeInfo::GetVarDesc(UINT index, VARDESC** ppVarDesc) {
  if (!ppVarDesc) return E_INVALIDARG;
  *ppVarDesc = nullptr;
  if (index >= m_desc.cConsts) return TYPE_E_ELEMENTNOTFOUND;
  auto* vd = new VARDESC{};
  // Constants get memids offset from their index, so constant 2 reports 0x40000002.
  vd->memid = static_cast<MEMBERID>(0x40000000 + index);
  vd->varkind = VAR_CONST;
  vd->elemdescVar.tdesc.vt = VT_I4;
  vd->lpvarValue = new VARIANT;
  VariantInit(vd->lpvarValue);
  vd->lpvarValue->vt = VT_I4;
  vd->lpvarValue->lVal = m_desc.consts[index].value;
  *ppVarDesc = vd;
  return S_OK;
}

void StdTypeInfo::ReleaseVarDesc(VARDESC* pVarDesc) {
  if (!pVarDesc) return;
  // Plain delete is enough here because the value is always a VT_I4 and holds no resource.
  delete pVarDesc->lpvarValue;
  delete pVarDesc;
}

// Fills element 0 with the member name, then the parameter names in order, skipping the
// return-value parameter, until cMaxNames are filled. For Foo(a, b, [retval] r) a limit of 10
// yields 3 names, a limit of 2 yields Foo and a, and a limit of 0 yields none.
HRESULT StdTypeInfo::GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) {
  if (!rgBstrNames || !pcNames) return E_INVALIDARG;
  *pcNames = 0;
  // findByMemid takes the first member with this memid, so for a property whose getter and setter
  // share a memid, the names come from whichever is declared first.
  const FuncDesc* f = findByMemid(memid);
  if (!f) return TYPE_E_ELEMENTNOTFOUND;
  if (cMaxNames == 0) return S_OK;
  rgBstrNames[(*pcNames)++] = SysAllocString(f->name);
  for (SHORT p = 0; p < f->cParams && *pcNames < cMaxNames; ++p) {
    if (f->params[p].flags & PARAMFLAG_FRETVAL) continue;
    rgBstrNames[(*pcNames)++] = SysAllocString(f->params[p].name);
  }
  return S_OK;
}

HRESULT StdTypeInfo::GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) {
  if (!pRefType) return E_INVALIDARG;
  int target = -1;
  // A coclass answers for each implemented interface by its table index. Any other type answers
  // only index 0, which is its base.
  if (m_desc.kind == TKIND_COCLASS) {
    if (index < m_desc.cImpls) target = m_lib.indexOf(m_desc.impls[index].typeName);
  } else if (index == 0) {
    target = m_lib.indexOf(m_desc.baseName);
  }
  if (target < 0) return TYPE_E_ELEMENTNOTFOUND;
  *pRefType = static_cast<HREFTYPE>(target);
  return S_OK;
}

HRESULT StdTypeInfo::GetImplTypeFlags(UINT index, INT* pImplTypeFlags) {
  if (!pImplTypeFlags) return E_INVALIDARG;
  // Only coclasses carry flags on their implemented types.
  if (m_desc.kind != TKIND_COCLASS || index >= m_desc.cImpls) return TYPE_E_ELEMENTNOTFOUND;
  *pImplTypeFlags = m_desc.impls[index].flags;
  return S_OK;
}

HRESULT StdTypeInfo::GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_INVALIDARG;
  // The HREFTYPE is the library index handed out by GetRefTypeOfImplType, so an index out of range
  // fails there with TYPE_E_ELEMENTNOTFOUND.
  return m_lib.GetTypeInfo(hRefType, ppTInfo);
}

HRESULT StdTypeInfo::GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) {
  if (!ppTLib) return E_INVALIDARG;
  *ppTLib = &m_lib;
  // This is the same counter that the type info's own AddRef uses.
  m_lib.AddRef();
  if (pIndex) *pIndex = m_index;
  return S_OK;
}

HRESULT StdTypeInfo::GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                      BSTR* pBstrHelpFile) {
  const OLECHAR* name = nullptr;
  const OLECHAR* doc = nullptr;
  // MEMBERID_NIL asks about the type itself. For members only the name is kept, so their doc
  // string comes back as whatever SysAllocString gives for null.
  if (memid == MEMBERID_NIL) {
    name = m_desc.name;
    doc = m_desc.doc;
  } else {
    const FuncDesc* f = findByMemid(memid);
    if (!f) return TYPE_E_ELEMENTNOTFOUND;
    name = f->name;
  }
  if (pBstrName) *pBstrName = SysAllocString(name);
  if (pBstrDocString) *pBstrDocString = SysAllocString(doc);
  if (pdwHelpContext) *pdwHelpContext = 0;
  if (pBstrHelpFile) *pBstrHelpFile = nullptr;
  return S_OK;
}

HRESULT StdTypeInfo::GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) {
  if (!rgszNames || !pMemId || cNames == 0) return E_INVALIDARG;
  // Every output is preset, so any name that isn't matched is left as DISPID_UNKNOWN.
  for (UINT i = 0; i < cNames; ++i) pMemId[i] = DISPID_UNKNOWN;
  const FuncDesc* f = findByName(rgszNames[0]);
  if (!f) return DISP_E_UNKNOWNNAME;
  pMemId[0] = f->memid;
  HRESULT hr = S_OK;
  // Parameter names answer their position; get and put forms of a property share their names.
  for (UINT n = 1; n < cNames; ++n) {
    bool found = false;
    for (const StdTypeInfo* t = this; t && !found; t = t->base()) {
      for (USHORT i = 0; i < t->m_desc.cFuncs && !found; ++i) {
        const FuncDesc& g = t->m_desc.funcs[i];
        if (g.memid != f->memid) continue;
        for (SHORT p = 0; p < g.cParams; ++p) {
          if (sameName(g.params[p].name, rgszNames[n]) && !(g.params[p].flags & PARAMFLAG_FRETVAL)) {
            pMemId[n] = p;
            found = true;
            break;
          }
        }
      }
    }
    if (!found) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

// A few elements on the stack, more on the heap: calls seldom have more than a handful of parameters.
template <class T, size_t N>
class SmallArray {
 public:
  // m_data must stay declared after m_heap, because its initialiser assigns m_heap and members are
  // initialised in declaration order. All N local elements are always constructed, even when the
  // heap is used.
  SmallArray(size_t n, const T& init) : m_data(n <= N ? m_local : (m_heap = std::make_unique<T[]>(n)).get()) {
    std::fill(m_data, m_data + n, init);
  }
  // A copy would leave m_data pointing into the source's local buffer.
  SmallArray(const SmallArray&) = delete;
  SmallArray& operator=(const SmallArray&) = delete;
  T& operator[](size_t i) { return m_data[i]; }
  T* data() { return m_data; }

 private:
  T m_local[N];
  std::unique_ptr<T[]> m_heap;
  T* m_data;
};

// The arguments of one call after coercion; owns the temporaries it made.
class CallArguments {
 public:
  // Every value starts as VT_EMPTY and every pointer as null, until pass or slot sets it for a
  // parameter.
  explicit CallArguments(SHORT n) : m_n(n), m_owned(n, emptyVariant()), m_ptrs(n, nullptr), m_ownsValue(n, false) {
    VariantInit(&m_retval);
  }
  // Only slots marked as owned are cleared. Shallow copies of the caller's arguments are left
  // alone, because the caller still owns what they point at. The result is always cleared, so a
  // result handed out must be reset first.
  ~CallArguments() {
    for (SHORT i = 0; i < m_n; ++i)
      if (m_ownsValue[i]) VariantClear(&m_owned[i]);
    VariantClear(&m_retval);
  }
  CallArguments(const CallArguments&) = delete;
  CallArguments& operator=(const CallArguments&) = delete;

  VARIANT* const* pointers() { return m_ptrs.data(); }
  // The thunk sees the caller's own VARIANT, so anything it writes goes straight back to the
  // caller.
  void pass(SHORT p, VARIANT* given) { m_ptrs[p] = given; }
  // Passing owned = true makes the destructor clear the slot even when the call fails later.
  VARIANT& slot(SHORT p, bool owned) {
    if (owned) m_ownsValue[p] = true;
    m_ptrs[p] = &m_owned[p];
    return m_owned[p];
  }
  VARIANT& retval() { return m_retval; }

 private:
  static VARIANT emptyVariant() {
    VARIANT v;
    VariantInit(&v);
    return v;
  }

  SHORT m_n;
  SmallArray<VARIANT, 8> m_owned;
  SmallArray<VARIANT*, 8> m_ptrs;
  SmallArray<bool, 8> m_ownsValue;
  VARIANT m_retval;
};

HRESULT coerceArgument(const ParamDesc& param, VARIANT* given, VARIANT& out) {
  const VARTYPE base = param.vt & VT_TYPEMASK;
  // out is VT_EMPTY when this is called, so nothing is leaked by writing into it. When the query
  // below fails, out still holds the coerced value and its owner clears it.
  HRESULT hr = VariantChangeType(&out, given, 0, param.vt);
  if (FAILED(hr)) return hr;
  // For a null interface pointer the coercion result stands without a query. Otherwise the pointer
  // is swapped for the requested interface, and the reference from the coercion is released.
  if ((base == VT_DISPATCH || base == VT_UNKNOWN) && param.iid && out.punkVal) {
    void* asked = nullptr;
    if (FAILED(out.punkVal->QueryInterface(*param.iid, &asked))) return DISP_E_TYPEMISMATCH;
    out.punkVal->Release();
    out.punkVal = static_cast<IUnknown*>(asked);
  }
  return S_OK;
}

HRESULT StdTypeInfo::Invoke(PVOID pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams,
                            VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (!pvInstance || !pDispParams) return E_INVALIDARG;
  const DISPPARAMS& dp = *pDispParams;
  // Named arguments are counted within cArgs, so there can't be more of them than arguments in
  // total.
  if (dp.cNamedArgs > dp.cArgs || (dp.cArgs && !dp.rgvarg) || (dp.cNamedArgs && !dp.rgdispidNamedArgs))
    return E_INVALIDARG;
  void* self = pvInstance;
  const FuncDesc* f = findFunc(memid, wFlags, self);
  // A member that has no thunk is reported just as if it did not exist.
  if (!f || !f->thunk) return DISP_E_MEMBERNOTFOUND;

  const bool isPut = (f->kind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF)) != 0;
  SHORT nIn = f->cParams;
  // A trailing return-value parameter takes no argument from the caller. With cParams 3 and the
  // last marked retval, nIn is 2.
  if (nIn > 0 && (f->params[nIn - 1].flags & PARAMFLAG_FRETVAL)) --nIn;
  auto argError = [puArgErr](UINT index) {
    if (puArgErr) *puArgErr = index;
  };

  // Which argument goes to which parameter: named ones first in rgvarg, positional ones reversed after them.
  SmallArray<int, 8> source(f->cParams, -1);
  // A put must pass its new value as the first named argument, under DISPID_PROPERTYPUT.
  if (isPut && (dp.cNamedArgs == 0 || dp.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)) return DISP_E_PARAMNOTFOUND;
  for (UINT k = 0; k < dp.cNamedArgs; ++k) {
    const DISPID id = dp.rgdispidNamedArgs[k];
    int target;
    if (id == DISPID_PROPERTYPUT) {
      if (!isPut || k != 0) {
        argError(k);
        return DISP_E_PARAMNOTFOUND;
      }
      // The new value of a put is always the last in-parameter.
      target = nIn - 1;
    } else {
      // For a put, named ids may address only the parameters before the value. An id that is
      // already taken is rejected as a duplicate.
      const SHORT named = isPut ? nIn - 1 : nIn;
      if (id < 0 || id >= named || source[id] >= 0) {
        argError(k);
        return DISP_E_PARAMNOTFOUND;
      }
      target = id;
    }
    source[target] = static_cast<int>(k);
  }
  // With cArgs 3 and one named argument, positional is 2: rgvarg[2] goes to parameter 0, rgvarg[1]
  // to parameter 1, and rgvarg[0] is the named one.
  const UINT positional = dp.cArgs - dp.cNamedArgs;
  if (positional > static_cast<UINT>(isPut ? nIn - 1 : nIn)) return DISP_E_BADPARAMCOUNT;
  for (UINT p = 0; p < positional; ++p) {
    const int index = static_cast<int>(dp.cArgs - 1 - p);
    // A parameter given both by position and by name is rejected.
    if (source[p] >= 0) {
      argError(static_cast<UINT>(index));
      return DISP_E_PARAMNOTFOUND;
    }
    source[p] = index;
  }

  CallArguments args(f->cParams);
  for (SHORT p = 0; p < nIn; ++p) {
    const ParamDesc& param = f->params[p];
    if (source[p] < 0) {
      // A required parameter that got no argument fails without naming an argument index.
      if (!(param.flags & PARAMFLAG_FOPT)) return DISP_E_BADPARAMCOUNT;
      // An omitted optional parameter arrives as the error value DISP_E_PARAMNOTFOUND.
      VARIANT& missing = args.slot(p, false);
      missing.vt = VT_ERROR;
      missing.scode = DISP_E_PARAMNOTFOUND;
      continue;
    }
    VARIANT* given = &dp.rgvarg[source[p]];
    const bool omitted = given->vt == VT_ERROR && given->scode == DISP_E_PARAMNOTFOUND;
    // The caller may mark an argument as missing only where the parameter is optional.
    if (omitted && !(param.flags & PARAMFLAG_FOPT)) {
      argError(static_cast<UINT>(source[p]));
      return DISP_E_PARAMNOTOPTIONAL;
    }
    if (param.vt & VT_BYREF) {
      // By-reference parameters take the caller's storage as it is: the types must agree.
      if (given->vt != param.vt || !given->byref) {
        argError(static_cast<UINT>(source[p]));
        return DISP_E_TYPEMISMATCH;
      }
      args.pass(p, given);
    } else if (param.vt == VT_VARIANT || (given->vt == param.vt && !param.iid)) {
      args.slot(p, false) = *given;
    } else {
      VARIANT& coerced = args.slot(p, true);
      if (HRESULT hr = coerceArgument(param, given, coerced); FAILED(hr)) {
        argError(static_cast<UINT>(source[p]));
        return hr;
      }
    }
  }

  // The result parameter points into a VARIANT of its own type, handed to the caller on success.
  VARIANT retRef;
  VariantInit(&retRef);
  const bool hasRetval = nIn < f->cParams;
  if (hasRetval) {
    // The return-value parameter keeps its by-reference type in retRef. The storage it points at
    // holds the plain type.
    const VARTYPE base = f->params[nIn].vt & ~VT_BYREF;
    VARIANT& ret = args.retval();
    // Zeroing leaves the result VT_EMPTY, with an empty payload, until it is set below.
    std::memset(&ret, 0, sizeof(ret));
    retRef.vt = f->params[nIn].vt;
    if (base == VT_VARIANT) {
      retRef.pvarVal = &ret;
    } else {
      ret.vt = base;
      // The payload of a VARIANT starts at one address, so the thunk's write lands in the right
      // member. For VT_BSTR | VT_BYREF, ret.vt is VT_BSTR and the thunk writes the BSTR into
      // ret.bstrVal.
      retRef.byref = &ret.llVal;
    }
    args.pass(nIn, &retRef);
  }

  // The thunk receives the instance pointer adjusted for the declaring interface, and one pointer
  // per parameter in declaration order.
  const HRESULT hr = f->thunk(self, args.pointers());
  if (FAILED(hr)) {
    // Resets the result without clearing it, so the destructor frees nothing the thunk may have
    // left behind. The thunk's failure code is reported only in scode.
    if (hasRetval) VariantInit(&args.retval());
    if (pExcepInfo) {
      std::memset(pExcepInfo, 0, sizeof(*pExcepInfo));
      pExcepInfo->scode = hr;
    }
    return DISP_E_EXCEPTION;
  }
  if (hasRetval && pVarResult) {
    *pVarResult = args.retval();
    VariantInit(&args.retval());
  }
  // Success codes other than S_OK from the thunk are passed through unchanged.
  return hr;
}

}  // namespace

namespace OleTypeLib {
HRESULT CreateTypeLib(const LibDesc& desc, ITypeLib** pptlib) {
  if (!pptlib) return E_INVALIDARG;
  *pptlib = new StdTypeLib(desc);
  return S_OK;
}
}  // namespace OleTypeLib
