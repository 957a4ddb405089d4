// Mesh collection, in triangles per second: the collector alone on shells in memory (a sphere's worth of small
// shells, and a plane of a million vertices all at one x), and the whole convertToMesh of bodies with the renderer's
// cache cleared.
#include "Operations/MeshCollector.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

using ModelerGeometryUtilsTD::MeshCollector_Dummy;

// A grid of n x n quads as shells of 16 x 16 quads, each with its own corners (shared rows repeated), on the
// plane x = 0 or bent onto a cylinder; every quad is a face of four corners, cut in two by the collector.
struct GridShells
{
  std::vector<std::vector<OdGePoint3d> > points;
  std::vector<std::vector<OdInt32> > faces;
  size_t triangles = 0;
};

GridShells gridShells(int n, bool flat)
{
  GridShells g;
  const int block = 16;
  for (int bi = 0; bi < n; bi += block)
    for (int bj = 0; bj < n; bj += block)
    {
      const int ni = std::min(block, n - bi), nj = std::min(block, n - bj);
      std::vector<OdGePoint3d> pts;
      for (int i = 0; i <= ni; ++i)
        for (int j = 0; j <= nj; ++j)
        {
          const double u = double(bi + i) / n, v = double(bj + j) / n;
          pts.push_back(flat ? OdGePoint3d(0.0, u, v) : OdGePoint3d(std::cos(6.0 * u), std::sin(6.0 * u), v));
        }
      std::vector<OdInt32> faces;
      for (int i = 0; i < ni; ++i)
        for (int j = 0; j < nj; ++j)
        {
          const OdInt32 a = i * (nj + 1) + j;
          faces.insert(faces.end(), {4, a, a + 1, a + nj + 2, a + nj + 1});
          g.triangles += 2;
        }
      g.points.push_back(std::move(pts));
      g.faces.push_back(std::move(faces));
    }
  return g;
}

void BM_CollectorAlone(benchmark::State& state)
{
  const GridShells g = gridShells(int(state.range(0)), state.range(1) != 0);
  for (auto _ : state)
  {
    MeshCollector_Dummy collector(0);
    for (size_t s = 0; s < g.points.size(); ++s)
      collector.shell(OdInt32(g.points[s].size()), g.points[s].data(), OdInt32(g.faces[s].size()), g.faces[s].data());
    OdArray<OdGePoint3d> vertices;
    OdArray<OdInt32> faces;
    OdGiFaceData* data = nullptr;
    collector.getMesh(vertices, faces, data);
    benchmark::DoNotOptimize(faces.size());
  }
  state.counters["triangles"] = double(g.triangles);
  state.counters["triangles/s"] =
      benchmark::Counter(double(g.triangles) * state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

// 1000 x 1000 quads: a million vertices; flat = every one at x = 0.
BENCHMARK(BM_CollectorAlone)->Args({224, 0})->Args({707, 0})->Args({1000, 1})->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);
