// The backend-neutral IFC context, its factory, and the module start-up of the IFC SDK.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Context/MorvIFCExport.h"
#include "IfcData/IfcData.h"

namespace IFC {

// Init starts the IFC SDK module through odIfcInitialize with fixed arguments, and Uninit stops it
// through odIfcUninitialize.
MORVIFC_EXPORT void Init();
MORVIFC_EXPORT void Uninit();

using PropertyGroups = std::map<std::wstring, std::map<std::wstring, std::wstring>>;

// The caller holds a shared_ptr to one backend's implementation, chosen by CreateContext:
// IfcPlusPlus builds it through IFCPP::MakeContext and OdaIfc through ODAIFC::MakeContext.
class Context {
 public:
  // The values are pinned to 0 and 1, so an int read from a setting can be cast to Type, and
  // CreateContext throws for any other value.
  enum Type : int { IfcPlusPlus = 0, OdaIfc = 1 };

  // Throws std::invalid_argument ("Incorrect IFC library setting") for any other type.
  MORVIFC_EXPORT static std::shared_ptr<Context> CreateContext(Type type);

  virtual ~Context() = default;

  virtual bool LoadIFC(const wchar_t* path, int& units) = 0;
  virtual int GetProjectUnits() = 0;
  // The IFC++ backend stores a 0 to 1 fraction and multiplies it by 100 here.
  virtual double GetIFCProgress() = 0;  // percent
  virtual void ExportIFC(IFCDATA::MeshCallback callback, void* user) = 0;
  virtual void ExportHierarchy(IFCDATA::HierarchyCallback callback, void* user) = 0;
  virtual void GetProductProperties(int id, PropertyGroups& groups) = 0;
  virtual bool GetWallStraightPoints(int id, IFCDATA::point2d& start, IFCDATA::point2d& end, double& depth) = 0;
  virtual bool GetSlabBase(int id, bool& axisDirection, bool& hasBox, double& depth) = 0;
  virtual bool GetWallData(int id, IFCDATA::SWallData& data) = 0;
  virtual void GetProductTypeName(int id, std::wstring& name) = 0;
  virtual bool GetSlabData(int id, IFCDATA::SSlabData& data) = 0;
  virtual bool GetSchemaName(std::wstring& name) = 0;
  virtual bool GetWallOpenings(int id, std::vector<IFCDATA::opening2d>& openings) = 0;
  // In the IFC++ backend the text holds every error line so far, joined by newlines, and the
  // answer is false while there is none.
  virtual bool GetError(std::wstring& text) = 0;
  virtual IFCDATA::WallRepresentationType GetWallRepresentationType(int id) = 0;
  virtual bool GetEntityTypeName(int id, std::wstring& name) = 0;
};

}  // namespace IFC
