// The wrappers of 3D solids, regions and polygon meshes, which the creation members of blocks hand out: their own
// members are not implemented.
#pragma once

#include "AcadEntityWrapper.h"
#include "DbModelerEntities.h"
#include "DbPolygonMesh.h"

// T's wrapper over the entity layer alone.
template <class T, const CLSID* pclsid, class I, const IID* piid, class Drawing>
using AcAxPlainEntityWrapper =
    AcAxEntityWrapper<T, IAcadEntityDispatchImpl<T, pclsid, I, piid>, pclsid, I, piid, Drawing>;

class CAxAcad3DSolid
    : public AcAxPlainEntityWrapper<CAxAcad3DSolid, &CLSID_Acad3DSolid, IAcad3DSolid, &IID_IAcad3DSolid, OdDb3dSolid>
{
};

class CAxAcadRegion
    : public AcAxPlainEntityWrapper<CAxAcadRegion, &CLSID_AcadRegion, IAcadRegion, &IID_IAcadRegion, OdDbRegion>
{
};

class CAxAcadPolygonMesh : public AcAxPlainEntityWrapper<CAxAcadPolygonMesh, &CLSID_AcadPolygonMesh, IAcadPolygonMesh,
                                                         &IID_IAcadPolygonMesh, OdDbPolygonMesh>
{
};
