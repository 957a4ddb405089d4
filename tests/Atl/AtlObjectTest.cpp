// ATL objects: reference counts and module locks, COM maps, aggregation, the object map and class factories.
#include <gtest/gtest.h>

#include "AtlTestClasses.h"

namespace {
// Later calls answer the same map entries, which is how the termination test can read the class
// object cached in entry 0.
_ATL_OBJMAP_ENTRY* objectMap() {
  BEGIN_OBJECT_MAP(map)
  OBJECT_ENTRY(CLSID_TestSquare, CSquare)
  END_OBJECT_MAP()
  return map;
}

class AtlObjects : public testing::Test {
 protected:
  void SetUp() override {
    module.Init(objectMap(), nullptr, &LIBID_TestLib);
    // Lock counts are checked relative to base, so locks held outside the test do not affect the
    // expectations.
    base = module.GetLockCount();
  }
  void TearDown() override {
    module.Term();
    setAtlFaultHook(nullptr);
  }
  CComModule& module = testModule();
  LONG base = 0;
};

TEST_F(AtlObjects, ObjectsLockTheModuleWhileTheyLive) {
  CComObject<CSquare>* square = nullptr;
  ASSERT_EQ(CComObject<CSquare>::CreateInstance(&square), S_OK);
  // CreateInstance leaves the reference count at 0, yet the object already holds one module lock.
  // The AddRef and Release pair takes the count to 1 and back to 0, destroying the object and
  // releasing its lock.
  EXPECT_EQ(square->m_dwRef, 0);
  EXPECT_EQ(module.GetLockCount(), base + 1);
  square->AddRef();
  square->Release();
  EXPECT_EQ(module.GetLockCount(), base);
}

TEST_F(AtlObjects, ComMapAnswersItsInterfacesWithOneIdentity) {
  CComObject<CSquare>* square = nullptr;
  CComObject<CSquare>::CreateInstance(&square);
  // The holder's reference keeps the object alive; it is the only reference left once the three
  // taken below are released.
  CComPtr<IUnknown> holder(square->GetUnknown());
  IUnknown* viaDispatch = nullptr;
  IDispatch* disp = nullptr;
  ASSERT_EQ(square->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
  ASSERT_EQ(disp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaDispatch)), S_OK);
  EXPECT_EQ(viaDispatch, holder.p);
  void* shape = nullptr;
  ASSERT_EQ(square->QueryInterface(IID_ITestShape, &shape), S_OK);
  // IID_ITestShape is mapped onto the ITestSquare base, so it answers the same pointer as
  // ITestSquare.
  EXPECT_EQ(shape, static_cast<void*>(static_cast<ITestSquare*>(square)));
  // The out pointer is seeded non-null, which proves that a failed QueryInterface clears it.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(square->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  static_cast<IUnknown*>(shape)->Release();
  viaDispatch->Release();
  disp->Release();
  EXPECT_EQ(square->m_dwRef, 1);
}

TEST_F(AtlObjects, ClassObjectIsMadeOnceAndServesItsClass) {
  IClassFactory* first = nullptr;
  IClassFactory* second = nullptr;
  ASSERT_EQ(module.GetClassObject(CLSID_TestSquare, IID_IClassFactory, reinterpret_cast<void**>(&first)), S_OK);
  ASSERT_EQ(module.GetClassObject(CLSID_TestSquare, IID_IClassFactory, reinterpret_cast<void**>(&second)), S_OK);
  // The second request answers the same factory, because the class object is made once and cached
  // in the map entry.
  EXPECT_EQ(first, second);
  // A client holding the class object keeps the module from unloading.
  EXPECT_EQ(module.GetLockCount(), base + 1);
  ITestSquare* square = nullptr;
  ASSERT_EQ(first->CreateInstance(nullptr, IID_ITestSquare, reinterpret_cast<void**>(&square)), S_OK);
  square->Release();
  first->Release();
  second->Release();
  // Releasing the instance and both factory references brings the lock count back to base.
  EXPECT_EQ(module.GetLockCount(), base);
  void* none = reinterpret_cast<void*>(1);
  // IID_ITestShape, used here as a class id, is not in the object map. The call refuses it and
  // clears the out pointer.
  EXPECT_EQ(module.GetClassObject(IID_ITestShape, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);
}

TEST_F(AtlObjects, LockServerCountsOnTheModule) {
  CComPtr<IClassFactory> factory;
  ASSERT_EQ(module.GetClassObject(CLSID_TestSquare, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  const LONG held = module.GetLockCount();
  // Each LockServer(TRUE) adds one module lock, and each LockServer(FALSE) removes one.
  factory->LockServer(TRUE);
  EXPECT_EQ(module.GetLockCount(), held + 1);
  factory->LockServer(FALSE);
  EXPECT_EQ(module.GetLockCount(), held);
}

TEST_F(AtlObjects, ClassObjectCreationFailsForLackOfMemory) {
  // The hook makes object creation fail, so the class object is never made and the out pointer
  // stays null.
  setAtlFaultHook([](AtlCall c) { return c == AtlCall::CreateObject ? E_OUTOFMEMORY : S_OK; });
  void* factory = nullptr;
  EXPECT_EQ(module.GetClassObject(CLSID_TestSquare, IID_IClassFactory, &factory), E_OUTOFMEMORY);
  EXPECT_EQ(factory, nullptr);
  setAtlFaultHook(nullptr);
  // With the hook cleared, the same request succeeds, so the failed creation left the entry
  // usable.
  EXPECT_EQ(module.GetClassObject(CLSID_TestSquare, IID_IClassFactory, &factory), S_OK);
  static_cast<IUnknown*>(factory)->Release();
}

TEST_F(AtlObjects, AggregatedObjectDelegatesToItsOuterObject) {
  CComPtr<IClassFactory> factory;
  module.GetClassObject(CLSID_TestSquare, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  auto* outer = new PlainUnknown;
  void* inner = nullptr;
  // With an outer object, only IID_IUnknown may be asked for; asking for ITestSquare gives
  // CLASS_E_NOAGGREGATION.
  EXPECT_EQ(factory->CreateInstance(outer, IID_ITestSquare, &inner), CLASS_E_NOAGGREGATION);
  ASSERT_EQ(factory->CreateInstance(outer, IID_IUnknown, &inner), S_OK);
  auto* innerUnknown = static_cast<IUnknown*>(inner);
  ITestSquare* square = nullptr;
  ASSERT_EQ(innerUnknown->QueryInterface(IID_ITestSquare, reinterpret_cast<void**>(&square)), S_OK);
  EXPECT_EQ(outer->refs(), 2u);  // references taken through the inner interfaces count on the outer object
  square->Release();
  // Releasing the inner ITestSquare takes one count from the outer object: from 2 back to the 1 it
  // had from new.
  EXPECT_EQ(outer->refs(), 1u);
  EXPECT_EQ(module.GetLockCount(), base + 2);  // the aggregate and the held class object
  // The inner unknown and then the outer object's own reference from new are released.
  innerUnknown->Release();
  outer->Release();
}

TEST_F(AtlObjects, TermReleasesCachedClassObjectsAndRunsTerminationCallbacks) {
  void* factory = nullptr;
  module.GetClassObject(CLSID_TestSquare, IID_IUnknown, &factory);
  // The reference is released at once, but the map entry keeps the class object cached until Term.
  static_cast<IUnknown*>(factory)->Release();
  int calls = 0;
  module.AddTermFunc([](void* p) { ++*static_cast<int*>(p); }, &calls);
  // Term runs the registered callback once and clears the cached class object. A second Term finds
  // nothing left to run, so calls stays 1.
  module.Term();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(objectMap()[0].pCF, nullptr);
  module.Term();
  EXPECT_EQ(calls, 1);
}

TEST(AtlPointers, CComPtrAndCComBstrOwnWhatTheyHold) {
  auto* obj = new PlainUnknown;
  {
    CComPtr<IUnknown> a(obj);
    CComPtr<IUnknown> b = a;
    // new gives 1, a adds 1 and the copy b adds 1, so the count is 3. Moving b into c transfers
    // the reference without adding one, and leaving the scope releases both.
    EXPECT_EQ(obj->refs(), 3u);
    CComPtr<IUnknown> c(std::move(b));
    EXPECT_EQ(obj->refs(), 3u);
  }
  EXPECT_EQ(obj->refs(), 1u);
  obj->Release();
  CComBSTR s(L"text");
  CComBSTR t = s;
  // Copying a CComBSTR allocates a separate string of the same 4 characters. Detach hands that
  // string over and leaves t null, so freeing it falls to the caller.
  EXPECT_NE(static_cast<BSTR>(s), static_cast<BSTR>(t));
  EXPECT_EQ(t.Length(), 4u);
  BSTR taken = t.Detach();
  EXPECT_EQ(static_cast<BSTR>(t), nullptr);
  SysFreeString(taken);
}
}  // namespace
