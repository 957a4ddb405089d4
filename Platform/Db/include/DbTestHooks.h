// Test hooks: objects planted where a drawing never has them, so that the class checks of callers can be shown.
#ifndef OD_DB_TEST_HOOKS_H
#define OD_DB_TEST_HOOKS_H

#include "DbObjectId.h"
#include "OdResult.h"

class OdDbDatabase;
class OdDbSymbolTable;

struct OdDbTestHooks
{
  // The database answers this id as its text style table.
  static void setTextStyleTableId(OdDbDatabase* pDb, const OdDbObjectId& id);
  // The table lists a resident record of another table (of another class) as one of its own.
  static void plantRecord(OdDbSymbolTable* pTable, const OdDbObjectId& recordId);
  // The next setModelerGeometry answers the code (not eOk) and changes nothing; eOk withdraws the failure.
  static void failNextSetModelerGeometry(OdResult code);
};

#endif
