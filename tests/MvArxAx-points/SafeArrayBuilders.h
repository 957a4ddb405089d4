// Builders of SAFEARRAYs and VARIANTs for the conversion tests, and a catcher of thrown HRESULTs.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "OleAuto.h"

namespace AxTest
{
// One-dimensional array of doubles with the lower bound given.
inline SAFEARRAY* doubles(const std::vector<double>& values, LONG lower = 0)
{
  SAFEARRAYBOUND bound = {static_cast<ULONG>(values.size()), lower};
  SAFEARRAY* sa = SafeArrayCreate(VT_R8, 1, &bound);
  for (size_t i = 0; i < values.size(); ++i)
  {
    LONG index = lower + static_cast<LONG>(i);
    double v = values[i];
    SafeArrayPutElement(sa, &index, &v);
  }
  return sa;
}

// rows x columns array of doubles; element {i, j} is 10 * (i - lower1) + (j - lower2).
inline SAFEARRAY* doubles2d(ULONG rows, ULONG columns, LONG lower1 = 0, LONG lower2 = 0)
{
  SAFEARRAYBOUND bounds[2] = {{rows, lower1}, {columns, lower2}};
  SAFEARRAY* sa = SafeArrayCreate(VT_R8, 2, bounds);
  for (ULONG i = 0; i < rows; ++i)
    for (ULONG j = 0; j < columns; ++j)
    {
      LONG indices[2] = {lower1 + LONG(i), lower2 + LONG(j)};
      double v = 10.0 * i + j;
      SafeArrayPutElement(sa, indices, &v);
    }
  return sa;
}

// A one-dimensional array of n zeroed elements of another type.
inline SAFEARRAY* arrayOf(VARTYPE vt, ULONG n)
{
  SAFEARRAYBOUND bound = {n, 0};
  return SafeArrayCreate(vt, 1, &bound);
}

// A VARIANT that owns its value and clears it at the end of the scope.
struct Var
{
  VARIANT v;
  Var() { VariantInit(&v); }
  explicit Var(SAFEARRAY* sa, VARTYPE vt = VT_ARRAY | VT_R8) : Var()
  {
    v.vt = vt;
    v.parray = sa;
  }
  ~Var() { VariantClear(&v); }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  operator const VARIANT&() const { return v; }
};

// The HRESULT that `f` throws, S_OK when it throws nothing; any other exception is a test failure.
constexpr HRESULT kNotAnHResult = 0x7EEEEEEE;
inline HRESULT thrownBy(const std::function<void()>& f)
{
  try
  {
    f();
    return S_OK;
  }
  catch (HRESULT hr)
  {
    return hr;
  }
  catch (...)
  {
    return kNotAnHResult;
  }
}

inline std::vector<double> elementsOf(SAFEARRAY* sa)
{
  std::vector<double> values;
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(sa, 1, &lower);
  SafeArrayGetUBound(sa, 1, &upper);
  for (LONG i = lower; i <= upper; ++i)
  {
    double v = 0;
    SafeArrayGetElement(sa, &i, &v);
    values.push_back(v);
  }
  return values;
}
}  // namespace AxTest
