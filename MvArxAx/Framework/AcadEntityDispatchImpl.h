// The dispatch layers of entity wrappers: the entity layer, and the layers that add Explode and Offset.
#pragma once

#include "AcadObjectDispatchImpl.h"

template <class T, const CLSID* pclsid, class I, const IID* piid>
class IAcadEntityDispatchImpl : public IAcadObjectDispatchImpl<T, pclsid, I, piid>
{
};

// Adds Explode, which answers E_NOTIMPL until the shared member is built.
template <class Below>
class IAcadExplodableDispatchImpl : public Below
{
};

// Adds Offset, which answers E_NOTIMPL until the shared member is built.
template <class Below>
class IAcadCurveDispatchImpl : public Below
{
};

// The common COM-map entries of an entity wrapper whose dual interface I derives from IAcadEntity.
#define ACAX_ENTITY_COM_MAP_ENTRIES(I)      \
  COM_INTERFACE_ENTRY(I)                    \
  COM_INTERFACE_ENTRY2(IDispatch, I)        \
  COM_INTERFACE_ENTRY2(IAcadObject, I)      \
  COM_INTERFACE_ENTRY2(IAcadEntity, I)      \
  COM_INTERFACE_ENTRY(ISupportErrorInfo)    \
  COM_INTERFACE_ENTRY(IAcadBaseObject)      \
  COM_INTERFACE_ENTRY(IRetrieveApplication) \
  COM_INTERFACE_ENTRY(IConnectionPointContainer)

// S_OK for IAcadObject, IAcadEntity and the class's own interface.
inline HRESULT AcAxEntitySupportsErrorInfo(REFIID riid, REFIID own)
{
  return riid == IID_IAcadObject || riid == IID_IAcadEntity || riid == own ? S_OK : S_FALSE;
}
