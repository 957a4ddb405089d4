// The block table and its records: model space, paper space and block definitions holding entities.
#ifndef OD_DB_BLOCK_TABLE_H
#define OD_DB_BLOCK_TABLE_H

#include <memory>

#include "DbObjectIterator.h"
#include "DbSymbolTable.h"
#include "Ge/GePoint3d.h"

class OdDbBlockTable : public OdDbSymbolTable
{
public:
  ODRX_DECLARE_MEMBERS(OdDbBlockTable);

protected:
  OdRxClass* recordClass() const override;
};

typedef OdSmartPtr<OdDbBlockTable> OdDbBlockTablePtr;

// The entities of a record, shared with the iterators made over them (internal).
struct DbBlockEntities;

class OdDbBlockTableRecord : public OdDbSymbolTableRecord
{
public:
  ODRX_DECLARE_MEMBERS(OdDbBlockTableRecord);

  // The base point of the block; a point that is not finite throws OdError(eInvalidInput).
  OdGePoint3d origin() const;
  void setOrigin(const OdGePoint3d& origin);

  // Makes the entity resident in the record's database, owned by the record, and answers its id; the entity
  // stays open for write for the references its caller holds. The record must be open for write and in a
  // database (eNotInDatabase); the entity must not be null (eNullEntityPointer) nor resident (eAlreadyInDb).
  // An entity still without layer or linetype is put on layer "0" and ByLayer.
  OdDbObjectId appendOdDbEntity(OdDbEntity* pEntity);

  // Entities in the order they were appended; `sorted` (a draw order) is accepted and has no effect.
  OdDbObjectIteratorPtr newIterator(bool atBeginning = true, bool skipErased = true, bool sorted = false) const;

  // An external reference: a block that stands for another drawing, marked so by the host that attaches it (the
  // drawing is neither loaded nor resolved here), and the path of that drawing as given.
  bool isFromExternalReference() const;
  void setIsFromExternalReference(bool isXref);
  OdString pathName() const;
  void setPathName(const OdString& pathName);

  // The co-class of the record's place: model space, paper space, or a block.
  OdResult getClassID(void* pClsid) const override;

private:
  friend class OdDbObject;
  // One of the record's entities was erased or brought back.
  void entityErased(bool erasing);

  OdGePoint3d m_origin;
  // An append while an iterator holds the list copies it first, so that iterators walk what the record held
  // when they were made without copying it.
  std::shared_ptr<DbBlockEntities> m_entities;
  bool m_isXref = false;
  OdString m_pathName;
};

typedef OdSmartPtr<OdDbBlockTableRecord> OdDbBlockTableRecordPtr;

#endif
