// CAxAcadEntity: the wrapper of an entity whose class names no co-class of its own.
#pragma once

#include "AcAxBoundObject.h"
#include "AcadEntityDispatchImpl.h"

class CAxAcadEntity : public CComObjectRootEx<CComSingleThreadModel>,
                      public CComCoClass<CAxAcadEntity, &CLSID_AcadEntity>,
                      public ISupportErrorInfo,
                      public IAcadEntityDispatchImpl<CAxAcadEntity, &CLSID_AcadEntity, IAcadEntity, &IID_IAcadEntity>
{
public:
  BEGIN_COM_MAP(CAxAcadEntity)
  COM_INTERFACE_ENTRY(IAcadEntity)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadEntity)
  COM_INTERFACE_ENTRY2(IAcadObject, IAcadEntity)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IAcadBaseObject)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return AcAxEntitySupportsErrorInfo(riid, IID_IAcadEntity); }

  // The entity class itself makes no objects: binding the null id fails.
  HRESULT CreateObject(AcDbObjectId& objId, AcDbObjectId* pOwnerId, const wchar_t*) override
  {
    return AcAxCreateEntity<OdDbEntity>(objId, pOwnerId);
  }
};
