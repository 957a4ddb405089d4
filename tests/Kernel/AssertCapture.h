// Test helper: records what reaches the assertion hook while it lives.
#pragma once

#include "DebugStuff.h"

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
