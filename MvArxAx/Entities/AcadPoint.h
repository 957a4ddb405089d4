// The point wrapper: position, normal and thickness, bound in the member table; the position and normal puts
// take the document lock, as the line's puts do.
#pragma once

#include "AcadEntityWrapper.h"
#include "AutoCADMembers.h"

class CAxAcadPoint
    : public AcAxEntityWrapper<
          CAxAcadPoint, IAcadPointMembers<IAcadEntityDispatchImpl<CAxAcadPoint, &CLSID_AcadPoint, IAcadPoint, &IID_IAcadPoint>>,
          &CLSID_AcadPoint, IAcadPoint, &IID_IAcadPoint, OdDbPoint>
{
};
