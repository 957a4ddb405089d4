// Loading through the IFC++ backend: bad input, the process locale, unit fitting, error text and copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>

#include "Context/IfcContext.h"
#include "IfcPlusPlusBackend/IfcPlusPlus.h"
#include "IfcTestSupport.h"

using morvtest::dataFile;
using morvtest::Meshes;

namespace {

struct Handle {
  void* h = IFCPP::CreateIFCContext();
  ~Handle() { IFCPP::FreeIFC(h); }
  bool load(const std::wstring& path, int& units) { return IFCPP::LoadIFC(path.c_str(), h, units); }
  bool load(const std::wstring& path) {
    int units = 0;
    return load(path, units);
  }
  Meshes meshes() {
    Meshes out;
    IFCPP::ExportIFC(h, &Meshes::collect, &out);
    return out;
  }
  std::wstring error() {
    std::wstring text;
    IFCPP::GetError(h, text);
    return text;
  }
};

std::pair<double, double> rangeX(const Meshes& meshes) {
  double low = 1e300, high = -1e300;
  for (const auto& mesh : meshes.meshes)
    for (const auto& v : mesh.vertices) low = std::min(low, v[0]), high = std::max(high, v[0]);
  return {low, high};
}

struct BadInput {
  const char* name;
  std::wstring path;
  const wchar_t* expected;  // part of the error text
};

class LoadRejects : public ::testing::TestWithParam<BadInput> {};

TEST_P(LoadRejects, AnswersFalseWithReadableTextAndKeepsThePreviousModel) {
  Handle handle;
  ASSERT_TRUE(handle.load(dataFile("ifc4/box_metre.ifc")));
  ASSERT_FALSE(handle.error().size()) << "the fixture loads without errors";

  int units = 4;
  EXPECT_FALSE(handle.load(GetParam().path, units));
  EXPECT_EQ(units, 4);
  const std::wstring text = handle.error();
  EXPECT_NE(text.find(GetParam().expected), std::wstring::npos) << std::string(text.begin(), text.end());

  Meshes meshes = handle.meshes();
  ASSERT_EQ(meshes.meshes.size(), 1u) << "the box loaded before is still the model";
  EXPECT_EQ(rangeX(meshes), std::make_pair(10.0, 11.0));
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, LoadRejects,
    ::testing::Values(BadInput{"Missing", dataFile("no/such/file.ifc"), L"No such file"},
                      BadInput{"Folder", dataFile("ifc4"), L"folder"},
                      BadInput{"EmptyName", L"", L"No IFC file name"},
                      BadInput{"Empty", dataFile("bad/empty.ifc"), L"is empty"},
                      BadInput{"Truncated", dataFile("bad/truncated.ifc"), L"truncated"},
                      BadInput{"Binary", dataFile("bad/binary.ifc"), L"binary"},
                      BadInput{"Zip", dataFile("bad/archive.ifcZIP"), L"ZIP"},
                      BadInput{"Xml", dataFile("bad/ifcxml.ifc"), L"XML"},
                      BadInput{"NoProject", dataFile("bad/no_project.ifc"), L"no IfcProject"},
                      BadInput{"WrongReference", dataFile("bad/wrong_reference.ifc"), L"#67=IfcPolyline"},
                      BadInput{"UnknownSchema", dataFile("bad/unknown_schema.ifc"), L"CONFIG_CONTROL_DESIGN"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IfcLoad, NullPathAnswersFalse) {
  Handle handle;
  int units = 0;
  EXPECT_FALSE(IFCPP::LoadIFC(nullptr, handle.h, units));
  EXPECT_FALSE(handle.error().empty());
}

TEST(IfcLoad, LeavesTheProcessLocaleAsItWas) {
  // The machine need not have any named locale; C.UTF-8 stands for a host's own setting.
  const char* chosen = std::setlocale(LC_ALL, "C.UTF-8");
  if (!chosen) chosen = std::setlocale(LC_ALL, "C");
  const std::string before = std::setlocale(LC_ALL, nullptr);
  Handle handle;
  EXPECT_TRUE(handle.load(dataFile("ifc4/box_metre.ifc")));
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  std::setlocale(LC_ALL, "C");
}

struct UnitCase {
  const char* name;
  const char* file;
  int unitsIn;
  int unitsOut;
  std::pair<double, double> x;  // extent of the box along x in the delivered coordinates
};

class LoadUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(LoadUnits, ScalesGeometryToTheHostUnitAndReportsTheFileUnit) {
  const UnitCase& c = GetParam();
  Handle handle;
  int units = c.unitsIn;
  ASSERT_TRUE(handle.load(dataFile(c.file), units));
  EXPECT_EQ(units, c.unitsOut);
  auto [low, high] = rangeX(handle.meshes());
  EXPECT_NEAR(low, c.x.first, 1e-6 * std::abs(c.x.first) + 1e-9);
  EXPECT_NEAR(high, c.x.second, 1e-6 * std::abs(c.x.second) + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoadUnits,
    ::testing::Values(UnitCase{"MetreFileToMillimetres", "ifc4/box_metre.ifc", 4, 4, {10000, 11000}},
                      UnitCase{"MetreFileDetected", "ifc4/box_metre.ifc", 0, 6, {10, 11}},
                      UnitCase{"MetreFileToFeet", "ifc4/box_metre.ifc", 2, 2, {10 / 0.3048, 11 / 0.3048}},
                      UnitCase{"MetreFileToDecimetres", "ifc4/box_metre.ifc", 14, 14, {100, 110}},
                      UnitCase{"CodeWithoutLengthMeansMetres", "ifc4/box_metre.ifc", 3, 3, {10, 11}},
                      UnitCase{"MillimetreFileDetectedStaysInMetres", "ifc2x3/box_millimetre.ifc", 0, 4, {10, 11}},
                      UnitCase{"MillimetreFileToMillimetres", "ifc2x3/box_millimetre.ifc", 4, 4, {10000, 11000}},
                      UnitCase{"MillimetreFileToInches", "ifc2x3/box_millimetre.ifc", 1, 1,
                               {10 / 0.0254, 11 / 0.0254}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IfcLoad, ErrorReportsAccumulateOneLineEachAcrossLoads) {
  Handle handle;
  EXPECT_FALSE(handle.load(dataFile("bad/empty.ifc")));
  EXPECT_FALSE(handle.load(dataFile("bad/binary.ifc")));
  std::wstring text = handle.error();
  EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 1);
  EXPECT_NE(text.back(), L'\n');
  EXPECT_FALSE(handle.load(dataFile("bad/truncated.ifc")));
  text = handle.error();
  EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 2);
  EXPECT_TRUE(handle.load(dataFile("ifc4/box_metre.ifc")));
  EXPECT_EQ(handle.error(), text) << "a good load adds no text and clears none";
}

TEST(IfcLoad, ParseProgressEndsAtMostAtFourFifths) {
  Handle handle;
  ASSERT_TRUE(handle.load(dataFile("ifc4/styled.ifc")));
  const double progress = IFCPP::GetIFCProgress(handle.h);
  EXPECT_GT(progress, 0.0);
  EXPECT_LE(progress, 0.8);
}

TEST(IfcLoad, CopySharesTheModelAndOutlivesItsSource) {
  void* source = IFCPP::CreateIFCContext();
  int units = 0;
  ASSERT_TRUE(IFCPP::LoadIFC(dataFile("ifc4/styled.ifc").c_str(), source, units));
  void* copy = IFCPP::CopyContextIFC(source);
  std::wstring text = L"kept";
  EXPECT_FALSE(IFCPP::GetError(copy, text));
  EXPECT_EQ(IFCPP::GetIFCProgress(copy), 0.0);

  Meshes fromSource;
  IFCPP::ExportIFC(source, &Meshes::collect, &fromSource);
  IFCPP::FreeIFC(source);
  Meshes fromCopy;
  IFCPP::ExportIFC(copy, &Meshes::collect, &fromCopy);
  IFCPP::FreeIFC(copy);

  ASSERT_EQ(fromCopy.meshes.size(), fromSource.meshes.size());
  for (size_t i = 0; i < fromCopy.meshes.size(); ++i) {
    EXPECT_EQ(fromCopy.meshes[i].vertices, fromSource.meshes[i].vertices);
    EXPECT_EQ(fromCopy.meshes[i].faces, fromSource.meshes[i].faces);
  }
}

TEST(IfcLoad, ContextProgressIsInPercent) {
  auto context = IFC::Context::CreateContext(IFC::Context::IfcPlusPlus);
  int units = 0;
  ASSERT_TRUE(context->LoadIFC(dataFile("ifc4/styled.ifc").c_str(), units));
  Meshes meshes;
  context->ExportIFC(&Meshes::collect, &meshes);
  // Six products (project, building, four proxies): the export leaves 0.8 + 0.2 * 5 / 6.
  EXPECT_NEAR(context->GetIFCProgress(), (0.8 + 0.2 * 5 / 6) * 100.0, 1e-9);
}

}  // namespace
