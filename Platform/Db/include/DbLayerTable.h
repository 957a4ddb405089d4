// The layer table and its records.
#ifndef OD_DB_LAYER_TABLE_H
#define OD_DB_LAYER_TABLE_H

#include "CmColor.h"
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
  OdDbLayerTableRecord();

  // The colour of what is drawn on the layer by layer; index 7 on a new layer.
  OdCmColor color() const;
  void setColor(const OdCmColor& color);

private:
  OdCmColor m_color;
};

typedef OdSmartPtr<OdDbLayerTableRecord> OdDbLayerTableRecordPtr;

#endif
