// Every product of every corpus file whose body the file makes of closed solids comes out closed, each edge used
// once each way, and enclosing a positive volume; or the error text names it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcClosedShell.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcMappedItem.h>
#include <ifcpp/IFC4/include/IfcPolygonalFaceSet.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcRepresentationMap.h>
#include <ifcpp/IFC4/include/IfcShellBasedSurfaceModel.h>
#include <ifcpp/IFC4/include/IfcTriangulatedFaceSet.h>

#include "IfcPlusPlusBackend/Load.h"
#include "IfcTestSupport.h"
#include "frontend/ModelConverter.h"

namespace {

// The kinds of item the standard makes closed solids of, by their class names; face sets and shell based surface
// models are so when they say they are closed.
const std::set<std::string_view> kSolidClasses = {
    "IfcExtrudedAreaSolid",        "IfcExtrudedAreaSolidTapered", "IfcRevolvedAreaSolid",
    "IfcRevolvedAreaSolidTapered", "IfcSurfaceCurveSweptAreaSolid", "IfcFixedReferenceSweptAreaSolid",
    "IfcSweptDiskSolid",           "IfcSweptDiskSolidPolygonal",  "IfcFacetedBrep",
    "IfcFacetedBrepWithVoids",     "IfcAdvancedBrep",             "IfcAdvancedBrepWithVoids",
    "IfcBooleanResult",            "IfcBooleanClippingResult",    "IfcBlock",
    "IfcRectangularPyramid",       "IfcRightCircularCone",        "IfcRightCircularCylinder",
    "IfcSphere",                   "IfcCsgSolid"};

bool closedSolid(const IfcRepresentationItem& item) {
  const std::string_view name = item.className();
  if (kSolidClasses.count(name)) return true;
  if (const auto* set = dynamic_cast<const IfcTessellatedFaceSet*>(&item)) {
    const shared_ptr<IfcBoolean>* closed = nullptr;
    if (const auto* triangles = dynamic_cast<const IfcTriangulatedFaceSet*>(set)) closed = &triangles->m_Closed;
    if (const auto* polygons = dynamic_cast<const IfcPolygonalFaceSet*>(set)) closed = &polygons->m_Closed;
    return closed && *closed && (*closed)->m_value;
  }
  if (const auto* shells = dynamic_cast<const IfcShellBasedSurfaceModel*>(&item)) {
    for (const auto& shell : shells->m_SbsmBoundary)
      if (!dynamic_pointer_cast<IfcClosedShell>(shell)) return false;
    return !shells->m_SbsmBoundary.empty();
  }
  return false;
}

// Whether every item of the representation, through mapped items, is a closed solid; count: how many.
bool allClosedSolids(const IfcRepresentation& representation, size_t& count, int depth = 0) {
  if (depth > 20) return false;
  for (const auto& item : representation.m_Items) {
    if (!item) continue;
    if (const auto* mapped = dynamic_cast<const IfcMappedItem*>(item.get())) {
      const auto& source = mapped->m_MappingSource;
      if (!source || !source->m_MappedRepresentation ||
          !allClosedSolids(*source->m_MappedRepresentation, count, depth + 1))
        return false;
      continue;
    }
    if (!closedSolid(*item)) return false;
    ++count;
  }
  return true;
}

bool isBody(const std::wstring& identifier) {
  std::wstring lower = identifier;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  return lower == L"body";
}

// Whether the product's bodies are all made of closed solids (and there is one).
bool bodyOfClosedSolids(const IfcProduct& product) {
  if (!product.m_Representation) return false;
  size_t solids = 0;
  for (const auto& representation : product.m_Representation->m_Representations) {
    if (!representation || !representation->m_RepresentationIdentifier ||
        !isBody(representation->m_RepresentationIdentifier->m_value))
      continue;
    if (!allClosedSolids(*representation, solids)) return false;
  }
  return solids > 0;
}

// What is wrong with a flat mesh as a closed solid: its vertices taken as one where their coordinates are equal,
// each edge must be used as often one way as the other and the volume be positive. Empty when nothing is.
std::string faultOf(const IfcFrontEnd::FlatMesh& mesh) {
  std::map<std::array<double, 3>, int> index;
  std::vector<int> merged;
  std::vector<morvtest::Point> points;
  for (size_t i = 0; i + 2 < mesh.points.size(); i += 3) {
    const std::array<double, 3> p{mesh.points[i], mesh.points[i + 1], mesh.points[i + 2]};
    auto [slot, fresh] = index.try_emplace(p, static_cast<int>(points.size()));
    if (fresh) points.push_back(p);
    merged.push_back(slot->second);
  }
  std::map<std::pair<int, int>, int> uses;
  double volume = 0;
  for (size_t i = 0; i < mesh.faces.size(); i += static_cast<size_t>(mesh.faces[i]) + 1) {
    const size_t n = static_cast<size_t>(mesh.faces[i]);
    for (size_t k = 0; k < n; ++k)
      ++uses[{merged[static_cast<size_t>(mesh.faces[i + 1 + k])], merged[static_cast<size_t>(mesh.faces[i + 1 + (k + 1) % n])]}];
    // Measured from the mesh's first point, which keeps georeferenced coordinates from cancelling the volume.
    auto at = [&](size_t k) {
      const morvtest::Point& p = points[static_cast<size_t>(merged[static_cast<size_t>(mesh.faces[i + 1 + k])])];
      return morvtest::Point{p[0] - points[0][0], p[1] - points[0][1], p[2] - points[0][2]};
    };
    for (size_t k = 1; k + 1 < n; ++k) volume += morvtest::coneVolume(at(0), at(k), at(k + 1));
  }
  // Solids that touch along an edge use it twice each way.
  size_t unmatched = 0;
  for (const auto& [edge, count] : uses) {
    auto back = uses.find({edge.second, edge.first});
    if (back == uses.end() || back->second != count) ++unmatched;
  }
  if (unmatched) return std::to_string(unmatched) + " edge(s) used more often one way than the other";
  if (!(volume > 0)) return "volume " + std::to_string(volume);
  return {};
}

// Unit cubes of faceted breps written with the faults exporters make, each healed into a closed cube (its volume
// worked out from the file's points: 1 m3) or, where no healing closes it, named with its item and why.
struct Repair {
  int product;
  const char* fault;
  bool healed;
};

const Repair kRepairs[] = {
    {100, "every face wound inwards", true},
    {200, "the top face's points 3e-7 m off the sides'", true},
    {300, "a side split in two where its neighbours are not", true},
    {400, "no top face", false},
    {500, "two faces wound inwards", true},
};

TEST(ClosedSolids, ExportersFaultsAreHealedOrNamed) {
  morvtest::Handle handle;
  ASSERT_TRUE(handle.load(morvtest::dataFile("ifc4/closed_solid_repairs.ifc")));
  const morvtest::Meshes meshes = handle.meshes();
  const std::wstring error = handle.error();
  for (const Repair& repair : kRepairs) {
    SCOPED_TRACE(repair.fault);
    const morvtest::Solid solid(meshes, repair.product);
    if (repair.healed) {
      EXPECT_TRUE(solid.closedAndConsistent());
      // Points welded move by up to a millionth of the cube's size.
      EXPECT_NEAR(solid.volume(), 1.0, 1e-6);
      EXPECT_FALSE(morvtest::names(error, repair.product)) << std::string(error.begin(), error.end());
    } else {
      EXPECT_NE(error.find(L"#" + std::to_wstring(repair.product) +
                           L"=IfcBuildingElementProxy item #1128=IfcFacetedBrep (4 side(s) of its faces meet no other "
                           L"face)"),
                std::wstring::npos)
          << std::string(error.begin(), error.end());
    }
  }
  EXPECT_NE(error.find(L"1 product(s) have an item the file makes a closed solid of that came out open"),
            std::wstring::npos);
}

class CorpusClosedSolids : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusClosedSolids, AreClosedWithAPositiveVolumeOrNamed) {
  IFCPP::ContextData data;
  int units = 0;
  ASSERT_TRUE(IFCPP::LoadModel(morvtest::wide(GetParam()).c_str(), data, units, 0));
  auto& converter = static_cast<IfcFrontEnd::ModelConverter&>(*data.converter);
  size_t checked = 0, named = 0;
  for (const auto& [id, product] : converter.getShapeInputData()) {
    auto ifcProduct = dynamic_pointer_cast<IfcProduct>(product->m_ifc_object_definition.lock());
    if (!ifcProduct || !bodyOfClosedSolids(*ifcProduct)) continue;
    std::string fault;
    bool drawn = false;
    for (const auto& representation : product->m_vec_representations) {
      if (!representation || !isBody(representation->m_representation_identifier)) continue;
      for (const auto& item : representation->m_vec_item_data) {
        const IfcFrontEnd::FlatItem* flat = item ? converter.flatItem(*item) : nullptr;
        for (const IfcFrontEnd::FlatMesh& mesh : flat ? flat->meshes : std::vector<IfcFrontEnd::FlatMesh>()) {
          drawn = true;
          if (fault.empty()) fault = faultOf(mesh);
        }
      }
    }
    if (!drawn) continue;  // products drawn without a shape have a line of their own
    ++checked;
    if (fault.empty()) continue;
    const bool told = morvtest::names(data.errorText, id);
    named += told ? 1 : 0;
    EXPECT_TRUE(told) << "#" << id << " " << ifcProduct->className() << ": " << fault;
  }
  std::printf("%s: %zu products of closed solids checked, %zu not closed and named\n", GetParam().c_str(), checked,
              named);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusClosedSolids, ::testing::ValuesIn(morvtest::corpusFiles()), morvtest::corpusName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusClosedSolids);

}  // namespace
