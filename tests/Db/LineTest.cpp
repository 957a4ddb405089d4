// Lines: geometry kept as given, the normal kept unit, and offset curves across the line in its plane.
#include "DbTestSupport.h"

namespace {

// A fresh line is the zero-length segment at the origin with normal +Z and no thickness.
TEST(Line, StartsAtTheOriginWithTheWorldNormal) {
  OdDbLinePtr line = OdDbLine::createObject();
  EXPECT_EQ(line->startPoint(), OdGePoint3d());
  EXPECT_EQ(line->endPoint(), OdGePoint3d());
  EXPECT_EQ(line->normal(), OdGeVector3d(0, 0, 1));
  EXPECT_EQ(line->thickness(), 0.0);
}

TEST(Line, KeepsItsNormalUnitAndRefusesAZeroOne) {
  OdDbLinePtr line = OdDbLine::createObject();
  // (0,3,4) has length 5, so it is stored as (0,0.6,0.8).
  line->setNormal(OdGeVector3d(0, 3, 4));
  EXPECT_TRUE(line->normal().isEqualTo(OdGeVector3d(0, 0.6, 0.8)));
  // A zero normal cannot be scaled to unit length; it is refused, and the previous normal stays.
  EXPECT_EQ(thrownCode([&] { line->setNormal(OdGeVector3d()); }), eInvalidInput);
  EXPECT_TRUE(line->normal().isEqualTo(OdGeVector3d(0, 0.6, 0.8)));
}

// One offset row: the line's ends and normal, the signed distance, and the expected ends of the
// offset line.
struct OffsetCase {
  const char* label;
  OdGePoint3d start, end;
  OdGeVector3d normal;
  double distance;
  OdGePoint3d offsetStart, offsetEnd;
};

void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.label; }

class LineOffset : public testing::TestWithParam<OffsetCase> {};

// The database defaults, color 3 and thickness 2 are set so the test can check that the offset
// line inherits them, is returned outside any database, and keeps the same normal.
TEST_P(LineOffset, MovesTheLineToTheRightOfItsDirectionSeenFromItsNormal) {
  const OffsetCase& c = GetParam();
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbLinePtr line = OdDbLine::createObject();
  line->setDatabaseDefaults(db.get());
  line->setColorIndex(3);
  line->setStartPoint(c.start);
  line->setEndPoint(c.end);
  line->setNormal(c.normal);
  line->setThickness(2.0);
  OdRxObjectPtrArray curves;
  ASSERT_EQ(line->getOffsetCurves(c.distance, curves), eOk);
  ASSERT_EQ(curves.size(), 1u);
  OdDbLinePtr offset = OdDbLine::cast(curves[0].get());
  ASSERT_FALSE(offset.isNull());
  EXPECT_TRUE(offset->startPoint().isEqualTo(c.offsetStart));
  EXPECT_TRUE(offset->endPoint().isEqualTo(c.offsetEnd));
  EXPECT_FALSE(offset->isDBRO());
  EXPECT_EQ(offset->colorIndex(), 3);
  EXPECT_EQ(offset->layerId(), db->getLayerZeroId());
  EXPECT_EQ(offset->thickness(), 2.0);
  EXPECT_EQ(offset->normal(), line->normal());
}

// The offset runs along direction × normal: (10,0,0)×(0,0,1)=(0,-10,0), so +2 gives y=-2, while a
// negative distance or a downward normal gives y=+2. Also (3,4,0)×Z=(4,-3,0), of length 5, and
// (0,5,0)×X=(0,0,-5), which gives z=-1 for a distance of 1.
INSTANTIATE_TEST_SUITE_P(
    Table, LineOffset,
    testing::Values(
        OffsetCase{"AlongXPositive", {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, 2, {0, -2, 0}, {10, -2, 0}},
        OffsetCase{"AlongXNegative", {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, -2, {0, 2, 0}, {10, 2, 0}},
        OffsetCase{"AlongXNormalDown", {0, 0, 0}, {10, 0, 0}, {0, 0, -1}, 2, {0, 2, 0}, {10, 2, 0}},
        OffsetCase{"Diagonal", {0, 0, 0}, {3, 4, 0}, {0, 0, 1}, 5, {4, -3, 0}, {7, 1, 0}},
        OffsetCase{"InTheYZPlane", {0, 0, 0}, {0, 5, 0}, {1, 0, 0}, 1, {0, 0, -1}, {0, 5, -1}},
        OffsetCase{"ZeroDistance", {1, 1, 1}, {2, 2, 1}, {0, 0, 1}, 0, {1, 1, 1}, {2, 2, 1}}),
    [](const testing::TestParamInfo<OffsetCase>& info) { return std::string(info.param.label); });

// A zero-length line, and a line from the origin to (0,0,4) that runs along its own +Z normal,
// have no side in their plane to offset toward, so both give eDegenerateGeometry and add no
// curves.
TEST(LineOffset, DegenerateLinesMakeNoCurves) {
  OdDbLinePtr line = OdDbLine::createObject();
  OdRxObjectPtrArray curves;
  EXPECT_EQ(line->getOffsetCurves(1.0, curves), eDegenerateGeometry);
  line->setEndPoint(OdGePoint3d(0, 0, 4));
  EXPECT_EQ(line->getOffsetCurves(1.0, curves), eDegenerateGeometry);
  EXPECT_TRUE(curves.empty());
}

}  // namespace
