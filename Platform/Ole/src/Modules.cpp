// The modules of the process: names, load counts and the string tables and type libraries their images carry.
#include <algorithm>
#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "OleModules.h"

// The record behind a module handle. loads counts the LoadLibraryW and registerModule calls that
// FreeLibrary has not yet undone.
struct HINSTANCE__ {
  std::wstring name;
  LONG loads = 0;
  std::map<UINT, std::wstring> strings;
  std::map<UINT, const OleTypeLib::LibDesc*> typeLibs;
};

namespace {
struct ModuleTable {
  std::mutex mutex;
  // Records are never removed, and unique_ptr keeps each one at a fixed address, so a handle stays
  // usable.
  std::vector<std::unique_ptr<HINSTANCE__>> modules;  // handles stay valid for the life of the process
};

ModuleTable& table() {
  static ModuleTable t;
  return t;
}

// Compares case-insensitively one wide character at a time, and both strings must end together.
// For example, "Foo.dll" matches "FOO.DLL", but "Foo" does not match "Foo.dll".
bool sameName(const std::wstring& a, const wchar_t* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return i == a.size() && !b[i];
}

// find and known walk the table without locking, so callers must already hold the table mutex.
HINSTANCE__* find(const wchar_t* name) {
  for (auto& m : table().modules)
    if (sameName(m->name, name)) return m.get();
  return nullptr;
}

// Checks the handle by pointer identity, so a stray handle is rejected before anything
// dereferences it.
bool known(HMODULE h) {
  for (auto& m : table().modules)
    if (m.get() == h) return true;
  return false;
}
}  // namespace

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  if (!lpModuleName) return nullptr;
  std::lock_guard<std::mutex> lock(table().mutex);
  HINSTANCE__* m = find(lpModuleName);
  // A module that is registered but has a load count of 0 is reported as not loaded.
  return m && m->loads > 0 ? m : nullptr;
}

// LoadLibraryW only raises the count of an already registered module. An unknown name gives null.
HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
  if (!lpLibFileName) return nullptr;
  std::lock_guard<std::mutex> lock(table().mutex);
  HINSTANCE__* m = find(lpLibFileName);
  if (!m) return nullptr;
  ++m->loads;
  return m;
}

BOOL FreeLibrary(HMODULE hLibModule) {
  std::lock_guard<std::mutex> lock(table().mutex);
  // The count never drops below zero. The record stays in the table even when the count reaches
  // zero.
  if (!hLibModule || !known(hLibModule) || hLibModule->loads <= 0) return FALSE;
  --hLibModule->loads;
  return TRUE;
}

INT LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, INT cchBufferMax) {
  std::lock_guard<std::mutex> lock(table().mutex);
  if (!hInstance || !known(hInstance) || !lpBuffer || cchBufferMax <= 0) return 0;
  auto it = hInstance->strings.find(uID);
  if (it == hInstance->strings.end()) {
    lpBuffer[0] = 0;
    return 0;
  }
  // Truncates to cchBufferMax - 1 characters and always terminates the buffer. For example, a
  // 10-character string in a 4-character buffer copies 3 characters and returns 3.
  const size_t n = std::min(it->second.size(), static_cast<size_t>(cchBufferMax - 1));
  it->second.copy(lpBuffer, n);
  lpBuffer[n] = 0;
  return static_cast<INT>(n);
}

namespace OleModules {
// A name that is already registered returns its existing handle without raising the count. A new
// module starts with a count of 1.
HMODULE registerModule(LPCWSTR name) {
  std::lock_guard<std::mutex> lock(table().mutex);
  if (HINSTANCE__* m = find(name)) return m;
  auto m = std::make_unique<HINSTANCE__>();
  m->name = name;
  m->loads = 1;
  table().modules.push_back(std::move(m));
  return table().modules.back().get();
}

void addString(HMODULE module, UINT id, LPCWSTR text) {
  std::lock_guard<std::mutex> lock(table().mutex);
  // A null text is stored as an empty string.
  if (module && known(module)) module->strings[id] = text ? text : L"";
}

void addTypeLib(HMODULE module, UINT id, const OleTypeLib::LibDesc* lib) {
  std::lock_guard<std::mutex> lock(table().mutex);
  if (module && known(module)) module->typeLibs[id] = lib;
}

const OleTypeLib::LibDesc* findTypeLib(HMODULE module, UINT id) {
  std::lock_guard<std::mutex> lock(table().mutex);
  if (!module || !known(module)) return nullptr;
  auto it = module->typeLibs.find(id);
  return it == module->typeLibs.end() ? nullptr : it->second;
}

LONG loadCount(HMODULE module) {
  std::lock_guard<std::mutex> lock(table().mutex);
  return module && known(module) ? module->loads : 0;
}

const wchar_t* moduleName(HMODULE module) {
  std::lock_guard<std::mutex> lock(table().mutex);
  return module && known(module) ? module->name.c_str() : nullptr;
}
}  // namespace OleModules
