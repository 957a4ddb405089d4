// Mesh export of the IFC++ backend: materials, edge visibility, normals, placement and progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "IfcPlusPlusBackend/IfcPlusPlus.h"
#include "IfcTestSupport.h"

using morvtest::dataFile;
using morvtest::Mesh;
using morvtest::Meshes;

namespace {

// styled.ifc: product ids as written in the file.
constexpr int kPlainCube = 100, kRedCube = 200, kFlatSheet = 300, kFoldedSheet = 400;

class StyledModel : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = IFCPP::CreateIFCContext();
    int units = 0;
    ASSERT_TRUE(IFCPP::LoadIFC(dataFile("ifc4/styled.ifc").c_str(), handle_, units));
    ASSERT_EQ(units, 4);
    meshes_.progressOf = &IFCPP::GetIFCProgress;
    meshes_.handle = handle_;
    IFCPP::ExportIFC(handle_, &Meshes::collect, &meshes_);
  }
  void TearDown() override { IFCPP::FreeIFC(handle_); }

  const Mesh& only(int product) {
    auto found = meshes_.ofProduct(product);
    EXPECT_EQ(found.size(), 1u) << "product " << product;
    return *found.at(0);
  }

  void* handle_ = nullptr;
  Meshes meshes_;
};

void expectMaterial(const IFCDATA::material& m, double r, double g, double b, double a) {
  EXPECT_NEAR(m.r, r, 1e-6);
  EXPECT_NEAR(m.g, g, 1e-6);
  EXPECT_NEAR(m.b, b, 1e-6);
  EXPECT_NEAR(m.a, a, 1e-6);
}

struct Edge {
  const std::vector<double>* from;
  const std::vector<double>* to;
  bool visible;
};

std::vector<Edge> edgesOf(const Mesh& mesh) {
  std::vector<Edge> edges;
  size_t flag = 0;
  for (size_t i = 0; i < mesh.faces.size(); i += static_cast<size_t>(mesh.faces[i]) + 1) {
    const size_t n = static_cast<size_t>(mesh.faces[i]);
    for (size_t k = 0; k < n; ++k) {
      const auto& a = mesh.vertices.at(static_cast<size_t>(mesh.faces[i + 1 + k]));
      const auto& b = mesh.vertices.at(static_cast<size_t>(mesh.faces[i + 1 + (k + 1) % n]));
      edges.push_back({&a, &b, mesh.edges.at(flag++) != 0});
    }
  }
  EXPECT_EQ(flag, mesh.edges.size());
  return edges;
}

TEST_F(StyledModel, ProductWithoutAppearanceGetsTheDefaultGrey) {
  const Mesh& mesh = only(kPlainCube);
  expectMaterial(mesh.material, 0.78, 0.78, 0.78, 1.0);
  EXPECT_EQ(mesh.material.id, 0);
}

TEST_F(StyledModel, StyledItemGivesColourOpacityAndStyleId) {
  const Mesh& mesh = only(kRedCube);
  expectMaterial(mesh.material, 1.0, 0.0, 0.0, 0.75);  // transparency 0.25 is delivered as opacity
  EXPECT_NE(mesh.material.id, 0);
}

TEST_F(StyledModel, CubeListsEachCornerOnceAndShowsOnlyItsTwelveEdges) {
  const Mesh& mesh = only(kPlainCube);
  EXPECT_EQ(mesh.vertexCount, 8);
  EXPECT_EQ(mesh.vertices.size(), 8u);
  for (const Edge& edge : edgesOf(mesh)) {
    int differing = 0;
    for (int axis = 0; axis < 3; ++axis) differing += std::abs((*edge.from)[axis] - (*edge.to)[axis]) > 1e-9;
    EXPECT_EQ(edge.visible, differing == 1) << "a cube edge is visible, a face diagonal hidden";
  }
}

TEST_F(StyledModel, NormalsAreOnePerFaceAndPointOutOfTheCube) {
  const Mesh& mesh = only(kPlainCube);
  size_t face = 0;
  for (size_t i = 0; i < mesh.faces.size(); i += static_cast<size_t>(mesh.faces[i]) + 1, ++face) {
    const auto& n = mesh.normals.at(face);
    EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-9);
    double outward = 0;
    for (int axis = 0; axis < 3; ++axis) outward += n[axis] * (mesh.vertices[mesh.faces[i + 1]][axis] - 0.5);
    EXPECT_GT(outward, 0.0);
  }
  EXPECT_EQ(face, mesh.normals.size());
}

TEST_F(StyledModel, CoplanarTrianglesHideTheirSharedEdgeAndFoldedOnesKeepIt) {
  const Mesh& flat = only(kFlatSheet);
  ASSERT_EQ(flat.edges.size(), 6u);
  EXPECT_EQ(std::count(flat.edges.begin(), flat.edges.end(), 0), 2);
  const Mesh& folded = only(kFoldedSheet);
  ASSERT_EQ(folded.edges.size(), 6u);
  EXPECT_EQ(std::count(folded.edges.begin(), folded.edges.end(), 0), 0);
}

TEST_F(StyledModel, GeometryArrivesPlacedInModelCoordinates) {
  for (const auto& v : only(kRedCube).vertices) {
    EXPECT_GE(v[0], 3.0 - 1e-9);
    EXPECT_LE(v[0], 4.0 + 1e-9);
  }
}

TEST_F(StyledModel, SecondExportDeliversTheSameCoordinates) {
  Meshes again;
  IFCPP::ExportIFC(handle_, &Meshes::collect, &again);
  ASSERT_EQ(again.meshes.size(), meshes_.meshes.size());
  for (size_t i = 0; i < again.meshes.size(); ++i) EXPECT_EQ(again.meshes[i].vertices, meshes_.meshes[i].vertices);
}

TEST_F(StyledModel, ProgressMovesFromFourFifthsOnePartPerProduct) {
  // Products in id order: 1 (project), 30 (building), 100, 200, 300, 400.
  ASSERT_EQ(meshes_.progressSeen.size(), meshes_.meshes.size());
  for (size_t i = 0; i < meshes_.meshes.size(); ++i) {
    const int position = 2 + static_cast<int>(i);
    const int expected[] = {kPlainCube, kRedCube, kFlatSheet, kFoldedSheet};
    EXPECT_EQ(meshes_.meshes[i].productId, expected[i]);
    EXPECT_NEAR(meshes_.progressSeen[i], 0.8 + 0.2 * position / 6, 1e-12);
  }
  EXPECT_NEAR(IFCPP::GetIFCProgress(handle_), 0.8 + 0.2 * 5 / 6, 1e-12);
}

// The meshes of a fixture loaded with the given unit code.
Meshes exportedMeshes(const char* fixture, int units) {
  void* handle = IFCPP::CreateIFCContext();
  Meshes meshes;
  EXPECT_TRUE(IFCPP::LoadIFC(dataFile(fixture).c_str(), handle, units)) << fixture;
  IFCPP::ExportIFC(handle, &Meshes::collect, &meshes);
  IFCPP::FreeIFC(handle);
  return meshes;
}

TEST(IfcExport, Ifc2x3StyleThroughAssignmentGivesItsColour) {
  const Meshes meshes = exportedMeshes("ifc2x3/box_millimetre.ifc", 4);
  ASSERT_EQ(meshes.meshes.size(), 1u);
  EXPECT_EQ(meshes.meshes[0].productId, 50);
  expectMaterial(meshes.meshes[0].material, 0.0, 0.0, 1.0, 1.0);
}

TEST(IfcExport, ABlackItemKeepsTheColourItInheritsAndTakesItsOpacityAndStyle) {
  const Meshes meshes = exportedMeshes("ifc4/black_item.ifc", 0);
  ASSERT_EQ(meshes.meshes.size(), 1u);
  expectMaterial(meshes.meshes[0].material, 0.78, 0.78, 0.78, 0.5);  // the default grey, half transparent
  EXPECT_NE(meshes.meshes[0].material.id, 0);
}

TEST(IfcExport, NullCallbackDeliversNothingButMovesProgress) {
  void* handle = IFCPP::CreateIFCContext();
  int units = 0;
  ASSERT_TRUE(IFCPP::LoadIFC(dataFile("ifc4/box_metre.ifc").c_str(), handle, units));
  IFCPP::ExportIFC(handle, nullptr, nullptr);
  EXPECT_GE(IFCPP::GetIFCProgress(handle), 0.8);
  IFCPP::FreeIFC(handle);
}

// face_set_windings.ifc: open face sets whose triangles share their points by index but wind either way, which
// carve parts into a mesh for each run of triangles that agree: #50 into one per triangle, #60 into two halves.
constexpr int kGround = 50, kSheet = 60;

// The ground's points as the file gives them, and its triangles, every second one turned over.
std::vector<morvtest::Point> groundPoints() {
  std::vector<morvtest::Point> points;
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i <= 3; ++i) points.push_back({double(i), double(j), std::round(10 * (0.1 * i * i + 0.2 * j * i)) / 10});
  return points;
}

std::vector<std::array<int, 3>> groundTriangles() {
  std::vector<std::array<int, 3>> triangles;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const int a = 4 * j + i, b = a + 1, c = a + 4, d = c + 1;
      triangles.push_back({a, b, d});
      triangles.push_back({a, c, d});
    }
  return triangles;
}

TEST(IfcExport, AnOpenFaceSetWoundEitherWayArrivesAsOneMeshThroughBothBackends) {
  IFC::Init();
  for (const IFC::Context::Type type : {IFC::Context::IfcPlusPlus, IFC::Context::OdaIfc}) {
    SCOPED_TRACE(type);
    std::shared_ptr<IFC::Context> context = IFC::Context::CreateContext(type);
    int units = 6;
    ASSERT_TRUE(context->LoadIFC(dataFile("ifc4/face_set_windings.ifc").c_str(), units));
    Meshes meshes;
    context->ExportIFC(&Meshes::collect, &meshes);
    ASSERT_EQ(meshes.ofProduct(kGround).size(), 1u);
    ASSERT_EQ(meshes.ofProduct(kSheet).size(), 1u);

    // The ground: its 16 points once each, its 18 triangles, every edge shown (no two neighbours agree, so none
    // is shared).
    const Mesh& ground = *meshes.ofProduct(kGround)[0];
    EXPECT_EQ(ground.vertices.size(), 16u);
    EXPECT_EQ(ground.faces.size(), 4 * 18u);
    EXPECT_EQ(std::count(ground.edges.begin(), ground.edges.end(), 0), 0);

    // The sheet: 9 points, 8 triangles; the edges inside each half are coplanar and hidden, the fold is shown.
    const Mesh& sheet = *meshes.ofProduct(kSheet)[0];
    EXPECT_EQ(sheet.vertices.size(), 9u);
    EXPECT_EQ(sheet.faces.size(), 32u);
    EXPECT_EQ(std::count(sheet.edges.begin(), sheet.edges.end(), 0), 12);
  }
  IFC::Uninit();
}

TEST(IfcExport, AnEdgeMetByFourFacesIsHiddenOnlyBetweenCoplanarFaces) {
  // shared_edges.ifc: #50 a flat sheet of four triangles around the origin with a trough standing on its edge
  // from the origin to (1,0,0); #70 two cubes meeting along an edge. However carve joins the four faces at such an
  // edge, the sheet's sides of it are hidden (coplanar across it) and the trough's shown; of the cubes, every
  // cube edge is shown and every face diagonal hidden.
  constexpr int kTroughOnSheet = 50, kCubesOnAnEdge = 70;
  IFC::Init();
  for (const IFC::Context::Type type : {IFC::Context::IfcPlusPlus, IFC::Context::OdaIfc}) {
    SCOPED_TRACE(type);
    std::shared_ptr<IFC::Context> context = IFC::Context::CreateContext(type);
    int units = 6;
    ASSERT_TRUE(context->LoadIFC(dataFile("ifc4/shared_edges.ifc").c_str(), units));
    Meshes meshes;
    context->ExportIFC(&Meshes::collect, &meshes);
    for (const int product : {kTroughOnSheet, kCubesOnAnEdge}) {
      ASSERT_FALSE(meshes.ofProduct(product).empty()) << product;
      size_t hidden = 0;
      for (const Mesh* mesh : meshes.ofProduct(product)) {
        // The sheet's centre, the corner of the most faces (each backend places the model as it does).
        std::map<std::vector<double>, int> uses;
        for (size_t i = 0; i < mesh->faces.size(); i += static_cast<size_t>(mesh->faces[i]) + 1)
          for (long k = 0; k < mesh->faces[i]; ++k) ++uses[mesh->vertices.at(static_cast<size_t>(mesh->faces[i + 1 + k]))];
        const std::vector<double> centre =
            std::max_element(uses.begin(), uses.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
        size_t flag = 0, face = 0;
        for (size_t i = 0; i < mesh->faces.size(); i += static_cast<size_t>(mesh->faces[i]) + 1, ++face) {
          const size_t n = static_cast<size_t>(mesh->faces[i]);
          // The sheet's inner edges all run from its centre; the trough's faces are not level.
          const bool level = std::abs(mesh->normals.at(face)[2]) > 0.999;
          for (size_t k = 0; k < n; ++k) {
            const auto& a = mesh->vertices.at(static_cast<size_t>(mesh->faces[i + 1 + k]));
            const auto& b = mesh->vertices.at(static_cast<size_t>(mesh->faces[i + 1 + (k + 1) % n]));
            const bool visible = mesh->edges.at(flag++) != 0;
            bool expected;
            if (product == kCubesOnAnEdge) {
              int differing = 0;
              for (int axis = 0; axis < 3; ++axis) differing += std::abs(a[axis] - b[axis]) > 1e-9;
              expected = differing == 1;
            } else {
              expected = !(level && (a == centre || b == centre));
            }
            EXPECT_EQ(visible, expected) << "product " << product << ", edge (" << a[0] << " " << a[1] << " " << a[2]
                                         << ") - (" << b[0] << " " << b[1] << " " << b[2] << ")";
            hidden += !visible;
          }
        }
        EXPECT_EQ(flag, mesh->edges.size());
      }
      EXPECT_EQ(hidden, product == kCubesOnAnEdge ? 24u : 8u) << product;
    }
  }
  IFC::Uninit();
}

TEST(IfcExport, AJoinedMeshHasTheFilesTrianglesInTheirOrderAndWindings) {
  const Meshes meshes = exportedMeshes("ifc4/face_set_windings.ifc", 6);
  ASSERT_EQ(meshes.ofProduct(kGround).size(), 1u);
  const Mesh& ground = *meshes.ofProduct(kGround)[0];
  const std::vector<morvtest::Point> points = groundPoints();
  const std::vector<std::array<int, 3>> triangles = groundTriangles();
  ASSERT_EQ(ground.faces.size(), 4 * triangles.size());
  double volume = 0;
  for (size_t t = 0; t < triangles.size(); ++t) {
    ASSERT_EQ(ground.faces[4 * t], 3);
    for (size_t k = 0; k < 3; ++k) {
      const std::vector<double>& corner = ground.vertices.at(static_cast<size_t>(ground.faces[4 * t + 1 + k]));
      for (size_t axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(corner[axis], points[static_cast<size_t>(triangles[t][k])][axis], 1e-12) << "triangle " << t;
    }
    EXPECT_EQ(ground.normals.at(t)[2] > 0, t % 2 == 0) << "triangle " << t << " faces as it winds";
    volume += morvtest::coneVolume(points[static_cast<size_t>(triangles[t][0])], points[static_cast<size_t>(triangles[t][1])],
                                   points[static_cast<size_t>(triangles[t][2])]);
  }
  EXPECT_NEAR(morvtest::productVolumes(meshes).at(kGround), volume, 1e-12);
}

TEST(IfcExport, AJoinedMeshKeepsTheVolumeEachOfItsPartsGave) {
  // Each half of the sheet is flat, so measured from a corner of its own it holds nothing; measured from the
  // flat half's corner, the sloping half would hold 2/3.
  void* handle = IFCPP::CreateIFCContext();
  int units = 6;
  ASSERT_TRUE(IFCPP::LoadIFC(dataFile("ifc4/face_set_windings.ifc").c_str(), handle, units));
  IFC::PropertyGroups groups;
  IFCPP::GetProductProperties(handle, kSheet, groups);
  EXPECT_EQ(groups[L"Representation"][L"Volume"], L"0.0000");
  IFCPP::FreeIFC(handle);
}

}  // namespace
