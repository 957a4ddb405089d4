// What the library exports: the symbols marked here; everything else stays hidden.
#ifndef SOLIDANE_EXPORT_H
#define SOLIDANE_EXPORT_H

#include "DebugStuff.h"

#define SOLIDANE_EXPORT __attribute__((visibility("default")))

// Reports a failed check under the module's own source name (reports name sources, not build paths).
#define MV_ASSERT_AT(exp, sourceName) ((exp) ? (void)0 : OdAssert(#exp, sourceName, __LINE__))
// The same with the report's own text, given once per process from each site.
#define MV_ASSERT_ONCE_AT(exp, text, sourceName)  \
  do                                               \
  {                                                \
    static bool reported_ = false;                 \
    if (!(exp) && !reported_)                      \
    {                                              \
      reported_ = true;                            \
      OdAssert(text, sourceName, __LINE__);        \
    }                                              \
  } while (0)

#endif
