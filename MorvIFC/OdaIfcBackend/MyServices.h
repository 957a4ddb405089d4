// The record behind an ODAIFC handle and the context class over it.
#pragma once

#include <memory>

#include "Context/IfcContext.h"
#include "ExIfcHostAppServices.h"
#include "OdaIfcBackend/OdaIfc.h"
#include "RxObjectImpl.h"

namespace ODAIFC {

// Drawing host services of the kit, holding the IFC host services that read files and the file read.
class MyServices : public OdRxObjectImpl<ExHostAppServices> {
 public:
  OdStaticRxObject<OdExIfcHostAppServices> ifcServices;
  OdIfcFilePtr ifcFile;

  // Code 104 throws std::logic_error("eDuplicateRecordName"); every other warning is dropped.
  void warning(const OdError& error) override;
};

// Progress of the record's meter in percent, not clamped; 0 while no limit is set.
double Percent(const MyServices& services);

class Context final : public IFC::Context {
 public:
  explicit Context(MyServices* services) : services_(services) {}
  ~Context() override;

  bool LoadIFC(const wchar_t* path, int& units) override;
  int GetProjectUnits() override;
  double GetIFCProgress() override;
  void ExportIFC(IFCDATA::MeshCallback callback, void* user) override;
  void ExportHierarchy(IFCDATA::HierarchyCallback callback, void* user) override;
  void GetProductProperties(int id, IFC::PropertyGroups& groups) override;
  bool GetWallStraightPoints(int id, IFCDATA::point2d& start, IFCDATA::point2d& end, double& depth) override;
  bool GetSlabBase(int id, bool& axisDirection, bool& hasBox, double& depth) override;
  bool GetWallData(int id, IFCDATA::SWallData& data) override;
  void GetProductTypeName(int id, std::wstring& name) override;
  bool GetSlabData(int id, IFCDATA::SSlabData& data) override;
  bool GetSchemaName(std::wstring& name) override;
  bool GetWallOpenings(int id, std::vector<IFCDATA::opening2d>& openings) override;
  bool GetError(std::wstring& text) override;
  IFCDATA::WallRepresentationType GetWallRepresentationType(int id) override;
  bool GetEntityTypeName(int id, std::wstring& name) override;

  MyServices* services() const { return services_; }

 private:
  MyServices* services_;
};

std::shared_ptr<IFC::Context> MakeContext();

}  // namespace ODAIFC
