// The lightweight polyline wrapper by name: the coordinate list of 100,000 vertices put and read, its area and
// length, and Explode and Offset of a polyline of 10,000 segments (half of them arcs), each on a fresh drawing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchServer.h"
#include "DbPolyline.h"

namespace {

void attachOnce() {
  // Runs attachServer once per process, whichever benchmark calls first.
  static const bool attached = (attachServer(), true);
  (void)attached;
}

// A drawing with one closed polyline of `vertices` vertices round a circle, every other segment bulged.
struct Drawing {
  explicit Drawing(int vertices) {
    db = OdDbDatabase::createObject();
    OdDbPolylinePtr polyline = OdDbPolyline::createObject();
    for (int i = 0; i < vertices; ++i) {
      // t steps by 2π / vertices, so the vertices are evenly spaced on a circle of radius 1000
      // about the origin.
      const double t = 2 * M_PI * i / vertices;
      // Index i always equals the current vertex count, so each vertex is appended; odd indices
      // get bulge 0.01 and even ones 0, making half the segments arcs.
      polyline->addVertexAt(static_cast<unsigned>(i), OdGePoint2d(1000 * std::cos(t), 1000 * std::sin(t)),
                            i % 2 ? 0.01 : 0.0);
    }
    // Closing adds the segment from the last vertex back to the first, so 10,000 vertices give
    // 10,000 segments.
    polyline->setClosed(true);
    const AcDbObjectId id = appendToModelSpace(db.get(), polyline.get());
    polyline.release();
    wrapper = wrapperOf<IDispatch>(id);
  }

  // Looks the member's DISPID up by name on every call, so that lookup is inside whatever timing
  // the caller has running.
  HRESULT invoke(const wchar_t* name, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID dispid = 0;
    wrapper->GetIDsOfNames(GUID_NULL, names, 1, 1033, &dispid);
    // A property put must pass DISPID_PROPERTYPUT as its single named argument; other calls pass
    // no named arguments, and an empty argument list passes a null array.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.empty() ? nullptr : args.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                      static_cast<UINT>(args.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    return wrapper->Invoke(dispid, GUID_NULL, 1033, flags, &params, result, nullptr, nullptr);
  }

  OdDbDatabasePtr db;
  CComPtr<IDispatch> wrapper;
};

// Builds a one-dimensional VT_R8 array of 2 * vertices doubles, x then y per vertex; vertex 3, for
// example, is (3, 111 % 101 = 10). The caller owns the array and must clear the VARIANT.
VARIANT coordinates(int vertices) {
  SAFEARRAYBOUND bound{static_cast<ULONG>(2 * vertices), 0};
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_R8;
  v.parray = SafeArrayCreate(VT_R8, 1, &bound);
  double* data = nullptr;
  // The data stays locked for direct writes until SafeArrayUnaccessData, which must come before
  // the array is used.
  SafeArrayAccessData(v.parray, reinterpret_cast<void**>(&data));
  for (int i = 0; i < vertices; ++i) {
    data[2 * i] = i;
    data[2 * i + 1] = (i * 37) % 101;
  }
  SafeArrayUnaccessData(v.parray);
  return v;
}

void CoordinatesPutAndGetOf100000Vertices(benchmark::State& state) {
  attachOnce();
  // One drawing serves all iterations, so each put replaces the coordinates the previous iteration
  // wrote.
  Drawing drawing(100000);
  VARIANT list = coordinates(100000);
  for (auto _ : state) {
    VARIANT none;
    VariantInit(&none);
    // {list} copies the VARIANT bitwise, so the array stays owned by list and is cleared once,
    // after the loop.
    if (FAILED(drawing.invoke(L"Coordinates", DISPATCH_PROPERTYPUT, {list}, &none)))
      state.SkipWithError("Coordinates put failed");
    VARIANT read;
    VariantInit(&read);
    if (FAILED(drawing.invoke(L"Coordinates", DISPATCH_PROPERTYGET, {}, &read)))
      state.SkipWithError("Coordinates get failed");
    // The array returned by the get is freed on each iteration.
    VariantClear(&read);
  }
  VariantClear(&list);
}
BENCHMARK(CoordinatesPutAndGetOf100000Vertices)->Unit(benchmark::kMillisecond);

void AreaAndLengthOf100000Vertices(benchmark::State& state) {
  attachOnce();
  Drawing drawing(100000);
  for (auto _ : state) {
    VARIANT area, length;
    VariantInit(&area);
    VariantInit(&length);
    if (FAILED(drawing.invoke(L"Area", DISPATCH_PROPERTYGET, {}, &area)) ||
        FAILED(drawing.invoke(L"Length", DISPATCH_PROPERTYGET, {}, &length)))
      state.SkipWithError("Area or Length failed");
    benchmark::DoNotOptimize(area.dblVal + length.dblVal);
  }
}
BENCHMARK(AreaAndLengthOf100000Vertices)->Unit(benchmark::kMillisecond);

// Explode or Offset (distance 1, inwards of nothing: the ring grows) of 10,000 segments on a fresh drawing.
void ByName(benchmark::State& state, const wchar_t* member, std::vector<double> args) {
  attachOnce();
  // Holds the piece count of the last iteration only.
  size_t pieces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh drawing per run gives Explode and Offset the same input each time.
    auto drawing = std::make_unique<Drawing>(10000);
    std::vector<VARIANT> given;
    for (double a : args) {
      VARIANT v;
      VariantInit(&v);
      // VT_R8 values hold no resources, so the given arguments need no VariantClear.
      v.vt = VT_R8;
      v.dblVal = a;
      given.push_back(v);
    }
    VARIANT result;
    VariantInit(&result);
    state.ResumeTiming();
    const HRESULT hr = drawing->invoke(member, DISPATCH_METHOD, given, &result);
    state.PauseTiming();
    if (FAILED(hr)) state.SkipWithError("the member failed");
    // Either array type counts, as the element count of its first dimension; any other result
    // records 0.
    pieces = result.vt == (VT_ARRAY | VT_VARIANT) || result.vt == (VT_ARRAY | VT_DISPATCH)
                 ? result.parray->rgsabound[0].cElements
                 : 0;
    VariantClear(&result);
    drawing.reset();
    state.ResumeTiming();
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}

void ExplodeOf10000Segments(benchmark::State& state) { ByName(state, L"Explode", {}); }
BENCHMARK(ExplodeOf10000Segments)->Unit(benchmark::kMillisecond)->Iterations(20);

// Offset distance 1.0.
void OffsetOf10000Segments(benchmark::State& state) { ByName(state, L"Offset", {1.0}); }
BENCHMARK(OffsetOf10000Segments)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
