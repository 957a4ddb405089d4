// Entities with their layer, layers with their colour, and the colour values: methods, indices and the palette.
#include <gtest/gtest.h>

#include "DbDatabase.h"
#include "DbLayerTable.h"
#include "DbModelerEntities.h"
#include "OdError.h"

namespace {

// Each of the four modeler classes is checked three ways: by its registered name, by having
// OdDbEntity as its direct parent, and by creating an instance through its own descriptor. isA on
// that instance must return the same descriptor it was created from.
TEST(ModelerEntities, AreEntitiesOfTheirOwnClass) {
  const OdRxClass* classes[] = {OdDb3dSolid::desc(), OdDbRegion::desc(), OdDbBody::desc(), OdDbSurface::desc()};
  const wchar_t* names[] = {L"OdDb3dSolid", L"OdDbRegion", L"OdDbBody", L"OdDbSurface"};
  // The bound 4 covers both parallel arrays, so adding a class means extending both arrays and
  // this bound together.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(classes[i]->name(), OdString(names[i]));
    EXPECT_EQ(classes[i]->myParent(), OdDbEntity::desc());
    OdRxObjectPtr made = classes[i]->create();
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(made->isA(), classes[i]);
  }
  // OdDbEntity's own parent is OdDbObject, so the modeler classes sit two levels below OdDbObject.
  EXPECT_EQ(OdDbEntity::desc()->myParent(), OdDbObject::desc());
}

// A layer record made outside any database starts at colour index 7.
TEST(LayerColour, IsIndex7OnANewLayerAndReadWhileOpen) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbLayerTableRecordPtr fresh = OdDbLayerTableRecord::createObject();
  EXPECT_EQ(fresh->color().colorIndex(), 7);
  OdCmColor green;
  green.setColorIndex(3);
  {
    // The write open lives in an inner scope so that the pointer is released, and the record
    // closed, before the read open below. A read open fails while the object is still open for
    // write.
    OdDbLayerTableRecordPtr zero = db->getLayerZeroId().safeOpenObject(OdDb::kForWrite);
    zero->setColor(green);
  }
  OdDbLayerTableRecordPtr zero = db->getLayerZeroId().safeOpenObject();
  EXPECT_EQ(zero->color(), green);
  // On a record opened for read, the setter throws OdError instead of returning a code.
  EXPECT_THROW(zero->setColor(OdCmColor()), OdError);
}

TEST(CmColor, MethodsIndicesAndComponents) {
  struct Case {
    const char* name;
    OdCmColor color;
    OdCmEntityColor::ColorMethod method;
    OdInt16 index;
    OdUInt32 rgb;
  };
  // These helpers build a colour from an index or from components, so each table row fits on one
  // line.
  auto index = [](OdInt16 i) {
    OdCmColor c;
    c.setColorIndex(i);
    return c;
  };
  auto rgb = [](OdUInt8 r, OdUInt8 g, OdUInt8 b) {
    OdCmColor c;
    c.setRGB(r, g, b);
    return c;
  };
  OdCmColor packed;
  // The test reads a packed word with top byte 0xC2 as a by-colour value whose low 24 bits are
  // red, green and blue. So 0xC2102030 reads back as red 0x10, green 0x20 and blue 0x30.
  packed.setColor(0xC2102030);
  // A new colour and index 256 both mean ByLayer, and index 0 means ByBlock. Indices 1 to 255 are
  // palette colours with the RGB given here. True colours report index 257, and the cases that are
  // not by index expect components of 0.
  const Case cases[] = {
      {"new colour", OdCmColor(), OdCmEntityColor::kByLayer, 256, 0},
      {"index 0", index(0), OdCmEntityColor::kByBlock, 0, 0},
      {"index 256", index(256), OdCmEntityColor::kByLayer, 256, 0},
      {"red", index(1), OdCmEntityColor::kByACI, 1, 0xFF0000},
      {"white", index(7), OdCmEntityColor::kByACI, 7, 0xFFFFFF},
      {"hue 15 degrees", index(20), OdCmEntityColor::kByACI, 20, 0xFF3F00},
      {"half saturation", index(21), OdCmEntityColor::kByACI, 21, 0xFF9F7F},
      {"dark blue", index(178), OdCmEntityColor::kByACI, 178, 0x000026},
      {"grey", index(250), OdCmEntityColor::kByACI, 250, 0x333333},
      {"true colour", rgb(1, 2, 3), OdCmEntityColor::kByColor, 257, 0x010203},
      {"packed", packed, OdCmEntityColor::kByColor, 257, 0x102030},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.color.colorMethod(), c.method);
    EXPECT_EQ(c.color.colorIndex(), c.index);
    // The three components are repacked as 0xRRGGBB so that one comparison checks all of them. For
    // red at index 1, (0xFF << 16) | (0 << 8) | 0 gives 0xFF0000.
    EXPECT_EQ((OdUInt32(c.color.red()) << 16) | (OdUInt32(c.color.green()) << 8) | c.color.blue(), c.rgb);
  }
  // setRGB stores the same form that setColor accepted above: 0xC2 above the components 01, 02 and
  // 03.
  EXPECT_EQ(rgb(1, 2, 3).color(), 0xC2010203u);
}

}  // namespace
