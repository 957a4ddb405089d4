// The assertion hook: where consistency checks report.
#include "DebugStuff.h"

#include <cstdio>

namespace
{
// Set through odSetAssertFunc; atomic so a hook can be swapped while other threads assert.
std::atomic<OdAssertFuncPtr> g_assertFunc{nullptr};
}

void OdAssert(const char* expression, const char* fileName, int lineNumber)
{
  OdAssertFuncPtr hook = g_assertFunc.load();
  // With a hook installed, only the hook reports; otherwise one line goes to stderr, with null
  // texts printed empty.
  if (hook)
  {
    hook(expression, fileName, lineNumber);
    return;
  }
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression ? expression : "",
               fileName ? fileName : "", lineNumber);
}

OdAssertFuncPtr odSetAssertFunc(OdAssertFuncPtr assertFunc)
{
  // Answers the previous hook so the caller can put it back.
  return g_assertFunc.exchange(assertFunc);
}
