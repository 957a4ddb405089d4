// Symbol tables of the drawing database: named records, looked up by name without regard to case.
#ifndef OD_DB_SYMBOL_TABLE_H
#define OD_DB_SYMBOL_TABLE_H

#include <string>
#include <unordered_map>
#include <vector>

#include "DbObject.h"
#include "OdString.h"

class OdDbSymbolTable;

// A named record. A record in a table keeps its name unique there; a name is not empty and holds none of
// the characters < > / \ " : ; ? | , = ` (OdError(eInvalidInput); a name in use: eDuplicateRecordName).
class OdDbSymbolTableRecord : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSymbolTableRecord);
  OdString getName() const;
  void setName(const OdString& name);

private:
  friend class OdDbSymbolTable;
  OdString m_name;
};

typedef OdSmartPtr<OdDbSymbolTableRecord> OdDbSymbolTableRecordPtr;

// Walks a table's records in the order they were added, over the records the table held when it was made.
class OdDbSymbolTableIterator : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSymbolTableIterator);
  virtual void start(bool atBeginning = true, bool skipErased = true) = 0;
  virtual bool done() const = 0;
  virtual void step(bool forward = true, bool skipErased = true) = 0;
  // The null id when done.
  virtual OdDbObjectId getRecordId() const = 0;
  // Throws OdError when done or when the record cannot be opened.
  virtual OdDbSymbolTableRecordPtr getRecord(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const = 0;
};

typedef OdSmartPtr<OdDbSymbolTableIterator> OdDbSymbolTableIteratorPtr;

// Records are found by name through an index kept with the table, so a lookup costs the same whatever the
// table holds.
class OdDbSymbolTable : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSymbolTable);

  // The record of the name; the null id, or a null pointer, when there is none.
  OdDbObjectId getAt(const OdString& name, bool getErasedRecord = false) const;
  OdDbSymbolTableRecordPtr getAt(const OdString& name, OdDb::OpenMode mode, bool getErasedRecord = false) const;
  bool has(const OdString& name) const;
  bool has(const OdDbObjectId& id) const;
  // Makes the record resident in the table's database and answers its id. The table must be open for write
  // and in a database; the record must not be resident (eAlreadyInDb), must be of the table's record class
  // (OdError_NotThatKindOfClass), and its name must be valid and free.
  OdDbObjectId add(OdDbSymbolTableRecord* pRecord);
  OdDbSymbolTableIteratorPtr newIterator(bool atBeginning = true, bool skipErased = true) const;

protected:
  // The class of the records the table takes.
  virtual OdRxClass* recordClass() const;

private:
  friend class OdDbSymbolTableRecord;
  friend struct OdDbTestHooks;
  OdDbObjectId findName(const OdString& name, bool getErasedRecord, const OdDbObjectId& except) const;
  void renamed(const OdString& oldName, const OdString& newName, const OdDbObjectId& recordId);
  static std::wstring nameKey(const OdString& name);

  std::vector<OdDbObjectId> m_records;
  std::unordered_map<std::wstring, OdDbObjectId> m_byName;  // by the name in lower case
};

typedef OdSmartPtr<OdDbSymbolTable> OdDbSymbolTablePtr;

#endif
