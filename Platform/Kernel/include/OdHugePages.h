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
// Throws std::bad_alloc when the memory cannot be had; released with std::free.
void* odrxAllocHugePages(size_t bytes, size_t& granted);

#endif
