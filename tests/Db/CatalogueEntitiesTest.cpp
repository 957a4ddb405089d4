// Raster images and wipeouts of the "ISM" module, multiple inserts and their grids, external-reference marks of
// block records, and the entities that carry their properties only.
#include <cmath>
#include <limits>

#include "DbCatalogueEntities.h"
#include "DbMInsertBlock.h"
#include "DbRasterImage.h"
#include "DbTestSupport.h"
#include "RxDynamicModule.h"

namespace {

TEST(RasterImages, AreRegisteredOnlyWhileTheirModuleIsLoaded) {
  // Unloading the ISM module unregisters its classes: their descriptors become null and
  // createObject throws eNotInitializedYet.
  odrxDynamicLinker()->unloadModule(L"ISM");
  EXPECT_EQ(OdDbRasterImage::desc(), nullptr);
  EXPECT_EQ(thrownCode([] { OdDbRasterImage::createObject(); }), eNotInitializedYet);
  EXPECT_EQ(thrownCode([] { OdDbWipeout::createObject(); }), eNotInitializedYet);
  OdRxModulePtr module = odrxDynamicLinker()->loadModule(L"ISM");
  ASSERT_FALSE(module.isNull());
  // After loading, a wipeout can be created and is a kind of raster image.
  OdDbWipeoutPtr wipeout = OdDbWipeout::createObject();
  EXPECT_TRUE(wipeout->isKindOf(OdDbRasterImage::desc()));
  // Both the module pointer and the wipeout are released before unloadModule, which is then
  // expected to succeed and remove the wipeout class.
  module.release();
  wipeout.release();
  EXPECT_TRUE(odrxDynamicLinker()->unloadModule(L"ISM"));
  EXPECT_EQ(OdDbWipeout::desc(), nullptr);
  // The module is reloaded so that later tests find the classes registered.
  odrxDynamicLinker()->loadModule(L"ISM");
}

TEST(RasterImages, KeepAnySignedEightBitSetting) {
  odrxDynamicLinker()->loadModule(L"ISM");
  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  // The defaults are brightness 50, contrast 50 and fade 0.
  EXPECT_EQ(image->brightness(), 50);
  EXPECT_EQ(image->contrast(), 50);
  EXPECT_EQ(image->fade(), 0);
  // The extremes −128 and 127, and values outside 0..100, are all stored as given, without
  // clamping.
  for (OdInt8 v : {OdInt8(-128), OdInt8(-5), OdInt8(100), OdInt8(127)}) {
    image->setBrightness(v);
    image->setContrast(v);
    image->setFade(v);
    EXPECT_EQ(image->brightness(), v);
    EXPECT_EQ(image->contrast(), v);
    EXPECT_EQ(image->fade(), v);
  }
  // The clone carries the last value set, 127.
  OdDbRasterImagePtr copy = image->clone();
  EXPECT_EQ(copy->brightness(), 127);
}

// A block "B" holding a line from (0, 0) to (1, 1), and a multiple insert of it in model space.
class MultipleInsert : public testing::Test {
 protected:
  // The block record stays open for write through block while the line is appended, and the insert
  // stays open through the member after SetUp.
  void SetUp() override {
    OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(L"B");
    blockId = blocks->add(block.get());
    OdDbLinePtr line = OdDbLine::createObject();
    // The start point is left at its default, giving the line from (0, 0) to (1, 1) that the
    // expected boxes assume.
    line->setEndPoint(OdGePoint3d(1, 1, 0));
    block->appendOdDbEntity(line.get());
    insert = OdDbMInsertBlock::createObject();
    insert->setBlockTableRecord(blockId);
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(insert.get());
  }
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbObjectId blockId;
  // Stays open for write after SetUp, so each test can change the insert directly.
  OdDbMInsertBlockPtr insert;
};

TEST_F(MultipleInsert, StartsAsOneCopyAndRefusesAnEmptyGrid) {
  EXPECT_EQ(insert->columns(), 1);
  EXPECT_EQ(insert->rows(), 1);
  EXPECT_EQ(insert->columnSpacing(), 0.0);
  // Zero columns or rows and an infinite spacing are refused, and the one-by-one grid is kept.
  EXPECT_EQ(thrownCode([&] { insert->setColumns(0); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { insert->setRows(0); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { insert->setRowSpacing(std::numeric_limits<double>::infinity()); }), eInvalidInput);
  EXPECT_EQ(insert->columns(), 1);
  EXPECT_EQ(insert->rows(), 1);
  // A multiple insert is a kind of block reference.
  EXPECT_TRUE(insert->isKindOf(OdDbBlockReference::desc()));
}

// One grid setting together with the box its copies should cover.
struct GridCase {
  const char* label;
  OdUInt16 columns, rows;
  double columnSpacing, rowSpacing, rotation;
  OdGePoint3d min, max;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.label; }

class MultipleInsertGrid : public MultipleInsert, public testing::WithParamInterface<GridCase> {};

TEST_P(MultipleInsertGrid, HasTheBoxOfEveryCopy) {
  const GridCase& c = GetParam();
  insert->setColumns(c.columns);
  insert->setRows(c.rows);
  insert->setColumnSpacing(c.columnSpacing);
  insert->setRowSpacing(c.rowSpacing);
  insert->setRotation(c.rotation);
  OdGeExtents3d box;
  ASSERT_EQ(insert->getGeomExtents(box), eOk);
  EXPECT_TRUE(box.minPoint().isEqualTo(c.min, OdGeTol(1e-12))) << box.minPoint().x << " " << box.minPoint().y;
  EXPECT_TRUE(box.maxPoint().isEqualTo(c.max, OdGeTol(1e-12))) << box.maxPoint().x << " " << box.maxPoint().y;
}

// Three columns 2 apart put copies at x 0, 2 and 4, ending at 5; a row spacing of −5 puts the
// second row at y −5. Turned a quarter, the columns run up y to 5, the rows go to x −5, and the
// turned line reaches x −6.
const GridCase kGrids[] = {
    {"Single", 1, 1, 7.0, 7.0, 0.0, {0, 0, 0}, {1, 1, 0}},
    {"ThreeColumnsTwoRowsDownwards", 3, 2, 2.0, -5.0, 0.0, {0, -5, 0}, {5, 1, 0}},
    {"TurnedAQuarter", 3, 2, 2.0, 5.0, M_PI / 2, {-6, 0, 0}, {0, 5, 0}},
};

INSTANTIATE_TEST_SUITE_P(Grids, MultipleInsertGrid, testing::ValuesIn(kGrids),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(BlockRecords, AreExternalReferencesOnlyWhenMarkedAndKeepTheirPathAsGiven) {
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
  // A new record is not an external reference and has an empty path.
  EXPECT_FALSE(record->isFromExternalReference());
  EXPECT_TRUE(record->pathName().isEmpty());
  record->setIsFromExternalReference(true);
  // The path comes back exactly as given, relative form and backslashes included.
  record->setPathName(L"..\\parts\\door.dwg");
  EXPECT_TRUE(record->isFromExternalReference());
  EXPECT_EQ(record->pathName(), OdString(L"..\\parts\\door.dwg"));
}

TEST(PropertiesOnlyEntities, TakeTransformationsAndTheDatabaseDefaultsButHaveNoExtents) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  // Each of these eleven classes is created through its descriptor and must yield an entity.
  for (OdRxClass* cls : {OdDbHatch::desc(), OdDbMLeader::desc(), OdDbMline::desc(), OdDbTable::desc(),
                         OdDbFcf::desc(), OdDbShape::desc(), OdDbSection::desc(), OdDbPolyFaceMesh::desc(),
                         OdDbDgnReference::desc(), OdDbDwfReference::desc(), OdDbPdfReference::desc()}) {
    OdDbEntityPtr entity = cls->create();
    ASSERT_FALSE(entity.isNull()) << cls->name().c_str();
    // Database defaults put the entity on layer zero.
    entity->setDatabaseDefaults(db.get());
    EXPECT_EQ(entity->layerId(), db->getLayerZeroId());
    // A move is accepted even though these entities report no geometry, and extents stay
    // eInvalidExtents.
    EXPECT_EQ(entity->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3))), eOk);
    OdGeExtents3d box;
    EXPECT_EQ(entity->getGeomExtents(box), eInvalidExtents);
  }
  // The four surface kinds all derive from the surface class.
  for (OdRxClass* cls : {OdDbExtrudedSurface::desc(), OdDbRevolvedSurface::desc(), OdDbSweptSurface::desc(),
                         OdDbLoftedSurface::desc()})
    EXPECT_TRUE(OdRxObjectPtr(cls->create())->isKindOf(OdDbSurface::desc())) << cls->name().c_str();
  // The PDF reference is an underlay reference.
  EXPECT_TRUE(OdRxObjectPtr(OdDbPdfReference::desc()->create())->isKindOf(OdDbUnderlayReference::desc()));
}

}  // namespace
