// Both backends loading the same files for real: the same tree and project length unit, the same meshes; every
// query of the IFC SDK backend on every instance answers without throwing and writes only finite numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "IfcPlusPlusBackend/IfcPlusPlus.h"
#include "IfcPlusPlusBackend/Load.h"
#include "IfcFaultHooks.h"
#include "IfcTestSupport.h"
#include "OdaIfcBackend/MyServices.h"

namespace {

// A context of each backend holding the file: the IFC SDK's loaded first, the IFC++ backend's then loaded with
// the unit code the SDK's answers, so that both give coordinates in the file's unit.
struct BothLoaded {
  std::shared_ptr<IFC::Context> oda = IFC::Context::CreateContext(IFC::Context::OdaIfc);
  IFCPP::ContextData ifcpp;
  int units = 0;
  explicit BothLoaded(const std::string& file) {
    IFC::Init();
    int ignored = 0;
    EXPECT_TRUE(oda->LoadIFC(morvtest::wide(file).c_str(), ignored));
    IFC::Uninit();
    units = oda->GetProjectUnits();
    int code = units;
    EXPECT_TRUE(IFCPP::LoadModel(morvtest::wide(file).c_str(), ifcpp, code, 0));
    EXPECT_EQ(code, units) << "the unit IFC++'s load detects";
  }
  ODAIFC::MyServices* services() const { return dynamic_cast<ODAIFC::Context&>(*oda).services(); }
};

using Pairs = std::vector<std::pair<int, int>>;

void collectPair(int parent, int id, const std::wstring&, const std::wstring&, void* user) {
  static_cast<Pairs*>(user)->emplace_back(parent, id);
}

// The corpus files up to the size of duplex.ifc: the three largest of other producers (2.6 to 4.1 MB) would take
// each comparison past a minute under the sanitizers, and their meshes are the IFC++ backend's, which the corpus
// tests check.
std::vector<std::string> comparedFiles() {
  std::vector<std::string> files = morvtest::corpusFiles(2'500'000);
  for (const char* fixture : {"ifc4/queries.ifc", "ifc2x3/queries.ifc", "ifc4/walls.ifc", "ifc2x3/box_millimetre.ifc",
                               "ifc4/surface_curve_sweep_straight.ifc", "ifc4/surface_curve_sweep_arc.ifc",
                               "ifc2x3/clipping_chains.ifc", "ifc4/advanced_brep_zero_length_edge.ifc",
                               "ifc4/closed_solid_repairs.ifc"})
    files.push_back(morvtest::dataPath(fixture));
  return files;
}

TEST(IfcBackends, GiveTheSameTreeAndProjectUnit) {
  for (const std::string& file : comparedFiles()) {
    SCOPED_TRACE(file);
    BothLoaded both(file);
    Pairs ifcppTree, odaTree;
    IFCPP::ExportHierarchy(&both.ifcpp, &collectPair, &ifcppTree);
    both.oda->ExportHierarchy(&collectPair, &odaTree);
    std::sort(ifcppTree.begin(), ifcppTree.end());
    std::sort(odaTree.begin(), odaTree.end());
    EXPECT_EQ(odaTree, ifcppTree);
    // Loaded with units 0, IFC++'s load detects the file's unit: the code the SDK's backend answers.
    IFCPP::ContextData detected;
    int code = 0;
    ASSERT_TRUE(IFCPP::LoadModel(morvtest::wide(file).c_str(), detected, code, 0));
    EXPECT_EQ(code, both.units);
  }
}

bool finite(const IFCDATA::point2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

TEST(IfcBackends, EveryQueryOnEveryInstanceAnswersWithFiniteNumbers) {
  for (const std::string& file : comparedFiles()) {
    SCOPED_TRACE(file);
    BothLoaded both(file);
    const std::shared_ptr<IFC::Context>& context = both.oda;
    ODAIFC::MyServices* services = both.services();
    size_t walls = 0, slabs = 0, openings = 0;
    for (OdUInt64 handle : services->ifcFile->getModel(1)->handles()) {
      const int id = static_cast<int>(handle);
      IFCDATA::SWallData wall{};
      IFCDATA::SSlabData slab{};
      std::vector<IFCDATA::opening2d> found;
      std::wstring text;
      IFC::PropertyGroups groups;
      ASSERT_NO_THROW({
        walls += context->GetWallData(id, wall);
        slabs += context->GetSlabData(id, slab);
        context->GetWallOpenings(id, found);
        context->GetProductTypeName(id, text);
        context->GetEntityTypeName(id, text);
        context->GetProductProperties(id, groups);
      }) << id;
      EXPECT_TRUE(std::isfinite(wall.height) && std::isfinite(wall.thickness) && std::isfinite(wall.baseElevation) &&
                  finite(wall.start) && finite(wall.end))
          << id;
      EXPECT_TRUE(std::isfinite(slab.depth) && std::isfinite(slab.elevation) && std::isfinite(slab.slopeAngle) &&
                  finite(slab.slopeAxisStart) && finite(slab.slopeAxisEnd))
          << id;
      for (const auto& p : slab.outline) EXPECT_TRUE(finite(p)) << id;
      for (const auto& o : found)
        EXPECT_TRUE(std::isfinite(o.offset) && std::isfinite(o.elevation) && std::isfinite(o.width) &&
                    std::isfinite(o.height) && finite(o.position))
            << id;
      openings += found.size();
    }
    std::printf("%s: %zu walls, %zu slabs, %zu openings answered\n", file.c_str(), walls, slabs, openings);
  }
}

}  // namespace

namespace {

struct Figures {
  size_t meshes = 0, triangles = 0;
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
};

// Per product: meshes, triangles and box, points taken through `undo`.
std::map<int, Figures> figuresOf(const morvtest::Meshes& meshes, double scale, double dx, double dy) {
  std::map<int, Figures> figures;
  for (const auto& mesh : meshes.meshes) {
    Figures& f = figures[mesh.productId];
    ++f.meshes;
    for (size_t i = 0; i < mesh.faces.size(); i += static_cast<size_t>(std::labs(mesh.faces[i])) + 1)
      if (mesh.faces[i] >= 3) f.triangles += static_cast<size_t>(mesh.faces[i]) - 2;
    for (const auto& v : mesh.vertices) {
      const double p[3] = {(v[0] - dx) / scale, (v[1] - dy) / scale, v[2] / scale};
      for (int k = 0; k < 3; ++k) {
        f.low[k] = std::min(f.low[k], p[k]);
        f.high[k] = std::max(f.high[k], p[k]);
      }
    }
  }
  return figures;
}

// The IFC SDK backend draws what the IFC++ backend exports: the same products, as many meshes each, the same
// triangles and boxes once the view's set-up (1.08 p + (960, 540, 0)) is undone.
TEST(IfcBackends, ExportTheSameMeshes) {
  for (const std::string& file : comparedFiles()) {
    SCOPED_TRACE(file);
    BothLoaded both(file);
    morvtest::Meshes ifcppMeshes, odaMeshes;
    IFCPP::ExportIFC(&both.ifcpp, &morvtest::Meshes::collect, &ifcppMeshes);
    IFC::Init();
    both.oda->ExportIFC(&morvtest::Meshes::collect, &odaMeshes);
    IFC::Uninit();

    const auto expected = figuresOf(ifcppMeshes, 1.0, 0.0, 0.0);
    const auto drawn = figuresOf(odaMeshes, 1.08, 960.0, 540.0);
    ASSERT_EQ(drawn.size(), expected.size());
    for (const auto& [id, e] : expected) {
      SCOPED_TRACE(id);
      ASSERT_EQ(drawn.count(id), 1u);
      const Figures& d = drawn.at(id);
      EXPECT_EQ(d.meshes, e.meshes);
      EXPECT_NEAR(static_cast<double>(d.triangles), static_cast<double>(e.triangles), 0.005 * e.triangles);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(d.low[k], e.low[k], 1e-6 * (1 + std::abs(e.low[k])));
        EXPECT_NEAR(d.high[k], e.high[k], 1e-6 * (1 + std::abs(e.high[k])));
      }
    }
    std::printf("%s: %zu products, %zu meshes, %zu triangles through both\n", file.c_str(), drawn.size(),
                odaMeshes.meshes.size(), odaMeshes.triangles());
  }
}

}  // namespace

namespace {

// The export's failure paths: before the SDK is started, a layout helper that is no device, drawables that
// throw (each is dropped and the export goes on), a handle without a file.
TEST(IfcBackends, OdaExportFaults) {
  BothLoaded both(morvtest::dataPath("ifc4/queries.ifc"));
  morvtest::Meshes placed;
  IFCPP::ExportIFC(&both.ifcpp, &morvtest::Meshes::collect, &placed);
  ODAIFC::MyServices* services = both.services();
  morvtest::Meshes meshes;
  try {
    ODAIFC::ExportIFC(services, &morvtest::Meshes::collect, &meshes);
    ADD_FAILURE() << "no throw before the SDK is started";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  IFC::Init();
  odIfcFaultHooks().layoutHelperNoDevice = true;
  EXPECT_THROW(ODAIFC::ExportIFC(services, &morvtest::Meshes::collect, &meshes), OdError_NotThatKindOfClass);
  odIfcFaultHooks() = OdIfcFaultHooks();
  odIfcFaultHooks().drawableThrows = true;
  ODAIFC::ExportIFC(services, &morvtest::Meshes::collect, &meshes);
  odIfcFaultHooks() = OdIfcFaultHooks();
  EXPECT_TRUE(meshes.meshes.empty());
  ODAIFC::ExportIFC(services, &morvtest::Meshes::collect, &meshes);
  EXPECT_EQ(meshes.meshes.size(), placed.meshes.size());
  void* empty = ODAIFC::CreateIFCContext();
  ODAIFC::ExportIFC(empty, &morvtest::Meshes::collect, &meshes);
  ODAIFC::FreeIFC(empty);
  EXPECT_EQ(meshes.meshes.size(), placed.meshes.size());
  IFC::Uninit();
}

}  // namespace
