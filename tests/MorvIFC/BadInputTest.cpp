// Damaged files that crashed a load or a query after it: through either backend each is refused with its
// reason, or loads and answers the exports and queries with well-formed data (IfcLoadExercise.h, which the
// fuzz targets run on every input).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "IfcLoadExercise.h"
#include "IfcTestSupport.h"

namespace {

struct DamagedFile {
  const char* name;
  const char* file;
  const wchar_t* refusal;  // part of the IFC++ backend's error text; null for a file that loads
};

void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

void failed(const char* what) { ADD_FAILURE() << what; }

class DamagedFiles : public ::testing::TestWithParam<DamagedFile> {
 protected:
  void SetUp() override { IFC::Init(); }
  void TearDown() override { IFC::Uninit(); }
};

TEST_P(DamagedFiles, AreRefusedWithTheirReasonOrLoadAndAnswerEveryQuery) {
  const std::string path = morvtest::dataPath(GetParam().file);
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  for (IFC::Context::Type backend : {IFC::Context::IfcPlusPlus, IFC::Context::OdaIfc}) {
    SCOPED_TRACE(backend == IFC::Context::IfcPlusPlus ? "IFC++" : "IFC SDK");
    const ifcexercise::Outcome outcome = ifcexercise::exerciseLoad(backend, morvtest::wide(path), text.str(), &failed);
    EXPECT_EQ(outcome.loaded, GetParam().refusal == nullptr);
    if (GetParam().refusal && backend == IFC::Context::IfcPlusPlus) {
      EXPECT_NE(outcome.error.find(GetParam().refusal), std::wstring::npos)
          << std::string(outcome.error.begin(), outcome.error.end());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    FoundByFuzzing, DamagedFiles,
    ::testing::Values(
        // An unclosed parenthesis or a missing semicolon took in the instances after it.
        DamagedFile{"UnclosedInstance", "bad/unclosed_instance.ifc",
                    L"#63=IFCRECTANGLEPROFILEDEF does not close its parentheses"},
        DamagedFile{"MissingSemicolon", "bad/missing_semicolon.ifc",
                    L"#65=IFCCARTESIANPOINT does not close its parentheses"},
        DamagedFile{"TextAfterArguments", "bad/text_after_arguments.ifc",
                    L"#63=IFCRECTANGLEPROFILEDEF does not close its parentheses"},
        // IFC++ reads the name of every property of a product's property sets.
        DamagedFile{"UnnamedProperty", "bad/unnamed_property.ifc", L"#80=IfcPropertySingleValue has no name"},
        // IFC++ reads which side of a half space stays.
        DamagedFile{"HalfSpaceWithoutAgreement", "bad/half_space_without_agreement.ifc",
                    L"#80=IfcPolygonalBoundedHalfSpace has no agreement flag"},
        // IFC++ throws listing the inverses of an opening that voids nothing or a layer in no set.
        DamagedFile{"OpeningWithoutWall", "bad/opening_without_wall.ifc", nullptr},
        // A face of an advanced brep that sewing leaves without a shape.
        DamagedFile{"AdvancedBrepUnreadableEdgeId", "bad/advanced_brep_unreadable_edge_id.ifc", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
