// Wall, slab, opening and name queries of the backend on the IFC SDK, through its context.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "IfcTestSupport.h"
#include "IfcppFixture.h"
#include "OdaIfcBackend/MyServices.h"

namespace {

constexpr double U = -77.0;  // a field the query leaves as it was

// A context of the backend holding the fixture's file.
struct OdaContext {
  std::shared_ptr<IFC::Context> context = IFC::Context::CreateContext(IFC::Context::OdaIfc);
  explicit OdaContext(const std::string& path) {
    // The file goes into the context's record as a load leaves it.
    ODAIFC::MyServices* services = dynamic_cast<ODAIFC::Context&>(*context).services();
    services->ifcFile = ifctest::loadFile(path);
    if (!services->ifcFile.isNull()) services->ifcFile->composeEntities();
  }
  bool loaded() const { return !dynamic_cast<ODAIFC::Context&>(*context).services()->ifcFile.isNull(); }
};

using Changes = std::vector<std::pair<std::string, std::string>>;

// A context holding a variant of the walls fixture.
OdaContext variantOf(const char* name, const Changes& changes) {
  const std::wstring path = morvtest::fixtureVariant("ifc4/walls.ifc", name, changes);
  return OdaContext(std::string(path.begin(), path.end()));
}

const std::string kZeroDirection2d = "\n#29=IFCDIRECTION((0.,0.));";
const std::string kZeroDirection3d = "\n#29=IFCDIRECTION((0.,0.,0.));";

IFCDATA::SWallData untouchedWall() { return {U, U, U, {}, {U, U}, {U, U}, L"untouched", 77}; }

struct WallCase {
  const char* name;
  int id;
  bool answer;
  double height, baseElevation, thickness;
  IFCDATA::point2d start, end;
  const wchar_t* typeName;
  std::uint64_t handle;
};

void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }

class OdaWallData : public ::testing::TestWithParam<WallCase> {};

TEST_P(OdaWallData, FillsTheRecordFieldByField) {
  const WallCase& c = GetParam();
  OdaContext oda("ifc4/walls.ifc");
  IFCDATA::SWallData data = untouchedWall();
  EXPECT_EQ(oda.context->GetWallData(c.id, data), c.answer);
  EXPECT_NEAR(data.height, c.height, 1e-9);
  EXPECT_NEAR(data.baseElevation, c.baseElevation, 1e-9);
  EXPECT_NEAR(data.thickness, c.thickness, 1e-9);
  EXPECT_NEAR(data.start.x, c.start.x, 1e-9);
  EXPECT_NEAR(data.start.y, c.start.y, 1e-9);
  EXPECT_NEAR(data.end.x, c.end.x, 1e-9);
  EXPECT_NEAR(data.end.y, c.end.y, 1e-9);
  EXPECT_EQ(data.typeName, c.typeName);
  EXPECT_EQ(data.handle, c.handle);
}

INSTANTIATE_TEST_SUITE_P(
    Walls, OdaWallData,
    ::testing::Values(
        // The axis comes first: its two points, the thickness from a property whose name holds "thickness".
        WallCase{"axis_and_thickness_property", 100, true, U, 0, 0.25, {0, 0}, {5, 0}, L"", 100},
        WallCase{"body_rectangle_along_x", 200, true, 3, 0, 0.3, {15, 0}, {10, 0}, L"", 200},
        // Turned along y, the axis still runs over XDim and the thickness is YDim.
        WallCase{"body_rectangle_along_y", 300, true, 3, 0, 0.3, {22.5, 2.5}, {22.5, -2.5}, L"", 300},
        WallCase{"outline", 400, true, 2.5, 0, 0.2, {4, 0.1}, {0, 0.1}, L"", 400},
        WallCase{"outline_from_the_far_end", 450, true, 2.5, 0, 0.2, {0, 0.1}, {4, 0.1}, L"", 450},
        // A part of a plain wall answers with the wall, its placement and its type.
        WallCase{"part_of_a_wall", 600, true, 3, 0, 0.3, {5, 5}, {0, 5}, L"Basic", 650},
        WallCase{"part_of_a_standard_case", 610, false, U, U, U, {U, U}, {U, U}, L"untouched", 77},
        WallCase{"plain_wall", 650, false, U, U, U, {U, U}, {U, U}, L"untouched", 77},
        WallCase{"slab", 800, false, U, U, U, {U, U}, {U, U}, L"untouched", 77},
        WallCase{"unknown", 99999, false, U, U, U, {U, U}, {U, U}, L"untouched", 77},
        WallCase{"negative", -100, false, U, U, U, {U, U}, {U, U}, L"untouched", 77},
        WallCase{"huge", INT_MIN, false, U, U, U, {U, U}, {U, U}, L"untouched", 77}));

struct SlabCase {
  const char* name;
  int id;
  bool answer;
  std::vector<IFCDATA::point2d> outline;
  double elevation, depth;
  bool isRoof;
};

void PrintTo(const SlabCase& c, std::ostream* os) { *os << c.name; }

class OdaSlabData : public ::testing::TestWithParam<SlabCase> {};

TEST_P(OdaSlabData, FillsTheOutlineAndDepth) {
  const SlabCase& c = GetParam();
  OdaContext oda("ifc4/walls.ifc");
  IFCDATA::SSlabData data{{}, {U, U}, {U, U}, U, U, U, false};
  EXPECT_EQ(oda.context->GetSlabData(c.id, data), c.answer);
  ASSERT_EQ(data.outline.size(), c.outline.size());
  for (size_t i = 0; i < c.outline.size(); ++i) {
    EXPECT_NEAR(data.outline[i].x, c.outline[i].x, 1e-9) << i;
    EXPECT_NEAR(data.outline[i].y, c.outline[i].y, 1e-9) << i;
  }
  EXPECT_NEAR(data.elevation, c.elevation, 1e-9);
  EXPECT_NEAR(data.depth, c.depth, 1e-9);
  EXPECT_EQ(data.isRoof, c.isRoof);
}

const std::vector<IFCDATA::point2d> kRectangle{{-5, -2}, {-5, 2}, {5, 2}, {5, -2}};

INSTANTIATE_TEST_SUITE_P(Slabs, OdaSlabData,
                         ::testing::Values(SlabCase{"rectangle", 800, true, kRectangle, 0, 0.25, false},
                                           // IFC4 leaves Positions out when they do not move: the defaults count.
                                           SlabCase{"rectangle_without_positions", 820, true, kRectangle, 0, 0.25, false},
                                           SlabCase{"roof_without_representation", 810, false, {}, U, U, true},
                                           SlabCase{"a_wall", 100, false, {}, U, U, false}));

TEST(OdaSlabSlope, AFacetedSlabLiesItsLowerFaceFlatAboutTheSlopeAxis) {
  OdaContext oda("ifc4/walls.ifc");
  IFCDATA::SSlabData data{{}, {U, U}, {U, U}, U, U, U, false};
  ASSERT_TRUE(oda.context->GetSlabData(830, data));
  EXPECT_TRUE(data.isRoof);
  EXPECT_NEAR(data.slopeAngle, std::atan(0.25), 1e-9);
  EXPECT_NEAR(data.depth, 0.2 * 4 / std::sqrt(17.0), 1e-9);
  EXPECT_NEAR(data.slopeAxisStart.x, 0.0, 1e-9);
  EXPECT_NEAR(std::abs(data.slopeAxisEnd.y - data.slopeAxisStart.y), 1.0, 1e-9);
  ASSERT_EQ(data.outline.size(), 4u);
  // Laid flat, the face (0,0,0) (0,3,0) (4,3,1) (4,0,1) measures its true length along the slope.
  auto side = [&](size_t a, size_t b) {
    return std::hypot(data.outline[b].x - data.outline[a].x, data.outline[b].y - data.outline[a].y);
  };
  EXPECT_NEAR(side(0, 1), 3.0, 1e-9);
  EXPECT_NEAR(side(0, 3), std::sqrt(17.0), 1e-9);
  EXPECT_TRUE(oda.context->GetSlabData(830, data));
  EXPECT_EQ(data.outline.size(), 8u) << "a second call appends again";
}

// Ranked by their whole area, the hexagonal top and bottom outrank the sides; counted by alternate triangles
// they would not, and a side would give the slope.
TEST(OdaSlabSlope, FacesRankByTheirWholeArea) {
  OdaContext oda("ifc4/walls.ifc");
  IFCDATA::SSlabData data{{}, {U, U}, {U, U}, U, U, U, false};
  ASSERT_TRUE(oda.context->GetSlabData(900, data));
  EXPECT_NEAR(data.slopeAngle, std::atan(0.25), 1e-9);
  EXPECT_EQ(data.outline.size(), 6u);
}

// A faceted body brought in by a mapped item keeps the mapping, as extruded bodies do.
TEST(OdaSlabSlope, AMappedFacetedBodyIsMapped) {
  OdaContext oda("ifc4/walls.ifc");
  IFCDATA::SSlabData direct{{}, {U, U}, {U, U}, U, U, U, false}, mapped = direct;
  ASSERT_TRUE(oda.context->GetSlabData(830, direct));
  ASSERT_TRUE(oda.context->GetSlabData(1000, mapped));
  EXPECT_NEAR(mapped.slopeAxisStart.x, direct.slopeAxisStart.x + 10, 1e-9);
  EXPECT_NEAR(mapped.slopeAngle, direct.slopeAngle, 1e-9);
  ASSERT_EQ(mapped.outline.size(), direct.outline.size());
  EXPECT_NEAR(mapped.outline[2].x, direct.outline[2].x + 10, 1e-9);
}

void expectOpening(const IFCDATA::opening2d& o, double offset, double elevation, double width, double height,
                   IFCDATA::point2d position, int kind, const wchar_t* typeName) {
  EXPECT_NEAR(o.offset, offset, 1e-9);
  EXPECT_NEAR(o.elevation, elevation, 1e-9);
  EXPECT_NEAR(o.width, width, 1e-9);
  EXPECT_NEAR(o.height, height, 1e-9);
  EXPECT_NEAR(o.position.x, position.x, 1e-9);
  EXPECT_NEAR(o.position.y, position.y, 1e-9);
  EXPECT_EQ(o.fillingKind, kind);
  EXPECT_EQ(o.fillingTypeName, typeName);
}

// Of the plain wall, reached through its part: two extruded rectangles filled by a typed window and an untyped
// door, one unfilled, and two faceted boxes, one filled by a window of overall size 1 x 1.2.
TEST(OdaOpenings, GiveSizeHeightOffsetAndFillingOfEachOpening) {
  OdaContext oda("ifc4/walls.ifc");
  for (int id : {600}) {
    std::vector<IFCDATA::opening2d> openings;
    ASSERT_TRUE(oda.context->GetWallOpenings(id, openings));
    ASSERT_EQ(openings.size(), 5u);
    expectOpening(openings[0], 3, 0, 1, 2, {0, 5}, 0, L"W1");
    expectOpening(openings[1], 3, 0, 1, 2, {0, 5}, 1, L"");
    expectOpening(openings[2], 3, 0, 1, 2, {0, 5}, -1, L"");
    expectOpening(openings[3], std::hypot(2.0, 0.1), 0.9, 1.0, 1.2, {0, 5}, 0, L"");
    // Without overall sizes a faceted opening has width and height 0.
    expectOpening(openings[4], std::hypot(2.0, 0.1), 0.9, 0, 0, {0, 5}, -1, L"");
  }
}

TEST(OdaOpenings, AppendAndAnswerWhetherTheWallWasWalked) {
  OdaContext oda("ifc4/walls.ifc");
  const IFCDATA::opening2d kept{9, 9, 9, 9, {9, 9}, 5, L"kept"};
  std::vector<IFCDATA::opening2d> openings{kept};
  EXPECT_TRUE(oda.context->GetWallOpenings(200, openings)) << "a wall without openings";
  EXPECT_EQ(openings.size(), 1u);
  EXPECT_FALSE(oda.context->GetWallOpenings(800, openings)) << "a slab";
  EXPECT_FALSE(oda.context->GetWallOpenings(650, openings)) << "a plain wall on its own";
  EXPECT_EQ(openings.size(), 1u);
  EXPECT_TRUE(oda.context->GetWallOpenings(600, openings));
  EXPECT_TRUE(oda.context->GetWallOpenings(600, openings));
  EXPECT_EQ(openings.size(), 11u) << "every opening twice";
  EXPECT_EQ(openings[0].fillingTypeName, L"kept");
}

TEST(OdaNames, EntityTypeSchemaAndProductTypeNames) {
  OdaContext oda("ifc4/walls.ifc");
  std::wstring name = L"old";
  EXPECT_TRUE(oda.context->GetEntityTypeName(100, name));
  EXPECT_EQ(name, L"ifcwallstandardcase");
  name = L"old";
  EXPECT_FALSE(oda.context->GetEntityTypeName(99999, name));
  EXPECT_EQ(name, L"old");
  EXPECT_TRUE(oda.context->GetSchemaName(name));
  EXPECT_EQ(name, L"IFC4");
  oda.context->GetProductTypeName(650, name);
  EXPECT_EQ(name, L"Basic");
  oda.context->GetProductTypeName(100, name);
  EXPECT_EQ(name, L"");
  name = L"old";
  oda.context->GetProductTypeName(-3, name);
  EXPECT_EQ(name, L"");
  EXPECT_EQ(oda.context->GetWallRepresentationType(100), IFCDATA::Undefined);

  auto empty = IFC::Context::CreateContext(IFC::Context::OdaIfc);
  name = L"old";
  EXPECT_FALSE(empty->GetSchemaName(name));
  EXPECT_EQ(name, L"old");
  IFCDATA::SWallData wall = untouchedWall();
  EXPECT_FALSE(empty->GetWallData(100, wall));
  EXPECT_EQ(wall.handle, 77u);
}

// IFC2X3 files relate types through IsDefinedBy; the type's name is found there.
TEST(OdaNames, Ifc2x3TypesAreFoundUnderIsDefinedBy) {
  OdaContext oda("ifc2x3/queries.ifc");
  std::wstring name;
  oda.context->GetProductTypeName(100, name);
  EXPECT_EQ(name, L"Basic Wall 200");
  IFCDATA::SWallData wall = untouchedWall();
  EXPECT_TRUE(oda.context->GetWallData(100, wall));
  EXPECT_EQ(wall.typeName, L"Basic Wall 200");
  EXPECT_NEAR(wall.start.x, 1, 1e-9);
  EXPECT_NEAR(wall.end.x, 6, 1e-9);
  EXPECT_NEAR(wall.baseElevation, -3, 1e-9);
  EXPECT_TRUE(oda.context->GetSchemaName(name));
  EXPECT_EQ(name, L"IFC2X3");
}


// Broken or unusual data in the walls: the reader's fallback or false, never an exception or a number that is not
// finite.
struct WallVariantCase {
  const char* name;
  Changes changes;
  int id;
  bool answer;
  double height, thickness;
  IFCDATA::point2d start, end;
};

void PrintTo(const WallVariantCase& c, std::ostream* os) { *os << c.name; }

class OdaWallVariants : public ::testing::TestWithParam<WallVariantCase> {};

TEST_P(OdaWallVariants, AnswerByTheirFallbacks) {
  const WallVariantCase& c = GetParam();
  OdaContext oda = variantOf(c.name, c.changes);
  ASSERT_TRUE(oda.loaded());
  IFCDATA::SWallData data = untouchedWall();
  EXPECT_EQ(oda.context->GetWallData(c.id, data), c.answer);
  EXPECT_NEAR(data.height, c.height, 1e-9);
  EXPECT_NEAR(data.thickness, c.thickness, 1e-9);
  EXPECT_NEAR(data.start.x, c.start.x, 1e-9);
  EXPECT_NEAR(data.start.y, c.start.y, 1e-9);
  EXPECT_NEAR(data.end.x, c.end.x, 1e-9);
  EXPECT_NEAR(data.end.y, c.end.y, 1e-9);
  EXPECT_TRUE(std::isfinite(data.baseElevation));
  EXPECT_EQ(data.handle, static_cast<std::uint64_t>(c.id)) << "written once the wall is found";
}

INSTANTIATE_TEST_SUITE_P(
    Walls, OdaWallVariants,
    ::testing::Values(
        // A thickness that is no number leaves the query's 0.
        WallVariantCase{"text_thickness", {{"IFCLENGTHMEASURE(0.25),$);", "IFCLABEL('thick'),$);"}}, 100, true, U, 0,
                        {0, 0}, {5, 0}},
        // A rectangle without a direction gives the solid points that are not finite: the wall is left out, and
        // the query answers without writing.
        WallVariantCase{"zero_rectangle_direction", {{"#208=IFCAXIS2PLACEMENT2D(#110,#24);", "#208=IFCAXIS2PLACEMENT2D(#110,#29);" + kZeroDirection2d}},
                        200, false, U, U, {U, U}, {U, U}},
        // A placement whose Axis has no length keeps its location and x axis.
        WallVariantCase{"zero_placement_axis", {{"#203=IFCAXIS2PLACEMENT3D(#204,$,$);", "#203=IFCAXIS2PLACEMENT3D(#204,#29,$);" + kZeroDirection3d}},
                        200, true, 3, 0.3, {15, 0}, {10, 0}},
        // An outline of one point gives no axis, and nothing else is tried.
        WallVariantCase{"one_point_outline", {{"#405=IFCPOLYLINE((#406,#407,#408,#409,#406));", "#405=IFCPOLYLINE((#406));"}},
                        400, false, 2.5, U, {U, U}, {U, U}},
        // Text where a size is expected: IFC++ reads none of the profile's sizes, and the wall has no length.
        WallVariantCase{"text_size", {{"#207=IFCRECTANGLEPROFILEDEF(.AREA.,$,#208,5.,0.3);", "#207=IFCRECTANGLEPROFILEDEF(.AREA.,$,#208,'five',0.3);"}},
                        200, true, 3, 0, {12.5, 0}, {12.5, 0}}));

struct SlabVariantCase {
  const char* name;
  Changes changes;
  int id;
  bool answer;
  size_t outline;
  double depth;
  bool isRoof;
};

void PrintTo(const SlabVariantCase& c, std::ostream* os) { *os << c.name; }

class OdaSlabVariants : public ::testing::TestWithParam<SlabVariantCase> {};

TEST_P(OdaSlabVariants, AnswerByTheirFallbacks) {
  const SlabVariantCase& c = GetParam();
  OdaContext oda = variantOf(c.name, c.changes);
  ASSERT_TRUE(oda.loaded());
  IFCDATA::SSlabData data{{}, {U, U}, {U, U}, U, U, U, false};
  EXPECT_EQ(oda.context->GetSlabData(c.id, data), c.answer);
  EXPECT_EQ(data.outline.size(), c.outline);
  EXPECT_NEAR(data.depth, c.depth, 1e-9);
  EXPECT_EQ(data.isRoof, c.isRoof);
  EXPECT_EQ(data.slopeAngle, U);
  EXPECT_EQ(data.slopeAxisStart.x, U);
}

INSTANTIATE_TEST_SUITE_P(
    Slabs, OdaSlabVariants,
    ::testing::Values(
        // A shell of four faces is no slab body: false at once, the roof already marked.
        SlabVariantCase{"four_faces", {{"#834=IFCCLOSEDSHELL((#840,#841,#842,#843,#844,#845));", "#834=IFCCLOSEDSHELL((#840,#841,#842,#843));"}},
                        830, false, 0, U, true},
        // Top and bottom begin with three points on one line: no plane through them, so no slope.
        SlabVariantCase{"collinear_first_points",
                        {{"#861=IFCPOLYLOOP((#835,#838,#837,#836));", "#861=IFCPOLYLOOP((#835,#839,#838,#837,#836));\n#839=IFCCARTESIANPOINT((0.,1.5,0.));"},
                         {"#863=IFCPOLYLOOP((#855,#858,#857,#856));", "#863=IFCPOLYLOOP((#855,#859,#858,#857,#856));\n#859=IFCCARTESIANPOINT((0.,1.5,0.2));"}},
                        830, false, 0, U, true},
        SlabVariantCase{"zero_rectangle_direction", {{"#805=IFCAXIS2PLACEMENT2D(#26,#24);", "#805=IFCAXIS2PLACEMENT2D(#26,#29);" + kZeroDirection2d}},
                        800, false, 0, U, false},
        // IFC++ reads enumerations without regard to case: the file's .roof. is ROOF to the query.
        SlabVariantCase{"lower_case_roof", {{"$,$,.ROOF.);", "$,$,.roof.);"}}, 810, false, 0, U, true},
        SlabVariantCase{"floor", {{"$,$,.ROOF.);", "$,$,.FLOOR.);"}}, 810, false, 0, U, false}));

// An opening's rectangle without Position lies at the origin along x, as IFC defines it; one without a direction
// gives no body, and the opening is left out.
TEST(OdaOpenings, RectanglesWithoutPositionOrDirection) {
  OdaContext noPosition = variantOf("opening_without_position", {{"#707=IFCRECTANGLEPROFILEDEF(.AREA.,$,#708,1.,2.);", "#707=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,2.);"}});
  ASSERT_TRUE(noPosition.loaded());
  std::vector<IFCDATA::opening2d> openings;
  ASSERT_TRUE(noPosition.context->GetWallOpenings(600, openings));
  ASSERT_EQ(openings.size(), 5u);
  expectOpening(openings[0], 3, 0, 1, 2, {0, 5}, 0, L"W1");

  OdaContext noDirection = variantOf("opening_without_direction", {{"#708=IFCAXIS2PLACEMENT2D(#26,#24);", "#708=IFCAXIS2PLACEMENT2D(#26,#29);" + kZeroDirection2d}});
  ASSERT_TRUE(noDirection.loaded());
  openings.clear();
  ASSERT_TRUE(noDirection.context->GetWallOpenings(600, openings));
  ASSERT_EQ(openings.size(), 3u) << "the window's and the empty opening's rectangle has no direction";
  expectOpening(openings[0], 3, 0, 1, 2, {0, 5}, 1, L"");
}

// The load makes a polyline of an indexed poly curve for IFC++, but the instance stays what the file says: the wall's
// Axis is no polyline to the queries, so the wall answers from its Body.
TEST(OdaNames, ARewrittenCurveKeepsItsEntityForTheQueries) {
  OdaContext oda("ifc4/queries.ifc");
  IFCDATA::SWallData data = untouchedWall();
  ASSERT_TRUE(oda.context->GetWallData(300, data));
  EXPECT_NEAR(data.height, 3, 1e-9) << "the axis path leaves the height alone";
  EXPECT_NEAR(data.thickness, 0.2, 1e-9);
}

}  // namespace
