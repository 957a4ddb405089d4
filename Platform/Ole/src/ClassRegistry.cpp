// CoCreateInstance over the registry of in-process servers and ProgIDs that an installation fills.
#include <map>
#include <mutex>
#include <string>

#include "ComApi.h"

namespace {
// A single mutex guards both maps. Every reader and writer takes it, including CLSIDFromProgID.
struct Registry {
  std::mutex mutex;
  std::map<CLSID, DllGetClassObjectFn> servers;
  std::map<std::wstring, CLSID> progIds;
};

// The function-local static is built on first use, and the language guarantees that initialisation
// is thread-safe.
Registry& registry() {
  static Registry r;
  return r;
}

// Copies the function pointer out under the lock, so the server itself runs after the lock is
// released.
DllGetClassObjectFn serverOf(REFCLSID clsid) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.servers.find(clsid);
  return it == r.servers.end() ? nullptr : it->second;
}
}  // namespace

namespace OleRegistry {
void registerInprocServer(REFCLSID clsid, DllGetClassObjectFn getClassObject) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Registering the same CLSID again replaces the earlier server.
  r.servers[clsid] = getClassObject;
}

void registerProgID(LPCOLESTR progId, REFCLSID clsid) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.progIds[progId] = clsid;
}

// Removes the server and also every ProgID that maps to that CLSID.
void unregisterClass(REFCLSID clsid) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.servers.erase(clsid);
  for (auto it = r.progIds.begin(); it != r.progIds.end();) {
    if (it->second == clsid) it = r.progIds.erase(it);
    else ++it;
  }
}
}  // namespace OleRegistry

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void*, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // Only the in-process context is consulted. Any other context, or an unknown class, yields
  // REGDB_E_CLASSNOTREG.
  DllGetClassObjectFn server = (dwClsContext & CLSCTX_INPROC_SERVER) ? serverOf(rclsid) : nullptr;
  if (!server) return REGDB_E_CLASSNOTREG;
  return server(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  // The factory is released whether or not CreateInstance succeeded, so no reference leaks on
  // failure.
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  factory->Release();
  // Clears the output on failure, so callers never receive a pointer they should not release.
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.progIds.find(lpszProgID);
  // On a miss, writes CLSID_NULL to the output and returns CO_E_CLASSSTRING.
  if (it == r.progIds.end()) {
    *lpclsid = CLSID_NULL;
    return CO_E_CLASSSTRING;
  }
  *lpclsid = it->second;
  return S_OK;
}
