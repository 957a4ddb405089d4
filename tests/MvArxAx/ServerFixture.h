// The automation server as a host meets it: installed (type library and classes registered), loaded and attached.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordWrappers.h"
#include "ComApi.h"
#include "HostDoubles.h"
#include "MvArxAxModule.h"
#include "OleFaults.h"
#include "TestObjects.h"

// What the host's installation writes: the type library from the module and the server of each co-class.
inline void installServer() {
  static const bool installed = [] {
    ITypeLib* lib = nullptr;
    EXPECT_EQ(LoadTypeLib(L"MvArxAx.dll", &lib), S_OK);
    RegisterTypeLib(lib, L"MvArxAx.dll", nullptr);
    lib->Release();
    for (_ATL_OBJMAP_ENTRY* e = MvArxAxObjectMap(); e->pclsid; ++e)
      OleRegistry::registerInprocServer(*e->pclsid, DllGetClassObject);
    return true;
  }();
  (void)installed;
}

inline HMODULE serverModule() { return GetModuleHandleW(L"MvArxAx"); }
inline HMODULE languageModule() { return OleModules::registerModule(L"MvArxAxENU"); }

// Each test runs between the loader's attach and detach of the library.
class Server : public testing::Test {
 protected:
  void SetUp() override {
    HostDoubles::reset();
    installServer();
    HostDoubles::setLanguageResource(languageModule());
    ASSERT_TRUE(DllMain(serverModule(), DLL_PROCESS_ATTACH, nullptr));
    db = OdDbDatabase::createObject();
  }
  void TearDown() override {
    db.release();
    DllMain(serverModule(), DLL_PROCESS_DETACH, nullptr);
    setOleFaultHook(nullptr);
    setAtlFaultHook(nullptr);
    HostDoubles::reset();
  }

  AcDbObjectId addObject() {
    OdDbObjectPtr object = OdDbObject::createObject();
    return convertAdOc(db->addOdDbObject(object.get()));
  }

  OdDbDatabasePtr db;
};

// A line wrapper made for these tests: its create routine and its Thickness are programmable.
class CTestLine : public CComObjectRootEx<CComSingleThreadModel>,
                  public CComCoClass<CTestLine, &CLSID_AcadLine>,
                  public ISupportErrorInfo,
                  public IAcadObjectDispatchImpl<CTestLine, &CLSID_AcadLine, IAcadLine, &IID_IAcadLine> {
 public:
  BEGIN_COM_MAP(CTestLine)
  COM_INTERFACE_ENTRY(IAcadLine)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadLine)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IAcadBaseObject)
  COM_INTERFACE_ENTRY(IAcadObject)
  COM_INTERFACE_ENTRY(IAcadEntity)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override {
    return riid == IID_IAcadObject || riid == IID_IAcadEntity || riid == IID_IAcadLine ? S_OK : S_FALSE;
  }

  // Adds a plain object to the owner's database, or answers the programmed failure.
  HRESULT CreateObject(AcDbObjectId& objId, AcDbObjectId* pOwnerId, const wchar_t*) override {
    ++createCalls;
    if (FAILED(createResult)) return createResult;
    OdDbDatabase* owner = convertAdOc(*pOwnerId).database();
    if (!owner) return E_INVALIDARG;
    OdDbObjectPtr object = OdDbObject::createObject();
    objId = convertAdOc(owner->addOdDbObject(object.get(), convertAdOc(*pOwnerId)));
    return S_OK;
  }

  HRESULT get_Thickness(double* Thickness) override {
    if (!Thickness) return E_POINTER;
    *Thickness = thickness;
    return S_OK;
  }
  HRESULT put_Thickness(double Thickness) override {
    if (Thickness < 0) return E_INVALIDARG;
    thickness = Thickness;
    return S_OK;
  }

  static inline int createCalls = 0;
  static inline HRESULT createResult = S_OK;
  double thickness = 0.0;
};

// A new wrapper with one reference held by the answer.
template <class T, class Raw = T>
CComPtr<IUnknown> makeWrapper(Raw** raw = nullptr) {
  CComObject<T>* p = nullptr;
  EXPECT_EQ(CComObject<T>::CreateInstance(&p), S_OK);
  if (raw) *raw = p;
  return CComPtr<IUnknown>(p->GetUnknown());
}
