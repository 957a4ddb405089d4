// The NR modeler geometry over a planar sheet: every face to its markers and its own marker back to its path
// (10,000 faces), and the
// sheet exploded into one entity per face (1,000 faces) through the host's creator.
#include "ABBFixtures.h"
#include "CreatorTestSupport.h"

#include <benchmark/benchmark.h>

using namespace abbtest;

namespace
{
// A geometry holding an n x n planar sheet.
OdSmartPtr<solidanetest::NrGeometry> sheetGeometry(int n)
{
  Builder b(kOpenShell);
  fillSheet(b.bb, n);
  b.bb.finish();
  OdSmartPtr<solidanetest::NrGeometry> g = OdRxObjectImpl<solidanetest::NrGeometry>::createObject();
  g->setAcisFile(b.impl->m_pFile.release());
  return g;
}

void BM_FaceMarkersToPathsAndBack(benchmark::State& state)
{
  const int n = int(state.range(0));
  OdSmartPtr<solidanetest::NrGeometry> g = sheetGeometry(n);
  // The entity and insert stack that a pick hands over.
  OdArray<OdDbObjectId> stack;
  stack.append(OdDbObjectId::fromValue(1));
  for (auto _ : state)
  {
    for (int i = 1; i <= n * n; ++i)
    {
      // The face's markers: its own first, then its loops' edges.
      OdArray<OdGsMarker> markers;
      g->getGsMarkersAtSubentPath(OdDbBaseFullSubentPath(OdDb::kFaceSubentType, i), markers);
      OdArray<OdDbBaseFullSubentPath> paths;
      if (!markers.isEmpty())
        g->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, markers[0], OdGePoint3d::kOrigin,
                                    OdGeMatrix3d::kIdentity, paths, &stack);
      if (paths.size() != 1 || paths[0].subentId().index() != i)
      {
        state.SkipWithError("a face marker does not lead back");
        return;
      }
    }
  }
  state.counters["faces"] = n * n;
}

void BM_ExplodeSheet(benchmark::State& state)
{
  const int n = int(state.range(0));
  Solidane::initialize();
  HostModelerGeometryCreator::registerService();
  OdSmartPtr<solidanetest::NrGeometry> g = sheetGeometry(n);
  for (auto _ : state)
  {
    OdArray<OdDbEntityPtr> pieces;
    if (!g->explode(pieces) || int(pieces.size()) != n * n)
      state.SkipWithError("explode failed");
  }
  state.counters["faces"] = n * n;
  HostModelerGeometryCreator::unregisterService();
  Solidane::uninitialize();
}
}  // namespace

BENCHMARK(BM_FaceMarkersToPathsAndBack)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplodeSheet)->Arg(32)->Unit(benchmark::kMillisecond);
