// Fault injection: lets a test make allocations, SAFEARRAY and VARIANT calls and type-library loads fail.
#pragma once

#include <functional>

#include "OleTypes.h"

enum class OleCall {
  Allocate,  // every allocation: BSTR, SAFEARRAY descriptors and data, task memory
  SafeArrayCreate,
  SafeArrayCopy,
  SafeArrayLock,
  SafeArrayAccessData,
  SafeArrayGetElement,
  SafeArrayPutElement,
  SafeArrayGetLBound,
  SafeArrayGetUBound,
  VariantCopy,
  VariantCopyInd,
  VariantClear,
  VariantChangeType,
  LoadRegTypeLib,
};

// The hook answers S_OK to let a call run, or the failure the call should report instead.
using OleFaultHook = std::function<HRESULT(OleCall)>;
void setOleFaultHook(OleFaultHook hook);
HRESULT oleFault(OleCall call);

// Installs a hook for the scope's duration: the `nth` call (1-based) of `call` fails with `hr`.
class OleFaultScope {
 public:
  OleFaultScope(OleCall call, int nth, HRESULT hr);
  explicit OleFaultScope(OleFaultHook hook);
  ~OleFaultScope();
  OleFaultScope(const OleFaultScope&) = delete;
  OleFaultScope& operator=(const OleFaultScope&) = delete;
};
