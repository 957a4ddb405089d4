// Dimensions: measurements of every kind against closed forms, in the XY plane and carried into a tilted plane,
// their blocks and extents; the dimension style table that writes their text.
#include <cmath>
#include <functional>
#include <limits>

#include "DbDimStyleTable.h"
#include "DbDimension.h"
#include "DbTestSupport.h"
#include "DbText.h"

namespace {

// π written out, so the closed forms below do not depend on M_PI.
const double kPi = 3.14159265358979323846;

// Points default to the XY plane, z=0.
OdGePoint3d at(double x, double y, double z = 0.0) { return OdGePoint3d(x, y, z); }

// One dimension with its expected measurement. angle selects whether the scaling check multiplies
// by the scale or leaves the value alone.
struct MeasureCase {
  const char* label;
  std::function<OdDbDimensionPtr()> make;
  double expected;
  bool angle;  // angles keep their size under a scaling, lengths grow with it
};

void PrintTo(const MeasureCase& c, std::ostream* os) { *os << c.label; }

// The dimension line point stays at (0,5). The measurement is the distance of the points taken
// into the dimension's plane, so the z values 2 and -7 drop out and (3,4) gives 5.
OdDbDimensionPtr aligned(const OdGePoint3d& p1, const OdGePoint3d& p2) {
  OdDbAlignedDimensionPtr d = OdDbAlignedDimension::createObject();
  d->setXLine1Point(p1);
  d->setXLine2Point(p2);
  d->setDimLinePoint(at(0, 5));
  return d;
}

// The measured length is the projection of (3,4) onto the rotation's direction: 3 at 0, 4 at π/2,
// and (3+4)/√2 at π/4.
OdDbDimensionPtr rotated(double rotation) {
  OdDbRotatedDimensionPtr d = OdDbRotatedDimension::createObject();
  d->setXLine1Point(at(0, 0));
  d->setXLine2Point(at(3, 4));
  d->setDimLinePoint(at(0, 6));
  d->setRotation(rotation);
  return d;
}

// The arc point chooses which angle between the lines is measured. With lines at 0° and 60°, (2,1)
// lies between them and gives π/3, while (-1,2) gives the neighbouring 2π/3. Lines that meet
// beyond their points still measure at the crossing, and parallel lines measure 0.
OdDbDimensionPtr twoLines(const OdGePoint3d& s1, const OdGePoint3d& e1, const OdGePoint3d& s2, const OdGePoint3d& e2,
                          const OdGePoint3d& arc) {
  OdDb2LineAngularDimensionPtr d = OdDb2LineAngularDimension::createObject();
  d->setXLine1Start(s1);
  d->setXLine1End(e1);
  d->setXLine2Start(s2);
  d->setXLine2End(e2);
  d->setArcPoint(arc);
  return d;
}

// The centre is the origin, with both points at radius 2. The arc point (1,1) gives the quarter
// π/2 and (-1,-1) gives 3π/2. An arc dimension measures 2 times that angle: π and 3π.
template <class Kind>
OdDbDimensionPtr threePoints(const OdGePoint3d& arc) {
  OdSmartPtr<Kind> d = Kind::createObject();
  d->setCenterPoint(at(0, 0));
  d->setXLine1Point(at(2, 0));
  d->setXLine2Point(at(0, 2));
  d->setArcPoint(arc);
  return d;
}

// The measurement is how far the defining point (3,4) lies from the origin along the chosen axis:
// 3 or 4 from (0,0), and 2 from (5,1) along x.
OdDbDimensionPtr ordinate(const OdGePoint3d& origin, bool xAxis) {
  OdDbOrdinateDimensionPtr d = OdDbOrdinateDimension::createObject();
  d->setOrigin(origin);
  d->setDefiningPoint(at(3, 4));
  d->setLeaderEndPoint(at(3, 8));
  if (xAxis)
    d->useXAxis();
  else
    d->useYAxis();
  return d;
}

const MeasureCase kMeasures[] = {
    {"AlignedIsTheDistance", [] { return aligned(at(0, 0), at(3, 4)); }, 5.0, false},
    {"AlignedTakesThePointsIntoThePlane", [] { return aligned(at(0, 0, 2), at(3, 4, -7)); }, 5.0, false},
    {"RotatedAlongX", [] { return rotated(0.0); }, 3.0, false},
    {"RotatedAlongY", [] { return rotated(kPi / 2); }, 4.0, false},
    {"RotatedAtAnEighthTurn", [] { return rotated(kPi / 4); }, 7.0 / std::sqrt(2.0), false},
    {"TwoLinesFromOneVertex",
     [] { return twoLines(at(0, 0), at(1, 0), at(0, 0), at(0.5, std::sqrt(3.0) / 2), at(2, 1)); }, kPi / 3, true},
    {"TwoLinesOnTheOtherSide",
     [] { return twoLines(at(0, 0), at(1, 0), at(0, 0), at(0.5, std::sqrt(3.0) / 2), at(-1, 2)); }, 2 * kPi / 3,
     true},
    {"TwoLinesMeetingBeyondTheirPoints", [] { return twoLines(at(1, 0), at(2, 0), at(0, 1), at(0, 2), at(1, 1)); },
     kPi / 2, true},
    {"ParallelLinesMeasureNothing", [] { return twoLines(at(0, 0), at(1, 0), at(0, 1), at(1, 1), at(1, 1)); }, 0.0,
     true},
    {"ThreePointsQuarter", [] { return threePoints<OdDb3PointAngularDimension>(at(1, 1)); }, kPi / 2, true},
    {"ThreePointsOtherSide", [] { return threePoints<OdDb3PointAngularDimension>(at(-1, -1)); }, 3 * kPi / 2, true},
    {"ArcLengthQuarter", [] { return threePoints<OdDbArcDimension>(at(1, 1)); }, kPi, false},
    {"ArcLengthOtherSide", [] { return threePoints<OdDbArcDimension>(at(-1, -1)); }, 3 * kPi, false},
    {"DiametricIsTheChord",
     [] {
       OdDbDiametricDimensionPtr d = OdDbDiametricDimension::createObject();
       d->setChordPoint(at(-2, 1));
       // The chord from (-2,1) to (2,4) has sides 4 and 3, so the diameter is 5.
       d->setFarChordPoint(at(2, 4));
       return OdDbDimensionPtr(d);
     },
     5.0, false},
    {"RadialIsCentreToChord",
     [] {
       OdDbRadialDimensionPtr d = OdDbRadialDimension::createObject();
       d->setCenter(at(1, 1));
       d->setChordPoint(at(4, 5));
       return OdDbDimensionPtr(d);
     },
     5.0, false},
    {"LargeRadialIsCentreToChord",
     [] {
       OdDbRadialDimensionLargePtr d = OdDbRadialDimensionLarge::createObject();
       d->setCenter(at(1, 1));
       // From (1,1) to (-5,-7) the sides are 6 and 8, giving 10. The override centre and the jog
       // point do not change the measurement.
       d->setChordPoint(at(-5, -7));
       d->setOverrideCenter(at(0, -3));
       d->setJogPoint(at(-1, -4));
       return OdDbDimensionPtr(d);
     },
     10.0, false},
    {"OrdinateAlongX", [] { return ordinate(at(0, 0), true); }, 3.0, false},
    {"OrdinateAlongY", [] { return ordinate(at(0, 0), false); }, 4.0, false},
    {"OrdinateFromAnotherOrigin", [] { return ordinate(at(5, 1), true); }, 2.0, false},
};

class DimensionMeasure : public testing::TestWithParam<MeasureCase> {};

TEST_P(DimensionMeasure, IsTheClosedFormInItsPlaneAndInATiltedOne) {
  OdDbDimensionPtr d = GetParam().make();
  EXPECT_NEAR(d->measurement(), GetParam().expected, 1e-12);
  // Turned about a slanted axis and moved: the plane tilts with the points, the measurement stays.
  OdGeMatrix3d tilt = OdGeMatrix3d::rotation(0.7, OdGeVector3d(1, 2, 0.5).normal(), at(1, -2, 3));
  tilt.preMultBy(OdGeMatrix3d::translation(OdGeVector3d(10, -4, 2)));
  ASSERT_EQ(d->transformBy(tilt), eOk);
  EXPECT_TRUE(d->normal().isEqualTo((tilt * OdGeVector3d::kZAxis).normal(), OdGeTol(1e-12)));
  EXPECT_NEAR(d->measurement(), GetParam().expected, 1e-9);
  // Scaled: lengths grow with the scale, angles keep their size.
  ASSERT_EQ(d->transformBy(OdGeMatrix3d::scaling(2.5, at(1, 1, 1))), eOk);
  EXPECT_NEAR(d->measurement(), GetParam().expected * (GetParam().angle ? 1.0 : 2.5), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DimensionMeasure, testing::ValuesIn(kMeasures),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Dimension, TheBaseClassMakesNoObjectsAndTheKindsAreDimensions) {
  // The base class gives no object. Each of the nine kinds is made through its class descriptor
  // and must be a dimension.
  EXPECT_TRUE(OdDbDimension::createObject().isNull());
  for (OdRxClass* kind : {OdDbAlignedDimension::desc(), OdDbRotatedDimension::desc(),
                          OdDb2LineAngularDimension::desc(), OdDb3PointAngularDimension::desc(),
                          OdDbArcDimension::desc(), OdDbDiametricDimension::desc(), OdDbRadialDimension::desc(),
                          OdDbRadialDimensionLarge::desc(), OdDbOrdinateDimension::desc()}) {
    OdRxObjectPtr made = kind->create();
    ASSERT_FALSE(made.isNull()) << kind->name().c_str();
    EXPECT_TRUE(made->isKindOf(OdDbDimension::desc()));
  }
}

TEST(Dimension, RefusesAZeroNormalAndPointsThatAreNoNumbers) {
  OdDbAlignedDimensionPtr d = OdDbAlignedDimension::createObject();
  // The normal is stored normalised, so (0,0,4) reads back as Z.
  d->setNormal(OdGeVector3d(0, 0, 4));
  EXPECT_EQ(d->normal(), OdGeVector3d::kZAxis);
  // Each refused setter throws eInvalidInput and leaves the stored value as it was: the normal
  // stays Z and the first point stays at the origin.
  EXPECT_EQ(thrownCode([&] { d->setNormal(OdGeVector3d()); }), eInvalidInput);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(thrownCode([&] { d->setXLine1Point(at(nan, 0)); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { d->setTextPosition(at(0, std::numeric_limits<double>::infinity())); }), eInvalidInput);
  EXPECT_EQ(d->xLine1Point(), at(0, 0));
  // A zero scaling would collapse the plane, so it is refused and the normal stays Z.
  EXPECT_EQ(d->transformBy(OdGeMatrix3d::scaling(0.0)), eInvalidInput);
  EXPECT_EQ(d->normal(), OdGeVector3d::kZAxis);
}

TEST(Dimension, TakesTheDrawingsDimensionStyleAsItsDefaultAndOnlyItsRecords) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbRotatedDimensionPtr d = OdDbRotatedDimension::createObject();
  // A dimension has no style until database defaults are applied; then it takes the standard
  // dimension style.
  EXPECT_TRUE(d->dimensionStyle().isNull());
  d->setDatabaseDefaults(db.get());
  EXPECT_EQ(d->dimensionStyle(), db->getDimStyleStandardId());
  // A text style id is not a dimension style record, so it is refused and the style does not
  // change.
  EXPECT_EQ(thrownCode([&] { d->setDimensionStyle(db->getTextStyleStandardId()); }), eInvalidInput);
  EXPECT_EQ(d->dimensionStyle(), db->getDimStyleStandardId());
}

// A rotated dimension of 3 along X with its line 2 above: the block's lines, its text and the extents.
class DimensionBlock : public testing::Test {
 protected:
  // The test database is made by the member initialiser, so it already exists when SetUp runs. The
  // rotation stays at its default, which makes the dimension measure along X.
  void SetUp() override {
    dim = OdDbRotatedDimension::createObject();
    dim->setDatabaseDefaults(db.get());
    dim->setXLine1Point(at(0, 0));
    dim->setXLine2Point(at(3, 0));
    dim->setDimLinePoint(at(0, 2));
  }
  // Opens the dimension's block for reading and collects its entities in iteration order. The
  // block is closed on return.
  std::vector<OdDbEntityPtr> blockEntities() {
    std::vector<OdDbEntityPtr> out;
    OdDbBlockTableRecordPtr block = dim->dimBlockId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) out.push_back(it->entity());
    return out;
  }
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbRotatedDimensionPtr dim;
};

// Without a block, the extents are the box of the three defining points: (0,0) to (3,2).
TEST_F(DimensionBlock, ExtentsAreThePointsUntilABlockIsMade) {
  OdGeExtents3d box;
  ASSERT_EQ(dim->getGeomExtents(box), eOk);
  EXPECT_EQ(box.minPoint(), at(0, 0));
  EXPECT_EQ(box.maxPoint(), at(3, 2));
  EXPECT_TRUE(dim->dimBlockId().isNull());
}

TEST_F(DimensionBlock, DrawsExtensionAndDimensionLinesAndTheMeasurementAsTheStyleWritesIt) {
  // The block is drawn only on request, as an anonymous block named *D1 here.
  dim->recomputeDimBlock(true);
  ASSERT_FALSE(dim->dimBlockId().isNull());
  OdDbBlockTableRecordPtr block = dim->dimBlockId().safeOpenObject();
  EXPECT_EQ(block->getName(), OdString(L"*D1"));
  // The block is released before blockEntities opens it again.
  block.release();
  std::vector<OdDbEntityPtr> parts = blockEntities();
  // The parts come in this order: two extension lines, the dimension line, then the text.
  ASSERT_EQ(parts.size(), 4u);
  // Extension lines start 0.0625 off the points and run 0.18 past the dimension line.
  OdDbLinePtr first = parts[0];
  // The start is 0 plus dimexo 0.0625, and the end is the line's 2 plus dimexe 0.18.
  EXPECT_TRUE(first->startPoint().isEqualTo(at(0, 0.0625)));
  EXPECT_TRUE(first->endPoint().isEqualTo(at(0, 2.18)));
  OdDbLinePtr dimLine = parts[2];
  EXPECT_TRUE(dimLine->startPoint().isEqualTo(at(0, 2)));
  EXPECT_TRUE(dimLine->endPoint().isEqualTo(at(3, 2)));
  OdDbTextPtr text = parts[3];
  // The text is written with the style's dimdec of 4 decimals and dimtxt of 0.18, centred at the
  // midpoint (1.5,2) of the dimension line.
  EXPECT_EQ(text->textString(), OdString(L"3.0000"));
  EXPECT_DOUBLE_EQ(text->height(), 0.18);
  EXPECT_TRUE(dim->textPosition().isEqualTo(at(1.5, 2)));
  // The parts are released before the extents are asked for. The extents now reach the extension
  // lines' overshoot at 2.18.
  parts.clear();
  OdGeExtents3d box;
  ASSERT_EQ(dim->getGeomExtents(box), eOk);
  EXPECT_TRUE(box.minPoint().isEqualTo(at(0, 0)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(at(3, 2.18)));
}

TEST_F(DimensionBlock, IsMadeAnewInTheSameBlockAndFollowsTheStyle) {
  dim->recomputeDimBlock(true);
  const OdDbObjectId first = dim->dimBlockId();
  {
    // The style record is closed at the end of the scope, before the block is made again.
    OdDbDimStyleTableRecordPtr standard = db->getDimStyleStandardId().safeOpenObject(OdDb::kForWrite);
    standard->setDimdec(1);
    standard->setDimscale(2.0);
  }
  // Turned to π/2, the dimension measures along y, where both points have y=0, so it measures 0.
  // It is written "0.0" with 1 decimal, at height 0.18·2 = 0.36.
  dim->setRotation(kPi / 2);
  dim->recomputeDimBlock(true);
  // Drawing again reuses the same block record.
  EXPECT_EQ(dim->dimBlockId(), first);
  std::vector<OdDbEntityPtr> parts = blockEntities();
  ASSERT_EQ(parts.size(), 3u);  // the first point lies on the dimension line: one extension line
  OdDbTextPtr text = parts[2];
  EXPECT_EQ(text->textString(), OdString(L"0.0"));
  EXPECT_DOUBLE_EQ(text->height(), 0.36);
}

TEST_F(DimensionBlock, TakesItsBlockAlongWhenErasedAndDrawsItAnewWhenBroughtBack) {
  dim->recomputeDimBlock(true);
  const OdDbObjectId blockId = dim->dimBlockId();
  std::vector<OdDbObjectId> drawn;
  for (const OdDbEntityPtr& part : blockEntities()) drawn.push_back(part->objectId());
  ASSERT_EQ(drawn.size(), 4u);
  // Erasing the dimension takes its block and every drawn part with it.
  ASSERT_EQ(dim->erase(), eOk);
  EXPECT_TRUE(blockId.isErased());
  for (const OdDbObjectId& id : drawn) EXPECT_TRUE(id.isErased());
  // Unerasing brings back the same block, which is drawn anew with four new parts.
  ASSERT_EQ(dim->erase(false), eOk);
  EXPECT_FALSE(blockId.isErased());
  EXPECT_EQ(dim->dimBlockId(), blockId);
  EXPECT_EQ(blockEntities().size(), 4u);
  for (const OdDbObjectId& id : drawn) EXPECT_TRUE(id.isErased());  // drawn anew, the old parts stay erased
}

TEST_F(DimensionBlock, NeedsADrawingAndFollowsTransformations) {
  OdDbAlignedDimensionPtr loose = OdDbAlignedDimension::createObject();
  // A dimension outside any database has no block table to draw into.
  EXPECT_EQ(thrownCode([&] { loose->recomputeDimBlock(true); }), eNoDatabase);
  dim->recomputeDimBlock(true);
  // Moving up by 5 carries the block and its extents: (0,0,5) to (3,2.18,5).
  ASSERT_EQ(dim->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5))), eOk);
  OdGeExtents3d box;
  ASSERT_EQ(dim->getGeomExtents(box), eOk);
  EXPECT_TRUE(box.minPoint().isEqualTo(at(0, 0, 5)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(at(3, 2.18, 5)));
}

TEST(DimensionStyles, ANewDatabaseHasStandardAsItsCurrentStyle) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbDimStyleTablePtr table = db->getDimStyleTableId().safeOpenObject();
  // STANDARD is both the table entry and the database's current DIMSTYLE.
  EXPECT_EQ(table->getAt(L"STANDARD"), db->getDimStyleStandardId());
  EXPECT_EQ(db->getDIMSTYLE(), db->getDimStyleStandardId());
  OdDbDimStyleTableRecordPtr standard = db->getDimStyleStandardId().safeOpenObject();
  EXPECT_EQ(standard->dimdec(), 4);
  EXPECT_EQ(standard->dimtxt(), 0.18);
  EXPECT_EQ(standard->dimscale(), 1.0);
  EXPECT_EQ(standard->dimexo(), 0.0625);
  EXPECT_EQ(standard->dimexe(), 0.18);
  // Lengths are written with 4 decimals. Angles are written in degrees with 4 decimals and a
  // degree sign: π/2 becomes 90.0000°.
  EXPECT_EQ(standard->formatLength(5.0), OdString(L"5.0000"));
  EXPECT_EQ(standard->formatAngle(kPi / 2), OdString(L"90.0000\u00B0"));
  // DIMSTYLE refuses any id that is not a dimension style record.
  EXPECT_EQ(thrownCode([&] { db->setDIMSTYLE(db->getTextStyleStandardId()); }), eInvalidInput);
  // The read-only copy is released before the record is opened for write. The standard record then
  // refuses erasure.
  standard.release();
  OdDbObjectPtr writable = db->getDimStyleStandardId().safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(writable->erase(), eCannotBeErasedByCaller);
}

TEST(DimensionStyles, RefuseValuesOutsideTheirRangeAndNamesInUse) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbDimStyleTablePtr table = db->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::createObject();
  style->setName(L"Metric");
  // A new record starts with the same defaults as the standard one: dimdec 4 and dimtxt 0.18.
  table->add(style.get());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Refused: 9 and -1 decimals, zero text height, a NaN scale or extension, and a negative offset.
  const std::function<void()> refused[] = {
      [&] { style->setDimdec(9); },       [&] { style->setDimdec(-1); },     [&] { style->setDimtxt(0.0); },
      [&] { style->setDimscale(nan); },   [&] { style->setDimexo(-0.1); },  [&] { style->setDimexe(nan); },
  };
  for (const auto& set : refused) EXPECT_EQ(thrownCode(set), eInvalidInput);
  // The refused calls leave the record's values as they were.
  EXPECT_EQ(style->dimdec(), 4);
  EXPECT_EQ(style->dimtxt(), 0.18);
  // Names compare without regard to case, so "standard" clashes with STANDARD and the name stays
  // "Metric".
  EXPECT_EQ(thrownCode([&] { style->setName(L"standard"); }), eDuplicateRecordName);
  EXPECT_EQ(style->getName(), OdString(L"Metric"));
}

}  // namespace
