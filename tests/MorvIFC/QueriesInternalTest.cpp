// Texts of IFC values, and the hierarchy and wall queries on the real files of the corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <ifcpp/IFC4/include/IfcAreaMeasure.h>
#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcDate.h>
#include <ifcpp/IFC4/include/IfcDateTime.h>
#include <ifcpp/IFC4/include/IfcDuration.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcIdentifier.h>
#include <ifcpp/IFC4/include/IfcInteger.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLogical.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcSlabTypeEnum.h>
#include <ifcpp/IFC4/include/IfcText.h>
#include <ifcpp/IFC4/include/IfcTime.h>
#include <ifcpp/IFC4/include/IfcTimeStamp.h>
#include <ifcpp/IFC4/include/IfcWallStandardCase.h>
#include <ifcpp/model/AttributeObject.h>
#include <ifcpp/model/BuildingModel.h>

#include "IfcPlusPlusBackend/ContextData.h"
#include "IfcPlusPlusBackend/IfcPlusPlus.h"
#include "IfcPlusPlusBackend/Load.h"
#include "frontend/ModelConverter.h"
#include "IfcPlusPlusBackend/Properties.h"
#include "IfcTestSupport.h"

namespace {

struct TextCase {
  const char* name;
  std::shared_ptr<BuildingObject> value;
  const wchar_t* text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class IfcValueText : public ::testing::TestWithParam<TextCase> {};

TEST_P(IfcValueText, FollowsTheTableOrTheStepText) {
  EXPECT_EQ(IFCPP::AttributeValueToText(GetParam().value), GetParam().text);
}

std::shared_ptr<BuildingObject> list(std::vector<std::shared_ptr<BuildingObject>> members) {
  return std::make_shared<AttributeObjectVector>(members);
}

INSTANTIATE_TEST_SUITE_P(
    Values, IfcValueText,
    ::testing::Values(
        TextCase{"label", std::make_shared<IfcLabel>(L"Wall A"), L"Wall A"},
        TextCase{"identifier", std::make_shared<IfcIdentifier>(L"W-1"), L"W-1"},
        TextCase{"boolean_true", std::make_shared<IfcBoolean>(true), L"1"},
        TextCase{"boolean_false", std::make_shared<IfcBoolean>(false), L"0"},
        TextCase{"date", std::make_shared<IfcDate>(L"2024-01-02"), L"2024-01-02"},
        TextCase{"date_time", std::make_shared<IfcDateTime>(L"2024-01-02T03:04:05"), L"2024-01-02T03:04:05"},
        TextCase{"duration", std::make_shared<IfcDuration>(L"P1D"), L"P1D"},
        TextCase{"integer", std::make_shared<IfcInteger>(-42), L"-42"},
        TextCase{"text", std::make_shared<IfcText>(L"free text"), L"free text"},
        TextCase{"time", std::make_shared<IfcTime>(L"12:00:00"), L"12:00:00"},
        TextCase{"time_stamp", std::make_shared<IfcTimeStamp>(1700000000), L"1700000000"},
        TextCase{"length", std::make_shared<IfcLengthMeasure>(2.0), L"2.000000"},
        TextCase{"positive_length", std::make_shared<IfcPositiveLengthMeasure>(0.125), L"0.125000"},
        TextCase{"guid", std::make_shared<IfcGloballyUniqueId>(L"0Wa11000000000000000Q1"), L"0Wa11000000000000000Q1"},
        TextCase{"real", std::make_shared<IfcReal>(-0.5), L"-0.500000"},
        TextCase{"slab_type", std::make_shared<IfcSlabTypeEnum>(IfcSlabTypeEnum::ENUM_ROOF), L".ROOF."},
        TextCase{"area_without_a_row", std::make_shared<IfcAreaMeasure>(1.5), L"1.5"},
        TextCase{"logical", std::make_shared<IfcLogical>(LOGICAL_UNKNOWN), L".U."},
        TextCase{"null", nullptr, L""},
        TextCase{"list", list({std::make_shared<IfcLabel>(L"a"), nullptr, list({std::make_shared<IfcInteger>(1)})}),
                 L"(IFCLABEL('a'),$,(IFCINTEGER(1)))"}));

TEST(IfcValueText, TheTableHoldsItsFifteenClasses) { EXPECT_EQ(IFCPP::ValueToText.size(), 15u); }

TEST(IfcValueText, DoublesHaveFourDecimalsAndAPoint) {
  EXPECT_EQ(IFCPP::FormatDouble(1.0), L"1.0000");
  EXPECT_EQ(IFCPP::FormatDouble(-3.14159), L"-3.1416");
  EXPECT_EQ(IFCPP::FormatDouble(123456789.5), L"123456789.5000");
}


void collectIds(int, int id, const std::wstring&, const std::wstring&, void* user) {
  static_cast<std::set<int>*>(user)->insert(id);
}

// Every product that the export draws is in the tree, except those IFC++ finds outside the spatial structure.
TEST(IfcCorpusQueries, TheTreeHoldsEveryDrawnProductInTheSpatialStructure) {
  const auto files = morvtest::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << morvtest::corpusDir();
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    IFCPP::ContextData data;
    int units = 0;
    ASSERT_TRUE(IFCPP::LoadModel(morvtest::wide(file).c_str(), data, units, 0));
    std::set<int> tree;
    IFCPP::ExportHierarchy(&data, &collectIds, &tree);
    morvtest::Meshes meshes;
    IFCPP::ExportIFC(&data, &morvtest::Meshes::collect, &meshes);
    auto& outside = static_cast<IfcFrontEnd::ModelConverter*>(data.converter.get())->getObjectsOutsideSpatialStructure();
    std::set<int> missing;
    for (const auto& mesh : meshes.meshes)
      if (!tree.count(mesh.productId) && !outside.count(mesh.productId)) missing.insert(mesh.productId);
    EXPECT_TRUE(missing.empty()) << missing.size() << " drawn products not in the tree, the first #" << *missing.begin();
    std::printf("%s: %zu objects in the tree, %zu outside the spatial structure\n", file.c_str(), tree.size(),
                outside.size());
  }
}

// duplex.ifc's walls: every axis is straight or an arc, a straight one has two distinct ends, and the openings
// measure what their names say ("M_Fixed:4835mm x 2420mm:..." or "...:0813 x 2420mm:...": width along the wall,
// then height).
TEST(IfcCorpusQueries, DuplexWallsHaveTheirAxesAndTheOpeningsTheirNamedSizes) {
  const std::string dir = morvtest::corpusDir();
  if (dir.empty() || !std::ifstream(dir + "/duplex.ifc")) GTEST_SKIP() << "no duplex.ifc in the corpus";
  IFCPP::ContextData data;
  int units = 0;
  ASSERT_TRUE(IFCPP::LoadModel(morvtest::wide(dir + "/duplex.ifc").c_str(), data, units, 0));
  const std::regex size("([0-9]+)(mm)? x ([0-9]+)mm");
  size_t walls = 0, straight = 0, openings = 0;
  for (const auto& [id, entity] : data.model->getMapIfcEntities()) {
    auto wall = dynamic_pointer_cast<IfcWallStandardCase>(entity);
    if (!wall) continue;
    SCOPED_TRACE(id);
    ++walls;
    const int type = IFCPP::GetWallRepresentationType(&data, id);
    EXPECT_TRUE(type == IFCDATA::AxisPolyline || type == IFCDATA::AxisTrimmedCurve) << type;
    if (type == IFCDATA::AxisPolyline) {
      IFCDATA::point2d start{}, end{};
      double depth = 0;
      EXPECT_TRUE(IFCPP::GetWallStraightPoints(&data, id, start, end, depth));
      EXPECT_GT(std::hypot(end.x - start.x, end.y - start.y), 1e-6);
      ++straight;
    }
    std::multiset<std::pair<long, long>> named, measured;
    for (const auto& weakRelation : wall->m_HasOpenings_inverse) {
      auto relation = weakRelation.lock();
      auto opening = relation ? dynamic_pointer_cast<IfcOpeningElement>(relation->m_RelatedOpeningElement) : nullptr;
      const std::wstring name = opening && opening->m_Name ? opening->m_Name->m_value : L"";
      const std::string narrow(name.begin(), name.end());
      std::smatch found;
      ASSERT_TRUE(std::regex_search(narrow, found, size)) << narrow;
      named.insert({std::stol(found[1]), std::stol(found[3])});
    }
    std::vector<IFCDATA::opening2d> result;
    IFCPP::GetWallOpenings(&data, id, result);
    for (const auto& o : result) measured.insert({std::lround(o.width * 1000), std::lround(o.height * 1000)});
    EXPECT_EQ(measured, named);
    openings += result.size();
  }
  EXPECT_GT(walls, 0u);
  std::printf("duplex.ifc: %zu standard-case walls, %zu straight, %zu openings measured\n", walls, straight, openings);
}

}  // namespace
