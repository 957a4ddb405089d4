// AcAxObjectRef: how the helpers reach a drawing object, by its id or by a held object not yet in a database.
#pragma once

#include "AcDbCore.h"
#include "MvArxAxExport.h"

// At most one of the two is set, except that an object whose id becomes non-null while held is forgotten,
// not deleted. The reference deletes a held object whose own id is null when it is cleared, reassigned or
// destroyed.
class MVARXAX_EXPORT AcAxObjectRef
{
public:
  AcAxObjectRef() = default;
  ~AcAxObjectRef();
  AcAxObjectRef(const AcAxObjectRef&) = delete;
  AcAxObjectRef& operator=(const AcAxObjectRef&) = delete;

  // The null id: eNullObjectId and nothing changes. Otherwise the held object is dropped and the id kept.
  Acad::ErrorStatus assignId(AcDbObjectId id);
  // Takes a held object; a previous one is dropped and the id cleared.
  void hold(AcDbObject* pObject);
  // Clears both; a held object whose own id is null is deleted.
  void release();
  // Hands the held object over: the reference forgets it.
  AcDbObject* detachHeld();

  AcDbObjectId objectId() const { return m_objId; }
  AcDbObject* heldObject() const { return m_pObj; }
  bool isNull() const { return m_objId.isNull() && !m_pObj; }

private:
  void dropHeld();

  AcDbObjectId m_objId;
  AcDbObject* m_pObj = nullptr;
};
