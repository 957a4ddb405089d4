// The one wrapper of a drawing object or database: found through the host's link manager or made and bound.
#pragma once

#include "AcDbCore.h"
#include "MvArxAxExport.h"
#include "OleInterfaces.h"

// The answers carry one reference for the caller. An object open for write is open for write again when the
// lookup returns, whether or not a wrapper was found.
MVARXAX_EXPORT HRESULT AcAxGetIUnknownOfObject(IUnknown** ppUnk, AcDbObjectId& objId, IDispatch* pApp);
MVARXAX_EXPORT HRESULT AcAxGetIUnknownOfObject(IUnknown** ppUnk, AcDbObject* pObj, IDispatch* pApp);
MVARXAX_EXPORT HRESULT AcAxGetDatabase(AcDbDatabase* pDb, IDispatch* pApp, IDispatch** ppDb);

MVARXAX_EXPORT int32_t AcAxGetObjectId32(const int64_t& id64);
MVARXAX_EXPORT int64_t AcAxGetObjectId64(const int32_t& id32);
