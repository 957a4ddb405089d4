// Entity properties beyond layer, linetype and colour: visibility, plot style, transparency, material.
#include "DbTestSupport.h"

namespace {

// A new line that has never been in a database already reports visible, ByLayer plot style,
// ByLayer transparency and ByLayer material.
TEST(EntityProperties, ANewEntityIsVisibleAndByLayer) {
  OdDbLinePtr line = OdDbLine::createObject();
  EXPECT_EQ(line->visibility(), OdDb::kVisible);
  EXPECT_EQ(line->plotStyleName(), OdString(L"ByLayer"));
  EXPECT_TRUE(line->transparency().isByLayer());
  EXPECT_EQ(line->material(), OdString(L"ByLayer"));
}

// The setters match names in any case, but the getters return the stored spelling. GLOBAL reads
// back as Global, and byblock reads back as ByBlock.
TEST(EntityProperties, NamesAreMatchedWithoutCaseAndKeptAsTheDrawingSpellsThem) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->setMaterial(L"GLOBAL");
  EXPECT_EQ(line->material(), OdString(L"Global"));
  line->setPlotStyleName(L"byblock");
  EXPECT_EQ(line->plotStyleName(), OdString(L"ByBlock"));
}

// Every refused call throws, and the three reads at the end show that the line still holds its
// defaults, so no refusal leaves a partial change.
TEST(EntityProperties, UnknownNamesAndVisibilitiesAreRefusedAndChangeNothing) {
  OdDbLinePtr line = OdDbLine::createObject();
  EXPECT_EQ(thrownCode([&] { line->setMaterial(L"Brick"); }), eKeyNotFound);
  EXPECT_EQ(thrownCode([&] { line->setPlotStyleName(L"Style1"); }), eKeyNotFound);
  // The cast produces a value outside the two named visibilities, and the setter refuses it with
  // eInvalidInput instead of storing it.
  EXPECT_EQ(thrownCode([&] { line->setVisibility(static_cast<OdDb::Visibility>(2)); }), eInvalidInput);
  EXPECT_EQ(line->material(), OdString(L"ByLayer"));
  EXPECT_EQ(line->plotStyleName(), OdString(L"ByLayer"));
  EXPECT_EQ(line->visibility(), OdDb::kVisible);
}

// An explicit alpha of 128 is kept as given. Once the transparency becomes ByBlock, alpha()
// reports 255, not the earlier 128.
TEST(EntityProperties, TransparencyKeepsItsAlphaOnlyWhenByAlpha) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->setTransparency(OdCmTransparency(OdUInt8(128)));
  EXPECT_TRUE(line->transparency().isByAlpha());
  EXPECT_EQ(line->transparency().alpha(), 128);
  line->setTransparency(OdCmTransparency(OdCmTransparency::kByBlock));
  EXPECT_EQ(line->transparency().alpha(), 255);
}

// setColor keeps the colour name and book name, so the whole colour compares equal, while
// entityColor holds only the RGB part. Setting an index afterwards clears the names.
TEST(EntityProperties, AColourKeepsItsBookNamesUntilAnIndexIsSet) {
  OdDbLinePtr line = OdDbLine::createObject();
  OdCmColor ocean;
  ocean.setRGB(0, 80, 160);
  ocean.setNames(L"Ocean", L"Blues");
  line->setColor(ocean);
  EXPECT_EQ(line->color(), ocean);
  EXPECT_EQ(line->entityColor(), OdCmEntityColor(0, 80, 160));
  line->setColorIndex(3);
  EXPECT_TRUE(line->color().colorName().isEmpty());
  EXPECT_EQ(line->colorIndex(), 3);
}

// A line opened for read refuses every change with eNotOpenForWrite, even an identity transform
// that would move nothing.
TEST(EntityProperties, ReadingNeedsAReadOpenAndChangingAWriteOpen) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId id = appendLine(db.get(), OdGePoint3d(), OdGePoint3d(1, 0, 0));
  OdDbEntityPtr line = id.safeOpenObject();
  EXPECT_EQ(thrownCode([&] { line->setVisibility(OdDb::kInvisible); }), eNotOpenForWrite);
  EXPECT_EQ(thrownCode([&] { line->setMaterial(L"Global"); }), eNotOpenForWrite);
  EXPECT_EQ(thrownCode([&] { line->transformBy(OdGeMatrix3d::kIdentity); }), eNotOpenForWrite);
}

}  // namespace
