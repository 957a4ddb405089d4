// What a new drawing holds besides its entities: the settings tables, the named-objects dictionary and its
// dictionaries, the co-classes they name, and the objects a drawing refuses to erase.
#include <cstring>

#include "DbDictionary.h"
#include "DbLayerTable.h"
#include "DbLinetypeTable.h"
#include "DbNamedObjects.h"
#include "DbSettingsTables.h"
#include "DbTestSupport.h"

namespace {

std::vector<OdString> recordNames(const OdDbObjectId& tableId) {
  std::vector<OdString> names;
  OdDbSymbolTablePtr table = tableId.safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    names.push_back(it->getRecord()->getName());
  return names;
}

std::vector<OdString> entryNames(const OdDbObjectId& dictionaryId) {
  std::vector<OdString> names;
  OdDbDictionaryPtr dictionary = dictionaryId.safeOpenObject();
  for (OdDbDictionaryIteratorPtr it = dictionary->newIterator(); !it->done(); it->next()) names.push_back(it->name());
  return names;
}

using Names = std::vector<OdString>;

TEST(NewDatabase, HoldsTheSettingsTables) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  EXPECT_EQ(recordNames(db->getUCSTableId()), Names{});
  EXPECT_EQ(recordNames(db->getViewTableId()), Names{});
  EXPECT_EQ(recordNames(db->getViewportTableId()), Names{L"*Active"});
  EXPECT_EQ(recordNames(db->getRegAppTableId()), Names{L"ACAD"});
  EXPECT_TRUE(db->getUCSTableId().safeOpenObject()->isKindOf(OdDbUCSTable::desc()));
  EXPECT_TRUE(db->getViewTableId().safeOpenObject()->isKindOf(OdDbViewTable::desc()));
  OdDbViewportTablePtr viewports = db->getViewportTableId().safeOpenObject();
  EXPECT_TRUE(viewports->getAt(L"*ACTIVE").safeOpenObject()->isKindOf(OdDbViewportTableRecord::desc()));
  OdDbRegAppTablePtr apps = db->getRegAppTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr wrong = OdDbLayerTableRecord::createObject();
  wrong->setName(L"MORV");
  EXPECT_EQ(thrownCode([&] { apps->add(wrong.get()); }), eNotThatKindOfClass);
}

TEST(NewDatabase, HoldsTheNamedObjectsDictionaryWithItsStandardDictionaries) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  EXPECT_EQ(entryNames(db->getNamedObjectsDictionaryId()),
            (Names{L"ACAD_GROUP", L"ACAD_LAYOUT", L"ACAD_PLOTSETTINGS", L"ACAD_MATERIAL", L"ACAD_MLEADERSTYLE",
                   L"ACAD_TABLESTYLE"}));
  OdDbDictionaryPtr named = db->getNamedObjectsDictionaryId().safeOpenObject();
  EXPECT_EQ(named->getAt(L"acad_group"), db->getGroupDictionaryId());
  EXPECT_EQ(named->getAt(L"ACAD_LAYOUT"), db->getLayoutDictionaryId());
  EXPECT_EQ(named->getAt(L"ACAD_PLOTSETTINGS"), db->getPlotSettingsDictionaryId());
  EXPECT_EQ(named->getAt(L"ACAD_MATERIAL"), db->getMaterialDictionaryId());
  EXPECT_EQ(named->getAt(L"ACAD_MLEADERSTYLE"), db->getMLeaderStyleDictionaryId());
  EXPECT_EQ(named->getAt(L"ACAD_TABLESTYLE"), db->getTableStyleDictionaryId());
  EXPECT_EQ(db->getLayoutDictionaryId().safeOpenObject()->ownerId(), db->getNamedObjectsDictionaryId());
  EXPECT_EQ(entryNames(db->getGroupDictionaryId()), Names{});
  EXPECT_EQ(entryNames(db->getPlotSettingsDictionaryId()), Names{});
  EXPECT_EQ(entryNames(db->getLayoutDictionaryId()), (Names{L"Model", L"Layout1"}));
  EXPECT_EQ(entryNames(db->getMaterialDictionaryId()), (Names{L"ByBlock", L"ByLayer", L"Global"}));
  EXPECT_EQ(entryNames(db->getMLeaderStyleDictionaryId()), Names{L"Standard"});
  EXPECT_EQ(entryNames(db->getTableStyleDictionaryId()), Names{L"Standard"});
  OdDbDictionaryPtr layouts = db->getLayoutDictionaryId().safeOpenObject();
  EXPECT_EQ(OdDbLayoutPtr(layouts->getAt(L"Layout1").safeOpenObject())->getLayoutName(), OdString(L"Layout1"));
  OdDbDictionaryPtr materials = db->getMaterialDictionaryId().safeOpenObject();
  EXPECT_EQ(OdDbMaterialPtr(materials->getAt(L"global").safeOpenObject())->name(), OdString(L"Global"));
  OdDbDictionaryPtr mleaders = db->getMLeaderStyleDictionaryId().safeOpenObject();
  EXPECT_EQ(OdDbMLeaderStylePtr(mleaders->getAt(L"Standard").safeOpenObject())->getName(), OdString(L"Standard"));
  OdDbDictionaryPtr tables = db->getTableStyleDictionaryId().safeOpenObject();
  EXPECT_EQ(OdDbTableStylePtr(tables->getAt(L"Standard").safeOpenObject())->getName(), OdString(L"Standard"));
}

TEST(DictionaryIterator, WalksTheEntriesOfItsMakingInOrderPassingOverErasedOnes) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbDictionaryPtr groups = db->getGroupDictionaryId().safeOpenObject(OdDb::kForWrite);
  std::vector<OdDbObjectId> ids;
  for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) {
    OdDbGroupPtr group = OdDbGroup::createObject();
    group->setName(name);
    ids.push_back(groups->setAt(name, group.get()));
  }
  ids[0].safeOpenObject(OdDb::kForWrite)->erase();
  ids[2].safeOpenObject(OdDb::kForWrite)->erase();
  OdDbDictionaryIteratorPtr it = groups->newIterator();
  OdDbGroupPtr late = OdDbGroup::createObject();
  groups->setAt(L"E", late.get());
  ASSERT_FALSE(it->done());
  EXPECT_EQ(it->name(), OdString(L"B"));
  EXPECT_EQ(it->objectId(), ids[1]);
  EXPECT_EQ(OdDbGroupPtr(it->getObject())->name(), OdString(L"B"));
  EXPECT_TRUE(it->next());
  EXPECT_EQ(it->name(), OdString(L"D"));
  EXPECT_FALSE(it->next());
  EXPECT_TRUE(it->done());
  EXPECT_FALSE(it->next());
  EXPECT_TRUE(it->name().isEmpty());
  EXPECT_TRUE(it->objectId().isNull());
  EXPECT_EQ(thrownCode([&] { it->getObject(); }), eInvalidIndex);
  OdDbDictionaryPtr closed = OdDbDictionary::createObject();
  EXPECT_TRUE(closed->newIterator()->done());
}

// The co-class a dictionary names depends on the place it has in its drawing.
struct DictionaryRole {
  const char* name;
  OdDbObjectId (OdDbDatabase::*id)() const;
  OdUInt32 data1;  // of the co-class's CLSID
};

void PrintTo(const DictionaryRole& r, std::ostream* os) { *os << r.name; }

class DictionaryClassId : public testing::TestWithParam<DictionaryRole> {};

TEST_P(DictionaryClassId, NamesTheCoClassOfItsPlace) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdUInt8 clsid[16] = {};
  ASSERT_EQ((db.get()->*GetParam().id)().safeOpenObject()->getClassID(clsid), eOk);
  OdUInt32 data1 = 0;
  std::memcpy(&data1, clsid, 4);
  EXPECT_EQ(data1, GetParam().data1);
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, DictionaryClassId,
    testing::Values(DictionaryRole{"NamedObjects", &OdDbDatabase::getNamedObjectsDictionaryId, 0x592A7C8B},
                    DictionaryRole{"Groups", &OdDbDatabase::getGroupDictionaryId, 0x3EC14BF8},
                    DictionaryRole{"Layouts", &OdDbDatabase::getLayoutDictionaryId, 0x0BBBC99D},
                    DictionaryRole{"PlotSettings", &OdDbDatabase::getPlotSettingsDictionaryId, 0xD2FE5769},
                    DictionaryRole{"Materials", &OdDbDatabase::getMaterialDictionaryId, 0xC3606413},
                    DictionaryRole{"MLeaderStyles", &OdDbDatabase::getMLeaderStyleDictionaryId, 0x1E76236E},
                    DictionaryRole{"TableStyles", &OdDbDatabase::getTableStyleDictionaryId, 0x1E76236E}),
    [](const testing::TestParamInfo<DictionaryRole>& info) { return std::string(info.param.name); });

TEST(DictionaryClassId, AnExtensionDictionaryNamesTheDictionaryCoClass) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId line = appendLine(db.get(), OdGePoint3d(), OdGePoint3d(1, 0, 0));
  OdDbObjectPtr object = line.safeOpenObject(OdDb::kForWrite);
  object->createExtensionDictionary();
  OdUInt8 clsid[16] = {};
  ASSERT_EQ(object->extensionDictionary().safeOpenObject()->getClassID(clsid), eOk);
  EXPECT_EQ(clsid[0], 0x6E);  // {1E76236E-...} in the GUID's byte order
  OdDbDictionaryPtr loose = OdDbDictionary::createObject();
  EXPECT_EQ(loose->getClassID(clsid), eOk);
}

// What every drawing keeps: erasing it is refused and it stays; other objects go.
struct KeptObject {
  const char* name;
  std::function<OdDbObjectId(OdDbDatabase*)> id;
};

void PrintTo(const KeptObject& k, std::ostream* os) { *os << k.name; }

class Erasure : public testing::TestWithParam<KeptObject> {};

TEST_P(Erasure, OfWhatEveryDrawingKeepsIsRefused) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId id = GetParam().id(db.get());
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite)->erase(), eCannotBeErasedByCaller);
  EXPECT_FALSE(id.isErased());
}

OdDbObjectId entryOf(OdDbObjectId dictionaryId, const wchar_t* name) {
  return OdDbDictionaryPtr(dictionaryId.safeOpenObject())->getAt(name);
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, Erasure,
    testing::Values(
        KeptObject{"BlockTable", [](OdDbDatabase* db) { return db->getBlockTableId(); }},
        KeptObject{"LayerTable", [](OdDbDatabase* db) { return db->getLayerTableId(); }},
        KeptObject{"LinetypeTable", [](OdDbDatabase* db) { return db->getLinetypeTableId(); }},
        KeptObject{"TextStyleTable", [](OdDbDatabase* db) { return db->getTextStyleTableId(); }},
        KeptObject{"StandardTextStyle", [](OdDbDatabase* db) { return db->getTextStyleStandardId(); }},
        KeptObject{"UcsTable", [](OdDbDatabase* db) { return db->getUCSTableId(); }},
        KeptObject{"ViewTable", [](OdDbDatabase* db) { return db->getViewTableId(); }},
        KeptObject{"ViewportTable", [](OdDbDatabase* db) { return db->getViewportTableId(); }},
        KeptObject{"RegAppTable", [](OdDbDatabase* db) { return db->getRegAppTableId(); }},
        KeptObject{"NamedObjects", [](OdDbDatabase* db) { return db->getNamedObjectsDictionaryId(); }},
        KeptObject{"Groups", [](OdDbDatabase* db) { return db->getGroupDictionaryId(); }},
        KeptObject{"Layouts", [](OdDbDatabase* db) { return db->getLayoutDictionaryId(); }},
        KeptObject{"PlotSettings", [](OdDbDatabase* db) { return db->getPlotSettingsDictionaryId(); }},
        KeptObject{"Materials", [](OdDbDatabase* db) { return db->getMaterialDictionaryId(); }},
        KeptObject{"MLeaderStyles", [](OdDbDatabase* db) { return db->getMLeaderStyleDictionaryId(); }},
        KeptObject{"TableStyles", [](OdDbDatabase* db) { return db->getTableStyleDictionaryId(); }},
        KeptObject{"StandardMLeaderStyle",
                   [](OdDbDatabase* db) { return entryOf(db->getMLeaderStyleDictionaryId(), L"Standard"); }},
        KeptObject{"StandardTableStyle",
                   [](OdDbDatabase* db) { return entryOf(db->getTableStyleDictionaryId(), L"Standard"); }},
        KeptObject{"ModelSpace", [](OdDbDatabase* db) { return db->getModelSpaceId(); }},
        KeptObject{"PaperSpace", [](OdDbDatabase* db) { return db->getPaperSpaceId(); }},
        KeptObject{"LayerZero", [](OdDbDatabase* db) { return db->getLayerZeroId(); }},
        KeptObject{"CurrentLayer",
                   [](OdDbDatabase* db) {
                     const OdDbObjectId id = addLayer(db, L"Walls");
                     db->setCLAYER(id);
                     return id;
                   }},
        KeptObject{"ByBlock", [](OdDbDatabase* db) { return db->getLinetypeByBlockId(); }},
        KeptObject{"ByLayer", [](OdDbDatabase* db) { return db->getLinetypeByLayerId(); }},
        KeptObject{"Continuous", [](OdDbDatabase* db) { return db->getLinetypeContinuousId(); }}),
    [](const testing::TestParamInfo<KeptObject>& info) { return std::string(info.param.name); });

TEST(Erasure, OfOtherRecordsAndObjectsGoesAheadAndALayerNoLongerCurrentCanGo) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId walls = addLayer(db.get(), L"Walls");
  db->setCLAYER(walls);
  db->setCLAYER(db->getLayerZeroId());
  EXPECT_EQ(walls.safeOpenObject(OdDb::kForWrite)->erase(), eOk);
  EXPECT_TRUE(walls.isErased());
  const OdDbObjectId layout = entryOf(db->getLayoutDictionaryId(), L"Layout1");
  EXPECT_EQ(layout.safeOpenObject(OdDb::kForWrite)->erase(), eOk);
  EXPECT_EQ(entryNames(db->getLayoutDictionaryId()), Names{L"Model"});
  const OdDbObjectId active = OdDbSymbolTablePtr(db->getViewportTableId().safeOpenObject())->getAt(L"*Active");
  EXPECT_EQ(active.safeOpenObject(OdDb::kForWrite)->erase(), eOk);
}

TEST(SymbolTable, FindsRenamedRecordsByTheirNewNameOnly) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr walls = OdDbLayerTableRecord::createObject();
  walls->setName(L"Walls");
  const OdDbObjectId id = layers->add(walls.get());
  walls->setName(L"Doors");
  EXPECT_TRUE(layers->getAt(L"walls").isNull());
  EXPECT_EQ(layers->getAt(L"DOORS"), id);
  walls->setName(L"doors");
  EXPECT_EQ(layers->getAt(L"Doors"), id);
  EXPECT_EQ(walls->getName(), OdString(L"doors"));
  OdDbLayerTableRecordPtr second = OdDbLayerTableRecord::createObject();
  second->setName(L"Walls");
  const OdDbObjectId secondId = layers->add(second.get());
  EXPECT_EQ(layers->getAt(L"Walls"), secondId);
  // An erased record keeps its name taken but is found only when asked for.
  EXPECT_EQ(second->erase(), eOk);
  EXPECT_TRUE(layers->getAt(L"Walls").isNull());
  EXPECT_EQ(layers->getAt(L"Walls", true), secondId);
  EXPECT_EQ(thrownCode([&] { walls->setName(L"WALLS"); }), eDuplicateRecordName);
  EXPECT_EQ(layers->getAt(L"doors"), id);
}

}  // namespace
