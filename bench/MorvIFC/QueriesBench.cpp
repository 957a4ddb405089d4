// Both backends on duplex.ifc: load plus mesh export through each; then, loaded once, the IFC++ backend's tree
// plus every product's property groups and its four wall and slab queries on every product; the tree plus all
// groups and the wall, slab and opening queries of the backend on the IFC SDK on every product; the export alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "IfcPlusPlusBackend/ContextData.h"
#include "Context/IfcContext.h"
#include "IfcPlusPlusBackend/IfcPlusPlus.h"
#include "IfcPlusPlusBackend/Load.h"
#include "frontend/ModelConverter.h"
#include "OdaIfcBackend/MyServices.h"

namespace {

// MORV_CORPUS, as for the tests, overrides the corpus beside the source tree.
std::string duplexPath() {
  const char* corpus = std::getenv("MORV_CORPUS");
  return (corpus ? std::string(corpus) + "/ifc" : std::string(MORV_CORPUS_DIR)) + "/duplex.ifc";
}

struct Loaded {
  IFCPP::ContextData data;
  std::vector<int> products;
  bool ok = false;

  Loaded() {
    const std::string path = duplexPath();
    const std::wstring wide(path.begin(), path.end());
    int units = 0;
    ok = IFCPP::LoadModel(wide.c_str(), data, units, 0);
    if (!ok) return;
    for (const auto& [id, product] : static_cast<IfcFrontEnd::ModelConverter*>(data.converter.get())->getShapeInputData())
      products.push_back(id);
  }
};

Loaded& duplex() {
  static Loaded loaded;
  return loaded;
}

void countNode(int, int, const std::wstring&, const std::wstring&, void* user) { ++*static_cast<size_t*>(user); }

void TreeAndAllGroups(benchmark::State& state) {
  Loaded& loaded = duplex();
  if (!loaded.ok) return state.SkipWithError("duplex.ifc missing");
  size_t entries = 0;
  for (auto _ : state) {
    size_t nodes = 0;
    IFCPP::ExportHierarchy(&loaded.data, &countNode, &nodes);
    for (int id : loaded.products) {
      std::map<std::wstring, std::map<std::wstring, std::wstring>> groups;
      IFCPP::GetProductProperties(&loaded.data, id, groups);
      entries += groups.size();
    }
    benchmark::DoNotOptimize(nodes);
    benchmark::DoNotOptimize(entries);
  }
  state.counters["products"] = static_cast<double>(loaded.products.size());
}

void WallAndSlabQueries(benchmark::State& state) {
  Loaded& loaded = duplex();
  if (!loaded.ok) return state.SkipWithError("duplex.ifc missing");
  size_t answers = 0;
  for (auto _ : state) {
    for (int id : loaded.products) {
      IFCDATA::point2d start{}, end{};
      double depth = 0;
      bool axis = false, box = false;
      std::vector<IFCDATA::opening2d> openings;
      answers += IFCPP::GetWallRepresentationType(&loaded.data, id) > 0;
      answers += IFCPP::GetWallStraightPoints(&loaded.data, id, start, end, depth);
      answers += IFCPP::GetWallOpenings(&loaded.data, id, openings);
      answers += IFCPP::GetSlabBase(&loaded.data, id, axis, box, depth);
    }
    benchmark::DoNotOptimize(answers);
  }
}

// A context of the backend on the IFC SDK holding the file, loaded once; null when it cannot be loaded.
std::shared_ptr<IFC::Context> odaContext() {
  static std::shared_ptr<IFC::Context> context = [] {
    IFC::Init();
    auto made = IFC::Context::CreateContext(IFC::Context::OdaIfc);
    const std::string path = duplexPath();
    int units = 0;
    if (!made->LoadIFC(std::wstring(path.begin(), path.end()).c_str(), units)) made.reset();
    IFC::Uninit();
    return made;
  }();
  return context;
}

void countFaces(long, std::vector<std::vector<double>>&, std::vector<long>& faces, std::vector<unsigned char>&,
                std::vector<std::vector<double>>&, const IFCDATA::material&, int, void* user) {
  *static_cast<size_t*>(user) += faces.size();
}

// What a host does with a file: a context of the backend range(0) (0 IFC++, 1 the IFC SDK), the load, every mesh.
void LoadAndExport(benchmark::State& state) {
  const std::string path = duplexPath();
  const std::wstring wide(path.begin(), path.end());
  IFC::Init();
  size_t faces = 0;
  for (auto _ : state) {
    auto context = IFC::Context::CreateContext(static_cast<IFC::Context::Type>(state.range(0)));
    int units = 0;
    if (!context->LoadIFC(wide.c_str(), units)) {
      state.SkipWithError("duplex.ifc cannot be loaded");
      break;
    }
    context->ExportIFC(&countFaces, &faces);
    benchmark::DoNotOptimize(faces);
  }
  IFC::Uninit();
}

void OdaTreeAndAllGroups(benchmark::State& state) {
  auto context = odaContext();
  if (!duplex().ok || !context) return state.SkipWithError("duplex.ifc missing");
  size_t entries = 0;
  for (auto _ : state) {
    size_t nodes = 0;
    context->ExportHierarchy(&countNode, &nodes);
    for (int id : duplex().products) {
      std::map<std::wstring, std::map<std::wstring, std::wstring>> groups;
      context->GetProductProperties(id, groups);
      entries += groups.size();
    }
    benchmark::DoNotOptimize(nodes);
    benchmark::DoNotOptimize(entries);
  }
}

void OdaWallSlabOpeningQueries(benchmark::State& state) {
  auto context = odaContext();
  if (!duplex().ok || !context) return state.SkipWithError("duplex.ifc missing");
  size_t answers = 0;
  for (auto _ : state) {
    for (int id : duplex().products) {
      IFCDATA::SWallData wall{};
      IFCDATA::SSlabData slab{};
      std::vector<IFCDATA::opening2d> openings;
      answers += context->GetWallData(id, wall);
      answers += context->GetSlabData(id, slab);
      answers += context->GetWallOpenings(id, openings);
    }
    benchmark::DoNotOptimize(answers);
  }
  state.counters["products"] = static_cast<double>(duplex().products.size());
}

// The mesh export alone, on geometry placed once: range(0) 0 the IFC++ backend, 1 the backend on the IFC SDK
// (drawn through its device and view).
void ExportOnly(benchmark::State& state) {
  auto context = odaContext();
  if (!duplex().ok || !context) return state.SkipWithError("duplex.ifc missing");
  size_t faces = 0;
  IFCPP::ExportIFC(&duplex().data, &countFaces, &faces);
  IFC::Init();
  for (auto _ : state) {
    if (state.range(0) == 0) IFCPP::ExportIFC(&duplex().data, &countFaces, &faces);
    else context->ExportIFC(&countFaces, &faces);
    benchmark::DoNotOptimize(faces);
  }
  IFC::Uninit();
}

BENCHMARK(LoadAndExport)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TreeAndAllGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(WallAndSlabQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportOnly)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(OdaTreeAndAllGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(OdaWallSlabOpeningQueries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
