// Modules of the process and their resources: module handles, load counts, string tables, embedded type libraries.
#pragma once

#include "OleTypes.h"

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;

namespace OleTypeLib {
struct LibDesc;
}

// A module is known by its name; LoadLibraryW counts a load, FreeLibrary takes one back.
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
BOOL FreeLibrary(HMODULE hLibModule);
// Copies string resource `uID` of the module into the buffer; answers its length, 0 when it is missing.
INT LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, INT cchBufferMax);

// What the loader does when it maps a module: makes it known with the resources its image carries.
namespace OleModules {
HMODULE registerModule(LPCWSTR name);
void addString(HMODULE module, UINT id, LPCWSTR text);
void addTypeLib(HMODULE module, UINT id, const OleTypeLib::LibDesc* lib);
const OleTypeLib::LibDesc* findTypeLib(HMODULE module, UINT id);
LONG loadCount(HMODULE module);
const wchar_t* moduleName(HMODULE module);
}  // namespace OleModules
