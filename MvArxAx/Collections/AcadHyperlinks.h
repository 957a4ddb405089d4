// The hyperlink wrappers: the collection of an entity's hyperlinks, one hyperlink and their enumerator. Each
// forwards to the host object its bridge holds and wraps every host object it hands on.
#pragma once

#include "AcadBaseDatabase.h"
#include "AcadBaseObjectImpl.h"
#include "MvArxMorvBridge.h"

// All members forward to the same slot of the host hyperlink.
class CAxAcadHyperlink : public IDispatchImpl<IAcadHyperlink, &IID_IAcadHyperlink, &LIBID_AutoCAD, 1, 0>,
                         public IAcadBaseDatabaseImpl<&CLSID_AcadHyperlink>,
                         public IMvArxMorvBridgeImpl<MORV_AUTOMATION::IAcadHyperlink>,
                         public IRetrieveApplicationImpl,
                         public CComObjectRootEx<CComSingleThreadModel>,
                         public CComCoClass<CAxAcadHyperlink, &CLSID_AcadHyperlink>
{
public:
  // The bridge is reached only through the object itself.
  BEGIN_COM_MAP(CAxAcadHyperlink)
  COM_INTERFACE_ENTRY(IAcadHyperlink)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadHyperlink)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  END_COM_MAP()

  HRESULT put_URL(BSTR URLPath) override;
  HRESULT get_URL(BSTR* URLPath) override;
  HRESULT put_URLDescription(BSTR Description) override;
  HRESULT get_URLDescription(BSTR* Description) override;
  HRESULT get_Application(IAcadApplication** ApplicationObject) override;
  HRESULT Delete() override;
  HRESULT put_URLNamedLocation(BSTR Location) override;
  HRESULT get_URLNamedLocation(BSTR* Location) override;
};

class CAxAcadHyperlinks : public IDispatchImpl<IAcadHyperlinks, &IID_IAcadHyperlinks, &LIBID_AutoCAD, 1, 0>,
                          public IAcadBaseDatabaseImpl<&CLSID_AcadHyperlinks>,
                          public IMvArxMorvBridgeImpl<MORV_AUTOMATION::IAcadHyperlinks>,
                          public IRetrieveApplicationImpl,
                          public CComObjectRootEx<CComSingleThreadModel>,
                          public CComCoClass<CAxAcadHyperlinks, &CLSID_AcadHyperlinks>
{
public:
  BEGIN_COM_MAP(CAxAcadHyperlinks)
  COM_INTERFACE_ENTRY(IAcadHyperlinks)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadHyperlinks)
  COM_INTERFACE_ENTRY(IMvArxMorvBridge)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  END_COM_MAP()

  // A new hyperlink wrapper over the host's; the out pointer is tested by the final query only.
  HRESULT Item(LONG Index, IAcadHyperlink** pItem) override;
  HRESULT get_Count(LONG* pVal) override;
  // A new enumerator wrapper over the host's.
  HRESULT get__NewEnum(IUnknown** pVal) override;
  HRESULT get_Application(IAcadApplication** ApplicationObject) override;
  HRESULT Add(BSTR Name, VARIANT Description, VARIANT NamedLocation, IAcadHyperlink** pHyperlink) override;
};

// Hands out the host enumerator's hyperlinks as hyperlink wrappers.
class HLinksEnum : public IEnumVARIANT,
                   public IMvArxMorvBridgeImpl<IEnumVARIANT>,
                   public CComObjectRootEx<CComSingleThreadModel>
{
public:
  BEGIN_COM_MAP(HLinksEnum)
  COM_INTERFACE_ENTRY(IEnumVARIANT)
  COM_INTERFACE_ENTRY(IMvArxMorvBridge)
  END_COM_MAP()

  // Each fetched element becomes a VT_DISPATCH hyperlink wrapper; one that cannot be wrapped stays VT_EMPTY and
  // still counts.
  HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
  HRESULT Skip(ULONG celt) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumVARIANT** ppEnum) override;
};
