// COM object creation over the class registry, task memory, and the registration an installation performs.
#pragma once

#include "OleInterfaces.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

using DllGetClassObjectFn = HRESULT (*)(REFCLSID rclsid, REFIID riid, void** ppv);

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv);
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void* pvReserved, REFIID riid, void** ppv);
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid);

void* CoTaskMemAlloc(size_t cb);
void* CoTaskMemRealloc(void* pv, size_t cb);
void CoTaskMemFree(void* pv);

// What an installation writes under the CLSID and ProgID keys: the in-process server of a class.
namespace OleRegistry {
void registerInprocServer(REFCLSID clsid, DllGetClassObjectFn getClassObject);
void registerProgID(LPCOLESTR progId, REFCLSID clsid);
void unregisterClass(REFCLSID clsid);
}  // namespace OleRegistry
