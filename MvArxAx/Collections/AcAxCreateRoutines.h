// The create routines of the record and collection wrappers: what binding such a wrapper to the null id does.
#pragma once

#include "AcDbCore.h"
#include "OleTypes.h"

// E_FAIL: the wrapper cannot make its object.
HRESULT AcAxCreateFails(AcDbObjectId& objId, const AcDbObjectId* pOwnerId, const wchar_t* keyName);
// E_NOTIMPL.
HRESULT AcAxCreateNotImplemented(AcDbObjectId& objId, const AcDbObjectId* pOwnerId, const wchar_t* keyName);
// S_OK without making anything: the id stays null and the wrapper unbound.
HRESULT AcAxCreateNothing(AcDbObjectId& objId, const AcDbObjectId* pOwnerId, const wchar_t* keyName);
// A new dictionary in the owner's database, owned by the owner but entered in it under no name (the key is not
// used). A null owner answers 0x8020007C; an owner that names nothing the chain's error for it.
HRESULT AcAxCreateDictionary(AcDbObjectId& objId, const AcDbObjectId* pOwnerId, const wchar_t* keyName);
