// The platform allocator: the C heap, with a hook through which tests make allocations fail.
#include "OdAlloc.h"

#include <atomic>
#include <cstdlib>

namespace
{
std::atomic<OdAllocFailHook> g_failHook{nullptr};

bool mustFail(size_t nBytes)
{
  OdAllocFailHook hook = g_failHook.load();
  return hook && hook(nBytes);
}
}  // namespace

void* odrxAlloc(size_t nBytes)
{
  if (mustFail(nBytes))
    return nullptr;
  return std::malloc(nBytes ? nBytes : 1);
}

void* odrxRealloc(void* pMemBlock, size_t newSize, size_t /*oldSize*/)
{
  if (mustFail(newSize))
    return nullptr;
  return std::realloc(pMemBlock, newSize ? newSize : 1);
}

void odrxFree(void* pMemBlock)
{
  std::free(pMemBlock);
}

OdAllocFailHook odrxSetAllocFailHook(OdAllocFailHook hook)
{
  return g_failHook.exchange(hook);
}
