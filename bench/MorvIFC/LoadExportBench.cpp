// Load plus mesh export of the corpus files and of generated models of 1,000 to 100,000 products: our backend
// against IFC++ alone (its reader and serial converter, the meshes walked once), the steps of our load on
// duplex.ifc, and the load over 1 to 8 threads. Peak memory is the process's high-water mark (run one file and
// one variant per process to read it for that pair). The corpus is $MORV_CORPUS/ifc, or ../shared/corpus/ifc
// beside the tree.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <ifcpp/geometry/Carve/GeometryConverter.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include "IfcPlusPlusBackend/ContextData.h"
#include "IfcPlusPlusBackend/Load.h"
#include "frontend/ModelChecks.h"
#include "frontend/ModelConverter.h"
#include "frontend/StepFile.h"
#include "ModelGenerator.h"

namespace {

const char* const kFiles[] = {"duplex.ifc", "IfcOpenHouse_IFC4.ifc", "SmallModelIfc2x3.ifc", "Sample_entities.ifc"};
const long kGenerated[] = {1000, 10000, 100000};

std::string corpusPath(int index) {
  const char* root = std::getenv("MORV_CORPUS");
  return (root ? std::string(root) + "/ifc" : std::string(MORV_CORPUS_DIR)) + "/" + kFiles[index];
}

// Generated models are written once per kind and size, to the temporary folder.
std::string generatedPath(long size, bool terrain = false) {
  static std::map<std::pair<bool, long>, std::string> written;
  auto found = written.find({terrain, size});
  if (found != written.end()) return found->second;
  const char* folder = std::getenv("TMPDIR");
  const std::string path = std::string(folder ? folder : "/tmp") + (terrain ? "/morvifc-terrain-" : "/morvifc-generated-") +
                           std::to_string(size) + ".ifc";
  std::ofstream(path, std::ios::binary) << (terrain ? morvbench::GenerateTerrainModel(static_cast<size_t>(size))
                                                    : morvbench::GenerateModel(static_cast<size_t>(size)));
  return written[{terrain, size}] = path;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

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
void ifcPlusPlusAlone(benchmark::State& state, const std::string& path) {
  const std::string text = readAll(path);
  if (text.empty()) return state.SkipWithError("file missing");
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
}

// Our backend: file checks, parse and conversion on `threads` threads (0: as the load chooses), then the full
// mesh export; the export's share is reported.
void loadExport(benchmark::State& state, const std::string& path, unsigned threads) {
  const std::wstring wide(path.begin(), path.end());
  size_t faces = 0;
  double exportSeconds = 0;
  for (auto _ : state) {
    IFCPP::ContextData data;
    int units = 0;
    if (!IFCPP::LoadModel(wide.c_str(), data, units, threads)) return state.SkipWithError("load failed");
    const auto start = std::chrono::steady_clock::now();
    IFCPP::ExportIFC(&data, &countMesh, &faces);
    exportSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(faces);
  }
  state.counters["export_ms"] = benchmark::Counter(exportSeconds * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["peak_MB"] = peakMegabytes();
}

void IfcPlusPlusAlone(benchmark::State& state) {
  ifcPlusPlusAlone(state, corpusPath(static_cast<int>(state.range(0))));
  state.SetLabel(kFiles[state.range(0)]);
}

void MorvIFCLoadExport(benchmark::State& state) {
  loadExport(state, corpusPath(static_cast<int>(state.range(0))), static_cast<unsigned>(state.range(1)));
  state.SetLabel(kFiles[state.range(0)]);
}

void GeneratedIfcPlusPlusAlone(benchmark::State& state) {
  ifcPlusPlusAlone(state, generatedPath(state.range(0)));
  state.SetLabel(std::to_string(state.range(0)) + " products");
}

void GeneratedLoadExport(benchmark::State& state) {
  loadExport(state, generatedPath(state.range(0)), 0);
  state.SetLabel(std::to_string(state.range(0)) + " products");
  state.counters["products_per_s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                        benchmark::Counter::kIsIterationInvariantRate);
}

// A terrain of range(0) triangles whose neighbours wind either way: one face set, handed over as one mesh.
void TerrainLoadExport(benchmark::State& state) {
  loadExport(state, generatedPath(state.range(0), true), 0);
  state.SetLabel(std::to_string(state.range(0)) + " triangles");
}

// The text of duplex.ifc and where its parts lie; false when the corpus is missing.
bool checkedDuplex(std::string& text, IfcFrontEnd::StepLayout& layout) {
  text = readAll(corpusPath(0));
  std::string schema;
  std::wstring error;
  return IfcFrontEnd::CheckStepContent(text, schema, error, &layout);
}

// Steps of the load on duplex.ifc, each on its own.
void StepInstances(benchmark::State& state) {
  std::string text;
  IfcFrontEnd::StepLayout layout;
  if (!checkedDuplex(text, layout)) return state.SkipWithError("file missing");
  for (auto _ : state)
    benchmark::DoNotOptimize(IfcFrontEnd::ReadStepInstances(text, layout, static_cast<unsigned>(state.range(0))));
}

void StepBadReferences(benchmark::State& state) {
  std::string text;
  IfcFrontEnd::StepLayout layout;
  if (!checkedDuplex(text, layout)) return state.SkipWithError("file missing");
  const auto instances = IfcFrontEnd::ReadStepInstances(text, layout);
  for (auto _ : state)
    benchmark::DoNotOptimize(IfcFrontEnd::FindBadReferences(text, layout, &instances, static_cast<unsigned>(state.range(0))));
}

void StepDamage(benchmark::State& state) {
  const std::string path = corpusPath(0);
  const std::wstring wide(path.begin(), path.end());
  IFCPP::ContextData data;
  int units = 0;
  if (!IFCPP::LoadModel(wide.c_str(), data, units, 0)) return state.SkipWithError("load failed");
  for (auto _ : state) benchmark::DoNotOptimize(IfcFrontEnd::FindDamage(*data.model, static_cast<unsigned>(state.range(0))));
}

// The geometry conversion alone, on a model parsed once, over range(1) threads.
void Conversion(benchmark::State& state) {
  const std::string path = corpusPath(static_cast<int>(state.range(0)));
  const std::wstring wide(path.begin(), path.end());
  IFCPP::ContextData data;
  int units = 0;
  if (!IFCPP::LoadModel(wide.c_str(), data, units, 1)) return state.SkipWithError("load failed");
  auto* converter = static_cast<IfcFrontEnd::ModelConverter*>(data.converter.get());
  for (auto _ : state) converter->convertGeometryParallel(static_cast<unsigned>(state.range(1)));
  state.SetLabel(kFiles[state.range(0)]);
}

BENCHMARK(StepInstances)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StepBadReferences)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StepDamage)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Conversion)->ArgsProduct({{0, 1}, {1, 2, 4, 8}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IfcPlusPlusAlone)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MorvIFCLoadExport)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(GeneratedIfcPlusPlusAlone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GeneratedLoadExport)
    ->Arg(kGenerated[0])
    ->Arg(kGenerated[1])
    ->Arg(kGenerated[2])
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(TerrainLoadExport)->Arg(12000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
