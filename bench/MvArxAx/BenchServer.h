// What the server benchmarks share: the server installed and attached as the host does it, entities appended to
// model space, and the wrapper of an entity.
#pragma once

#include "AcAxObjectLookup.h"
#include "ComApi.h"
#include "DbBlockTable.h"
#include "MvArxAxModule.h"

// Registers the type library and the co-classes and attaches the server.
inline void attachServer() {
  ITypeLib* lib = nullptr;
  LoadTypeLib(L"MvArxAx", &lib);
  RegisterTypeLib(lib, L"MvArxAx", nullptr);
  lib->Release();
  for (_ATL_OBJMAP_ENTRY* e = MvArxAxObjectMap(); e->pclsid; ++e)
    OleRegistry::registerInprocServer(*e->pclsid, DllGetClassObject);
  DllMain(GetModuleHandleW(L"MvArxAx"), DLL_PROCESS_ATTACH, nullptr);
}

inline void detachServer() { DllMain(GetModuleHandleW(L"MvArxAx"), DLL_PROCESS_DETACH, nullptr); }

// The entity appended to model space and closed.
inline AcDbObjectId appendToModelSpace(OdDbDatabase* db, OdDbEntity* entity) {
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return convertAdOc(space->appendOdDbEntity(entity));
}

// The wrapper of the object, queried for I.
template <class I>
CComPtr<I> wrapperOf(AcDbObjectId id) {
  CComPtr<IUnknown> unk;
  AcAxGetIUnknownOfObject(&unk.p, id, nullptr);
  return CComQIPtr<I>(unk);
}
