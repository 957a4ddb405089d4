// The exported helpers for add-ins that work on the entity themselves: shadow display, isoline density of
// surfaces and the wireframe type.
#include "AcAxBoundObject.h"
#include "AcAxErrors.h"
#include "AcAxObjectHelpers.h"
#include "DbModelerEntities.h"

namespace
{
// The address of a reference made from a null pointer. Read back through a volatile so that the compiler
// cannot take the reference's address for non-null.
bool atNullAddress(const AcAxObjectRef* objRef)
{
  const AcAxObjectRef* volatile address = objRef;
  return address == nullptr;
}

// Status answered by every AcAxObjectRef overload whose reference sits at the null address:
// eNullObjectPointer tagged with the error-status facility.
const HRESULT kNullReference = static_cast<HRESULT>(kAcAxErrorStatusFacility | Acad::eNullObjectPointer);

HRESULT readShadowDisplay(const AcDbObjectId& objId, AcShadowDisplayType* pVal)
{
  // Two booleans map to four modes: receives and casts give acCastsAndReceivesShadows, receives
  // alone gives acReceivesShadows, casts alone gives acCastsShadows, and neither gives
  // acIgnoreShadows.
  return runInCatchChain([&]() -> HRESULT {
    OdDbEntityPtr entity = AcAxOpenBound<OdDbEntity>(objId, OdDb::kForRead);
    const bool receives = entity->receiveShadows();
    const bool casts = entity->castShadows();
    *pVal = receives ? (casts ? acCastsAndReceivesShadows : acReceivesShadows)
                     : (casts ? acCastsShadows : acIgnoreShadows);
    return S_OK;
  });
}

HRESULT writeShadowDisplay(const AcDbObjectId& objId, AcShadowDisplayType newVal)
{
  return runInCatchChain([&]() -> HRESULT {
    OdDbEntityPtr entity = AcAxOpenBound<OdDbEntity>(objId, OdDb::kForWrite);
    const int32_t mode = static_cast<int32_t>(newVal);
    // A value outside the range from acCastsAndReceivesShadows to acIgnoreShadows throws
    // eInvalidInput before either flag is written.
    if (mode < acCastsAndReceivesShadows || mode > acIgnoreShadows)
      throw OdError(eInvalidInput);
    // For example, acReceivesShadows sets receive to true and cast to false, while acIgnoreShadows
    // clears both.
    entity->setReceiveShadows(mode == acCastsAndReceivesShadows || mode == acReceivesShadows);
    entity->setCastShadows(mode == acCastsAndReceivesShadows || mode == acCastsShadows);
    return S_OK;
  });
}

// Opens the object as a surface for read and stores the callback's result widened to LONG; a
// failed open or a non-surface object goes through runInCatchChain.
template <class Read>
HRESULT readSurface(const AcDbObjectId& objId, LONG* pVal, Read read)
{
  return runInCatchChain([&]() -> HRESULT {
    OdDbSurfacePtr surface = AcAxOpenBound<OdDbSurface>(objId, OdDb::kForRead);
    *pVal = static_cast<LONG>(read(*surface));
    return S_OK;
  });
}

// Opens the object as a surface for write and applies the callback to it.
template <class Write>
HRESULT writeSurface(const AcDbObjectId& objId, Write write)
{
  return runInCatchChain([&]() -> HRESULT {
    OdDbSurfacePtr surface = AcAxOpenBound<OdDbSurface>(objId, OdDb::kForWrite);
    write(*surface);
    return S_OK;
  });
}
}  // namespace

// Always answers true; the id is never opened.
HRESULT AcAxEnableShadowDisplay(AcDbObjectId&, bool* pVal)
{
  if (!pVal)
    return E_POINTER;
  *pVal = true;
  return S_OK;
}

HRESULT AcAxEnableShadowDisplay(AcAxObjectRef& objRef, bool* pVal)
{
  if (atNullAddress(&objRef))
    return kNullReference;
  // Copied out because the id overload takes a non-const reference and objectId() returns by
  // value.
  AcDbObjectId objId = objRef.objectId();
  return AcAxEnableShadowDisplay(objId, pVal);
}

HRESULT AcAxGetShadowDisplay(AcDbObjectId& objId, AcShadowDisplayType* pVal)
{
  if (!pVal)
    return E_POINTER;
  return readShadowDisplay(objId, pVal);
}

HRESULT AcAxGetShadowDisplay(AcAxObjectRef& objRef, AcShadowDisplayType* pVal)
{
  if (atNullAddress(&objRef))
    return kNullReference;
  AcDbObjectId objId = objRef.objectId();
  return AcAxGetShadowDisplay(objId, pVal);
}

HRESULT AcAxPutShadowDisplay(AcDbObjectId& objId, AcShadowDisplayType newVal)
{
  return writeShadowDisplay(objId, newVal);
}

HRESULT AcAxPutShadowDisplay(AcAxObjectRef& objRef, AcShadowDisplayType newVal)
{
  if (atNullAddress(&objRef))
    return kNullReference;
  // Passed straight through, since writeShadowDisplay takes a const reference.
  return writeShadowDisplay(objRef.objectId(), newVal);
}

// Null out pointers are answered E_POINTER, as the other out pointers of these helpers are.
HRESULT AcAxGet_UIsolineDensity(AcDbObjectId& objId, LONG* pVal)
{
  if (!pVal)
    return E_POINTER;
  return readSurface(objId, pVal, [](const OdDbSurface& s) { return s.uIsolineDensity(); });
}

HRESULT AcAxPut_UIsolineDensity(AcDbObjectId& objId, LONG newVal)
{
  // Only the low 16 bits are kept. For example, 70000 becomes 4464 and -1 becomes 65535.
  return writeSurface(objId, [&](OdDbSurface& s) { s.setUIsolineDensity(static_cast<OdUInt16>(newVal & 0xFFFF)); });
}

HRESULT AcAxGet_VIsolineDensity(AcDbObjectId& objId, LONG* pVal)
{
  if (!pVal)
    return E_POINTER;
  return readSurface(objId, pVal, [](const OdDbSurface& s) { return s.vIsolineDensity(); });
}

HRESULT AcAxPut_VIsolineDensity(AcDbObjectId& objId, LONG newVal)
{
  return writeSurface(objId, [&](OdDbSurface& s) { s.setVIsolineDensity(static_cast<OdUInt16>(newVal & 0xFFFF)); });
}

// Always acIsolines; the object is never opened.
HRESULT AcAxGet_WireframeType(AcDbObjectId&, AcWireframeType* pVal)
{
  if (!pVal)
    return E_POINTER;
  *pVal = acIsolines;
  return S_OK;
}
