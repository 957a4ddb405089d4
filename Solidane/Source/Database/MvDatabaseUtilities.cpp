// The spline and helix data utilities: the curve of the data object read and replaced as it stands.
#include "Database/MvDatabaseUtilities.h"

#include "OdError.h"

namespace
{

// A helix is passed here as a spline, so both read the same member. The pointer refers into the
// data object and stays valid only as long as that object does.
const OdGeNurbCurve3d* curveOf(const OdDbSpline* pSpline)
{
  OdDbSplineData* pData = pSpline->dataObject();
  return pData ? &pData->m_curve : nullptr;
}

bool setCurveOf(OdDbSpline* pSpline, const OdGeNurbCurve3d& curve)
{
  OdDbSplineData* pData = pSpline->dataObject();
  if (!pData)
    return false;
  // The whole curve is replaced by copy assignment.
  pData->m_curve = curve;
  return true;
}

}  // namespace

const OdGeNurbCurve3d* OdDbSplineGetData(const OdDbSpline* pSpline)
{
  return curveOf(pSpline);
}

bool OdDbSplineSetData(OdDbSpline* pSpline, const OdGeNurbCurve3d& curve)
{
  return setCurveOf(pSpline, curve);
}

const OdGeNurbCurve3d* OdDbHelixGetData(const OdDbHelix* pHelix)
{
  return curveOf(pHelix);
}

bool OdDbHelixSetData(OdDbHelix* pHelix, const OdGeNurbCurve3d& curve)
{
  return setCurveOf(pHelix, curve);
}

OdSmartPtr<OdDbSpline> OdDbCloneSpline(OdDbSpline* pSpline)
{
  OdRxObjectPtr copy = pSpline->clone();
  // The cast gives null when the clone is not a spline. The error then names the clone's class, or
  // null when the clone itself is null.
  OdSmartPtr<OdDbSpline> spline = OdDbSpline::cast(copy.get());
  if (spline.isNull())
    throw OdError_NotThatKindOfClass(copy.isNull() ? nullptr : copy->isA(), OdDbSpline::desc());
  // The frame is turned off only when it is shown.
  if (spline->cvFrame())
    spline->setCvFrame(0);
  return spline;
}
