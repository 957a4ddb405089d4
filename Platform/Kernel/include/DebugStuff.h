// The assertion hook: consistency checks report here with the expression, the source file and the line, and go on.
#ifndef OD_DEBUG_STUFF_H
#define OD_DEBUG_STUFF_H

#include <atomic>

typedef void (*OdAssertFuncPtr)(const char* expression, const char* fileName, int lineNumber);

// Reports through the installed hook; without one, the report goes to standard error.
void OdAssert(const char* expression, const char* fileName, int lineNumber);
// Installs a hook (null restores the default) and answers the previous one.
OdAssertFuncPtr odSetAssertFunc(OdAssertFuncPtr assertFunc);

// Checks are active in every build: callers and tests rely on the reports.
#define ODA_ASSERT(exp) ((exp) ? (void)0 : OdAssert(#exp, __FILE__, __LINE__))

// Reports the first failure of this site in the process only.
#define ODA_ASSERT_ONCE(exp)                                                   \
  do                                                                           \
  {                                                                            \
    static std::atomic<bool> odaAssertReported(false);                         \
    if (!(exp) && !odaAssertReported.exchange(true))                           \
      OdAssert(#exp, __FILE__, __LINE__);                                      \
  } while (0)

// A path that must not be reached.
#define ODA_FAIL() OdAssert("Invalid Execution.", __FILE__, __LINE__)
#define ODA_FAIL_ONCE()                                                        \
  do                                                                           \
  {                                                                            \
    static std::atomic<bool> odaFailReported(false);                           \
    if (!odaFailReported.exchange(true))                                       \
      OdAssert("Invalid Execution.", __FILE__, __LINE__);                      \
  } while (0)

#endif
