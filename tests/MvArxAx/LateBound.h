// A client calling members by name, as a script does: GetIDsOfNames, then Invoke; a failing member's own
// HRESULT comes back (not DISP_E_EXCEPTION).
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AtlBase.h"
#include "OleAuto.h"
#include "TestObjects.h"

struct LateBound {
  CComPtr<IDispatch> object;

  HRESULT get(const wchar_t* name, VARIANT& result, std::vector<VARIANT> args = {}) const {
    return invoke(name, DISPATCH_PROPERTYGET, args, false, &result);
  }
  // The value is cleared afterwards.
  HRESULT put(const wchar_t* name, VARIANT value, std::vector<VARIANT> args = {}) const {
    args.push_back(value);
    VARIANT none;
    VariantInit(&none);
    const HRESULT hr = invoke(name, DISPATCH_PROPERTYPUT, args, true, &none);
    for (VARIANT& a : args) VariantClear(&a);
    return hr;
  }
  HRESULT call(const wchar_t* name, std::vector<VARIANT> args, VARIANT* result = nullptr) const {
    VARIANT none;
    VariantInit(&none);
    const HRESULT hr = invoke(name, DISPATCH_METHOD, args, false, result ? result : &none);
    VariantClear(&none);
    for (VARIANT& a : args) VariantClear(&a);
    return hr;
  }

 private:
  // args in the order of the member's parameters.
  HRESULT invoke(const wchar_t* name, WORD flags, const std::vector<VARIANT>& args, bool named, VARIANT* result) const {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID dispid = 0;
    HRESULT hr = object->GetIDsOfNames(GUID_NULL, names, 1, 1033, &dispid);
    if (FAILED(hr)) return hr;
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), named ? &put : nullptr,
                         static_cast<UINT>(reversed.size()), named ? 1u : 0u};
    EXCEPINFO info = {};
    hr = object->Invoke(dispid, GUID_NULL, 1033, flags, &params, result, &info, nullptr);
    return hr == DISP_E_EXCEPTION ? info.scode : hr;
  }
};

// What a VARIANT holds, as text for comparisons: numbers with 12 significant digits, booleans as true and false,
// strings in quotes, arrays of doubles in parentheses, an empty VARIANT as "empty".
inline std::string shown(const VARIANT& v) {
  char buffer[64];
  auto number = [&](double d) {
    std::snprintf(buffer, sizeof buffer, "%.12g", std::fabs(d) < 1e-12 ? 0.0 : d);
    return std::string(buffer);
  };
  switch (v.vt) {
    case VT_EMPTY: return "empty";
    case VT_R8: return number(v.dblVal);
    case VT_I4: return std::to_string(v.lVal);
    case VT_INT: return std::to_string(v.intVal);
    case VT_I2: return std::to_string(v.iVal);
    case VT_BOOL: return v.boolVal ? "true" : "false";
    case VT_BSTR: {
      std::string text = "\"";
      for (const wchar_t* c = v.bstrVal; c && *c; ++c) text += static_cast<char>(*c);
      return text + "\"";
    }
    case VT_ARRAY | VT_R8: {
      std::string text = "(";
      LONG lower = 0, upper = -1;
      SafeArrayGetLBound(v.parray, 1, &lower);
      SafeArrayGetUBound(v.parray, 1, &upper);
      for (LONG i = lower; i <= upper; ++i) {
        double d = 0;
        SafeArrayGetElement(v.parray, &i, &d);
        text += (i > lower ? ", " : "") + number(d);
      }
      return text + ")";
    }
    default: return "vt " + std::to_string(v.vt);
  }
}
