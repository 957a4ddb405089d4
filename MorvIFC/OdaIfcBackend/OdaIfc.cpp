// The backend on the IFC SDK: handles, loading, progress and the context class.
#include <stdexcept>
#include <vector>

#include "IfcDrawing.h"
#include "OdaIfcBackend/UnderlayDevice.h"

#include "OdaIfcBackend/MyServices.h"
#include "OdaIfcBackend/Queries.h"

namespace ODAIFC {

// Throwing here turns a duplicate record name into an exception raised where the SDK reports it.
// Returning quietly lets every other warning pass with no effect on the read.
void MyServices::warning(const OdError& error) {
  if (error.code() == eDuplicateRecordName) throw std::logic_error("eDuplicateRecordName");
}

// The meter belongs to the IFC host services, so it tracks the reads those services perform.
// Example: current 30 of limit 120 gives 30 / 120 * 100 = 25, and a current of 150 gives 125.
double Percent(const MyServices& services) {
  const OdExIfcHostAppProgressMeter& meter = services.ifcServices.meter();
  if (meter.limit() == 0) return 0.0;
  return static_cast<double>(meter.current()) / static_cast<double>(meter.limit()) * 100.0;
}

// The handle is a bare MyServices pointer. Every exported function casts it back, and FreeIFC ends
// it.
void* CreateIFCContext() { return new MyServices(); }

// The copy shares the file, not the services that read it; its meter starts at 0.
void* CopyContextIFC(void* handle) {
  if (!handle) return nullptr;
  auto* copy = new MyServices();
  copy->ifcFile = static_cast<MyServices*>(handle)->ifcFile;
  return copy;
}

// The file reference is dropped before the services' own reference. A copy from CopyContextIFC
// that shares the file still holds it afterwards.
void FreeIFC(void* handle) {
  auto* services = static_cast<MyServices*>(handle);
  if (!services) return;
  services->ifcFile.release();
  services->releaseReference();
}

// The units argument is left untouched. Success needs a file from the read, composed entities and
// a model 1.
bool LoadIFC(const wchar_t* path, void* handle, int&) {
  auto* services = static_cast<MyServices*>(handle);
  if (!services) return false;
  // Whatever the read answers replaces the file, a null answer too; a read that throws keeps it.
  services->ifcFile = services->ifcServices.readFile(OdString(path ? path : L""));
  if (services->ifcFile.isNull()) return false;
  // When composition fails, ifcFile stays set although the load reports false.
  if (services->ifcFile->composeEntities() != eOk) return false;
  return !services->ifcFile->getModel(1).isNull();
}

// No error text is kept, so this reports none.
bool GetError(void*, std::wstring&) { return false; }

double GetIFCProgress(void* handle) { return handle ? Percent(*static_cast<MyServices*>(handle)) : 0.0; }

// Meshes reach the caller through the underlay device. It is given a palette and background, the
// SDK builds layout views over it, and the final update draws the file's model with the device
// holding callback and user.
void ExportIFC(void* handle, IFCDATA::MeshCallback callback, void* user) {
  auto* services = static_cast<MyServices*>(handle);
  // With no handle or no loaded file, nothing is drawn and the callback is not reached.
  if (!services || services->ifcFile.isNull()) return;
  // kOdRxObjAttach takes over the new object's first reference instead of adding a second one.
  OdSmartPtr<IfcUnderlayDevice> device(new OdRxObjectImpl<IfcUnderlayDevice>, kOdRxObjAttach);
  // Throws OdError 255 before the SDK is started: the class is registered by the start.
  OdGiContextForIfcDatabasePtr context = OdGiContextForIfcDatabase::createObject();
  context->setDatabase(services->ifcFile.get());
  context->enableGsModel(true);
  // This is the palette for a white background; its first 256 entries become the device's logical
  // palette.
  const ODCOLORREF* palette = odcmAcadPalette(0xFFFFFF);
  device->setBackgroundColor(0xC0C0C0);
  context->setPaletteBackground(0xC0C0C0);
  const std::vector<ODCOLORREF> colors(palette, palette + 256);
  device->setLogicalPalette(colors.data(), 256);

  const OdRxObjectPtr layout = OdIfcGsManager::setupActiveLayoutViews(device.get(), context.get());
  OdGsDevicePtr layoutDevice = OdGsDevice::cast(layout.get());
  // The object from setupActiveLayoutViews must be a GS device; anything else is thrown as the
  // wrong class.
  if (layoutDevice.isNull()) throw OdError_NotThatKindOfClass(layout.isNull() ? nullptr : layout->isA(), OdGsDevice::desc());
  auto* view = dynamic_cast<OdGsViewImpl*>(layoutDevice->viewAt(0));
  if (!view) throw OdError_NotThatKindOfClass(nullptr, OdGsView::desc());
  // The default representation contexts are chosen before the update, which draws with that
  // selection.
  services->ifcFile->setContextSelection(
      OdIfc::Utils::getDefaultRepresentationContextsSelection(services->ifcFile.get(), true));
  view->setMode(OdGsViewImpl::kGouraudShaded);
  view->setView(OdGePoint3d::kOrigin, OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 1000.0, 1000.0);
  view->invalidate();
  layoutDevice->invalidate();
  device->invalidate();
  // OdGsDCRect takes xmin, xmax, ymin, ymax, so this is a 1920 by 1080 area.
  layoutDevice->onSize(OdGsDCRect(0, 1920, 0, 1080));
  device->callback = callback;
  device->capturing = true;
  device->user = user;
  layoutDevice->update();
}

// The context owns the services from CreateIFCContext, and its destructor frees them through
// FreeIFC.
std::shared_ptr<IFC::Context> MakeContext() {
  return std::make_shared<Context>(static_cast<MyServices*>(CreateIFCContext()));
}

Context::~Context() { FreeIFC(services_); }

bool Context::LoadIFC(const wchar_t* path, int& units) { return ODAIFC::LoadIFC(path, services_, units); }
int Context::GetProjectUnits() { return ODAIFC::GetProjectUnits(services_); }
double Context::GetIFCProgress() { return Percent(*services_); }
void Context::ExportIFC(IFCDATA::MeshCallback callback, void* user) { ODAIFC::ExportIFC(services_, callback, user); }
void Context::ExportHierarchy(IFCDATA::HierarchyCallback callback, void* user) {
  ODAIFC::ExportHierarchy(services_, callback, user);
}
void Context::GetProductProperties(int id, IFC::PropertyGroups& groups) {
  ODAIFC::GetProductProperties(services_, id, groups);
}
// This query and GetSlabBase are not answered by this backend and report false.
bool Context::GetWallStraightPoints(int, IFCDATA::point2d&, IFCDATA::point2d&, double&) { return false; }
bool Context::GetSlabBase(int, bool&, bool&, double&) { return false; }
bool Context::GetWallData(int id, IFCDATA::SWallData& data) { return ODAIFC::GetWallData(*services_, id, data); }
// Clearing first leaves the name empty for an id that opens no instance.
void Context::GetProductTypeName(int id, std::wstring& name) {
  name.clear();
  QueryEntry entry = EnterQuery(*services_, id);
  if (!entry.instance.isNull()) ODAIFC::GetProductTypeName(*entry.instance, name);
}
bool Context::GetSlabData(int id, IFCDATA::SSlabData& data) { return ODAIFC::GetSlabData(*services_, id, data); }
bool Context::GetSchemaName(std::wstring& name) { return ODAIFC::GetSchemaName(*services_, name); }
bool Context::GetWallOpenings(int id, std::vector<IFCDATA::opening2d>& openings) {
  return ODAIFC::GetWallOpenings(*services_, id, openings);
}
bool Context::GetError(std::wstring&) { return false; }
// Every wall is reported as Undefined.
IFCDATA::WallRepresentationType Context::GetWallRepresentationType(int) { return IFCDATA::Undefined; }
bool Context::GetEntityTypeName(int id, std::wstring& name) { return ODAIFC::GetEntityTypeName(*services_, id, name); }

}  // namespace ODAIFC
