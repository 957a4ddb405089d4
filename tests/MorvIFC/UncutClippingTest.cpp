// A wall that carve failed to clip is told apart from one it clipped, and cut again through OpenCASCADE; only a
// shape that OpenCASCADE cannot cut either keeps its uncut shape and is named.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/UnitConverter.h>

#include "frontend/BooleanOperands.h"
#include "frontend/ModelConverter.h"
#include "frontend/Reading.h"
#include "IfcTestSupport.h"

// carve's polygon triangulation keeps a few hundred bytes of the faces it triangulates after a chain of cuts;
// the leak is the dependency's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:carve::triangulate::triangulate\n"; }

namespace {

using MeshSets = std::vector<shared_ptr<carve::mesh::MeshSet<3>>>;

struct Ignored : IfcFrontEnd::Reports {
  void error(const std::wstring&) override {}
};

// The file read and its products converted as the load converts them, carve's meshes kept and unplaced; the
// geometry keeps the file's millimetres, as a host in millimetres gets it.
bool convert(const std::string& path, IfcFrontEnd::ReadModel& read) {
  Ignored reports;
  if (!IfcFrontEnd::ReadIfcModel(morvtest::wide(path), 1, reports, read)) return false;
  read.model->getUnitConverter()->setLengthInMeterFactor(1.0);
  read.converter->convertGeometryParallel(1);
  return true;
}

std::map<int, shared_ptr<ProductShapeData>>& shapesOf(IfcFrontEnd::ReadModel& data) {
  return data.converter->getShapeInputData();
}

MeshSets& wallMeshes(IfcFrontEnd::ReadModel& data) {
  return shapesOf(data).at(50)->m_vec_representations.front()->m_vec_item_data.front()->m_meshsets;
}

double volumeOf(const MeshSets& sets) {
  double volume = 0;
  for (const auto& set : sets)
    for (const auto* mesh : set->meshes) volume += mesh->volume();
  return volume;
}

double topOf(const MeshSets& sets) {
  double top = -1e300;
  for (const auto& set : sets)
    for (const auto& vertex : set->vertex_storage) top = std::max(top, vertex.v.z);
  return top;
}

// Each wall stands at the model's origin, so its placed geometry is in its own coordinates; the geometry keeps
// the file's millimetres.
struct ClippedWall {
  const char* name;
  const char* file;
  double volume, top;  // of what stays, in cubic metres and metres
};

void PrintTo(const ClippedWall& c, std::ostream* os) { *os << c.name; }

class UncutClippings : public ::testing::TestWithParam<ClippedWall> {};

TEST_P(UncutClippings, AreCutAgainThroughOpenCascadeOrNamed) {
  const ClippedWall& c = GetParam();
  const std::string clipped = morvtest::dataPath(c.file);
  IfcFrontEnd::ReadModel cut;
  ASSERT_TRUE(convert(clipped, cut));
  const MeshSets byCarve = wallMeshes(cut);
  EXPECT_EQ(IfcFrontEnd::RecutUncutClippings(shapesOf(cut), 1.0), L"");
  EXPECT_EQ(wallMeshes(cut), byCarve) << "a wall carve cut is left as it is";

  // The same wall without its clippings stands in for a cut carve could not compute.
  std::ifstream in(clipped, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string whole = text.str();
  const std::string body = "'Body','Clipping',(#";
  const size_t at = whole.find(body);
  ASSERT_NE(at, std::string::npos);
  whole.replace(at, whole.find(')', at) - at, "'Body','SweptSolid',(#70");
  const std::string wholePath = ::testing::TempDir() + "uncut_wall.ifc";
  std::ofstream(wholePath, std::ios::binary) << whole;
  IfcFrontEnd::ReadModel uncut;
  ASSERT_TRUE(convert(wholePath, uncut));
  std::remove(wholePath.c_str());
  wallMeshes(cut) = wallMeshes(uncut);
  EXPECT_EQ(IfcFrontEnd::RecutUncutClippings(shapesOf(cut), 1.0), L"");
  const MeshSets& recut = wallMeshes(cut);
  ASSERT_EQ(recut.size(), 1u);
  for (const auto* mesh : recut.front()->meshes) EXPECT_TRUE(mesh->isClosed());
  EXPECT_NEAR(volumeOf(recut) * 1e-9, c.volume, 1e-6 * c.volume);
  EXPECT_NEAR(topOf(recut) * 1e-3, c.top, 1e-6);

  // With a face gone, the uncut wall is no solid OpenCASCADE can cut: it stays as it is and is named.
  MeshSets open = wallMeshes(uncut);
  PolyInputCache3D faces;
  const auto* mesh = open.front()->meshes.front();
  for (size_t f = 1; f < mesh->faces.size(); ++f) {
    std::vector<int> loop;
    const auto* edge = mesh->faces[f]->edge;
    for (size_t k = 0; k < mesh->faces[f]->n_edges; ++k, edge = edge->next)
      loop.push_back(static_cast<int>(faces.addPoint(edge->vert->v)));
    faces.m_poly_data->addFace(loop.begin(), loop.end());
  }
  const MeshSets holed = {shared_ptr<carve::mesh::MeshSet<3>>(faces.m_poly_data->createMesh(carve::input::opts()))};
  wallMeshes(cut) = holed;
  EXPECT_EQ(IfcFrontEnd::RecutUncutClippings(shapesOf(cut), 1.0),
            L"1 product(s) keep their shape uncut where half spaces should clip them (neither carve nor OpenCASCADE "
            L"could compute the cut); the first #50=IfcWallStandardCase");
  EXPECT_EQ(wallMeshes(cut), holed);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, UncutClippings,
    ::testing::Values(
        // A wall of 5 x 0.3 x 7 m under the plane z = 4 + x / 2: 0.3 (4 x 5 + 5 x 5 / 4) m3.
        ClippedWall{"OneHalfSpace", "ifc2x3/half_space_clip.ifc", 7.875, 6.5},
        ClippedWall{"HalfSpaceBoundedInATurnedAndMovedPosition", "ifc2x3/half_space_clip_turned.ifc", 7.875, 6.5},
        ClippedWall{"HalfSpaceFacingWhatIsCutOff", "ifc2x3/half_space_clip_agreement.ifc", 7.875, 6.5},
        // Slopes rising from either end to a flat top at 4.8 m: 0.3 (2 x 7.04 + 4.8 x 1.8) m3.
        ClippedWall{"ChainOfFiveUnderAHipRoof", "ifc2x3/half_space_hip_roof.ifc", 6.816, 4.8}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
