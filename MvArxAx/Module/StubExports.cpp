// Exported helpers that add-ins link against but that have no work of their own: the shared stub bodies.
#include "AcAxStubExports.h"

namespace
{
HRESULT succeeded() { return S_OK; }

// A getter with nothing to give still writes its out value: a caller must never read uninitialised memory.
HRESULT nothingToGive(VARIANT* pVal)
{
  if (!pVal)
    return E_POINTER;
  VariantInit(pVal);
  return S_OK;
}
}  // namespace

HRESULT AcAxGetShowAssociativity(AcDbObjectId&, VARIANT_BOOL*) { return AcAxNotImplemented(); }
HRESULT AcAxPutShowAssociativity(AcDbObjectId&, VARIANT_BOOL) { return AcAxNotImplemented(); }
HRESULT AcAxGetMaintainAssociativity(AcDbObjectId&, LONG*) { return AcAxNotImplemented(); }
HRESULT AcAxPutMaintainAssociativity(AcDbObjectId&, LONG) { return AcAxNotImplemented(); }
HRESULT AcAxPut_WireframeType(AcDbObjectId&, AcWireframeType) { return succeeded(); }
HRESULT AcAxGetEdgeExtensionDistances(AcDbObjectId&, VARIANT* pVal) { return nothingToGive(pVal); }
HRESULT AcAxPutEdgeExtensionDistances(AcDbObjectId&, VARIANT) { return succeeded(); }
HRESULT AcAxGetSurfTrimAssociativity(AcDbObjectId&, VARIANT* pVal) { return nothingToGive(pVal); }
HRESULT AcAxPutSurfTrimAssociativity(AcDbObjectId&, VARIANT) { return succeeded(); }
