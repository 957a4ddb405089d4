// Load plus mesh export of the corpus files: IFC++ alone (its reader and serial converter, the meshes walked
// once) against our backend with 1, 2, 4 and 8 conversion threads. Peak memory is the process's high-water mark
// (run one file and one variant per process to read it for that pair).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <fstream>
#include <sstream>

#include <ifcpp/geometry/Carve/GeometryConverter.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include "IfcPlusPlusBackend/ContextData.h"
#include "IfcPlusPlusBackend/Load.h"
#include "IfcPlusPlusBackend/ModelConverter.h"

namespace {

const char* const kFiles[] = {"duplex.ifc", "IfcOpenHouse_IFC4.ifc", "SmallModelIfc2x3.ifc"};

std::string corpusPath(int index) { return std::string(MORV_CORPUS_DIR) + "/" + kFiles[index]; }

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void countMesh(long, std::vector<std::vector<double>>&, std::vector<long>& faces, std::vector<unsigned char>&,
               std::vector<std::vector<double>>&, const IFCDATA::material&, int, void* user) {
  *static_cast<size_t*>(user) += faces.size();
}

// IFC++ by itself: read the text, parse, convert serially, visit every face of every mesh.
void IfcPlusPlusAlone(benchmark::State& state) {
  std::ifstream in(corpusPath(static_cast<int>(state.range(0))), std::ios::binary);
  if (!in) return state.SkipWithError("corpus file missing");
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  size_t faces = 0;
  for (auto _ : state) {
    auto model = std::make_shared<BuildingModel>();
    GeometryConverter converter(model);
    ReaderSTEP reader;
    std::string content = text;
    reader.loadModelFromString(content, converter.getBuildingModel());
    converter.convertGeometry();
    for (auto& [id, product] : converter.getShapeInputData())
      for (auto& representation : product->m_vec_representations)
        for (auto& item : representation->m_vec_item_data)
          for (auto& meshSet : item->m_meshsets)
            for (auto* mesh : meshSet->meshes) faces += mesh->faces.size();
    benchmark::DoNotOptimize(faces);
  }
  state.counters["peak_MB"] = peakMegabytes();
  state.SetLabel(kFiles[state.range(0)]);
}

// Our backend: file checks, parse, conversion on range(1) threads, then the full mesh export.
void MorvIFCLoadExport(benchmark::State& state) {
  const std::string path = corpusPath(static_cast<int>(state.range(0)));
  const std::wstring wide(path.begin(), path.end());
  size_t faces = 0;
  for (auto _ : state) {
    IFCPP::ContextData data;
    int units = 0;
    if (!IFCPP::LoadModel(wide.c_str(), data, units, static_cast<unsigned>(state.range(1))))
      return state.SkipWithError("load failed");
    IFCPP::ExportIFC(&data, &countMesh, &faces);
    benchmark::DoNotOptimize(faces);
  }
  state.counters["peak_MB"] = peakMegabytes();
  state.SetLabel(kFiles[state.range(0)]);
}

// The geometry conversion alone, on a model parsed once, over range(1) threads.
void Conversion(benchmark::State& state) {
  const std::string path = corpusPath(static_cast<int>(state.range(0)));
  const std::wstring wide(path.begin(), path.end());
  IFCPP::ContextData data;
  int units = 0;
  if (!IFCPP::LoadModel(wide.c_str(), data, units, 1)) return state.SkipWithError("load failed");
  auto* converter = static_cast<IFCPP::ModelConverter*>(data.converter.get());
  for (auto _ : state) converter->convertGeometryParallel(static_cast<unsigned>(state.range(1)));
  state.SetLabel(kFiles[state.range(0)]);
}

BENCHMARK(Conversion)->ArgsProduct({{0, 1}, {1, 2, 4, 8}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IfcPlusPlusAlone)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MorvIFCLoadExport)
    ->ArgsProduct({{0, 1, 2}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
