// AcAxObjectRef: the id or held object through which the helpers reach a drawing object.
#include "AcAxObjectRef.h"

AcAxObjectRef::~AcAxObjectRef() { dropHeld(); }

void AcAxObjectRef::dropHeld()
{
  AcDbObject* held = m_pObj;
  m_pObj = nullptr;
  // A held object that reached a database belongs to it now.
  if (held && held->objectId().isNull())
    delete held;
}

Acad::ErrorStatus AcAxObjectRef::assignId(AcDbObjectId id)
{
  if (id.isNull())
    return Acad::eNullObjectId;
  dropHeld();
  m_objId = id;
  return Acad::eOk;
}

void AcAxObjectRef::hold(AcDbObject* pObject)
{
  dropHeld();
  m_objId = AcDbObjectId::kNull;
  m_pObj = pObject;
}

void AcAxObjectRef::release()
{
  dropHeld();
  m_objId = AcDbObjectId::kNull;
}

AcDbObject* AcAxObjectRef::detachHeld()
{
  AcDbObject* held = m_pObj;
  m_pObj = nullptr;
  return held;
}
