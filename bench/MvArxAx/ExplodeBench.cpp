// Explode through IDispatch: a 3D polyline of 10,000 vertices into 9,999 line wrappers, each run on a fresh drawing.
#include <benchmark/benchmark.h>

#include "BenchServer.h"
#include "Db3dPolyline.h"

namespace {

// The polyline has kVertices vertices, so an explode of it yields kVertices - 1 = 9,999 line
// pieces.
constexpr int kVertices = 10000;

void attachOnce() {
  // The static's initializer runs attachServer once per process, on the first call; the comma
  // operator turns that call into a bool the static can hold.
  static const bool attached = (attachServer(), true);
  (void)attached;
}

// A drawing with one polyline of kVertices vertices in model space, and its wrapper.
struct Drawing {
  Drawing() {
    db = OdDbDatabase::createObject();
    OdDb3dPolylinePtr polyline = OdDb3dPolyline::createObject();
    for (int i = 0; i < kVertices; ++i) {
      OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
      // x grows by one per vertex, so no two vertices coincide, and i % 7 cycles y through 0 to 6.
      vertex->setPosition(OdGePoint3d(i, i % 7, 0));
      polyline->appendVertex(vertex.get());
    }
    const AcDbObjectId id = appendToModelSpace(db.get(), polyline.get());
    // Drops this pointer's reference once the polyline has been appended to model space.
    polyline.release();
    wrapper = wrapperOf<IDispatch>(id);
  }
  OdDbDatabasePtr db;
  CComPtr<IDispatch> wrapper;
};

void ExplodeOfA10000VertexPolylineByName(benchmark::State& state) {
  attachOnce();
  size_t pieces = 0;
  for (auto _ : state) {
    // Building the drawing and the call's arguments runs untimed, so only the name lookup and
    // Invoke are measured.
    state.PauseTiming();
    auto drawing = std::make_unique<Drawing>();
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"Explode")};
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    state.ResumeTiming();
    DISPID dispid = 0;
    drawing->wrapper->GetIDsOfNames(GUID_NULL, names, 1, 1033, &dispid);
    const HRESULT hr = drawing->wrapper->Invoke(dispid, GUID_NULL, 1033, DISPATCH_METHOD, &none, &result, nullptr,
                                                nullptr);
    state.PauseTiming();
    if (FAILED(hr)) state.SkipWithError("Explode failed");
    // Only a VT_ARRAY | VT_DISPATCH result is counted, as the element count of its first
    // dimension; any other type records 0.
    pieces = result.vt == (VT_ARRAY | VT_DISPATCH) ? result.parray->rgsabound[0].cElements : 0;
    VariantClear(&result);
    // The drawing and wrapper are destroyed with timing paused, keeping teardown of the large
    // polyline out of the measurement.
    drawing.reset();
    state.ResumeTiming();
  }
  // Reports the count from the last iteration only.
  state.counters["lines"] = static_cast<double>(pieces);
}
BENCHMARK(ExplodeOfA10000VertexPolylineByName)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
