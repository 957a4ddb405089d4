// VARIANT life cycle: initialise, clear what it owns, copy deep, copy through one level of reference.
#include <cstring>

#include "OleAuto.h"
#include "OleInternal.h"
#include "VariantTypes.h"

namespace OleDetail {
bool isScalarType(VARTYPE base) {
  switch (base) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BOOL:
    case VT_ERROR:
      return true;
    default:
      return false;
  }
}

size_t scalarSize(VARTYPE base) {
  switch (base) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
      return 8;
    default:
      return 0;
  }
}

bool isValidVariantType(VARTYPE vt) {
  if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) return false;
  const VARTYPE base = vt & VT_TYPEMASK;
  if (vt & VT_ARRAY) return isScalarType(base) || base == VT_BSTR || base == VT_DISPATCH || base == VT_UNKNOWN ||
                            base == VT_VARIANT;
  if (vt & VT_BYREF) return isScalarType(base) || base == VT_BSTR || base == VT_DISPATCH || base == VT_UNKNOWN ||
                            base == VT_VARIANT;
  return base == VT_EMPTY || base == VT_NULL || isScalarType(base) || base == VT_BSTR || base == VT_DISPATCH ||
         base == VT_UNKNOWN;
}
}  // namespace OleDetail

using OleDetail::isValidVariantType;

namespace {
// The life-cycle calls also take what the platform lets a VARIANT carry beyond the automation types: another
// VARIANT held by value, copied as it is and owning nothing, and a class id, also by reference or as an array,
// which is cleared but not copied.
bool isCopyableType(VARTYPE vt) { return isValidVariantType(vt) || vt == VT_VARIANT; }
bool isClearableType(VARTYPE vt) { return isCopyableType(vt) || (vt & ~(VT_ARRAY | VT_BYREF)) == VT_CLSID; }

// A string copy for a VARIANT: a null BSTR becomes an allocated empty one, so that code reading the copy never
// meets a null.
HRESULT copyVariantString(BSTR from, BSTR& to) {
  to = SysAllocStringByteLen(reinterpret_cast<const char*>(from), SysStringByteLen(from));
  return to ? S_OK : E_OUTOFMEMORY;
}
}  // namespace

void VariantInit(VARIANTARG* pvarg) {
  if (!pvarg) return;
  pvarg->vt = VT_EMPTY;
  pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  if (HRESULT hr = oleFault(OleCall::VariantClear); FAILED(hr)) return hr;
  if (!isClearableType(pvarg->vt)) return DISP_E_BADVARTYPE;
  if (!(pvarg->vt & VT_BYREF)) {
    if (pvarg->vt & VT_ARRAY) {
      if (HRESULT hr = SafeArrayDestroy(pvarg->parray); FAILED(hr)) return hr;
    } else if (pvarg->vt == VT_BSTR) {
      SysFreeString(pvarg->bstrVal);
    } else if (pvarg->vt == VT_DISPATCH || pvarg->vt == VT_UNKNOWN) {
      if (pvarg->punkVal) pvarg->punkVal->Release();
    }
  }
  pvarg->vt = VT_EMPTY;
  return S_OK;
}

namespace {
// Deep copy of a by-value VARIANT into an empty destination.
HRESULT copyValue(VARIANT* dest, const VARIANT* src) {
  if (src->vt & VT_BYREF) {
    *dest = *src;
    return S_OK;
  }
  if (src->vt & VT_ARRAY) {
    SAFEARRAY* copy = nullptr;
    if (HRESULT hr = SafeArrayCopy(src->parray, &copy); FAILED(hr)) return hr;
    dest->parray = copy;
    dest->vt = src->vt;
    return S_OK;
  }
  if (src->vt == VT_BSTR) {
    BSTR copy = nullptr;
    if (HRESULT hr = copyVariantString(src->bstrVal, copy); FAILED(hr)) return hr;
    dest->bstrVal = copy;
    dest->vt = VT_BSTR;
    return S_OK;
  }
  if (src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) {
    if (src->punkVal) src->punkVal->AddRef();
  }
  *dest = *src;
  return S_OK;
}
}  // namespace

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (HRESULT hr = oleFault(OleCall::VariantCopy); FAILED(hr)) return hr;
  if (!isCopyableType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  if (pvargDest == pvargSrc) return S_OK;
  if (HRESULT hr = VariantClear(pvargDest); FAILED(hr)) return hr;
  return copyValue(pvargDest, pvargSrc);
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (!pvarDest || !pvargSrc) return E_INVALIDARG;
  if (HRESULT hr = oleFault(OleCall::VariantCopyInd); FAILED(hr)) return hr;
  // A reference to something no VARIANT holds is a bad argument, whatever other flags it carries (VT_VECTOR).
  if (!isCopyableType(pvargSrc->vt)) return (pvargSrc->vt & VT_BYREF) ? E_INVALIDARG : DISP_E_BADVARTYPE;
  if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
  if (!pvargSrc->byref) return E_INVALIDARG;

  const VARTYPE base = pvargSrc->vt & ~VT_BYREF;
  // Build the dereferenced value first: the destination may be the source itself.
  VARIANT value;
  VariantInit(&value);
  if (base == VT_VARIANT) {
    const VARIANT* inner = pvargSrc->pvarVal;
    if (inner->vt == (VT_BYREF | VT_VARIANT)) return E_INVALIDARG;
    if (HRESULT hr = VariantCopyInd(&value, inner); FAILED(hr)) return hr;
  } else if (base & VT_ARRAY) {
    SAFEARRAY* copy = nullptr;
    if (HRESULT hr = SafeArrayCopy(*pvargSrc->pparray, &copy); FAILED(hr)) return hr;
    value.parray = copy;
    value.vt = base;
  } else if (base == VT_BSTR) {
    BSTR copy = nullptr;
    if (HRESULT hr = copyVariantString(*pvargSrc->pbstrVal, copy); FAILED(hr)) return hr;
    value.bstrVal = copy;
    value.vt = VT_BSTR;
  } else if (base == VT_DISPATCH || base == VT_UNKNOWN) {
    IUnknown* unk = *pvargSrc->ppunkVal;
    if (unk) unk->AddRef();
    value.punkVal = unk;
    value.vt = base;
  } else {
    std::memcpy(&value.llVal, pvargSrc->byref, OleDetail::scalarSize(base));
    value.vt = base;
  }
  if (pvarDest != pvargSrc) {
    if (HRESULT hr = VariantClear(pvarDest); FAILED(hr)) {
      VariantClear(&value);
      return hr;
    }
  }
  *pvarDest = value;
  return S_OK;
}
