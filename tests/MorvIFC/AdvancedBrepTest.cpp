// Advanced breps, which IFC++ does not draw, arrive as closed meshes facing outwards; those of kinds not drawn
// are named in one line of the error text.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "IfcTestSupport.h"

using morvtest::dataFile;
using morvtest::Handle;
using morvtest::Meshes;
using morvtest::Point;
using morvtest::Solid;

namespace {

struct DrawnCase {
  const char* name;
  const char* file;
  Point low, high;  // the bounding box of the placed solid
  double slack;     // how far inside the box the mesh's extent may end
  double volumeLow, volumeHigh;
};

void PrintTo(const DrawnCase& c, std::ostream* os) { *os << c.name; }

class AdvancedBrepDrawn : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(AdvancedBrepDrawn, AsAClosedOutwardMeshInItsPlace) {
  const DrawnCase& c = GetParam();
  Handle handle;
  ASSERT_TRUE(handle.load(dataFile(c.file)));
  EXPECT_EQ(handle.error(), L"");
  const Meshes meshes = handle.meshes();
  ASSERT_FALSE(meshes.meshes.empty());
  for (const auto& mesh : meshes.meshes) EXPECT_EQ(mesh.productId, 50);
  const Solid solid(meshes);
  const auto [low, high] = solid.box();
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(low[k], c.low[k] + c.slack / 2, c.slack / 2 + 1e-9) << "axis " << k;
    EXPECT_NEAR(high[k], c.high[k] - c.slack / 2, c.slack / 2 + 1e-9) << "axis " << k;
  }
  EXPECT_TRUE(solid.closedAndConsistent());
  EXPECT_GE(solid.volume(), c.volumeLow);
  EXPECT_LE(solid.volume(), c.volumeHigh);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, AdvancedBrepDrawn,
    ::testing::Values(
        DrawnCase{"PlanarCube", "ifc4/advanced_brep_cube.ifc", {10, 20, 30}, {11, 21, 31}, 0, 1 - 1e-9, 1 + 1e-9},
        DrawnCase{"CubeThroughMappedItem", "ifc4/advanced_brep_mapped.ifc", {10, 20, 35}, {11, 21, 36}, 0, 1 - 1e-9,
                  1 + 1e-9},
        // A cylinder of radius 1 and height 2 meshed with 14 or more segments per turn: 7 sin(2 pi / 14) 2 = 6.07.
        DrawnCase{"Cylinder", "ifc4/advanced_brep_cylinder.ifc", {4, -1, 0}, {6, 1, 2}, 0.05, 6.0, 2 * M_PI},
        // A unit cube whose top bulges by x (1 - x): 1 + 1/6, a little less as chords cut the bulge.
        DrawnCase{"BSplineTop", "ifc4/advanced_brep_bspline.ifc", {10, 20, 30}, {11, 21, 31.25}, 0.01, 1.15,
                  7.0 / 6 + 1e-9},
        DrawnCase{"CubeWithCubicVoid", "ifc4/advanced_brep_voids.ifc", {10, 20, 30}, {13, 23, 33}, 0, 26 - 1e-9,
                  26 + 1e-9},
        // An edge of no length between two vertices on one point, along a rational B-spline resting there,
        // leaves the loops of the flat rational B-spline top and of a side: the unit cube is built whole.
        DrawnCase{"EdgeOfNoLengthLeavesItsLoops", "ifc4/advanced_brep_zero_length_edge.ifc", {10, 20, 30},
                  {11, 21, 31}, 0, 1 - 1e-9, 1 + 1e-9},
        // A prism 3 high on four cubic sides bulging 0.3 out of a 4 by 3 rectangle: its volume lies between that
        // of its polyline caps (3 x 14.625) and the exact one (3 x 14.8).
        DrawnCase{"BSplineSidesBoundAboutTheirSurface", "ifc4/advanced_brep_bspline_sides.ifc", {9.7, 19.7, 30},
                  {14.3, 23.3, 33}, 1e-6, 43.875 - 1e-6, 44.4 + 1e-6},
        DrawnCase{"BSplineSidesBoundAboutTheirFaces", "ifc4/advanced_brep_bspline_sides_standard.ifc",
                  {9.7, 19.7, 30}, {14.3, 23.3, 33}, 1e-6, 43.875 - 1e-6, 44.4 + 1e-6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdvancedBrep, CylinderVerticesLieOnItsCirclesAtIfcPlusPlusDensity) {
  Handle handle;
  ASSERT_TRUE(handle.load(dataFile("ifc4/advanced_brep_cylinder.ifc")));
  const Solid solid(handle.meshes());
  std::map<double, int> perCircle;
  for (const Point& p : solid.points) {
    EXPECT_NEAR(std::hypot(p[0] - 5, p[1]), 1.0, 1e-9);
    ++perCircle[std::round(p[2])];
  }
  ASSERT_EQ(perCircle.size(), 2u) << "vertices only on the bottom and the top circle";
  for (const auto& [z, count] : perCircle) {
    EXPECT_GE(count, 14) << "at z " << z;
    EXPECT_LE(count, 20) << "at z " << z;
  }
}

TEST(AdvancedBrep, BSplineSurfaceVerticesLieOnTheSurface) {
  Handle handle;
  ASSERT_TRUE(handle.load(dataFile("ifc4/advanced_brep_bspline.ifc")));
  const Solid solid(handle.meshes());
  size_t onTop = 0;
  for (const Point& p : solid.points) {
    const double x = p[0] - 10, z = p[2] - 30;
    if (z < 1 + 1e-9) continue;
    EXPECT_NEAR(z, 1 + x * (1 - x), 1e-9) << "at x " << x;
    ++onTop;
  }
  EXPECT_GE(onTop, 2 * 3u) << "points inside both curved edges";
}

TEST(AdvancedBrep, OfAnUnsupportedSurfaceStaysUndrawnWithALineForTheBrepsAndOneForTheProducts) {
  Handle handle;
  ASSERT_TRUE(handle.load(dataFile("ifc4/advanced_brep_unsupported.ifc")));
  EXPECT_TRUE(handle.meshes().meshes.empty());
  const std::wstring error = handle.error();
  EXPECT_EQ(std::count(error.begin(), error.end(), L'\n'), 1) << "two lines";
  EXPECT_NE(error.find(L"2 of 2 advanced breps were not drawn; the first, #62=IfcAdvancedBrep: a surface of a "
                       L"kind not drawn: #288=IfcRectangularTrimmedSurface"),
            std::wstring::npos)
      << std::string(error.begin(), error.end());
  EXPECT_NE(error.find(L"2 product(s) with a body representation came out without a shape, the first "
                       L"#50=IfcBuildingElementProxy"),
            std::wstring::npos)
      << std::string(error.begin(), error.end());
}

// The cylinder's fixture with one text replaced, written to a temporary file whose path is answered.
std::string cylinderVariant(const std::string& name, const std::string& from, const std::string& to) {
  std::ifstream in(morvtest::dataPath("ifc4/advanced_brep_cylinder.ifc"), std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  std::string text = content.str();
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  const std::string path = ::testing::TempDir() + "advanced_brep_" + name + ".ifc";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

struct VariantCase {
  const char* name;
  const char* from;
  const char* to;
  const wchar_t* reason;  // for a variant that is refused
};

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

// The cylinder's side on a swept surface or bounded through a seam: drawn as the cylinder is.
class AdvancedBrepSide : public ::testing::TestWithParam<VariantCase> {};

TEST_P(AdvancedBrepSide, IsDrawnOnTheCylinder) {
  const VariantCase& c = GetParam();
  const std::string path = cylinderVariant(c.name, c.from, c.to);
  Handle handle;
  ASSERT_TRUE(handle.load(morvtest::wide(path)));
  EXPECT_EQ(handle.error(), L"");
  const Solid solid(handle.meshes());
  ASSERT_FALSE(solid.points.empty());
  for (const Point& p : solid.points) {
    EXPECT_NEAR(std::hypot(p[0] - 5, p[1]), 1.0, 1e-9);
    EXPECT_TRUE(std::abs(p[2]) < 1e-9 || std::abs(p[2] - 2) < 1e-9) << p[2];
  }
  EXPECT_TRUE(solid.closedAndConsistent());
  EXPECT_GE(solid.volume(), 6.0);
  EXPECT_LE(solid.volume(), 2 * M_PI);
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cylinder, AdvancedBrepSide,
    ::testing::Values(
        VariantCase{"LinearExtrusionOfACircle", "#129=IFCCYLINDRICALSURFACE(#107,1.);",
                    "#129=IFCSURFACEOFLINEAREXTRUSION(#140,#107,#104,2.);\n"
                    "#140=IFCARBITRARYCLOSEDPROFILEDEF(.CURVE.,$,#141);\n#141=IFCCIRCLE(#142,1.);\n"
                    "#142=IFCAXIS2PLACEMENT2D(#143,$);\n#143=IFCCARTESIANPOINT((0.,0.));",
                    nullptr},
        // A line at x 1 drawn in the position's xy plane, which stands upright, turned about the position's y
        // axis, which is the z axis.
        VariantCase{"RevolutionOfALine", "#129=IFCCYLINDRICALSURFACE(#107,1.);",
                    "#129=IFCSURFACEOFREVOLUTION(#140,#144,#145);\n"
                    "#140=IFCARBITRARYOPENPROFILEDEF(.CURVE.,$,#141);\n#141=IFCPOLYLINE((#142,#143));\n"
                    "#142=IFCCARTESIANPOINT((1.,0.));\n#143=IFCCARTESIANPOINT((1.,2.));\n"
                    "#144=IFCAXIS2PLACEMENT3D(#100,#146,#105);\n#146=IFCDIRECTION((0.,-1.,0.));\n"
                    "#145=IFCAXIS1PLACEMENT(#147,#148);\n#147=IFCCARTESIANPOINT((0.,0.,0.));\n"
                    "#148=IFCDIRECTION((0.,1.,0.));",
                    nullptr},
        // One loop: round the bottom, up the seam, back round the top and down the seam.
        VariantCase{"OneLoopThroughASeam", "#133=IFCADVANCEDFACE((#131,#132),#129,.T.);",
                    "#133=IFCADVANCEDFACE((#150),#129,.T.);\n#150=IFCFACEOUTERBOUND(#151,.T.);\n"
                    "#151=IFCEDGELOOP((#126,#152,#128,#153));\n#152=IFCORIENTEDEDGE(*,*,#154,.T.);\n"
                    "#153=IFCORIENTEDEDGE(*,*,#154,.F.);\n#154=IFCEDGECURVE(#109,#110,#155,.T.);\n"
                    "#155=IFCPOLYLINE((#102,#103));",
                    nullptr},
        // The top on a plane facing down, the face against it.
        VariantCase{"TopAgainstItsPlane", "#123=IFCADVANCEDFACE((#122),#124,.T.);\n#124=IFCPLANE(#108);",
                    "#123=IFCADVANCEDFACE((#122),#124,.F.);\n#124=IFCPLANE(#156);\n"
                    "#156=IFCAXIS2PLACEMENT3D(#101,#106,#105);",
                    nullptr},
        // The bottom's loop running the other way, its bound reversed.
        VariantCase{"BottomBoundReversed", "#116=IFCORIENTEDEDGE(*,*,#113,.F.);\n#117=IFCFACEOUTERBOUND(#115,.T.);",
                    "#116=IFCORIENTEDEDGE(*,*,#113,.T.);\n#117=IFCFACEOUTERBOUND(#115,.F.);", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdvancedBrep, KeepsTheStyleOfItsItem) {
  const std::string path = cylinderVariant(
      "styled", "#62=IFCADVANCEDBREP(#130);",
      "#62=IFCADVANCEDBREP(#130);\n#160=IFCSTYLEDITEM(#62,(#161),$);\n#161=IFCSURFACESTYLE('Red',.BOTH.,(#162));\n"
      "#162=IFCSURFACESTYLERENDERING(#163,0.25,$,$,$,$,$,$,.NOTDEFINED.);\n#163=IFCCOLOURRGB($,1.,0.,0.);");
  Handle handle;
  ASSERT_TRUE(handle.load(morvtest::wide(path)));
  const Meshes meshes = handle.meshes();
  ASSERT_FALSE(meshes.meshes.empty());
  for (const auto& mesh : meshes.meshes) {
    EXPECT_DOUBLE_EQ(mesh.material.r, 1.0);
    EXPECT_DOUBLE_EQ(mesh.material.g, 0.0);
    EXPECT_DOUBLE_EQ(mesh.material.b, 0.0);
    EXPECT_NEAR(mesh.material.a, 0.75, 1e-9);
  }
  std::remove(path.c_str());
}

// Damaged variants of the cylinder: each is refused with its reason and nothing is drawn.
class AdvancedBrepDamaged : public ::testing::TestWithParam<VariantCase> {};

TEST_P(AdvancedBrepDamaged, StaysUndrawnWithItsReason) {
  const VariantCase& c = GetParam();
  const std::string path = cylinderVariant(c.name, c.from, c.to);
  Handle handle;
  ASSERT_TRUE(handle.load(morvtest::wide(path)));
  EXPECT_TRUE(handle.meshes().meshes.empty());
  const std::wstring error = handle.error();
  EXPECT_NE(error.find(L"1 of 1 advanced breps were not drawn; the first, #62=IfcAdvancedBrep: "), std::wstring::npos)
      << std::string(error.begin(), error.end());
  EXPECT_NE(error.find(c.reason), std::wstring::npos) << std::string(error.begin(), error.end());
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cylinder, AdvancedBrepDamaged,
    ::testing::Values(
        VariantCase{"HugeRadius", "#111=IFCCIRCLE(#107,1.);", "#111=IFCCIRCLE(#107,1.E300);", L"a value out of range"},
        VariantCase{"VertexOffItsCircle", "#102=IFCCARTESIANPOINT((1.,0.,0.));", "#102=IFCCARTESIANPOINT((1.5,0.,0.));",
                   L"a vertex far from its edge's curve: #113=IfcEdgeCurve"},
        VariantCase{"FlatCylinder", "#129=IFCCYLINDRICALSURFACE(#107,1.);", "#129=IFCCYLINDRICALSURFACE(#107,0.);",
                   L"a length that is not positive in #129=IfcCylindricalSurface"},
        VariantCase{"DirectionOfNoLength", "#104=IFCDIRECTION((0.,0.,1.));", "#104=IFCDIRECTION((0.,0.,0.));",
                   L"a direction of no length: #104=IfcDirection"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A structural surface member shown only by a topology representation of a face, which IFC++ leaves undrawn, is
// drawn from its face: a plate of 4 x 3 m at height 3 facing up.
TEST(FaceRepresentation, StructuralSurfaceMemberIsDrawnFromItsFace) {
  Handle handle;
  ASSERT_TRUE(handle.load(dataFile("ifc4/structural_surface_member.ifc")));
  EXPECT_EQ(handle.error(), L"");
  const Meshes meshes = handle.meshes();
  ASSERT_FALSE(meshes.meshes.empty());
  double area = 0;
  for (const auto& mesh : meshes.meshes) {
    EXPECT_EQ(mesh.productId, 50);
    for (const auto& v : mesh.vertices) {
      EXPECT_NEAR(v[2], 3, 1e-9);
      EXPECT_GE(v[0], -1e-9);
      EXPECT_LE(v[0], 4 + 1e-9);
      EXPECT_GE(v[1], -1e-9);
      EXPECT_LE(v[1], 3 + 1e-9);
    }
    for (size_t i = 0, f = 0; i < mesh.faces.size(); i += static_cast<size_t>(mesh.faces[i]) + 1, ++f) {
      EXPECT_NEAR(mesh.normals[f][2], 1, 1e-9);
      const auto& a = mesh.vertices[static_cast<size_t>(mesh.faces[i + 1])];
      for (long k = 2; k + 1 <= mesh.faces[i]; ++k) {
        const auto& b = mesh.vertices[static_cast<size_t>(mesh.faces[i + static_cast<size_t>(k)])];
        const auto& c = mesh.vertices[static_cast<size_t>(mesh.faces[i + static_cast<size_t>(k) + 1])];
        area += ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
      }
    }
  }
  EXPECT_NEAR(area, 12, 1e-9);
}

}  // namespace
