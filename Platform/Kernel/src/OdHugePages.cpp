#include "OdHugePages.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void odrxAdviseHugePages(const void* begin, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const uintptr_t from = (uintptr_t(begin) + kOdHugePageSize - 1) & ~uintptr_t(kOdHugePageSize - 1);
  const uintptr_t to = (uintptr_t(begin) + bytes) & ~uintptr_t(kOdHugePageSize - 1);
  if (to > from)
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)begin;
  (void)bytes;
#endif
}

void* odrxAllocHugePages(size_t bytes, size_t& granted)
{
  granted = (bytes + kOdHugePageSize - 1) / kOdHugePageSize * kOdHugePageSize;
  if (!granted)
    granted = kOdHugePageSize;
  void* block = std::aligned_alloc(kOdHugePageSize, granted);
  if (!block)
    throw std::bad_alloc();
  odrxAdviseHugePages(block, granted);
  return block;
}
