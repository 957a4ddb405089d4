// The wrappers of rays, leaders and paper-space viewports, which the creation members of blocks hand out: their
// own members are not implemented. A leader wrapper bound to the null id makes nothing, as the generic entity's.
#pragma once

#include "AcadSolids.h"
#include "DbLeader.h"
#include "DbRay.h"
#include "DbViewport.h"

class CAxAcadRay : public AcAxPlainEntityWrapper<CAxAcadRay, &CLSID_AcadRay, IAcadRay, &IID_IAcadRay, OdDbRay>
{
};

class CAxAcadLeader
    : public AcAxPlainEntityWrapper<CAxAcadLeader, &CLSID_AcadLeader, IAcadLeader, &IID_IAcadLeader, OdDbEntity>
{
};

// Error info for IAcadObject and IAcadPViewport only.
class CAxAcadPViewport
    : public AcAxEntityWrapper<
          CAxAcadPViewport,
          IAcadEntityDispatchImpl<CAxAcadPViewport, &CLSID_AcadPViewport, IAcadPViewport, &IID_IAcadPViewport>,
          &CLSID_AcadPViewport, IAcadPViewport, &IID_IAcadPViewport, OdDbViewport, AcAxErrorInfo::kWithoutEntity>
{
};
