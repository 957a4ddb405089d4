// Model space by name, as a script fills and walks it: 10,000 circles added, then every entity taken by its index
// (each Item walks the block from its first entity) and its layer read.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchServer.h"

namespace {

constexpr int kCircles = 10000;

// A function-local static runs attachServer once per process, even though both benchmarks call
// this. The server is never detached here.
void attachOnce() {
  static const bool attached = (attachServer(), true);
  (void)attached;
}

// Calls a member by name through IDispatch with locale 1033. The caller still owns args; its
// VARIANTs are passed without copies and cleared by the caller.
HRESULT invoke(IDispatch* object, const wchar_t* name, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID dispid = 0;
  object->GetIDsOfNames(GUID_NULL, names, 1, 1033, &dispid);
  // IDispatch takes positional arguments last to first, so {center, radius} is handed over as
  // {radius, center}.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  // Fields are the arguments, no named-argument ids, the argument count, and zero named arguments.
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  return object->Invoke(dispid, GUID_NULL, 1033, flags, &params, result, nullptr, nullptr);
}

VARIANT number(double v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_R8;
  x.dblVal = v;
  return x;
}

// A new drawing and the wrapper of its model space.
struct Drawing {
  // db is declared before space, so it is constructed first, as the model-space wrapper needs.
  Drawing() : db(OdDbDatabase::createObject()), space(wrapperOf<IDispatch>(convertAdOc(db->getModelSpaceId()))) {}
  ~Drawing() {
    // The wrapper is released before the database it wraps.
    space.Release();
    db.release();
  }

  // The circles, one unit apart along X.
  bool addCircles() {
    // Each circle is centred at (i, 0, 0) with radius 0.5, so neighbours touch.
    for (int i = 0; i < kCircles; ++i) {
      SAFEARRAYBOUND bound{3, 0};
      VARIANT center;
      VariantInit(&center);
      center.vt = VT_ARRAY | VT_R8;
      center.parray = SafeArrayCreate(VT_R8, 1, &bound);
      double* data = nullptr;
      SafeArrayAccessData(center.parray, reinterpret_cast<void**>(&data));
      data[0] = i;
      data[1] = data[2] = 0;
      SafeArrayUnaccessData(center.parray);
      VARIANT made;
      VariantInit(&made);
      const HRESULT hr = invoke(space, L"AddCircle", DISPATCH_METHOD, {center, number(0.5)}, &made);
      // Clearing destroys the centre array. Clearing made releases the returned circle's wrapper.
      VariantClear(&center);
      VariantClear(&made);
      // Stops at the first failing call so the caller can skip the benchmark.
      if (FAILED(hr)) return false;
    }
    return true;
  }

  OdDbDatabasePtr db;
  CComPtr<IDispatch> space;
};

void AddCircle10000TimesIntoModelSpace(benchmark::State& state) {
  attachOnce();
  for (auto _ : state) {
    // Creating and destroying the drawing are excluded from the timing; only the 10,000 AddCircle
    // calls count.
    state.PauseTiming();
    auto drawing = std::make_unique<Drawing>();
    state.ResumeTiming();
    if (!drawing->addCircles()) state.SkipWithError("AddCircle failed");
    state.PauseTiming();
    drawing.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(AddCircle10000TimesIntoModelSpace)->Unit(benchmark::kMillisecond)->Iterations(5);

void ItemAndLayerOfEachOf10000Circles(benchmark::State& state) {
  attachOnce();
  Drawing drawing;
  // Filled once before timing, so every iteration reads the same 10,000 circles by index 0 to
  // 9999.
  if (!drawing.addCircles()) state.SkipWithError("AddCircle failed");
  for (auto _ : state) {
    for (int i = 0; i < kCircles; ++i) {
      VARIANT index;
      VariantInit(&index);
      index.vt = VT_I4;
      index.lVal = i;
      VARIANT item;
      VariantInit(&item);
      if (FAILED(invoke(drawing.space, L"Item", DISPATCH_METHOD, {index}, &item)) || item.vt != VT_DISPATCH) {
        // Leaves the per-circle loop; the outer loop then ends because the state is skipped.
        state.SkipWithError("Item failed");
        break;
      }
      VARIANT layer;
      VariantInit(&layer);
      if (FAILED(invoke(item.pdispVal, L"Layer", DISPATCH_PROPERTYGET, {}, &layer))) state.SkipWithError("Layer failed");
      VariantClear(&layer);
      VariantClear(&item);
    }
  }
}
BENCHMARK(ItemAndLayerOfEachOf10000Circles)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
