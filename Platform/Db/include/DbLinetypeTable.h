// The linetype table and its records.
#ifndef OD_DB_LINETYPE_TABLE_H
#define OD_DB_LINETYPE_TABLE_H

#include "DbSymbolTable.h"

class OdDbLinetypeTable : public OdDbSymbolTable
{
public:
  ODRX_DECLARE_MEMBERS(OdDbLinetypeTable);

protected:
  // Overrides the symbol table's hook giving the runtime class of the records this table holds, as
  // the layer table does.
  OdRxClass* recordClass() const override;
};

typedef OdSmartPtr<OdDbLinetypeTable> OdDbLinetypeTablePtr;

// Declares no state of its own: a linetype record keeps only what every symbol table record keeps.
class OdDbLinetypeTableRecord : public OdDbSymbolTableRecord
{
public:
  ODRX_DECLARE_MEMBERS(OdDbLinetypeTableRecord);
};

typedef OdSmartPtr<OdDbLinetypeTableRecord> OdDbLinetypeTableRecordPtr;

#endif
