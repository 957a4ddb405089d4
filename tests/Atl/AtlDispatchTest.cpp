// IDispatchImpl: type information loaded once per interface from the registry, shared, and its failure paths.
#include <gtest/gtest.h>

#include "AtlTestClasses.h"
#include "OleFaults.h"

namespace {

using SquareTypeInfo = IDispatchImpl<ITestSquare, &IID_ITestSquare, &LIBID_TestLib, 1, 0>;

// Each test starts with an initialised test module and an emptied type information holder, so
// every load counted below is a fresh registry load rather than one cached by an earlier test.
class AtlDispatch : public testing::Test {
 protected:
  void SetUp() override {
    testModule().Init(nullptr, nullptr, nullptr);
    // CSquare and CTile both derive from this same IDispatchImpl instantiation through
    // SquareDispatch, so this one static holder serves both classes.
    CComTypeInfoHolder::Cleanup(&SquareTypeInfo::_tih);
  }
  void TearDown() override {
    testModule().Term();
    // The hook is cleared here, so a test that installs one cannot leave faults or counting
    // running in later tests.
    setOleFaultHook(nullptr);
  }

  // Counts the registry loads of type libraries while the test runs.
  void countLoads() {
    // The hook answers S_OK for every call, so it only counts and never injects a failure.
    setOleFaultHook([this](OleCall c) {
      if (c == OleCall::LoadRegTypeLib) ++loads;
      return S_OK;
    });
  }

  // Looks up one name in locale 1033 and answers its DISPID. The HRESULT is reported only through
  // hr, so callers that expect a failure pass it in.
  static DISPID idOf(IDispatch* d, const wchar_t* name, HRESULT* hr = nullptr) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    HRESULT r = d->GetIDsOfNames(GUID_NULL, names, 1, 1033, &id);
    if (hr) *hr = r;
    return id;
  }

  int loads = 0;
};

TEST_F(AtlDispatch, TypeInformationIsLoadedOncePerInterfaceAndShared) {
  RegisteredTestLib reg;
  countLoads();
  CComObject<CSquare>* square = nullptr;
  CComObject<CSquare>::CreateInstance(&square);
  CComPtr<IDispatch> a(static_cast<ITestSquare*>(square));
  CComObject<CTile>* tile = nullptr;
  CComObject<CTile>::CreateInstance(&tile);
  CComPtr<IDispatch> b(static_cast<ITestSquare*>(tile));
  EXPECT_EQ(idOf(a, L"Width"), 1);
  EXPECT_EQ(idOf(b, L"side"), 10);
  EXPECT_EQ(idOf(a, L"Describe"), 3);
  // Three lookups on objects of two classes cause a single registry load, because the holder is
  // shared per interface.
  EXPECT_EQ(loads, 1);
  CComPtr<ITypeInfo> ta, tb;
  ASSERT_EQ(a->GetTypeInfo(0, 1033, &ta), S_OK);
  ASSERT_EQ(b->GetTypeInfo(0, 1033, &tb), S_OK);
  EXPECT_EQ(ta.p, tb.p);
  EXPECT_EQ(loads, 1);
}

TEST_F(AtlDispatch, InvokeReachesTheMemberThroughTheTypeInformation) {
  RegisteredTestLib reg;
  CComObject<CTile>* tile = nullptr;
  CComObject<CTile>::CreateInstance(&tile);
  CComPtr<IDispatch> d(static_cast<ITestSquare*>(tile));
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT r;
  VariantInit(&r);
  // DISPID 1 reaches CTile::get_Width, which answers 3.0.
  ASSERT_EQ(d->Invoke(1, GUID_NULL, 1033, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(r.dblVal, 3.0);
  // DISPID 10 is the Side property, as the lookup above showed. CTile::get_Side answers E_NOTIMPL,
  // and Invoke reports that as DISP_E_EXCEPTION.
  EXPECT_EQ(d->Invoke(10, GUID_NULL, 1033, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr), DISP_E_EXCEPTION);
}

// The library is not registered yet, so the lookup, Invoke and GetTypeInfo each try the registry
// and fail. That makes three loads, and the holder stays empty rather than caching the failure.
TEST_F(AtlDispatch, UnregisteredLibraryLeavesTheHolderEmptyAndIsTriedAgain) {
  countLoads();
  CComObject<CTile>* tile = nullptr;
  CComObject<CTile>::CreateInstance(&tile);
  CComPtr<IDispatch> d(static_cast<ITestSquare*>(tile));
  HRESULT hr = S_OK;
  idOf(d, L"Width", &hr);
  EXPECT_EQ(hr, TYPE_E_LIBNOTREGISTERED);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(d->Invoke(1, GUID_NULL, 1033, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
            TYPE_E_LIBNOTREGISTERED);
  CComPtr<ITypeInfo> info;
  EXPECT_EQ(d->GetTypeInfo(0, 1033, &info), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(info.p, nullptr);
  EXPECT_EQ(loads, 3);
  EXPECT_EQ(SquareTypeInfo::_tih.m_pInfo, nullptr);
  // Vtable calls work without type information.
  double w = 0;
  EXPECT_EQ(tile->get_Width(&w), S_OK);

  // Once the library is registered, the next lookup loads it (the fourth attempt) and succeeds.
  RegisteredTestLib reg;
  EXPECT_EQ(idOf(d, L"Width", &hr), 1);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(loads, 4);
}

TEST_F(AtlDispatch, LibraryOfAnotherLocaleIsNotFound) {
  RegisteredTestLib reg;  // registered for 1033 only
  CComTypeInfoHolder& holder = SquareTypeInfo::_tih;
  // The library is registered for 1033 only, so 1031 fails at first. After 1033 has loaded, the
  // holder answers S_OK for any locale.
  EXPECT_EQ(holder.EnsureTI(1031), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(holder.EnsureTI(1033), S_OK);
  EXPECT_EQ(holder.EnsureTI(1031), S_OK);  // once loaded, the holder keeps it
}

TEST_F(AtlDispatch, ModuleTerminationReleasesTheTypeInformation) {
  RegisteredTestLib reg;
  ASSERT_EQ(SquareTypeInfo::_tih.EnsureTI(1033), S_OK);
  EXPECT_NE(SquareTypeInfo::_tih.m_pInfo, nullptr);
  // Term empties the holder: both the type information and the name map are released.
  testModule().Term();
  EXPECT_EQ(SquareTypeInfo::_tih.m_pInfo, nullptr);
  EXPECT_EQ(SquareTypeInfo::_tih.m_pMap, nullptr);
}

TEST_F(AtlDispatch, OnlyTypeInfoZeroExists) {
  RegisteredTestLib reg;
  CComPtr<ITypeInfo> info;
  // Only index 0 names type information; any other index gives DISP_E_BADINDEX.
  EXPECT_EQ(SquareTypeInfo::_tih.GetTypeInfo(1, 1033, &info), DISP_E_BADINDEX);
}
}  // namespace
