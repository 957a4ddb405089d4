// Test hooks of the drawing database.
#include "DbTestHooks.h"

#include "DbDatabase.h"
#include "DbSymbolTable.h"

void OdDbTestHooks::setTextStyleTableId(OdDbDatabase* pDb, const OdDbObjectId& id) { pDb->m_textStyleTableId = id; }

void OdDbTestHooks::plantRecord(OdDbSymbolTable* pTable, const OdDbObjectId& recordId)
{
  pTable->m_records.push_back(recordId);
  OdDbObjectPtr record = recordId.openObject(OdDb::kForRead, true);
  if (auto* named = dynamic_cast<OdDbSymbolTableRecord*>(record.get()))
    pTable->renamed(OdString(), named->getName(), recordId);
}
