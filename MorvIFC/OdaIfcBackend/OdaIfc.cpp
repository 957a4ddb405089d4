// The backend on the IFC SDK: handles and the context class. Files are not read through the SDK stand-in yet,
// so every load answers false and every handle answers as one that holds no model.
#include "OdaIfcBackend/MyServices.h"

namespace ODAIFC {

namespace {

double percent(const MyServices& services) {
  if (services.limit == 0) return 0.0;
  return static_cast<double>(services.current) / static_cast<double>(services.limit) * 100.0;
}

}  // namespace

void* CreateIFCContext() { return new MyServices(); }

void* CopyContextIFC(void* handle) { return handle ? new MyServices() : nullptr; }

void FreeIFC(void* handle) { delete static_cast<MyServices*>(handle); }

bool LoadIFC(const wchar_t*, void*, int&) { return false; }

void ExportIFC(void*, IFCDATA::MeshCallback, void*) {}

void ExportHierarchy(void*, IFCDATA::HierarchyCallback, void*) {}

void GetProductProperties(void*, int, std::map<std::wstring, std::map<std::wstring, std::wstring>>&) {}

int GetProjectUnits(void*) { return 0; }

bool GetError(void*, std::wstring&) { return false; }

double GetIFCProgress(void* handle) { return handle ? percent(*static_cast<MyServices*>(handle)) : 0.0; }

std::shared_ptr<IFC::Context> MakeContext() {
  return std::make_shared<Context>(static_cast<MyServices*>(CreateIFCContext()));
}

Context::~Context() { FreeIFC(services_); }

bool Context::LoadIFC(const wchar_t* path, int& units) { return ODAIFC::LoadIFC(path, services_, units); }
int Context::GetProjectUnits() { return ODAIFC::GetProjectUnits(services_); }
double Context::GetIFCProgress() { return percent(*services_); }
void Context::ExportIFC(IFCDATA::MeshCallback callback, void* user) { ODAIFC::ExportIFC(services_, callback, user); }
void Context::ExportHierarchy(IFCDATA::HierarchyCallback callback, void* user) {
  ODAIFC::ExportHierarchy(services_, callback, user);
}
void Context::GetProductProperties(int id, IFC::PropertyGroups& groups) {
  ODAIFC::GetProductProperties(services_, id, groups);
}
bool Context::GetWallStraightPoints(int, IFCDATA::point2d&, IFCDATA::point2d&, double&) { return false; }
bool Context::GetSlabBase(int, bool&, bool&, double&) { return false; }
bool Context::GetWallData(int, IFCDATA::SWallData&) { return false; }
void Context::GetProductTypeName(int, std::wstring& name) { name.clear(); }
bool Context::GetSlabData(int, IFCDATA::SSlabData&) { return false; }
bool Context::GetSchemaName(std::wstring&) { return false; }
bool Context::GetWallOpenings(int, std::vector<IFCDATA::opening2d>&) { return false; }
bool Context::GetError(std::wstring&) { return false; }
IFCDATA::WallRepresentationType Context::GetWallRepresentationType(int) { return IFCDATA::Undefined; }
bool Context::GetEntityTypeName(int, std::wstring&) { return false; }

}  // namespace ODAIFC
