// Which VARTYPEs a VARIANT may carry, and the width of their scalar values.
#pragma once

#include "OleTypes.h"

namespace OleDetail {
// A base type that a VARIANT can hold by value.
bool isScalarType(VARTYPE base);
// A type a VARIANT may carry: by value, by reference or as an array.
bool isValidVariantType(VARTYPE vt);
// Width in bytes of a scalar value (0 for types that own memory or have no value).
size_t scalarSize(VARTYPE base);
}  // namespace OleDetail
