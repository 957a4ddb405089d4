// Lines under transformations, their extents and their intersections with other lines.
#include <cmath>

#include "Db3dPolyline.h"
#include "DbTestSupport.h"

namespace {

// Builds a line that is not in any database from the two ends; its normal and thickness keep their
// creation defaults.
OdDbLinePtr lineOf(const OdGePoint3d& from, const OdGePoint3d& to) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->setStartPoint(from);
  line->setEndPoint(to);
  return line;
}

TEST(LineTransform, MovesTheEndsAndScalesTheThicknessWithTheNormal) {
  OdDbLinePtr line = lineOf(OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0));
  line->setThickness(1.0);
  // Scaling by 3 about the start (1,0,0) keeps the start fixed and moves the end from x=2 to
  // 1+3·1=4; the thickness 1 scales to 3 along the unchanged +Z normal.
  EXPECT_EQ(line->transformBy(OdGeMatrix3d::scaling(3.0, OdGePoint3d(1, 0, 0))), eOk);
  EXPECT_TRUE(line->startPoint().isEqualTo(OdGePoint3d(1, 0, 0)));
  EXPECT_TRUE(line->endPoint().isEqualTo(OdGePoint3d(4, 0, 0)));
  EXPECT_NEAR(line->thickness(), 3.0, 1e-12);
  EXPECT_TRUE(line->normal().isEqualTo(OdGeVector3d(0, 0, 1)));
  // A quarter turn about X carries the normal (0,0,1) to (0,-1,0).
  EXPECT_EQ(line->transformBy(OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d(1, 0, 0))), eOk);
  EXPECT_TRUE(line->normal().isEqualTo(OdGeVector3d(0, -1, 0)));
}

TEST(LineTransform, AMatrixThatFlattensTheNormalChangesNothing) {
  OdDbLinePtr line = lineOf(OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0));
  // Starting from the identity, zeroing the Z-to-Z entry maps the +Z normal to the zero vector, so
  // the line refuses the matrix and keeps its normal.
  OdGeMatrix3d flatten;
  flatten(2, 2) = 0.0;
  EXPECT_EQ(line->transformBy(flatten), eInvalidInput);
  EXPECT_EQ(line->normal(), OdGeVector3d(0, 0, 1));
}

TEST(LineExtents, SpanTheEndsAndTheThickness) {
  OdDbLinePtr line = lineOf(OdGePoint3d(3, 1, 0), OdGePoint3d(-1, 2, 0));
  OdGeExtents3d ext;
  EXPECT_EQ(line->getGeomExtents(ext), eOk);
  // The extents are the componentwise minimum and maximum of (3,1,0) and (-1,2,0).
  EXPECT_EQ(ext.minPoint(), OdGePoint3d(-1, 1, 0));
  EXPECT_EQ(ext.maxPoint(), OdGePoint3d(3, 2, 0));
  // A negative thickness extrudes along -Z, so the minimum drops to z=-2.
  line->setThickness(-2.0);
  EXPECT_EQ(line->getGeomExtents(ext), eOk);
  EXPECT_EQ(ext.minPoint(), OdGePoint3d(-1, 1, -2));
}

TEST(EntityGeometry, AnEntityWithoutGeometryHasNoExtents) {
  // An empty polyline has no extents, yet a move of it succeeds; a line asked for its
  // intersections with it gets eNotImplemented.
  OdDb3dPolylinePtr polyline = OdDb3dPolyline::createObject();
  OdGeExtents3d ext;
  EXPECT_EQ(polyline->getGeomExtents(ext), eInvalidExtents);
  EXPECT_EQ(polyline->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))), eOk);
  OdGePoint3dArray points;
  EXPECT_EQ(lineOf(OdGePoint3d(), OdGePoint3d(1, 0, 0))->intersectWith(polyline.get(), OdDb::kOnBothOperands, points),
            eNotImplemented);
}

// One row of the intersection table: label names the instantiated test, mode chooses which
// operands are extended, and count is the number of points expected.
struct IntersectCase {
  const char* label;
  OdDb::Intersect mode;
  size_t count;
};

// Lets gtest print a case by its label instead of its bytes.
void PrintTo(const IntersectCase& c, std::ostream* os) { *os << c.label; }

class LineIntersection : public testing::TestWithParam<IntersectCase> {};

// This line ends at x = 1, the other crosses the x axis at x = 2 and starts above it at y = 1.
TEST_P(LineIntersection, ExtendsOnlyTheLinesTheModeNames) {
  OdDbLinePtr self = lineOf(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  OdDbLinePtr other = lineOf(OdGePoint3d(2, 1, 0), OdGePoint3d(2, 5, 0));
  OdGePoint3dArray points;
  // The meeting point (2,0,0) lies past the end of this line and below the start of the other, so
  // extending only one of them still misses the other segment, and only kExtendBoth finds it.
  EXPECT_EQ(self->intersectWith(other.get(), GetParam().mode, points), eOk);
  ASSERT_EQ(points.size(), GetParam().count);
  if (!points.empty()) {
    EXPECT_TRUE(points[0].isEqualTo(OdGePoint3d(2, 0, 0)));
  }
}

// Each test name ends with the label of its case.
INSTANTIATE_TEST_SUITE_P(Table, LineIntersection,
                         testing::Values(IntersectCase{"NeitherExtended", OdDb::kOnBothOperands, 0},
                                         IntersectCase{"ThisExtended", OdDb::kExtendThis, 0},
                                         IntersectCase{"OtherExtended", OdDb::kExtendArg, 0},
                                         IntersectCase{"BothExtended", OdDb::kExtendBoth, 1}),
                         [](const testing::TestParamInfo<IntersectCase>& info) { return std::string(info.param.label); });

// The diagonals of the 2-by-2 square cross at (1,1,0); c has slope 1 like a but starts at y=1, so
// the two are parallel.
TEST(LineIntersection, CrossingSegmentsMeetOnceAndParallelOnesNever) {
  OdDbLinePtr a = lineOf(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 0));
  OdDbLinePtr b = lineOf(OdGePoint3d(0, 2, 0), OdGePoint3d(2, 0, 0));
  OdDbLinePtr c = lineOf(OdGePoint3d(0, 1, 0), OdGePoint3d(2, 3, 0));
  OdGePoint3dArray points;
  EXPECT_EQ(a->intersectWith(b.get(), OdDb::kOnBothOperands, points), eOk);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(points[0].isEqualTo(OdGePoint3d(1, 1, 0)));
  // The points still hold the single crossing from the first call, so a size of 1 means the
  // parallel pair added no point even with both lines extended.
  EXPECT_EQ(a->intersectWith(c.get(), OdDb::kExtendBoth, points), eOk);
  EXPECT_EQ(points.size(), 1u);
}

}  // namespace
