// Start-up state of the IFC SDK stand-in: a nesting count, as the real SDK's modules are loaded once and shared;
// the first start registers the drawing context's class and the last shut-down removes it.
#include "IfcSdk.h"

#include <mutex>

#include "IfcDrawing.h"

namespace {
std::mutex startLock;
int startCount = 0;
}

int odIfcInitialize(bool, bool, int) {
  std::lock_guard<std::mutex> guard(startLock);
  if (startCount++ == 0) OdGiContextForIfcDatabase::rxInit();
  return 0;
}

bool odIfcIsInitialized() {
  std::lock_guard<std::mutex> guard(startLock);
  return startCount > 0;
}

int odIfcUninitialize() {
  std::lock_guard<std::mutex> guard(startLock);
  if (startCount == 0) return 1;
  if (--startCount == 0) OdGiContextForIfcDatabase::rxUninit();
  return 0;
}
