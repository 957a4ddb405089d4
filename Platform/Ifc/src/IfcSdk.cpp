// Start-up state of the IFC SDK stand-in: a nesting count, as the real SDK's modules are loaded once and shared.
#include "IfcSdk.h"

#include <atomic>

namespace {
std::atomic<int> startCount{0};
}

int odIfcInitialize(bool, bool, int) {
  ++startCount;
  return 0;
}

bool odIfcIsInitialized() { return startCount.load() > 0; }

int odIfcUninitialize() {
  int count = startCount.load();
  while (count > 0) {
    if (startCount.compare_exchange_weak(count, count - 1)) return 0;
  }
  return 1;
}
