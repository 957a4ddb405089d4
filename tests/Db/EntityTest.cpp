// Entities: appending to block table records, iterating, database defaults, registration and class ids.
#include <cstring>

#include "Db3dPolyline.h"
#include "DbDictionary.h"
#include "DbLayerTable.h"
#include "DbLinetypeTable.h"
#include "DbTestSupport.h"
#include "RxDictionary.h"

namespace {

// Appending gives the line an id and sets model space as its owner, and the caller's pointer keeps
// the line open for write. Appending the same line again gives eAlreadyInDb, and appending null
// gives eNullEntityPointer.
TEST(BlockTableRecord, OwnsWhatItAppendsAndKeepsItOpenForTheCaller) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbLinePtr line = OdDbLine::createObject();
  OdDbObjectId id;
  {
    // The inner scope closes model space before the ownership checks and the reopen attempts
    // below.
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    id = space->appendOdDbEntity(line.get());
    EXPECT_EQ(thrownCode([&] { space->appendOdDbEntity(line.get()); }), eAlreadyInDb);
    EXPECT_EQ(thrownCode([&] { space->appendOdDbEntity(nullptr); }), eNullEntityPointer);
  }
  EXPECT_EQ(line->objectId(), id);
  EXPECT_EQ(line->ownerId(), db->getModelSpaceId());
  EXPECT_TRUE(line->isWriteEnabled());
  OdDbObjectPtr again;
  // While the caller's pointer holds the line open for write, a read open of the same id fails
  // with eWasOpenForWrite. Releasing the pointer closes the line, and the same open then succeeds.
  EXPECT_EQ(id.openObject(again, OdDb::kForRead), eWasOpenForWrite);
  line.release();
  EXPECT_EQ(id.openObject(again, OdDb::kForRead), eOk);
}

// Appending is refused in two ways: model space opened only for read gives eNotOpenForWrite, and a
// record that is in no database gives eNotInDatabase. In neither case does the line become
// database resident.
TEST(BlockTableRecord, AppendingNeedsTheRecordOpenForWriteAndInADatabase) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbLinePtr line = OdDbLine::createObject();
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    EXPECT_EQ(thrownCode([&] { space->appendOdDbEntity(line.get()); }), eNotOpenForWrite);
  }
  OdDbBlockTableRecordPtr loose = OdDbBlockTableRecord::createObject();
  EXPECT_EQ(thrownCode([&] { loose->appendOdDbEntity(line.get()); }), eNotInDatabase);
  EXPECT_FALSE(line->isDBRO());
}

// Four lines are appended, and the first and third are erased. The default iterator walks forward
// and skips erased entries, so it yields ids[1] then ids[3].
TEST(BlockTableRecord, IteratesEntitiesInAppendOrderSkippingErasedOnes) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(appendLine(db.get(), OdGePoint3d(i, 0, 0), OdGePoint3d(i, 1, 0)));
  ids[0].safeOpenObject(OdDb::kForWrite)->erase();
  ids[2].safeOpenObject(OdDb::kForWrite)->erase();
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
  std::vector<OdDbObjectId> live;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) live.push_back(it->objectId());
  EXPECT_EQ(live, (std::vector<OdDbObjectId>{ids[1], ids[3]}));
  std::vector<OdDbObjectId> all;
  // Passing (true, false) walks forward and includes erased entries, so all four ids come back in
  // append order. The step call repeats the same flags.
  for (OdDbObjectIteratorPtr it = space->newIterator(true, false); !it->done(); it->step(true, false))
    all.push_back(it->objectId());
  EXPECT_EQ(all, ids);
  // Passing (false, true) starts at the last entry and walks backward, skipping erased ones:
  // ids[3], then ids[1], then done.
  OdDbObjectIteratorPtr back = space->newIterator(false, true);
  EXPECT_EQ(back->objectId(), ids[3]);
  back->step(false, true);
  EXPECT_EQ(back->objectId(), ids[1]);
  // entity() opens the entity at the current position. ids[1] was appended with start point (1, 0,
  // 0), because the loop used i as x.
  EXPECT_EQ(OdDbLinePtr(back->entity())->startPoint(), OdGePoint3d(1, 0, 0));
  back->step(false, true);
  EXPECT_TRUE(back->done());
}

// An iterator walks what the record held when it was made: appends after it are not seen, erasures are; it keeps
// the drawing alive while it lives.
TEST(BlockTableRecord, IteratorsWalkTheEntitiesHeldWhenTheyWereMade) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId first = appendLine(db.get(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  const OdDbObjectId second = appendLine(db.get(), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0));
  // The temporary record pointer closes straight away, while the iterator made from it lives on.
  // At this point only first and second are in model space.
  OdDbObjectIteratorPtr early = OdDbBlockTableRecordPtr(db->getModelSpaceId().safeOpenObject())->newIterator();
  const OdDbObjectId third = appendLine(db.get(), OdGePoint3d(2, 0, 0), OdGePoint3d(3, 0, 0));
  second.safeOpenObject(OdDb::kForWrite)->erase();
  std::vector<OdDbObjectId> seen;
  for (; !early->done(); early->step()) seen.push_back(early->objectId());
  // Only first is seen: third was appended after early was made, and second was erased afterwards.
  EXPECT_EQ(seen, (std::vector<OdDbObjectId>{first}));
  seen.clear();
  for (OdDbObjectIteratorPtr it = OdDbBlockTableRecordPtr(db->getModelSpaceId().safeOpenObject())->newIterator();
       !it->done(); it->step())
    seen.push_back(it->objectId());
  EXPECT_EQ(seen, (std::vector<OdDbObjectId>{first, third}));
  // kept is made while first and third are live. After db.release(), kept can still open first and
  // read its end point, (1, 0, 0), and then step to third.
  OdDbObjectIteratorPtr kept = OdDbBlockTableRecordPtr(db->getModelSpaceId().safeOpenObject())->newIterator();
  db.release();
  ASSERT_FALSE(kept->done());
  EXPECT_EQ(OdDbLinePtr(kept->entity())->endPoint(), OdGePoint3d(1, 0, 0));
  kept->step();
  EXPECT_EQ(kept->objectId(), third);
}

// Iterators step without looking at the entities while none is erased: whatever erases or brings back an entity
// of the record, or appends one erased already, shows in every walk.
TEST(BlockTableRecord, IteratorsSeeEveryErasureWhateverItsOrder) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  // walk opens the block for read in its own scope and returns the live ids in order, so every
  // call reflects the erasures made up to that point.
  auto walk = [&](const OdDbObjectId& blockId) {
    std::vector<OdDbObjectId> seen;
    OdDbBlockTableRecordPtr block = blockId.safeOpenObject();
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) seen.push_back(it->objectId());
    return seen;
  };
  const OdDbObjectId a = appendLine(db.get(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  OdDbObjectId erasedFirst;
  {
    // The line is erased before it is appended, so it enters model space already erased between a
    // and b, and the walk skips it.
    OdDbLinePtr line = OdDbLine::createObject();
    line->erase();
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    erasedFirst = space->appendOdDbEntity(line.get());
  }
  const OdDbObjectId b = appendLine(db.get(), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0));
  EXPECT_EQ(walk(db->getModelSpaceId()), (std::vector<OdDbObjectId>{a, b}));
  // Passing true as the third argument lets the open reach an erased entity, and erase(false)
  // brings it back. It then appears in its append position, between a and b.
  erasedFirst.safeOpenObject(OdDb::kForWrite, true)->erase(false);
  EXPECT_EQ(walk(db->getModelSpaceId()), (std::vector<OdDbObjectId>{a, erasedFirst, b}));
  // An entity of another block erased: this one's walk is unchanged.
  OdDbObjectId other;
  {
    // Block "B" is added to the block table before the line is appended to it, because appending
    // needs a record that is in a database.
    OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(L"B");
    blocks->add(block.get());
    OdDbLinePtr line = OdDbLine::createObject();
    other = block->appendOdDbEntity(line.get());
  }
  other.safeOpenObject(OdDb::kForWrite)->erase();
  EXPECT_EQ(walk(db->getModelSpaceId()), (std::vector<OdDbObjectId>{a, erasedFirst, b}));
  // After b and a are erased, only erasedFirst is left. Unerasing a puts it back ahead of
  // erasedFirst, in append order, not at the end.
  b.safeOpenObject(OdDb::kForWrite)->erase();
  a.safeOpenObject(OdDb::kForWrite)->erase();
  EXPECT_EQ(walk(db->getModelSpaceId()), (std::vector<OdDbObjectId>{erasedFirst}));
  a.safeOpenObject(OdDb::kForWrite, true)->erase(false);
  EXPECT_EQ(walk(db->getModelSpaceId()), (std::vector<OdDbObjectId>{a, erasedFirst}));
}

TEST(BlockTableRecord, KeepsItsOrigin) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->setOrigin(OdGePoint3d(1, 2, 3));
  EXPECT_EQ(space->origin(), OdGePoint3d(1, 2, 3));
}

TEST(Entity, TakesTheDatabaseDefaults) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbObjectId walls;
  {
    // A layer named Walls is added so that the database can make it the current layer.
    OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(L"Walls");
    walls = layers->add(layer.get());
  }
  db->setCLAYER(walls);
  db->setCELTYPE(db->getLinetypeContinuousId());
  OdCmEntityColor red;
  red.setColorIndex(1);
  db->setCECOLOR(red);
  db->setCELTSCALE(2.5);
  db->setCELWEIGHT(OdDb::kLnWt050);

  // Before it takes the defaults, a new line has a null layer id and colour index 256, which is
  // ByLayer. setDatabaseDefaults copies each current value set just above.
  OdDbLinePtr line = OdDbLine::createObject();
  EXPECT_TRUE(line->layerId().isNull());
  EXPECT_EQ(line->colorIndex(), 256);
  line->setDatabaseDefaults(db.get());
  EXPECT_EQ(line->layerId(), walls);
  EXPECT_EQ(line->linetypeId(), db->getLinetypeContinuousId());
  EXPECT_EQ(line->colorIndex(), 1);
  EXPECT_EQ(line->linetypeScale(), 2.5);
  EXPECT_EQ(line->lineWeight(), OdDb::kLnWt050);
}

// With no argument, setDatabaseDefaults needs the entity's own database, so a line that is not in
// a database throws eNoDatabase.
TEST(Entity, DefaultsNeedADatabaseAndSettersAWriteOpen) {
  OdDbLinePtr loose = OdDbLine::createObject();
  EXPECT_EQ(thrownCode([&] { loose->setDatabaseDefaults(); }), eNoDatabase);
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId id = appendLine(db.get(), OdGePoint3d(), OdGePoint3d(1, 0, 0));
  OdDbLinePtr line = id.safeOpenObject();
  EXPECT_EQ(thrownCode([&] { line->setDatabaseDefaults(); }), eNotOpenForWrite);
  EXPECT_EQ(thrownCode([&] { line->setStartPoint(OdGePoint3d(5, 5, 5)); }), eNotOpenForWrite);
  // Even the invalid scale -1 fails with eNotOpenForWrite, so the open check comes before the
  // value check.
  EXPECT_EQ(thrownCode([&] { line->setLinetypeScale(-1.0); }), eNotOpenForWrite);
  line->upgradeOpen();
  line->setDatabaseDefaults();
  // After upgradeOpen the defaults apply, and a new database's current layer is layer zero. A
  // scale of 0 is then refused as eInvalidInput.
  EXPECT_EQ(line->layerId(), db->getLayerZeroId());
  EXPECT_EQ(thrownCode([&] { line->setLinetypeScale(0.0); }), eInvalidInput);
}

// createObject on the abstract OdDbEntity and OdDbCurve returns null instead of throwing, while a
// concrete class returns an object.
TEST(Registration, AbstractClassesMakeNoObjects) {
  EXPECT_TRUE(OdDbEntity::createObject().isNull());
  EXPECT_TRUE(OdDbCurve::createObject().isNull());
  EXPECT_FALSE(OdDb3dPolyline::createObject().isNull());
  EXPECT_TRUE(OdDbLine::desc()->isDerivedFrom(OdDbEntity::desc()));
  EXPECT_TRUE(OdDbBlockTableRecord::desc()->isDerivedFrom(OdDbSymbolTableRecord::desc()));
}

TEST(Registration, AClassThatIsNotLoadedMakesNothingUntilLoadedAgain) {
  // After rxUninit the class has no descriptor and no class-dictionary entry, and createObject
  // throws eNotInitializedYet. This differs from the null that an abstract class returns. rxInit
  // restores the class, so later tests find it loaded.
  OdDb3dPolyline::rxUninit();
  EXPECT_EQ(OdDb3dPolyline::desc(), nullptr);
  EXPECT_TRUE(odrxClassDictionary()->getAt(L"OdDb3dPolyline").isNull());
  EXPECT_EQ(thrownCode([] { OdDb3dPolyline::createObject(); }), eNotInitializedYet);
  OdDb3dPolyline::rxInit();
  ASSERT_NE(OdDb3dPolyline::desc(), nullptr);
  EXPECT_FALSE(OdDb3dPolyline::createObject().isNull());
}

// Each row names a class by its label, gives a factory for a fresh object, the result expected
// from getClassID, and the first four bytes expected in the 16 it writes.
struct ClassIdCase {
  const char* label;
  std::function<OdDbObjectPtr()> make;
  OdResult expected;
  OdUInt32 data1;  // the first field of the CLSID written
};

// PrintTo lets gtest print a case by its label in failure messages instead of as raw bytes.
void PrintTo(const ClassIdCase& c, std::ostream* os) { *os << c.label; }

class ClassId : public testing::TestWithParam<ClassIdCase> {};

TEST_P(ClassId, NamesTheCoClassOfTheExactClassOnly) {
  const ClassIdCase& c = GetParam();
  OdDbObjectPtr object = c.make();
  // The buffer is zeroed, so a case that writes nothing, the eNotApplicable rows, reads back 0.
  unsigned char clsid[16] = {};
  EXPECT_EQ(object->getClassID(clsid), c.expected);
  OdUInt32 first = 0;
  // memcpy reads the first four bytes in the machine's byte order without an unaligned cast. The
  // data1 values are compared in that order.
  std::memcpy(&first, clsid, sizeof first);
  EXPECT_EQ(first, c.data1);
}

// Each label becomes the test name, so labels must be unique and use only letters, digits and
// underscores. A plain object and a linetype record get eNotApplicable; the line, 3D polyline,
// layer record and dictionary each get an id.
INSTANTIATE_TEST_SUITE_P(
    Table, ClassId,
    testing::Values(ClassIdCase{"Line", [] { return OdDbObjectPtr(OdDbLine::createObject()); }, eOk, 0x2734EECCu},
                    ClassIdCase{"Polyline3d", [] { return OdDbObjectPtr(OdDb3dPolyline::createObject()); }, eOk,
                                0x26F2AB32u},
                    ClassIdCase{"PlainObject", [] { return OdDbObject::createObject(); }, eNotApplicable, 0u},
                    ClassIdCase{"LayerRecord", [] { return OdDbObjectPtr(OdDbLayerTableRecord::createObject()); },
                                eOk, 0x9654FDDFu},
                    ClassIdCase{"Dictionary", [] { return OdDbObjectPtr(OdDbDictionary::createObject()); }, eOk,
                                0x1E76236Eu},
                    ClassIdCase{"LinetypeRecord",
                                [] { return OdDbObjectPtr(OdDbLinetypeTableRecord::createObject()); },
                                eNotApplicable, 0u}),
    [](const testing::TestParamInfo<ClassIdCase>& info) { return std::string(info.param.label); });

}  // namespace
