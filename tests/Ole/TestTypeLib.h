// A small hand-written type library for the OLE tests: a shape interface, a derived square, a co-class.
#pragma once

#include "TestObjects.h"
#include "TypeLibDesc.h"

extern const IID IID_ITestShape;
extern const IID IID_ITestSquare;
extern const CLSID CLSID_TestSquare;
extern const GUID LIBID_TestLib;

struct ITestShape : public IDispatch {
  virtual HRESULT get_Width(double* value) = 0;                             // DISPID 1
  virtual HRESULT put_Width(double value) = 0;                              // DISPID 1
  virtual HRESULT Scale(double factor, VARIANT center, double* result) = 0;  // DISPID 2, center optional
  virtual HRESULT Describe(BSTR prefix, LONG count, BSTR* text) = 0;        // DISPID 3
  virtual HRESULT Fail() = 0;                                               // DISPID 4
  virtual HRESULT GetPair(VARIANT* first, LONG* second) = 0;                // DISPID 5
  virtual HRESULT get_Partner(IDispatch** partner) = 0;                     // DISPID 6
  virtual HRESULT put_Partner(ITestShape* partner) = 0;                     // DISPID 6
  virtual HRESULT get_Name(BSTR* name) = 0;                                 // DISPID 7, no put
};

struct ITestSquare : public ITestShape {
  virtual HRESULT get_Side(double* side) = 0;  // DISPID 10
};

OLE_DECLARE_IID(ITestShape, IID_ITestShape);
OLE_DECLARE_IID(ITestSquare, IID_ITestSquare);

// The library description; its LCID and version may be varied by copying it.
const OleTypeLib::LibDesc& testLibDesc();

// A square that dispatches through the test library's type information.
class TestSquare : public CountedObject<ITestSquare> {
 public:
  explicit TestSquare(ITypeInfo* info);
  ~TestSquare() override;

  HRESULT GetTypeInfoCount(UINT* n) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) override;

  HRESULT get_Width(double* value) override;
  HRESULT put_Width(double value) override;
  HRESULT Scale(double factor, VARIANT center, double* result) override;
  HRESULT Describe(BSTR prefix, LONG count, BSTR* text) override;
  HRESULT Fail() override { return E_NOTIMPL; }
  HRESULT GetPair(VARIANT* first, LONG* second) override;
  HRESULT get_Partner(IDispatch** partner) override;
  HRESULT put_Partner(ITestShape* partner) override;
  HRESULT get_Name(BSTR* name) override;
  HRESULT get_Side(double* side) override;

  double width = 1.0;
  VARIANT lastCenter{};
  ITestShape* partner = nullptr;

 private:
  ITypeInfo* m_info;
};
