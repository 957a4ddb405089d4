// The curve wrappers: the arc with its members bound in the member table, and the circle, ellipse, spline and
// construction line, whose own members are Offset alone.
#pragma once

#include "AcadEntityWrapper.h"
#include "AutoCADMembers.h"
#include "DbCircle.h"
#include "DbEllipse.h"
#include "DbXline.h"

class CAxAcadArc
    : public AcAxEntityWrapper<CAxAcadArc,
                               IAcadCurveDispatchImpl<IAcadArcMembers<
                                   IAcadEntityDispatchImpl<CAxAcadArc, &CLSID_AcadArc, IAcadArc, &IID_IAcadArc>>>,
                               &CLSID_AcadArc, IAcadArc, &IID_IAcadArc, OdDbArc>
{
};

class CAxAcadCircle
    : public AcAxEntityWrapper<
          CAxAcadCircle,
          IAcadCurveDispatchImpl<IAcadEntityDispatchImpl<CAxAcadCircle, &CLSID_AcadCircle, IAcadCircle, &IID_IAcadCircle>>,
          &CLSID_AcadCircle, IAcadCircle, &IID_IAcadCircle, OdDbCircle>
{
};

class CAxAcadEllipse
    : public AcAxEntityWrapper<CAxAcadEllipse,
                               IAcadCurveDispatchImpl<IAcadEntityDispatchImpl<CAxAcadEllipse, &CLSID_AcadEllipse,
                                                                              IAcadEllipse, &IID_IAcadEllipse>>,
                               &CLSID_AcadEllipse, IAcadEllipse, &IID_IAcadEllipse, OdDbEllipse>
{
};

// The spline's create routine is the generic entity's: an empty spline is no spline, so binding the null id fails.
class CAxAcadSpline
    : public AcAxEntityWrapper<
          CAxAcadSpline,
          IAcadCurveDispatchImpl<IAcadEntityDispatchImpl<CAxAcadSpline, &CLSID_AcadSpline, IAcadSpline, &IID_IAcadSpline>>,
          &CLSID_AcadSpline, IAcadSpline, &IID_IAcadSpline, OdDbEntity>
{
};

class CAxAcadXline
    : public AcAxEntityWrapper<
          CAxAcadXline,
          IAcadCurveDispatchImpl<IAcadEntityDispatchImpl<CAxAcadXline, &CLSID_AcadXline, IAcadXline, &IID_IAcadXline>>,
          &CLSID_AcadXline, IAcadXline, &IID_IAcadXline, OdDbXline>
{
};
