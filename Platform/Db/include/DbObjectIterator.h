// Walks the entities of a block table record.
#ifndef OD_DB_OBJECT_ITERATOR_H
#define OD_DB_OBJECT_ITERATOR_H

#include "DbObject.h"

class OdDbEntity;
typedef OdSmartPtr<OdDbEntity> OdDbEntityPtr;

// Walks the entities in the order they were appended, over those the record held when the iterator was made.
class OdDbObjectIterator : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbObjectIterator);
  virtual void start(bool atBeginning = true, bool skipErased = true) = 0;
  virtual bool done() const = 0;
  virtual void step(bool forward = true, bool skipErased = true) = 0;
  // Steps forward as many times as step(true, skipErased) would (ours: a block container's Item goes straight to
  // its position this way while the block holds no erased entity).
  virtual void stepForward(OdUInt32 count, bool skipErased = true);
  // The null id when done.
  virtual OdDbObjectId objectId() const = 0;
  // Throws OdError when done or when the entity cannot be opened.
  virtual OdDbEntityPtr entity(OdDb::OpenMode mode = OdDb::kForRead, bool openErasedEntity = false) = 0;
};

typedef OdSmartPtr<OdDbObjectIterator> OdDbObjectIteratorPtr;

#endif
