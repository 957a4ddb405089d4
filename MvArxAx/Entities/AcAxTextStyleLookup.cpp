// The text style lookup.
#include "AcAxTextStyleLookup.h"

#include "DbTextStyleTable.h"

OdDbObjectId& AcAxTextStyleLookup(OdDbObjectId& result, const OdString& name, OdDbDatabase* pDb)
{
  // Result is reset first, so every early return or throw leaves the null id rather than an older
  // id.
  result = OdDbObjectId::kNull;
  if (!pDb)
    return result;
  OdDbObjectPtr table = pDb->getTextStyleTableId().safeOpenObject(OdDb::kForRead);
  if (!table->isKindOf(OdDbSymbolTable::desc()))
    throw OdError_NotThatKindOfClass(table->isA(), OdDbSymbolTable::desc());
  // Declared after the table: unwinding closes the record first.
  OdDbSymbolTableRecordPtr record = static_cast<OdDbSymbolTable*>(table.get())->getAt(name, OdDb::kForRead, false);
  if (!record.isNull())
  {
    if (!record->isKindOf(OdDbTextStyleTableRecord::desc()))
      throw OdError_NotThatKindOfClass(record->isA(), OdDbTextStyleTableRecord::desc());
    // A shape-file record counts as no match, so result stays null.
    if (!static_cast<OdDbTextStyleTableRecord*>(record.get())->isShapeFile())
      result = record->objectId();
  }
  // Releases the record and then the table, the same order that unwinding follows when a throw
  // happens.
  record.release();
  table.release();
  return result;
}
