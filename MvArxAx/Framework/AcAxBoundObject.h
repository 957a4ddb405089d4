// Opening a wrapper's drawing object as its class, and the create routine of entity wrappers (internal).
#pragma once

#include "AcAxCatchChain.h"
#include "AcAxPoint.h"
#include "AcDbCore.h"
#include "DbBlockTable.h"
#include "DbEntity.h"

// The bound object opened in the mode, erased objects excluded; OdError_NotThatKindOfClass when it is not
// of the drawing class. Closed when the answer goes.
template <class DrawingClass>
OdSmartPtr<DrawingClass> AcAxOpenBound(const AcDbObjectId& id, OdDb::OpenMode mode)
{
  OdDbObjectPtr object = convertAdOc(id).safeOpenObject(mode);
  if (!object->isKindOf(DrawingClass::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), DrawingClass::desc());
  return OdSmartPtr<DrawingClass>(static_cast<DrawingClass*>(object.get()));
}

// A value of the bound object opened for read as the drawing class, written through the out pointer (null:
// E_POINTER), inside the catch chain.
template <class DrawingClass, class T, class Read>
HRESULT AcAxGetBound(const AcDbObjectId& id, T* out, Read read)
{
  if (!out)
    return E_POINTER;
  return runInCatchChain([&] {
    *out = read(*AcAxOpenBound<DrawingClass>(id, OdDb::kForRead));
    return S_OK;
  });
}

// A point or vector of the bound object written into the caller's VARIANT as 3 doubles (what it held is not
// cleared); a null VARIANT is E_POINTER.
template <class DrawingClass, class Read>
HRESULT AcAxGetBoundPoint(const AcDbObjectId& id, VARIANT* out, Read read)
{
  if (!out)
    return E_POINTER;
  return runInCatchChain([&] {
    AcAxPoint3d(read(*AcAxOpenBound<DrawingClass>(id, OdDb::kForRead))).setVariant(*out);
    return S_OK;
  });
}

// A new entity of the drawing class with the owner's database defaults, appended to the owner block; its id
// comes back in objId. A class whose factory makes no object answers E_FAIL; the other failures are the
// catch chain's.
template <class DrawingClass>
HRESULT AcAxCreateEntity(AcDbObjectId& objId, const AcDbObjectId* pOwnerId)
{
  return runInCatchChain([&]() -> HRESULT {
    if (!pOwnerId)
      return E_INVALIDARG;
    OdSmartPtr<DrawingClass> entity = DrawingClass::createObject();
    if (entity.isNull())
      return E_FAIL;
    const OdDbObjectId owner = convertAdOc(*pOwnerId);
    entity->setDatabaseDefaults(owner.database(), false);
    OdDbBlockTableRecordPtr block = owner.safeOpenObject(OdDb::kForWrite);
    objId = convertAdOc(block->appendOdDbEntity(entity.get()));
    return S_OK;
  });
}
