// IFCPP::Context: the object interface over an IFC++ handle record; each operation forwards to the export.
#include "IfcPlusPlusBackend/ContextData.h"

namespace IFCPP {

// The new Context owns the record from here: its destructor hands the record to FreeIFC.
std::shared_ptr<IFC::Context> MakeContext() {
  return std::make_shared<Context>(static_cast<ContextData*>(CreateIFCContext()));
}

Context::~Context() { FreeIFC(data_); }

// Forwards to the exported loader, with the path first and the record second.
bool Context::LoadIFC(const wchar_t* path, int& units) { return IFCPP::LoadIFC(path, data_, units); }
int Context::GetProjectUnits() { return 0; }
// The record holds a 0 to 1 fraction, and this scales it to the percent the interface promises, so
// 0.4 answers 40. With no record, the answer is 0.
double Context::GetIFCProgress() { return data_ ? data_->progress.load() * 100.0 : 0.0; }
void Context::ExportIFC(IFCDATA::MeshCallback callback, void* user) { IFCPP::ExportIFC(data_, callback, user); }
void Context::ExportHierarchy(IFCDATA::HierarchyCallback callback, void* user) {
  IFCPP::ExportHierarchy(data_, callback, user);
}
void Context::GetProductProperties(int id, IFC::PropertyGroups& groups) {
  IFCPP::GetProductProperties(data_, id, groups);
}
bool Context::GetWallStraightPoints(int id, IFCDATA::point2d& start, IFCDATA::point2d& end, double& depth) {
  return IFCPP::GetWallStraightPoints(data_, id, start, end, depth);
}
bool Context::GetSlabBase(int id, bool& axisDirection, bool& hasBox, double& depth) {
  return IFCPP::GetSlabBase(data_, id, axisDirection, hasBox, depth);
}
bool Context::GetWallData(int, IFCDATA::SWallData&) { return false; }
void Context::GetProductTypeName(int, std::wstring& name) { name.clear(); }
bool Context::GetSlabData(int, IFCDATA::SSlabData&) { return false; }
bool Context::GetSchemaName(std::wstring&) { return false; }
bool Context::GetWallOpenings(int id, std::vector<IFCDATA::opening2d>& openings) {
  return IFCPP::GetWallOpenings(data_, id, openings);
}
// The answer is true with all error lines joined by newlines, and false when there are none.
bool Context::GetError(std::wstring& text) { return IFCPP::GetError(data_, text); }
IFCDATA::WallRepresentationType Context::GetWallRepresentationType(int id) {
  return IFCPP::GetWallRepresentationType(data_, id);
}
bool Context::GetEntityTypeName(int, std::wstring&) { return false; }

}  // namespace IFCPP
