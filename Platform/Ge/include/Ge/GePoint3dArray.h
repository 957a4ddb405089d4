// Array of Ge Point3d values.
#pragma once
#include "Ge/GePoint3d.h"
#include "OdArray.h"

typedef OdArray<OdGePoint3d> OdGePoint3dArray;
