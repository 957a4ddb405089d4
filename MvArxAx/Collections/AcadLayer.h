// CAxAcadLayer: the wrapper of a layer record, bound by id, with a bridge recording the host layer it stands
// for. Its own layer members answer E_NOTIMPL; the object members are the shared ones.
#pragma once

#include "AcadObjectDispatchImpl.h"
#include "MvArxMorvBridge.h"

class CAxAcadLayer : public CComObjectRootEx<CComSingleThreadModel>,
                     public CComCoClass<CAxAcadLayer, &CLSID_AcadLayer>,
                     public ISupportErrorInfo,
                     public IMvArxMorvBridgeImpl<MORV_AUTOMATION::IMorvLayer>,
                     public IAcadObjectDispatchImpl<CAxAcadLayer, &CLSID_AcadLayer, IAcadLayer, &IID_IAcadLayer>
{
public:
  BEGIN_COM_MAP(CAxAcadLayer)
  COM_INTERFACE_ENTRY(IAcadLayer)
  COM_INTERFACE_ENTRY2(IAcadObject, IAcadLayer)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadLayer)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IAcadBaseObject)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  COM_INTERFACE_ENTRY(IMvArxMorvBridge)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override
  {
    return riid == IID_IAcadObject || riid == IID_IAcadLayer ? S_OK : S_FALSE;
  }

  // A layer wrapper cannot make its record.
  HRESULT CreateObject(AcDbObjectId&, AcDbObjectId*, const wchar_t*) override { return AcAxNotImplemented(); }
};
