// VariantChangeType: OLE's coercion rules between the automation types.
//
// Numbers convert with range checks (DISP_E_OVERFLOW) and banker's rounding from real to integer; strings
// parse as numbers in the invariant form (sign, thousands separators, decimal point, exponent, &H and &O);
// booleans are -1 and 0; objects give their value property. Date strings and DECIMAL are not carried.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "OleAuto.h"
#include "OleInternal.h"
#include "VariantTypes.h"

namespace {

struct Number {
  enum Kind { Signed, Unsigned, Real } kind = Signed;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0.0;
};

Number signedNumber(int64_t v) {
  Number n;
  n.kind = Number::Signed;
  n.i = v;
  return n;
}
Number unsignedNumber(uint64_t v) {
  Number n;
  n.kind = Number::Unsigned;
  n.u = v;
  return n;
}
Number realNumber(double v) {
  Number n;
  n.kind = Number::Real;
  n.d = v;
  return n;
}

// Parses the invariant numeric form; false when the text is not a number.
bool parseNumber(const OLECHAR* text, UINT length, Number& out) {
  std::wstring s(text ? text : L"", length);
  size_t p = 0, e = s.size();
  while (p < e && std::iswspace(s[p])) ++p;
  while (e > p && std::iswspace(s[e - 1])) --e;
  if (p == e) return false;
  bool negative = false;
  if (s[p] == L'+' || s[p] == L'-') {
    negative = s[p] == L'-';
    ++p;
  }
  if (p + 1 < e && s[p] == L'&' && (s[p + 1] == L'H' || s[p + 1] == L'h' || s[p + 1] == L'O' || s[p + 1] == L'o')) {
    const int base = (s[p + 1] == L'H' || s[p + 1] == L'h') ? 16 : 8;
    p += 2;
    if (p == e) return false;
    uint64_t v = 0;
    for (; p < e; ++p) {
      int digit = -1;
      const wchar_t c = s[p];
      if (c >= L'0' && c <= L'9') digit = c - L'0';
      else if (base == 16 && c >= L'a' && c <= L'f') digit = c - L'a' + 10;
      else if (base == 16 && c >= L'A' && c <= L'F') digit = c - L'A' + 10;
      if (digit < 0 || digit >= base) return false;
      if (v > (UINT64_MAX - static_cast<uint64_t>(digit)) / base) return false;
      v = v * base + static_cast<uint64_t>(digit);
    }
    if (negative) {
      if (v > static_cast<uint64_t>(INT64_MAX) + 1) return false;
      out = signedNumber(static_cast<int64_t>(0 - v));
    } else {
      out = unsignedNumber(v);
    }
    return true;
  }
  std::string digits;  // the number without separators, for strtod
  if (negative) digits += '-';
  bool anyDigit = false, real = false;
  for (; p < e && (std::iswdigit(s[p]) || s[p] == L','); ++p) {
    if (s[p] == L',') {
      if (!anyDigit) return false;
      continue;
    }
    digits += static_cast<char>(s[p]);
    anyDigit = true;
  }
  if (p < e && s[p] == L'.') {
    real = true;
    digits += '.';
    for (++p; p < e && std::iswdigit(s[p]); ++p) {
      digits += static_cast<char>(s[p]);
      anyDigit = true;
    }
  }
  if (!anyDigit) return false;
  if (p < e && (s[p] == L'e' || s[p] == L'E')) {
    real = true;
    digits += 'e';
    ++p;
    if (p < e && (s[p] == L'+' || s[p] == L'-')) digits += static_cast<char>(s[p++]);
    if (p == e || !std::iswdigit(s[p])) return false;
    for (; p < e && std::iswdigit(s[p]); ++p) digits += static_cast<char>(s[p]);
  }
  if (p != e) return false;
  if (!real) {
    errno = 0;
    char* end = nullptr;
    if (negative) {
      const long long v = std::strtoll(digits.c_str(), &end, 10);
      if (errno == 0) {
        out = signedNumber(v);
        return true;
      }
    } else {
      const unsigned long long v = std::strtoull(digits.c_str(), &end, 10);
      if (errno == 0) {
        out = unsignedNumber(v);
        return true;
      }
    }
  }
  out = realNumber(std::strtod(digits.c_str(), nullptr));
  return true;
}

bool isTrueWord(const OLECHAR* s, UINT n, const wchar_t* word) {
  const size_t w = std::wcslen(word);
  if (n != w) return false;
  for (size_t k = 0; k < w; ++k)
    if (std::towlower(s[k]) != std::towlower(word[k])) return false;
  return true;
}

// The numeric value of a by-value source; DISP_E_TYPEMISMATCH when it has none.
HRESULT numberOf(const VARIANT& v, Number& out) {
  switch (v.vt) {
    case VT_EMPTY: out = signedNumber(0); return S_OK;
    case VT_I1: out = signedNumber(v.cVal); return S_OK;
    case VT_UI1: out = unsignedNumber(v.bVal); return S_OK;
    case VT_I2: out = signedNumber(v.iVal); return S_OK;
    case VT_UI2: out = unsignedNumber(v.uiVal); return S_OK;
    case VT_I4: out = signedNumber(v.lVal); return S_OK;
    case VT_INT: out = signedNumber(v.intVal); return S_OK;
    case VT_UI4: out = unsignedNumber(v.ulVal); return S_OK;
    case VT_UINT: out = unsignedNumber(v.uintVal); return S_OK;
    case VT_I8: out = signedNumber(v.llVal); return S_OK;
    case VT_UI8: out = unsignedNumber(v.ullVal); return S_OK;
    case VT_R4: out = realNumber(v.fltVal); return S_OK;
    case VT_R8: out = realNumber(v.dblVal); return S_OK;
    case VT_DATE: out = realNumber(v.date); return S_OK;
    case VT_CY: out = realNumber(static_cast<double>(v.llVal) / 10000.0); return S_OK;
    case VT_BOOL: out = signedNumber(v.boolVal); return S_OK;
    case VT_BSTR:
      return parseNumber(v.bstrVal, SysStringLen(v.bstrVal), out) ? S_OK : DISP_E_TYPEMISMATCH;
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// Integer in [lo, hi] from a number; reals round half to even.
HRESULT toSigned(const Number& n, int64_t lo, int64_t hi, int64_t& out) {
  switch (n.kind) {
    case Number::Signed:
      if (n.i < lo || n.i > hi) return DISP_E_OVERFLOW;
      out = n.i;
      return S_OK;
    case Number::Unsigned:
      if (n.u > static_cast<uint64_t>(hi)) return DISP_E_OVERFLOW;
      out = static_cast<int64_t>(n.u);
      return S_OK;
    case Number::Real: {
      const double r = std::nearbyint(n.d);
      // 2^63 is exact in a double; anything at or above it does not fit.
      if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return DISP_E_OVERFLOW;
      const int64_t v = static_cast<int64_t>(r);
      if (v < lo || v > hi) return DISP_E_OVERFLOW;
      out = v;
      return S_OK;
    }
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT toUnsigned(const Number& n, uint64_t hi, uint64_t& out) {
  switch (n.kind) {
    case Number::Signed:
      if (n.i < 0 || static_cast<uint64_t>(n.i) > hi) return DISP_E_OVERFLOW;
      out = static_cast<uint64_t>(n.i);
      return S_OK;
    case Number::Unsigned:
      if (n.u > hi) return DISP_E_OVERFLOW;
      out = n.u;
      return S_OK;
    case Number::Real: {
      const double r = std::nearbyint(n.d);
      if (!(r >= 0.0 && r < 18446744073709551616.0)) return DISP_E_OVERFLOW;
      const uint64_t v = static_cast<uint64_t>(r);
      if (v > hi) return DISP_E_OVERFLOW;
      out = v;
      return S_OK;
    }
  }
  return DISP_E_TYPEMISMATCH;
}

double toReal(const Number& n) {
  switch (n.kind) {
    case Number::Signed: return static_cast<double>(n.i);
    case Number::Unsigned: return static_cast<double>(n.u);
    case Number::Real: return n.d;
  }
  return 0.0;
}

bool isZero(const Number& n) {
  switch (n.kind) {
    case Number::Signed: return n.i == 0;
    case Number::Unsigned: return n.u == 0;
    case Number::Real: return n.d == 0.0;
  }
  return true;
}

HRESULT numberToTarget(const Number& n, VARTYPE vt, VARIANT& out) {
  int64_t s = 0;
  uint64_t u = 0;
  HRESULT hr = S_OK;
  switch (vt) {
    case VT_I1:
      if (SUCCEEDED(hr = toSigned(n, INT8_MIN, INT8_MAX, s))) out.cVal = static_cast<CHAR>(s);
      break;
    case VT_I2:
      if (SUCCEEDED(hr = toSigned(n, INT16_MIN, INT16_MAX, s))) out.iVal = static_cast<SHORT>(s);
      break;
    case VT_I4:
      if (SUCCEEDED(hr = toSigned(n, INT32_MIN, INT32_MAX, s))) out.lVal = static_cast<LONG>(s);
      break;
    case VT_INT:
      if (SUCCEEDED(hr = toSigned(n, INT32_MIN, INT32_MAX, s))) out.intVal = static_cast<INT>(s);
      break;
    case VT_I8:
      if (SUCCEEDED(hr = toSigned(n, INT64_MIN, INT64_MAX, s))) out.llVal = s;
      break;
    case VT_UI1:
      if (SUCCEEDED(hr = toUnsigned(n, UINT8_MAX, u))) out.bVal = static_cast<BYTE>(u);
      break;
    case VT_UI2:
      if (SUCCEEDED(hr = toUnsigned(n, UINT16_MAX, u))) out.uiVal = static_cast<USHORT>(u);
      break;
    case VT_UI4:
      if (SUCCEEDED(hr = toUnsigned(n, UINT32_MAX, u))) out.ulVal = static_cast<ULONG>(u);
      break;
    case VT_UINT:
      if (SUCCEEDED(hr = toUnsigned(n, UINT32_MAX, u))) out.uintVal = static_cast<UINT>(u);
      break;
    case VT_UI8:
      if (SUCCEEDED(hr = toUnsigned(n, UINT64_MAX, u))) out.ullVal = u;
      break;
    case VT_R4: {
      const double d = toReal(n);
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
      out.fltVal = static_cast<float>(d);
      break;
    }
    case VT_R8:
      out.dblVal = toReal(n);
      break;
    case VT_DATE: {
      // The representable dates run from the year 100 to the year 9999.
      const double d = toReal(n);
      if (!(d >= -657434.0 && d < 2958466.0)) return DISP_E_OVERFLOW;
      out.date = d;
      break;
    }
    case VT_CY: {
      const double scaled = std::nearbyint(toReal(n) * 10000.0);
      if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0)) return DISP_E_OVERFLOW;
      out.llVal = static_cast<int64_t>(scaled);
      break;
    }
    case VT_BOOL:
      out.boolVal = isZero(n) ? VARIANT_FALSE : VARIANT_TRUE;
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  if (SUCCEEDED(hr)) out.vt = vt;
  return hr;
}

HRESULT stringOf(const VARIANT& v, USHORT flags, VARIANT& out) {
  wchar_t buffer[64];
  buffer[0] = 0;
  switch (v.vt) {
    case VT_EMPTY: break;
    case VT_I1: std::swprintf(buffer, 64, L"%d", static_cast<int>(v.cVal)); break;
    case VT_UI1: std::swprintf(buffer, 64, L"%u", static_cast<unsigned>(v.bVal)); break;
    case VT_I2: std::swprintf(buffer, 64, L"%d", static_cast<int>(v.iVal)); break;
    case VT_UI2: std::swprintf(buffer, 64, L"%u", static_cast<unsigned>(v.uiVal)); break;
    case VT_I4: std::swprintf(buffer, 64, L"%d", static_cast<int>(v.lVal)); break;
    case VT_INT: std::swprintf(buffer, 64, L"%d", static_cast<int>(v.intVal)); break;
    case VT_UI4: std::swprintf(buffer, 64, L"%u", static_cast<unsigned>(v.ulVal)); break;
    case VT_UINT: std::swprintf(buffer, 64, L"%u", static_cast<unsigned>(v.uintVal)); break;
    case VT_I8: std::swprintf(buffer, 64, L"%lld", static_cast<long long>(v.llVal)); break;
    case VT_UI8: std::swprintf(buffer, 64, L"%llu", static_cast<unsigned long long>(v.ullVal)); break;
    case VT_R4: std::swprintf(buffer, 64, L"%.7G", static_cast<double>(v.fltVal)); break;
    case VT_R8: std::swprintf(buffer, 64, L"%.15G", v.dblVal); break;
    case VT_CY: {
      std::swprintf(buffer, 64, L"%.4f", static_cast<double>(v.llVal) / 10000.0);
      size_t n = std::wcslen(buffer);
      while (n > 0 && buffer[n - 1] == L'0') buffer[--n] = 0;
      if (n > 0 && buffer[n - 1] == L'.') buffer[--n] = 0;
      break;
    }
    case VT_BOOL:
      if (flags & VARIANT_ALPHABOOL) std::wcscpy(buffer, v.boolVal ? L"True" : L"False");
      else std::wcscpy(buffer, v.boolVal ? L"-1" : L"0");
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  BSTR s = SysAllocString(buffer);
  if (!s) return E_OUTOFMEMORY;
  out.vt = VT_BSTR;
  out.bstrVal = s;
  return S_OK;
}

HRESULT valueProperty(IDispatch* disp, LCID lcid, VARIANT& value) {
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  return disp->Invoke(DISPID_VALUE, GUID_NULL, lcid, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
}

bool isConvertibleTarget(VARTYPE vt) {
  if (vt & VT_BYREF) return false;
  if (vt & VT_ARRAY) return OleDetail::isValidVariantType(vt);
  return vt == VT_EMPTY || vt == VT_NULL || vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN ||
         OleDetail::isScalarType(vt);
}

// Converts a by-value source into an empty result.
HRESULT coerce(const VARIANT& src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out) {
  if (src.vt == vt) return VariantCopy(&out, &src);
  if ((src.vt & VT_ARRAY) || (vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
  if (vt == VT_EMPTY) return S_OK;
  if (vt == VT_NULL) {
    if (src.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    out.vt = VT_NULL;
    return S_OK;
  }
  if (src.vt == VT_NULL || src.vt == VT_ERROR || vt == VT_ERROR) return DISP_E_TYPEMISMATCH;
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    if (src.vt != VT_DISPATCH && src.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
    IUnknown* result = nullptr;
    if (src.punkVal) {
      if (FAILED(src.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                             reinterpret_cast<void**>(&result))))
        return DISP_E_TYPEMISMATCH;
    }
    out.vt = vt;
    out.punkVal = result;
    return S_OK;
  }
  if (src.vt == VT_DISPATCH) {
    if (!src.pdispVal || (flags & VARIANT_NOVALUEPROP)) return DISP_E_TYPEMISMATCH;
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = valueProperty(src.pdispVal, lcid, value);
    if (SUCCEEDED(hr)) hr = value.vt == VT_DISPATCH ? DISP_E_TYPEMISMATCH : coerce(value, lcid, flags, vt, out);
    VariantClear(&value);
    return hr;
  }
  if (src.vt == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
  if (vt == VT_BSTR) return stringOf(src, flags, out);
  if (src.vt == VT_BSTR && vt == VT_DATE) return DISP_E_TYPEMISMATCH;
  if (src.vt == VT_BSTR && vt == VT_BOOL) {
    // The words True and False, then any number.
    const UINT n = SysStringLen(src.bstrVal);
    if (isTrueWord(src.bstrVal, n, L"True") || isTrueWord(src.bstrVal, n, L"False")) {
      out.vt = VT_BOOL;
      out.boolVal = isTrueWord(src.bstrVal, n, L"True") ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
  }
  Number n;
  if (HRESULT hr = numberOf(src, n); FAILED(hr)) return hr;
  return numberToTarget(n, vt, out);
}

}  // namespace

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags,
                            VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  if (HRESULT hr = oleFault(OleCall::VariantChangeType); FAILED(hr)) return hr;
  if (!OleDetail::isValidVariantType(pvarSrc->vt) || !isConvertibleTarget(vt)) return DISP_E_BADVARTYPE;
  // Work on a by-value copy: the destination may be the source itself, and fails must leave it alone.
  VARIANT source;
  VariantInit(&source);
  if (HRESULT hr = VariantCopyInd(&source, pvarSrc); FAILED(hr)) return hr;
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = coerce(source, lcid, wFlags, vt, result);
  VariantClear(&source);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  if (HRESULT cleared = VariantClear(pvargDest); FAILED(cleared)) {
    VariantClear(&result);
    return cleared;
  }
  *pvargDest = result;
  return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  return VariantChangeTypeEx(pvargDest, pvarSrc, 1033, wFlags, vt);
}
