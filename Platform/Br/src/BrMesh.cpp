// The mesh handles and the access to the implementation slots of every handle.
#include "BrMesh.h"

#include "BrEntity.h"

OdBrMeshEntity::~OdBrMeshEntity() {}

OdBrMeshControl::~OdBrMeshControl() {}

OdBrMesh2dControl::~OdBrMesh2dControl() {}

OdBrHit::~OdBrHit() {}

OdIBrEntity* OdBrHandleSlots::entity(const OdBrEntity& handle)
{
  return handle.m_pImp;
}

void OdBrHandleSlots::setEntity(OdBrEntity& handle, void* pImp)
{
  handle.m_pImp = static_cast<OdIBrEntity*>(pImp);
}
