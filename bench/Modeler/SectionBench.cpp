// Section geometry with all four outputs (both parts, boundary curves and fill) on a 2,000-face body and on
// sample01's bodies, against the three OpenCASCADE runs it stands on (the common and the cut with the section box,
// the sheet's common) on shapes already in memory.
#include "CreatorTestSupport.h"
#include "MdOcc.h"
#include "Operations/MGImplBaseHelper.h"

#include "AcisFile.h"
#include "AcisTestSupport.h"
#include "BrBrep.h"
#include "DbSection.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <benchmark/benchmark.h>
#include <gp_Pln.hxx>

using namespace solidanetest;

namespace
{
struct Session
{
  Session()
  {
    Solidane::initialize();
    HostModelerGeometryCreator::registerService();
    OdModelerGeometryImpl::rxInit();
  }
  ~Session()
  {
    OdModelerGeometryImpl::rxUninit();
    HostModelerGeometryCreator::unregisterService();
    Solidane::uninitialize();
  }
};

// The bodies of a case: a frustum of a pyramid of 1,998 sides, or one body of sample01 (0 the sphere, 1 the hollow
// box); null when the corpus is not there.
ACIS::File* caseBody(int which)
{
  if (which < 0)
    return newFile([](ACIS::File& f) { f.CreatePyramid(10.0, 1998, 5.0, 3.0); });
  const std::string bytes = acistest::readFileBytes(acistest::corpusDir() + "/sample01.sat");
  OdArray<ACIS::File*> files;
  if (bytes.empty() || !ACIS::File::In(streamOf(bytes), nullptr, true, files, nullptr) || files.size() != 2)
    return nullptr;
  for (int i = 0; i < 2; ++i)
    if (i != which)
      delete files[i];
  return files[which];
}

// The body's solid, cut by a plane through the middle of its extents across z, viewed along z.
struct SectionCase
{
  OdSmartPtr<OdModelerGeometryImpl> geometry;
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  OdDbSectionSettingsPtr settings = OdDbSectionSettings::createObject();
  OdDbSectionPtr section = OdDbSection::createObject();
  OdGeExtents3d extents;
  double zMid = 0;

  bool make(int which)
  {
    ACIS::File* file = caseBody(which);
    if (!file)
      return false;
    geometry = OdRxObjectImpl<OdModelerGeometryImpl>::createObject();
    geometry->setAcisFile(file);
    setModelerGeometry(solid.get(), geometry.get());
    solid->getGeomExtents(extents);
    zMid = 0.5 * (extents.minPoint().z + extents.maxPoint().z);
    section->setVertices(OdGePoint3dArray{OdGePoint3d(0, 0, zMid), OdGePoint3d(1, 0, zMid)});
    section->setViewingDirection(OdGeVector3d::kZAxis);
    return true;
  }
};

void SectionGeometryAllOutputs(benchmark::State& state)
{
  Session session;
  SectionCase c;
  if (!c.make(int(state.range(0))))
  {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state)
  {
    OdArray<OdDbEntityPtr> part2, part1, boundary, fill;
    SectionGeometryRequest r;
    r.m_pPart2Entities = &part2;
    r.m_pPart1Entities = &part1;
    r.m_pBoundaryEntities = &boundary;
    r.m_pFillEntities = &fill;
    r.m_bMakePart2 = r.m_bMakePart1 = r.m_bMakeBoundary = r.m_bMakeFill = true;
    r.m_pSection = c.section.get();
    r.m_pSettings = c.settings;
    r.m_sectionType = 2;
    r.m_pSourceEntity = c.solid;
    if (c.geometry->generateSectionGeometry(r, c.solid.get()) != eOk || fill.isEmpty())
      state.SkipWithError("section failed");
    benchmark::DoNotOptimize(fill);
  }
}

// The three OpenCASCADE runs alone, as the modeler makes them, on the body's shape, a box beyond its extents above
// the plane and a sheet in the plane.
void OccRunsAlone(benchmark::State& state)
{
  Session session;
  SectionCase c;
  if (!c.make(int(state.range(0))))
  {
    state.SkipWithError("no corpus");
    return;
  }
  OdBrBrep brep;
  c.geometry->brep(brep);
  OdMdBody* body = nullptr;
  MdBodyFromBrep(&brep, true, true, nullptr, nullptr).run(body);
  const TopoDS_Shape shape = mdBodyToOcc(*body);
  delete body;
  const OdGePoint3d lo = c.extents.minPoint() - OdGeVector3d(10, 10, 10);
  const OdGePoint3d hi = c.extents.maxPoint() + OdGeVector3d(10, 10, 10);
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(lo.x, lo.y, c.zMid), gp_Pnt(hi.x, hi.y, hi.z)).Shape();
  const TopoDS_Shape sheet =
      BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, c.zMid), gp_Dir(0, 0, 1)), lo.x, hi.x, lo.y, hi.y).Shape();
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(BRepAlgoAPI_Common(shape, box).Shape());
    benchmark::DoNotOptimize(BRepAlgoAPI_Cut(shape, box).Shape());
    benchmark::DoNotOptimize(BRepAlgoAPI_Common(sheet, shape).Shape());
  }
}
}  // namespace

// -1: the 2,000-face frustum; 0 and 1: sample01's sphere and hollow box.
BENCHMARK(SectionGeometryAllOutputs)->Arg(-1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OccRunsAlone)->Arg(-1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
