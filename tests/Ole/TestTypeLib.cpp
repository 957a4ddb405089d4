// The test type library's tables, thunks and the dispatching square.
#include "TestTypeLib.h"

#include <string>

// Fixed identifiers for the two interfaces, the coclass and the library, which the type table
// refers to by address.
const IID IID_ITestShape = {0x1b2c3d4e, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
const IID IID_ITestSquare = {0x1b2c3d4e, 0x0002, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};
const CLSID CLSID_TestSquare = {0x1b2c3d4e, 0x0003, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 3}};
const GUID LIBID_TestLib = {0x1b2c3d4e, 0x0004, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 4}};

using namespace OleTypeLib;

namespace {
// The thunks get the object pointer handed to the type info's Invoke and cast it to the interface
// that declares the function.
ITestShape* shape(void* self) { return static_cast<ITestShape*>(self); }

// Each thunk receives the argument VARIANTs in the order of its ParamDesc list and reads the union
// member matching the declared type: pdblVal for a by-ref double, dblVal for a double.
HRESULT thGetWidth(void* s, VARIANT* const* a) { return shape(s)->get_Width(a[0]->pdblVal); }
HRESULT thPutWidth(void* s, VARIANT* const* a) { return shape(s)->put_Width(a[0]->dblVal); }
// The optional center argument is declared VT_VARIANT, so the whole VARIANT is passed by value.
HRESULT thScale(void* s, VARIANT* const* a) { return shape(s)->Scale(a[0]->dblVal, *a[1], a[2]->pdblVal); }
HRESULT thDescribe(void* s, VARIANT* const* a) {
  return shape(s)->Describe(a[0]->bstrVal, a[1]->lVal, a[2]->pbstrVal);
}
HRESULT thFail(void* s, VARIANT* const*) { return shape(s)->Fail(); }
HRESULT thGetPair(void* s, VARIANT* const* a) { return shape(s)->GetPair(a[0]->pvarVal, a[1]->plVal); }
HRESULT thGetPartner(void* s, VARIANT* const* a) { return shape(s)->get_Partner(a[0]->ppdispVal); }
HRESULT thPutPartner(void* s, VARIANT* const* a) {
  // The cast assumes the argument is an ITestShape, the interface this parameter's descriptor
  // names.
  return shape(s)->put_Partner(static_cast<ITestShape*>(a[0]->pdispVal));
}
HRESULT thGetName(void* s, VARIANT* const* a) { return shape(s)->get_Name(a[0]->pbstrVal); }
// Side belongs only to ITestSquare, so this thunk casts to that interface instead of ITestShape.
HRESULT thGetSide(void* s, VARIANT* const* a) { return static_cast<ITestSquare*>(s)->get_Side(a[0]->pdblVal); }
// Converts an ITestSquare pointer to its ITestShape base. It sits in ITestSquare's type entry next
// to that base's name.
void* squareToShape(void* p) { return static_cast<ITestShape*>(static_cast<ITestSquare*>(p)); }

// Return values are out parameters of by-ref type, flagged both out and retval.
const ParamDesc pOutR8[] = {{L"value", VT_BYREF | VT_R8, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, nullptr}};
const ParamDesc pInR8[] = {{L"value", VT_R8, PARAMFLAG_FIN, nullptr}};
const ParamDesc pScale[] = {{L"factor", VT_R8, PARAMFLAG_FIN, nullptr},
                            {L"center", VT_VARIANT, PARAMFLAG_FIN | PARAMFLAG_FOPT, nullptr},
                            {L"result", VT_BYREF | VT_R8, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, nullptr}};
const ParamDesc pDescribe[] = {{L"prefix", VT_BSTR, PARAMFLAG_FIN, nullptr},
                               {L"count", VT_I4, PARAMFLAG_FIN, nullptr},
                               {L"text", VT_BYREF | VT_BSTR, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, nullptr}};
const ParamDesc pGetPair[] = {{L"first", VT_BYREF | VT_VARIANT, PARAMFLAG_FOUT, nullptr},
                              {L"second", VT_BYREF | VT_I4, PARAMFLAG_FOUT, nullptr}};
const ParamDesc pOutDisp[] = {{L"partner", VT_BYREF | VT_DISPATCH, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, nullptr}};
const ParamDesc pInShape[] = {{L"partner", VT_DISPATCH, PARAMFLAG_FIN, &IID_ITestShape}};
const ParamDesc pOutBstr[] = {{L"name", VT_BYREF | VT_BSTR, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, nullptr}};

// A property's get and put entries share the second field (Width at 1, Partner at 6) and are told
// apart by invoke kind. Partner is set by reference.
const FuncDesc shapeFuncs[] = {
    {L"Width", 1, INVOKE_PROPERTYGET, 7, pOutR8, 1, thGetWidth},
    {L"Width", 1, INVOKE_PROPERTYPUT, 8, pInR8, 1, thPutWidth},
    {L"Scale", 2, INVOKE_FUNC, 9, pScale, 3, thScale},
    {L"Describe", 3, INVOKE_FUNC, 10, pDescribe, 3, thDescribe},
    {L"Fail", 4, INVOKE_FUNC, 11, nullptr, 0, thFail},
    {L"GetPair", 5, INVOKE_FUNC, 12, pGetPair, 2, thGetPair},
    {L"Partner", 6, INVOKE_PROPERTYGET, 13, pOutDisp, 1, thGetPartner},
    {L"Partner", 6, INVOKE_PROPERTYPUTREF, 14, pInShape, 1, thPutPartner},
    {L"Name", 7, INVOKE_PROPERTYGET, 15, pOutBstr, 1, thGetName},
};
const FuncDesc squareFuncs[] = {{L"Side", 10, INVOKE_PROPERTYGET, 16, pOutR8, 1, thGetSide}};
const ConstDesc colorConsts[] = {{L"tcRed", 1}, {L"tcGreen", 2}};
const ImplDesc squareImpls[] = {{L"ITestSquare", IMPLTYPEFLAG_FDEFAULT}};

const WORD kDual = TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;
// Each count must match its array: 9 shape functions, 1 square function, 2 constants and 1
// implemented interface.
const TypeDesc types[] = {
    {L"ITestShape", &IID_ITestShape, TKIND_DISPATCH, kDual, L"IDispatch", nullptr, shapeFuncs, 9, nullptr, 0,
     nullptr, 0, VT_EMPTY, L"A shape"},
    {L"ITestSquare", &IID_ITestSquare, TKIND_DISPATCH, kDual, L"ITestShape", squareToShape, squareFuncs, 1, nullptr,
     0, nullptr, 0, VT_EMPTY, nullptr},
    {L"TestColor", nullptr, TKIND_ENUM, 0, nullptr, nullptr, nullptr, 0, colorConsts, 2, nullptr, 0, VT_EMPTY,
     nullptr},
    {L"TestSquare", &CLSID_TestSquare, TKIND_COCLASS, TYPEFLAG_FCANCREATE, nullptr, nullptr, nullptr, 0, nullptr, 0,
     squareImpls, 1, VT_EMPTY, nullptr},
};
// The library lists 4 types, matching the types array.
const LibDesc lib = {L"TestLib", LIBID_TestLib, 1, 0, 1033, SYS_WIN64, L"Test type library", types, 4};
}  // namespace

const LibDesc& testLibDesc() { return lib; }

TestSquare::TestSquare(ITypeInfo* info)
    : CountedObject<ITestSquare>({IID_IDispatch, IID_ITestShape}), m_info(info) {
  m_info->AddRef();
  // lastCenter starts empty so the VariantClear in Scale and in the destructor is valid on first
  // use.
  VariantInit(&lastCenter);
}

TestSquare::~TestSquare() {
  VariantClear(&lastCenter);
  if (partner) partner->Release();
  m_info->Release();
}

HRESULT TestSquare::GetTypeInfoCount(UINT* n) {
  *n = 1;
  return S_OK;
}
HRESULT TestSquare::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  *info = m_info;
  // The caller receives its own reference to release.
  m_info->AddRef();
  return S_OK;
}
HRESULT TestSquare::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  return m_info->GetIDsOfNames(names, count, ids);
}
HRESULT TestSquare::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* excep, UINT* argErr) {
  // Dispatch goes through the type info with this object's ITestSquare pointer, the pointer the
  // thunks and squareToShape start from.
  return m_info->Invoke(static_cast<ITestSquare*>(this), id, flags, params, result, excep, argErr);
}

HRESULT TestSquare::get_Width(double* value) {
  *value = width;
  return S_OK;
}
HRESULT TestSquare::put_Width(double value) {
  // A negative width is refused and leaves the old width in place.
  if (value < 0) return E_INVALIDARG;
  width = value;
  return S_OK;
}
HRESULT TestSquare::Scale(double factor, VARIANT center, double* result) {
  // Clearing first releases the center stored by the previous call before the new one is copied
  // in.
  VariantClear(&lastCenter);
  VariantCopy(&lastCenter, &center);
  // For example, width 2 scaled by 3 becomes 6, which is also what is returned.
  width *= factor;
  *result = width;
  return S_OK;
}
HRESULT TestSquare::Describe(BSTR prefix, LONG count, BSTR* text) {
  // A null prefix counts as empty, so prefix "n" with count 3 gives "n:3", and a null prefix with
  // 3 gives ":3".
  std::wstring s = prefix ? prefix : L"";
  s += L":" + std::to_wstring(count);
  *text = SysAllocString(s.c_str());
  return S_OK;
}
HRESULT TestSquare::GetPair(VARIANT* first, LONG* second) {
  // first may already hold a value, so it is cleared before the double is written.
  VariantClear(first);
  first->vt = VT_R8;
  first->dblVal = width;
  *second = 42;
  return S_OK;
}
HRESULT TestSquare::get_Partner(IDispatch** out) {
  *out = partner;
  // The caller gets its own reference, or null when there is no partner.
  if (partner) partner->AddRef();
  return S_OK;
}
HRESULT TestSquare::put_Partner(ITestShape* p) {
  // The new partner gets its reference before the old one is released, so setting the same partner
  // again never drops it to zero.
  if (p) p->AddRef();
  if (partner) partner->Release();
  partner = p;
  return S_OK;
}
HRESULT TestSquare::get_Name(BSTR* name) {
  *name = SysAllocString(L"square");
  return S_OK;
}
HRESULT TestSquare::get_Side(double* side) {
  *side = width;
  return S_OK;
}
