// Colours around ACIS streams: the standard three-bit and RGB colours become true colours, and colours are resolved
// against the drawing entity's layer.
#include "AcisAttribs.h"
#include "AssertCapture.h"
#include "CmColor.h"
#include "DbDatabase.h"
#include "DbLayerTable.h"
#include "DbModelerEntities.h"
#include "SolidaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace solidanetest;

namespace
{

// The coloured entities of the file (faces and edges) in list order.
std::vector<ACIS::ColoredEntity*> coloredOf(ACIS::File& f)
{
  // Entities marked deleted are skipped, and the dynamic_cast drops every entity that is not
  // coloured, so on a box the list holds its 6 faces and 12 edges.
  std::vector<ACIS::ColoredEntity*> out;
  for (ACIS::Entity* e : f.entities())
    if (ACIS::ColoredEntity* c = dynamic_cast<ACIS::ColoredEntity*>(e))
      if (!e->isDeleted())
        out.push_back(c);
  return out;
}

ACIS::Face* firstFace(ACIS::File& f)
{
  // Walks from the body to its first lump, then to that lump's first shell, and takes that shell's
  // first face with no null checks. The file must therefore hold a body, as the boxes from newBox
  // do.
  return f.GetBody()->GetLump()->GetShell()->GetFace();
}

template <class T>
T* attach(ACIS::Entity* owner)
{
  // The attribute is handed to the owner's file with add. The pointer add returns is the one hung
  // on the owner and given back.
  T* a = owner->file()->add(new T);
  owner->addAttrib(a);
  return a;
}

void threeBit(ACIS::Entity* e, int bits)
{
  attach<ACIS::ThreeBitColorAttrib>(e)->bits = bits;
}

void rgb(ACIS::Entity* e, double r, double g, double b)
{
  ACIS::RgbColorAttrib* a = attach<ACIS::RgbColorAttrib>(e);
  // Components are stored as given, with no clamping here; the upgrade pass does the clamping, as
  // the out-of-range case shows.
  a->rgb[0] = r, a->rgb[1] = g, a->rgb[2] = b;
}

struct UpgradeCase
{
  const char* name;
  std::function<void(ACIS::Entity*)> colour;
  bool trueColour;  // the entity has a true colour afterwards
  // The expected packed true colour, read only when trueColour is set. Every case has 0xC2 in the
  // top byte, with red, green and blue below it.
  OdUInt32 packed;
};

void PrintTo(const UpgradeCase& c, std::ostream* os) { *os << c.name; }

class ColorUpgrade : public testing::TestWithParam<UpgradeCase>
{
};

TEST_P(ColorUpgrade, StandardColoursBecomeTrueColoursOfFacesAndEdges)
{
  const UpgradeCase& c = GetParam();
  std::unique_ptr<ACIS::File> file(newBox());
  ACIS::Face* face = firstFace(*file);
  ACIS::Edge* edge = face->GetLoop()->GetStart()->GetEdge();
  // Face and edge get the same colour, so the pass is checked on both kinds of coloured entity.
  c.colour(face);
  c.colour(edge);
  // The entity count is compared only in the no-colour case, where the pass must add nothing.
  const size_t before = file->entities().size();

  upgradeAcisColorAttributes(file.get(), true);

  for (ACIS::Entity* e : {static_cast<ACIS::Entity*>(face), static_cast<ACIS::Entity*>(edge)})
  {
    ACIS::ColoredEntity* colored = dynamic_cast<ACIS::ColoredEntity*>(e);
    OdUInt32 packed = 0;
    EXPECT_EQ(colored->getTrueColor(packed), c.trueColour) << e->fullTypeName();
    if (c.trueColour)
    {
      EXPECT_EQ(packed, c.packed) << std::hex << packed;
    }
    int bits;
    double r, g, b;
    // After the pass neither standard colour is readable any more, only the true colour.
    EXPECT_FALSE(colored->getThreeBitColor(bits));
    EXPECT_FALSE(colored->getRgbColor(r, g, b));
  }
  // Whatever the pass changes, it must leave no entity marked deleted.
  for (ACIS::Entity* e : file->entities())
    EXPECT_FALSE(e->isDeleted()) << "erased after the pass";
  if (!c.trueColour)
  {
    EXPECT_EQ(file->entities().size(), before);
  }
  // The upgraded colours survive a write and a read.
  std::unique_ptr<ACIS::File> back = acistest::readAll(written(*file, kSab700));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqualTo(file.get()));
}

// Worked values: 0.5 * 255 = 127.5 truncates to 0x7F, 1.0 gives 0xFF and 0.2 * 255 = 51 gives
// 0x33. 1.5 clamps to 0xFF, while -0.25 and NaN become 0. When an entity carries both attributes,
// the RGB one added last decides. Three-bit 4, 3, 7 and 0 give red, cyan, white and black.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorUpgrade,
    testing::Values(UpgradeCase{"ThreeBitRed", [](ACIS::Entity* e) { threeBit(e, 4); }, true, 0xC2FF0000},
                    UpgradeCase{"ThreeBitCyan", [](ACIS::Entity* e) { threeBit(e, 3); }, true, 0xC200FFFF},
                    UpgradeCase{"ThreeBitWhite", [](ACIS::Entity* e) { threeBit(e, 7); }, true, 0xC2FFFFFF},
                    UpgradeCase{"ThreeBitBlack", [](ACIS::Entity* e) { threeBit(e, 0); }, true, 0xC2000000},
                    UpgradeCase{"RgbTruncated", [](ACIS::Entity* e) { rgb(e, 0.5, 1.0, 0.2); }, true, 0xC27FFF33},
                    UpgradeCase{"RgbOutOfRangeIsClamped",
                                [](ACIS::Entity* e) {
                                  rgb(e, 1.5, -0.25, std::numeric_limits<double>::quiet_NaN());
                                },
                                true, 0xC2FF0000},
                    UpgradeCase{"RgbAfterThreeBitWins",
                                [](ACIS::Entity* e) {
                                  threeBit(e, 4);
                                  rgb(e, 0, 0, 1);
                                },
                                true, 0xC20000FF},
                    UpgradeCase{"NoColour", [](ACIS::Entity*) {}, false, 0}),
    [](const testing::TestParamInfo<UpgradeCase>& i) { return std::string(i.param.name); });

TEST(ColorUpgradeEdges, StandardColourRecordsReadFromSatAndANullFileIsIgnored)
{
  upgradeAcisColorAttributes(nullptr, false);
  std::unique_ptr<ACIS::File> file(newBox());
  rgb(firstFace(*file), 0.25, 0.5, 1.0);
  const std::string sat = written(*file, kSat700);
  EXPECT_NE(sat.find("rgb_color-st-attrib"), std::string::npos);
  std::unique_ptr<ACIS::File> back = acistest::readAll(sat);
  ASSERT_TRUE(back);
  double r = 0, g = 0, b = 0;
  ASSERT_TRUE(firstFace(*back)->getRgbColor(r, g, b));
  EXPECT_EQ(r, 0.25);
  EXPECT_EQ(b, 1.0);
  upgradeAcisColorAttributes(back.get(), false);
  OdUInt32 packed = 0;
  ASSERT_TRUE(firstFace(*back)->getTrueColor(packed));
  EXPECT_EQ(packed, 0xC23F7FFFu);
  EXPECT_EQ(written(*back, kSat700).find("rgb_color-st-attrib"), std::string::npos);
}

// A drawing whose layer "0" has the given colour, and a solid on that layer.
struct Drawing
{
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbEntityPtr entity;

  explicit Drawing(const OdCmColor& layerColour)
  {
    // The layer is opened for write only within the constructor. The entity is placed on layer
    // zero, so resolving by layer reads this colour.
    OdDbLayerTableRecordPtr layer = db->getLayerZeroId().safeOpenObject(OdDb::kForWrite);
    layer->setColor(layerColour);
    entity = OdDb3dSolid::createObject();
    entity->setLayer(db->getLayerZeroId());
  }
};

OdCmColor byIndex(OdInt16 index)
{
  OdCmColor c;
  c.setColorIndex(index);
  return c;
}

OdCmColor byRgb(OdUInt8 r, OdUInt8 g, OdUInt8 b)
{
  OdCmColor c;
  c.setRGB(r, g, b);
  return c;
}

struct ResolveCase
{
  const char* name;
  std::function<void(ACIS::Face*)> colour;  // on the first face
  OdCmColor layerColour;
  OdUInt32 firstFace;  // its true colour afterwards
  OdUInt32 others;     // the true colour of every other face and edge afterwards
  // True when the pass is expected to raise the assertion that a layer colour must be by colour,
  // by ACI or by DGN index.
  bool assertion;
};

void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.name; }

class ColorResolve : public testing::TestWithParam<ResolveCase>
{
};

TEST_P(ColorResolve, EveryFaceAndEdgeGetsTheColourItShows)
{
  const ResolveCase& c = GetParam();
  std::unique_ptr<ACIS::File> file(newBox());
  // A null colour function leaves the first face uncoloured, as in the layer-without-colour case.
  if (c.colour)
    c.colour(firstFace(*file));
  Drawing drawing(c.layerColour);
  // Collects the assertion reports raised during the pass, so they can be checked without stopping
  // the test.
  AssertCapture capture;

  resolveAcisEntityColors(file.get(), drawing.entity);

  EXPECT_TRUE(drawing.entity.isNull()) << "the entity pointer is released";
  const std::vector<ACIS::ColoredEntity*> colored = coloredOf(*file);
  // Each of the box's 6 faces and 12 edges must end with a true colour, whether or not it had a
  // colour beforehand.
  ASSERT_EQ(colored.size(), 6u + 12u);
  for (ACIS::ColoredEntity* e : colored)
  {
    OdUInt32 packed = 0;
    ASSERT_TRUE(e->getTrueColor(packed));
    const OdUInt32 expected = e == firstFace(*file) ? c.firstFace : c.others;
    EXPECT_EQ(packed, expected) << std::hex << packed << " " << dynamic_cast<ACIS::Entity*>(e)->fullTypeName();
  }
  if (c.assertion)
  {
    ASSERT_FALSE(capture.reports().empty());
    EXPECT_EQ(capture.reports()[0].expression, "color.isByColor()|| color.isByACI() || color.isByDgnIndex()");
    EXPECT_EQ(capture.reports()[0].file, "ModelerGeometry/ModelerGeometryNRImpl");
  }
  else
  {
    EXPECT_TRUE(capture.reports().empty());
  }
}

// Worked values: index 1 gives 0xC2FF0000, and the layer's index 5 gives 0xC20000FF for every
// uncoloured entity. Index 256 and anything above it take the layer, so 300 on a layer of index 2
// gives yellow. Index 0 gives black. RGB 10, 20, 30 packs as 0x0A141E. A ByBlock layer gives black
// everywhere and raises the assertion.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorResolve,
    testing::Values(
        ResolveCase{"TrueColourKept", [](ACIS::Face* f) { f->setColor(0xC2112233, 0, 3); }, byIndex(5), 0xC2112233,
                    0xC20000FF, false},
        ResolveCase{"IndexLookedUp", [](ACIS::Face* f) { f->setColor(0, 1, 1); }, byIndex(5), 0xC2FF0000, 0xC20000FF,
                    false},
        ResolveCase{"ByLayerTakesTheLayersIndex", [](ACIS::Face* f) { f->setColor(0, 256, 1); }, byIndex(3),
                    0xC200FF00, 0xC200FF00, false},
        ResolveCase{"ByLayerTakesTheLayersTrueColour", [](ACIS::Face* f) { f->setColor(0, 256, 1); },
                    byRgb(10, 20, 30), 0xC20A141E, 0xC20A141E, false},
        ResolveCase{"ByBlockIsBlack", [](ACIS::Face* f) { f->setColor(0, 0, 1); }, byIndex(5), 0xC2000000,
                    0xC20000FF, false},
        ResolveCase{"IndexAbove256CountsAsByLayer", [](ACIS::Face* f) { f->setColor(0, 300, 1); }, byIndex(2),
                    0xC2FFFF00, 0xC2FFFF00, false},
        ResolveCase{"LayerWithoutAColourOfItsOwn", nullptr, OdCmColor(OdCmEntityColor::kByBlock), 0xC2000000,
                    0xC2000000, true}),
    [](const testing::TestParamInfo<ResolveCase>& i) { return std::string(i.param.name); });

// With a null entity the faces get no true colour; with a null file the entity pointer stays held.
// Neither call changes anything.
TEST(ColorResolveEdges, NothingHappensWithoutFileOrEntity)
{
  std::unique_ptr<ACIS::File> file(newBox());
  OdDbEntityPtr none;
  resolveAcisEntityColors(file.get(), none);
  Drawing drawing(byIndex(1));
  resolveAcisEntityColors(nullptr, drawing.entity);
  EXPECT_FALSE(drawing.entity.isNull());
  OdUInt32 packed = 0;
  EXPECT_FALSE(firstFace(*file)->getTrueColor(packed));
}

// A null layer id makes the layer impossible to open. The pass still releases the entity but stops
// early, so the test only bounds the count of coloured entities between 1 and 17.
TEST(ColorResolveEdges, ALayerThatCannotBeOpenedEndsThePassSilently)
{
  std::unique_ptr<ACIS::File> file(newBox());
  firstFace(*file)->setColor(0xC2010203, 0, 3);
  Drawing drawing(byIndex(1));
  drawing.entity->setLayer(OdDbObjectId());
  resolveAcisEntityColors(file.get(), drawing.entity);
  EXPECT_TRUE(drawing.entity.isNull());
  size_t withTrueColour = 0;
  for (ACIS::ColoredEntity* e : coloredOf(*file))
  {
    OdUInt32 packed = 0;
    // getTrueColor's bool adds as 0 or 1.
    withTrueColour += e->getTrueColor(packed);
  }
  EXPECT_LT(withTrueColour, 18u) << "the pass stopped at the first entity coloured by layer";
  EXPECT_GE(withTrueColour, 1u);
}

}  // namespace
