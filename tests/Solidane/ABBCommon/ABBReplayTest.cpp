// Brep builds recorded for replay: every fixture's record runs again to an equal body, a failed build's record to
// the same codes and messages, and damaged or unrecordable data is refused without harm.
#include "ABBFixtures.h"
#include "AssertCapture.h"
#include "CreatorTestSupport.h"

#include "ABBCommon/AcisBrepBuilderTD.h"
#include "ABBCommon/AcisBrepBuilderTDReplay.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeModeler.h"
#include "Ge/GePlane.h"
#include "ReplayManager.h"

#include <cmath>
#include <functional>

using namespace abbtest;
using namespace solidanetest;

namespace
{

struct FixtureCase
{
  const char* name;
  BrepType type;
  std::function<void(OdBrepBuilder&)> fill;
};

void PrintTo(const FixtureCase& c, std::ostream* os)
{
  *os << c.name;
}

const FixtureCase kFixtures[] = {
    {"Box", kSolid, [](OdBrepBuilder& bb) { fillBox(bb, 2, 3, 4); }},
    {"BoxWithNurbsTop", kSolid, [](OdBrepBuilder& bb) { fillBox(bb, 2, 3, 4, true); }},
    {"Cylinder", kSolid, [](OdBrepBuilder& bb) { fillCylinder(bb, 1.5, 2); }},
    {"ConeWithApex", kSolid, [](OdBrepBuilder& bb) { fillCone(bb, 1, 3); }},
    {"Sphere", kSolid, [](OdBrepBuilder& bb) { fillSphere(bb, 2); }},
    {"Torus", kSolid, [](OdBrepBuilder& bb) { fillTorus(bb, 3, 1); }},
    {"NurbsFace", kOpenShell, [](OdBrepBuilder& bb) { fillNurbsFace(bb, 2); }},
    {"ThreeFacesOnOneEdge", kOpenShell, [](OdBrepBuilder& bb) { fillThreeFacesOnEdge(bb); }},
    {"Sheet", kOpenShell, [](OdBrepBuilder& bb) { fillSheet(bb, 3); }},
    {"NurbsGrid", kOpenShell, [](OdBrepBuilder& bb) { fillNurbsGrid(bb, 2); }},
};

// Recording on, records collected, the host's creator as the service.
class Recording : public WithCreatorService
{
protected:
  std::vector<std::string> records;

  void SetUp() override
  {
    WithCreatorService::SetUp();
    OdReplayManager::setSink([this](const std::string& record) { records.push_back(record); });
    OdReplayPushEnabled();
  }
  void TearDown() override
  {
    OdReplayPopEnabled();
    OdReplayManager::setSink(nullptr);
    WithCreatorService::TearDown();
  }
};

class RecordedFixture : public Recording, public ::testing::WithParamInterface<std::tuple<FixtureCase, bool>>
{
};

TEST_P(RecordedFixture, RunsAgainToAnEqualBody)
{
  const FixtureCase& c = std::get<0>(GetParam());
  OdBrepBuilder bb;
  bb.set(new AcisBrepBuilderTD(c.type));
  bb.enableValidator(std::get<1>(GetParam()));
  c.fill(bb);
  OdRxObjectPtr result = bb.finish();
  ASSERT_FALSE(result.isNull());
  ASSERT_EQ(records.size(), 1u) << OdReplayManager::lastFailure();
  EXPECT_NE(records[0].find("\"operator\":\"AcisBrepBuilderTD\""), std::string::npos);
  EXPECT_NE(records[0].find("\"modeler\":\"HostModelerGeometryCreator\""), std::string::npos);
  EXPECT_NE(records[0].find("\"errors\":[]"), std::string::npos);

  AssertCapture capture;
  OdReplay::RunReport report;
  EXPECT_TRUE(OdReplay::runRecord(records[0], report)) << report.difference.c_str();
  EXPECT_TRUE(report.ran);
  EXPECT_TRUE(report.same);
  // Running the record wrote no record of its own.
  EXPECT_EQ(records.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RecordedFixture,
                         ::testing::Combine(::testing::ValuesIn(kFixtures), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<RecordedFixture::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "ValidatorOn" : "ValidatorOff");
                         });

// A unit square sheet built as a solid: its face has no neighbour.
void fillLoneSquare(OdBrepBuilder& bb)
{
  BRepBuilderGeometryId shell = bb.addShell(bb.addComplex());
  OdGePlane plane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
  BRepBuilderGeometryId loop = bb.addLoop(bb.addFace(&plane, OdBrepBuilder::kForward, shell));
  const OdGePoint3d p[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)};
  for (int i = 0; i < 4; ++i)
  {
    OdGeLineSeg3d line(p[i], p[(i + 1) % 4]);
    bb.addCoedge(loop, bb.addEdge(&line), OdBrepBuilder::kForward);
  }
}

TEST_F(Recording, AFailedBuildIsRecordedAndThrownAndReplaysToTheSameRecords)
{
  OdBrepBuilder bb;
  bb.set(new AcisBrepBuilderTD(kSolid));
  fillLoneSquare(bb);
  ThrownOdError error = thrownOdError([&] { bb.finish(); });
  ASSERT_TRUE(error.thrown);
  EXPECT_EQ(error.code, eInvalidInput);
  ASSERT_EQ(records.size(), 1u);
  const std::string& record = records[0];
  EXPECT_NE(record.find("\"body\":\"\""), std::string::npos) << record;
  // The error first, then the builder's own record.
  EXPECT_NE(record.find("{\"code\":5,\"description\":\"Invalid input\",\"message\":\"Invalid input\"}"),
            std::string::npos)
      << record;
  EXPECT_NE(record.find("hasn't any adjacent face"), std::string::npos) << record;

  OdReplay::RunReport report;
  EXPECT_TRUE(OdReplay::runRecord(record, report)) << report.difference.c_str();
  EXPECT_FALSE(report.ran);
  EXPECT_TRUE(report.same);
}

TEST_F(Recording, ReadingAnOutputKeepsCodesAndMessagesAndReportsEachTime)
{
  OdJson::Document file;
  std::string parseError;
  ASSERT_TRUE(file.parse(R"({"body": "", "errors": [{"code": 207, "description": "ignored", "message": "\n\nEmpty"},
                             {"code": 5, "description": "x", "message": "second"}]})",
                         parseError));
  std::unique_ptr<OdReplay::Operator> op(AcisBrepBuilderTDReplay::createForReplay());
  AcisBrepBuilderTDReplay& replay = static_cast<AcisBrepBuilderTDReplay&>(*op);
  AssertCapture capture;
  replay.readOutput(file.root());
  replay.readOutput(file.root());
  ASSERT_EQ(capture.reports().size(), 2u);
  EXPECT_EQ(capture.reports()[0].expression, "FIRST_TIME_HERE");
  EXPECT_EQ(capture.reports()[0].file, "AcisBrepBuilderTDReplay");
  EXPECT_EQ(capture.reports()[0].line, 120);
  EXPECT_TRUE(replay.m_pResult.isNull());
  ASSERT_EQ(replay.m_errors.size(), 2u);
  EXPECT_EQ(replay.m_errors[0].errorCode, 207);
  EXPECT_EQ(replay.m_errors[0].errorMessage, OdString(L"\n\nEmpty"));
  EXPECT_EQ(replay.m_errors[0].faceId, -1);
  EXPECT_EQ(replay.m_errors[1].errorMessage, OdString(L"second"));
  // Written again, each description follows from its code.
  OdJson::Document written;
  OdJson::Document::set(written.root(), "output", replay.writeOutput(written));
  EXPECT_NE(written.text().find("\"description\": \"Empty body\""), std::string::npos) << written.text();
}

struct DamagedOutput
{
  const char* name;
  const char* json;
};

void PrintTo(const DamagedOutput& c, std::ostream* os)
{
  *os << c.name;
}

const DamagedOutput kDamagedOutputs[] = {
    {"NoBody", R"({"errors": []})"},
    {"BodyNotText", R"({"body": 12, "errors": []})"},
    {"ErrorsNotAnArray", R"({"body": "", "errors": {}})"},
    {"CodeNotANumber", R"({"body": "", "errors": [{"code": "5", "description": "", "message": ""}]})"},
    {"CodeBeyond32Bits", R"({"body": "", "errors": [{"code": 99999999999, "description": "", "message": ""}]})"},
    {"MessageMissing", R"({"body": "", "errors": [{"code": 5, "description": ""}]})"},
};

class DamagedRecordedOutput : public Recording, public ::testing::WithParamInterface<DamagedOutput>
{
};

TEST_P(DamagedRecordedOutput, IsRefusedAndKeepsNoResult)
{
  OdJson::Document file;
  std::string parseError;
  ASSERT_TRUE(file.parse(GetParam().json, parseError));
  std::unique_ptr<OdReplay::Operator> op(AcisBrepBuilderTDReplay::createForReplay());
  AssertCapture capture;
  EXPECT_THROW(op->readOutput(file.root()), OdError);
  EXPECT_TRUE(static_cast<AcisBrepBuilderTDReplay&>(*op).m_pResult.isNull());
  EXPECT_TRUE(static_cast<AcisBrepBuilderTDReplay&>(*op).m_errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedRecordedOutput, ::testing::ValuesIn(kDamagedOutputs),
                         [](const ::testing::TestParamInfo<DamagedOutput>& info) { return info.param.name; });

TEST_F(Recording, ARecordWithDamagedInputRunsToFalseWithARecord)
{
  OdBrepBuilder bb;
  bb.set(new AcisBrepBuilderTD(kSolid));
  fillBox(bb, 1, 1, 1);
  bb.finish();
  ASSERT_EQ(records.size(), 1u);
  std::string record = records[0];
  record.replace(record.find("\"edge\":3"), 8, "\"edge\":99");
  OdReplay::RunReport report;
  AssertCapture capture;
  EXPECT_FALSE(OdReplay::runRecord(record, report));
  EXPECT_FALSE(report.ran);
  EXPECT_FALSE(report.same);
}

TEST_F(Recording, AnUnrecordableInputLeavesTheBuildAloneAndWritesNoRecord)
{
  OdBrepBuilder bb;
  bb.set(new AcisBrepBuilderTD(kSolid));
  fillBox(bb, 1, 1, 1);
  bb.addVertex(OdGePoint3d(std::nan(""), 0, 0));
  OdRxObjectPtr result = bb.finish();
  EXPECT_FALSE(result.isNull());
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(OdReplayManager::lastFailure(), "replay data: a number that is not finite cannot be recorded");
}

TEST_F(WithCreatorService, WithoutRecordingTheTdBuildRecordsNothing)
{
  std::vector<std::string> records;
  OdReplayManager::setSink([&](const std::string& record) { records.push_back(record); });
  OdBrepBuilder bb;
  bb.set(new AcisBrepBuilderTD(kSolid));
  fillBox(bb, 1, 2, 3);
  OdRxObjectPtr result = bb.finish();
  EXPECT_FALSE(result.isNull());
  EXPECT_TRUE(records.empty());
  OdReplayPushEnabled();
  OdReplayPopEnabled();
  EXPECT_FALSE(OdReplayManager::isOperatorEnabled("AcisBrepBuilderTD", nullptr));
  OdReplayManager::setSink(nullptr);
}

TEST(OdGeDbgExport, FormatsIntoTheModelersDebugSink)
{
  static std::string seen;
  seen.clear();
  OdGeModeler::DbgSink previous = OdGeModeler::setDbgSink([](const char* text) { seen += text; });
  EXPECT_EQ(OdGeDbg("%d faces, %s", 12, "closed"), 16);
  OdGeModeler::setDbgSink(previous);
  EXPECT_EQ(seen, "12 faces, closed");
}

}  // namespace
