// Mesh collection, in triangles per second: the collector alone on shells in memory (a sphere's worth of small
// shells, and a plane of a million vertices all at one x), and the whole convertToMesh of bodies with the renderer's
// cache cleared.
#include "ABBFixtures.h"
#include "BrBrep.h"
#include "BrOcc.h"
#include "BrepRenderer.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "Operations/MeshCollector.h"
#include "Solidane.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <BRepTools.hxx>
#include <IMeshTools_Parameters.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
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

// The bodies of the whole call: a sphere of radius 1 (one face) and a sheet of 100 x 100 bicubic NURBS faces of
// unit size on a gentle height field.
OdSmartPtr<OdModelerGeometryImpl> body(int kind)
{
  static const bool started = [] {
    Solidane::initialize();
    OdModelerGeometryImpl::rxInit();
    return true;
  }();
  (void)started;
  OdSmartPtr<OdModelerGeometryImpl> g = OdModelerGeometryImpl::createObject();
  if (kind == 0)
  {
    ACIS::File* sphere = new ACIS::File;
    sphere->CreateSphere(1.0);
    g->setAcisFile(sphere);
  }
  else
  {
    abbtest::Builder b(kOpenShell);
    abbtest::fillNurbsGrid(b.bb, 100);
    b.bb.finish();
    g->setAcisFile(b.impl->m_pFile.release());
  }
  return g;
}

// The deviation of the second argument, 10^-(range / 10).
double deviationOf(benchmark::State& state)
{
  return std::pow(10.0, -double(state.range(1)) / 10.0);
}

// convertToMesh at the deviation (normal tolerance 15 degrees), the renderer's cache dropped before each call.
void BM_ConvertToMesh(benchmark::State& state)
{
  OdSmartPtr<OdModelerGeometryImpl> g = body(int(state.range(0)));
  const OdModelerGeometry::MeshFaceterSettings settings{deviationOf(state), 15.0, 0.0, 0.0, 0};
  size_t triangles = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    g->getBrepRenderer()->disableCache(true);
    OdArray<OdGePoint3d> vertices;
    OdArray<OdInt32> faces;
    OdGiFaceData* data = nullptr;
    state.ResumeTiming();
    if (g->convertToMesh(&settings, vertices, faces, data) != eOk)
      state.SkipWithError("no mesh");
    state.PauseTiming();
    triangles = faces.size() / 4;
    if (data)
    {
      delete[] data->trueColors();
      delete[] data->materials();
      delete[] data->mappers();
      delete data;
    }
    state.ResumeTiming();
  }
  state.counters["triangles"] = double(triangles);
  state.counters["triangles/s"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsIterationInvariantRate);
}

// OpenCASCADE's mesher alone on the same shape, deflection and angle, its triangulation dropped before each run.
void BM_BRepMeshAlone(benchmark::State& state)
{
  OdSmartPtr<OdModelerGeometryImpl> g = body(int(state.range(0)));
  OdBrBrep brep;
  g->brep(brep);
  const TopoDS_Shape shape = BrOcc::brepToOcc(brep);
  IMeshTools_Parameters parameters;
  parameters.Deflection = deviationOf(state);
  parameters.Angle = 15.0 * M_PI / 180.0;
  parameters.Relative = Standard_False;
  parameters.InParallel = Standard_False;
  size_t triangles = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    BRepTools::Clean(shape);
    state.ResumeTiming();
    BRepMesh_IncrementalMesh mesher(shape, parameters);
    state.PauseTiming();
    triangles = 0;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next())
    {
      TopLoc_Location location;
      const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(TopoDS::Face(f.Current()), location);
      if (!t.IsNull())
        triangles += size_t(t->NbTriangles());
    }
    state.ResumeTiming();
  }
  state.counters["triangles"] = double(triangles);
  state.counters["triangles/s"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// The sphere (0) at deviations 10^-4.5 and 10^-5.5, the 10,000-face sheet (1) at 10^-3 and 10^-4: about 10^5 to
// 10^6 triangles.
BENCHMARK(BM_ConvertToMesh)->Args({0, 45})->Args({0, 55})->Args({1, 30})->Args({1, 40})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BRepMeshAlone)->Args({0, 45})->Args({0, 55})->Args({1, 30})->Args({1, 40})
    ->Unit(benchmark::kMillisecond);

// 1000 x 1000 quads: a million vertices; flat = every one at x = 0.
BENCHMARK(BM_CollectorAlone)->Args({224, 0})->Args({707, 0})->Args({1000, 1})->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);
