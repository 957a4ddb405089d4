// The per-class pieces that entity wrappers share: the class object, the COM map of an entity wrapper, the error
// info answer and the create routine making a new object of the drawing class.
#pragma once

#include "AcAxBoundObject.h"
#include "AcadEntityDispatchImpl.h"

// Which IIDs InterfaceSupportsErrorInfo answers S_OK for: IAcadObject, IAcadEntity and the class's interface, or
// IAcadObject and the class's interface only.
enum class AcAxErrorInfo
{
  kStandard,
  kWithoutEntity
};

// T is the class; Layers its dispatch layers, built over IAcadEntityDispatchImpl<T, pclsid, I, piid>.
template <class T, class Layers, const CLSID* pclsid, class I, const IID* piid, class Drawing,
          AcAxErrorInfo errorInfo = AcAxErrorInfo::kStandard>
class AcAxEntityWrapper : public CComObjectRootEx<CComSingleThreadModel>,
                          public CComCoClass<T, pclsid>,
                          public ISupportErrorInfo,
                          public Layers
{
public:
  BEGIN_COM_MAP(AcAxEntityWrapper)
  ACAX_ENTITY_COM_MAP_ENTRIES(I)
  END_COM_MAP()

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override
  {
    if (errorInfo == AcAxErrorInfo::kWithoutEntity && riid == IID_IAcadEntity)
      return S_FALSE;
    return AcAxEntitySupportsErrorInfo(riid, *piid);
  }

  HRESULT CreateObject(AcDbObjectId& objId, AcDbObjectId* pOwnerId, const wchar_t*) override
  {
    return AcAxCreateEntity<Drawing>(objId, pOwnerId);
  }
};
