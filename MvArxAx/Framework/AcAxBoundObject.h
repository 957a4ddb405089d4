// Opening a wrapper's drawing object as its class, the create routine of entity wrappers, and the steps that the
// creation members of block containers share (internal).
#pragma once

#include <vector>

#include "AcAxCatchChain.h"
#include "AcAxPoint.h"
#include "AtlBase.h"
#include "AcDbCore.h"
#include "DbBlockTable.h"
#include "DbDatabase.h"
#include "DbEntity.h"
#include "OleInterfaces.h"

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

// The normal that a creation member of two variants gives its entity: the world Z axis (blocks), or the current
// UCS's X direction crossed with its Y direction, not normalised (spaces), read from the database on every call.
typedef OdGeVector3d (*AcAxNormalRule)(const OdDbDatabase& db);
OdGeVector3d AcAxWorldZNormal(const OdDbDatabase& db);
OdGeVector3d AcAxCurrentUcsNormal(const OdDbDatabase& db);

// The entities a call appended, erased again when it goes unless the call kept them: a failed call leaves the
// drawing as it was.
class AcAxNewEntities
{
public:
  AcAxNewEntities() = default;
  AcAxNewEntities(const AcAxNewEntities&) = delete;
  AcAxNewEntities& operator=(const AcAxNewEntities&) = delete;
  ~AcAxNewEntities();
  void add(const OdDbObjectId& id) { m_ids.push_back(id); }
  const std::vector<OdDbObjectId>& ids() const { return m_ids; }
  void keep() { m_kept = true; }

private:
  std::vector<OdDbObjectId> m_ids;
  bool m_kept = false;
};

// The wrapper of a drawing object (with the Application object as its application) asked for the interface into
// *ppResult; the lookup's or the query's HRESULT.
HRESULT AcAxWrapObject(const OdDbObjectId& id, const IID& iid, void** ppResult);
// The wrappers' IDispatch in a new array (one reference each, lower bound 0) stored in the caller's VARIANT
// without clearing it. Creating or locking the array failing is E_FAIL, reaching its data that call's HRESULT.
HRESULT AcAxAnswerDispatchArray(const std::vector<CComPtr<IDispatch>>& wrappers, VARIANT* out);

// The wrapper of a new entity asked for the interface; the entity is erased again when either fails.
HRESULT AcAxWrapNewEntity(const OdDbObjectId& id, const IID& iid, void** ppResult);

// The steps every creation member shares: the block opened for write (OdError_NotThatKindOfClass unless it is a
// block table record), a new entity from `make()` given the block's database defaults when `defaults`, shaped
// by `shape(entity, database)` (the member's setters, which throw to refuse), appended, closed, and its wrapper
// asked for I. Throws what the open, `make` and the setters throw; nothing is appended then.
template <class DrawingClass, class I, class Make, class Shape>
HRESULT AcAxAppendNewEntity(const AcDbObjectId& blockId, I** ppResult, Make&& make, bool defaults, Shape&& shape)
{
  OdDbObjectId id;
  {
    OdSmartPtr<OdDbBlockTableRecord> block = AcAxOpenBound<OdDbBlockTableRecord>(blockId, OdDb::kForWrite);
    OdSmartPtr<DrawingClass> entity = make();
    OdDbDatabase& db = *block->database();
    if (defaults)
      entity->setDatabaseDefaults(&db, false);
    shape(*entity, db);
    id = block->appendOdDbEntity(entity.get());
  }
  return AcAxWrapNewEntity(id, iidOf<I>(), reinterpret_cast<void**>(ppResult));
}

// The same with a new object of the drawing class (OdError_NotThatKindOfClass when its factory makes none).
template <class DrawingClass, class I, class Shape>
HRESULT AcAxAddEntity(const AcDbObjectId& blockId, I** ppResult, bool defaults, Shape&& shape)
{
  auto make = [] {
    OdSmartPtr<DrawingClass> entity = DrawingClass::createObject();
    if (entity.isNull())
      throw OdError_NotThatKindOfClass(nullptr, DrawingClass::desc());
    return entity;
  };
  return AcAxAppendNewEntity<DrawingClass>(blockId, ppResult, make, defaults, shape);
}
