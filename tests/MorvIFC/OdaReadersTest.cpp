// The placement and geometry readers of the backend on the IFC SDK, each on the instances of a fixture.
#include <gtest/gtest.h>

#include <cmath>

#include "IfcppFixture.h"
#include "OdaIfcBackend/Readers.h"

namespace {

using namespace ODAIFC;

// Each test loads readers.ifc afresh; id turns an instance number of that file into the object id
// the readers take.
class OdaReaders : public ::testing::Test {
 protected:
  OdDAIObjectId id(OdUInt64 handle) const { return model->getEntityInstance(handle); }
  OdDAI::ModelPtr model = ifctest::loadModel("ifc4/readers.ifc");
};

// Tolerances of 1e-12 hold because every expected value is exactly representable or one exact
// operation away.
void expectPoint(const OdGePoint3d& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-12);
  EXPECT_NEAR(p.y, y, 1e-12);
  EXPECT_NEAR(p.z, z, 1e-12);
}

void expectVector(const OdGeVector3d& v, double x, double y, double z) {
  EXPECT_NEAR(v.x, x, 1e-12);
  EXPECT_NEAR(v.y, y, 1e-12);
  EXPECT_NEAR(v.z, z, 1e-12);
}

// One reader call: the instance read, the expected answer, and the coordinates expected
// afterwards.
struct TripleCase {
  OdUInt64 handle;
  bool answer;
  double x, y, z;
};

// Names each case by its instance number, so a failure reads as "#3".
void PrintTo(const TripleCase& c, std::ostream* os) { *os << "#" << c.handle; }

class OdaPointReader : public OdaReaders, public ::testing::WithParamInterface<TripleCase> {};

// Two or three coordinates; a 2D point has z 0; anything else fails and leaves the origin.
TEST_P(OdaPointReader, ReadsTwoOrThreeCoordinates) {
  // The point starts at (9,9,9), so the test can tell whether the reader writes on failure; the
  // failing cases expect the origin, not the sentinel.
  OdGePoint3d p(9, 9, 9);
  EXPECT_EQ(ReadCartesianPoint(id(GetParam().handle), p), GetParam().answer);
  expectPoint(p, GetParam().x, GetParam().y, GetParam().z);
}

// #2 holds two coordinates, so z comes back 0. #5 is read as a direction by the next suite, so a
// direction is no point. Handle 0 names no instance.
INSTANTIATE_TEST_SUITE_P(Points, OdaPointReader,
                         ::testing::Values(TripleCase{1, false, 0, 0, 0}, TripleCase{2, true, 1, 2, 0},
                                           TripleCase{3, true, 1, 2, 3}, TripleCase{4, false, 0, 0, 0},
                                           TripleCase{5, false, 0, 0, 0}, TripleCase{0, false, 0, 0, 0}));

class OdaDirectionReader : public OdaReaders, public ::testing::WithParamInterface<TripleCase> {};

// Ratios as they are, never normalised; a failure leaves the zero vector.
TEST_P(OdaDirectionReader, ReadsTwoOrThreeRatios) {
  // The sentinel (9,9,9) again: a failure must leave the zero vector.
  OdGeVector3d v(9, 9, 9);
  EXPECT_EQ(ReadDirection(id(GetParam().handle), v), GetParam().answer);
  expectVector(v, GetParam().x, GetParam().y, GetParam().z);
}

// #5 gives (0,2,0) at its full length. #6 has two ratios, so z is 0. #3 is a point, which is no
// direction.
INSTANTIATE_TEST_SUITE_P(Directions, OdaDirectionReader,
                         ::testing::Values(TripleCase{5, true, 0, 2, 0}, TripleCase{6, true, 1, 1, 0},
                                           TripleCase{7, false, 0, 0, 0}, TripleCase{3, false, 0, 0, 0}));

// #10 holds only a location, so Axis and RefDirection fall back to Z and X. #11 keeps (0,2,0) and
// (1,1,0) as read, unnormalised and not made perpendicular.
TEST_F(OdaReaders, AxisPlacementsFallBackToTheirDefaultAxes) {
  OdGePoint3d location;
  OdGeVector3d axis, ref;
  EXPECT_TRUE(ReadAxis2Placement3D(id(10), location, axis, ref));
  expectPoint(location, 1, 2, 3);
  expectVector(axis, 0, 0, 1);
  expectVector(ref, 1, 0, 0);
  EXPECT_TRUE(ReadAxis2Placement3D(id(11), location, axis, ref));
  expectVector(axis, 0, 2, 0);
  expectVector(ref, 1, 1, 0);
  EXPECT_TRUE(ReadAxis2Placement3D(id(12), location, axis, ref)) << "a RefDirection that is a point";
  expectVector(ref, 1, 0, 0);
  EXPECT_FALSE(ReadAxis2Placement3D(id(13), location, axis, ref)) << "a location of one coordinate";
  EXPECT_FALSE(ReadAxis2Placement3D(id(20), location, axis, ref)) << "a 2D placement";

  // A 2D placement without RefDirection falls back to (1,0).
  OdGePoint2d location2d;
  OdGeVector2d ref2d;
  EXPECT_TRUE(ReadAxis2Placement2D(id(20), location2d, ref2d));
  EXPECT_EQ(location2d, OdGePoint2d(1, 2));
  EXPECT_EQ(ref2d, OdGeVector2d(1, 0));
  EXPECT_TRUE(ReadAxis2Placement2D(id(21), location2d, ref2d));
  EXPECT_EQ(ref2d, OdGeVector2d(1, 1));
}

// ReadLocalPlacement multiplies into the matrix it is given, so each chain starts from identity.
TEST_F(OdaReaders, LocalPlacementChainsMultiplyFromTheParentDown) {
  OdGeMatrix3d m;
  ReadLocalPlacement(m, id(33));
  expectPoint(OdGePoint3d(0, 0, 0).transformBy(m), 2, 0, 0);
  // Without this reset, the chain of #33 would stay in the product of the next read.
  m.setToIdentity();
  ReadLocalPlacement(m, id(38));
  expectPoint(OdGePoint3d(1, 0, 0).transformBy(m), 5, 1, 0);
  m.setToIdentity();
  ReadLocalPlacement(m, id(39));
  EXPECT_TRUE(m.isIdentity()) << "a 2D relative placement stops the chain";
}

// A frame whose Z runs along y stays square: y is Z x X, not a perpendicular of X alone.
TEST_F(OdaReaders, FramesAboutAnotherAxisStaySquare) {
  // With X = (1,0,0) and Z = (0,1,0), Y = Z x X = (0,0,-1), so local y goes to -z and local z to
  // +y. A determinant of magnitude 1 means the frame does not scale.
  OdGeMatrix3d m;
  ReadLocalPlacement(m, id(42));
  expectPoint(OdGePoint3d(0, 1, 0).transformBy(m), 0, 0, -1);
  expectPoint(OdGePoint3d(0, 0, 1).transformBy(m), 0, 1, 0);
  EXPECT_NEAR(std::abs(m.det()), 1.0, 1e-12);
  // About the world's Z nothing changes: a quarter turn.
  const OdGeMatrix3d quarter = FrameMatrix(OdGePoint3d(5, 0, 0), OdGeVector3d::kYAxis, OdGeVector3d::kZAxis);
  expectPoint(OdGePoint3d(1, 0, 0).transformBy(quarter), 5, 1, 0);
}

TEST_F(OdaReaders, RectangleProfilesWithAndWithoutPosition) {
  // #50 has no Position; #51 keeps its RefDirection (1,1) unnormalised; #80 is an extruded solid,
  // not a profile, so the read fails.
  RectangleProfile r;
  EXPECT_TRUE(ReadRectangleProfileDef(id(50), r));
  EXPECT_EQ(r.location, OdGePoint2d(0, 0));
  EXPECT_EQ(r.refDirection, OdGeVector2d(1, 0)) << "IFC's default position";
  EXPECT_EQ(r.xDim, 5.0);
  EXPECT_EQ(r.yDim, 0.3);
  EXPECT_TRUE(ReadRectangleProfileDef(id(51), r));
  EXPECT_EQ(r.location, OdGePoint2d(1, 2));
  EXPECT_EQ(r.refDirection, OdGeVector2d(1, 1));
  EXPECT_FALSE(ReadRectangleProfileDef(id(80), r));
}

TEST_F(OdaReaders, CompositeCurvesGiveTheirPolylineSegmentsInTheirSense) {
  // A polyline of one point or a curve made only of trimmed segments is read as true but adds no
  // polyline; a circle makes the whole read fail.
  std::vector<OdArray<OdGePoint3d>> curves;
  EXPECT_TRUE(ReadCompositeCurve(id(60), curves)) << "a polyline of one point";
  EXPECT_TRUE(curves.empty());
  EXPECT_TRUE(ReadCompositeCurve(id(64), curves)) << "trimmed curves only";
  EXPECT_TRUE(curves.empty());
  EXPECT_FALSE(ReadCompositeCurve(id(61), curves)) << "a circle";
  EXPECT_TRUE(ReadCompositeCurve(id(73), curves));
  ASSERT_EQ(curves.size(), 2u);
  // The second segment runs against its polyline: (0,0) (0,0.2) (4,0.2) backwards.
  ASSERT_EQ(curves[1].size(), 3u);
  // Read against its sense, the segment starts at the polyline's last point and ends at its first.
  expectPoint(curves[1][0], 4, 0.2, 0);
  expectPoint(curves[1][2], 0, 0, 0);
  OdGePoint3d start, end;
  double thickness = 0;
  // Between y 0 and y 0.2 the two segments are 0.2 apart, the thickness expected here.
  EXPECT_TRUE(GetWallAxisPoints(curves, start, end, thickness));
  EXPECT_NEAR(thickness, 0.2, 1e-12);
}

// In (0,0) (1,0) (2,0) (2,1) (0,0), the point (1,0) lies on the line from (0,0) to (2,0) and is
// dropped. The final (0,0) repeats the first point and is dropped too, leaving three points.
TEST(OdaJoin, DropsCollinearMiddlesAndTheClosingDuplicate) {
  OdArray<OdGePoint3d> points;
  JoinCurvePoints({OdArray<OdGePoint3d>{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0),
                                        OdGePoint3d(2, 1, 0), OdGePoint3d(0, 0, 0)}},
                  points);
  ASSERT_EQ(points.size(), 3u);
  expectPoint(points[1], 2, 0, 0);
  expectPoint(points[2], 2, 1, 0);
}

// One outline in the order given, the expected answer, and the expected thickness and axis ends
// when it succeeds.
struct AxisCase {
  const char* name;
  std::vector<OdGePoint3d> outline;
  bool answer;
  double thickness;
  OdGePoint3d start, end;
};

void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class OdaWallAxis : public ::testing::TestWithParam<AxisCase> {};

TEST_P(OdaWallAxis, JoinsTheMiddlesOfTheShortSides) {
  const AxisCase& c = GetParam();
  OdArray<OdGePoint3d> outline;
  // Copied into an OdArray because GetWallAxisPoints takes a list of OdArray outlines.
  for (const auto& p : c.outline) outline.push_back(p);
  OdGePoint3d start, end;
  double thickness = -1;
  EXPECT_EQ(GetWallAxisPoints({outline}, start, end, thickness), c.answer);
  if (!c.answer) return;
  EXPECT_NEAR(thickness, c.thickness, 1e-12);
  expectPoint(start, c.start.x, c.start.y, c.start.z);
  expectPoint(end, c.end.x, c.end.y, c.end.z);
}

// In both rectangle orders the expected start is the middle of the short side that follows the
// first long side: (4,0.1) from the origin, (0,0.1) from the far end. A trailing copy of the first
// point changes nothing. In the trapezoid the parallel sides y 0 and y 1 give thickness 1, and the
// slanted sides' middles (3.5,0.5) and (0.5,0.5) give the axis.
INSTANTIATE_TEST_SUITE_P(
    Outlines, OdaWallAxis,
    ::testing::Values(
        AxisCase{"from_origin", {{0, 0, 0}, {4, 0, 0}, {4, 0.2, 0}, {0, 0.2, 0}}, true, 0.2, {4, 0.1, 0}, {0, 0.1, 0}},
        AxisCase{"from_the_far_end", {{4, 0, 0}, {4, 0.2, 0}, {0, 0.2, 0}, {0, 0, 0}}, true, 0.2, {0, 0.1, 0}, {4, 0.1, 0}},
        AxisCase{"closed", {{0, 0, 0}, {4, 0, 0}, {4, 0.2, 0}, {0, 0.2, 0}, {0, 0, 0}}, true, 0.2, {4, 0.1, 0}, {0, 0.1, 0}},
        AxisCase{"trapezoid", {{0, 0, 0}, {4, 0, 0}, {3, 1, 0}, {1, 1, 0}}, true, 1.0, {3.5, 0.5, 0}, {0.5, 0.5, 0}},
        AxisCase{"no_parallel_sides", {{0, 0, 0}, {4, 0, 0}, {5, 2, 0}, {1, 3, 0}}, false, 0, {}, {}},
        AxisCase{"a_triangle", {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}}, false, 0, {}, {}},
        AxisCase{"one_point", {{1, 1, 0}}, false, 0, {}, {}}));

// Two mapped items of one map: the first target's transform stays with the shared items. The first target
// scales by 2 about its origin (1,0,0) carried by the placement (10,0,0), after the map's own origin (1,2,3).
TEST_F(OdaReaders, MappedItemsRegisterTheFirstTargetsTransform) {
  // The starting placement (10,0,0) is the one the first target's transform is carried by.
  ShapeContext context;
  context.placement.setToTranslation(OdGeVector3d(10, 0, 0));
  OdArray<OdDAIObjectId> items;
  ReadShapeRepresentation(id(87), items, &context);
  // Both mapped items resolve to the shared item #80, once each, while itemTransforms keeps a
  // single entry for it.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], id(80));
  EXPECT_EQ(items[1], id(80));
  ASSERT_EQ(context.itemTransforms.count(id(80)), 1u);
  const OdGeMatrix3d& t = context.itemTransforms.at(id(80));
  // The expected x works out to 11 + 2 × (2 - 11) = -7.
  expectPoint(OdGePoint3d(0, 0, 0).transformBy(t), 11 + 2 * (2 - 11), 4, 6);
  EXPECT_NEAR(t.scale(), 2.0, 1e-12);

  OdArray<OdDAIObjectId> plain;
  // Without a context, the mapped items are not resolved: #85 comes back in place of #80.
  ReadShapeRepresentation(id(87), plain, nullptr);
  EXPECT_EQ(plain.size(), 2u) << "without a context the mapped items come as they are";
  EXPECT_EQ(plain[0], id(85));
}

// #80 has no Position, so it keeps the default axis Z and reference X; its swept area is the
// rectangle #50, which is no solid, so reading #50 fails.
TEST_F(OdaReaders, ExtrudedSolidsWithoutPositionKeepTheDefaultFrame) {
  ExtrudedSolid s;
  EXPECT_TRUE(ReadExtrudedAreaSolid(id(80), s));
  EXPECT_EQ(s.sweptArea, id(50));
  EXPECT_EQ(s.depth, 3.0);
  expectVector(s.axis, 0, 0, 1);
  expectVector(s.refDirection, 1, 0, 0);
  expectVector(s.extrudedDirection, 0, 0, 1);
  EXPECT_FALSE(ReadExtrudedAreaSolid(id(50), s));
}

}  // namespace
