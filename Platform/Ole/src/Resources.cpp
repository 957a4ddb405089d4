// Resource blocks made from the modules' string tables, images with handles, and the debugger output line.
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "OleFaults.h"
#include "OleResources.h"

// One string block, serialized as UTF-16 units: each entry is a length unit followed by that many
// character units.
struct HRSRC__ {
  std::vector<uint16_t> data;
};

namespace {
struct ImageKey {
  HMODULE module;
  std::wstring name;  // "#n" for a numbered resource
  UINT type;
  bool operator<(const ImageKey& o) const { return std::tie(module, name, type) < std::tie(o.module, o.name, o.type); }
};

struct Image {
  UINT type;
  INT width;
  INT height;
};

struct ResourceTable {
  std::mutex mutex;
  // A single HRSRC__ is kept per module and block number, so looking up the same block again
  // returns the same handle.
  std::map<std::pair<HMODULE, UINT>, std::unique_ptr<HRSRC__>> stringBlocks;  // handles stay valid
  std::map<ImageKey, Image> images;
  std::map<uintptr_t, Image> handles;  // image handles are small numbers, as OLE_HANDLE can carry them
  // Numbering starts at 1, so a null handle is never issued.
  uintptr_t nextHandle = 1;
  DebugOutputHook debugHook = nullptr;
};

ResourceTable& table() {
  static ResourceTable t;
  return t;
}

// An integer name such as 5 becomes "#5", so numbered and named look-ups share one key space. A
// null name that is not an integer becomes an empty key.
std::wstring keyName(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(name));
  return name ? std::wstring(name) : std::wstring();
}

// Appends a string as UTF-16 units.
void appendUtf16(std::vector<uint16_t>& out, const std::wstring& text) {
  for (wchar_t c : text) {
    const uint32_t cp = static_cast<uint32_t>(c);
    // Splits a code point above 0xFFFF into a surrogate pair. For example, U+1F600 gives 0xF600
    // after subtracting 0x10000, which yields a high unit of 0xD83D and a low unit of 0xDE00.
    if (cp >= 0x10000) {
      out.push_back(static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<uint16_t>(cp));
    }
  }
}

// Fails when the handle is unknown or belongs to the other image type, so a second delete of the
// same handle returns FALSE.
bool freeImage(HANDLE h, UINT type) {
  std::lock_guard<std::mutex> lock(table().mutex);
  auto it = table().handles.find(reinterpret_cast<uintptr_t>(h));
  if (it == table().handles.end() || it->second.type != type) return FALSE;
  table().handles.erase(it);
  return TRUE;
}
}  // namespace

HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  // Only string resources with integer names are served, and block numbers start at 1.
  if (!hModule || !OleModules::moduleName(hModule) || lpType != RT_STRING || !IS_INTRESOURCE(lpName)) return nullptr;
  const UINT block = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpName));
  if (block == 0) return nullptr;
  std::vector<uint16_t> data;
  bool any = false;
  // Any single string is cut at 65535 characters, because LoadStringW leaves room for the
  // terminator.
  std::vector<wchar_t> buffer(65536);
  // Block n covers string IDs (n-1)*16 through (n-1)*16+15; for example, block 2 holds IDs 16 to
  // 31. A missing string is written with a length of 0.
  for (UINT i = 0; i < 16; ++i) {
    const INT n = LoadStringW(hModule, (block - 1) * 16 + i, buffer.data(), static_cast<INT>(buffer.size()));
    std::vector<uint16_t> units;
    appendUtf16(units, std::wstring(buffer.data(), n > 0 ? n : 0));
    any = any || n > 0;
    data.push_back(static_cast<uint16_t>(units.size()));
    data.insert(data.end(), units.begin(), units.end());
  }
  // A block with no strings at all yields null instead of an empty resource.
  if (!any) return nullptr;
  std::lock_guard<std::mutex> lock(table().mutex);
  auto& slot = table().stringBlocks[{hModule, block}];
  if (!slot) slot = std::make_unique<HRSRC__>();
  slot->data = std::move(data);
  return slot.get();
}

HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo) {
  // Returns a pointer straight into the block's units, and LockResource hands that pointer back
  // unchanged.
  return hModule && hResInfo ? static_cast<HGLOBAL>(hResInfo->data.data()) : nullptr;
}

void* LockResource(HGLOBAL hResData) { return hResData; }

DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  return hModule && hResInfo ? static_cast<DWORD>(hResInfo->data.size() * sizeof(uint16_t)) : 0;
}

// Every call issues a fresh handle, even for the same image. The size and flag arguments are
// ignored.
HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, INT, INT, UINT) {
  std::lock_guard<std::mutex> lock(table().mutex);
  auto it = table().images.find({hInst, keyName(name), type});
  if (it == table().images.end()) return nullptr;
  const uintptr_t handle = table().nextHandle++;
  table().handles[handle] = it->second;
  return reinterpret_cast<HANDLE>(handle);
}

BOOL DeleteObject(HGDIOBJ ho) { return freeImage(ho, IMAGE_BITMAP); }

BOOL DestroyIcon(HICON hIcon) { return freeImage(hIcon, IMAGE_ICON); }

// Reads the hook under the lock and calls it outside the lock. A null string is ignored. Without a
// hook, the text goes to stderr.
void OutputDebugStringA(const char* lpOutputString) {
  DebugOutputHook hook = nullptr;
  {
    std::lock_guard<std::mutex> lock(table().mutex);
    hook = table().debugHook;
  }
  if (!lpOutputString) return;
  if (hook)
    hook(lpOutputString);
  else
    std::fputs(lpOutputString, stderr);
}

// Returns the previous hook so a caller can put it back later.
DebugOutputHook setDebugOutputHook(DebugOutputHook hook) {
  std::lock_guard<std::mutex> lock(table().mutex);
  DebugOutputHook previous = table().debugHook;
  table().debugHook = hook;
  return previous;
}

namespace OleModules {
void addImage(HMODULE module, LPCWSTR name, UINT type, INT width, INT height) {
  std::lock_guard<std::mutex> lock(table().mutex);
  // Adding an image under the same module, name and type replaces the earlier entry.
  table().images[{module, keyName(name), type}] = Image{type, width, height};
}

int liveImageHandles() {
  std::lock_guard<std::mutex> lock(table().mutex);
  return static_cast<int>(table().handles.size());
}
}  // namespace OleModules
