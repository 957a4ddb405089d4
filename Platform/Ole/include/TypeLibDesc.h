// The tables a type library is made from: types, members with DISPIDs, slots and parameters, and their call thunks.
#pragma once

#include "OleInterfaces.h"

namespace OleTypeLib {

// One parameter. Aliases and enumerations are already resolved to their automation type; an out
// parameter carries VT_BYREF. Interface parameters name the IID an argument must answer (null: any).
struct ParamDesc {
  const OLECHAR* name;
  VARTYPE vt;
  USHORT flags;  // PARAMFLAG_*
  const IID* iid;
};

// Calls the member on `self`, a pointer to the interface that declares it, with the coerced arguments
// in declaration order; out and retval arguments arrive as VT_BYREF variants.
using InvokeThunk = HRESULT (*)(void* self, VARIANT* const* args);

struct FuncDesc {
  const OLECHAR* name;
  MEMBERID memid;
  INVOKEKIND kind;
  SHORT slot;  // vtable slot of the dual interface
  const ParamDesc* params;
  SHORT cParams;
  InvokeThunk thunk;
};

struct ConstDesc {
  const OLECHAR* name;
  LONG value;
};

struct ImplDesc {
  const OLECHAR* typeName;
  INT flags;  // IMPLTYPEFLAG_*
};

struct TypeDesc {
  const OLECHAR* name;
  const GUID* guid;  // null for enumerations and aliases
  TYPEKIND kind;
  WORD flags;                // TYPEFLAG_*
  const OLECHAR* baseName;   // interfaces: the interface this one derives from
  void* (*toBase)(void*);    // interfaces: turns a pointer to this interface into one to its base
  const FuncDesc* funcs;     // the members this interface adds, in slot order
  USHORT cFuncs;
  const ConstDesc* consts;   // enumeration constants
  USHORT cConsts;
  const ImplDesc* impls;     // co-classes: the interfaces they name
  USHORT cImpls;
  VARTYPE aliasVt;           // aliases: the automation type
  const OLECHAR* doc;
};

struct LibDesc {
  const OLECHAR* name;
  GUID libid;
  WORD majorVersion;
  WORD minorVersion;
  LCID lcid;
  SYSKIND syskind;
  const OLECHAR* helpString;
  const TypeDesc* types;
  UINT cTypes;
};

// A type library over the tables; the tables must outlive it.
HRESULT CreateTypeLib(const LibDesc& desc, ITypeLib** pptlib);

}  // namespace OleTypeLib
