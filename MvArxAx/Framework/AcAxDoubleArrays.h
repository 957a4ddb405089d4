// Shared checks of the conversions between geometry values and arrays of doubles (internal).
#pragma once

#include "OleAuto.h"

namespace AcAxDetail
{
// The array's elements are doubles. Anything else could not be read as coordinates without reading past its
// elements or taking strings and objects for numbers.
inline bool holdsDoubles(const SAFEARRAY* safeArray)
{
  VARTYPE vt = VT_EMPTY;
  if (SUCCEEDED(SafeArrayGetVartype(safeArray, &vt))) return vt == VT_R8;
  return SafeArrayGetElemsize(safeArray) == sizeof(double);
}

// Element count of a one-dimensional array from its bounds.
inline int64_t elementCount(LONG lower, LONG upper) { return int64_t(upper) - lower + 1; }
}
