// Both backends on the same files: the same tree and the same project length unit.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
