// Exported functions of the backend on the IFC SDK; every function takes the handle made by CreateIFCContext.
#pragma once

#include <map>
#include <string>

#include "Context/MorvIFCExport.h"
#include "IfcData/IfcData.h"

namespace ODAIFC {

MORVIFC_EXPORT void* CreateIFCContext();
MORVIFC_EXPORT void* CopyContextIFC(void* handle);
MORVIFC_EXPORT void FreeIFC(void* handle);
MORVIFC_EXPORT bool LoadIFC(const wchar_t* path, void* handle, int& units);
MORVIFC_EXPORT void ExportIFC(void* handle, IFCDATA::MeshCallback callback, void* user);
MORVIFC_EXPORT void ExportHierarchy(void* handle, IFCDATA::HierarchyCallback callback, void* user);
MORVIFC_EXPORT void GetProductProperties(void* handle, int id,
                                         std::map<std::wstring, std::map<std::wstring, std::wstring>>& groups);
MORVIFC_EXPORT int GetProjectUnits(void* handle);
MORVIFC_EXPORT bool GetError(void* handle, std::wstring& text);
MORVIFC_EXPORT double GetIFCProgress(void* handle);  // percent, not clamped

}  // namespace ODAIFC
