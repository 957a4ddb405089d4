// The tables of drawing settings and the objects kept in dictionaries.
#include "DbClassMembers.h"
#include "DbNamedObjects.h"
#include "DbSettingsTables.h"

DB_CONS_DEFINE_MEMBERS(OdDbUCSTable, OdDbSymbolTable)
DB_CONS_DEFINE_MEMBERS(OdDbUCSTableRecord, OdDbSymbolTableRecord)
DB_CONS_DEFINE_MEMBERS(OdDbViewTable, OdDbSymbolTable)
DB_CONS_DEFINE_MEMBERS(OdDbViewTableRecord, OdDbSymbolTableRecord)
DB_CONS_DEFINE_MEMBERS(OdDbViewportTable, OdDbSymbolTable)
DB_CONS_DEFINE_MEMBERS(OdDbViewportTableRecord, OdDbSymbolTableRecord)
DB_CONS_DEFINE_MEMBERS(OdDbRegAppTable, OdDbSymbolTable)
DB_CONS_DEFINE_MEMBERS(OdDbRegAppTableRecord, OdDbSymbolTableRecord)

OdRxClass* OdDbUCSTable::recordClass() const { return OdDbUCSTableRecord::desc(); }
OdRxClass* OdDbViewTable::recordClass() const { return OdDbViewTableRecord::desc(); }
OdRxClass* OdDbViewportTable::recordClass() const { return OdDbViewportTableRecord::desc(); }
OdRxClass* OdDbRegAppTable::recordClass() const { return OdDbRegAppTableRecord::desc(); }

DB_CONS_DEFINE_MEMBERS(OdDbGroup, OdDbObject)
DB_CONS_DEFINE_MEMBERS(OdDbPlotSettings, OdDbObject)
DB_CONS_DEFINE_MEMBERS(OdDbLayout, OdDbPlotSettings)
DB_CONS_DEFINE_MEMBERS(OdDbMaterial, OdDbObject)
DB_CONS_DEFINE_MEMBERS(OdDbMLeaderStyle, OdDbObject)
DB_CONS_DEFINE_MEMBERS(OdDbTableStyle, OdDbObject)
DB_CONS_DEFINE_MEMBERS(OdDbXrecord, OdDbObject)
DB_CONS_DEFINE_MEMBERS(OdDbSortentsTable, OdDbObject)
DB_CONS_DEFINE_MEMBERS(OdDbSectionManager, OdDbObject)

namespace
{
OdString readName(const OdDbObject& object, const OdString& name)
{
  object.assertReadEnabled();
  return name;
}

void writeName(OdDbObject& object, OdString& name, const OdString& value)
{
  object.assertWriteEnabled();
  name = value;
}
}  // namespace

OdString OdDbGroup::name() const { return readName(*this, m_name); }
void OdDbGroup::setName(const OdString& name) { writeName(*this, m_name, name); }
OdString OdDbPlotSettings::getPlotSettingsName() const { return readName(*this, m_name); }
void OdDbPlotSettings::setPlotSettingsName(const OdString& name) { writeName(*this, m_name, name); }
OdString OdDbMaterial::name() const { return readName(*this, m_name); }
void OdDbMaterial::setName(const OdString& name) { writeName(*this, m_name, name); }
OdString OdDbMLeaderStyle::getName() const { return readName(*this, m_name); }
void OdDbMLeaderStyle::setName(const OdString& name) { writeName(*this, m_name, name); }
OdString OdDbTableStyle::getName() const { return readName(*this, m_name); }
void OdDbTableStyle::setName(const OdString& name) { writeName(*this, m_name, name); }
