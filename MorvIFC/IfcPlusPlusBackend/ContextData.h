// The record behind an IFCPP handle, the reports of a load into it, and the context class over the record.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "Context/IfcContext.h"
#include "IfcPlusPlusBackend/IfcPlusPlus.h"
#include "frontend/Reading.h"

class BuildingModel;
class ReaderSTEP;
class GeometryConverter;

namespace IfcFrontEnd {
class ModelConverter;
}

namespace IFCPP {

using IfcFrontEnd::ModelConverter;

struct ContextData {
  std::shared_ptr<BuildingModel> model;
  // Its dynamic type is ModelConverter, which also remembers whether the geometry was placed.
  std::shared_ptr<GeometryConverter> converter;
  std::shared_ptr<ReaderSTEP> reader;
  std::wstring errorText;
  // Atomic because a host polls progress from another thread while a load runs.
  std::atomic<double> progress{0.0};
  // IFC++ reports from the conversion threads; they all append here.
  std::mutex messageLock;

  void appendError(const std::wstring& text);
};

// The load's reports into the record: error lines, and the parse as the first 80 % of the progress (the
// geometry conversion and the export share the rest).
class ContextReports final : public IfcFrontEnd::Reports {
 public:
  explicit ContextReports(ContextData& data) : data_(data) {}
  void error(const std::wstring& line) override { data_.appendError(line); }
  void parsed(double fraction) override { data_.progress = fraction * 0.8; }

 private:
  ContextData& data_;
};

class Context final : public IFC::Context {
 public:
  explicit Context(ContextData* data) : data_(data) {}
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

 private:
  ContextData* data_;
};

std::shared_ptr<IFC::Context> MakeContext();

}  // namespace IFCPP
