// CAxAcadObject: the wrapper of a drawing object whose class names no co-class of its own.
#pragma once

#include "AcadObjectDispatchImpl.h"

class CAxAcadObject : public CComObjectRootEx<CComSingleThreadModel>,
                      public CComCoClass<CAxAcadObject, &CLSID_AcadObject>,
                      public ISupportErrorInfo,
                      public IAcadObjectDispatchImpl<CAxAcadObject, &CLSID_AcadObject, IAcadObject, &IID_IAcadObject>
{
public:
  BEGIN_COM_MAP(CAxAcadObject)
  COM_INTERFACE_ENTRY(IAcadObject)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadObject)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IAcadBaseObject)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return riid == IID_IAcadObject ? S_OK : S_FALSE; }

  // A plain object is not created through its wrapper.
  HRESULT CreateObject(AcDbObjectId&, AcDbObjectId*, const wchar_t*) override { return E_FAIL; }
};
