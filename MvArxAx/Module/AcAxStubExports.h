// Exported surface helpers without work: they answer E_NOTIMPL or S_OK and touch nothing but the getters' out
// value, which they leave empty (E_POINTER when it is null).
#pragma once

#include "AcadBaseObjectImpl.h"
#include "MvArxAxExport.h"

MVARXAX_EXPORT HRESULT AcAxGetShowAssociativity(AcDbObjectId& objId, VARIANT_BOOL* pVal);
MVARXAX_EXPORT HRESULT AcAxPutShowAssociativity(AcDbObjectId& objId, VARIANT_BOOL val);
MVARXAX_EXPORT HRESULT AcAxGetMaintainAssociativity(AcDbObjectId& objId, LONG* pVal);
MVARXAX_EXPORT HRESULT AcAxPutMaintainAssociativity(AcDbObjectId& objId, LONG val);
MVARXAX_EXPORT HRESULT AcAxPut_WireframeType(AcDbObjectId& objId, AcWireframeType type);
MVARXAX_EXPORT HRESULT AcAxGetEdgeExtensionDistances(AcDbObjectId& objId, VARIANT* pVal);
MVARXAX_EXPORT HRESULT AcAxPutEdgeExtensionDistances(AcDbObjectId& objId, VARIANT val);
MVARXAX_EXPORT HRESULT AcAxGetSurfTrimAssociativity(AcDbObjectId& objId, VARIANT* pVal);
MVARXAX_EXPORT HRESULT AcAxPutSurfTrimAssociativity(AcDbObjectId& objId, VARIANT val);
