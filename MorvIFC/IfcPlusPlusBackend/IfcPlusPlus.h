// Exported functions of the IFC++ backend; every function takes the handle made by CreateIFCContext.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Context/MorvIFCExport.h"
#include "IfcData/IfcData.h"

namespace IFCPP {

// Answers a new, empty record as an untyped handle. Each handle from this function or from
// CopyContextIFC must be given to FreeIFC once.
MORVIFC_EXPORT void* CreateIFCContext();
// The copy shares the source's model, converter and reader, so both handles export the same loaded
// geometry.
MORVIFC_EXPORT void* CopyContextIFC(void* handle);
MORVIFC_EXPORT void FreeIFC(void* handle);
// Unlike the other functions, this one takes the path before the handle.
MORVIFC_EXPORT bool LoadIFC(const wchar_t* path, void* handle, int& units);
MORVIFC_EXPORT void ExportIFC(void* handle, IFCDATA::MeshCallback callback, void* user);
MORVIFC_EXPORT void ExportHierarchy(void* handle, IFCDATA::HierarchyCallback callback, void* user);
MORVIFC_EXPORT void GetProductProperties(void* handle, int id,
                                         std::map<std::wstring, std::map<std::wstring, std::wstring>>& groups);
MORVIFC_EXPORT int GetProjectUnits(void* handle);
// The answer is false for a null handle or when no error was recorded, and text is then left as it
// was.
MORVIFC_EXPORT bool GetError(void* handle, std::wstring& text);
MORVIFC_EXPORT double GetIFCProgress(void* handle);  // fraction 0 to 1
MORVIFC_EXPORT bool GetSchemaName(void* handle, std::wstring& name);
MORVIFC_EXPORT bool GetSlabData(void* handle, int id, IFCDATA::SSlabData& data);
MORVIFC_EXPORT bool GetWallData(void* handle, int id, IFCDATA::SWallData& data);
MORVIFC_EXPORT bool GetSlabBase(void* handle, int id, bool& axisDirection, bool& hasBox, double& depth);
MORVIFC_EXPORT bool GetWallOpenings(void* handle, int id, std::vector<IFCDATA::opening2d>& openings);
MORVIFC_EXPORT IFCDATA::WallRepresentationType GetWallRepresentationType(void* handle, int id);
MORVIFC_EXPORT bool GetWallStraightPoints(void* handle, int id, IFCDATA::point2d& start, IFCDATA::point2d& end,
                                          double& depth);

}  // namespace IFCPP
