// The database wrapper and the other plain dispatch wrappers: no bound id, every member E_NOTIMPL.
#pragma once

#include "AcadBaseDatabase.h"
#include "AcadBaseObjectImpl.h"
#include "AutoCADNotImpl.h"

// Layers the interface's members from NotImplemented over ATL's IDispatchImpl, which reads its
// type info from the AutoCAD type library, version 1.0. Every wrapper in this file takes its whole
// interface from this alias.
template <class I, const IID* piid>
using AcAxPlainDispatch = NotImplemented<I, IDispatchImpl<I, piid, &LIBID_AutoCAD, 1, 0, CComTypeInfoHolder>>;

// Several bases of this class derive from IDispatch, so the map's COM_INTERFACE_ENTRY2 chooses the
// IAcadDatabase branch for IDispatch. Late-bound callers therefore see the database members.
class CAxAcadDatabase : public AcAxPlainDispatch<IAcadDatabase, &IID_IAcadDatabase>,
                        public IAcadBaseDatabaseImpl<&CLSID_AcadDatabase>,
                        public IRetrieveApplicationImpl,
                        public CComObjectRootEx<CComSingleThreadModel>,
                        public CComCoClass<CAxAcadDatabase, &CLSID_AcadDatabase>
{
public:
  // ATL takes the first map entry as the object's IUnknown, so the first entry has to stay a plain
  // COM_INTERFACE_ENTRY. Both IAcadBaseDatabase and IAcadDatabase are answered here.
  BEGIN_COM_MAP(CAxAcadDatabase)
  COM_INTERFACE_ENTRY(IAcadBaseDatabase)
  COM_INTERFACE_ENTRY(IAcadDatabase)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadDatabase)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  END_COM_MAP()
};

// Its database pointer is never set by the library and no QueryInterface reaches it.
class CAxAcadSummaryInfo : public AcAxPlainDispatch<IAcadSummaryInfo, &IID_IAcadSummaryInfo>,
                           public IAcadBaseDatabaseImpl<&CLSID_AcadSummaryInfo>,
                           public IRetrieveApplicationImpl,
                           public CComObjectRootEx<CComSingleThreadModel>,
                           public CComCoClass<CAxAcadSummaryInfo, &CLSID_AcadSummaryInfo>
{
public:
  BEGIN_COM_MAP(CAxAcadSummaryInfo)
  COM_INTERFACE_ENTRY(IAcadSummaryInfo)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadSummaryInfo)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  END_COM_MAP()
};

// This is the only wrapper in this file that answers ISupportErrorInfo. It carries no
// base-database part and keeps CComObjectRootEx as its first base.
class CAxAcadDatabasePreferences
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CAxAcadDatabasePreferences, &CLSID_AcadDatabasePreferences>,
      public ISupportErrorInfo,
      public AcAxPlainDispatch<IAcadDatabasePreferences, &IID_IAcadDatabasePreferences>,
      public IRetrieveApplicationImpl
{
public:
  BEGIN_COM_MAP(CAxAcadDatabasePreferences)
  COM_INTERFACE_ENTRY(IAcadDatabasePreferences)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadDatabasePreferences)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  END_COM_MAP()

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override
  {
    // Only IAcadDatabasePreferences is reported as setting error info. Every other IID, IDispatch
    // and IRetrieveApplication included, gets S_FALSE.
    return riid == IID_IAcadDatabasePreferences ? S_OK : S_FALSE;
  }
};

// Dispatches IAcadSectionTypeSettings although its co-class names IAcadSectionTypeSettings2.
class CAxAcadSectionTypeSettings : public AcAxPlainDispatch<IAcadSectionTypeSettings, &IID_IAcadSectionTypeSettings>,
                                   public IRetrieveApplicationImpl,
                                   public CComObjectRootEx<CComSingleThreadModel>,
                                   public CComCoClass<CAxAcadSectionTypeSettings, &CLSID_AcadSectionTypeSettings>
{
public:
  // The map lists no IAcadSectionTypeSettings2 entry, so a QueryInterface for that IID is not
  // answered by this map.
  BEGIN_COM_MAP(CAxAcadSectionTypeSettings)
  COM_INTERFACE_ENTRY(IAcadSectionTypeSettings)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadSectionTypeSettings)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  END_COM_MAP()
};

// Like the section type settings, it has no base-database part. Its map answers only its own
// interface, IDispatch and IRetrieveApplication.
class CAxAcadDynamicBlockReferenceProperty
    : public AcAxPlainDispatch<IAcadDynamicBlockReferenceProperty, &IID_IAcadDynamicBlockReferenceProperty>,
      public IRetrieveApplicationImpl,
      public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CAxAcadDynamicBlockReferenceProperty, &CLSID_AcadDynamicBlockReferenceProperty>
{
public:
  BEGIN_COM_MAP(CAxAcadDynamicBlockReferenceProperty)
  COM_INTERFACE_ENTRY(IAcadDynamicBlockReferenceProperty)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadDynamicBlockReferenceProperty)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  END_COM_MAP()
};
