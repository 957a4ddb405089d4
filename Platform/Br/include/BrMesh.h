// The mesh handles of the B-rep library: mesh entities, mesh controls and hits. Meshing is not offered here; the
// handles carry only their implementation slot, directly after their table of virtual operations.
#pragma once

#include "RxObject.h"

class OdBrEntity;
class OdIBrEntity;

// The implementation of a mesh entity is a counted runtime object of the meshing library.
typedef OdRxObject OdIBrMeshEntity;
class OdIBrMeshControl;
class OdIBrMesh2dControl;
class OdIBrHit;

class OdBrMeshEntity
{
public:
  virtual ~OdBrMeshEntity();
  bool isNull() const { return m_pImp.isNull(); }

protected:
  OdRxObjectPtr m_pImp;
  friend class OdBrHandleSlots;
};

class OdBrMeshControl
{
public:
  virtual ~OdBrMeshControl();
  bool isNull() const { return m_pImp == nullptr; }

protected:
  OdIBrMeshControl* m_pImp = nullptr;
  friend class OdBrHandleSlots;
};

class OdBrMesh2dControl
{
public:
  virtual ~OdBrMesh2dControl();
  bool isNull() const { return m_pImp == nullptr; }

protected:
  OdIBrMesh2dControl* m_pImp = nullptr;
  friend class OdBrHandleSlots;
};

class OdBrHit
{
public:
  virtual ~OdBrHit();
  bool isNull() const { return m_pImp == nullptr; }

protected:
  OdIBrHit* m_pImp = nullptr;
  friend class OdBrHandleSlots;
};

// Reading and replacing the implementation slot of a handle, for the host's internals. The setters store what they
// are given without looking at it; the mesh entity's slot is counted (the old object released, the new one held),
// the others are plain pointers.
class OdBrHandleSlots
{
public:
  static OdIBrEntity* entity(const OdBrEntity& handle);
  static void setEntity(OdBrEntity& handle, void* pImp);
  static OdIBrMeshEntity* meshEntity(const OdBrMeshEntity& handle) { return handle.m_pImp.get(); }
  static void setMeshEntity(OdBrMeshEntity& handle, OdRxObject* pImp)
  {
    if (handle.m_pImp.get() != pImp)
      handle.m_pImp = pImp;
  }
  static OdIBrMeshControl* meshControl(const OdBrMeshControl& handle) { return handle.m_pImp; }
  static void setMeshControl(OdBrMeshControl& handle, void* pImp)
  {
    handle.m_pImp = static_cast<OdIBrMeshControl*>(pImp);
  }
  static OdIBrMesh2dControl* mesh2dControl(const OdBrMesh2dControl& handle) { return handle.m_pImp; }
  static void setMesh2dControl(OdBrMesh2dControl& handle, void* pImp)
  {
    handle.m_pImp = static_cast<OdIBrMesh2dControl*>(pImp);
  }
  static OdIBrHit* hit(const OdBrHit& handle) { return handle.m_pImp; }
  static void setHit(OdBrHit& handle, void* pImp) { handle.m_pImp = static_cast<OdIBrHit*>(pImp); }
};
