// Read-only view of a VARIANT's one-dimensional array of doubles as 3D or 2D points, in place (internal).
#pragma once

#include <cstdint>

#include "AcAxDoubleArrays.h"
#include "MvArxGe.h"

// The array stays locked for data access from construction to destruction and must outlive the range.
// Every rejection throws E_INVALIDARG, except a failed bound query, which throws that call's result.
template <class Point>
class SafeArrayPointRange
{
public:
  explicit SafeArrayPointRange(const VARIANT& var)
    : stride(sizeof(Point) / sizeof(double)), array(nullptr), begin(nullptr), end(nullptr)
  {
    const VARIANT* value = &var;
    if (value->vt == (VT_BYREF | VT_VARIANT))
    {
      value = value->pvarVal;
      if (!value) throw E_INVALIDARG;
    }
    if (value->vt != (VT_ARRAY | VT_R8)) throw E_INVALIDARG;
    array = value->parray;
    if (SafeArrayGetDim(array) != 1 || !AcAxDetail::holdsDoubles(array)) throw E_INVALIDARG;
    LONG lower = 0;
    LONG upper = 0;
    if (HRESULT hr = SafeArrayGetLBound(array, 1, &lower); FAILED(hr)) throw hr;
    if (HRESULT hr = SafeArrayGetUBound(array, 1, &upper); FAILED(hr)) throw hr;
    const int64_t count = AcAxDetail::elementCount(lower, upper);
    if (count % int64_t(stride) != 0) throw E_INVALIDARG;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) throw E_INVALIDARG;
    begin = static_cast<const Point*>(data);
    end = begin + count / int64_t(stride);
  }

  ~SafeArrayPointRange()
  {
    if (array && begin) SafeArrayUnaccessData(array);
  }

  SafeArrayPointRange(const SafeArrayPointRange&) = delete;
  SafeArrayPointRange& operator=(const SafeArrayPointRange&) = delete;

  uint64_t stride;
  SAFEARRAY* array;
  const Point* begin;
  const Point* end;
};

using SafeArrayPoint3dRange = SafeArrayPointRange<AcGePoint3d>;
using SafeArrayPoint2dRange = SafeArrayPointRange<AcGePoint2d>;
