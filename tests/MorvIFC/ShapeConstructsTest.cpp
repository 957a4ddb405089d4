// Faces with holes, composite profiles and both layouts of a triangulated face set's fifth attribute, through both
// backends: closed meshes facing outwards that enclose what the file's own values give.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcCartesianTransformationOperator.h>
#include <ifcpp/IFC4/include/IfcClosedShell.h>
#include <ifcpp/IFC4/include/IfcFace.h>
#include <ifcpp/IFC4/include/IfcFaceOuterBound.h>
#include <ifcpp/IFC4/include/IfcFacetedBrep.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcMappedItem.h>
#include <ifcpp/IFC4/include/IfcPolyLoop.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcRepresentationMap.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/UnitConverter.h>

#include "IfcPlusPlusBackend/IfcPlusPlus.h"
#include "IfcPlusPlusBackend/Load.h"
#include "IfcTestSupport.h"

namespace {

using morvtest::Meshes;
using morvtest::Point;
using morvtest::Solid;

enum class Backend { IfcPlusPlus, Sdk };

const Backend kBackends[] = {Backend::IfcPlusPlus, Backend::Sdk};

const char* nameOf(Backend backend) { return backend == Backend::IfcPlusPlus ? "IFC++" : "IFC SDK"; }

// The meshes a backend delivers for the file, in metres, and its error text (the IFC SDK backend's has none). The
// IFC SDK draws in the file's length unit, of `metres` each, through its view's set-up, 1.08 p + (960, 540, 0).
Meshes loaded(Backend backend, const std::wstring& path, std::wstring& error, double metres = 1) {
  Meshes meshes;
  int units = 6;  // metres
  if (backend == Backend::IfcPlusPlus) {
    morvtest::Handle handle;
    EXPECT_TRUE(handle.load(path, units));
    meshes = handle.meshes();
    error = handle.error();
    return meshes;
  }
  IFC::Init();
  {
    std::shared_ptr<IFC::Context> context = IFC::Context::CreateContext(IFC::Context::OdaIfc);
    EXPECT_TRUE(context->LoadIFC(path.c_str(), units));
    context->ExportIFC(&Meshes::collect, &meshes);
    context->GetError(error);
  }
  IFC::Uninit();
  for (morvtest::Mesh& mesh : meshes.meshes)
    for (std::vector<double>& v : mesh.vertices)
      v = {(v[0] - 960) / 1.08 * metres, (v[1] - 540) / 1.08 * metres, v[2] / 1.08 * metres};
  return meshes;
}

// Whether every mesh of the product is closed, each edge met once each way.
bool everyMeshClosed(const Meshes& meshes, int product) {
  size_t seen = 0;
  for (const morvtest::Mesh& mesh : meshes.meshes) {
    if (mesh.productId != product) continue;
    Meshes one;
    one.meshes.push_back(mesh);
    if (!Solid(one).closedAndConsistent()) return false;
    ++seen;
  }
  return seen > 0;
}

void expectClosedWithVolume(const Meshes& meshes, int product, double volume, double relative) {
  SCOPED_TRACE("#" + std::to_string(product));
  const Solid solid(meshes, product);
  ASSERT_FALSE(solid.points.empty());
  EXPECT_TRUE(everyMeshClosed(meshes, product));
  EXPECT_NEAR(solid.volume(), volume, relative * volume);
}

// Faceted breps whose faces have holes: a frame 4 x 4 x 1 with a 2 x 2 hole through it, its bottom face listing
// the hole before its outer bound, its top face's hole running as the outer bound does and reversed by its
// orientation; also with no bound marked as the outer one, and with the outer bound reversed twice over.
struct HoleCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> changes;
};

void PrintTo(const HoleCase& c, std::ostream* os) { *os << c.name; }

class FacesWithHoles : public ::testing::TestWithParam<HoleCase> {};

TEST_P(FacesWithHoles, CloseTheBrepFacingOutwards) {
  const HoleCase& c = GetParam();
  const std::wstring path = c.changes.empty() ? morvtest::dataFile("ifc4/faceted_brep_holes.ifc")
                                              : morvtest::fixtureVariant("ifc4/faceted_brep_holes.ifc",
                                                                         std::string("holes_") + c.name, c.changes);
  for (Backend backend : kBackends) {
    SCOPED_TRACE(nameOf(backend));
    std::wstring error;
    const Meshes meshes = loaded(backend, path, error);
    EXPECT_EQ(error, L"") << std::string(error.begin(), error.end());
    for (const auto& [product, x] : {std::pair{100, 10.0}, std::pair{200, 20.0}}) {
      expectClosedWithVolume(meshes, product, 4 * 4 - 2 * 2, 1e-12);
      const auto [low, high] = Solid(meshes, product).box();
      for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(low[k], (Point{x, 20, 30})[k], 1e-12) << "#" << product << " axis " << k;
        EXPECT_NEAR(high[k], (Point{x + 4, 24, 31})[k], 1e-12) << "#" << product << " axis " << k;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FacesWithHoles,
    ::testing::Values(HoleCase{"AsWritten", {}},
                      HoleCase{"NoBoundMarkedOuter", {{"#1103=IFCFACEOUTERBOUND", "#1103=IFCFACEBOUND"}}},
                      HoleCase{"OuterBoundReversedTwice",
                               {{"#1106=IFCFACEOUTERBOUND(#1105,.T.)", "#1106=IFCFACEOUTERBOUND(#1105,.F.)"},
                                {"#1105=IFCPOLYLOOP((#1001,#1003,#1005,#1007))",
                                 "#1105=IFCPOLYLOOP((#1007,#1005,#1003,#1001))"}}},
                      HoleCase{"IndexedVoidTurningAsItsOutline",
                               {{"#211=IFCINDEXEDPOLYGONALFACEWITHVOIDS((5,6,7,8),((16,15,14,13)))",
                                 "#211=IFCINDEXEDPOLYGONALFACEWITHVOIDS((5,6,7,8),((13,14,15,16)))"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Faces with voids that bound no face: each is drawn as well as it goes, or named, and the load goes on.
TEST(FacesWithHoles, ThatBoundNoFaceAreNamedOrDrawnWithoutHarm) {
  struct Case {
    const char* name;
    const char* face;
    bool named;  // in the error text as left out or drawn without one of its bounds
  };
  const Case cases[] = {
      {"VoidOnOnePoint", "((1,4,3,2),((9,9,9,9)))", true},
      {"VoidOfTwoPoints", "((1,4,3,2),((9,10)))", true},
      {"OutlineOnOnePoint", "((1,1,1,1),((9,10,11,12)))", true},
      {"VoidThroughTheOutlinesCorners", "((1,4,3,2),((1,9,4,10)))", false},
      {"VoidRunningBackOnItself", "((1,4,3,2),((9,10,9,10)))", false},
      {"PointsRepeatedAtOnce", "((1,1,4,3,2),((9,10,11,12,12)))", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = morvtest::fixtureVariant(
        "ifc4/faceted_brep_holes.ifc", std::string("void_") + c.name,
        {{"#210=IFCINDEXEDPOLYGONALFACEWITHVOIDS((1,4,3,2),((9,10,11,12)))",
          std::string("#210=IFCINDEXEDPOLYGONALFACEWITHVOIDS") + c.face}});
    for (Backend backend : kBackends) {
      SCOPED_TRACE(nameOf(backend));
      std::wstring error;
      const Meshes meshes = loaded(backend, path, error);
      EXPECT_FALSE(Solid(meshes, 200).points.empty());
      expectClosedWithVolume(meshes, 100, 4 * 4 - 2 * 2, 1e-12);
      if (backend == Backend::IfcPlusPlus) {
        EXPECT_EQ(error.find(L"#210=IfcIndexedPolygonalFaceWithVoids") != std::wstring::npos, c.named)
            << std::string(error.begin(), error.end());
      }
    }
  }
}

// The number of distinct points of a product's meshes that lie at height z.
size_t pointsAtHeight(const Solid& solid, double z) {
  size_t count = 0;
  for (const Point& p : solid.points) count += std::abs(p[2] - z) < 1e-9;
  return count;
}

TEST(CompositeProfiles, ExtrudeEveryProfileWithItsCapsAndHoles) {
  for (Backend backend : kBackends) {
    SCOPED_TRACE(nameOf(backend));
    std::wstring error;
    const Meshes meshes = loaded(backend, morvtest::dataFile("ifc4/composite_profiles.ifc"), error);
    EXPECT_EQ(error, L"") << std::string(error.begin(), error.end());
    expectClosedWithVolume(meshes, 200, (2 * 1 + 1 * 1) * 3, 1e-12);
    // The circle is drawn as a regular polygon of n corners: n sin(2 pi / n) / 2 of area.
    const Solid rectangleAndCircle(meshes, 300);
    const size_t n = pointsAtHeight(rectangleAndCircle, 30) - 4;
    ASSERT_GE(n, 8u);
    expectClosedWithVolume(meshes, 300, (2 * 1 + n * std::sin(2 * M_PI / n) / 2) * 2, 1e-9);
    expectClosedWithVolume(meshes, 400, 4 * 4 - 2 * 2 + 1 * 1, 1e-12);
    expectClosedWithVolume(meshes, 500, 2 * 1 + 4 * 4 - 2 * 2, 1e-12);
    // The derived rectangle turned a quarter about the profile's origin and moved 3 along -x: 1 wide, 2 long.
    const auto [low, high] = Solid(meshes, 500).box();
    EXPECT_NEAR(low[0], 70 - 3.5, 1e-12);
    EXPECT_NEAR(high[1], 20 + 4, 1e-12);
  }
}

// A composite profile of two disjoint rectangles, x 1..2 and 3..5 by y 0..1, revolved and swept: each outline its
// own solid, not the second a hole of the first.
TEST(CompositeProfiles, RevolveAndSweepEveryOutline) {
  for (Backend backend : kBackends) {
    SCOPED_TRACE(nameOf(backend));
    std::wstring error;
    const Meshes meshes = loaded(backend, morvtest::dataFile("ifc4/composite_profile_sweeps.ifc"), error);
    EXPECT_EQ(error, L"") << std::string(error.begin(), error.end());
    // Turned a quarter about y in k steps, each rectangle's sections regular polygons: Pappus' pi / 2 x (1.5 x 1 +
    // 4 x 2) with its arcs as chords, k sin(pi / 2 / k) in place of pi / 2.
    const Solid revolved(meshes, 100);
    ASSERT_FALSE(revolved.points.empty());
    ASSERT_EQ(revolved.points.size() % 8, 0u);
    const double k = static_cast<double>(revolved.points.size() / 8 - 1);
    ASSERT_GE(k, 2);
    expectClosedWithVolume(meshes, 100, k * std::sin(M_PI / 2 / k) * (1.5 * 1 + 4 * 2), 1e-12);
    const auto [low, high] = revolved.box();
    for (size_t axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(low[axis], (Point{10, 20, 30 - 5})[axis], 1e-12) << "axis " << axis;
      EXPECT_NEAR(high[axis], (Point{10 + 5, 21, 30})[axis], 1e-12) << "axis " << axis;
    }
    for (int product : {200, 300}) expectClosedWithVolume(meshes, product, 3 * 5, 1e-12);
  }
}

TEST(TriangulatedFaceSets, TellTheFifthAttributeByItsValues) {
  for (Backend backend : kBackends) {
    SCOPED_TRACE(nameOf(backend));
    std::wstring error;
    const Meshes meshes = loaded(backend, morvtest::dataFile("ifc4/face_set_fifth_attribute.ifc"), error);
    for (int product : {500, 600, 700}) {
      expectClosedWithVolume(meshes, product, 2 * 3 * 4, 1e-12);
      const auto [low, high] = Solid(meshes, product).box();
      EXPECT_NEAR(high[2] - low[2], 4, 1e-12) << "#" << product;
    }
    if (backend == Backend::IfcPlusPlus) {
      EXPECT_NE(error.find(L"read the fifth attribute of 2 face set(s) as the normal index of the first IFC4 release"),
                std::wstring::npos)
          << std::string(error.begin(), error.end());
    }
  }
}

// The volume a faceted brep encloses by the file's values: over its faces, a third of the height of the face's
// plane over the origin times its area (its outer bound's, less its holes', each hole whichever way it runs).
double brepVolume(const IfcFacetedBrep& brep) {
  auto pointOf = [](const shared_ptr<IfcCartesianPoint>& point) {
    Point p{0, 0, 0};
    for (size_t k = 0; k < 3 && k < point->m_Coordinates.size(); ++k) p[k] = point->m_Coordinates[k]->m_value;
    return p;
  };
  auto areaVector = [&](const IfcFaceBound& bound, Point& first) {
    const auto& polygon = dynamic_cast<const IfcPolyLoop&>(*bound.m_Bound).m_Polygon;
    Point area{0, 0, 0};
    for (size_t i = 0; i < polygon.size(); ++i) {
      const Point a = pointOf(polygon[i]), b = pointOf(polygon[(i + 1) % polygon.size()]);
      area[0] += (a[1] * b[2] - a[2] * b[1]) / 2;
      area[1] += (a[2] * b[0] - a[0] * b[2]) / 2;
      area[2] += (a[0] * b[1] - a[1] * b[0]) / 2;
    }
    const double sign = bound.m_Orientation && !bound.m_Orientation->m_value ? -1 : 1;
    for (double& value : area) value *= sign;
    first = pointOf(polygon[0]);
    return area;
  };
  double volume = 0;
  for (const shared_ptr<IfcFace>& face : brep.m_Outer->m_CfsFaces) {
    const IfcFaceBound* outer = face->m_Bounds[0].get();
    for (const auto& bound : face->m_Bounds)
      if (dynamic_cast<const IfcFaceOuterBound*>(bound.get())) outer = bound.get();
    Point on{0, 0, 0}, ignored;
    Point area = areaVector(*outer, on);
    const Point outerArea = area;
    for (const auto& bound : face->m_Bounds) {
      if (bound.get() == outer) continue;
      const Point hole = areaVector(*bound, ignored);
      const double against = hole[0] * outerArea[0] + hole[1] * outerArea[1] + hole[2] * outerArea[2] > 0 ? -1 : 1;
      for (size_t k = 0; k < 3; ++k) area[k] += against * hole[k];
    }
    volume += (on[0] * area[0] + on[1] * area[1] + on[2] * area[2]) / 3;
  }
  return volume;
}

// The volume of a product's faceted breps, through mapped items, in the file's length unit cubed.
double productBrepVolume(const IfcProduct& product) {
  double volume = 0;
  std::function<void(const IfcRepresentation&, double)> add = [&](const IfcRepresentation& representation,
                                                                 double scale) {
    for (const auto& item : representation.m_Items) {
      if (auto brep = dynamic_cast<const IfcFacetedBrep*>(item.get())) volume += brepVolume(*brep) * std::pow(scale, 3);
      if (auto mapped = dynamic_cast<const IfcMappedItem*>(item.get())) {
        const auto& target = mapped->m_MappingTarget;
        add(*mapped->m_MappingSource->m_MappedRepresentation,
            scale * (target && target->m_Scale ? target->m_Scale->m_value : 1.0));
      }
    }
  };
  for (const auto& representation : product.m_Representation->m_Representations) {
    if (representation->m_RepresentationIdentifier &&
        representation->m_RepresentationIdentifier->m_value != L"Body")
      continue;
    add(*representation, 1);
  }
  return volume;
}

// Products of real files, each closed and enclosing what the file's values give, through both backends, and every
// cut made: faceted breps whose faces have holes (some listed before their outer bounds), by their faces' values; a composite
// profile of two rectangles extruded, (0.0427499903142 - 0.0302500044704 + 0.04275 - 0.0297500044704) x
// (2.15 - 2.13700000447) x 1.30162267373; two closed face sets, boxes of 24 x 0.3 x 3.2 and 24.4 x 0.1 x 3.4, the
// second's normal index written flat.
TEST(CorpusProducts, EncloseWhatTheirValuesGive) {
  const std::string corpus = morvtest::corpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  struct Checked {
    const char* file;
    std::vector<std::pair<int, double>> products;  // each with its volume in m3 (to five figures where by faces)
    bool byFaces;                                    // the volume is worked out from the product's faceted breps
  };
  // The wall's brep has its windows' holes: its openings, boxes through those holes, take nothing more away.
  const double window = 0.096748625, chair = 0.0092384649, otherWindow = 0.0447391, wall = 7.6882552;
  const Checked checked[] = {
      {"more/ifc/SampleHouse4.ifc",
       {{33350, window}, {33515, window}, {33588, window}, {36107, window}, {41597, chair}, {41644, chair},
        {1229, wall}},
       true},
      {"more/ifc/tested_sample_project.ifc",
       {{6518, otherWindow}, {6563, otherWindow}, {6595, otherWindow}, {6627, otherWindow}, {6659, otherWindow},
        {6691, otherWindow}, {6723, otherWindow}, {6755, otherWindow}, {6787, otherWindow}},
       true},
      {"more/ifc/ISSUE_044_test_IFCCOMPOSITEPROFILEDEF.ifc",
       {{704, (0.0427499903142 - 0.0302500044704 + 0.04275 - 0.0297500044704) * (2.15 - 2.13700000447) *
                  1.30162267373}},
       false},
      {"more/ifc/IfcTriangulatedFaceSet.ifc", {{1, 24 * 0.3 * 3.2 + 24.4 * 0.1 * 3.4}}, false},
  };
  size_t files = 0;
  for (const Checked& c : checked) {
    const std::string file = corpus + "/../" + c.file;
    if (!std::ifstream(file)) continue;
    ++files;
    SCOPED_TRACE(file);
    IFCPP::ContextData data;
    int units = 6;  // metres
    ASSERT_TRUE(IFCPP::LoadModel(morvtest::wide(file).c_str(), data, units, 0));
    const auto& entities = data.model->getMapIfcEntities();
    const double metres = data.model->getUnitConverter()->getLengthInMeterFactor();
    std::map<int, double> expected;
    for (const auto& [id, volume] : c.products) {
      expected[id] = volume;
      if (!c.byFaces) continue;
      auto product = entities.count(id) ? dynamic_pointer_cast<IfcProduct>(entities.at(id)) : nullptr;
      ASSERT_TRUE(product) << "#" << id;
      expected[id] = productBrepVolume(*product) * std::pow(metres, 3);
      EXPECT_NEAR(expected[id], volume, 1e-5 * volume) << "#" << id;
    }
    for (Backend backend : kBackends) {
      SCOPED_TRACE(nameOf(backend));
      std::wstring error;
      const Meshes meshes = loaded(backend, morvtest::wide(file), error, metres);
      for (const auto& [id, volume] : expected) expectClosedWithVolume(meshes, id, volume, 1e-6);
      EXPECT_EQ(error.find(L"could not be made"), std::wstring::npos) << std::string(error.begin(), error.end());
    }
  }
  if (!files) GTEST_SKIP() << "none of the files in the corpus";
}

}  // namespace
