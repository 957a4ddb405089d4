// The replay manager: the recording switch, records to a function or a folder, records that cannot be made or kept,
// and running a record again against its recorded output.
#include "ReplayManager.h"

#include "OdError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// Adds the numbers of its input; its output is the sum.
class SumOperator : public OdReplay::Operator
{
public:
  // Input of the operator, filled by recordSum, replaced by readInput and written under the key
  // "numbers" by writeInput.
  OdGeDoubleArray numbers;
  // Output of the operator, set by run or by readOutput and written under the key "sum" by
  // writeOutput.
  double sum = 0;

  // This name matches the name registered in SetUp, and records made from this operator carry it
  // as "operator":"Sum".
  const char* name() const override { return "Sum"; }
  // Replaces numbers with the "numbers" array of the given node, read through a deserializer whose
  // cursor is that node.
  void readInput(const OdJson::Node* input) override
  {
    OdDeserializer in;
    in.setCursor(input);
    numbers = in.readDoubles("numbers");
  }
  void readOutput(const OdJson::Node* output) override
  {
    OdDeserializer in;
    in.setCursor(output);
    sum = in.readDouble("sum");
  }
  // Builds a new object node in the given document, writes numbers into it as an array and returns
  // the node.
  OdJson::Node* writeInput(OdJson::Document& file) override
  {
    OdJson::Node* node = file.createObject();
    OdSerializer out;
    out.setCursor(node);
    out.writeDoubles("numbers", numbers.getPtr(), numbers.size());
    return node;
  }
  OdJson::Node* writeOutput(OdJson::Document& file) override
  {
    OdJson::Node* node = file.createObject();
    OdSerializer out;
    out.setCursor(node);
    out.writeDouble("sum", sum);
    return node;
  }
  // The sum starts from zero on each run, so running again gives the same result, for example 3
  // for {1, 2}; the run never reports failure.
  bool run() override
  {
    sum = 0;
    for (double n : numbers)
      sum += n;
    return true;
  }
};

// Factory registered under "Sum" in SetUp; each call makes a new SumOperator.
OdReplay::Operator* newSum()
{
  return new SumOperator;
}

class ReplayManager : public ::testing::Test
{
protected:
  // Every record text the sink has received, in the order it came.
  std::vector<std::string> records;

  void SetUp() override
  {
    // The lambda captures this, so TearDown clears the sink before the fixture is destroyed.
    OdReplayManager::setSink([this](const std::string& record) { records.push_back(record); });
    OdReplayManager::registerOperator("Sum", &newSum);
  }
  // The manager's settings are global, so the sink, the folder and the registration are reset here
  // to keep one test from reaching the next.
  void TearDown() override
  {
    OdReplayManager::setSink(nullptr);
    OdReplayManager::setFolder(std::string());
    OdReplayManager::unregisterOperator("Sum");
  }

  // Runs a sum of the numbers as an operation would, recording it when recording is on.
  void recordSum(std::initializer_list<double> numbers)
  {
    // When recording is off, no operator is made or started at all, as an operation would skip it.
    if (!OdReplayManager::isOperatorEnabled("Sum", nullptr))
      return;
    SumOperator op;
    for (double n : numbers)
      op.numbers.append(n);
    // Start and stop bracket the run, so the record holds the input as it was before run and the
    // output as it is after.
    OdReplayManager::startOperator(&op);
    op.run();
    OdReplayManager::stopOperator(&op);
  }
};

// The state stack traced: {1} before any push is lost; (on, kept) records {1, 2} as sum 3; (off,
// kept) and (on, not kept) drop {3} and {4}; two pops restore (on, kept) for {5, 6}, sum 11; the
// last pops leave it empty, so {7} is lost.
TEST_F(ReplayManager, RecordsOnlyWhileTheTopStateIsOnAndKept)
{
  recordSum({1});
  OdReplayManager::pushEnabled(true, true);
  recordSum({1, 2});
  OdReplayManager::pushEnabled(false, true);
  recordSum({3});
  OdReplayManager::pushEnabled(true, false);
  recordSum({4});
  OdReplayManager::pop();
  OdReplayManager::pop();
  recordSum({5, 6});
  OdReplayManager::pop();
  OdReplayManager::pop();  // one pop too many changes nothing
  recordSum({7});
  ASSERT_EQ(records.size(), 2u);
  // Records are compact JSON, with no spaces after colons and whole sums written with ".0".
  EXPECT_NE(records[0].find("\"operator\":\"Sum\""), std::string::npos) << records[0];
  EXPECT_NE(records[0].find("\"sum\":3.0"), std::string::npos) << records[0];
  EXPECT_NE(records[1].find("\"sum\":11.0"), std::string::npos) << records[1];
}

TEST_F(ReplayManager, ARecordRunsAgainToTheSameOutput)
{
  OdReplayManager::pushEnabled(true, true);
  recordSum({0.1, 0.2, 0.3});
  OdReplayManager::pop();
  ASSERT_EQ(records.size(), 1u);
  OdReplay::RunReport report;
  // On failure the difference text is printed, to say which recorded value did not match.
  EXPECT_TRUE(OdReplay::runRecord(records[0], report)) << report.difference.c_str();
  EXPECT_TRUE(report.ran);
  EXPECT_TRUE(report.same);
  EXPECT_EQ(report.operatorName, OdString(L"Sum"));
  // Recording is off while the record runs.
  EXPECT_EQ(records.size(), 1u);
  // Also checks that recording is still off once runRecord returns.
  EXPECT_FALSE(OdReplayManager::isOperatorEnabled("Sum", nullptr));
}

TEST_F(ReplayManager, ARecordWhoseOutputWasChangedDiffers)
{
  // The record is hand written, with spaces and integer numbers, and its sum of 4 is wrong on
  // purpose, since the numbers 1 and 2 add to 3.
  const std::string record =
      R"({"operator": "Sum", "input": {"numbers": [1, 2]}, "output": {"sum": 4}})";
  OdReplay::RunReport report;
  EXPECT_FALSE(OdReplay::runRecord(record, report));
  EXPECT_TRUE(report.ran);
  EXPECT_FALSE(report.same);
  // The difference gives the path of the value, then the recorded value, then the value of the new
  // run, both written with ".0".
  EXPECT_EQ(std::wstring(report.difference.c_str()), L"output/sum: 4.0 against 3.0");
}

// A record that runRecord must refuse; name also serves as the test's name, so it may hold only
// characters valid in a test name.
struct BadRecord
{
  const char* name;
  const char* text;
};

// Makes gtest print the case by its name rather than by its bytes.
void PrintTo(const BadRecord& c, std::ostream* os)
{
  *os << c.name;
}

// Each text fails at a different stage: the JSON itself, the operator key, the operator lookup
// ("Product" is never registered), the shape of the input, a missing input key, a wrongly typed
// output value, or the top level.
const BadRecord kBadRecords[] = {
    {"NotJson", "operator Sum"},
    {"Truncated", R"({"operator": "Sum", "input": {"numbers": [1, )"},
    {"NoOperator", R"({"input": {}, "output": {}})"},
    {"OperatorNotAString", R"({"operator": 7, "input": {}, "output": {}})"},
    {"UnknownOperator", R"({"operator": "Product", "input": {}, "output": {}})"},
    {"InputNotAnObject", R"({"operator": "Sum", "input": [1], "output": {}})"},
    {"MissingInputKey", R"({"operator": "Sum", "input": {}, "output": {"sum": 1}})"},
    {"WrongOutputType", R"({"operator": "Sum", "input": {"numbers": [1]}, "output": {"sum": "1"}})"},
    {"TopIsAnArray", R"([1, 2, 3])"},
};

// Derives from the fixture, so "Sum" is registered for every case and only the record itself can
// be at fault.
class ReplayBadRecord : public ReplayManager, public ::testing::WithParamInterface<BadRecord>
{
};

TEST_P(ReplayBadRecord, IsRefusedWithAReason)
{
  OdReplay::RunReport report;
  // Every bad record is refused with a false result, a report that is not "same" and a reason that
  // is not empty.
  EXPECT_FALSE(OdReplay::runRecord(GetParam().text, report));
  EXPECT_FALSE(report.same);
  EXPECT_FALSE(report.difference.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplayBadRecord, ::testing::ValuesIn(kBadRecords),
                         [](const ::testing::TestParamInfo<BadRecord>& info) { return info.param.name; });

// Infinity reaches both the input and the sum; JSON has no form for it, so the record is dropped
// and the reason is kept in lastFailure.
TEST_F(ReplayManager, ARecordWithANumberJsonCannotHoldIsDroppedWithItsReason)
{
  OdReplayManager::pushEnabled(true, true);
  recordSum({1, std::numeric_limits<double>::infinity()});
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(OdReplayManager::lastFailure(), "replay data: a number that is not finite cannot be recorded");
  recordSum({2});
  EXPECT_EQ(records.size(), 1u);
  // A record that succeeds clears lastFailure, so it only ever describes the latest attempt.
  EXPECT_EQ(OdReplayManager::lastFailure(), "");
  OdReplayManager::pop();
}

// Reads the whole file at path into a string through its stream buffer.
std::string readWhole(const std::string& path)
{
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(ReplayManager, RecordsGoToNumberedFilesOfTheFolder)
{
  // With the sink cleared, the records of this test are expected as files in the folder set below.
  OdReplayManager::setSink(nullptr);
  char pattern[] = "/tmp/replay-records-XXXXXX";
  // mkdtemp replaces the XXXXXX in pattern itself, so pattern then holds the new folder's path.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  OdReplayManager::setFolder(folder);
  OdReplayManager::pushEnabled(true, true);
  recordSum({1});
  recordSum({2});
  OdReplayManager::pop();
  // Files are named after the operator with a four-digit count starting at 0001, one per record.
  const std::string first = folder + "/Sum-0001.json", second = folder + "/Sum-0002.json";
  EXPECT_NE(readWhole(first).find("\"sum\":1.0"), std::string::npos);
  OdReplay::RunReport report;
  EXPECT_TRUE(OdReplay::runRecord(readWhole(second), report));
  // Both files go first, since rmdir removes only an empty folder.
  std::remove(first.c_str());
  std::remove(second.c_str());
  rmdir(folder.c_str());
}

TEST_F(ReplayManager, AFolderThatCannotBeWrittenDropsTheRecordWithItsReason)
{
  OdReplayManager::setSink(nullptr);
  // A folder that does not exist: the record cannot be written, and the failure names the file it
  // tried.
  OdReplayManager::setFolder("/nonexistent/replay/folder");
  OdReplayManager::pushEnabled(true, true);
  recordSum({1});
  OdReplayManager::pop();
  EXPECT_EQ(OdReplayManager::lastFailure(), "cannot write /nonexistent/replay/folder/Sum-0001.json");
  // An empty path unsets the folder, and with no sink either, the record has nowhere to go.
  OdReplayManager::setFolder(std::string());
  OdReplayManager::pushEnabled(true, true);
  recordSum({1});
  OdReplayManager::pop();
  EXPECT_EQ(OdReplayManager::lastFailure(), "no folder for records is set");
}

// Stopping an operator that was never started, or a null one, must leave the sink untouched.
TEST_F(ReplayManager, StoppingAnOperatorThatWasNotStartedWritesNothing)
{
  OdReplayManager::pushEnabled(true, true);
  SumOperator op;
  OdReplayManager::stopOperator(&op);
  OdReplayManager::stopOperator(nullptr);
  OdReplayManager::pop();
  EXPECT_TRUE(records.empty());
}

}  // namespace
