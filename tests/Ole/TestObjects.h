// Small COM objects for the OLE tests: a counted object that answers a fixed set of interfaces.
#pragma once

#include <initializer_list>
#include <vector>

#include "OleAuto.h"

// Reference counting and QueryInterface over the IIDs the object is told to answer.
template <class Interface>
class CountedObject : public Interface {
 public:
  explicit CountedObject(std::initializer_list<IID> answers = {}) : m_answers(answers) {}
  virtual ~CountedObject() = default;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    bool ok = riid == IID_IUnknown || riid == iidOf<Interface>();
    for (const IID& iid : m_answers) ok = ok || riid == iid;
    if (!ok) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  ULONG refs() const { return m_refs; }

 private:
  ULONG m_refs = 1;
  std::vector<IID> m_answers;
};

// An object that only counts references.
using PlainUnknown = CountedObject<IUnknown>;

// An IDispatch whose value property (DISPID 0) answers a fixed VARIANT, or fails with a fixed HRESULT.
class ValueObject : public CountedObject<IDispatch> {
 public:
  explicit ValueObject(const VARIANT& value, HRESULT fails = S_OK) : m_fails(fails) { VariantCopy(&m_value, &value); }
  ~ValueObject() override { VariantClear(&m_value); }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (FAILED(m_fails)) return m_fails;
    return VariantCopy(result, &m_value);
  }

 private:
  HRESULT m_fails;
  VARIANT m_value{};
};

inline VARIANT makeI4(LONG v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = v;
  return x;
}
inline VARIANT makeR8(double v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_R8;
  x.dblVal = v;
  return x;
}
inline VARIANT makeBool(bool v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BOOL;
  x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  return x;
}
// The caller clears the VARIANT.
inline VARIANT makeBstr(const wchar_t* s) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BSTR;
  x.bstrVal = SysAllocString(s);
  return x;
}
// A VARIANT of type VT_BYREF | `vt` pointing at `target`.
inline VARIANT makeRef(VARTYPE vt, void* target) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BYREF | vt;
  x.byref = target;
  return x;
}
