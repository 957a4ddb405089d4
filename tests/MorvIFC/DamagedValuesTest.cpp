// Damaged values of a small model through both backends: lists with bad members keep their good ones, numbers
// that are not finite or that overflow once placed, too few attributes and solids without depth leave out what
// depends on them and are named, and no answer of either backend holds a number that is not finite.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Context/IfcContext.h"

#include "IfcLoadExercise.h"
#include "IfcTestSupport.h"

namespace {

// Two walls (#100, #200), a slab (#300) and a plate (#400) in a storey, in millimetres; wall #100 has
// properties.
const char* const kFixture = "ifc2x3/values.ifc";

struct DamagedValue {
  const char* name;
  std::vector<std::pair<std::string, std::string>> changes;
  std::vector<const wchar_t*> named;  // in the IFC++ backend's error text
  std::set<int> undrawn = {};         // products that lose their shape
  bool refused = false;
};

void PrintTo(const DamagedValue& c, std::ostream* os) { *os << c.name; }

void failed(const char* what) { ADD_FAILURE() << what; }

using DamagedValues = morvtest::IfcStartedTest<DamagedValue>;

TEST_P(DamagedValues, LeaveOutWhatDependsOnThemNameThemAndHandOverNothingThatIsNotFinite) {
  const DamagedValue& c = GetParam();
  const std::wstring path = morvtest::fixtureVariant(kFixture, std::string("values_") + c.name, c.changes);
  std::stringstream text;
  text << std::ifstream(std::string(path.begin(), path.end()), std::ios::binary).rdbuf();
  for (IFC::Context::Type backend : {IFC::Context::IfcPlusPlus, IFC::Context::OdaIfc}) {
    SCOPED_TRACE(backend == IFC::Context::IfcPlusPlus ? "IFC++" : "IFC SDK");
    const ifcexercise::Kept sound = ifcexercise::keptBy(backend, morvtest::dataFile(kFixture));
    ASSERT_TRUE(sound.loaded);
    ASSERT_EQ(sound.drawn, (std::set<int>{100, 200, 300, 400}));
    // Every answer, exported or queried, is well formed and finite.
    const ifcexercise::Outcome outcome = ifcexercise::exerciseLoad(backend, path, text.str(), &failed);
    EXPECT_EQ(outcome.loaded, !c.refused);
    if (backend == IFC::Context::IfcPlusPlus) {
      for (const wchar_t* named : c.named)
        EXPECT_NE(outcome.error.find(named), std::wstring::npos)
            << std::string(outcome.error.begin(), outcome.error.end());
    }
    if (c.refused) continue;
    const ifcexercise::Kept damaged = ifcexercise::keptBy(backend, path);
    EXPECT_EQ(damaged.drawn, morvtest::without(sound.drawn, c.undrawn));
    EXPECT_EQ(damaged.tree, sound.tree);
  }
}

const char* const kWallPoint = "#104=IFCCARTESIANPOINT((1000.,2000.,0.));";

INSTANTIATE_TEST_SUITE_P(
    SmallModel, DamagedValues,
    ::testing::Values(
        // Members that name a missing id or none at all, at the start, in the middle and at the end of the list.
        DamagedValue{"ListMembers",
                     {{"(#100,#200,#300,#400),#32)", "(#0,#-5,#100,#200,#x,#99999,#300,#400,#-1),#32)"}},
                     {L"#42=IfcRelContainedInSpatialStructure: attribute RelatedElements refers to #0, which the file "
                      L"does not have; the list keeps its other members",
                      L"attribute RelatedElements refers to #-5, which names no instance; the list keeps",
                      L"attribute RelatedElements refers to #x, which names no instance",
                      L"attribute RelatedElements refers to #99999, which the file does not have",
                      L"attribute RelatedElements refers to #-1, which names no instance"}},
        // Numbers that are not finite: the instance is named, the products that depend on it are left out.
        DamagedValue{"NanPlacement",
                     {{kWallPoint, "#104=IFCCARTESIANPOINT((NAN,2000.,0.));"}},
                     {L"#104=IfcCartesianPoint: the number NAN is not finite",
                      L"1 product(s) depend on a number that is not finite and are left out, without placement or "
                      L"shape: #100=IfcWallStandardCase"},
                     {100}},
        DamagedValue{"InfiniteAxisPoint",
                     {{"#208=IFCCARTESIANPOINT((0.,0.));", "#208=IFCCARTESIANPOINT((0.,-inf));"}},
                     {L"#208=IfcCartesianPoint: the number -inf is not finite",
                      L"1 product(s) depend on a number that is not finite and are left out, without placement or "
                      L"shape: #200=IfcWallStandardCase"},
                     {200}},
        DamagedValue{"DepthBeyondADouble",
                     {{"#210=IFCEXTRUDEDAREASOLID(#211,#21,#23,2500.);", "#210=IFCEXTRUDEDAREASOLID(#211,#21,#23,1.E999);"}},
                     {L"#210=IfcExtrudedAreaSolid: the number 1.E999 is not finite"},
                     {200}},
        // A value of a property has no stand-in: it goes unset, and nothing is drawn the less.
        DamagedValue{"NanPropertyValue",
                     {{"IFCAREAMEASURE(15.9)", "IFCAREAMEASURE(NaN)"}},
                     {L"#702=IfcPropertySingleValue: the number NaN is not finite"}},
        // The project cannot do without its context.
        DamagedValue{"NanContextPrecision",
                     {{"'Model',3,1.E-05,#21,$)", "'Model',3,NAN,#21,$)"}},
                     {L"the project depends on an instance with a number that is not finite, #20 the first"},
                     {},
                     true},
        // Finite numbers whose product overflows once placed, or lies too far to hold a length.
        DamagedValue{"PlacementOverflowing",
                     {{kWallPoint, "#104=IFCCARTESIANPOINT((1000.,2000.,1.E308));"}},
                     {L"1 product(s) have points that are not finite, or farther than 1e12 m from the origin once "
                      L"placed, and are left out: #100=IfcWallStandardCase"},
                     {100}},
        DamagedValue{"DepthOverflowing",
                     {{"#407=IFCEXTRUDEDAREASOLID(#408,#21,#23,1000.);", "#407=IFCEXTRUDEDAREASOLID(#408,#21,#23,1.E308);"}},
                     {L"and are left out: #400=IfcPlate"},
                     {400}},
        // An IFC2X3 product with fewer attributes than every product has loses its place and shape.
        DamagedValue{"TooFewAttributes",
                     {{"'Wall 1',$,$,#101,#102,'W1');", "'Wall 1',$,$);"}},
                     {L"#100=IfcWallStandardCase: it has 5 attribute(s), fewer than the 8 its kind has in every "
                      L"schema; those missing are unset"},
                     {100}},
        // No depth makes no solid, as no width of the profile makes none.
        DamagedValue{"ZeroDepth",
                     {{"#210=IFCEXTRUDEDAREASOLID(#211,#21,#23,2500.);", "#210=IFCEXTRUDEDAREASOLID(#211,#21,#23,0.);"}},
                     {L"1 representation item(s) of kinds that have a shape came out without one (IFC++ does not draw "
                      L"the kind, or an attribute it needs is missing or unusable): #210=IfcExtrudedAreaSolid",
                      L"1 product(s) with a body representation came out without a shape, the first "
                      L"#200=IfcWallStandardCase"},
                     {200}},
        DamagedValue{"ZeroThickness",
                     {{"#408=IFCRECTANGLEPROFILEDEF(.AREA.,$,#312,1000.,10.);",
                       "#408=IFCRECTANGLEPROFILEDEF(.AREA.,$,#312,1000.,0.);"}},
                     {L"1 representation item(s) of kinds that have a shape came out without one (IFC++ does not draw "
                      L"the kind, or an attribute it needs is missing or unusable): #407=IfcExtrudedAreaSolid",
                      L"1 product(s) with a body representation came out without a shape, the first #400=IfcPlate"},
                     {400}}),
    [](const auto& info) { return std::string(info.param.name); });

// A count is a NUMBER: its fraction is kept as an area's is, through either backend; a whole count stays an
// integer.
TEST(CountMeasures, KeepTheirFractionThroughBothBackends) {
  struct Started {
    Started() { IFC::Init(); }
    ~Started() { IFC::Uninit(); }
  } started;
  const std::wstring path = morvtest::fixtureVariant(
      kFixture, "values_counts",
      {{"IFCCOUNTMEASURE(12.)", "IFCCOUNTMEASURE(123456789.123456789)"},
       {"IFCAREAMEASURE(15.9)", "IFCAREAMEASURE(123456789.123456789)"}});
  for (const auto& [file, count] : {std::pair<std::wstring, std::wstring>{path, L"123456789.12345679"},
                                    {morvtest::dataFile(kFixture), L"12"}})
    for (IFC::Context::Type backend : {IFC::Context::IfcPlusPlus, IFC::Context::OdaIfc}) {
      SCOPED_TRACE(backend == IFC::Context::IfcPlusPlus ? "IFC++" : "IFC SDK");
      auto context = IFC::Context::CreateContext(backend);
      int units = 0;
      ASSERT_TRUE(context->LoadIFC(file.c_str(), units));
      IFC::PropertyGroups groups;
      context->GetProductProperties(100, groups);
      if (backend == IFC::Context::IfcPlusPlus) {
        // A group per property.
        EXPECT_EQ(groups[L"Count"][L"NominalValue"], count);
        if (file == path) {
          EXPECT_EQ(groups[L"Area"][L"NominalValue"], count);
        }
      } else {
        EXPECT_EQ(groups[L"Pset_Values"][L"Count"], count);
        if (file == path) {
          EXPECT_EQ(groups[L"Pset_Values"][L"Area"], count);
        }
      }
    }
}

}  // namespace
