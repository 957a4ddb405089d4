// The ACIS brep build of a planar sheet of 10,000 faces and of grids of bicubic NURBS faces.
#include "ABBFixtures.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace abbtest;

namespace
{
// Fills the builder and times the build alone: filling, and dropping the builder with the body it made, are outside
// the timing.
template <class Fill> void timeBuild(benchmark::State& state, Fill fill, int faces)
{
  for (auto _ : state)
  {
    state.PauseTiming();
    std::unique_ptr<Builder> b(new Builder(kOpenShell));
    b->bb.enableValidator(state.range(1) != 0);
    fill(b->bb);
    state.ResumeTiming();
    OdRxObjectPtr result = b->bb.finish();
    benchmark::DoNotOptimize(result.get());
    state.PauseTiming();
    if (!b->impl->m_pFile)
      state.SkipWithError("no body");
    result.release();
    b.reset();
    state.ResumeTiming();
  }
  state.counters["faces"] = faces;
  state.counters["faces/s"] = benchmark::Counter(double(faces), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PlanarSheetBuild(benchmark::State& state)
{
  const int n = int(state.range(0));
  timeBuild(state, [n](OdBrepBuilder& bb) { fillSheet(bb, n); }, n * n);
}

void BM_NurbsGridBuild(benchmark::State& state)
{
  const int n = int(state.range(0));
  timeBuild(state, [n](OdBrepBuilder& bb) { fillNurbsGrid(bb, n); }, n * n);
}

// Filling the builder's records, for comparison with the build.
void BM_PlanarSheetFill(benchmark::State& state)
{
  const int n = int(state.range(0));
  for (auto _ : state)
  {
    Builder b(kOpenShell);
    fillSheet(b.bb, n);
    benchmark::DoNotOptimize(b.impl->numFaces());
  }
}
} // namespace

BENCHMARK(BM_PlanarSheetBuild)->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurbsGridBuild)->Args({10, 0})->Args({10, 1})->Args({30, 0})->Args({30, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanarSheetFill)->Arg(100)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
