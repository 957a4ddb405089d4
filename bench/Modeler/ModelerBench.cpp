// Bodies of 10,000 faces between ACIS data, the modeler and OpenCASCADE; a Boolean of two 1,000-face solids
// against the conversions around it; shaded draws of a 10,000-face body, tessellated each time and from the cache.
#include "CreatorTestSupport.h"
#include "MdOcc.h"
#include "Operations/MGImplBaseHelper.h"

#include "AcisFile.h"
#include "BrBrep.h"
#include "BrepRenderer.h"
#include "GiDummyGeometry.h"

#include <BRepAlgoAPI_Fuse.hxx>
#include <benchmark/benchmark.h>

using namespace solidanetest;

namespace
{
// A frustum of a regular pyramid: sides + 2 faces.
ACIS::File* pyramid(int sides)
{
  return newFile([=](ACIS::File& file) { file.CreatePyramid(10.0, sides, 5.0, 3.0); });
}

struct Session
{
  Session()
  {
    Solidane::initialize();
    HostModelerGeometryCreator::registerService();
  }
  ~Session()
  {
    HostModelerGeometryCreator::unregisterService();
    Solidane::uninitialize();
  }
};

// The body in the modeler, moved along x by shift (a second operand overlapping the first).
std::unique_ptr<OdMdBody> fromAcis(ACIS::File* file, double shift = 0.0)
{
  OdRxObjectImpl<PlainNrGeometry> g;
  g.setAcisFile(file);
  if (shift != 0.0)
    g.transformBy(OdGeMatrix3d::translation(OdGeVector3d(shift, 0.3, 2.0)));
  OdBrBrep brep;
  g.brep(brep);
  OdMdBody* body = nullptr;
  MdBodyFromBrep(&brep, true, true, nullptr, nullptr).run(body);
  return std::unique_ptr<OdMdBody>(body);
}

void AcisToModeler(benchmark::State& state)
{
  Session session;
  for (auto _ : state)
  {
    state.PauseTiming();
    ACIS::File* file = pyramid(int(state.range(0)));
    state.ResumeTiming();
    benchmark::DoNotOptimize(fromAcis(file));
  }
}

void ModelerToAcis(benchmark::State& state)
{
  Session session;
  std::unique_ptr<OdMdBody> body = fromAcis(pyramid(int(state.range(0))));
  for (auto _ : state)
  {
    OdRxObjectPtr result;
    MdBodyToGeometry(body.get(), true, OdGeTol(1e-6, 1e-6), false, nullptr).run(result);
    benchmark::DoNotOptimize(result);
  }
}

void ModelerToOcc(benchmark::State& state)
{
  Session session;
  std::unique_ptr<OdMdBody> body = fromAcis(pyramid(int(state.range(0))));
  for (auto _ : state)
    benchmark::DoNotOptimize(mdBodyToOcc(*body));
}

void OccToModeler(benchmark::State& state)
{
  Session session;
  TopoDS_Shape shape = mdBodyToOcc(*fromAcis(pyramid(int(state.range(0)))));
  for (auto _ : state)
    benchmark::DoNotOptimize(mdBodyFromOcc(shape));
}

// Fuse alone, on shapes already in OpenCASCADE.
void FuseAlone(benchmark::State& state)
{
  Session session;
  TopoDS_Shape a = mdBodyToOcc(*fromAcis(pyramid(int(state.range(0)))));
  TopoDS_Shape b = mdBodyToOcc(*fromAcis(pyramid(int(state.range(0))), 4.0));
  for (auto _ : state)
    benchmark::DoNotOptimize(BRepAlgoAPI_Fuse(a, b).Shape());
}

// Everything a Boolean adds around the fuse: ACIS to the modeler to OpenCASCADE for both operands, the result back
// to the modeler and to ACIS.
void ConversionsAroundFuse(benchmark::State& state)
{
  Session session;
  TopoDS_Shape a0 = mdBodyToOcc(*fromAcis(pyramid(int(state.range(0)))));
  TopoDS_Shape b0 = mdBodyToOcc(*fromAcis(pyramid(int(state.range(0))), 4.0));
  TopoDS_Shape fused = BRepAlgoAPI_Fuse(a0, b0).Shape();
  for (auto _ : state)
  {
    state.PauseTiming();
    ACIS::File* fa = pyramid(int(state.range(0)));
    ACIS::File* fb = pyramid(int(state.range(0)));
    state.ResumeTiming();
    std::unique_ptr<OdMdBody> a = fromAcis(fa), b = fromAcis(fb, 4.0);
    benchmark::DoNotOptimize(mdBodyToOcc(*a));
    benchmark::DoNotOptimize(mdBodyToOcc(*b));
    std::unique_ptr<OdMdBody> r = mdBodyFromOcc(fused);
    OdRxObjectPtr result;
    MdBodyToGeometry(r.get(), true, OdGeTol(1e-6, 1e-6), false, nullptr).run(result);
    benchmark::DoNotOptimize(result);
  }
}

// A shaded draw of the whole body into a draw that drops what it gets; with the cache on the tessellation is made
// once and every draw after it hands out the cached triangles.
void ShadedDraw(benchmark::State& state)
{
  std::unique_ptr<ACIS::File> file(pyramid(int(state.range(0))));
  TessellationParams params(true);
  params.surfaceTolerance = 0.01;
  OdBrepRendererImpl renderer;
  renderer.setTessellationParams(&params);
  OdBrBrep brep;
  brep.set(file.get());
  renderer.setBrep(brep);
  if (state.range(1))
    renderer.enableCache();
  OdGiWorldDraw_Dummy draw;
  for (auto _ : state)
    benchmark::DoNotOptimize(renderer.draw(&draw, OdBrepRendererImpl::kShaded, nullptr));
}
}  // namespace

BENCHMARK(AcisToModeler)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelerToAcis)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelerToOcc)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(OccToModeler)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(FuseAlone)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ConversionsAroundFuse)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ShadedDraw)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
