// Symbol tables: what a new database holds, lookup by name, adding and renaming records, header variables.
#include "DbLayerTable.h"
#include "DbLinetypeTable.h"
#include "DbTestSupport.h"

namespace {

OdString recordName(const OdDbObjectId& id) {
  return OdDbSymbolTableRecordPtr(id.safeOpenObject())->getName();
}

TEST(NewDatabase, HoldsTheSpacesLayerZeroAndTheStandardLinetypes) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  EXPECT_EQ(recordName(db->getModelSpaceId()), OdString(L"*Model_Space"));
  EXPECT_EQ(recordName(db->getPaperSpaceId()), OdString(L"*Paper_Space"));
  EXPECT_EQ(recordName(db->getLayerZeroId()), OdString(L"0"));
  EXPECT_EQ(recordName(db->getLinetypeByBlockId()), OdString(L"ByBlock"));
  EXPECT_EQ(recordName(db->getLinetypeByLayerId()), OdString(L"ByLayer"));
  EXPECT_EQ(recordName(db->getLinetypeContinuousId()), OdString(L"Continuous"));
  EXPECT_EQ(db->getModelSpaceId().safeOpenObject()->ownerId(), db->getBlockTableId());
  EXPECT_EQ(db->getCLAYER(), db->getLayerZeroId());
  EXPECT_EQ(db->getCELTYPE(), db->getLinetypeByLayerId());
  EXPECT_TRUE(db->getCECOLOR().isByLayer());
  EXPECT_EQ(db->getCELTSCALE(), 1.0);
  EXPECT_EQ(db->getCELWEIGHT(), OdDb::kLnWtByLayer);
  EXPECT_EQ(db->getUCSXDIR(), OdGeVector3d(1, 0, 0));
  EXPECT_EQ(db->getUCSYDIR(), OdGeVector3d(0, 1, 0));
}

TEST(SymbolTable, FindsRecordsByNameWithoutRegardToCase) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject();
  EXPECT_EQ(blocks->getAt(L"*MODEL_SPACE"), db->getModelSpaceId());
  EXPECT_TRUE(blocks->has(L"*paper_space"));
  EXPECT_TRUE(blocks->getAt(L"Nothing").isNull());
  EXPECT_TRUE(blocks->getAt(L"Nothing", OdDb::kForRead).isNull());
  EXPECT_TRUE(blocks->has(db->getModelSpaceId()));
  EXPECT_FALSE(blocks->has(db->getLayerZeroId()));
}

TEST(SymbolTable, IteratesRecordsInOrderAndSkipsErasedOnes) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbObjectId dashed;
  {
    OdDbLinetypeTablePtr linetypes = db->getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::createObject();
    record->setName(L"Dashed");
    dashed = linetypes->add(record.get());
  }
  dashed.safeOpenObject(OdDb::kForWrite)->erase();
  OdDbLinetypeTablePtr linetypes = db->getLinetypeTableId().safeOpenObject();
  EXPECT_FALSE(linetypes->has(dashed));  // an erased record is no longer in its table
  EXPECT_TRUE(linetypes->has(db->getLinetypeContinuousId()));
  std::vector<OdString> seen;
  for (OdDbSymbolTableIteratorPtr it = linetypes->newIterator(); !it->done(); it->step())
    seen.push_back(it->getRecord()->getName());
  EXPECT_EQ(seen, (std::vector<OdString>{L"ByBlock", L"ByLayer", L"Continuous"}));
  OdDbSymbolTableIteratorPtr back = linetypes->newIterator(false, false);
  EXPECT_EQ(back->getRecordId(), dashed);
  back->step(false, false);
  EXPECT_EQ(back->getRecordId(), db->getLinetypeContinuousId());
  back->step(false);
  EXPECT_EQ(back->getRecordId(), db->getLinetypeByLayerId());
  back->step(false, false);
  back->step(false, false);
  EXPECT_TRUE(back->done());
  EXPECT_TRUE(back->getRecordId().isNull());
  EXPECT_EQ(thrownCode([&] { back->getRecord(); }), eInvalidIndex);
}

struct NameCase {
  const wchar_t* name;
  OdResult expected;
  const char* label;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class RecordName : public testing::TestWithParam<NameCase> {};

TEST_P(RecordName, IsCheckedWhenARecordIsAddedAndWhenItIsRenamed) {
  const NameCase& c = GetParam();
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr fresh = OdDbLayerTableRecord::createObject();
  EXPECT_EQ(thrownCode([&] {
              fresh->setName(c.name);
              layers->add(fresh.get());
            }),
            c.expected);
  EXPECT_EQ(fresh->isDBRO(), c.expected == eOk);


  OdDbDatabasePtr second = OdDbDatabase::createObject();
  OdDbLayerTablePtr secondLayers = second->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr walls = OdDbLayerTableRecord::createObject();
  walls->setName(L"Walls");
  secondLayers->add(walls.get());
  EXPECT_EQ(thrownCode([&] { walls->setName(c.name); }), c.expected);
  EXPECT_EQ(walls->getName(), c.expected == eOk ? OdString(c.name) : OdString(L"Walls"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordName,
    testing::Values(NameCase{L"Doors", eOk, "PlainName"}, NameCase{L"*U1", eOk, "LeadingStar"},
                    NameCase{L"0", eDuplicateRecordName, "TakenName"},
                    NameCase{L"ByBlock", eOk, "NameOfAnotherTable"},
                    NameCase{L"", eInvalidInput, "Empty"}, NameCase{L"a<b", eInvalidInput, "LessThan"},
                    NameCase{L"a:b", eInvalidInput, "Colon"}, NameCase{L"a|b", eInvalidInput, "Bar"},
                    NameCase{L"a=b", eInvalidInput, "Equals"}, NameCase{L"a`b", eInvalidInput, "Backquote"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

TEST(SymbolTable, RefusesRecordsItCannotTake) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
  layer->setName(L"Walls");
  {
    OdDbLayerTablePtr readOnly = db->getLayerTableId().safeOpenObject();
    EXPECT_EQ(thrownCode([&] { readOnly->add(layer.get()); }), eNotOpenForWrite);
  }
  OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(thrownCode([&] { layers->add(nullptr); }), eNullObjectPointer);
  OdDbLinetypeTableRecordPtr linetype = OdDbLinetypeTableRecord::createObject();
  linetype->setName(L"Dashed");
  EXPECT_EQ(thrownCode([&] { layers->add(linetype.get()); }), eNotThatKindOfClass);
  layers->add(layer.get());
  EXPECT_EQ(thrownCode([&] { layers->add(layer.get()); }), eAlreadyInDb);
  OdDbLayerTablePtr loose = OdDbLayerTable::createObject();
  OdDbLayerTableRecordPtr other = OdDbLayerTableRecord::createObject();
  other->setName(L"Other");
  EXPECT_EQ(thrownCode([&] { loose->add(other.get()); }), eNotInDatabase);
}

TEST(HeaderVariables, CurrentLayerAndLinetypeMustBeRecordsOfTheirTables) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbDatabasePtr other = OdDbDatabase::createObject();
  EXPECT_EQ(thrownCode([&] { db->setCLAYER(db->getLinetypeContinuousId()); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { db->setCLAYER(other->getLayerZeroId()); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { db->setCLAYER(OdDbObjectId::kNull); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { db->setCELTYPE(db->getLayerZeroId()); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { db->setCELTSCALE(0.0); }), eInvalidInput);
  EXPECT_EQ(db->getCLAYER(), db->getLayerZeroId());
  db->setCELTYPE(db->getLinetypeContinuousId());
  EXPECT_EQ(db->getCELTYPE(), db->getLinetypeContinuousId());
}

}  // namespace
