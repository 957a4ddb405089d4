// What a new drawing database holds, and the header variables that must name its records.
#include <cmath>

#include "DbBlockTable.h"
#include "DbDatabase.h"
#include "DbLayerTable.h"
#include "DbLinetypeTable.h"
#include "DbTextStyleTable.h"

namespace
{
template <class Record>
OdDbObjectId addRecord(OdDbSymbolTable* table, const wchar_t* name)
{
  OdSmartPtr<Record> record = odDbCreateObject<Record>();
  record->setName(name);
  return table->add(record.get());
}
}  // namespace

void OdDbDatabase::createDefaultObjects()
{
  OdDbBlockTablePtr blocks = odDbCreateObject<OdDbBlockTable>();
  m_blockTableId = addOdDbObject(blocks.get());
  m_modelSpaceId = addRecord<OdDbBlockTableRecord>(blocks.get(), L"*Model_Space");
  m_paperSpaceId = addRecord<OdDbBlockTableRecord>(blocks.get(), L"*Paper_Space");

  OdDbLayerTablePtr layers = odDbCreateObject<OdDbLayerTable>();
  m_layerTableId = addOdDbObject(layers.get());
  m_layerZeroId = addRecord<OdDbLayerTableRecord>(layers.get(), L"0");

  OdDbLinetypeTablePtr linetypes = odDbCreateObject<OdDbLinetypeTable>();
  m_linetypeTableId = addOdDbObject(linetypes.get());
  m_linetypeByBlockId = addRecord<OdDbLinetypeTableRecord>(linetypes.get(), L"ByBlock");
  m_linetypeByLayerId = addRecord<OdDbLinetypeTableRecord>(linetypes.get(), L"ByLayer");
  m_linetypeContinuousId = addRecord<OdDbLinetypeTableRecord>(linetypes.get(), L"Continuous");

  OdDbTextStyleTablePtr styles = odDbCreateObject<OdDbTextStyleTable>();
  m_textStyleTableId = addOdDbObject(styles.get());
  m_textStyleStandardId = addRecord<OdDbTextStyleTableRecord>(styles.get(), L"Standard");

  m_clayer = m_layerZeroId;
  m_celtype = m_linetypeByLayerId;
  m_textstyle = m_textStyleStandardId;
}

bool OdDbDatabase::isRecordOf(const OdDbObjectId& id, const OdDbObjectId& tableId) const
{
  if (id.database() != this)
    return false;
  OdDbObjectPtr record = id.openObject(OdDb::kForNotify);
  return !record.isNull() && record->ownerId() == tableId;
}

void OdDbDatabase::setCLAYER(const OdDbObjectId& layerId)
{
  if (!isRecordOf(layerId, m_layerTableId))
    throw OdError(eInvalidInput);
  m_clayer = layerId;
}

void OdDbDatabase::setCELTYPE(const OdDbObjectId& linetypeId)
{
  if (!isRecordOf(linetypeId, m_linetypeTableId))
    throw OdError(eInvalidInput);
  m_celtype = linetypeId;
}

void OdDbDatabase::setTEXTSTYLE(const OdDbObjectId& styleId)
{
  if (!isRecordOf(styleId, m_textStyleTableId))
    throw OdError(eInvalidInput);
  m_textstyle = styleId;
}

void OdDbDatabase::setTEXTSIZE(double size)
{
  if (!(size > 0.0) || !std::isfinite(size))
    throw OdError(eInvalidInput);
  m_textsize = size;
}

void OdDbDatabase::setCELTSCALE(double scale)
{
  if (!(scale > 0.0))
    throw OdError(eInvalidInput);
  m_celtscale = scale;
}
