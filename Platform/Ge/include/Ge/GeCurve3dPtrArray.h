// Array of shared curves in space.
#pragma once
#include "Ge/GeCurve3d.h"
#include "OdArray.h"
#include "SharedPtr.h"

typedef OdSharedPtr<OdGeCurve3d> OdGeCurve3dPtr;
typedef OdArray<OdGeCurve3dPtr> OdGeCurve3dPtrArray;
