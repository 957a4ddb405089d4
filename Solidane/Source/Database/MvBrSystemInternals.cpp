// The B-rep handle internals over the platform's access to the handles' implementation slots.
#include "Database/MvBrSystemInternals.h"

namespace MvBrSystemInternals
{

// The handle is dereferenced, so a null pointer must not be passed.
OdIBrEntity* getEntityImpl(const OdBrEntity* pEntity)
{
  return OdBrHandleSlots::entity(*pEntity);
}

void setEntityImpl(OdBrEntity& entity, void* pImp)
{
  OdBrHandleSlots::setEntity(entity, pImp);
}

OdIBrMeshEntity* getMeshEntityImpl(const OdBrMeshEntity* pEntity)
{
  return OdBrHandleSlots::meshEntity(*pEntity);
}

// Unlike the other setters, this one takes a counted object rather than a raw pointer.
void setMeshEntityImpl(OdBrMeshEntity& entity, OdRxObject* pImp)
{
  OdBrHandleSlots::setMeshEntity(entity, pImp);
}

OdIBrMeshControl* getMeshControlImpl(const OdBrMeshControl* pControl)
{
  return OdBrHandleSlots::meshControl(*pControl);
}

void setMeshControlImpl(OdBrMeshControl& control, void* pImp)
{
  OdBrHandleSlots::setMeshControl(control, pImp);
}

OdIBrMesh2dControl* getMesh2dControlImpl(const OdBrMesh2dControl* pControl)
{
  return OdBrHandleSlots::mesh2dControl(*pControl);
}

void setMesh2dControlImpl(OdBrMesh2dControl& control, void* pImp)
{
  OdBrHandleSlots::setMesh2dControl(control, pImp);
}

// Each getter returns the slot's current pointer as stored, and each setter stores the pointer it
// is given.
OdIBrHit* getHitImpl(const OdBrHit* pHit)
{
  return OdBrHandleSlots::hit(*pHit);
}

void setHitImpl(OdBrHit& hit, void* pImp)
{
  OdBrHandleSlots::setHit(hit, pImp);
}

}  // namespace MvBrSystemInternals
