// The line wrapper's paths: the lookup of a wrapped line, late-bound reads, the UCS delta, a locked put, and
// shared entity members through the automation library (a property, a move, the bounding box, the true colour).
#include <benchmark/benchmark.h>

#include "BenchServer.h"
#include "AcAxPoint.h"
#include "AcadLine.h"
#include "ComApi.h"
#include "DbBlockTable.h"
#include "DbLine.h"
#include "HostDoubles.h"
#include "MvArxAxModule.h"

namespace {

// The server attached, a drawing in a document, one line with its wrapper.
struct WrappedLine {
  WrappedLine() {
    // The drawing is added as a document before the line is made and wrapped.
    attachServer();
    db = OdDbDatabase::createObject();
    HostDoubles::addDocument(db.get());
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(3, 4, 0));
    id = appendToModelSpace(db.get(), line.get());
    line.release();
    wrapper = wrapperOf<IAcadLine>(id);
  }
  // Releases the wrapper before the database, and detaches the server last.
  ~WrappedLine() {
    wrapper.Release();
    db.release();
    detachServer();
  }
  OdDbDatabasePtr db;
  AcDbObjectId id;
  CComPtr<IAcadLine> wrapper;
};

WrappedLine& wrapped() {
  // One line shared by every benchmark in this file, so puts and moves leave it as later
  // benchmarks find it.
  static WrappedLine w;
  return w;
}

void LookupOfAWrappedLine(benchmark::State& state) {
  AcDbObjectId id = wrapped().id;
  for (auto _ : state) {
    IUnknown* unk = nullptr;
    AcAxGetIUnknownOfObject(&unk, id, nullptr);
    // Drops the reference each lookup hands back, keeping the count balanced across iterations.
    unk->Release();
  }
}
BENCHMARK(LookupOfAWrappedLine);

void LengthByName(benchmark::State& state) {
  IDispatch* d = wrapped().wrapper;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"Length")};
  for (auto _ : state) {
    DISPID dispid = 0;
    // The name lookup runs on every iteration, so it is part of the time.
    d->GetIDsOfNames(GUID_NULL, names, 1, 1033, &dispid);
    VARIANT r;
    VariantInit(&r);
    d->Invoke(dispid, GUID_NULL, 1033, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr);
    benchmark::DoNotOptimize(r.dblVal);
  }
}
BENCHMARK(LengthByName);

void DeltaInTheUcs(benchmark::State& state) {
  IAcadLine* line = wrapped().wrapper;
  for (auto _ : state) {
    VARIANT r;
    VariantInit(&r);
    line->get_Delta(&r);
    // Delta comes back as a VARIANT that owns an array, freed on each iteration.
    VariantClear(&r);
  }
}
BENCHMARK(DeltaInTheUcs);

void LockedEndPointPut(benchmark::State& state) {
  IAcadLine* line = wrapped().wrapper;
  VARIANT end;
  VariantInit(&end);
  // The put writes the end point the line already has, so repeated puts leave the shared line
  // unchanged.
  AcAxPoint3d(3, 4, 0).setVariant(end);
  for (auto _ : state) line->put_EndPoint(end);
  VariantClear(&end);
}
BENCHMARK(LockedEndPointPut);

void LayerThroughTheLibrary(benchmark::State& state) {
  IAcadLine* line = wrapped().wrapper;
  for (auto _ : state) {
    BSTR layer = nullptr;
    line->get_Layer(&layer);
    // SysFreeString does nothing on a null BSTR, so a failed get still frees cleanly.
    SysFreeString(layer);
  }
}
BENCHMARK(LayerThroughTheLibrary);

void MoveThereAndBack(benchmark::State& state) {
  IAcadLine* line = wrapped().wrapper;
  VARIANT a, b;
  VariantInit(&a);
  VariantInit(&b);
  AcAxPoint3d(0, 0, 0).setVariant(a);
  AcAxPoint3d(1, 2, 3).setVariant(b);
  for (auto _ : state) {
    // The second move undoes the first, so the shared line ends each iteration where it started;
    // both moves are timed.
    line->Move(a, b);
    line->Move(b, a);
  }
  VariantClear(&a);
  VariantClear(&b);
}
BENCHMARK(MoveThereAndBack);

void BoundingBox(benchmark::State& state) {
  IAcadLine* line = wrapped().wrapper;
  for (auto _ : state) {
    VARIANT lo, hi;
    VariantInit(&lo);
    VariantInit(&hi);
    line->GetBoundingBox(&lo, &hi);
    // Both corner VARIANTs are freed on each iteration.
    VariantClear(&lo);
    VariantClear(&hi);
  }
}
BENCHMARK(BoundingBox);

// A new colour wrapper over a new host colour each time.
void TrueColorWrapped(benchmark::State& state) {
  IAcadLine* line = wrapped().wrapper;
  for (auto _ : state) {
    IAcadAcCmColor* color = nullptr;
    line->get_TrueColor(&color);
    // Drops the reference the get returned, one per iteration.
    color->Release();
  }
}
BENCHMARK(TrueColorWrapped);

}  // namespace
BENCHMARK_MAIN();
