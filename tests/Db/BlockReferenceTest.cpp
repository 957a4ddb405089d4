// Block references: their data and its refusals, the block transform and its decomposition, extents over
// nested blocks with the guard against blocks inside themselves, explosion.
#include <cmath>

#include "DbAttribute.h"
#include "DbBlockReference.h"
#include "DbTestSupport.h"
#include "Ge/GePlane.h"

namespace {

const double kPi = 3.14159265358979323846;

// Compares by straight-line distance with the tolerance included; 1e-9 absorbs rounding from the
// sines and cosines in the block transforms.
bool near(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9) { return a.distanceTo(b) <= tol; }

// A block of the name with its origin; the answer is its id.
OdDbObjectId addBlock(OdDbDatabase* db, const wchar_t* name, const OdGePoint3d& origin = OdGePoint3d::kOrigin) {
  // The block table is opened for write because add inserts the new record; the record is named
  // and given its origin before it is added.
  OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(name);
  block->setOrigin(origin);
  return blocks->add(block.get());
}

// Opens the owning block record for write and appends the entity; the returned id is the one the
// database assigns on appending.
OdDbObjectId append(const OdDbObjectId& blockId, OdDbEntity* entity) {
  OdDbBlockTableRecordPtr block = blockId.safeOpenObject(OdDb::kForWrite);
  return block->appendOdDbEntity(entity);
}

// The line's points are in the coordinates of the given block, so they are measured from that
// block's origin.
OdDbObjectId addLineTo(const OdDbObjectId& blockId, const OdGePoint3d& from, const OdGePoint3d& to) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->setStartPoint(from);
  line->setEndPoint(to);
  return append(blockId, line.get());
}

// A reference to the block appended to the owner; the answer is its id.
OdDbObjectId addReference(const OdDbObjectId& ownerId, const OdDbObjectId& blockId, const OdGePoint3d& position,
                          double rotation = 0.0, const OdGeScale3d& scale = OdGeScale3d()) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  // The block is set while the reference has no owner yet, before it is appended; the damaged-data
  // test relies on this order to build references that an owned reference would refuse.
  reference->setBlockTableRecord(blockId);
  reference->setPosition(position);
  reference->setRotation(rotation);
  reference->setScaleFactors(scale);
  return append(ownerId, reference.get());
}

// Defaults to read access; callers that change the reference pass kForWrite.
OdDbBlockReferencePtr openReference(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
  return id.safeOpenObject(mode);
}

// A fresh reference names no block, so there is no geometry to measure and extents report
// eInvalidExtents rather than an empty box.
TEST(BlockReference, NewOneHasNoBlockAndStandsAtTheOriginUnturnedUnscaled) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  EXPECT_TRUE(reference->blockTableRecord().isNull());
  EXPECT_EQ(reference->position(), OdGePoint3d::kOrigin);
  EXPECT_EQ(reference->rotation(), 0.0);
  EXPECT_EQ(reference->normal(), OdGeVector3d::kZAxis);
  EXPECT_EQ(reference->scaleFactors(), OdGeScale3d(1, 1, 1));
  EXPECT_TRUE(reference->blockTransform().isIdentity());
  OdGeExtents3d extents;
  EXPECT_EQ(reference->getGeomExtents(extents), eInvalidExtents);
}

// One refused change: name labels the generated test case, and set applies the change and is
// expected to throw eInvalidInput.
struct Refusal {
  const char* name;
  std::function<void(OdDbBlockReference&)> set;
};

// Lets googletest print the case by its name instead of by the bytes of the struct when a check
// fails.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class BlockReferenceRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(BlockReferenceRefusal, LeavesTheReferenceAsItWas) {
  // The reference first gets a position, a turn, a tilt and an uneven scale, so any partial change
  // by a refused setter shows up in the block transform.
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setPosition(OdGePoint3d(1, 2, 3));
  reference->setRotation(0.5);
  reference->setNormal(OdGeVector3d(0, 1, 1));
  reference->setScaleFactors(OdGeScale3d(2, 3, 4));
  const OdGeMatrix3d before = reference->blockTransform();
  EXPECT_EQ(thrownCode([&] { GetParam().set(*reference); }), eInvalidInput);
  // The comparison uses zero tolerance: a refused change must leave the transform exactly as it
  // was.
  EXPECT_TRUE(reference->blockTransform().isEqualTo(before, OdGeTol(0, 0)));
}

// NaN and infinity are the non-finite inputs that each setter must reject alongside the zero
// cases.
const double kNaN = std::nan("");
const double kInf = HUGE_VAL;

INSTANTIATE_TEST_SUITE_P(
    Table, BlockReferenceRefusal,
    testing::Values(Refusal{"ZeroNormal", [](OdDbBlockReference& r) { r.setNormal(OdGeVector3d(0, 0, 0)); }},
                    Refusal{"NaNNormal", [](OdDbBlockReference& r) { r.setNormal(OdGeVector3d(kNaN, 0, 1)); }},
                    Refusal{"InfiniteNormal", [](OdDbBlockReference& r) { r.setNormal(OdGeVector3d(0, kInf, 1)); }},
                    Refusal{"ZeroFactor", [](OdDbBlockReference& r) { r.setScaleFactors(OdGeScale3d(1, 0, 1)); }},
                    Refusal{"NaNFactor", [](OdDbBlockReference& r) { r.setScaleFactors(OdGeScale3d(kNaN, 1, 1)); }},
                    Refusal{"InfiniteFactor",
                            [](OdDbBlockReference& r) { r.setScaleFactors(OdGeScale3d(1, 1, -kInf)); }},
                    Refusal{"NaNRotation", [](OdDbBlockReference& r) { r.setRotation(kNaN); }},
                    Refusal{"InfiniteRotation", [](OdDbBlockReference& r) { r.setRotation(kInf); }},
                    Refusal{"NaNPosition", [](OdDbBlockReference& r) { r.setPosition(OdGePoint3d(0, kNaN, 0)); }},
                    Refusal{"Shear",
                            [](OdDbBlockReference& r) {
                              // The matrix starts as the identity; setting entry (0, 1) adds y to
                              // x, a shear that no scale, rotation and normal can express.
                              // transformBy reports failure by status, so the lambda rethrows it
                              // as eInvalidInput to share the table's single check.
                              OdGeMatrix3d shear;
                              shear(0, 1) = 1.0;
                              if (r.transformBy(shear) != eOk) throw OdError(eInvalidInput);
                            }},
                    Refusal{"Flattening",
                            [](OdDbBlockReference& r) {
                              // A zero z factor collapses space onto a plane, leaving a singular
                              // matrix that no nonzero scale factors can represent.
                              if (r.transformBy(OdGeMatrix3d::scaling(OdGeScale3d(1, 1, 0))) != eOk)
                                throw OdError(eInvalidInput);
                            }},
                    Refusal{"Projection",
                            [](OdDbBlockReference& r) {
                              // A nonzero entry in the bottom row makes the matrix projective,
                              // which no affine block transform can match.
                              OdGeMatrix3d projection;
                              projection(3, 2) = 0.5;
                              if (r.transformBy(projection) != eOk) throw OdError(eInvalidInput);
                            }},
                    Refusal{"ScalingAcrossItsAxes", [](OdDbBlockReference& r) {
                              // The reference is turned 0.5 radians and tilted, so doubling along
                              // world x cuts across its own axes and cannot be split into scale
                              // factors.
                              if (r.transformBy(OdGeMatrix3d::scaling(OdGeScale3d(2, 1, 1))) != eOk)
                                throw OdError(eInvalidInput);
                            }}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The stored normal is made unit length: (0, 0, 2) becomes (0, 0, 1), and (3, 0, 4), of length 5,
// becomes (0.6, 0, 0.8).
TEST(BlockReference, KeepsItsNormalUnit) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setNormal(OdGeVector3d(0, 0, 2));
  EXPECT_EQ(reference->normal(), OdGeVector3d(0, 0, 1));
  reference->setNormal(OdGeVector3d(3, 0, 4));
  EXPECT_TRUE(reference->normal().isEqualTo(OdGeVector3d(0.6, 0, 0.8)));
}

TEST(BlockReference, BlockTransformScalesTurnsTiltsAndMovesFromTheBlocksOrigin) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  // The block origin (1, 1, 0) is the point that maps onto the reference's position, so block
  // points are measured from it before scaling and turning.
  const OdDbObjectId block = addBlock(db.get(), L"B", OdGePoint3d(1, 1, 0));
  const OdDbObjectId id =
      addReference(db->getModelSpaceId(), block, OdGePoint3d(10, 5, 0), kPi / 2, OdGeScale3d(2, 1, 1));
  OdDbBlockReferencePtr reference = openReference(id, OdDb::kForWrite);
  // (2, 1) is (1, 0) from the origin: (2, 0) scaled, (0, 2) turned.
  EXPECT_TRUE(near(reference->blockTransform() * OdGePoint3d(2, 1, 0), OdGePoint3d(10, 7, 0)));
  // The block's origin itself lands exactly on the position (10, 5, 0).
  EXPECT_TRUE(near(reference->blockTransform() * OdGePoint3d(1, 1, 0), OdGePoint3d(10, 5, 0)));
  // Tilted into the plane whose normal is -X: its arbitrary axes are (0, -1, 0) and (0, 0, 1).
  reference->setNormal(OdGeVector3d(-1, 0, 0));
  // The rotation is cleared so that the point goes only through the scaling and the tilt.
  reference->setRotation(0.0);
  // (2, 2) less the origin is (1, 1), scaled to (2, 1); 2·(0, −1, 0) + 1·(0, 0, 1) added to (10,
  // 5, 0) gives (10, 3, 1).
  EXPECT_TRUE(near(reference->blockTransform() * OdGePoint3d(2, 2, 0), OdGePoint3d(10, 3, 1)));
}

// A transformation the reference can keep: the block transform afterwards is the matrix times the one before.
struct Keepable {
  const char* name;
  OdGeMatrix3d xform;
};

void PrintTo(const Keepable& k, std::ostream* os) { *os << k.name; }

class BlockReferenceTransform : public testing::TestWithParam<Keepable> {};

// The reference starts with a block origin, a position, a turn and an uneven scale, so each kept
// matrix must be folded into every part of the decomposition.
TEST_P(BlockReferenceTransform, ComposesWithTheBlockTransform) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId block = addBlock(db.get(), L"B", OdGePoint3d(1, 0, 0));
  const OdDbObjectId id =
      addReference(db->getModelSpaceId(), block, OdGePoint3d(3, 4, 0), 0.3, OdGeScale3d(2, 1, 0.5));
  OdDbBlockReferencePtr reference = openReference(id, OdDb::kForWrite);
  // The expected result is computed before transforming: the kept matrix acts after the block
  // transform, so it multiplies on the left.
  const OdGeMatrix3d expected = GetParam().xform * reference->blockTransform();
  ASSERT_EQ(reference->transformBy(GetParam().xform), eOk);
  EXPECT_TRUE(reference->blockTransform().isEqualTo(expected, OdGeTol(1e-9, 1e-9)));
  // Besides matching the matrix, the decomposed parts must stay usable: proper scale factors and a
  // unit normal.
  EXPECT_TRUE(reference->scaleFactors().isProper());
  EXPECT_NEAR(reference->normal().length(), 1.0, 1e-12);
}

OdGeMatrix3d alongAxesOfTheReference() {
  // Scaling by 3 along the reference's own x axis, which lies at 0.3 radians in the XY plane.
  const OdGeMatrix3d turn = OdGeMatrix3d::rotation(0.3, OdGeVector3d::kZAxis);
  // Read right to left: turn back by 0.3 into the reference's axes, stretch its x by 3, then turn
  // forward again; 0.3 matches the rotation the reference is given in the test.
  return turn * OdGeMatrix3d::scaling(OdGeScale3d(3, 1, 1)) * turn.inverse();
}

// Each matrix here is a similarity, or for the last case a stretch along the reference's own axes,
// so all of them must be accepted; the mirror has a negative determinant.
INSTANTIATE_TEST_SUITE_P(
    Table, BlockReferenceTransform,
    testing::Values(Keepable{"Move", OdGeMatrix3d::translation(OdGeVector3d(1, -2, 3))},
                    Keepable{"TurnAboutZ", OdGeMatrix3d::rotation(1.0, OdGeVector3d::kZAxis, OdGePoint3d(5, 5, 0))},
                    Keepable{"Tilt", OdGeMatrix3d::rotation(0.7, OdGeVector3d(1, 1, 0).normal())},
                    Keepable{"UniformScaling", OdGeMatrix3d::scaling(2.5, OdGePoint3d(1, 1, 1))},
                    Keepable{"MirrorInAPlane", OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d(0, 0, 0),
                                                                                 OdGeVector3d(1, 0, 0)))},
                    Keepable{"ScalingAlongItsOwnAxes", alongAxesOfTheReference()}),
    [](const testing::TestParamInfo<Keepable>& info) { return std::string(info.param.name); });

// Mirroring in the YZ plane flips x; the reference absorbs this as an x factor of −1 while its
// normal and rotation stay unchanged.
TEST(BlockReference, MirrorTurnsIntoANegativeXFactor) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  ASSERT_EQ(reference->transformBy(OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis))),
            eOk);
  EXPECT_EQ(reference->scaleFactors(), OdGeScale3d(-1, 1, 1));
  EXPECT_EQ(reference->normal(), OdGeVector3d::kZAxis);
  EXPECT_NEAR(reference->rotation(), 0.0, 1e-12);
}

// B's line from (−1, 0) to (1, 0) is placed in A at (5, 0) and doubled, spanning (3, 0) to (7, 0);
// turning by π/4 and moving to (10, 5) gives the corners below, with s = √0.5.
TEST(BlockReference, ExtentsOfNestedBlocksFollowEachTransform) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId b = addBlock(db.get(), L"B");
  addLineTo(b, OdGePoint3d(-1, 0, 0), OdGePoint3d(1, 0, 0));
  const OdDbObjectId a = addBlock(db.get(), L"A");
  addReference(a, b, OdGePoint3d(5, 0, 0), 0.0, OdGeScale3d(2));
  const OdDbObjectId top = addReference(db->getModelSpaceId(), a, OdGePoint3d(10, 5, 0), kPi / 4);
  OdGeExtents3d extents;
  ASSERT_EQ(openReference(top)->getGeomExtents(extents), eOk);
  // s is both the sine and the cosine of π/4.
  const double s = std::sqrt(0.5);
  EXPECT_TRUE(near(extents.minPoint(), OdGePoint3d(10 + 3 * s, 5 + 3 * s, 0)));
  EXPECT_TRUE(near(extents.maxPoint(), OdGePoint3d(10 + 7 * s, 5 + 7 * s, 0)));
}

// An entity whose copies cannot be transformed: the reference takes the corners of its own box.
class UntransformableBox : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(UntransformableBox);
  // A fixed unit box in the XY plane, the only geometry the reference can learn from this entity.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override {
    extents.set(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
    return eOk;
  }
  // Fails and clears the output, so the reference's extents must fall back to transforming the
  // corners of the box from getGeomExtents.
  OdResult getTransformedCopy(const OdGeMatrix3d&, OdDbEntityPtr& copy) const override {
    copy.release();
    return eInvalidInput;
  }
};

// Supplies the construction expression that ODRX_CONS_DEFINE_MEMBERS uses for createObject.
#define UNTRANSFORMABLE_CONSTR(ClassName) odDbCreateObject<ClassName>()
ODRX_CONS_DEFINE_MEMBERS(UntransformableBox, OdDbEntity, UNTRANSFORMABLE_CONSTR)

TEST(BlockReference, ExtentsTakeTheTransformedBoxOfWhatCannotBeCopiedTransformed) {
  // The class is registered before any instance is made, and unregistered only after the inner
  // scope has released the database and the box.
  UntransformableBox::rxInit();
  {
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    const OdDbObjectId b = addBlock(db.get(), L"B");
    OdSmartPtr<UntransformableBox> box = UntransformableBox::createObject();
    append(b, box.get());
    // After appending, the block holds the box, and the local pointer is dropped.
    box.release();
    // Turning by π/4 takes the box corners (0, 0), (1, 0), (0, 1) and (1, 1) to (0, 0), (s, s),
    // (−s, s) and (0, 2s), which gives the expected min (−s, 0) and max (s, 2s).
    const OdDbObjectId id = addReference(db->getModelSpaceId(), b, OdGePoint3d(0, 0, 0), kPi / 4);
    OdGeExtents3d extents;
    ASSERT_EQ(openReference(id)->getGeomExtents(extents), eOk);
    const double s = std::sqrt(0.5);
    EXPECT_TRUE(near(extents.minPoint(), OdGePoint3d(-s, 0, 0)));
    EXPECT_TRUE(near(extents.maxPoint(), OdGePoint3d(s, 2 * s, 0)));
    OdRxObjectPtrArray pieces;
    // Explosion fails with the copy's error and leaves the array empty, with no partial pieces.
    EXPECT_EQ(openReference(id)->explode(pieces), eInvalidInput);
    EXPECT_TRUE(pieces.empty());
  }
  UntransformableBox::rxUninit();
}

// A holds a reference to B and B holds one to C; the two references with no block are placed in A
// and in C.
TEST(BlockReference, RefusesABlockThatWouldHoldItsOwnOwner) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId a = addBlock(db.get(), L"A");
  const OdDbObjectId b = addBlock(db.get(), L"B");
  const OdDbObjectId c = addBlock(db.get(), L"C");
  addReference(a, b, OdGePoint3d::kOrigin);
  addReference(b, c, OdGePoint3d::kOrigin);
  const OdDbObjectId inA = addReference(a, OdDbObjectId::kNull, OdGePoint3d::kOrigin);
  const OdDbObjectId inC = addReference(c, OdDbObjectId::kNull, OdGePoint3d::kOrigin);
  OdDbBlockReferencePtr r = openReference(inA, OdDb::kForWrite);
  // A reference inside A that named A would contain itself, so the setter throws and the block
  // stays unset.
  EXPECT_EQ(thrownCode([&] { r->setBlockTableRecord(a); }), eInvalidInput);
  EXPECT_TRUE(r->blockTableRecord().isNull());
  r->setBlockTableRecord(c);  // A holds B, B holds C: C in A as well is no cycle
  // Closes the reference in A before the reference in C is opened for write.
  r.release();
  OdDbBlockReferencePtr deep = openReference(inC, OdDb::kForWrite);
  // C inside A is fine, but A inside C would close the loop A → B → C → A, so it is refused.
  EXPECT_EQ(thrownCode([&] { deep->setBlockTableRecord(a); }), eInvalidInput);
  EXPECT_TRUE(deep->blockTableRecord().isNull());
  // A reference of no block yet may take any.
  OdDbBlockReferencePtr loose = OdDbBlockReference::createObject();
  // With no owner there is no chain to check, so even A is taken.
  loose->setBlockTableRecord(a);
  EXPECT_EQ(loose->blockTableRecord(), a);
}

TEST(BlockReference, ExtentsEndWhereDamagedDataPutsABlockInsideItself) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId a = addBlock(db.get(), L"A");
  const OdDbObjectId b = addBlock(db.get(), L"B");
  // A's own geometry is the segment (0, 0)–(1, 0), and B's is (0, 0)–(0, 1).
  addLineTo(a, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  addLineTo(b, OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0));
  // The only sound nesting: B placed in A at (10, 0).
  addReference(a, b, OdGePoint3d(10, 0, 0));
  // Made before they were in their blocks, where nothing checks: B holds A and A holds B.
  addReference(b, a, OdGePoint3d(0, 10, 0));
  // B placed inside B itself.
  addReference(b, b, OdGePoint3d(0, 20, 0));
  const OdDbObjectId top = addReference(db->getModelSpaceId(), a, OdGePoint3d::kOrigin);
  OdGeExtents3d extents;
  // Despite the loops, the extents must still be computed and return eOk.
  ASSERT_EQ(openReference(top)->getGeomExtents(extents), eOk);
  EXPECT_TRUE(near(extents.minPoint(), OdGePoint3d(0, 0, 0)));
  // Only A's segment and B's segment moved to (10, 0)–(10, 1) count; the copies of A at (0, 10)
  // and of B at (0, 20) inside B add nothing, or the box would reach y = 10 or beyond.
  EXPECT_TRUE(near(extents.maxPoint(), OdGePoint3d(10, 1, 0)));
}

TEST(BlockReference, ExplodesIntoTransformedCopiesOfItsBlock) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId b = addBlock(db.get(), L"B");
  addLineTo(b, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  addLineTo(b, OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0));
  // B's lines end at (1, 0) and (0, 1); doubled and turned a quarter they point along (0, 2) and
  // (−2, 0), so from (5, 5) they end at (5, 7) and (3, 5).
  const OdDbObjectId id = addReference(db->getModelSpaceId(), b, OdGePoint3d(5, 5, 0), kPi / 2, OdGeScale3d(2));
  OdDbObjectIdArray ids;
  {
    // The scope closes the reference and model space before the new lines are opened.
    OdDbBlockReferencePtr reference = openReference(id);
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(reference->explodeToBlock(space.get(), &ids), eOk);
  }
  // There is one new entity per entity of the block, in block order.
  ASSERT_EQ(ids.size(), 2u);
  OdDbLinePtr first = ids[0].safeOpenObject();
  EXPECT_TRUE(near(first->startPoint(), OdGePoint3d(5, 5, 0)));
  EXPECT_TRUE(near(first->endPoint(), OdGePoint3d(5, 7, 0)));
  OdDbLinePtr second = ids[1].safeOpenObject();
  EXPECT_TRUE(near(second->endPoint(), OdGePoint3d(3, 5, 0)));
  // Exploding into a block leaves the reference in place, and the block's own line keeps its end
  // at (1, 0): the new lines are copies.
  EXPECT_FALSE(id.isErased());
  OdDbLinePtr original = OdDbBlockTableRecordPtr(b.safeOpenObject())->newIterator()->entity();
  EXPECT_TRUE(near(original->endPoint(), OdGePoint3d(1, 0, 0)));
  OdRxObjectPtrArray none;
  // A reference that names no block has nothing to explode and fails with eInvalidInput.
  EXPECT_EQ(OdDbBlockReference::createObject()->explode(none), eInvalidInput);
}

TEST(BlockReference, CopiesCarryItsData) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setPosition(OdGePoint3d(1, 2, 3));
  reference->setRotation(0.25);
  reference->setNormal(OdGeVector3d(1, 0, 0));
  reference->setScaleFactors(OdGeScale3d(1, 2, 3));
  // The clone must reproduce the block transform with zero tolerance, so position, rotation,
  // normal and scale all carry over.
  OdDbBlockReferencePtr copy = reference->clone();
  EXPECT_TRUE(copy->blockTransform().isEqualTo(reference->blockTransform(), OdGeTol(0, 0)));
}

}  // namespace

namespace {

// Height is set to 1 so that text extents and scaling checks have a definite size to work from.
OdDbAttributePtr newAttribute(const wchar_t* tag, const wchar_t* text, const OdGePoint3d& position) {
  OdDbAttributePtr attribute = OdDbAttribute::createObject();
  attribute->setTag(tag);
  attribute->setTextString(text);
  attribute->setPosition(position);
  attribute->setHeight(1.0);
  return attribute;
}

// Uses the default iterator, which skips erased attributes, as the first attributes test shows.
std::vector<OdString> attributeTexts(const OdDbBlockReference& reference) {
  std::vector<OdString> texts;
  for (OdDbObjectIteratorPtr it = reference.attributeIterator(); !it->done(); it->step())
    texts.push_back(OdDbAttributePtr(it->entity())->textString());
  return texts;
}

TEST(BlockReferenceAttributes, BecomeResidentWithTheReferenceOwnedByItInOrder) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  // A reference outside any database keeps appended attributes without ids, so each append returns
  // a null id; iteration follows the order of appending.
  EXPECT_TRUE(reference->appendAttribute(newAttribute(L"A", L"first", OdGePoint3d(0, 0, 0)).get()).isNull());
  EXPECT_TRUE(reference->appendAttribute(newAttribute(L"B", L"second", OdGePoint3d(0, 1, 0)).get()).isNull());
  EXPECT_EQ(attributeTexts(*reference), (std::vector<OdString>{L"first", L"second"}));
  // A null attribute is refused with eNullObjectPointer.
  EXPECT_EQ(thrownCode([&] { reference->appendAttribute(nullptr); }), eNullObjectPointer);
  // Appending the reference to model space puts its attributes into the database too, each owned
  // by the reference.
  const OdDbObjectId id = append(db->getModelSpaceId(), reference.get());
  std::vector<OdDbObjectId> ids;
  for (OdDbObjectIteratorPtr it = reference->attributeIterator(); !it->done(); it->step())
    ids.push_back(it->objectId());
  ASSERT_EQ(ids.size(), 2u);
  for (const OdDbObjectId& attributeId : ids) EXPECT_EQ(attributeId.safeOpenObject()->ownerId(), id);
  // Once the reference is resident, a new attribute gets its id at once and is owned by it.
  const OdDbObjectId third = reference->appendAttribute(newAttribute(L"C", L"third", OdGePoint3d()).get());
  EXPECT_EQ(third.safeOpenObject()->ownerId(), id);
  OdDbAttributePtr resident = ids[0].safeOpenObject(OdDb::kForWrite);
  // An attribute already in the database cannot be appended again.
  EXPECT_EQ(thrownCode([&] { reference->appendAttribute(resident.get()); }), eAlreadyInDb);
  EXPECT_EQ(resident->erase(), eOk);
  resident.release();
  // The erased attribute drops out of the default iteration, while attributeIterator(false) still
  // yields it in its original first place.
  EXPECT_EQ(attributeTexts(*reference), (std::vector<OdString>{L"second", L"third"}));
  OdDbObjectIteratorPtr all = reference->attributeIterator(false);
  EXPECT_EQ(all->objectId(), ids[0]);
}

TEST(BlockReferenceAttributes, AreErasedUnerasedAndCopiedWithTheReference) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->appendAttribute(newAttribute(L"A", L"kept", OdGePoint3d(1, 2, 3)).get());
  const OdDbObjectId id = append(db->getModelSpaceId(), reference.get());
  const OdDbObjectId attributeId = reference->attributeIterator()->objectId();
  // Erasing the reference erases its attribute, and erase(false) brings both back.
  EXPECT_EQ(reference->erase(), eOk);
  EXPECT_TRUE(attributeId.isErased());
  EXPECT_EQ(reference->erase(false), eOk);
  EXPECT_FALSE(attributeId.isErased());
  // The clone is appended as a second reference; its attribute gets a new id, is owned by the copy
  // and has the same text.
  OdDbBlockReferencePtr copy = reference->clone();
  // The original is closed here so that it can be reopened for write further down.
  reference.release();
  const OdDbObjectId copyId = append(db->getModelSpaceId(), copy.get());
  const OdDbObjectId copiedAttribute = copy->attributeIterator()->objectId();
  EXPECT_NE(copiedAttribute, attributeId);
  EXPECT_EQ(copiedAttribute.safeOpenObject()->ownerId(), copyId);
  EXPECT_EQ(attributeTexts(*copy), std::vector<OdString>{L"kept"});
  // While another holds an attribute open, the reference cannot be erased.
  OdDbObjectPtr held = attributeId.safeOpenObject(OdDb::kForRead);
  EXPECT_NE(openReference(id, OdDb::kForWrite)->erase(), eOk);
  EXPECT_FALSE(id.isErased());
}

TEST(BlockReferenceAttributes, MoveWithTheReferenceAndTakeScalingsAlongTheirAxes) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->appendAttribute(newAttribute(L"A", L"value", OdGePoint3d(1, 0, 0)).get());
  append(db->getModelSpaceId(), reference.get());
  // With the reference unturned, doubling world x doubles its x factor; the attribute at (1, 0)
  // moves to (2, 0) and widens to width factor 2, while its height stays 1.
  ASSERT_EQ(reference->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(2, 1, 1))), eOk);
  EXPECT_EQ(reference->scaleFactors(), OdGeScale3d(2, 1, 1));
  {
    OdDbAttributePtr attribute = reference->attributeIterator()->entity();
    EXPECT_TRUE(near(attribute->position(), OdGePoint3d(2, 0, 0)));
    EXPECT_NEAR(attribute->widthFactor(), 2.0, 1e-12);
    EXPECT_NEAR(attribute->height(), 1.0, 1e-12);
  }
  // A quarter turn carries (2, 0) to (0, 2) and gives the attribute rotation π/2.
  ASSERT_EQ(reference->transformBy(OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis)), eOk);
  {
    OdDbAttributePtr attribute = reference->attributeIterator()->entity();
    EXPECT_TRUE(near(attribute->position(), OdGePoint3d(0, 2, 0)));
    EXPECT_NEAR(attribute->rotation(), kPi / 2, 1e-12);
  }
  // Scaling along the world x axis is across the turned text: refused, and nothing moves.
  const OdGeMatrix3d before = reference->blockTransform();
  // After the quarter turn, world y lies along the reference's own x axis, so tripling it is a
  // scaling along its axes and is kept.
  EXPECT_EQ(reference->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(1, 3, 1))), eOk);  // along the text's height
  EXPECT_EQ(reference->transformBy(OdGeMatrix3d::rotation(0.3, OdGeVector3d::kZAxis)), eOk);
  const OdGeMatrix3d turned = reference->blockTransform();
  // After a further turn of 0.3 radians the axes lie at π/2 + 0.3, so doubling world x crosses
  // them; the call fails and the transform stays exactly as it was after the turn.
  EXPECT_EQ(reference->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(2, 1, 1))), eInvalidInput);
  EXPECT_TRUE(reference->blockTransform().isEqualTo(turned, OdGeTol(0, 0)));
  EXPECT_FALSE(reference->blockTransform().isEqualTo(before));
}

TEST(BlockReferenceAttributes, ExtentsTakeAttributesAndConstantDefinitionsOnly) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId b = addBlock(db.get(), L"B");
  addLineTo(b, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  // A non-constant definition far away at (100, 100); if it counted, the box would stretch out to
  // it.
  OdDbAttributeDefinitionPtr hidden = OdDbAttributeDefinition::createObject();
  hidden->setTag(L"H");
  hidden->setTextString(L"far away");
  hidden->setPosition(OdGePoint3d(100, 100, 0));
  append(b, hidden.get());
  hidden.release();
  OdDbAttributeDefinitionPtr constant = OdDbAttributeDefinition::createObject();
  constant->setTag(L"C");
  // A constant definition has no matching attribute on the reference, and its position (0, −2)
  // sets the box's lower edge.
  constant->setConstant(true);
  constant->setTextString(L"x");
  constant->setHeight(1.0);
  constant->setPosition(OdGePoint3d(0, -2, 0));
  append(b, constant.get());
  constant.release();
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  // The block is set before the reference has an owner, so no cycle check applies.
  reference->setBlockTableRecord(b);
  reference->appendAttribute(newAttribute(L"A", L"abc", OdGePoint3d(5, 0, 0)).get());
  OdDbAttributePtr invisible = newAttribute(L"I", L"unseen", OdGePoint3d(-50, 0, 0));
  // An invisible attribute at (−50, 0) must not pull the box to the left.
  invisible->setInvisible(true);
  reference->appendAttribute(invisible.get());
  invisible.release();
  append(db->getModelSpaceId(), reference.get());
  OdGeExtents3d extents;
  ASSERT_EQ(reference->getGeomExtents(extents), eOk);
  // The min (0, −2) comes from the constant definition, and max y 1 from the attribute's height-1
  // text at (5, 0), whose box ends at x 8.
  EXPECT_TRUE(near(extents.minPoint(), OdGePoint3d(0, -2, 0)));
  EXPECT_TRUE(near(extents.maxPoint(), OdGePoint3d(8, 1, 0)));
}

TEST(Attribute, TakesItsDefinitionAsTheReferencePlacesIt) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
  definition->setTag(L"WIDTH");
  definition->setPrompt(L"Width?");
  definition->setTextString(L"900");
  definition->setHeight(0.5);
  definition->setPosition(OdGePoint3d(1, 0, 0));
  definition->setPreset(true);
  definition->setColorIndex(3);
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setPosition(OdGePoint3d(10, 5, 0));
  reference->setRotation(kPi / 2);
  reference->setScaleFactors(OdGeScale3d(2, 1, 1));
  OdDbAttributePtr attribute = OdDbAttribute::createObject();
  // The definition at (1, 0) is doubled to (2, 0), turned to (0, 2) and moved to (10, 7); the x
  // factor 2 becomes width factor 2, and the y factor 1 keeps height 0.5.
  attribute->setAttributeFromBlock(definition.get(), reference->blockTransform());
  // Tag, text, preset flag and colour come from the definition unchanged.
  EXPECT_EQ(attribute->tag(), OdString(L"WIDTH"));
  EXPECT_EQ(attribute->textString(), OdString(L"900"));
  EXPECT_TRUE(attribute->isPreset());
  EXPECT_EQ(attribute->colorIndex(), 3);
  EXPECT_TRUE(near(attribute->position(), OdGePoint3d(10, 7, 0)));
  EXPECT_NEAR(attribute->rotation(), kPi / 2, 1e-12);
  EXPECT_NEAR(attribute->height(), 0.5, 1e-12);
  EXPECT_NEAR(attribute->widthFactor(), 2.0, 1e-12);
  EXPECT_EQ(thrownCode([&] { attribute->setAttributeFromBlock(nullptr, OdGeMatrix3d()); }), eNullObjectPointer);
  OdGeMatrix3d shear;
  shear(0, 1) = 1.0;
  // A shear cannot be split into rotation, height and width, so it is refused and the attribute
  // keeps its earlier placement.
  EXPECT_EQ(thrownCode([&] { attribute->setAttributeFromBlock(definition.get(), shear); }), eInvalidInput);
  EXPECT_TRUE(near(attribute->position(), OdGePoint3d(10, 7, 0)));
}

TEST(Text, TransformedCopiesTakeScalingsAlongTheTextsOwnAxesOnly) {
  OdDbTextPtr text = OdDbText::createObject();
  text->setTextString(L"ab");
  text->setHeight(1.0);
  text->setRotation(kPi / 4);
  const OdGeMatrix3d turn = OdGeMatrix3d::rotation(kPi / 4, OdGeVector3d::kZAxis);
  OdDbEntityPtr copy;
  // The product scales by 3 along the text's baseline and by 2 along its height, both turned π/4
  // like the text: height 1 becomes 2, width factor becomes 3 / 2 = 1.5, and the rotation is
  // unchanged.
  ASSERT_EQ(text->getTransformedCopy(turn * OdGeMatrix3d::scaling(OdGeScale3d(3, 2, 1)) * turn.inverse(), copy), eOk);
  OdDbTextPtr scaled = copy;
  EXPECT_NEAR(scaled->height(), 2.0, 1e-12);
  EXPECT_NEAR(scaled->widthFactor(), 1.5, 1e-12);
  EXPECT_NEAR(scaled->rotation(), kPi / 4, 1e-12);
  // The source text is left as it was; only the copy changes.
  EXPECT_NEAR(text->height(), 1.0, 1e-12);
  // Stretching world x by 3 cuts across text turned π/4, so no copy is made and the output is
  // null.
  EXPECT_EQ(text->getTransformedCopy(OdGeMatrix3d::scaling(OdGeScale3d(3, 1, 1)), copy), eInvalidInput);
  EXPECT_TRUE(copy.isNull());
  OdDbAttributePtr multiline = OdDbAttribute::createObject();
  multiline->setTag(L"M");
  multiline->convertIntoMTextAttribute();
  // Once converted to multiline, the attribute refuses the stretch by 3 in x but takes uniform
  // scaling by 2.
  EXPECT_EQ(multiline->getTransformedCopy(OdGeMatrix3d::scaling(OdGeScale3d(3, 1, 1)), copy), eInvalidInput);
  EXPECT_EQ(multiline->getTransformedCopy(OdGeMatrix3d::scaling(2.0), copy), eOk);
}

}  // namespace
