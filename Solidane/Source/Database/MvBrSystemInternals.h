// The implementation pointers of the B-rep handles, read and replaced for the host.
#ifndef MV_BR_SYSTEM_INTERNALS_H
#define MV_BR_SYSTEM_INTERNALS_H

#include "BrEntity.h"
#include "BrMesh.h"
#include "SolidaneExport.h"

// None of these tests its handle. The setters store what they are given; the mesh entity's counted slot releases
// the object it held and holds the new one, unless they are the same object.
namespace MvBrSystemInternals
{
SOLIDANE_EXPORT OdIBrEntity* getEntityImpl(const OdBrEntity* pEntity);
SOLIDANE_EXPORT void setEntityImpl(OdBrEntity& entity, void* pImp);
SOLIDANE_EXPORT OdIBrMeshEntity* getMeshEntityImpl(const OdBrMeshEntity* pEntity);
SOLIDANE_EXPORT void setMeshEntityImpl(OdBrMeshEntity& entity, OdRxObject* pImp);
SOLIDANE_EXPORT OdIBrMeshControl* getMeshControlImpl(const OdBrMeshControl* pControl);
SOLIDANE_EXPORT void setMeshControlImpl(OdBrMeshControl& control, void* pImp);
SOLIDANE_EXPORT OdIBrMesh2dControl* getMesh2dControlImpl(const OdBrMesh2dControl* pControl);
SOLIDANE_EXPORT void setMesh2dControlImpl(OdBrMesh2dControl& control, void* pImp);
SOLIDANE_EXPORT OdIBrHit* getHitImpl(const OdBrHit* pHit);
SOLIDANE_EXPORT void setHitImpl(OdBrHit& hit, void* pImp);
}  // namespace MvBrSystemInternals

#endif
