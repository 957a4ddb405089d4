// Surface curve swept solids stand where the IFC standard puts them: the profile's origin on the directrix, its
// x-axis along the reference surface's normal and its plane normal to the directrix, the directrix trimmed by
// the solid's parameters; the same shapes in every length unit.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "IfcTestSupport.h"

using morvtest::dataFile;
using morvtest::Handle;
using morvtest::Point;
using morvtest::Solid;

namespace {

// A 0.4 x 0.2 rectangle: every fixture sweeps it.
constexpr double kArea = 0.08;

struct SweepCase {
  const char* name;
  const char* file;
  int product;
  Point low, high;  // the placed solid's box, in metres
  double volume;    // of a straight sweep; 0 for an arc, whose volume follows from its division
  // Of an arc about the z-axis: the radii and heights of the profile's corners and the radius of its centroid.
  double radii[2], heights[2], centroid;
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class SurfaceCurveSweep : public ::testing::TestWithParam<SweepCase> {};

// Worked out from the fixtures' values: a profile point (x, y) stands at x along the surface's normal and y along
// tangent x normal (right of the directrix seen from the normal's side).
TEST_P(SurfaceCurveSweep, StandsWhereTheProfileIsPlacedInEveryUnit) {
  const SweepCase& c = GetParam();
  for (const auto& [units, scale] : {std::pair<int, double>{6, 1.0}, {4, 1000.0}}) {
    SCOPED_TRACE(units);
    Handle handle;
    int code = units;
    ASSERT_TRUE(handle.load(dataFile(c.file), code));
    EXPECT_EQ(handle.error(), L"");
    const Solid solid(handle.meshes(), c.product);
    ASSERT_FALSE(solid.points.empty());
    EXPECT_TRUE(solid.closedAndConsistent());
    const auto [low, high] = solid.box();
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(low[k], c.low[k] * scale, 1e-9 * scale) << "axis " << k;
      EXPECT_NEAR(high[k], c.high[k] * scale, 1e-9 * scale) << "axis " << k;
    }
    const double cubed = scale * scale * scale;
    if (c.volume > 0) {
      EXPECT_NEAR(solid.volume(), c.volume * cubed, 1e-9 * cubed);
      continue;
    }
    // Every point is a corner of the profile on a radius of the arc; between two radii the solid between two
    // sections holds sin(step) A r of the centroid's radius r.
    std::set<long long> angles;
    for (const Point& p : solid.points) {
      const double radius = std::hypot(p[0], p[1]) / scale, z = p[2] / scale;
      EXPECT_TRUE(std::abs(radius - c.radii[0]) < 1e-9 || std::abs(radius - c.radii[1]) < 1e-9) << radius;
      EXPECT_TRUE(std::abs(z - c.heights[0]) < 1e-9 || std::abs(z - c.heights[1]) < 1e-9) << z;
      angles.insert(std::llround(std::atan2(p[1], p[0]) * 1e6));
    }
    const double steps = static_cast<double>(angles.size()) - 1;
    EXPECT_GE(steps, 4) << "a quarter turn is divided as IFC++ divides arcs";
    EXPECT_NEAR(solid.volume(), steps * std::sin(M_PI / 2 / steps) * kArea * c.centroid * cubed, 1e-9 * cubed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SurfaceCurveSweep,
    ::testing::Values(
        // x 1..4 of the trimmed polyline, the profile's y to -y and its x up, moved up 1 and to (10, 20, 30).
        SweepCase{"StraightTrimmedByItsParameters", "ifc4/surface_curve_sweep_straight.ifc", 50, {11, 19.65, 31.3},
                  {14, 19.85, 31.7}, 3 * kArea, {}, {}, 0},
        // Mitred at the corner: the centroid's path is 2.25 + 2.25 long.
        SweepCase{"TurningACorner", "ifc4/surface_curve_sweep_straight.ifc", 70, {0, -0.35, 0.3}, {2.35, 2, 0.7},
                  4.5 * kArea, {}, {}, 0},
        // The profile's y outwards from the circle's centre, its x up.
        SweepCase{"ArcOnAPlaneInMillimetresAndDegrees", "ifc4/surface_curve_sweep_arc.ifc", 50, {0, 0, 0.3},
                  {2.35, 2.35, 0.7}, 0, {2.15, 2.35}, {0.3, 0.7}, 2.25},
        // The profile's x outwards (the cylinder's normal), its y down.
        SweepCase{"CircleOnACylinderTrimmedByItsParameters", "ifc4/surface_curve_sweep_arc.ifc", 70, {0, 0, -0.35},
                  {2.7, 2.7, -0.15}, 0, {2.3, 2.7}, {-0.35, -0.15}, 2.5}),
    [](const auto& info) { return std::string(info.param.name); });

// Variants of the arc fixture's sweeps, each worked out from the file's values: the profile's corners stand on
// radii and heights of the rectangle placed as the standard places it, and the solid between two sections at
// angle step holds sin(step) A r of the centroid's radius r.
struct ArcVariant {
  const char* name;
  int product;
  std::vector<std::pair<std::string, std::string>> replacements;
  double turn;  // the angle swept, in radians
  double radii[2], heights[2], centroid;
};

void PrintTo(const ArcVariant& v, std::ostream* os) { *os << v.name; }

class SurfaceCurveSweepArcs : public ::testing::TestWithParam<ArcVariant> {};

TEST_P(SurfaceCurveSweepArcs, StandWhereTheFilesValuesPutThem) {
  const ArcVariant& v = GetParam();
  Handle handle;
  int units = 6;
  ASSERT_TRUE(handle.load(morvtest::fixtureVariant("ifc4/surface_curve_sweep_arc.ifc", std::string("arc_") + v.name,
                                                   v.replacements),
                          units));
  EXPECT_EQ(handle.error(), L"");
  const Solid solid(handle.meshes(), v.product);
  ASSERT_FALSE(solid.points.empty());
  // A full turn ends where it starts, at an angle already counted, its end caps face to face with its start's.
  const bool full = std::abs(v.turn - 2 * M_PI) < 1e-12;
  if (!full) {
    EXPECT_TRUE(solid.closedAndConsistent());
  }
  std::set<long long> angles;
  for (const Point& p : solid.points) {
    const double radius = std::hypot(p[0], p[1]);
    EXPECT_TRUE(std::abs(radius - v.radii[0]) < 1e-9 || std::abs(radius - v.radii[1]) < 1e-9) << radius;
    EXPECT_TRUE(std::abs(p[2] - v.heights[0]) < 1e-9 || std::abs(p[2] - v.heights[1]) < 1e-9) << p[2];
    angles.insert(std::llround(std::atan2(p[1], p[0]) * 1e6));
  }
  const double steps = static_cast<double>(angles.size()) - (full ? 0 : 1);
  EXPECT_GE(steps, full ? 12 : 4);
  EXPECT_NEAR(solid.volume(), steps * std::sin(v.turn / steps) * kArea * v.centroid, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SurfaceCurveSweepArcs,
    ::testing::Values(
        // Trims that meet (90 and 90 degrees) make the whole circle.
        ArcVariant{"TrimsThatMeetMakeAFullRing", 50,
                   {{"(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(90.))", "(IFCPARAMETERVALUE(90.)),(IFCPARAMETERVALUE(90.))"}},
                   2 * M_PI, {2.15, 2.35}, {0.3, 0.7}, 2.25},
        // The quarter as a composite of 0 to 45 degrees along its sense and, against it, of the arc from 90 back to
        // 45: the same solid as the trimmed quarter.
        ArcVariant{"CompositeOfSegmentsAlongAndAgainstTheirSense", 50,
                   {{"#63=IFCTRIMMEDCURVE(#104,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(90.)),.T.,.PARAMETER.);",
                     "#63=IFCCOMPOSITECURVE((#64,#65),.F.);\n#64=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#66);\n"
                     "#65=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.F.,#67);\n"
                     "#66=IFCTRIMMEDCURVE(#104,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(45.)),.T.,.PARAMETER.);\n"
                     "#67=IFCTRIMMEDCURVE(#104,(IFCPARAMETERVALUE(90.)),(IFCPARAMETERVALUE(45.)),.F.,.PARAMETER.);"}},
                   M_PI / 2, {2.15, 2.35}, {0.3, 0.7}, 2.25},
        // The circle on the cylinder a metre above the cylinder's origin: the surface's normal there is still
        // horizontal, so the profile stands as it does at the origin's height, a metre up.
        ArcVariant{"CircleOnACylinderAboveItsOrigin", 70,
                   {{"#82=IFCSURFACECURVESWEPTAREASOLID(#103,$,#104,0.,90.,#105);",
                     "#82=IFCSURFACECURVESWEPTAREASOLID(#103,$,#106,0.,90.,#105);\n#106=IFCCIRCLE(#107,2000.);\n"
                     "#107=IFCAXIS2PLACEMENT3D(#108,$,$);\n#108=IFCCARTESIANPOINT((0.,0.,1000.));"}},
                   M_PI / 2, {2.3, 2.7}, {0.65, 0.85}, 2.5}),
    [](const auto& info) { return std::string(info.param.name); });

// Solids that cannot be swept here: each is left to IFC++ and named.
TEST(SurfaceCurveSweep, NotSweptHereIsSweptAsIfcPlusPlusSweepsItAndNamed) {
  struct Variant {
    const char* name;
    const char* from;
    const char* to;
    const char* named;
    bool drawn;  // by IFC++, which leaves out a solid on a surface it does not read
    bool notFinite = false;  // IFC++ sweeps it into points that are not finite: its product is left out, named
  };
  for (const Variant& v : {
           Variant{"trimmed_polyline", "#83=IFCPOLYLINE((#22,#84,#85));",
                   "#83=IFCTRIMMEDCURVE(#86,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(2.)),.T.,.PARAMETER.);\n"
                   "#86=IFCPOLYLINE((#22,#84,#85));",
                   "#82=", true},
           Variant{"sphere", "#100=IFCPLANE(#21);", "#100=IFCSPHERICALSURFACE(#21,1.);", "#62=", false},
           Variant{"start_after_end", "#65,0.2,0.8,#100", "#65,0.8,0.2,#100", "#62=", true, true},
           Variant{"along_normal", "#84=IFCCARTESIANPOINT((2.,0.,0.));", "#84=IFCCARTESIANPOINT((0.,0.,2.));", "#82=", true},
       }) {
    SCOPED_TRACE(v.name);
    Handle handle;
    ASSERT_TRUE(handle.load(
        morvtest::fixtureVariant("ifc4/surface_curve_sweep_straight.ifc", std::string("sweep_") + v.name, {{v.from, v.to}})));
    const std::wstring error = handle.error();
    const std::string text(error.begin(), error.end());
    const size_t line = text.find("surface curve swept solid(s) have a directrix or reference surface of a kind not read");
    ASSERT_NE(line, std::string::npos) << text;
    EXPECT_NE(text.find(std::string(v.named) + "IfcSurfaceCurveSweptAreaSolid", line), std::string::npos) << text;
    const morvtest::Meshes meshes = handle.meshes();
    EXPECT_EQ(meshes.ofProduct(50).empty(), !v.drawn || v.notFinite) << text;
    EXPECT_EQ(text.find("are left out: #50=IfcBuildingElementProxy") != std::string::npos, v.notFinite) << text;
    EXPECT_EQ(meshes.ofProduct(70).empty(), !v.drawn);
  }
}

// Along a quarter of an ellipse of semi-axes 2 and 1: the profile's y along the ellipse's outward normal, from
// 2.15..2.35 on the x-axis to 1.15..1.35 on the y-axis.
TEST(SurfaceCurveSweep, AlongAnEllipse) {
  Handle handle;
  int units = 6;
  ASSERT_TRUE(handle.load(morvtest::fixtureVariant("ifc4/surface_curve_sweep_arc.ifc", "sweep_ellipse",
                                                   {{"#63=IFCTRIMMEDCURVE(#104,", "#63=IFCTRIMMEDCURVE(#106,"},
                                                    {"#105=", "#106=IFCELLIPSE(#21,2000.,1000.);\n#105="}}),
                          units));
  EXPECT_EQ(handle.error(), L"");
  const Solid solid(handle.meshes(), 50);
  EXPECT_TRUE(solid.closedAndConsistent());
  const auto [low, high] = solid.box();
  const Point expectedLow{0, 0, 0.3}, expectedHigh{2.35, 1.35, 0.7};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(low[k], expectedLow[k], 1e-9) << "axis " << k;
    EXPECT_NEAR(high[k], expectedHigh[k], 1e-9) << "axis " << k;
  }
}

// As an operand of a clipping the solid is swept alike: halved at x 2.5 of its own coordinates.
TEST(SurfaceCurveSweep, AsTheOperandOfAClipping) {
  Handle handle;
  ASSERT_TRUE(handle.load(morvtest::fixtureVariant(
      "ifc4/surface_curve_sweep_straight.ifc", "sweep_clipped",
      {{"'AdvancedSweptSolid',(#62));", "'Clipping',(#90));\n#90=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#62,#91);\n"
                                         "#91=IFCHALFSPACESOLID(#92,.F.);\n#92=IFCPLANE(#93);\n"
                                         "#93=IFCAXIS2PLACEMENT3D(#94,#95,$);\n#94=IFCCARTESIANPOINT((2.5,0.,0.));\n"
                                         "#95=IFCDIRECTION((1.,0.,0.));"}})));
  EXPECT_EQ(handle.error(), L"");
  const Solid solid(handle.meshes(), 50);
  EXPECT_TRUE(solid.closedAndConsistent());
  EXPECT_NEAR(solid.volume(), 1.5 * kArea, 1e-9);
  const auto [low, high] = solid.box();
  EXPECT_NEAR(high[0] - low[0], 1.5, 1e-9);
  EXPECT_NEAR(low[1], 19.65, 1e-9);
  EXPECT_NEAR(high[1], 19.85, 1e-9);
  EXPECT_NEAR(low[2], 31.3, 1e-9);
  EXPECT_NEAR(high[2], 31.7, 1e-9);
}

}  // namespace
