// The wrappers of the host's document, document collection and preferences: every member of their interfaces
// answers E_NOTIMPL; what they carry is the host object in their bridge and the application.
#pragma once

#include "AcadDatabase.h"
#include "MvArxMorvBridge.h"

// This is the one wrapper in this file that also answers IAcadBaseDatabase. Its bridge accepts
// only an object that answers IMorvDocument; SetHostObject refuses any other and keeps the object
// held before.
class CAxAcadDocument : public AcAxPlainDispatch<IAcadDocument, &IID_IAcadDocument>,
                        public IAcadBaseDatabaseImpl<&CLSID_AcadDocument>,
                        public IRetrieveApplicationImpl,
                        public IMvArxMorvBridgeImpl<MORV_AUTOMATION::IMorvDocument>,
                        public CComObjectRootEx<CComSingleThreadModel>,
                        public CComCoClass<CAxAcadDocument, &CLSID_AcadDocument>
{
public:
  // The IMvArxMorvBridge entry lets whoever makes this wrapper reach SetHostObject through
  // QueryInterface.
  BEGIN_COM_MAP(CAxAcadDocument)
  COM_INTERFACE_ENTRY(IAcadBaseDatabase)
  COM_INTERFACE_ENTRY(IAcadDocument)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadDocument)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  COM_INTERFACE_ENTRY(IMvArxMorvBridge)
  END_COM_MAP()
};

// The bridge holds an IMorvDocuments, so a host object must answer that interface before it can be
// set.
class CAxAcadDocuments : public AcAxPlainDispatch<IAcadDocuments, &IID_IAcadDocuments>,
                         public IRetrieveApplicationImpl,
                         public IMvArxMorvBridgeImpl<MORV_AUTOMATION::IMorvDocuments>,
                         public CComObjectRootEx<CComSingleThreadModel>,
                         public CComCoClass<CAxAcadDocuments, &CLSID_AcadDocuments>
{
public:
  BEGIN_COM_MAP(CAxAcadDocuments)
  COM_INTERFACE_ENTRY(IAcadDocuments)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadDocuments)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  COM_INTERFACE_ENTRY(IMvArxMorvBridge)
  END_COM_MAP()
};

// The bridge holds an IMorvApplicationPreferences. Its reference is released when the wrapper is
// destroyed.
class CAxAcadPreferences : public AcAxPlainDispatch<IAcadPreferences, &IID_IAcadPreferences>,
                           public IRetrieveApplicationImpl,
                           public IMvArxMorvBridgeImpl<MORV_AUTOMATION::IMorvApplicationPreferences>,
                           public CComObjectRootEx<CComSingleThreadModel>,
                           public CComCoClass<CAxAcadPreferences, &CLSID_AcadPreferences>
{
public:
  BEGIN_COM_MAP(CAxAcadPreferences)
  COM_INTERFACE_ENTRY(IAcadPreferences)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadPreferences)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  COM_INTERFACE_ENTRY(IMvArxMorvBridge)
  END_COM_MAP()
};
