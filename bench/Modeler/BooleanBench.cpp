// Booleans of the B-rep modeler geometry, ACIS body to ACIS body, against OpenCASCADE's own Boolean on the same
// shapes in memory (no fuzzy value on either side), and the parts of the operation apart: the operands in (ACIS data
// to the modeler to OpenCASCADE), the merging of faces on one surface after the Boolean, and the result out (to the
// modeler and ACIS data). Cases: a box less a through cylinder, a plate with 400 holes less a turned box, the union
// of two 2,000-face bodies, and sample01's hollow box less its sphere (when the corpus is there). GeometryOverRaw
// runs the two in turn and reports their ratio, which holds on a loaded machine where separate timings drift.
#include "AcisTestSupport.h"
#include "CreatorTestSupport.h"
#include "MdOcc.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "Operations/MGImplBaseHelper.h"

#include "AcisFile.h"
#include "BrBrep.h"
#include "Ge/GeMatrix3d.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepGProp.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <benchmark/benchmark.h>
#include <ctime>
#include <gp_Ax2.hxx>

using namespace solidanetest;

namespace
{
typedef OdSmartPtr<OdModelerGeometryImpl> ImplPtr;

const double kPi = 3.14159265358979323846;

struct Session
{
  Session()
  {
    Solidane::initialize();
    HostModelerGeometryCreator::registerService();
    OdModelerGeometryImpl::rxInit();
    HostModelerGeometryCreator::switches().noStream = HostModelerGeometryCreator::kForeignGeometry;
    HostModelerGeometryCreator::switches().makeForeign = []() -> OdModelerGeometryPtr {
      return OdModelerGeometryImpl::createObject();
    };
  }
  ~Session()
  {
    HostModelerGeometryCreator::switches() = HostModelerGeometryCreator::Switches();
    OdModelerGeometryImpl::rxUninit();
    HostModelerGeometryCreator::unregisterService();
    Solidane::uninitialize();
  }
};

ImplPtr implOf(ACIS::File* file, const OdGeMatrix3d& placement = OdGeMatrix3d::kIdentity)
{
  ImplPtr g = OdModelerGeometryImpl::createObject();
  g->setAcisFile(file);
  if (placement != OdGeMatrix3d::kIdentity)
    g->transformBy(placement);
  return g;
}

// An OpenCASCADE solid as a geometry holding ACIS data, through the modeler as every result comes back.
ImplPtr implOfOcc(const TopoDS_Shape& shape)
{
  std::unique_ptr<OdMdBody> body = mdBodyFromOcc(shape);
  OdRxObjectPtr result;
  MdBodyToGeometry(body.get(), true, OdGeTol(1e-10, 1e-6), false, nullptr).run(result);
  return OdModelerGeometryImpl::cast(result.get());
}

// A 100 x 100 x 2 plate with 20 x 20 holes of radius 1.
TopoDS_Shape plateWithHoles()
{
  TopoDS_Shape plate = BRepPrimAPI_MakeBox(100, 100, 2).Shape();
  TopTools_ListOfShape args, tools;
  args.Append(plate);
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j)
      tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2.5 + 5 * i, 2.5 + 5 * j, -1), gp::DZ()), 1, 4).Shape());
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(args);
  cut.SetTools(tools);
  cut.Build();
  return cut.Shape();
}

// One case: two operands and the operation (0 union, 1 intersection, 2 subtraction); false when its data is not
// there.
struct Case
{
  ImplPtr a, b;
  int operation = 2;
  // The operands as the geometry's Boolean hands them to OpenCASCADE.
  TopoDS_Shape shapeA, shapeB;

  bool make(int which)
  {
    switch (which)
    {
    case 0:
      a = implOf(newBox(4, 4, 2));
      b = implOf(newFile([](ACIS::File& f) { f.CreateFrustum(4, 1, 1, 1); }));
      break;
    case 1:
      a = implOfOcc(plateWithHoles());
      b = implOf(newBox(40, 40, 10), OdGeMatrix3d::translation(OdGeVector3d(50, 50, 0)) *
                                         OdGeMatrix3d::rotation(kPi / 6, OdGeVector3d::kZAxis));
      break;
    case 2:
      a = implOf(newFile([](ACIS::File& f) { f.CreatePyramid(10.0, 1998, 5.0, 3.0); }));
      b = implOf(newFile([](ACIS::File& f) { f.CreatePyramid(10.0, 1998, 5.0, 3.0); }),
                 OdGeMatrix3d::translation(OdGeVector3d(4.0, 0.3, 2.0)));
      operation = 0;
      break;
    default:
    {
      const std::string bytes = acistest::readFileBytes(acistest::corpusDir() + "/sample01.sat");
      OdArray<ACIS::File*> files;
      if (bytes.empty() || !ACIS::File::In(acistest::streamOf(bytes), nullptr, true, files, nullptr) ||
          files.size() != 2)
        return false;
      a = implOf(files[1]);
      b = implOf(files[0]);
      break;
    }
    }
    if (a.isNull() || b.isNull())
      return false;
    shapeA = toOcc(*a);
    shapeB = toOcc(*b);
    return true;
  }

  static std::unique_ptr<OdMdBody> toModeler(const OdModelerGeometry& g)
  {
    OdBrBrep brep;
    g.brep(brep);
    OdMdBody* body = nullptr;
    MdBodyFromBrep(&brep, true, true, nullptr, nullptr).run(body);
    return std::unique_ptr<OdMdBody>(body);
  }
  static TopoDS_Shape toOcc(const OdModelerGeometry& g) { return mdBodyToOcc(*toModeler(g), nullptr, 1e-7); }

  TopoDS_Shape rawBoolean() const { return rawBoolean(shapeA, shapeB); }
  TopoDS_Shape rawBoolean(const TopoDS_Shape& first, const TopoDS_Shape& second) const
  {
    switch (operation)
    {
    case 0:
      return BRepAlgoAPI_Fuse(first, second).Shape();
    case 1:
      return BRepAlgoAPI_Common(first, second).Shape();
    default:
      return BRepAlgoAPI_Cut(first, second).Shape();
    }
  }
};

// Solidane started with the geometry registered, and the case of the benchmark's argument made; skipped when its
// data is not there.
class Cases : public benchmark::Fixture
{
public:
  void SetUp(benchmark::State& state) override
  {
    m_session.reset(new Session);
    m_case.reset(new Case);
    if (!m_case->make(int(state.range(0))))
      state.SkipWithError("the corpus is not there");
  }
  void TearDown(benchmark::State&) override
  {
    m_case.reset();
    m_session.reset();
  }

protected:
  std::unique_ptr<Session> m_session;
  std::unique_ptr<Case> m_case;
};

// Case 0 the box and cylinder, 1 the plate, 2 the 2,000-face bodies, 3 sample01.
void cases(benchmark::internal::Benchmark* b)
{
  for (int i = 0; i < 4; ++i)
    b->Arg(i);
  b->ArgName("case")->Unit(benchmark::kMillisecond);
}
}  // namespace

// The whole operation: ACIS bodies in, ACIS body out.
BENCHMARK_DEFINE_F(Cases, GeometryBoolean)(benchmark::State& state)
{
  const Case& c = *m_case;
  for (auto _ : state)
  {
    OdSmartPtr<OdModelerGeometry> result;
    if (c.a->booleanOperationToResult(nullptr, c.operation, c.b.get(), 2, 2, result, nullptr) != eOk)
      state.SkipWithError("the Boolean failed");
    benchmark::DoNotOptimize(result);
  }
}

// OpenCASCADE's Boolean alone, on the shapes the operation hands it.
BENCHMARK_DEFINE_F(Cases, RawOccBoolean)(benchmark::State& state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(m_case->rawBoolean());
}

// Both operands from ACIS data through the modeler into OpenCASCADE.
BENCHMARK_DEFINE_F(Cases, OperandsIn)(benchmark::State& state)
{
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(Case::toOcc(*m_case->a));
    benchmark::DoNotOptimize(Case::toOcc(*m_case->b));
  }
}

// The merging of faces on one surface that follows the Boolean.
BENCHMARK_DEFINE_F(Cases, MergeFaces)(benchmark::State& state)
{
  const TopoDS_Shape result = state.error_occurred() ? TopoDS_Shape() : m_case->rawBoolean();
  for (auto _ : state)
  {
    ShapeUpgrade_UnifySameDomain unify(result, Standard_True, Standard_True, Standard_True);
    unify.Build();
    benchmark::DoNotOptimize(unify.Shape());
  }
}

// The result from OpenCASCADE through the modeler into ACIS data.
BENCHMARK_DEFINE_F(Cases, ResultOut)(benchmark::State& state)
{
  const TopoDS_Shape result = state.error_occurred() ? TopoDS_Shape() : m_case->rawBoolean();
  for (auto _ : state)
    benchmark::DoNotOptimize(implOfOcc(result));
}

// Both in turn, each run timed by the thread's CPU clock: the ratio holds while the machine's load changes.
BENCHMARK_DEFINE_F(Cases, GeometryOverRaw)(benchmark::State& state)
{
  const Case& c = *m_case;
  auto now = [] {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
  };
  auto geometryRun = [&] {
    OdSmartPtr<OdModelerGeometry> result;
    if (c.a->booleanOperationToResult(nullptr, c.operation, c.b.get(), 2, 2, result, nullptr) != eOk)
      state.SkipWithError("the Boolean failed");
  };
  // Two untimed runs of each first, in turn: the first runs in the process grow the heap and meet its page faults
  // (the two 2,000-face bodies' union: some 108,000 in its first run, 19,000 in its second, 12,900 from then on, as
  // OpenCASCADE's alone; seconds on this machine), which would fall on whichever of the two ran first.
  for (int warm = 0; warm < 2; ++warm)
  {
    geometryRun();
    benchmark::DoNotOptimize(c.rawBoolean());
  }
  double geometry = 0, raw = 0, fresh = 0;
  for (auto _ : state)
  {
    const double t0 = now();
    geometryRun();
    const double t1 = now();
    benchmark::DoNotOptimize(c.rawBoolean());
    const double t2 = now();
    // OpenCASCADE's Boolean keeps what it computed on its operands (parameter curves on planes, tolerances), so a
    // run on shapes it has seen is faster than the first: shapes made afresh, as the geometry's run makes them.
    const TopoDS_Shape a = Case::toOcc(*c.a), b = Case::toOcc(*c.b);
    const double t3 = now();
    benchmark::DoNotOptimize(c.rawBoolean(a, b));
    geometry += t1 - t0;
    raw += t2 - t1;
    fresh += now() - t3;
  }
  // What the operation made, to compare builds by: faces, volume and area of the result.
  OdSmartPtr<OdModelerGeometry> result;
  if (c.a->booleanOperationToResult(nullptr, c.operation, c.b.get(), 2, 2, result, nullptr) == eOk && !result.isNull())
  {
    const TopoDS_Shape shape = Case::toOcc(*result);
    GProp_GProps volume, area;
    BRepGProp::VolumeProperties(shape, volume);
    BRepGProp::SurfaceProperties(shape, area);
    int faces = 0;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next())
      ++faces;
    state.counters["faces"] = faces;
    state.counters["volume"] = volume.Mass();
    state.counters["area"] = area.Mass();
  }
  state.counters["geometry_ms"] = benchmark::Counter(geometry, benchmark::Counter::kAvgIterations);
  state.counters["raw_ms"] = benchmark::Counter(raw, benchmark::Counter::kAvgIterations);
  state.counters["raw_fresh_ms"] = benchmark::Counter(fresh, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = raw > 0 ? geometry / raw : 0;
  state.counters["ratio_fresh"] = fresh > 0 ? geometry / fresh : 0;
}

BENCHMARK_REGISTER_F(Cases, GeometryOverRaw)->Apply(cases);
BENCHMARK_REGISTER_F(Cases, GeometryBoolean)->Apply(cases);
BENCHMARK_REGISTER_F(Cases, RawOccBoolean)->Apply(cases);
BENCHMARK_REGISTER_F(Cases, OperandsIn)->Apply(cases);
BENCHMARK_REGISTER_F(Cases, MergeFaces)->Apply(cases);
BENCHMARK_REGISTER_F(Cases, ResultOut)->Apply(cases);

BENCHMARK_MAIN();
