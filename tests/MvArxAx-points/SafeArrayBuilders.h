// Builders of SAFEARRAYs for the conversion tests beyond the shared ones, and a catcher of thrown HRESULTs.
#pragma once

#include <functional>

#include "VariantArrays.h"

namespace AxTest
{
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
}  // namespace AxTest
