// Array of Ge Point2d values.
#pragma once
#include "Ge/GePoint2d.h"
#include "OdArray.h"

typedef OdArray<OdGePoint2d> OdGePoint2dArray;
