// Test helpers: what reaches the assertion hook while a capture lives, and the OdError a call throws.
#pragma once

#include "DebugStuff.h"
#include "OdError.h"

#include <functional>

#include <string>
#include <vector>

struct AssertRecord
{
  std::string expression;
  std::string file;
  int line;
};

class AssertCapture
{
public:
  AssertCapture() : m_previous(odSetAssertFunc(&AssertCapture::record)) { records().clear(); }
  ~AssertCapture() { odSetAssertFunc(m_previous); }
  const std::vector<AssertRecord>& reports() const { return records(); }

private:
  static std::vector<AssertRecord>& records()
  {
    static std::vector<AssertRecord> all;
    return all;
  }
  static void record(const char* expression, const char* file, int line) { records().push_back({expression, file, line}); }
  OdAssertFuncPtr m_previous;
};

struct ThrownOdError
{
  bool thrown = false;
  int code = 0;
  OdString description;
};

// The OdError that the call throws; thrown stays false when it returns normally.
inline ThrownOdError thrownOdError(const std::function<void()>& call)
{
  ThrownOdError result;
  try
  {
    call();
  }
  catch (const OdError& error)
  {
    result.thrown = true;
    result.code = error.code();
    result.description = error.description();
  }
  return result;
}
