// Calls every member an interface adds to a base through the vtable, as a compiled client would, with empty
// arguments and null out pointers; the answers by member name, nearest interface first.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AutoCAD.h"
#include "TypeLibDesc.h"

// Calls run from the interface given by iid up its base chain and stop before the type named base,
// so members of base and of anything above it are never called.
inline std::vector<std::pair<std::wstring, HRESULT>> callOwnMembers(IUnknown* object, const IID& iid,
                                                                   const wchar_t* base) {
  std::vector<std::pair<std::wstring, HRESULT>> answers;
  void* self = nullptr;
  EXPECT_EQ(object->QueryInterface(iid, &self), S_OK);
  // A failed QueryInterface leaves self null; the EXPECT records the failure and an empty list
  // comes back.
  if (!self) return answers;
  const OleTypeLib::LibDesc& lib = AutoCADTypeLibDesc();
  auto find = [&](auto match) -> const OleTypeLib::TypeDesc* {
    for (UINT i = 0; i < lib.cTypes; ++i)
      if (match(lib.types[i])) return &lib.types[i];
    return nullptr;
  };
  // Types without a guid are skipped so no null is compared; an iid missing from the library
  // leaves desc null and nothing is called.
  const OleTypeLib::TypeDesc* desc = find([&](const OleTypeLib::TypeDesc& t) { return t.guid && *t.guid == iid; });
  void* at = self;
  while (desc && std::wstring(desc->name) != base) {
    for (USHORT f = 0; f < desc->cFuncs; ++f) {
      const OleTypeLib::FuncDesc& fn = desc->funcs[f];
      // The vector value-initializes its VARIANTs to zero, so every by-reference parameter gets a
      // null pointer once its vt is set below.
      std::vector<VARIANT> values(static_cast<size_t>(fn.cParams));
      std::vector<VARIANT*> args;
      for (VARIANT& v : values) {
        VariantInit(&v);
        args.push_back(&v);
      }
      for (SHORT p = 0; p < fn.cParams; ++p) values[static_cast<size_t>(p)].vt = fn.params[p].vt;
      // Answers are appended in the type's declared function order, each thunk getting the pointer
      // for the current level.
      answers.emplace_back(fn.name, fn.thunk(at, args.data()));
    }
    if (!desc->toBase) break;
    // The pointer must be moved to the base before desc changes, because toBase belongs to the
    // current type.
    at = desc->toBase(at);
    const std::wstring baseName = desc->baseName;
    desc = find([&](const OleTypeLib::TypeDesc& t) { return t.name && baseName == t.name; });
  }
  // This releases the one reference QueryInterface added; the pointers used for the calls were
  // derived from it.
  static_cast<IUnknown*>(self)->Release();
  return answers;
}
