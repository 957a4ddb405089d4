/*
 * Hands out blocks aligned to kOdHugePageSize and sized in whole huge pages, and asks the kernel
 * to back new ones with huge pages. Freed blocks go into one shared, mutex-guarded list of kept
 * blocks while their total stays within the limit set by odrxKeepHugePages; beyond it they are
 * unmapped. An allocation first takes the smallest kept block between the rounded size and twice
 * that, and maps a new block only when none fits. An optional observer hears each grant as a
 * positive byte count and each return as a negative one. odrxAllocLarge and odrxFreeLarge send
 * sizes below one huge page to operator new, so the caller must pass back the granted size it was
 * given.
 */
#include "OdHugePages.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define OD_HUGE_PAGES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OD_HUGE_PAGES_FROM_HEAP 1
#endif
#endif
#if !defined(__linux__) || !defined(MAP_ANONYMOUS)
// Platforms without anonymous mmap also take blocks from the aligned heap.
#define OD_HUGE_PAGES_FROM_HEAP 1
#endif

namespace
{
std::atomic<OdHugePagesObserver> g_observer{nullptr};

// Blocks given back and kept for reuse.
struct KeptBlocks
{
  std::mutex lock;
  std::vector<std::pair<void*, size_t>> blocks;
  size_t bytes = 0;
  // Zero until odrxKeepHugePages raises it, so until then every freed block is unmapped.
  size_t limit = 0;
};

KeptBlocks& kept()
{
  static KeptBlocks* k = new KeptBlocks;  // never destroyed: blocks may be given back during exit
  return *k;
}

void* mapBlock(size_t granted)
{
#ifdef OD_HUGE_PAGES_FROM_HEAP
  // Under the address sanitizer blocks come from the heap, where overruns and leaks are caught.
  return ::operator new(granted, std::align_val_t(kOdHugePageSize));
#else
  // Mapped one huge page more than needed, then trimmed to an aligned block.
  const size_t mapped = granted + kOdHugePageSize;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED)
    throw std::bad_alloc();
  const uintptr_t start = uintptr_t(raw);
  // The start is rounded up to a page boundary and the unused head and tail are unmapped; e.g. if
  // raw lies half a page past a boundary, half a page is cut before the block and half a page
  // after it.
  const uintptr_t aligned = (start + kOdHugePageSize - 1) & ~uintptr_t(kOdHugePageSize - 1);
  if (aligned > start)
    munmap(raw, aligned - start);
  if (const size_t after = start + mapped - (aligned + granted))
    munmap(reinterpret_cast<void*>(aligned + granted), after);
  return reinterpret_cast<void*>(aligned);
#endif
}

void unmapBlock(void* block, size_t granted)
{
#ifdef OD_HUGE_PAGES_FROM_HEAP
  (void)granted;
  ::operator delete(block, std::align_val_t(kOdHugePageSize));
#else
  munmap(block, granted);
#endif
}

// A kept block of at least bytes and at most twice as many, the smallest such; null when none.
void* reuse(size_t bytes, size_t& granted)
{
  KeptBlocks& k = kept();
  std::lock_guard<std::mutex> guard(k.lock);
  size_t best = k.blocks.size();
  for (size_t i = 0; i < k.blocks.size(); ++i)
  {
    const size_t size = k.blocks[i].second;
    // The size / 2 test keeps large blocks from small requests, e.g. a request of 4 pages can take
    // a kept block of 8 pages but not one of 9.
    if (size >= bytes && size / 2 <= bytes && (best == k.blocks.size() || size < k.blocks[best].second))
      best = i;
  }
  if (best == k.blocks.size())
    return nullptr;
  void* block = k.blocks[best].first;
  granted = k.blocks[best].second;
  k.bytes -= granted;
  // Removal moves the last entry into the gap, so the list has no order.
  k.blocks[best] = k.blocks.back();
  k.blocks.pop_back();
  return block;
}

void tell(ptrdiff_t bytes)
{
  if (OdHugePagesObserver observer = g_observer.load(std::memory_order_relaxed))
    observer(bytes);
}
} // namespace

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
  // Oversized requests are refused before the rounding below could overflow.
  if (bytes > (size_t(1) << 46))
    throw std::bad_alloc();
  granted = (bytes + kOdHugePageSize - 1) / kOdHugePageSize * kOdHugePageSize;
  // A request of zero bytes still gets one page.
  if (!granted)
    granted = kOdHugePageSize;
  // A reused block can be up to twice the rounded size; granted then becomes that block's size.
  void* block = reuse(granted, granted);
  if (!block)
  {
    block = mapBlock(granted);
    // Only freshly mapped blocks are advised; kept blocks were advised when first mapped.
    odrxAdviseHugePages(block, granted);
  }
  tell(ptrdiff_t(granted));
  return block;
}

void odrxFreeHugePages(void* block, size_t granted) noexcept
{
  if (!block)
    return;
  tell(-ptrdiff_t(granted));
  {
    KeptBlocks& k = kept();
    std::lock_guard<std::mutex> guard(k.lock);
    // A block is kept only within the limit; if recording it fails, it is unmapped below instead,
    // so freeing never throws.
    if (k.bytes + granted <= k.limit)
    {
      try
      {
        k.blocks.emplace_back(block, granted);
        k.bytes += granted;
        return;
      }
      catch (const std::bad_alloc&)
      {
      }
    }
  }
  // Reached when the block is not kept; the unmap happens after the lock is released.
  unmapBlock(block, granted);
}

void* odrxAllocLarge(size_t bytes, size_t& granted)
{
  // Blocks under one huge page come from operator new and granted equals bytes, so odrxFreeLarge
  // makes the same choice from granted.
  if (bytes >= kOdHugePageSize)
    return odrxAllocHugePages(bytes, granted);
  granted = bytes;
  return ::operator new(bytes);
}

void odrxFreeLarge(void* block, size_t granted) noexcept
{
  if (granted >= kOdHugePageSize)
    odrxFreeHugePages(block, granted);
  else
    ::operator delete(block);
}

void odrxKeepHugePages(size_t bytes)
{
  std::vector<std::pair<void*, size_t>> excess;
  {
    KeptBlocks& k = kept();
    std::lock_guard<std::mutex> guard(k.lock);
    k.limit = bytes;
    // Blocks are dropped from the back until the total fits the new limit; they are unmapped after
    // the lock is released.
    while (k.bytes > k.limit)
    {
      excess.push_back(k.blocks.back());
      k.bytes -= k.blocks.back().second;
      k.blocks.pop_back();
    }
  }
  for (const auto& b : excess)
    unmapBlock(b.first, b.second);
}

void odrxObserveHugePages(OdHugePagesObserver observer)
{
  // Relaxed order suffices since only the function pointer itself is shared.
  g_observer.store(observer, std::memory_order_relaxed);
}
