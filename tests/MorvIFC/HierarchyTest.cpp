// The IFC++ backend's spatial hierarchy: order, parents, type names and names of every object below the project.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Context/IfcContext.h"
#include "IfcPlusPlusBackend/IfcPlusPlus.h"
#include "IfcTestSupport.h"

namespace {

using Node = std::tuple<int, int, std::wstring, std::wstring>;  // parent, id, type name, name

// Appends one node per call as the callback of IFCPP::ExportHierarchy; user must point to a
// std::vector<Node>, and the arguments are stored in the order they arrive, parent first.
void collect(int parent, int id, const std::wstring& type, const std::wstring& name, void* user) {
  static_cast<std::vector<Node>*>(user)->emplace_back(parent, id, type, name);
}

// Keeps the nodes in the order the export reports them, so comparing against an expected list
// checks order as well as content.
std::vector<Node> treeOf(void* handle) {
  std::vector<Node> nodes;
  IFCPP::ExportHierarchy(handle, &collect, &nodes);
  return nodes;
}

// Pairs a fixture path under the test data folder with its whole expected tree, listed in report
// order.
struct TreeCase {
  const char* fixture;
  std::vector<Node> expected;
};

// Lets googletest name each parameter by its fixture path in test names and failure messages.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.fixture; }

class IfcHierarchy : public ::testing::TestWithParam<TreeCase> {};

// Depth first, each child before its own children; parts before contained elements; a contained element
// without a Name is named by its ObjectType.
TEST_P(IfcHierarchy, ReportsEveryObjectBelowTheProjectDepthFirst) {
  morvtest::Handle handle;
  ASSERT_TRUE(handle.load(morvtest::dataFile(GetParam().fixture)));
  EXPECT_EQ(treeOf(handle.h), GetParam().expected);
}

// Both fixtures end with the second storey and its arc wall, reported only after every element of
// the first storey because the walk is depth first.
const std::vector<Node> kStorey2{{32, 36, L"IfcBuildingStorey", L"Level 2"}, {36, 200, L"IfcWallStandardCase", L"Wall arc"}};

// The site is reported with parent 0, then the building and the first storey, then that storey's
// elements, then the second storey.
std::vector<Node> tree(std::vector<Node> storey1) {
  std::vector<Node> nodes{{0, 30, L"IfcSite", L"Site"},
                          {30, 32, L"IfcBuilding", L"Building"},
                          {32, 34, L"IfcBuildingStorey", L"Level 1"}};
  nodes.insert(nodes.end(), storey1.begin(), storey1.end());
  nodes.insert(nodes.end(), kStorey2.begin(), kStorey2.end());
  return nodes;
}

// The IFC2x3 fixture has no indexed wall, so its first storey lists four elements where IFC4 lists
// five.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, IfcHierarchy,
    ::testing::Values(TreeCase{"ifc4/queries.ifc", tree({{34, 100, L"IfcWallStandardCase", L"Wall straight"},
                                                          {34, 300, L"IfcWallStandardCase", L"Wall indexed"},
                                                          {34, 400, L"IfcWall", L"Plain wall"},
                                                          {34, 500, L"IfcSlab", L"Floor"},
                                                          {34, 600, L"IfcBuildingElementProxy", L"Cube type"}})},
                      TreeCase{"ifc2x3/queries.ifc", tree({{34, 100, L"IfcWallStandardCase", L"Wall straight"},
                                                            {34, 400, L"IfcWall", L"Plain wall"},
                                                            {34, 500, L"IfcSlab", L"Floor"},
                                                            {34, 600, L"IfcBuildingElementProxy", L"Cube type"}})}));

TEST(IfcHierarchyParts, PartsFollowTheirWholeAndAPartWithoutNameHasNone) {
  // A part of the cube without Name but with an ObjectType, and one with a Name, aggregated by two relations.
  const std::wstring path = morvtest::fixtureVariant(
      "ifc4/queries.ifc", "hierarchy_parts",
      {{"ENDSEC;\nEND-ISO", "#900=IFCBUILDINGELEMENTPROXY('0Part000000000000000Q1',$,$,$,'Part type',$,$,$,$);\n"
                            "#901=IFCBUILDINGELEMENTPROXY('0Part000000000000000Q2',$,'Named part',$,$,$,$,$,$);\n"
                            "#902=IFCRELAGGREGATES('0Agg000000000000000Q09',$,$,$,#600,(#900));\n"
                            "#903=IFCRELAGGREGATES('0Agg000000000000000Q10',$,$,$,#600,(#901));\n"
                            "ENDSEC;\nEND-ISO"}});
  morvtest::Handle handle;
  ASSERT_TRUE(handle.load(path));
  const std::vector<Node> nodes = treeOf(handle.h);
  auto cube = std::find(nodes.begin(), nodes.end(), Node{34, 600, L"IfcBuildingElementProxy", L"Cube type"});
  ASSERT_NE(cube, nodes.end());
  // Three nodes from the cube onwards keep cube[1] and cube[2] in range; the parts must follow
  // their whole directly, in the order of their relations #902 then #903, and part 900 gets an
  // empty name despite its ObjectType.
  ASSERT_GE(nodes.end() - cube, 3);
  EXPECT_EQ(cube[1], (Node{600, 900, L"IfcBuildingElementProxy", L""}));
  EXPECT_EQ(cube[2], (Node{600, 901, L"IfcBuildingElementProxy", L"Named part"}));
}

TEST(IfcHierarchyParts, TheContextForwardsToTheExport) {
  auto context = IFC::Context::CreateContext(IFC::Context::IfcPlusPlus);
  int units = 0;
  ASSERT_TRUE(context->LoadIFC(morvtest::dataFile("ifc4/queries.ifc").c_str(), units));
  std::vector<Node> nodes;
  context->ExportHierarchy(&collect, &nodes);
  // Site, building, first storey, its five elements, the second storey and its wall: 3 + 5 + 2 =
  // 10.
  EXPECT_EQ(nodes.size(), 10u);
}

// A null handle and a context with nothing loaded both yield no nodes.
TEST(IfcHierarchyParts, NothingIsReportedWithoutAModelOrCallback) {
  EXPECT_TRUE(treeOf(nullptr).empty());
  morvtest::Handle fresh;
  EXPECT_TRUE(treeOf(fresh.h).empty());
  morvtest::Handle loaded;
  ASSERT_TRUE(loaded.load(morvtest::dataFile("ifc4/queries.ifc")));
  // There is no expectation here; the test passes if the export returns without using the null
  // callback.
  IFCPP::ExportHierarchy(loaded.h, nullptr, nullptr);
}

}  // namespace
