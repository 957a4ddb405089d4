// The text style table: "Standard" in every new database, the records' settings and checks, TEXTSTYLE and
// TEXTSIZE.
#include <cmath>
#include <limits>

#include "DbTestSupport.h"
#include "DbTextStyleTable.h"

namespace {

TEST(TextStyles, ANewDatabaseHasStandardAsItsCurrentStyle) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbTextStyleTablePtr table = db->getTextStyleTableId().safeOpenObject();
  EXPECT_EQ(table->getAt(L"standard"), db->getTextStyleStandardId());
  EXPECT_EQ(db->getTEXTSTYLE(), db->getTextStyleStandardId());
  EXPECT_EQ(db->getTEXTSIZE(), 0.2);
  OdDbTextStyleTableRecordPtr standard = db->getTextStyleStandardId().safeOpenObject();
  EXPECT_EQ(standard->getName(), OdString(L"Standard"));
  EXPECT_EQ(standard->fileName(), OdString(L"txt"));
  EXPECT_TRUE(standard->bigFontFileName().isEmpty());
  EXPECT_EQ(standard->textSize(), 0.0);
  EXPECT_EQ(standard->xScale(), 1.0);
  EXPECT_EQ(standard->obliquingAngle(), 0.0);
  EXPECT_FALSE(standard->isShapeFile());
}

TEST(TextStyles, TakeOnlyTheirOwnRecords) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbTextStyleTablePtr table = db->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
  OdDbSymbolTableRecordPtr plain = OdDbSymbolTableRecord::createObject();
  plain->setName(L"Plain");
  EXPECT_EQ(thrownCode([&] { table->add(plain.get()); }), eNotThatKindOfClass);
  OdDbTextStyleTableRecordPtr shapes = OdDbTextStyleTableRecord::createObject();
  shapes->setName(L"Shapes");
  shapes->setIsShapeFile(true);
  const OdDbObjectId id = table->add(shapes.get());
  EXPECT_TRUE(shapes->isShapeFile());
  shapes.release();
  table.release();
  db->setTEXTSTYLE(id);
  EXPECT_EQ(db->getTEXTSTYLE(), id);
  EXPECT_EQ(thrownCode([&] { db->setTEXTSTYLE(db->getLayerZeroId()); }), eInvalidInput);
  EXPECT_EQ(db->getTEXTSTYLE(), id);
}

struct SettingCase {
  const char* label;
  std::function<void(OdDbTextStyleTableRecord&)> set;
  OdResult expected;
};

void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.label; }

class TextStyleSetting : public testing::TestWithParam<SettingCase> {};

TEST_P(TextStyleSetting, IsCheckedAndARefusalChangesNothing) {
  OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
  EXPECT_EQ(thrownCode([&] { GetParam().set(*style); }), GetParam().expected);
  if (GetParam().expected != eOk) {
    EXPECT_EQ(style->textSize(), 0.0);
    EXPECT_EQ(style->xScale(), 1.0);
    EXPECT_EQ(style->obliquingAngle(), 0.0);
  }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, TextStyleSetting,
    testing::Values(SettingCase{"FixedHeight", [](auto& s) { s.setTextSize(2.5); }, eOk},
                    SettingCase{"NoFixedHeight", [](auto& s) { s.setTextSize(0.0); }, eOk},
                    SettingCase{"NegativeHeight", [](auto& s) { s.setTextSize(-1.0); }, eInvalidInput},
                    SettingCase{"InfiniteHeight", [](auto& s) { s.setTextSize(kInf); }, eInvalidInput},
                    SettingCase{"WidthFactor", [](auto& s) { s.setXScale(0.75); }, eOk},
                    SettingCase{"ZeroWidthFactor", [](auto& s) { s.setXScale(0.0); }, eInvalidInput},
                    SettingCase{"NaNWidthFactor", [](auto& s) { s.setXScale(kNaN); }, eInvalidInput},
                    SettingCase{"Oblique", [](auto& s) { s.setObliquingAngle(0.2); }, eOk},
                    SettingCase{"NaNOblique", [](auto& s) { s.setObliquingAngle(kNaN); }, eInvalidInput}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TextStyles, TheTextSizeIsAboveZeroAndFinite) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  db->setTEXTSIZE(3.5);
  for (double bad : {0.0, -1.0, kNaN, kInf}) EXPECT_EQ(thrownCode([&] { db->setTEXTSIZE(bad); }), eInvalidInput);
  EXPECT_EQ(db->getTEXTSIZE(), 3.5);
}

}  // namespace
