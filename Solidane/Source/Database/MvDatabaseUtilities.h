// Direct access to the NURBS curve that a spline or helix keeps in its data object, and a copy of a spline without
// its control-vertex frame.
#ifndef MV_DATABASE_UTILITIES_H
#define MV_DATABASE_UTILITIES_H

#include "DbHelix.h"
#include "DbSpline.h"
#include "SolidaneExport.h"

// The curve, or null when the object has no data object. The object itself is not tested for null.
SOLIDANE_EXPORT const OdGeNurbCurve3d* OdDbSplineGetData(const OdDbSpline* pSpline);
// Replaces the curve as given, without checks or notification (the caller has the object open for write); false
// when the object has no data object.
SOLIDANE_EXPORT bool OdDbSplineSetData(OdDbSpline* pSpline, const OdGeNurbCurve3d& curve);
SOLIDANE_EXPORT const OdGeNurbCurve3d* OdDbHelixGetData(const OdDbHelix* pHelix);
SOLIDANE_EXPORT bool OdDbHelixSetData(OdDbHelix* pHelix, const OdGeNurbCurve3d& curve);
// A clone of the spline with its control-vertex frame hidden; OdError_NotThatKindOfClass when the clone is no
// spline.
SOLIDANE_EXPORT OdSmartPtr<OdDbSpline> OdDbCloneSpline(OdDbSpline* pSpline);

#endif
