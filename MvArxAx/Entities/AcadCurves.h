// The curve wrappers whose own members are Offset alone: the construction line.
#pragma once

#include "AcadEntityWrapper.h"
#include "DbXline.h"

class CAxAcadXline
    : public AcAxEntityWrapper<
          CAxAcadXline,
          IAcadCurveDispatchImpl<IAcadEntityDispatchImpl<CAxAcadXline, &CLSID_AcadXline, IAcadXline, &IID_IAcadXline>>,
          &CLSID_AcadXline, IAcadXline, &IID_IAcadXline, OdDbXline>
{
};
