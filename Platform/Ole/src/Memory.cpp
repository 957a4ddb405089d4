// Task memory, the allocation every OLE call uses, and the fault-injection hook.
#include <cstdlib>
#include <memory>
#include <mutex>

#include "ComApi.h"
#include "OleInternal.h"

namespace {
std::mutex g_hookMutex;
OleFaultHook g_hook;
}  // namespace

void setOleFaultHook(OleFaultHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hook = std::move(hook);
}

// Copies the hook under the lock and calls it outside the lock. A hook can therefore call
// setOleFaultHook without deadlocking on the non-recursive mutex.
HRESULT oleFault(OleCall call) {
  OleFaultHook hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_hook;
  }
  return hook ? hook(call) : S_OK;
}

// Counts only the calls that match `call`, and fails just the nth one. For example, with nth 2 the
// first Allocate succeeds, the second returns hr, and later ones succeed. The shared_ptr keeps the
// count shared across copies of the hook.
OleFaultScope::OleFaultScope(OleCall call, int nth, HRESULT hr) {
  auto seen = std::make_shared<int>(0);
  setOleFaultHook([call, nth, hr, seen](OleCall c) -> HRESULT {
    if (c != call) return S_OK;
    return ++*seen == nth ? hr : S_OK;
  });
}

OleFaultScope::OleFaultScope(OleFaultHook hook) { setOleFaultHook(std::move(hook)); }

// The destructor removes any hook, not just this scope's, and does not restore an earlier one.
OleFaultScope::~OleFaultScope() { setOleFaultHook(nullptr); }

namespace OleDetail {
void* allocate(size_t bytes) {
  if (FAILED(oleFault(OleCall::Allocate))) return nullptr;
  // A request for zero bytes allocates one byte, so success always returns a non-null pointer.
  return std::malloc(bytes == 0 ? 1 : bytes);
}
void release(void* p) { std::free(p); }
}  // namespace OleDetail

void* CoTaskMemAlloc(size_t cb) { return OleDetail::allocate(cb); }

void* CoTaskMemRealloc(void* pv, size_t cb) {
  if (FAILED(oleFault(OleCall::Allocate))) return nullptr;
  return std::realloc(pv, cb == 0 ? 1 : cb);
}

void CoTaskMemFree(void* pv) { OleDetail::release(pv); }
