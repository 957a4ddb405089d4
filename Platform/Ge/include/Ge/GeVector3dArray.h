// Array of Ge Vector3d values.
#pragma once
#include "Ge/GeVector3d.h"
#include "OdArray.h"

typedef OdArray<OdGeVector3d> OdGeVector3dArray;
