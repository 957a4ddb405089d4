// The text style lookup: the id of a style record by name, the null id where there is none to use, the drawing
// library's error for tables and records of the wrong class, and nothing left open.
#include <functional>

#include "AcAxTextStyleLookup.h"
#include "DbLayerTable.h"
#include "DbTestHooks.h"
#include "DbTextStyleTable.h"
#include "EntityFixture.h"

namespace {

struct LookupCase {
  const char* label;
  const wchar_t* name;
  std::function<void(OdDbDatabase*)> plant;  // what the drawing holds besides Standard
  bool nullDatabase;
  OdResult thrown;                             // eOk: answers
  const wchar_t* found;                        // the record answered, null: the null id
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.label; }

OdDbObjectId addStyle(OdDbDatabase* db, const wchar_t* name, bool shapeFile) {
  OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
  style->setName(name);
  style->setIsShapeFile(shapeFile);
  OdDbTextStyleTablePtr table = db->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
  return table->add(style.get());
}

void noPlant(OdDbDatabase*) {}

class TextStyleLookup : public Drawing, public testing::WithParamInterface<LookupCase> {};

TEST_P(TextStyleLookup, AnswersTheRecordOrTheNullIdAndClosesTheTable) {
  const LookupCase& c = GetParam();
  const OdDbObjectId tableId = db->getTextStyleTableId();
  addStyle(db.get(), L"Roman", false);
  addStyle(db.get(), L"Symbols", true);
  c.plant(db.get());
  OdDbObjectId result = db->getModelSpaceId();  // always written
  OdResult thrown = eOk;
  try {
    OdDbObjectId& answered = AcAxTextStyleLookup(result, c.name, c.nullDatabase ? nullptr : db.get());
    EXPECT_EQ(&answered, &result);
  } catch (const OdError& e) {
    thrown = e.code();
  }
  EXPECT_EQ(thrown, c.thrown);
  if (c.thrown == eOk && c.found) {
    OdDbTextStyleTablePtr table = tableId.safeOpenObject();
    EXPECT_EQ(result, table->getAt(c.found));
    EXPECT_FALSE(result.isNull());
  } else {
    EXPECT_TRUE(result.isNull());
  }
  // Nothing stays open: the table and the standard record open for write.
  EXPECT_FALSE(tableId.openObject(OdDb::kForWrite).isNull());
  EXPECT_FALSE(db->getTextStyleStandardId().openObject(OdDb::kForWrite).isNull());
  EXPECT_FALSE(db->getLayerZeroId().openObject(OdDb::kForWrite).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextStyleLookup,
    testing::Values(
        LookupCase{"NullDatabase", L"Roman", noPlant, true, eOk, nullptr},
        LookupCase{"Found", L"Roman", noPlant, false, eOk, L"Roman"},
        LookupCase{"FoundWithoutRegardToCase", L"rOMAN", noPlant, false, eOk, L"Roman"},
        LookupCase{"StandardItself", L"Standard", noPlant, false, eOk, L"Standard"},
        LookupCase{"ShapeFile", L"Symbols", noPlant, false, eOk, nullptr},
        LookupCase{"Missing", L"Gothic", noPlant, false, eOk, nullptr},
        LookupCase{"NotASymbolTable", L"Roman",
                   [](OdDbDatabase* db) { OdDbTestHooks::setTextStyleTableId(db, db->getModelSpaceId()); }, false,
                   eNotThatKindOfClass, nullptr},
        LookupCase{"AnotherSymbolTable", L"Roman",
                   [](OdDbDatabase* db) { OdDbTestHooks::setTextStyleTableId(db, db->getLayerTableId()); }, false,
                   eOk, nullptr},
        LookupCase{"WrongClassRecord", L"0",
                   [](OdDbDatabase* db) {
                     OdDbTextStyleTablePtr table = db->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
                     OdDbTestHooks::plantRecord(table.get(), db->getLayerZeroId());
                   },
                   false, eNotThatKindOfClass, nullptr},
        LookupCase{"TableGone", L"Roman",
                   [](OdDbDatabase* db) { OdDbTestHooks::setTextStyleTableId(db, OdDbObjectId::kNull); }, false,
                   eNullObjectId, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
