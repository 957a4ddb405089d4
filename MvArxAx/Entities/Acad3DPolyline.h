// CAxAcad3DPolyline: the wrapper of a 3D polyline; its own members are not implemented.
#pragma once

#include "AcAxBoundObject.h"
#include "AcadEntityDispatchImpl.h"
#include "Db3dPolyline.h"

// Builds its class object, COM map, error info and create routine by hand rather than through
// AcAxEntityWrapper. It also adds an explodable dispatch layer over the entity layer.
class CAxAcad3DPolyline
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CAxAcad3DPolyline, &CLSID_Acad3DPolyline>,
      public ISupportErrorInfo,
      public IAcadExplodableDispatchImpl<
          IAcadEntityDispatchImpl<CAxAcad3DPolyline, &CLSID_Acad3DPolyline, IAcad3DPolyline, &IID_IAcad3DPolyline>>
{
public:
  BEGIN_COM_MAP(CAxAcad3DPolyline)
  ACAX_ENTITY_COM_MAP_ENTRIES(IAcad3DPolyline)
  END_COM_MAP()

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override
  {
    // Answers as the shared entity helper does, with IID_IAcad3DPolyline as the class's interface.
    return AcAxEntitySupportsErrorInfo(riid, IID_IAcad3DPolyline);
  }

  HRESULT CreateObject(AcDbObjectId& objId, AcDbObjectId* pOwnerId, const wchar_t*) override
  {
    // Makes an OdDb3dPolyline through the same create routine that AcAxEntityWrapper uses, passing
    // pOwnerId on.
    return AcAxCreateEntity<OdDb3dPolyline>(objId, pOwnerId);
  }
};
