// Exported helpers that add-ins link against but that have no work of their own: the shared stub bodies.
#include "AcAxStubExports.h"

namespace
{
HRESULT succeeded() { return S_OK; }
}  // namespace

HRESULT AcAxGetShowAssociativity(AcDbObjectId&, VARIANT_BOOL*) { return AcAxNotImplemented(); }
HRESULT AcAxPutShowAssociativity(AcDbObjectId&, VARIANT_BOOL) { return AcAxNotImplemented(); }
HRESULT AcAxGetMaintainAssociativity(AcDbObjectId&, LONG*) { return AcAxNotImplemented(); }
HRESULT AcAxPutMaintainAssociativity(AcDbObjectId&, LONG) { return AcAxNotImplemented(); }
HRESULT AcAxPut_WireframeType(AcDbObjectId&, AcWireframeType) { return succeeded(); }
HRESULT AcAxGetEdgeExtensionDistances(AcDbObjectId&, VARIANT*) { return succeeded(); }
HRESULT AcAxPutEdgeExtensionDistances(AcDbObjectId&, VARIANT) { return succeeded(); }
HRESULT AcAxGetSurfTrimAssociativity(AcDbObjectId&, VARIANT*) { return succeeded(); }
HRESULT AcAxPutSurfTrimAssociativity(AcDbObjectId&, VARIANT) { return succeeded(); }
