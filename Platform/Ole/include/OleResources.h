// Module resources beyond string lookup: resource blocks, images, and the debugger output line.
#pragma once

#include "OleModules.h"

struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = void*;
using HANDLE = void*;
using HBITMAP = HANDLE;
using HICON = HANDLE;
using HGDIOBJ = HANDLE;

// A resource is named by a string or by a number below 0x10000 carried in the pointer.
inline LPWSTR MAKEINTRESOURCEW(UINT id) { return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(id & 0xFFFF)); }
inline bool IS_INTRESOURCE(LPCWSTR name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }
#define MAKEINTRESOURCE MAKEINTRESOURCEW

inline LPWSTR const RT_BITMAP = MAKEINTRESOURCEW(2);
inline LPWSTR const RT_ICON = MAKEINTRESOURCEW(3);
inline LPWSTR const RT_STRING = MAKEINTRESOURCEW(6);

// RT_STRING blocks are made from the module's string table: block n holds the strings 16 (n - 1) to
// 16 n - 1, each a 16-bit length and that many UTF-16 units; a block without any string does not exist.
// Other types hold nothing here.
HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
void* LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT LR_DEFAULTCOLOR = 0;

// A new handle of an image the module carries under the name and type, or null. The caller frees it with
// DeleteObject (bitmaps) or DestroyIcon (icons), or hands it to a picture that owns it.
HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, INT cx, INT cy, UINT fuLoad);
BOOL DeleteObject(HGDIOBJ ho);
BOOL DestroyIcon(HICON hIcon);

// Writes a line for the debugger: the hook receives it, standard error otherwise.
void OutputDebugStringA(const char* lpOutputString);
using DebugOutputHook = void (*)(const char* line);
DebugOutputHook setDebugOutputHook(DebugOutputHook hook);

namespace OleModules {
// The module carries an image (IMAGE_BITMAP or IMAGE_ICON) of this size under the name.
void addImage(HMODULE module, LPCWSTR name, UINT type, INT width, INT height);
// Image handles made and not yet freed, in the whole process.
int liveImageHandles();
}  // namespace OleModules
