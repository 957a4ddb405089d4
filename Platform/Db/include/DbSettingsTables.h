// The tables of drawing settings: user coordinate systems, named views, viewport configurations and
// registered applications. Their records carry identity and name only.
#ifndef OD_DB_SETTINGS_TABLES_H
#define OD_DB_SETTINGS_TABLES_H

#include "DbSymbolTable.h"

// A table whose records are all of class Record.
#define ODDB_DECLARE_SETTINGS_TABLE(Table, Record)          \
  class Record : public OdDbSymbolTableRecord               \
  {                                                         \
  public:                                                   \
    ODRX_DECLARE_MEMBERS(Record);                           \
  };                                                        \
  typedef OdSmartPtr<Record> Record##Ptr;                   \
  class Table : public OdDbSymbolTable                      \
  {                                                         \
  public:                                                   \
    ODRX_DECLARE_MEMBERS(Table);                            \
                                                            \
  protected:                                                \
    OdRxClass* recordClass() const override;                \
  };                                                        \
  typedef OdSmartPtr<Table> Table##Ptr;

ODDB_DECLARE_SETTINGS_TABLE(OdDbUCSTable, OdDbUCSTableRecord)
ODDB_DECLARE_SETTINGS_TABLE(OdDbViewTable, OdDbViewTableRecord)
// A new drawing's table holds "*Active", the configuration of the viewports on screen.
ODDB_DECLARE_SETTINGS_TABLE(OdDbViewportTable, OdDbViewportTableRecord)
// A new drawing's table holds "ACAD".
ODDB_DECLARE_SETTINGS_TABLE(OdDbRegAppTable, OdDbRegAppTableRecord)

#undef ODDB_DECLARE_SETTINGS_TABLE

#endif
