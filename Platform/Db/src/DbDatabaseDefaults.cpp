// What a new drawing database holds, what it keeps, and the header variables that must name its records.
#include <algorithm>
#include <cmath>

#include "DbBlockTable.h"
#include "DbDatabase.h"
#include "DbDictionary.h"
#include "DbDimStyleTable.h"
#include "DbLayerTable.h"
#include "DbLinetypeTable.h"
#include "DbNamedObjects.h"
#include "DbSettingsTables.h"
#include "DbTextStyleTable.h"

namespace
{
// Creates a record of the given type, names it and adds it to the table, returning the id that the
// table's add gives back. Every caller passes a table that has already been added to the database
// with addOdDbObject.
template <class Record>
OdDbObjectId addRecord(OdDbSymbolTable* table, const wchar_t* name)
{
  OdSmartPtr<Record> record = odDbCreateObject<Record>();
  record->setName(name);
  return table->add(record.get());
}
}  // namespace

// Each table is added to the database before any of its records, so the records go into a table
// that already has its own id. The returned record ids are kept in members that the header
// variables and isPermanent read later.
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

  OdDbDimStyleTablePtr dimStyles = odDbCreateObject<OdDbDimStyleTable>();
  m_dimStyleTableId = addOdDbObject(dimStyles.get());
  m_dimStyleStandardId = addRecord<OdDbDimStyleTableRecord>(dimStyles.get(), L"Standard");

  // The current layer, linetype, text style and dimension style start on the default records made
  // above. They must come after those records exist. The setters below accept only records owned
  // by the matching table.
  m_clayer = m_layerZeroId;
  m_celtype = m_linetypeByLayerId;
  m_textstyle = m_textStyleStandardId;
  m_dimstyle = m_dimStyleStandardId;
  // Runs last, so the settings tables and dictionaries are built after every core table and
  // default record is in place.
  createSettingsObjects();
}

namespace
{
// Adds a fresh table to the database and returns its id. When pTable is given, it also hands back
// the open table so the caller can add records to it; callers that only need the id pass nothing.
template <class Table>
OdDbObjectId newTable(OdDbDatabase* db, OdSmartPtr<Table>* pTable = nullptr)
{
  OdSmartPtr<Table> table = odDbCreateObject<Table>();
  const OdDbObjectId id = db->addOdDbObject(table.get());
  if (pTable)
    *pTable = table;
  return id;
}

// A dictionary under the name in the parent; the dictionary stays open through the answer.
OdDbDictionaryPtr newDictionary(OdDbDictionary* parent, const wchar_t* name)
{
  // Nothing adds the child to the database here. The parent's setAt does that, with the parent as
  // owner, because the child is not yet database-resident.
  OdDbDictionaryPtr dictionary = odDbCreateObject<OdDbDictionary>();
  parent->setAt(name, dictionary.get());
  return dictionary;
}

// The name setter is passed as a member pointer because layouts take setLayoutName while the other
// entry types take setName. The object's own name and its key in the dictionary are always the
// same string.
template <class Object>
OdDbObjectId newEntry(OdDbDictionary* dictionary, const wchar_t* name, void (Object::*setName)(const OdString&))
{
  OdSmartPtr<Object> object = odDbCreateObject<Object>();
  (object.get()->*setName)(name);
  return dictionary->setAt(name, object.get());
}
}  // namespace

void OdDbDatabase::createSettingsObjects()
{
  m_settings.ucsTable = newTable<OdDbUCSTable>(this);
  m_settings.viewTable = newTable<OdDbViewTable>(this);
  OdDbViewportTablePtr viewports;
  m_settings.viewportTable = newTable<OdDbViewportTable>(this, &viewports);
  addRecord<OdDbViewportTableRecord>(viewports.get(), L"*Active");
  OdDbRegAppTablePtr regApps;
  m_settings.regAppTable = newTable<OdDbRegAppTable>(this, &regApps);
  addRecord<OdDbRegAppTableRecord>(regApps.get(), L"ACAD");

  // The root dictionary is added to the database directly and before any child. The setAt inside
  // newDictionary throws eNotInDatabase when the parent has no database.
  OdDbDictionaryPtr named = odDbCreateObject<OdDbDictionary>();
  m_settings.namedObjects = addOdDbObject(named.get());
  m_settings.groups = newDictionary(named.get(), L"ACAD_GROUP")->objectId();
  OdDbDictionaryPtr layouts = newDictionary(named.get(), L"ACAD_LAYOUT");
  m_settings.layouts = layouts->objectId();
  newEntry<OdDbLayout>(layouts.get(), L"Model", &OdDbLayout::setLayoutName);
  newEntry<OdDbLayout>(layouts.get(), L"Layout1", &OdDbLayout::setLayoutName);
  m_settings.plotSettings = newDictionary(named.get(), L"ACAD_PLOTSETTINGS")->objectId();
  OdDbDictionaryPtr materials = newDictionary(named.get(), L"ACAD_MATERIAL");
  m_settings.materials = materials->objectId();
  // Three material entries under the same three fixed names, each created and named through
  // newEntry.
  for (const wchar_t* name : {L"ByBlock", L"ByLayer", L"Global"})
    newEntry<OdDbMaterial>(materials.get(), name, &OdDbMaterial::setName);
  OdDbDictionaryPtr mleaderStyles = newDictionary(named.get(), L"ACAD_MLEADERSTYLE");
  m_settings.mleaderStyles = mleaderStyles->objectId();
  m_settings.mleaderStandard = newEntry<OdDbMLeaderStyle>(mleaderStyles.get(), L"Standard", &OdDbMLeaderStyle::setName);
  OdDbDictionaryPtr tableStyles = newDictionary(named.get(), L"ACAD_TABLESTYLE");
  m_settings.tableStyles = tableStyles->objectId();
  m_settings.tableStandard = newEntry<OdDbTableStyle>(tableStyles.get(), L"Standard", &OdDbTableStyle::setName);
}

// The list is rebuilt on every call and scanned in order, so the cost grows with its length.
// m_clayer and m_dimstyle are read as they stand at call time, so whatever record is current when
// this runs also counts as permanent.
bool OdDbDatabase::isPermanent(const OdDbObjectId& id) const
{
  const OdDbObjectId permanent[] = {
      m_blockTableId, m_layerTableId, m_linetypeTableId, m_modelSpaceId, m_paperSpaceId, m_layerZeroId,
      m_linetypeByBlockId, m_linetypeByLayerId, m_linetypeContinuousId, m_clayer,
      m_settings.ucsTable, m_settings.viewTable, m_settings.viewportTable, m_settings.regAppTable,
      m_settings.namedObjects, m_settings.groups, m_settings.layouts, m_settings.plotSettings,
      m_settings.materials, m_settings.mleaderStyles, m_settings.tableStyles, m_settings.mleaderStandard,
      m_settings.tableStandard, m_textStyleTableId, m_textStyleStandardId,
      m_dimStyleTableId, m_dimStyleStandardId, m_dimstyle};
  for (const OdDbObjectId& p : permanent)
    if (p == id)
      return true;
  return false;
}

// Fails for an id that belongs to another database, or that cannot be opened. Otherwise it
// compares the record's owner with the table id, opening only for notify because nothing is
// changed.
bool OdDbDatabase::isRecordOf(const OdDbObjectId& id, const OdDbObjectId& tableId) const
{
  if (id.database() != this)
    return false;
  OdDbObjectPtr record = id.openObject(OdDb::kForNotify);
  return !record.isNull() && record->ownerId() == tableId;
}

// Accepts only a record owned by the layer table of this database, so an id from another drawing
// or from another table throws eInvalidInput and leaves the current layer unchanged.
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

void OdDbDatabase::setDIMSTYLE(const OdDbObjectId& styleId)
{
  if (!isRecordOf(styleId, m_dimStyleTableId))
    throw OdError(eInvalidInput);
  m_dimstyle = styleId;
}

// Written as !(size > 0.0) so NaN fails too. Zero, negatives, NaN and infinity all throw. For
// example 2.5 is kept and 0.0 throws.
void OdDbDatabase::setTEXTSIZE(double size)
{
  if (!(size > 0.0) || !std::isfinite(size))
    throw OdError(eInvalidInput);
  m_textsize = size;
}

void OdDbDatabase::setFACETRES(double resolution)
{
  if (!std::isfinite(resolution))
    throw OdError(eInvalidInput);
  // Finite values are clamped to the range 0.01 to 10 instead of rejected: 50 becomes 10, 0.001
  // becomes 0.01, 0.5 stays 0.5.
  m_facetres = std::min(10.0, std::max(0.01, resolution));
}

void OdDbDatabase::setCELTSCALE(double scale)
{
  // The negated comparison rejects zero, negatives and NaN.
  if (!(scale > 0.0))
    throw OdError(eInvalidInput);
  m_celtscale = scale;
}
