// Large blocks on huge pages: on a virtual machine the first write to each fresh small page can cost more than the
// writes themselves, so arrays of megabytes ask for huge pages before they are written.
#ifndef OD_HUGE_PAGES_H
#define OD_HUGE_PAGES_H

#include <cstddef>

// The size of a huge page, and the alignment of the blocks below.
constexpr size_t kOdHugePageSize = size_t(2) << 20;

// Asks for huge pages over the whole huge pages inside [begin, begin + bytes); a hint only.
void odrxAdviseHugePages(const void* begin, size_t bytes);

// A block of whole huge pages, at least bytes long (granted tells how long), aligned to a huge page and advised.
// Throws std::bad_alloc when the memory cannot be had. Such blocks are mapped apart from the heap, which they do not
// fragment; odrxFreeHugePages gives one back, with the size granted.
void* odrxAllocHugePages(size_t bytes, size_t& granted);
void odrxFreeHugePages(void* block, size_t granted) noexcept;

// A block of at least bytes: from a huge page on, whole huge pages as above; below that, from the heap, granted
// exactly. odrxFreeLarge gives either back, told by the size granted.
void* odrxAllocLarge(size_t bytes, size_t& granted);
void odrxFreeLarge(void* block, size_t granted) noexcept;

// Blocks given back are kept for the next ones asked for, up to the given bytes in all (0, the default: none are
// kept), so that a process that reads and writes large data again and again does not have every page cleared (and
// on a virtual machine fetched) anew each time; keeping less gives the excess back at once.
void odrxKeepHugePages(size_t bytes);

// Told of the bytes of every block taken (positive) and given back (negative), for counting memory with the heap's;
// null stops it.
typedef void (*OdHugePagesObserver)(ptrdiff_t bytes);
void odrxObserveHugePages(OdHugePagesObserver observer);

#endif
