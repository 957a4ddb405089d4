// Array of Ge Vector2d values.
#pragma once
#include "Ge/GeVector2d.h"
#include "OdArray.h"

typedef OdArray<OdGeVector2d> OdGeVector2dArray;
