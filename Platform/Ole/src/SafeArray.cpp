// SAFEARRAY: descriptor with bounds and lock count, typed element data, deep copies of strings, objects and variants.
#include <cstring>

#include "OleAuto.h"
#include "OleInternal.h"
#include "VariantTypes.h"

namespace {
// OLE keeps the element type in the four bytes in front of the descriptor; the block starts 16 bytes earlier.
constexpr size_t kPrefix = 16;

// The element VARTYPE lives in the 4 bytes just before the descriptor, inside the 16-byte prefix.
VARTYPE* storedVartype(const SAFEARRAY* psa) {
  return reinterpret_cast<VARTYPE*>(reinterpret_cast<char*>(const_cast<SAFEARRAY*>(psa)) - 4);
}

// The descriptor size is the fixed header plus one SAFEARRAYBOUND for each dimension. For example,
// 2 dimensions add two bounds to the header.
size_t descriptorBytes(UINT cDims) { return offsetof(SAFEARRAY, rgsabound) + cDims * sizeof(SAFEARRAYBOUND); }

// Strings and objects are stored as pointers and variants as whole VARIANTs. An element size of 0
// marks a type SafeArrayCreate refuses.
ULONG elementSize(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return sizeof(void*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return static_cast<ULONG>(OleDetail::scalarSize(vt));
  }
}

// Only the element types that own resources get a feature bit. The others are treated as plain
// bytes.
USHORT featuresOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_BSTR;
    case VT_DISPATCH:
      return FADF_DISPATCH;
    case VT_UNKNOWN:
      return FADF_UNKNOWN;
    case VT_VARIANT:
      return FADF_VARIANT;
    default:
      return 0;
  }
}

// Element count of all dimensions; false when it does not fit.
bool countElements(const SAFEARRAY* psa, size_t& count) {
  count = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) {
    const size_t n = psa->rgsabound[d].cElements;
    if (n != 0 && count > SIZE_MAX / n) return false;
    count *= n;
  }
  return true;
}

// The block is zero-filled, so cLocks starts at 0 and pvData starts null. FADF_HAVEVARTYPE is set
// on every descriptor made here.
SAFEARRAY* allocateDescriptor(UINT cDims, VARTYPE vt) {
  char* block = static_cast<char*>(OleDetail::allocate(kPrefix + descriptorBytes(cDims)));
  if (!block) return nullptr;
  std::memset(block, 0, kPrefix + descriptorBytes(cDims));
  SAFEARRAY* psa = reinterpret_cast<SAFEARRAY*>(block + kPrefix);
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = static_cast<USHORT>(FADF_HAVEVARTYPE | featuresOf(vt));
  psa->cbElements = elementSize(vt);
  *storedVartype(psa) = vt;
  return psa;
}

// The descriptor pointer is 16 bytes into its block, so the block is freed from its start.
void freeDescriptor(SAFEARRAY* psa) { OleDetail::release(reinterpret_cast<char*>(psa) - kPrefix); }

VARTYPE vartypeOf(const SAFEARRAY* psa) { return *storedVartype(psa); }

// Releases what the elements own; the data block itself stays.
void clearElements(SAFEARRAY* psa, size_t count) {
  char* data = static_cast<char*>(psa->pvData);
  if (!data) return;
  for (size_t i = 0; i < count; ++i) {
    void* cell = data + i * psa->cbElements;
    if (psa->fFeatures & FADF_BSTR) {
      SysFreeString(*static_cast<BSTR*>(cell));
      *static_cast<BSTR*>(cell) = nullptr;
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
      IUnknown*& unk = *static_cast<IUnknown**>(cell);
      if (unk) unk->Release();
      unk = nullptr;
    } else if (psa->fFeatures & FADF_VARIANT) {
      VariantClear(static_cast<VARIANT*>(cell));
    }
  }
}

// Offset of the element at the indices (left-most dimension first); DISP_E_BADINDEX when one is outside its bounds.
HRESULT cellOffset(const SAFEARRAY* psa, const LONG* rgIndices, size_t& offset) {
  size_t cell = 0;
  size_t stride = 1;
  for (USHORT dim = 0; dim < psa->cDims; ++dim) {
    const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - 1 - dim];
    // Computed in 64 bits, so a negative lower bound or index cannot wrap around.
    const int64_t rel = static_cast<int64_t>(rgIndices[dim]) - b.lLbound;
    if (rel < 0 || rel >= static_cast<int64_t>(b.cElements)) return DISP_E_BADINDEX;
    cell += static_cast<size_t>(rel) * stride;
    stride *= b.cElements;
  }
  offset = cell * psa->cbElements;
  return S_OK;
}

// Expects `to` to be zero-filled and the same size as `from`. It stops at the first failure and
// leaves the elements already copied in `to` for the caller to destroy.
HRESULT copyElements(const SAFEARRAY* from, SAFEARRAY* to, size_t count) {
  const char* src = static_cast<const char*>(from->pvData);
  char* dst = static_cast<char*>(to->pvData);
  if (from->fFeatures & FADF_BSTR) {
    for (size_t i = 0; i < count; ++i) {
      HRESULT hr = OleDetail::copyString(reinterpret_cast<const BSTR*>(src)[i], reinterpret_cast<BSTR*>(dst)[i]);
      if (FAILED(hr)) return hr;
    }
  } else if (from->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    for (size_t i = 0; i < count; ++i) {
      IUnknown* unk = reinterpret_cast<IUnknown* const*>(src)[i];
      if (unk) unk->AddRef();
      reinterpret_cast<IUnknown**>(dst)[i] = unk;
    }
  } else if (from->fFeatures & FADF_VARIANT) {
    for (size_t i = 0; i < count; ++i) {
      HRESULT hr = VariantCopy(reinterpret_cast<VARIANT*>(dst) + i, reinterpret_cast<const VARIANT*>(src) + i);
      if (FAILED(hr)) return hr;
    }
  } else if (count) {
    // Plain elements are copied as raw bytes.
    std::memcpy(dst, src, count * from->cbElements);
  }
  return S_OK;
}
}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound) {
  // cDims must fit the USHORT field. An element type with size 0 is refused.
  if (cDims == 0 || cDims > 0xFFFF || !rgsabound || elementSize(vt) == 0) return nullptr;
  if (FAILED(oleFault(OleCall::SafeArrayCreate))) return nullptr;
  SAFEARRAY* psa = allocateDescriptor(cDims, vt);
  if (!psa) return nullptr;
  // Callers give the left-most dimension first; the descriptor keeps it last.
  for (UINT d = 0; d < cDims; ++d) psa->rgsabound[cDims - 1 - d] = rgsabound[d];
  size_t count = 0;
  // Refuses arrays whose byte size would overflow size_t.
  if (!countElements(psa, count) || count > SIZE_MAX / psa->cbElements) {
    freeDescriptor(psa);
    return nullptr;
  }
  psa->pvData = OleDetail::allocate(count * psa->cbElements);
  if (!psa->pvData) {
    freeDescriptor(psa);
    return nullptr;
  }
  // Zero-filling makes string and object cells null and variant cells VT_EMPTY, which is 0, so
  // clearing them later is harmless.
  std::memset(psa->pvData, 0, count * psa->cbElements);
  return psa;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  // A locked array is refused with nothing freed.
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  size_t count = 0;
  countElements(psa, count);
  // Elements are released before the data block itself is freed.
  clearElements(psa, count);
  OleDetail::release(psa->pvData);
  freeDescriptor(psa);
  return S_OK;
}

UINT SafeArrayGetDim(const SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(const SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetLBound(const SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (HRESULT hr = oleFault(OleCall::SafeArrayGetLBound); FAILED(hr)) return hr;
  // nDim is 1-based and counts from the left, while the bounds are stored reversed. For example,
  // with 2 dimensions, nDim 1 reads rgsabound[1].
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (HRESULT hr = oleFault(OleCall::SafeArrayGetUBound); FAILED(hr)) return hr;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
  *plUbound = static_cast<LONG>(static_cast<int64_t>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

HRESULT SafeArrayGetVartype(const SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  // Reads the stored type when FADF_HAVEVARTYPE is set. Otherwise the type is deduced from the
  // feature bits, and a plain array without a stored type fails.
  if (psa->fFeatures & FADF_HAVEVARTYPE) {
    *pvt = vartypeOf(psa);
    return S_OK;
  }
  if (psa->fFeatures & FADF_BSTR) *pvt = VT_BSTR;
  else if (psa->fFeatures & FADF_UNKNOWN) *pvt = VT_UNKNOWN;
  else if (psa->fFeatures & FADF_DISPATCH) *pvt = VT_DISPATCH;
  else if (psa->fFeatures & FADF_VARIANT) *pvt = VT_VARIANT;
  else return E_INVALIDARG;
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (HRESULT hr = oleFault(OleCall::SafeArrayLock); FAILED(hr)) return hr;
  // The lock count is capped at 0xFFFF.
  if (psa->cLocks >= 0xFFFF) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  // Unlocking an array that is not locked fails rather than wrapping the count.
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  if (HRESULT hr = oleFault(OleCall::SafeArrayAccessData); FAILED(hr)) {
    *ppvData = nullptr;
    return hr;
  }
  // Access takes a lock, so each successful SafeArrayAccessData must be paired with
  // SafeArrayUnaccessData before the array can be destroyed.
  HRESULT hr = SafeArrayLock(psa);
  *ppvData = SUCCEEDED(hr) ? psa->pvData : nullptr;
  return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices || !pv) return E_INVALIDARG;
  if (HRESULT hr = oleFault(OleCall::SafeArrayGetElement); FAILED(hr)) return hr;
  size_t offset = 0;
  if (HRESULT hr = cellOffset(psa, rgIndices, offset); FAILED(hr)) return hr;
  const char* cell = static_cast<const char*>(psa->pvData) + offset;
  // The lock count is raised for the duration of the copy, so a destroy attempted meanwhile is
  // refused.
  ++psa->cLocks;
  HRESULT hr = S_OK;
  if (psa->fFeatures & FADF_BSTR) {
    BSTR copy = nullptr;
    hr = OleDetail::copyString(*reinterpret_cast<const BSTR*>(cell), copy);
    // If the string cannot be copied, *pv is left unchanged.
    if (SUCCEEDED(hr)) *static_cast<BSTR*>(pv) = copy;
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    IUnknown* unk = *reinterpret_cast<IUnknown* const*>(cell);
    if (unk) unk->AddRef();
    *static_cast<IUnknown**>(pv) = unk;
  } else if (psa->fFeatures & FADF_VARIANT) {
    // pv is initialised first, so VariantCopy never sees leftover garbage in the destination.
    VariantInit(static_cast<VARIANT*>(pv));
    hr = VariantCopy(static_cast<VARIANT*>(pv), reinterpret_cast<const VARIANT*>(cell));
  } else {
    std::memcpy(pv, cell, psa->cbElements);
  }
  --psa->cLocks;
  return hr;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices) return E_INVALIDARG;
  // A null pv is accepted only for string and object arrays, where it stores a null element.
  if (!pv && !(psa->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH))) return E_INVALIDARG;
  if (HRESULT hr = oleFault(OleCall::SafeArrayPutElement); FAILED(hr)) return hr;
  size_t offset = 0;
  if (HRESULT hr = cellOffset(psa, rgIndices, offset); FAILED(hr)) return hr;
  char* cell = static_cast<char*>(psa->pvData) + offset;
  ++psa->cLocks;
  HRESULT hr = S_OK;
  if (psa->fFeatures & FADF_BSTR) {
    // A string element is given by value: pv is the BSTR itself.
    BSTR copy = nullptr;
    // The copy is made before the old string is freed, so on failure the cell keeps its old
    // string.
    hr = OleDetail::copyString(static_cast<BSTR>(pv), copy);
    if (SUCCEEDED(hr)) {
      SysFreeString(*reinterpret_cast<BSTR*>(cell));
      *reinterpret_cast<BSTR*>(cell) = copy;
    }
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    IUnknown* unk = static_cast<IUnknown*>(pv);
    // The new object is AddRef'd before the old one is released, so putting back the object
    // already stored never drops it to zero.
    if (unk) unk->AddRef();
    IUnknown*& slot = *reinterpret_cast<IUnknown**>(cell);
    if (slot) slot->Release();
    slot = unk;
  } else if (psa->fFeatures & FADF_VARIANT) {
    hr = VariantCopy(reinterpret_cast<VARIANT*>(cell), static_cast<const VARIANT*>(pv));
  } else {
    std::memcpy(cell, pv, psa->cbElements);
  }
  --psa->cLocks;
  return hr;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  // A null source gives S_OK with a null result.
  if (!psa) return S_OK;
  if (HRESULT hr = oleFault(OleCall::SafeArrayCopy); FAILED(hr)) return hr;
  VARTYPE vt = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(psa, &vt))) return E_INVALIDARG;
  SAFEARRAY* copy = allocateDescriptor(psa->cDims, vt);
  if (!copy) return E_OUTOFMEMORY;
  // Takes the source's feature bits and element size, replacing the values that allocateDescriptor
  // derived from vt.
  copy->fFeatures = psa->fFeatures;
  copy->cbElements = psa->cbElements;
  std::memcpy(copy->rgsabound, psa->rgsabound, psa->cDims * sizeof(SAFEARRAYBOUND));
  size_t count = 0;
  countElements(psa, count);
  copy->pvData = OleDetail::allocate(count * psa->cbElements);
  if (!copy->pvData) {
    freeDescriptor(copy);
    return E_OUTOFMEMORY;
  }
  // Zero-filled so that a partly copied array can be destroyed safely.
  std::memset(copy->pvData, 0, count * psa->cbElements);
  if (HRESULT hr = copyElements(psa, copy, count); FAILED(hr)) {
    // If an element fails to copy, destroying the new array releases whatever was copied before
    // the failure.
    SafeArrayDestroy(copy);
    return hr;
  }
  *ppsaOut = copy;
  return S_OK;
}
