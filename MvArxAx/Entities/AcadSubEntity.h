// The sub-entity wrappers: creatable objects of the co-classes for parts of an entity (a sub-entity, an edge, a
// face and a vertex of a solid, a leader line of a multileader). They refer to no drawing object.
#pragma once

#include "AcadBaseObjectImpl.h"
#include "AutoCADNotImpl.h"

// IDispatch over the dual interface, its type information loaded at the first IDispatch call for the caller's
// locale (no put-by-reference retry), and the application. Every member of the interface answers E_NOTIMPL.
template <class T, const CLSID* pclsid, class I, const IID* piid, const GUID* plibid = &LIBID_AutoCAD,
          WORD wMajor = 1, WORD wMinor = 0>
class IAcadSubEntityDispatchImpl : public NotImplemented<I, IDispatchImpl<I, piid, plibid, wMajor, wMinor>>,
                                   public IRetrieveApplicationImpl
{
};

// One class per co-class; I is the class's dual interface, derived from IAcadSubEntity (or that itself). The two
// connection points take sinks, which nothing here ever calls.
template <class I, const IID* piid, const CLSID* pclsid>
class CAxAcadSubEntityOf : public CComObjectRootEx<CComSingleThreadModel>,
                           public CComCoClass<CAxAcadSubEntityOf<I, piid, pclsid>, pclsid>,
                           public ISupportErrorInfo,
                           public IAcadSubEntityDispatchImpl<CAxAcadSubEntityOf<I, piid, pclsid>, pclsid, I, piid>,
                           public IConnectionPointContainerImpl<CAxAcadSubEntityOf<I, piid, pclsid>>,
                           public CProxy_AcadObjectEvents<CAxAcadSubEntityOf<I, piid, pclsid>>,
                           public CProxy_PropertyNotifySink<CAxAcadSubEntityOf<I, piid, pclsid>>
{
public:
  BEGIN_COM_MAP(CAxAcadSubEntityOf)
  COM_INTERFACE_ENTRY(I)
  COM_INTERFACE_ENTRY2(IAcadSubEntity, I)
  COM_INTERFACE_ENTRY2(IDispatch, I)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  BEGIN_CONNECTION_POINT_MAP(CAxAcadSubEntityOf)
  CONNECTION_POINT_ENTRY(IID_IAcadObjectEvents)
  CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink)
  END_CONNECTION_POINT_MAP()

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override
  {
    return riid == IID_IAcadSubEntity || riid == *piid ? S_OK : S_FALSE;
  }
};

using CAxAcadSubEntity = CAxAcadSubEntityOf<IAcadSubEntity, &IID_IAcadSubEntity, &CLSID_AcadSubEntity>;
using CAxAcadSubEntSolidEdge =
    CAxAcadSubEntityOf<IAcadSubEntSolidEdge, &IID_IAcadSubEntSolidEdge, &CLSID_AcadSubEntSolidEdge>;
using CAxAcadSubEntSolidFace =
    CAxAcadSubEntityOf<IAcadSubEntSolidFace, &IID_IAcadSubEntSolidFace, &CLSID_AcadSubEntSolidFace>;
using CAxAcadSubEntSolidVertex =
    CAxAcadSubEntityOf<IAcadSubEntSolidVertex, &IID_IAcadSubEntSolidVertex, &CLSID_AcadSubEntSolidVertex>;
using CAxAcadMLeaderLeader = CAxAcadSubEntityOf<IAcadMLeaderLeader, &IID_IAcadMLeaderLeader, &CLSID_AcadMLeaderLeader>;
