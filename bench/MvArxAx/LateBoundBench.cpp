// A property get of a bound wrapper: the vtable call, Invoke with a known DISPID, and GetIDsOfNames plus Invoke.
#include <benchmark/benchmark.h>

#include "RecordWrappers.h"
#include "ComApi.h"
#include "HostDoubles.h"
#include "MvArxAxModule.h"

namespace {

// The server installed, loaded and attached, with one wrapper bound to a drawing object.
struct BoundWrapper {
  // Order matters: the type library is registered and the module attached before the database, the
  // object and the bound wrapper are made.
  BoundWrapper() {
    ITypeLib* lib = nullptr;
    LoadTypeLib(L"MvArxAx", &lib);
    RegisterTypeLib(lib, L"MvArxAx", nullptr);
    lib->Release();
    DllMain(GetModuleHandleW(L"MvArxAx"), DLL_PROCESS_ATTACH, nullptr);
    db = OdDbDatabase::createObject();
    OdDbObjectPtr object = OdDbObject::createObject();
    AcDbObjectId id = convertAdOc(db->addOdDbObject(object.get()));
    object.release();
    CComObject<CAxAcadObject>* p = nullptr;
    CComObject<CAxAcadObject>::CreateInstance(&p);
    // A new CComObject starts at zero references; assigning it to the CComPtr takes the first, so
    // the wrapper lives as long as the fixture.
    wrapper = static_cast<IAcadObject*>(p);
    // Binds the wrapper to the object's id, passing kNull as the second id.
    CComQIPtr<IAcadBaseObject>(wrapper)->BindObjectId(id, AcDbObjectId::kNull, nullptr);
  }
  // Tears down in reverse: wrapper, then database reference, then module detach.
  ~BoundWrapper() {
    wrapper.Release();
    db.release();
    DllMain(GetModuleHandleW(L"MvArxAx"), DLL_PROCESS_DETACH, nullptr);
  }
  OdDbDatabasePtr db;
  CComPtr<IAcadObject> wrapper;
};

BoundWrapper& bound() {
  // Built on the first benchmark that calls bound() and destroyed at exit, so every benchmark here
  // reads the same wrapper.
  static BoundWrapper b;
  return b;
}

void DirectCall(benchmark::State& state) {
  IAcadObject* w = bound().wrapper;
  LONG_PTR id = 0;
  for (auto _ : state) {
    // The vtable call with no VARIANT packing or name lookup, the baseline for the two Invoke
    // benchmarks.
    w->get_ObjectID(&id);
    benchmark::DoNotOptimize(id);
  }
}
BENCHMARK(DirectCall);

void InvokeKnownDispid(benchmark::State& state) {
  IDispatch* d = bound().wrapper;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  for (auto _ : state) {
    VARIANT r;
    VariantInit(&r);
    // A fixed DISPID skips the lookup, so only Invoke and its VARIANT packing are timed.
    d->Invoke(1029, GUID_NULL, 1033, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr);
    benchmark::DoNotOptimize(r.llVal);
  }
}
BENCHMARK(InvokeKnownDispid);

void GetIDsOfNamesAndInvoke(benchmark::State& state) {
  IDispatch* d = bound().wrapper;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"ObjectID")};
  for (auto _ : state) {
    DISPID id = 0;
    // Looking the name up on each iteration makes the difference from InvokeKnownDispid the cost
    // of GetIDsOfNames.
    d->GetIDsOfNames(GUID_NULL, names, 1, 1033, &id);
    VARIANT r;
    VariantInit(&r);
    d->Invoke(id, GUID_NULL, 1033, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr);
    benchmark::DoNotOptimize(r.llVal);
  }
}
BENCHMARK(GetIDsOfNamesAndInvoke);

}  // namespace

BENCHMARK_MAIN();
