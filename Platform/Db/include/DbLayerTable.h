// The layer table and its records.
#ifndef OD_DB_LAYER_TABLE_H
#define OD_DB_LAYER_TABLE_H

#include "DbSymbolTable.h"

class OdDbLayerTable : public OdDbSymbolTable
{
public:
  ODRX_DECLARE_MEMBERS(OdDbLayerTable);

protected:
  OdRxClass* recordClass() const override;
};

typedef OdSmartPtr<OdDbLayerTable> OdDbLayerTablePtr;

class OdDbLayerTableRecord : public OdDbSymbolTableRecord
{
public:
  ODRX_DECLARE_MEMBERS(OdDbLayerTableRecord);
};

typedef OdSmartPtr<OdDbLayerTableRecord> OdDbLayerTableRecordPtr;

#endif
