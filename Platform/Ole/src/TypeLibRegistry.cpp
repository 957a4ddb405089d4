// Registered type libraries by LIBID, version and locale, as the TypeLib registry keys hold them.
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "OleAuto.h"
#include "OleFaults.h"
#include "OleModules.h"
#include "TypeLibDesc.h"

namespace {
using Key = std::tuple<GUID, WORD, WORD, LCID>;

// Holds one reference for each registered library and releases all of them when the static is
// destroyed.
struct Registry {
  ~Registry() {
    for (auto& [key, lib] : libs) lib->Release();
  }
  std::mutex mutex;
  std::map<Key, ITypeLib*> libs;
};

Registry& registry() {
  static Registry r;
  return r;
}

// The module name a path names: its file name without folder and extension.
std::wstring moduleNameOf(const wchar_t* path) {
  std::wstring s(path);
  const size_t slash = s.find_last_of(L"/\\");
  if (slash != std::wstring::npos) s = s.substr(slash + 1);
  // Only the last extension is removed, so C:\x\Foo.Bar.dll gives Foo.Bar.
  const size_t dot = s.find_last_of(L'.');
  if (dot != std::wstring::npos) s = s.substr(0, dot);
  return s;
}
}  // namespace

// The path arguments are ignored. Registering under a key that is already taken replaces the
// library there.
HRESULT RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR, LPCOLESTR) {
  if (!ptlib) return E_INVALIDARG;
  TLIBATTR* attr = nullptr;
  if (HRESULT hr = ptlib->GetLibAttr(&attr); FAILED(hr)) return hr;
  const Key key{attr->guid, attr->wMajorVerNum, attr->wMinorVerNum, attr->lcid};
  ptlib->ReleaseTLibAttr(attr);
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // The reference is added before the old entry is released, so registering the same library twice
  // never drops its count to zero.
  ptlib->AddRef();
  ITypeLib*& slot = r.libs[key];
  if (slot) slot->Release();
  slot = ptlib;
  return S_OK;
}

// The SYSKIND is ignored, and the key must match exactly.
HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid, SYSKIND) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.libs.find(Key{libID, wVerMajor, wVerMinor, lcid});
  if (it == r.libs.end()) return TYPE_E_LIBNOTREGISTERED;
  it->second->Release();
  r.libs.erase(it);
  return S_OK;
}

// Same major version, the highest minor version at or above the one asked; then the locale itself,
// its primary language, and the neutral locale, in that order.
HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib) {
  if (!pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  // A failure from oleFault is returned before the registry is read.
  if (HRESULT hr = oleFault(OleCall::LoadRegTypeLib); FAILED(hr)) return hr;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const bool anyVersion = wVerMajor == 0xFFFF && wVerMinor == 0xFFFF;
  bool found = false;
  WORD major = 0, minor = 0;
  for (const auto& [key, lib] : r.libs) {
    const auto& [guid, kMajor, kMinor, kLcid] = key;
    if (guid != rguid) continue;
    if (!anyVersion && (kMajor != wVerMajor || kMinor < wVerMinor)) continue;
    // The version is chosen before the locale. If the highest matching version has none of the
    // three locales, the call fails even if a lower version has them.
    if (!found || std::tie(kMajor, kMinor) > std::tie(major, minor)) {
      major = kMajor;
      minor = kMinor;
      found = true;
    }
  }
  if (!found) return TYPE_E_LIBNOTREGISTERED;
  // The primary language id is tried as a locale of its own.
  const LCID candidates[] = {lcid, PRIMARYLANGID(LANGIDFROMLCID(lcid)), LOCALE_NEUTRAL};
  for (LCID candidate : candidates) {
    auto it = r.libs.find(Key{rguid, major, minor, candidate});
    if (it != r.libs.end()) {
      *pptlib = it->second;
      it->second->AddRef();
      return S_OK;
    }
  }
  return TYPE_E_LIBNOTREGISTERED;
}

HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib) {
  if (!szFile || !pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  const std::wstring name = moduleNameOf(szFile);
  // Only a module that is already loaded is found, by name alone. Its first type library entry is
  // used, and each call builds a new library that is not registered.
  const OleTypeLib::LibDesc* desc = OleModules::findTypeLib(GetModuleHandleW(name.c_str()), 1);
  if (!desc) return TYPE_E_CANTLOADLIBRARY;
  return OleTypeLib::CreateTypeLib(*desc, pptlib);
}
