// The platform allocator shared by every library in the process, with a fault-injection hook for tests.
#ifndef OD_ALLOC_H
#define OD_ALLOC_H

#include <cstddef>

// Null when the memory cannot be had (or the fault hook says so).
void* odrxAlloc(size_t nBytes);
void* odrxRealloc(void* pMemBlock, size_t newSize, size_t oldSize);
void odrxFree(void* pMemBlock);

// Asked before each allocation; answering true makes that allocation fail.
typedef bool (*OdAllocFailHook)(size_t nBytes);
// Installs a hook (null removes it) and answers the previous one.
OdAllocFailHook odrxSetAllocFailHook(OdAllocFailHook hook);

#endif
