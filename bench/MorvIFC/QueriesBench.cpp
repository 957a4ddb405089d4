// The IFC++ backend's queries on duplex.ifc, loaded once: the tree plus every product's property groups, and
// the four wall and slab queries on every product.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "IfcPlusPlusBackend/ContextData.h"
#include "IfcPlusPlusBackend/IfcPlusPlus.h"
#include "IfcPlusPlusBackend/Load.h"
#include "IfcPlusPlusBackend/ModelConverter.h"

namespace {

struct Loaded {
  IFCPP::ContextData data;
  std::vector<int> products;
  bool ok = false;

  Loaded() {
    // MORV_CORPUS, as for the tests, overrides the corpus beside the source tree.
    const char* corpus = std::getenv("MORV_CORPUS");
    const std::string path = (corpus ? std::string(corpus) + "/ifc" : std::string(MORV_CORPUS_DIR)) + "/duplex.ifc";
    const std::wstring wide(path.begin(), path.end());
    int units = 0;
    ok = IFCPP::LoadModel(wide.c_str(), data, units, 0);
    if (!ok) return;
    for (const auto& [id, product] : static_cast<IFCPP::ModelConverter*>(data.converter.get())->getShapeInputData())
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

BENCHMARK(TreeAndAllGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(WallAndSlabQueries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
