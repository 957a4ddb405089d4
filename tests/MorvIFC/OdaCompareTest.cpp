// Both backends on the same files: the same tree and the same project length unit; every query of the IFC SDK
// backend on every instance answers without throwing and writes only finite numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "IfcPlusPlusBackend/IfcPlusPlus.h"
#include "IfcPlusPlusBackend/Load.h"
#include "IfcTestSupport.h"
#include "IfcppFixture.h"
#include "OdaIfcBackend/MyServices.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;

void collectPair(int parent, int id, const std::wstring&, const std::wstring&, void* user) {
  static_cast<Pairs*>(user)->emplace_back(parent, id);
}

std::vector<std::string> comparedFiles() {
  std::vector<std::string> files = morvtest::corpusFiles();
  for (const char* fixture : {"ifc4/queries.ifc", "ifc2x3/queries.ifc", "ifc4/walls.ifc", "ifc2x3/box_millimetre.ifc"})
    files.push_back(morvtest::dataPath(fixture));
  return files;
}

TEST(IfcBackends, GiveTheSameTreeAndProjectUnit) {
  for (const std::string& file : comparedFiles()) {
    SCOPED_TRACE(file);
    IFCPP::ContextData ifcpp;
    int units = 0;
    ASSERT_TRUE(IFCPP::LoadModel(morvtest::wide(file).c_str(), ifcpp, units, 0));
    Pairs ifcppTree, odaTree;
    IFCPP::ExportHierarchy(&ifcpp, &collectPair, &ifcppTree);

    auto* services = static_cast<ODAIFC::MyServices*>(ODAIFC::CreateIFCContext());
    // The model the IFC++ backend's load made: both backends read through one front end.
    services->ifcFile = ifctest::fileOverModel(ifcpp.model, file);
    ODAIFC::ExportHierarchy(services, &collectPair, &odaTree);
    EXPECT_EQ(ODAIFC::GetProjectUnits(services), units);
    ODAIFC::FreeIFC(services);

    std::sort(ifcppTree.begin(), ifcppTree.end());
    std::sort(odaTree.begin(), odaTree.end());
    EXPECT_EQ(odaTree, ifcppTree);
  }
}

bool finite(const IFCDATA::point2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

TEST(IfcBackends, EveryQueryOnEveryInstanceAnswersWithFiniteNumbers) {
  for (const std::string& file : comparedFiles()) {
    SCOPED_TRACE(file);
    IFCPP::ContextData ifcpp;
    int units = 0;
    ASSERT_TRUE(IFCPP::LoadModel(morvtest::wide(file).c_str(), ifcpp, units, 0));
    auto context = IFC::Context::CreateContext(IFC::Context::OdaIfc);
    ODAIFC::MyServices* services = dynamic_cast<ODAIFC::Context&>(*context).services();
    services->ifcFile = ifctest::fileOverModel(ifcpp.model, file);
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
