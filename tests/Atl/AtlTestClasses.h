// ATL classes over the test type library for the ATL tests, and the test module they live in.
#pragma once

#include "AtlCom.h"
#include "TestTypeLib.h"

inline CComModule& testModule() {
  static CComModule module;
  return module;
}

// ITestSquare dispatched by IDispatchImpl, with the members these tests do not use answering E_NOTIMPL.
class SquareDispatch : public IDispatchImpl<ITestSquare, &IID_ITestSquare, &LIBID_TestLib, 1, 0> {
 public:
  HRESULT Scale(double, VARIANT, double*) override { return E_NOTIMPL; }
  HRESULT Describe(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT Fail() override { return E_NOTIMPL; }
  HRESULT GetPair(VARIANT*, LONG*) override { return E_NOTIMPL; }
  HRESULT get_Partner(IDispatch**) override { return E_NOTIMPL; }
  HRESULT put_Partner(ITestShape*) override { return E_NOTIMPL; }
  HRESULT get_Name(BSTR*) override { return E_NOTIMPL; }
};

// A square that dispatches ITestSquare through IDispatchImpl and raises property changes.
class CSquare : public CComObjectRootEx<CComSingleThreadModel>,
                public CComCoClass<CSquare, &CLSID_TestSquare>,
                public SquareDispatch,
                public IConnectionPointContainerImpl<CSquare>,
                public IConnectionPointImpl<CSquare, &IID_IPropertyNotifySink> {
 public:
  BEGIN_COM_MAP(CSquare)
  COM_INTERFACE_ENTRY(ITestSquare)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY_IID(IID_ITestShape, ITestSquare)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  BEGIN_CONNECTION_POINT_MAP(CSquare)
  CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink)
  END_CONNECTION_POINT_MAP()

  HRESULT get_Width(double* value) override {
    *value = width;
    return S_OK;
  }
  HRESULT put_Width(double value) override {
    width = value;
    for (IUnknown* sink : m_vec)
      if (sink) static_cast<IPropertyNotifySink*>(sink)->OnChanged(1);
    return S_OK;
  }
  HRESULT get_Side(double* side) override {
    *side = width;
    return S_OK;
  }

  double width = 1.0;
};

// A second class dispatching the same interface: it shares CSquare's type information holder.
class CTile : public CComObjectRootEx<CComSingleThreadModel>,
              public SquareDispatch {
 public:
  BEGIN_COM_MAP(CTile)
  COM_INTERFACE_ENTRY(ITestSquare)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  HRESULT get_Width(double* value) override {
    *value = 3.0;
    return S_OK;
  }
  HRESULT put_Width(double) override { return E_NOTIMPL; }
  HRESULT get_Side(double*) override { return E_NOTIMPL; }
};

// Registers the test type library for a scope, as an installation would.
class RegisteredTestLib {
 public:
  RegisteredTestLib() {
    ITypeLib* lib = nullptr;
    OleTypeLib::CreateTypeLib(testLibDesc(), &lib);
    RegisterTypeLib(lib, L"TestLib", nullptr);
    lib->Release();
  }
  ~RegisteredTestLib() { UnRegisterTypeLib(LIBID_TestLib, 1, 0, 1033, SYS_WIN64); }
};
