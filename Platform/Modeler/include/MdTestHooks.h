// Test hooks of the modeler: a record of what each operator got, and answers forced on the next run of one. They
// record and force nothing until reset() or a force sets them going (a test's set-up does).
#pragma once

#include "OdResult.h"
#include "RxObject.h"
#include "SmartPtr.h"

#include <memory>
#include <string>
#include <vector>

class OdMdBody;

namespace MdTestHooks
{
  // One operator call: its name and the numbers it got (settings, options, modes, distances, counts), in the
  // order the operator lists them.
  struct Call
  {
    std::string op;
    std::vector<double> values;
  };

  void record(const char* op, std::vector<double> values);
  const std::vector<Call>& calls();
  // The last call of the operator, or null.
  const Call* lastCall(const char* op);

  // The next run of the operator answers the code (an error code or status) instead of working.
  void forceCode(const char* op, int code);
  // True (and the code) when a code was forced for the operator; the force is used up.
  bool takeForcedCode(const char* op, int& code);
  // The next run of the operator gives an empty body (true) or none (false) instead of its result.
  void forceBody(const char* op, bool empty);
  bool takeForcedBody(const char* op, bool& empty);
  // The start of a run of the operator (after its record): no code and no body, then the answer forced on the run:
  // a code (and no body), else a body (an empty one, or none; code 0). True when an answer was forced.
  bool startRun(const char* op, int& code, std::unique_ptr<OdMdBody>& body);
  // The same for operators that answer a result code and hand over the body they make.
  bool startRun(const char* op, OdResult& code, OdMdBody*& pBody);
  // The forces of the operator wait for this many runs of it before they apply.
  void delayForces(const char* op, int runs);
  // The next run of the operator gives a copy of its input body at the index (with its attributes) as its result.
  void forceInputAsResult(const char* op, int index);
  bool takeForcedInputAsResult(const char* op, int& index);

  // What the next finish of a modeler builder does.
  enum FinishMode
  {
    kFinishNormally,
    kFinishThrowsOdError,  // OdError with the code given
    kFinishThrowsOther,    // an exception that is not an OdError
    kFinishForeign,        // an object that is not a body holder
    kFinishNull            // no object
  };
  void setFinishMode(FinishMode mode, OdResult code = eInvalidInput);
  // True, with the object to give (or after throwing), when the next finish is forced; the force is used up.
  bool finishOverride(OdRxObjectPtr& result);

  // Forgets every record and force; from then on calls are recorded.
  void reset();
}
