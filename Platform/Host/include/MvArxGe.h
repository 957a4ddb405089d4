// Host geometry library (MvArxGe): its value types are the drawing library's, under the host's names.
#pragma once

#include "Ge/GeContext.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint2d.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeTol.h"
#include "Ge/GeVector2d.h"
#include "Ge/GeVector3d.h"

using AcGePoint2d = OdGePoint2d;
using AcGePoint3d = OdGePoint3d;
using AcGeVector2d = OdGeVector2d;
using AcGeVector3d = OdGeVector3d;
using AcGeMatrix3d = OdGeMatrix3d;
using AcGeTol = OdGeTol;
using AcGeContext = OdGeContext;

// Point lists and the automation conversions copy these types bytewise and read arrays of doubles as them.
static_assert(sizeof(AcGePoint2d) == 2 * sizeof(double), "AcGePoint2d is x, y");
static_assert(sizeof(AcGePoint3d) == 3 * sizeof(double), "AcGePoint3d is x, y, z");
static_assert(sizeof(AcGeMatrix3d) == 16 * sizeof(double), "AcGeMatrix3d is 4 x 4 doubles");
