// Drawing objects of the classes that record and collection wrappers stand for, made in a drawing for tests.
#pragma once

#include <functional>

#include "DbDatabase.h"
#include "DbDictionary.h"
#include "DbDimStyleTable.h"
#include "DbNamedObjects.h"
#include "DbSettingsTables.h"
#include "DbTextStyleTable.h"

using ObjectOf = std::function<OdDbObjectId(OdDbDatabase*)>;

// An object the drawing has.
inline ObjectOf the(OdDbObjectId (OdDbDatabase::*id)() const) {
  return [=](OdDbDatabase* db) { return (db->*id)(); };
}

// The entry of the name in a dictionary of the drawing.
inline ObjectOf entry(OdDbObjectId (OdDbDatabase::*dictionary)() const, const wchar_t* name) {
  return [=](OdDbDatabase* db) { return OdDbDictionaryPtr((db->*dictionary)().safeOpenObject())->getAt(name); };
}

// A new object put into a dictionary of the drawing under a name of its own.
template <class T>
ObjectOf added(OdDbObjectId (OdDbDatabase::*dictionary)() const) {
  return [=](OdDbDatabase* db) {
    static int made = 0;
    OdDbDictionaryPtr owner = (db->*dictionary)().safeOpenObject(OdDb::kForWrite);
    OdSmartPtr<T> object = T::createObject();
    return owner->setAt(OdString().format(L"Added%d", ++made), object.get());
  };
}

// The record of the name in a table of the drawing, added when the table lacks it; a null name makes a new
// record of a name of its own.
template <class Record>
ObjectOf record(OdDbObjectId (OdDbDatabase::*table)() const, const wchar_t* name = nullptr) {
  return [=](OdDbDatabase* db) {
    static int made = 0;
    const OdString recordName = name ? OdString(name) : OdString().format(L"Record%d", ++made);
    OdDbSymbolTablePtr records = (db->*table)().safeOpenObject(OdDb::kForWrite);
    if (!records->has(recordName)) {
      OdSmartPtr<Record> r = Record::createObject();
      r->setName(recordName);
      records->add(r.get());
    }
    return records->getAt(recordName);
  };
}

inline OdDbObjectId plainObject(OdDbDatabase* db) {
  OdDbObjectPtr object = OdDbObject::createObject();
  return db->addOdDbObject(object.get());
}

// One drawing object of each record and collection class, by the co-class of its wrapper; records and objects
// are made anew on each call.
inline std::vector<std::pair<const char*, ObjectOf>> recordObjects() {
  using D = OdDbDatabase;
  return {
      {"AcadBlocks", the(&D::getBlockTableId)},
      {"AcadDictionaries", the(&D::getNamedObjectsDictionaryId)},
      {"AcadDimStyle", record<OdDbDimStyleTableRecord>(&D::getDimStyleTableId)},
      {"AcadDimStyles", the(&D::getDimStyleTableId)},
      {"AcadDictionary", added<OdDbDictionary>(&D::getMLeaderStyleDictionaryId)},
      {"AcadGroup", added<OdDbGroup>(&D::getGroupDictionaryId)},
      {"AcadGroups", the(&D::getGroupDictionaryId)},
      {"AcadLayers", the(&D::getLayerTableId)},
      {"AcadLayout", added<OdDbLayout>(&D::getLayoutDictionaryId)},
      {"AcadLayouts", the(&D::getLayoutDictionaryId)},
      {"AcadLineTypes", the(&D::getLinetypeTableId)},
      {"AcadMaterial", added<OdDbMaterial>(&D::getMaterialDictionaryId)},
      {"AcadMaterials", the(&D::getMaterialDictionaryId)},
      {"AcadMLeaderStyle", added<OdDbMLeaderStyle>(&D::getMLeaderStyleDictionaryId)},
      {"AcadObject", &plainObject},
      {"AcadPlotConfiguration", added<OdDbPlotSettings>(&D::getPlotSettingsDictionaryId)},
      {"AcadPlotConfigurations", the(&D::getPlotSettingsDictionaryId)},
      {"AcadRegisteredApplication", record<OdDbRegAppTableRecord>(&D::getRegAppTableId)},
      {"AcadRegisteredApplications", the(&D::getRegAppTableId)},
      {"AcadSectionManager", added<OdDbSectionManager>(&D::getNamedObjectsDictionaryId)},
      {"AcadSectionSettings", added<OdDbSectionSettings>(&D::getNamedObjectsDictionaryId)},
      {"AcadSortentsTable", added<OdDbSortentsTable>(&D::getNamedObjectsDictionaryId)},
      {"AcadTableStyle", added<OdDbTableStyle>(&D::getTableStyleDictionaryId)},
      {"AcadTextStyle", record<OdDbTextStyleTableRecord>(&D::getTextStyleTableId)},
      {"AcadTextStyles", the(&D::getTextStyleTableId)},
      {"AcadUCS", record<OdDbUCSTableRecord>(&D::getUCSTableId)},
      {"AcadUCSs", the(&D::getUCSTableId)},
      {"AcadView", record<OdDbViewTableRecord>(&D::getViewTableId)},
      {"AcadViewport", record<OdDbViewportTableRecord>(&D::getViewportTableId)},
      {"AcadViewports", the(&D::getViewportTableId)},
      {"AcadViews", the(&D::getViewTableId)},
      {"AcadXRecord", added<OdDbXrecord>(&D::getNamedObjectsDictionaryId)},
  };
}
