// The IFC++ backend's handle record: making, copying and freeing it, its messages, errors and progress.
#include "IfcPlusPlusBackend/ContextData.h"

namespace IFCPP {

// Locked because IFC++ conversion threads append concurrently. A newline goes only between
// entries, so "a" then "b" gives "a\nb".
void ContextData::appendError(const std::wstring& text) {
  std::lock_guard<std::mutex> lock(messageLock);
  if (!errorText.empty()) errorText += L"\n";
  errorText += text;
}

void* CreateIFCContext() { return new ContextData(); }

// The copy shares the same model, converter and reader objects through shared_ptr, but starts with
// no error text and progress 0. A null handle gives null.
void* CopyContextIFC(void* handle) {
  if (!handle) return nullptr;
  auto* source = static_cast<ContextData*>(handle);
  auto* copy = new ContextData();
  copy->model = source->model;
  copy->converter = source->converter;
  copy->reader = source->reader;
  return copy;
}

// A null handle is ignored.
void FreeIFC(void* handle) {
  auto* data = static_cast<ContextData*>(handle);
  if (!data) return;
  data->errorText.clear();
  data->reader.reset();
  data->converter.reset();
  data->model.reset();
  delete data;
}

// The copy is made under the lock, and the address check skips assigning the record's own string
// to itself.
bool GetError(void* handle, std::wstring& text) {
  auto* data = static_cast<ContextData*>(handle);
  if (!data) return false;
  std::lock_guard<std::mutex> lock(data->messageLock);
  if (data->errorText.empty()) return false;
  if (&text != &data->errorText) text = data->errorText;
  return true;
}

// This is a 0 to 1 fraction, unlike Context::GetIFCProgress, which gives percent.
double GetIFCProgress(void* handle) {
  auto* data = static_cast<ContextData*>(handle);
  return data ? data->progress.load() : 0.0;
}

int GetProjectUnits(void*) { return 0; }

bool GetSchemaName(void*, std::wstring&) { return false; }
bool GetSlabData(void*, int, IFCDATA::SSlabData&) { return false; }
bool GetWallData(void*, int, IFCDATA::SWallData&) { return false; }

}  // namespace IFCPP
