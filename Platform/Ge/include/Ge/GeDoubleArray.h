// Arrays of plain values used by the geometry library.
#pragma once
#include "OdArray.h"

typedef OdArray<double> OdGeDoubleArray;
typedef OdArray<int> OdGeIntArray;
typedef OdArray<void*> OdGeVoidPointerArray;
