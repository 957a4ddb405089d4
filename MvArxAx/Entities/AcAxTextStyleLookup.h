// The text style lookup of the texts' StyleName puts: a style name to the id of its text style record.
#pragma once

#include "DbDatabase.h"

// Writes into result, and answers it: the id of the database's text style record of that name (names compare as
// the table's getAt compares them), or the null id when the database is null, no record has the name or the
// record is a shape file. A text style table or a record of the wrong class throws OdError_NotThatKindOfClass,
// a table that cannot be opened the drawing library's error; the record and then the table are closed before it
// returns, also when it throws. It runs inside the caller's catch chain.
OdDbObjectId& AcAxTextStyleLookup(OdDbObjectId& result, const OdString& name, OdDbDatabase* pDb);
