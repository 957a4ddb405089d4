// OdReplayManager: switches recording on and off, and writes one JSON record per stopped operator; runs records.
#ifndef OD_REPLAY_MANAGER_H
#define OD_REPLAY_MANAGER_H

#include "ReplayOperator.h"

#include <functional>
#include <string>

class OdReplayManager
{
public:
  // Recording is a stack of states, off when empty. bSave false switches recording on without keeping records
  // (operators start and stop, nothing is written); that second flag is our choice of meaning.
  static void pushEnabled(bool bEnabled, bool bSave);
  static void pop();
  // Whether an operator of that name is recorded now. The object is not looked at.
  static bool isOperatorEnabled(const char* name, const void* pObject);

  // The record of an operator is made when it stops: {"operator": name, "input": ..., "output": ...} as compact
  // JSON text. A record
  // that cannot be made (data JSON cannot hold) or kept (the folder cannot be written) is dropped and the reason
  // kept in lastFailure; the operation itself goes on.
  static void startOperator(OdReplay::Operator* pOperator);
  static void stopOperator(OdReplay::Operator* pOperator);

  // Where records go: files named OPERATOR-NNNN.json in a folder, or a function (tests); the function wins.
  static void setFolder(const std::string& folder);
  static void setSink(const std::function<void(const std::string& record)>& sink);
  static std::string lastFailure();

  // The operators that running a record can make, by name.
  typedef OdReplay::Operator* (*OperatorFactory)();
  static void registerOperator(const char* name, OperatorFactory factory);
  static void unregisterOperator(const char* name);
};

namespace OdReplay
{

// What running a record gave.
struct RunReport
{
  OdString operatorName;
  bool ran = false;        // the operation succeeded
  bool same = false;       // its output is the recorded one
  OdString difference;     // why not, or why the record could not be run
};

// Runs the record (JSON text) again with recording off: the operator named by the record reads its input and
// runs, and its output is compared with the recorded one. False when the record cannot be run or differs.
bool runRecord(const std::string& record, RunReport& report);

}  // namespace OdReplay

#endif
