// VARIANTs holding arrays of doubles, as points, point lists and matrices travel: made from values, read back.
#pragma once

#include <initializer_list>
#include <vector>

#include "OleAuto.h"

// A VARIANT holding an array of doubles; with `rows`, a two-dimensional array of that many rows (row-major values).
inline VARIANT doubles(const std::vector<double>& values, ULONG rows = 0) {
  const ULONG count = static_cast<ULONG>(values.size());
  const ULONG columns = rows ? count / rows : count;
  SAFEARRAYBOUND bounds[2] = {{rows ? rows : count, 0}, {columns, 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_R8, rows ? 2 : 1, bounds);
  for (ULONG i = 0; i < count; ++i) {
    double v = values[i];
    const LONG at[2] = {static_cast<LONG>(rows ? i / columns : i), static_cast<LONG>(i % columns)};
    SafeArrayPutElement(array, at, &v);
  }
  VARIANT var;
  VariantInit(&var);
  var.vt = VT_ARRAY | VT_R8;
  var.parray = array;
  return var;
}

inline VARIANT doubles(std::initializer_list<double> values) { return doubles(std::vector<double>(values)); }

// The doubles of a one-dimensional VARIANT array; empty for anything else.
inline std::vector<double> doublesOf(const VARIANT& var) {
  std::vector<double> values;
  if (var.vt != (VT_ARRAY | VT_R8)) return values;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(var.parray, 1, &lower);
  SafeArrayGetUBound(var.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    double v = 0;
    SafeArrayGetElement(var.parray, &i, &v);
    values.push_back(v);
  }
  return values;
}
