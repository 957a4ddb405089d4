// The ACIS stream creator against the bare ACIS library: reading a stream of 1,000 bodies into geometries and
// writing 1,000 geometries as one stream; and the cost of recording a brep build for replay, with the size of the
// record and the time to run it again.
#include "ABBCommon/AcisBrepBuilderTD.h"
#include "ABBCommon/AcisBrepBuilderTDReplay.h"
#include "ABBFixtures.h"
#include "CreatorTestSupport.h"
#include "ModelerGeometryNR/ModelerGeometryCreatorImpl.h"
#include "ReplayManager.h"

#include <benchmark/benchmark.h>

using namespace solidanetest;

namespace
{

const int kBodies = 1000;

class NrCreator : public OdModelerGeometryCreatorImpl
{
public:
  OdModelerGeometryPtr createModelerGeometry() override { return OdRxObjectImpl<NrGeometry>::createObject(); }
};

// One SAT block of 1,000 boxes of different sizes.
const std::string& thousandBodies()
{
  static const std::string stream = [] {
    std::vector<ACIS::File*> boxes;
    for (int i = 0; i < kBodies; ++i)
      boxes.push_back(newBox(1 + i % 7, 2 + i % 5, 3 + i % 3));
    return bodiesInOneBlock(boxes);
  }();
  return stream;
}

void BM_AcisReadBodyByBody(benchmark::State& state)
{
  for (auto _ : state)
  {
    OdStreamBufPtr stream = streamOf(thousandBodies());
    OdArray<ACIS::File*> files;
    ACIS::File::In(stream.get(), nullptr, true, files, nullptr);
    state.PauseTiming();
    if (files.size() != unsigned(kBodies))
      state.SkipWithError("bodies missing");
    for (ACIS::File* f : files)
      delete f;
    state.ResumeTiming();
  }
  state.counters["bytes"] = double(thousandBodies().size());
}

void BM_CreateModeler(benchmark::State& state)
{
  OdSmartPtr<NrCreator> creator = OdRxObjectImpl<NrCreator>::createObject();
  for (auto _ : state)
  {
    OdStreamBufPtr stream = streamOf(thousandBodies());
    OdArray<OdModelerGeometryPtr> models;
    creator->createModeler(models, stream.get());
    state.PauseTiming();
    if (models.size() != unsigned(kBodies))
      state.SkipWithError("geometries missing");
    models.clear();
    state.ResumeTiming();
  }
}

// The 1,000 bodies held by geometries, and the same bodies in one file.
struct Held
{
  OdArray<OdModelerGeometryPtr> models;
  std::unique_ptr<ACIS::File> whole;
  Held()
  {
    OdSmartPtr<NrCreator> creator = OdRxObjectImpl<NrCreator>::createObject();
    creator->createModeler(models, streamOf(thousandBodies()).get());
    whole.reset(new ACIS::File);
    whole->In(streamOf(thousandBodies()).get(), nullptr, true, nullptr, true);
  }
};

const Held& held()
{
  static const Held h;
  return h;
}

void BM_AcisWriteOneFile(benchmark::State& state)
{
  for (auto _ : state)
  {
    OdMemoryStreamPtr out = OdMemoryStream::createNew();
    held().whole->Out(out.get(), kSat700, true, nullptr);
    benchmark::DoNotOptimize(out->length());
  }
}

void BM_CreateSat(benchmark::State& state)
{
  OdSmartPtr<NrCreator> creator = OdRxObjectImpl<NrCreator>::createObject();
  for (auto _ : state)
  {
    OdMemoryStreamPtr out = OdMemoryStream::createNew();
    if (creator->createSat(held().models, out.get(), kSat700) != eOk)
      state.SkipWithError("not written");
    benchmark::DoNotOptimize(out->length());
  }
}

// ---- recording

// The creator service of the host, for the TD builder's results.
struct Service
{
  Service()
  {
    Solidane::initialize();
    HostModelerGeometryCreator::registerService();
  }
  ~Service()
  {
    HostModelerGeometryCreator::unregisterService();
    Solidane::uninitialize();
  }
  static void ensure() { static Service service; }
};

// The TD build of an n x n sheet, its input filled outside the timing; recording on when asked.
void BM_SheetBuildThroughTd(benchmark::State& state)
{
  Service::ensure();
  const int n = int(state.range(0));
  const bool recording = state.range(1) != 0;
  size_t recordBytes = 0;
  OdReplayManager::setSink([&](const std::string& record) { recordBytes = record.size(); });
  if (recording)
    OdReplayPushEnabled();
  for (auto _ : state)
  {
    state.PauseTiming();
    OdBrepBuilder bb;
    bb.set(new AcisBrepBuilderTD(kOpenShell));
    bb.enableValidator(false);
    abbtest::fillSheet(bb, n);
    state.ResumeTiming();
    OdRxObjectPtr result = bb.finish();
    benchmark::DoNotOptimize(result.get());
  }
  if (recording)
    OdReplayPopEnabled();
  OdReplayManager::setSink(nullptr);
  state.counters["faces"] = n * n;
  if (recording)
    state.counters["recordBytes"] = double(recordBytes);
}

// Running the record of an n x n sheet again: the build and the comparison of the bodies.
void BM_SheetRecordRun(benchmark::State& state)
{
  Service::ensure();
  const int n = int(state.range(0));
  std::string record;
  OdReplayManager::setSink([&](const std::string& text) { record = text; });
  OdReplayPushEnabled();
  {
    OdBrepBuilder bb;
    bb.set(new AcisBrepBuilderTD(kOpenShell));
    bb.enableValidator(false);
    abbtest::fillSheet(bb, n);
    bb.finish();
  }
  OdReplayPopEnabled();
  OdReplayManager::setSink(nullptr);
  for (auto _ : state)
  {
    OdReplay::RunReport report;
    if (!OdReplay::runRecord(record, report))
      state.SkipWithError("the record did not run to its output");
  }
  state.counters["recordBytes"] = double(record.size());
}

}  // namespace

BENCHMARK(BM_AcisReadBodyByBody)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateModeler)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AcisWriteOneFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateSat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetBuildThroughTd)->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetRecordRun)->Arg(100)->Unit(benchmark::kMillisecond);
