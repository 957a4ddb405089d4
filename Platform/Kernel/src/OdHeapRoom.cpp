#include "OdHeapRoom.h"

#include <cstdlib>
#include <mutex>

void odrxMakeHeapRoom()
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  static std::once_flag once;
  std::call_once(once, [] {
    // Held in a volatile so that the compiler keeps the pair of calls it could otherwise drop.
    void* volatile block = std::malloc(size_t(8) << 20);
    std::free(block);
  });
#endif
}
