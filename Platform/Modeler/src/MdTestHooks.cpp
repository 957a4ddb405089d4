// Test hooks of the modeler.
#include "MdTestHooks.h"

#include "MdTopology.h"
#include "OdError.h"
#include "RxObjectImpl.h"

#include <atomic>
#include <map>
#include <set>
#include <mutex>
#include <stdexcept>

namespace
{
// Set by reset and by every force: until then the hooks record nothing and force nothing, so that an application,
// which never sets them, neither pays for them nor keeps a record of every operator call.
std::atomic<bool> g_armed{false};
// Guards g_calls, every force map, g_delays, g_passing and the finish mode and code.
std::mutex g_mutex;
std::vector<MdTestHooks::Call> g_calls;
std::map<std::string, int> g_codes;
std::map<std::string, bool> g_bodies;
std::map<std::string, int> g_inputsAsResults;
// Runs of an operator still to pass before its forces apply, and the operators whose current run passes.
std::map<std::string, int> g_delays;
std::set<std::string> g_passing;
MdTestHooks::FinishMode g_finish = MdTestHooks::kFinishNormally;
OdResult g_finishCode = eInvalidInput;

// An object of no modeler class, for finishes that give the wrong kind.
class ForeignObject : public OdRxObject
{
};
}  // namespace

// Appends the call and then counts down the operator's delay. For example, after
// delayForces("slice", 2) the first two runs each take one off the delay and mark the operator as
// passing, so its forces are not taken in those runs; the third run finds 0, clears the mark, and
// the forces apply.
void MdTestHooks::record(const char* op, std::vector<double> values)
{
  if (!g_armed)
    return;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_calls.push_back(Call{op, std::move(values)});
  auto delay = g_delays.find(op);
  if (delay != g_delays.end() && delay->second > 0)
  {
    --delay->second;
    g_passing.insert(op);
  }
  else
    g_passing.erase(op);
}

// Returns the vector itself without taking the lock.
const std::vector<MdTestHooks::Call>& MdTestHooks::calls()
{
  return g_calls;
}

// The pointer points into g_calls, so a later record that grows the vector, or a reset, leaves it
// dangling.
const MdTestHooks::Call* MdTestHooks::lastCall(const char* op)
{
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto it = g_calls.rbegin(); it != g_calls.rend(); ++it)
    if (it->op == op)
      return &*it;
  return nullptr;
}

void MdTestHooks::forceCode(const char* op, int code)
{
  std::lock_guard<std::mutex> lock(g_mutex);
  g_armed = true;
  g_codes[op] = code;
}

namespace
{
// A force is taken once: it is erased when returned, and it stays in place while the operator's
// current run passes.
template <class T>
bool takeForced(std::map<std::string, T>& forces, const char* op, T& value)
{
  if (!g_armed)
    return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = forces.find(op);
  if (it == forces.end() || g_passing.count(op))
    return false;
  value = it->second;
  forces.erase(it);
  return true;
}
}  // namespace

bool MdTestHooks::takeForcedCode(const char* op, int& code)
{
  return takeForced(g_codes, op, code);
}

void MdTestHooks::forceBody(const char* op, bool empty)
{
  std::lock_guard<std::mutex> lock(g_mutex);
  g_armed = true;
  g_bodies[op] = empty;
}

bool MdTestHooks::takeForcedBody(const char* op, bool& empty)
{
  return takeForced(g_bodies, op, empty);
}

// A forced code wins over a forced body. A forced body returns true with a new empty body when
// empty is set, and with no body otherwise; with nothing forced the result is false, with code 0
// and no body.
bool MdTestHooks::startRun(const char* op, int& code, std::unique_ptr<OdMdBody>& body)
{
  code = 0;
  body.reset();
  if (takeForcedCode(op, code))
    return true;
  bool empty;
  if (!takeForcedBody(op, empty))
    return false;
  if (empty)
    body.reset(new OdMdBody);
  return true;
}

// The same as the int form, with the body handed back raw and owned by the caller.
bool MdTestHooks::startRun(const char* op, OdResult& code, OdMdBody*& pBody)
{
  int forced;
  std::unique_ptr<OdMdBody> body;
  const bool any = startRun(op, forced, body);
  code = OdResult(forced);
  pBody = body.release();
  return any;
}

void MdTestHooks::delayForces(const char* op, int runs)
{
  std::lock_guard<std::mutex> lock(g_mutex);
  g_armed = true;
  g_delays[op] = runs;
}

void MdTestHooks::forceInputAsResult(const char* op, int index)
{
  std::lock_guard<std::mutex> lock(g_mutex);
  g_armed = true;
  g_inputsAsResults[op] = index;
}

bool MdTestHooks::takeForcedInputAsResult(const char* op, int& index)
{
  return takeForced(g_inputsAsResults, op, index);
}

void MdTestHooks::setFinishMode(FinishMode mode, OdResult code)
{
  std::lock_guard<std::mutex> lock(g_mutex);
  g_armed = true;
  g_finish = mode;
  g_finishCode = code;
}

// The mode is read and set back to normal under the lock before it acts, so a throwing or foreign
// finish happens once per setFinishMode. The finish code is kept.
bool MdTestHooks::finishOverride(OdRxObjectPtr& result)
{
  if (!g_armed)
    return false;
  FinishMode mode;
  OdResult code;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    mode = g_finish;
    code = g_finishCode;
    g_finish = kFinishNormally;
  }
  switch (mode)
  {
  case kFinishThrowsOdError:
    throw OdError(code);
  case kFinishThrowsOther:
    throw std::runtime_error("finish failed");
  case kFinishForeign:
    result = OdRxObjectPtr(OdRxObjectImpl<ForeignObject>::createObject().get());
    return true;
  case kFinishNull:
    result = OdRxObjectPtr();
    return true;
  default:
    return false;
  }
}

// g_finishCode is not cleared, but with the mode back to normal it is unused until setFinishMode
// sets both.
void MdTestHooks::reset()
{
  std::lock_guard<std::mutex> lock(g_mutex);
  g_armed = true;
  g_calls.clear();
  g_codes.clear();
  g_bodies.clear();
  g_inputsAsResults.clear();
  g_delays.clear();
  g_passing.clear();
  g_finish = kFinishNormally;
}
