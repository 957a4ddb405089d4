// The replay manager: the recording switch, records written on stop, the registry of operators and running records.
#include "ReplayManager.h"

#include "JsonValue.h"
#include "OdError.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

using OdJson::json;

namespace
{

// Shared by the manager's calls and by runRecord, each of which takes mutex before touching a
// field.
struct ManagerState
{
  std::mutex mutex;
  // A stack of (record, save) flags from pushEnabled; only the top pair counts, and an empty stack
  // means recording is off.
  std::vector<std::pair<bool, bool>> enabled;
  std::string folder;
  // When set, records go to the sink instead of to files in folder.
  std::function<void(const std::string&)> sink;
  std::string lastFailure;
  std::map<std::string, OdReplayManager::OperatorFactory> factories;
  // Operators between startOperator and stopOperator; stopOperator writes a record only for one
  // found here.
  std::vector<const OdReplay::Operator*> running;
};

ManagerState& state()
{
  // A function-local static is built on first use, and C++11 makes that initialisation
  // thread-safe.
  static ManagerState s;
  return s;
}

std::string narrow(const OdString& text)
{
  std::string out;
  for (wchar_t c : text.str())
    out += (c >= 32 && c < 127) ? char(c) : '?';
  return out;
}

bool fileExists(const std::string& path)
{
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// Keeps the record; the reason when it cannot. Called with the lock held.
std::string keep(ManagerState& s, const char* name, const std::string& record)
{
  // The sink is tried first, so a set sink wins over the folder.
  if (s.sink)
  {
    s.sink(record);
    return std::string();
  }
  if (s.folder.empty())
    return "no folder for records is set";
  std::string path;
  // Picks the first free name, numbered from 1 and padded to four digits: the first record of an
  // operator "op" goes to op-0001.json, a later one to the next unused number.
  for (int n = 1; n < 1000000; ++n)
  {
    char number[16];
    std::snprintf(number, sizeof(number), "%04d", n);
    path = s.folder + "/" + name + "-" + number + ".json";
    if (!fileExists(path))
      break;
  }
  std::ofstream out(path, std::ios::binary);
  out << record;
  // Closing before the check makes a failure while flushing show in the stream state.
  out.close();
  if (!out)
    return "cannot write " + path;
  return std::string();
}

// Equal values, numbers within a relative 1e-9.
bool sameValues(const json& a, const json& b, std::string& where)
{
  // Numbers are compared as doubles whatever their JSON kind, so 2 and 2.0 match. The tolerance is
  // 1e-9 times the larger magnitude but never below 1e-9: 1000 against 1000.0000005 differ by 5e-7
  // under a tolerance of 1e-6 and match.
  if (a.is_number() && b.is_number())
  {
    const double x = a.get<double>(), y = b.get<double>();
    if (std::fabs(x - y) <= 1e-9 * std::max(1.0, std::max(std::fabs(x), std::fabs(y))))
      return true;
    where += ": " + a.dump() + " against " + b.dump();
    return false;
  }
  if (a.type() != b.type())
  {
    where += ": values of different types";
    return false;
  }
  if (a.is_object())
  {
    // Equal sizes plus every key of a found in b means both have the same keys.
    if (a.size() != b.size())
    {
      where += ": different keys";
      return false;
    }
    for (auto it = a.begin(); it != a.end(); ++it)
    {
      auto other = b.find(it.key());
      // where grows into a path such as "output/points/3: 1 against 2", which compare hands back
      // as the difference.
      std::string inner = where + "/" + it.key();
      if (other == b.end())
      {
        where = inner + ": missing";
        return false;
      }
      if (!sameValues(*it, *other, inner))
      {
        where = inner;
        return false;
      }
    }
    return true;
  }
  if (a.is_array())
  {
    if (a.size() != b.size())
    {
      where += ": arrays of different lengths";
      return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
    {
      std::string inner = where + "/" + std::to_string(i);
      if (!sameValues(a[i], b[i], inner))
      {
        where = inner;
        return false;
      }
    }
    return true;
  }
  if (a == b)
    return true;
  where += ": " + a.dump() + " against " + b.dump();
  return false;
}

}  // namespace

// ---- OdReplay::Operator defaults

namespace OdReplay
{

Operator::~Operator() = default;

ValidationResult Operator::validate()
{
  return ValidationResult();
}

bool Operator::compare(Operator& other, OdString& difference)
{
  // Both outputs are written into separate documents that live only for this call, then compared
  // with the tolerance of sameValues.
  OdJson::Document mine, theirs;
  const json& a = OdJson::toJson(writeOutput(mine));
  const json& b = OdJson::toJson(other.writeOutput(theirs));
  std::string where = "output";
  if (sameValues(a, b, where))
    return true;
  difference = OdString(where.c_str());
  return false;
}

bool Operator::strongCompare(Operator& other, OdString& difference)
{
  OdJson::Document mine, theirs;
  // Compares the compact texts, so 2 against 2.0, or numbers differing by rounding, count as
  // different.
  const std::string a = OdJson::toJson(writeOutput(mine)).dump();
  const std::string b = OdJson::toJson(other.writeOutput(theirs)).dump();
  if (a == b)
    return true;
  difference = L"the outputs differ";
  return false;
}

void Operator::customizeVisualInput(OdJson::Node*) {}

void Operator::customizeVisualOutput(OdJson::Node*) {}

bool Operator::shouldWriteOutputOnFail() const
{
  return true;
}

}  // namespace OdReplay

// ---- OdReplayManager

void OdReplayManager::pushEnabled(bool bEnabled, bool bSave)
{
  // Scopes nest: each push is undone by one pop, and the last push decides; bSave decides whether
  // stopOperator writes a record.
  ManagerState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.enabled.emplace_back(bEnabled, bSave);
}

void OdReplayManager::pop()
{
  ManagerState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Popping an empty stack does nothing.
  if (!s.enabled.empty())
    s.enabled.pop_back();
}

bool OdReplayManager::isOperatorEnabled(const char* name, const void*)
{
  ManagerState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The second argument plays no part; a null name is never enabled.
  return name && !s.enabled.empty() && s.enabled.back().first;
}

void OdReplayManager::startOperator(OdReplay::Operator* pOperator)
{
  ManagerState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (pOperator)
    s.running.push_back(pOperator);
}

void OdReplayManager::stopOperator(OdReplay::Operator* pOperator)
{
  if (!pOperator)
    return;
  ManagerState& s = state();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // An operator never started, or already stopped, is ignored, so a second stop writes nothing.
    auto it = std::find(s.running.begin(), s.running.end(), pOperator);
    if (it == s.running.end())
      return;
    s.running.erase(it);
    // The lock is released before the record is built, so the operator's writeInput, writeOutput
    // and hooks run without the manager mutex held.
    if (s.enabled.empty() || !s.enabled.back().second)
      return;
  }
  std::string record, failure;
  try
  {
    OdJson::Document file;
    OdJson::Node* root = file.root();
    // The record has the form {"operator": name, "input": {...}, "output": {...}}; input and
    // output are built as separate objects, passed to the customize hooks, then moved under the
    // root.
    OdJson::toJson(root)["operator"] = pOperator->name();
    OdJson::Node* input = pOperator->writeInput(file);
    pOperator->customizeVisualInput(input);
    OdJson::Document::set(root, "input", input);
    OdJson::Node* output = pOperator->writeOutput(file);
    pOperator->customizeVisualOutput(output);
    OdJson::Document::set(root, "output", output);
    record = file.text(false);
  }
  catch (const OdError& e)
  {
    // A failure while building is kept as text instead of leaving stopOperator as an exception.
    failure = narrow(e.description());
  }
  catch (const std::exception& e)
  {
    failure = e.what();
  }
  catch (...)
  {
    failure = "the record could not be made";
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  if (failure.empty())
  {
    try
    {
      failure = keep(s, pOperator->name(), record);
    }
    catch (...)
    {
      failure = "the record could not be kept";
    }
  }
  // Set on each stop that reaches here, empty on success, so lastFailure tells only about the
  // latest record.
  s.lastFailure = failure;
}

void OdReplayManager::setFolder(const std::string& folder)
{
  ManagerState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.folder = folder;
}

void OdReplayManager::setSink(const std::function<void(const std::string&)>& sink)
{
  ManagerState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.sink = sink;
}

std::string OdReplayManager::lastFailure()
{
  ManagerState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.lastFailure;
}

void OdReplayManager::registerOperator(const char* name, OperatorFactory factory)
{
  ManagerState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A second registration under the same name replaces the factory.
  s.factories[name] = factory;
}

void OdReplayManager::unregisterOperator(const char* name)
{
  ManagerState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.factories.erase(name);
}

namespace OdReplay
{

namespace
{

// Recording off while a record runs.
struct RecordingOff
{
  RecordingOff() { OdReplayManager::pushEnabled(false, false); }
  // Pops even when run throws, so the enabled stack stays balanced.
  ~RecordingOff() { OdReplayManager::pop(); }
};

}  // namespace

bool runRecord(const std::string& record, RunReport& report)
{
  // Starts from defaults so fields from an earlier run do not remain.
  report = RunReport();
  OdJson::Document file;
  std::string error;
  if (!file.parse(record, error))
  {
    report.difference = OdString(("the record is not JSON: " + error).c_str());
    return false;
  }
  const OdJson::Node* root = file.root();
  const OdJson::Node* name = OdJson::Document::get(root, "operator");
  const OdJson::Node* input = OdJson::Document::get(root, "input");
  const OdJson::Node* output = OdJson::Document::get(root, "output");
  if (!name || !OdJson::toJson(name).is_string() || !OdJson::Document::isObject(input) ||
      !OdJson::Document::isObject(output))
  {
    report.difference = L"the record needs an operator name, an input object and an output object";
    return false;
  }
  const std::string operatorName = OdJson::toJson(name).get<std::string>();
  report.operatorName = OdString(operatorName.c_str());
  // The factory is copied under the lock and called after the lock is released.
  OdReplayManager::OperatorFactory factory = nullptr;
  {
    ManagerState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.factories.find(operatorName);
    if (it != s.factories.end())
      factory = it->second;
  }
  if (!factory)
  {
    report.difference = OdString(("no operator is known by the name " + operatorName).c_str());
    return false;
  }
  try
  {
    // Two instances: one holds the recorded input and output, the other reruns from the same
    // input, and their outputs are compared.
    std::unique_ptr<Operator> recorded(factory());
    std::unique_ptr<Operator> rerun(factory());
    recorded->readInput(input);
    recorded->readOutput(output);
    rerun->readInput(input);
    {
      // Recording is off for the run, so the rerun writes no records of its own.
      RecordingOff off;
      report.ran = rerun->run();
    }
    // A failed run is still compared when the operator writes output on failure; otherwise it
    // counts as a difference.
    if (!report.ran && !rerun->shouldWriteOutputOnFail())
    {
      report.difference = L"the operation failed";
      return false;
    }
    report.same = recorded->compare(*rerun, report.difference);
    return report.same;
  }
  catch (const OdError& e)
  {
    report.difference = e.description();
  }
  catch (const std::exception& e)
  {
    report.difference = OdString(e.what());
  }
  catch (...)
  {
    report.difference = L"the record could not be run";
  }
  // Reached only after an exception, whose text became the difference.
  return false;
}

}  // namespace OdReplay
