// Object creation through the class registry and ProgIDs.
#include <gtest/gtest.h>

#include "ComApi.h"
#include "TestObjects.h"

namespace {
// A class id that is only known to this file's tests.
const CLSID CLSID_Counted = {0x5a5a0001, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};

class Factory : public CountedObject<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* obj = new PlainUnknown;
    // QueryInterface adds a reference and Release drops the creation reference, so the caller ends
    // with the only one. On failure the count reaches zero and the object deletes itself.
    HRESULT hr = obj->QueryInterface(riid, ppv);
    obj->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

HRESULT getClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  // Only CLSID_Counted has a factory, which is made with the same create, query and release
  // pattern.
  if (clsid != CLSID_Counted) return CLASS_E_CLASSNOTAVAILABLE;
  auto* f = new Factory;
  HRESULT hr = f->QueryInterface(riid, ppv);
  f->Release();
  return hr;
}
}  // namespace

TEST(ClassRegistry, CreatesRegisteredClassesAndRefusesOthers) {
  // The non-null starting value lets the test see that a failed creation writes nullptr.
  IUnknown* obj = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_Counted, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&obj)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(obj, nullptr);
  OleRegistry::registerInprocServer(CLSID_Counted, getClassObject);
  ASSERT_EQ(CoCreateInstance(CLSID_Counted, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&obj)),
            S_OK);
  obj->Release();
  // PlainUnknown answers only IUnknown, so asking for IDispatch fails and the out pointer is
  // cleared.
  EXPECT_EQ(CoCreateInstance(CLSID_Counted, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&obj)),
            E_NOINTERFACE);
  EXPECT_EQ(obj, nullptr);
  // Unregistering leaves the class unknown again for later tests.
  OleRegistry::unregisterClass(CLSID_Counted);
}

TEST(ClassRegistry, ProgIDsNameRegisteredClasses) {
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(L"Morvane.Counted", &clsid), CO_E_CLASSSTRING);
  OleRegistry::registerProgID(L"Morvane.Counted", CLSID_Counted);
  ASSERT_EQ(CLSIDFromProgID(L"Morvane.Counted", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Counted);
  // Unregistering the class also drops its ProgID, as the next lookup shows.
  OleRegistry::unregisterClass(CLSID_Counted);
  EXPECT_EQ(CLSIDFromProgID(L"Morvane.Counted", &clsid), CO_E_CLASSSTRING);
}

TEST(TaskMemory, AllocatesAndFrees) {
  void* p = CoTaskMemAlloc(16);
  ASSERT_NE(p, nullptr);
  p = CoTaskMemRealloc(p, 64);
  ASSERT_NE(p, nullptr);
  CoTaskMemFree(p);
  // Freeing a null pointer is expected to be accepted.
  CoTaskMemFree(nullptr);
}
