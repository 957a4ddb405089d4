// OdBrEntity: the base of the B-rep handles; a handle names one entity of a brep and compares by it.
#pragma once

#include "BrEnums.h"
#include "IBrEntities.h"

class OdBrBrep;
class OdDbBaseFullSubentPath;

class OdBrEntity
{
public:
  virtual ~OdBrEntity();

  bool isNull() const { return m_pImp == nullptr; }
  // Same entity of the same data.
  bool isEqualTo(const OdBrEntity* pOther) const;
  // The brep the entity belongs to.
  bool getBrep(OdBrBrep& brep) const;
  // The sub-entity id of a face, edge or vertex (index from 1 in traversal order); the object ids
  // of the path are left as they are. odbrWrongSubentityType for other kinds of entity.
  OdBrErrorStatus getSubentPath(OdDbBaseFullSubentPath& path) const;
  // Makes this handle name the sub-entity of the path in the brep. A brep takes type 0; a face,
  // edge or vertex its own type and an existing index.
  OdBrErrorStatus setSubentPath(OdBrBrep& brep, OdDbBaseFullSubentPath& path);

protected:
  OdBrEntity() = default;
  OdBrEntity(const OdBrEntity&) = default;
  OdBrEntity& operator=(const OdBrEntity&) = default;
  // The sub-entity kind this handle class names: 0 brep, 1 face, 2 edge, 3 vertex, -1 none.
  virtual int handleType() const = 0;

  // The bodies of the implementation: a handle keeps no file of its own, so that one whose implementation is set
  // anew never answers for the bodies of the old one.
  OdIBrFile* file() const { return m_pImp ? m_pImp->brFile() : nullptr; }

  // The implementation directly follows the table of virtual operations.
  OdIBrEntity* m_pImp = nullptr;

  friend class OdBrImplAccess;
  friend class OdBrHandleSlots;
};
