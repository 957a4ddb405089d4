// The members of the block containers: listing, name and base point, and the creation members.
#include "AcadBlock.h"

#include <cmath>
#include <memory>
#include <vector>

#include "AcAxMemberShapes.h"
#include "AcAxPoint.h"
#include "AcAxVariant.h"
#include "AcadApplication.h"
#include "Db2dPolyline.h"
#include "Db3dPolyline.h"
#include "DbArc.h"
#include "DbAttribute.h"
#include "DbCircle.h"
#include "DbCurve.h"
#include "DbDimension.h"
#include "DbEllipse.h"
#include "DbFace.h"
#include "DbLeader.h"
#include "DbMText.h"
#include "DbModelerEntities.h"
#include "DbPolygonMesh.h"
#include "DbPoint.h"
#include "DbPolyline.h"
#include "DbRay.h"
#include "DbTextStyleTable.h"
#include "DbViewport.h"
#include "Ge/GeCurve3d.h"
#include "OleAuto.h"
#include "RxDictionary.h"
#include "SafeArrayPointRange.h"

namespace
{
// The statuses a size check raises: a size of a solid, a radius of a circle.
constexpr Acad::ErrorStatus kBadSolidSize = static_cast<Acad::ErrorStatus>(151);

// Every member reaches its container through this open. The smart pointer keeps the record open
// only while it lives, so callers hold it in a narrow scope or a temporary, and the record is
// closed again before a wrapper is made or the call returns.
OdDbBlockTableRecordPtr openBlock(const AcDbObjectId& blockId, OdDb::OpenMode mode)
{
  return AcAxOpenBound<OdDbBlockTableRecord>(blockId, mode);
}

// The statuses the curve members raise: a circle's radius, an ellipse the drawing refuses, a degenerate arc.
constexpr Acad::ErrorStatus kBadCircleRadius = static_cast<Acad::ErrorStatus>(153);
// The status for geometry that OdDbEllipse::set rejects, so that it is told apart from non-finite
// numbers, which keep eInvalidInput.
constexpr OdResult kRefusedEllipse = eInvalidContext;

// Turns a returned status into a thrown one, so the library calls that report errors by result end
// up in runInCatchChain just like those that throw.
void check(OdResult res)
{
  if (res != eOk)
    throw OdError(res);
}

// The position a client's index names: a 32-bit integer, converted from any type the conversion takes.
HRESULT positionOf(const VARIANT& index, LONG& position)
{
  // The client's VARIANT is never changed: conversion works on a private copy. A VT_I4 is copied
  // as it is; anything else goes through VariantChangeType. For example, a VT_R8 of 2.0 becomes 2,
  // and a BSTR "3" becomes 3.
  OwnedVariant copy;
  OwnedVariant converted;
  HRESULT hr = VariantCopy(&copy.v, &index);
  if (SUCCEEDED(hr))
    hr = copy.v.vt == VT_I4 ? VariantCopy(&converted.v, &copy.v) : VariantChangeType(&converted.v, &copy.v, 0, VT_I4);
  // Only a type mismatch becomes E_INVALIDARG (for example, a value that has no integer form).
  // Other failures, such as an overflow from a very large double, are passed through as
  // VariantChangeType reports them.
  if (FAILED(hr))
    return hr == DISP_E_TYPEMISMATCH ? E_INVALIDARG : hr;
  position = converted.v.lVal;
  return S_OK;
}

// The drawing object bound to a wrapper of this library, open for read and of the class (the mapped
// not-that-kind-of-class error otherwise); the query's or the binding's HRESULT is thrown.
template <class DrawingClass>
OdSmartPtr<DrawingClass> openBoundOf(IUnknown* wrapper)
{
  // The wrapper must answer IAcadBaseObject. A failed query or id lookup is thrown as an HRESULT,
  // which the caller's runInCatchChain returns.
  CComPtr<IAcadBaseObject> base;
  HRESULT hr = wrapper->QueryInterface(IID_IAcadBaseObject, reinterpret_cast<void**>(&base.p));
  if (FAILED(hr))
    throw hr;
  AcDbObjectId id;
  hr = base->GetBoundObjectId(&id);
  if (FAILED(hr))
    throw hr;
  return AcAxOpenBound<DrawingClass>(id, OdDb::kForRead);
}

// The region a profile names by its ObjectID, open for read; a null profile throws status 20.
OdDbRegionPtr openProfile(IAcadRegion* profile)
{
  // A null profile raises eNullEntityPointer before anything is queried; otherwise the region is
  // found through the id value its ObjectID property carries.
  if (!profile)
    throw OdError(eNullEntityPointer);
  LONG_PTR value = 0;
  const HRESULT hr = profile->get_ObjectID(&value);
  if (FAILED(hr))
    throw hr;
  return AcAxOpenBound<OdDbRegion>(AcDbObjectId::fromValue(static_cast<OdUInt64>(value)), OdDb::kForRead);
}

// The largest size of a primitive (our choice): the modeler works to fixed tolerances, and a body far larger than
// any drawing holds comes back as a box that means nothing (a cone of radius and height 1e300 did).
constexpr double kLargestSolidSize = 1e10;

// Each size must lie in (above, 1e10]. The tests are written as negations so that a NaN fails them
// and is refused. For example, with above 0 a width of 0 fails, 1e11 fails, and 2.5 passes. An
// empty list passes.
bool solidSizes(std::initializer_list<double> sizes, double above)
{
  for (double size : sizes)
    if (!(size > above) || !(size <= kLargestSolidSize))
      return false;
  return true;
}

// A solid made by the operation and moved by the vector from the origin to the point.
template <class Operation>
HRESULT addSolid(const AcDbObjectId& blockId, const OdGePoint3d& at, IAcad3DSolid** ppSolid, Operation operation)
{
  // The operation builds the body where the modeler places it; the translation by the point's
  // vector then moves it. A point of (5,0,0) shifts the body 5 along X. Either step's failing
  // status is thrown from inside the shaper.
  return AcAxAddEntity<OdDb3dSolid>(blockId, ppSolid, true, [&](OdDb3dSolid& solid, OdDbDatabase&) {
    check(operation(solid));
    check(solid.transformBy(OdGeMatrix3d::translation(at.asVector())));
  });
}
}  // namespace

// ---- listing, name and base point

HRESULT AcAxBlockItem(const AcDbObjectId& blockId, const VARIANT& index, IAcadEntity** ppItem)
{
  // Positions count from zero over the entities the iterator yields, skipping erased ones, in the
  // same order as Count. In a block of three entities, index 2 reaches the third and index 3
  // answers E_INVALIDARG.
  if (!ppItem)
    return E_POINTER;
  return runInCatchChain([&]() -> HRESULT {
    LONG position = 0;
    if (const HRESULT hr = positionOf(index, position); FAILED(hr))
      return hr;
    OdDbObjectId id;
    {
      OdDbObjectIteratorPtr it = openBlock(blockId, OdDb::kForRead)->newIterator(true, true, false);
      // A negative position is refused before the cast to OdUInt32, where -1 would become
      // 4294967295.
      if (position < 0)
        return E_INVALIDARG;
      it->stepForward(static_cast<OdUInt32>(position), true);
      if (it->done())
        return E_INVALIDARG;
      id = it->objectId();
    }
    // The braces above have already closed the block and the iterator, so the entity is wrapped
    // with no reference to the container held.
    return AcAxWrapObject(id, IID_IAcadEntity, reinterpret_cast<void**>(ppItem));
  });
}

// Counts by walking the same iterator as Item, skipping erased entities, so every count n matches
// valid Item positions 0 to n-1. The cost grows with the size of the block.
HRESULT AcAxBlockCount(const AcDbObjectId& blockId, LONG* pCount)
{
  if (!pCount)
    return E_POINTER;
  return runInCatchChain([&] {
    // The count is reset only after the open succeeds; if the open throws, *pCount is left as the
    // caller had it.
    OdDbObjectIteratorPtr it = openBlock(blockId, OdDb::kForRead)->newIterator(true, true, false);
    *pCount = 0;
    for (; !it->done(); it->step(true, true))
      ++*pCount;
    return S_OK;
  });
}

// The name the record holds, returned as a new BSTR that the caller frees.
HRESULT AcAxGetBlockName(const AcDbObjectId& blockId, BSTR* pName)
{
  if (!pName)
    return E_POINTER;
  return runInCatchChain([&] {
    *pName = AcAxBstr(openBlock(blockId, OdDb::kForRead)->getName());
    return S_OK;
  });
}

HRESULT AcAxPutBlockName(const AcDbObjectId& blockId, BSTR name)
{
  return runInCatchChain([&] {
    // The record is open for write only for this one statement; any name the record refuses throws
    // through setName into the chain.
    openBlock(blockId, OdDb::kForWrite)->setName(AcAxString(name));
    return S_OK;
  });
}

// The base point is returned as a VT_ARRAY | VT_R8 safe array of the point's three coordinates. vt
// and parray are written directly, so the caller passes an empty VARIANT.
HRESULT AcAxGetBlockOrigin(const AcDbObjectId& blockId, VARIANT* pOrigin)
{
  if (!pOrigin)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d origin(openBlock(blockId, OdDb::kForRead)->origin());
    pOrigin->parray = origin.asSafeArrayPtr();
    pOrigin->vt = VT_ARRAY | VT_R8;
    return S_OK;
  });
}

HRESULT AcAxPutBlockOrigin(const AcDbObjectId& blockId, const VARIANT& origin)
{
  return runInCatchChain([&] {
    // The point is converted before the record is opened for write, so a bad VARIANT fails without
    // opening it.
    const AcAxPoint3d point(origin);
    openBlock(blockId, OdDb::kForWrite)->setOrigin(point);
    return S_OK;
  });
}

// The create routine for container wrappers makes nothing and leaves objId as it is. With
// checkOwner set, the owner must be given (E_INVALIDARG otherwise) and must open for write as a
// block record. The temporary closes it again at once.
HRESULT AcAxCreateBlockContainer(AcDbObjectId&, const AcDbObjectId* pOwnerId, bool checkOwner)
{
  if (!checkOwner)
    return S_OK;
  return runInCatchChain([&]() -> HRESULT {
    if (!pOwnerId)
      return E_INVALIDARG;
    openBlock(*pOwnerId, OdDb::kForWrite);
    return S_OK;
  });
}

// ---- creation: any class, 3D polylines and meshes

HRESULT AcAxAddCustomObject(const AcDbObjectId& blockId, BSTR className, IDispatch** ppObject)
{
  // A null class name answers E_INVALIDARG. The entry must be an OdRxClass whose create() yields
  // an entity; if create() yields nothing, the class itself is named in the error.
  if (!ppObject)
    return E_POINTER;
  return runInCatchChain([&]() -> HRESULT {
    if (!className)
      return E_INVALIDARG;
    // A client names classes as ObjectName answers them, "AcDb" where the dictionary has "OdDb".
    const OdString name = AcAxString(className);
    // The name is looked up as given first, then with its first four letters swapped: "AcDbLine"
    // is tried as "OdDbLine".
    OdRxObjectPtr entry = odrxClassDictionary()->getAt(name);
    if (entry.isNull() && name.left(4) == OdString(L"AcDb"))
      entry = odrxClassDictionary()->getAt(OdString(L"OdDb") + name.mid(4));
    if (entry.isNull())
      return E_INVALIDARG;
    if (!entry->isKindOf(OdRxClass::desc()))
      throw OdError_NotThatKindOfClass(entry->isA(), OdRxClass::desc());
    OdRxObjectPtr made = static_cast<OdRxClass*>(entry.get())->create();
    if (made.isNull() || !made->isKindOf(OdDbEntity::desc()))
      throw OdError_NotThatKindOfClass(made.isNull() ? static_cast<OdRxClass*>(entry.get()) : made->isA(),
                                       OdDbEntity::desc());
    // The entity must be closed once appended, so no reference to it stays here.
    auto take = [&] {
      // Ownership moves to entity: release() drops made's reference, so the appended entity is
      // held only by what AcAxAppendNewEntity keeps.
      OdDbEntityPtr entity(static_cast<OdDbEntity*>(made.get()));
      made.release();
      return entity;
    };
    return AcAxAppendNewEntity<OdDbEntity>(blockId, ppObject, take, false, [](OdDbEntity&, OdDbDatabase&) {});
  });
}

// The points are read before the polyline is created. For each point a vertex takes the drawing's
// defaults and is appended, and its position is set after it joins the polyline.
HRESULT AcAxAdd3DPoly(const AcDbObjectId& blockId, const VARIANT& points, IAcad3DPolyline** ppPolyline)
{
  if (!ppPolyline)
    return E_POINTER;
  return runInCatchChain([&] {
    const SafeArrayPoint3dRange list(points);
    return AcAxAddEntity<OdDb3dPolyline>(blockId, ppPolyline, false, [&](OdDb3dPolyline& polyline, OdDbDatabase& db) {
      for (const AcGePoint3d* p = list.begin; p != list.end; ++p)
      {
        OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
        vertex->setDatabaseDefaults(&db, false);
        polyline.appendVertex(vertex.get());
        vertex->setPosition(*p);
      }
    });
  });
}

HRESULT AcAxAdd3DMesh(const AcDbObjectId& blockId, INT m, INT n, const VARIANT& points, IAcadPolygonMesh** ppMesh)
{
  if (!ppMesh)
    return E_POINTER;
  // Both mesh sizes must be from 2 to 256, checked before anything is read or made. That range
  // fits the OdInt16 casts below.
  if (m < 2 || m > 256 || n < 2 || n > 256)
    return E_INVALIDARG;
  return runInCatchChain([&] {
    const SafeArrayPoint3dRange list(points);
    return AcAxAddEntity<OdDbPolygonMesh>(blockId, ppMesh, false, [&](OdDbPolygonMesh& mesh, OdDbDatabase& db) {
      mesh.setMSize(static_cast<OdInt16>(m));
      mesh.setNSize(static_cast<OdInt16>(n));
      // Points become simple vertices in the order the array lists them, each taking the drawing's
      // defaults before it is appended.
      for (const AcGePoint3d* p = list.begin; p != list.end; ++p)
      {
        OdDbPolygonMeshVertexPtr vertex = OdDbPolygonMeshVertex::createObject();
        vertex->setDatabaseDefaults(&db, false);
        mesh.appendVertex(vertex.get(), OdDb::k3dSimpleVertex);
        vertex->setPosition(*p);
      }
    });
  });
}

// ---- creation: solids

HRESULT AcAxAddBox(const AcDbObjectId& blockId, const VARIANT& origin, double length, double width, double height,
                   IAcad3DSolid** ppSolid)
{
  // The origin is converted first, then the three sizes are checked. A length of -1 or 0, or a
  // height of 1e11, raises kBadSolidSize through RaiseArxException before any solid exists.
  if (!ppSolid)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d at(origin);
    if (!solidSizes({length, width, height}, 0.0))
      return RaiseArxException(IID_IAcadBlock, S_OK, kBadSolidSize);
    return addSolid(blockId, at, ppSolid, [&](OdDb3dSolid& s) { return s.createBox(length, width, height); });
  });
}

// The caller chooses which values are checked, and each must exceed 1e-10. A value left out of
// checked, such as topXRadius, is not limited here. A value of 1e-11 in the list is refused.
HRESULT AcAxAddFrustum(const AcDbObjectId& blockId, const VARIANT& center, double height, double xRadius,
                       double yRadius, double topXRadius, std::initializer_list<double> checked,
                       IAcad3DSolid** ppSolid)
{
  if (!ppSolid)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d at(center);
    if (!solidSizes(checked, 1e-10))
      return RaiseArxException(IID_IAcadBlock, S_OK, kBadSolidSize);
    return addSolid(blockId, at, ppSolid,
                    [&](OdDb3dSolid& s) { return s.createFrustum(height, xRadius, yRadius, topXRadius); });
  });
}

// Our choice: the profile (and path) are read and the extrusion run before anything is appended.
HRESULT AcAxAddExtrudedSolid(const AcDbObjectId& blockId, IAcadRegion* profile, double height, double taperAngle,
                             IAcad3DSolid** ppSolid)
{
  if (!ppSolid)
    return E_POINTER;
  return runInCatchChain([&] {
    // The region stays open for read through the extrusion; height and taper reach extrude
    // unchecked, and a failing status is thrown by check.
    OdDbRegionPtr region = openProfile(profile);
    return AcAxAddEntity<OdDb3dSolid>(blockId, ppSolid, true, [&](OdDb3dSolid& solid, OdDbDatabase&) {
      check(solid.extrude(region.get(), height, taperAngle));
    });
  });
}

HRESULT AcAxAddExtrudedSolidAlongPath(const AcDbObjectId& blockId, IAcadRegion* profile, IDispatch* path,
                                      IAcad3DSolid** ppSolid)
{
  if (!ppSolid)
    return E_POINTER;
  // A null profile raises eNullEntityPointer, while a null path answers E_POINTER. The path must
  // be a wrapper bound to a curve; anything else raises the not-that-kind-of-class error before
  // the solid is made.
  return runInCatchChain([&]() -> HRESULT {
    if (!profile)
      throw OdError(eNullEntityPointer);
    if (!path)
      return E_POINTER;
    OdDbRegionPtr region = openProfile(profile);
    OdDbCurvePtr curve = openBoundOf<OdDbCurve>(path);
    return AcAxAddEntity<OdDb3dSolid>(blockId, ppSolid, true, [&](OdDb3dSolid& solid, OdDbDatabase&) {
      check(solid.extrudeAlongPath(region.get(), curve.get(), 0.0));
    });
  });
}

// ---- creation: regions

HRESULT AcAxAddRegion(const AcDbObjectId& blockId, const VARIANT& curves, VARIANT* pRegions)
{
  if (!pRegions)
    return E_POINTER;
  return runInCatchChain([&]() -> HRESULT {
    // The curves may come directly or as a VARIANT by reference to one. Either way, it must be a
    // one-dimensional array of IDispatch pointers.
    const VARIANT* list = &curves;
    if (list->vt == (VT_BYREF | VT_VARIANT))
      list = list->pvarVal;
    if (!list || list->vt != (VT_ARRAY | VT_DISPATCH) || !list->parray || SafeArrayGetDim(list->parray) != 1)
      return E_INVALIDARG;
    SAFEARRAY* array = list->parray;
    LONG lower = 0;
    ULONG count = 0;
    if (HRESULT hr = AcAxDetail::extentOf(array, 1, lower, count); FAILED(hr))
      return hr;
    // The input curves stay open for read until the regions are made; they are not changed.
    OdRxObjectPtrArray inputs;
    {
      IDispatch** elements = nullptr;
      // Once access succeeds, the Unaccess guard releases the array on every exit from this scope,
      // including the early E_INVALIDARG and any throw from openBoundOf.
      if (HRESULT hr = SafeArrayAccessData(array, reinterpret_cast<void**>(&elements)); FAILED(hr))
        return hr;
      struct Unaccess
      {
        SAFEARRAY* array;
        ~Unaccess() { SafeArrayUnaccessData(array); }
      } unaccess{array};
      for (ULONG i = 0; i < count; ++i)
      {
        if (!elements[i])
          return E_INVALIDARG;
        // Each curve is held open for read in inputs; a null element answers E_INVALIDARG before
        // any region is made.
        inputs.push_back(OdRxObjectPtr(openBoundOf<OdDbObject>(elements[i]).get()));
      }
    }
    OdRxObjectPtrArray made;
    // A failure to build regions throws here, before the block is opened, so nothing is appended.
    check(OdDbRegion::createFromCurves(inputs, made));
    // appended records each new id. keep() runs only once the answer array is built, so a failure
    // before that point returns without it.
    AcAxNewEntities appended;
    std::vector<CComPtr<IDispatch>> wrappers(made.size());
    {
      // The block is open for write only while appending. Each result must be an entity, and it
      // takes the defaults of the block's own drawing.
      OdDbBlockTableRecordPtr block = openBlock(blockId, OdDb::kForWrite);
      for (const OdRxObjectPtr& object : made)
      {
        if (!object->isKindOf(OdDbEntity::desc()))
          throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
        auto* region = static_cast<OdDbEntity*>(object.get());
        region->setDatabaseDefaults(block->database(), false);
        appended.add(block->appendOdDbEntity(region));
      }
    }
    made.clear();  // closes the new regions
    // The wrappers are made in append order, so wrappers[i] wraps the i-th region that
    // createFromCurves returned.
    for (size_t i = 0; i < wrappers.size(); ++i)
      if (HRESULT hr = AcAxWrapObject(appended.ids()[i], IID_IDispatch, reinterpret_cast<void**>(&wrappers[i].p));
          FAILED(hr))
        return hr;
    const HRESULT hr = AcAxAnswerDispatchArray(wrappers, pRegions);
    if (SUCCEEDED(hr))
      appended.keep();
    return hr;
  });
}

// ---- creation: curves

HRESULT AcAxAddArc(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& center, double radius,
                   double startAngle, double endAngle, IAcadArc** ppArc)
{
  if (!ppArc)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d at(center);
    // The arc is shaped first and checked afterwards. Its geometric curve is fetched and owned by
    // the unique_ptr, so it is freed on every path. A failed fetch, or a curve found degenerate
    // within gTol, throws the mapped status.
    return AcAxAddEntity<OdDbArc>(blockId, ppArc, true, [&](OdDbArc& arc, OdDbDatabase& db) {
      arc.setCenter(at);
      arc.setRadius(radius);
      arc.setStartAngle(startAngle);
      arc.setEndAngle(endAngle);
      arc.setNormal(normal(db));
      OdGeCurve3d* curve = nullptr;
      const OdResult res = arc.getOdGeCurve(curve, OdGeContext::gTol);
      const std::unique_ptr<OdGeCurve3d> held(curve);
      if (res != eOk)
        throw convertAdOc(res);
      OdGe::EntityId kind;
      if (curve->isDegenerate(kind, OdGeContext::gTol))
        throw convertAdOc(eDegenerateGeometry);
    });
  });
}

// The center is converted before the radius is checked, so a bad point fails first. Any radius of
// 1e-10 or less, including 0 and negative values, raises kBadCircleRadius before a circle exists;
// 0.001 passes.
HRESULT AcAxAddCircle(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& center, double radius,
                      IAcadCircle** ppCircle)
{
  if (!ppCircle)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d at(center);
    if (radius <= 1e-10)
      return RaiseArxException(IID_IAcadBlock, S_OK, kBadCircleRadius);
    return AcAxAddEntity<OdDbCircle>(blockId, ppCircle, true, [&](OdDbCircle& circle, OdDbDatabase& db) {
      circle.setCenter(at);
      circle.setRadius(radius);
      circle.setNormal(normal(db));
    });
  });
}

HRESULT AcAxAddEllipse(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& center,
                       const VARIANT& majorAxis, double radiusRatio, IAcadEllipse** ppEllipse)
{
  if (!ppEllipse)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d at(center);
    const AcAxPoint3d axis(majorAxis);
    // Numbers that are not finite are bad input, not an ellipse the drawing refuses.
    for (double v : {at.x, at.y, at.z, axis.x, axis.y, axis.z, radiusRatio})
      if (!std::isfinite(v))
        throw OdError(eInvalidInput);
    return AcAxAddEntity<OdDbEllipse>(blockId, ppEllipse, true, [&](OdDbEllipse& ellipse, OdDbDatabase& db) {
      try
      {
        // The ellipse is closed, running from parameter 0 to 2π.
        ellipse.set(at, normal(db), axis.asVector(), radiusRatio, 0.0, 6.283185307179586);
      }
      catch (const OdError& error)
      {
        // Only eInvalidInput from set is remapped to kRefusedEllipse; any other error is rethrown
        // unchanged.
        if (error.code() == eInvalidInput)
          throw OdError(kRefusedEllipse);
        throw;
      }
    });
  });
}

HRESULT AcAxAddLightWeightPolyline(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& vertices,
                                   IAcadLWPolyline** ppPolyline)
{
  if (!ppPolyline)
    return E_POINTER;
  return runInCatchChain([&] {
    // Vertices are 2D points appended at increasing indices: three points land at 0, 1 and 2. Each
    // has bulge 0, so every segment is straight, and -1 for both widths.
    const SafeArrayPoint2dRange list(vertices);
    return AcAxAddEntity<OdDbPolyline>(blockId, ppPolyline, true, [&](OdDbPolyline& polyline, OdDbDatabase& db) {
      polyline.setNormal(normal(db));
      unsigned int index = 0;
      for (const AcGePoint2d* p = list.begin; p != list.end; ++p)
        polyline.addVertexAt(index++, *p, 0.0, -1.0, -1.0, 0);
    });
  });
}

// Our choice: the list is read before the polyline is appended, so a bad list leaves nothing behind.
HRESULT AcAxAddPolyline(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& vertices,
                        IAcadPolyline** ppPolyline)
{
  if (!ppPolyline)
    return E_POINTER;
  return runInCatchChain([&] {
    const SafeArrayPoint3dRange list(vertices);
    // The list is read before creation, as the comment above says. Unlike the 3D polyline, each
    // vertex gets its position before it is appended.
    return AcAxAddEntity<OdDb2dPolyline>(blockId, ppPolyline, true, [&](OdDb2dPolyline& polyline, OdDbDatabase& db) {
      polyline.setNormal(normal(db));
      for (const AcGePoint3d* p = list.begin; p != list.end; ++p)
      {
        OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
        vertex->setDatabaseDefaults(&db, false);
        vertex->setPosition(*p);
        polyline.appendVertex(vertex.get());
      }
    });
  });
}

HRESULT AcAxAdd3DFace(const AcDbObjectId& blockId, const VARIANT& point1, const VARIANT& point2,
                      const VARIANT& point3, const VARIANT& point4, IAcad3DFace** ppFace)
{
  if (!ppFace)
    return E_POINTER;
  return runInCatchChain([&] {
    // The four corners are converted inside the shaper and set as vertices 0 to 3 in argument
    // order. A bad corner or a refused vertex throws after the face has been started.
    return AcAxAddEntity<OdDbFace>(blockId, ppFace, false, [&](OdDbFace& face, OdDbDatabase&) {
      OdUInt16 index = 0;
      for (const VARIANT* corner : {&point1, &point2, &point3, &point4})
        check(face.setVertexAt(index++, AcAxPoint3d(*corner)));
    });
  });
}

// ---- creation: texts

HRESULT AcAxAddMText(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& insertionPoint, double width,
                     BSTR text, IAcadMText** ppText)
{
  if (!ppText)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d at(insertionPoint);
    // The height falls back to the drawing's TEXTSIZE when the style cannot be opened or its fixed
    // size is within 1e-10 of 0. For example, a style of size 0 with TEXTSIZE 2.5 gives height
    // 2.5. A style id naming an object of another class raises not-that-kind-of-class.
    return AcAxAddEntity<OdDbMText>(blockId, ppText, true, [&](OdDbMText& mtext, OdDbDatabase& db) {
      mtext.setNormal(normal(db));
      mtext.setLocation(at);
      mtext.setWidth(width);
      mtext.setContents(AcAxString(text));
      OdDbObjectPtr style = mtext.textStyle().openObject(OdDb::kForRead);
      if (!style.isNull() && !style->isKindOf(OdDbTextStyleTableRecord::desc()))
        throw OdError_NotThatKindOfClass(style->isA(), OdDbTextStyleTableRecord::desc());
      if (style.isNull() || std::fabs(static_cast<OdDbTextStyleTableRecord*>(style.get())->textSize()) <= 1e-10)
        mtext.setTextHeight(db.getTEXTSIZE());
    });
  });
}

HRESULT AcAxAddAttribute(const AcDbObjectId& blockId, double height, AcAttributeMode mode, BSTR prompt,
                         const VARIANT& insertionPoint, BSTR tag, BSTR value, IAcadAttribute** ppAttribute)
{
  if (!ppAttribute)
    return E_POINTER;
  return runInCatchChain([&] {
    // The prompt and tag must be non-null and non-empty, while the value may be empty but not
    // null. A prompt of "" throws E_INVALIDARG from inside the shaper. Each mode bit sets one
    // flag: invisible plus preset gives only those two.
    auto shape = [&](OdDbAttributeDefinition& definition, OdDbDatabase&) {
      definition.setHeight(height);
      if (!prompt || !*prompt || !tag || !*tag || !value)
        throw E_INVALIDARG;
      definition.setInvisible((mode & acAttributeModeInvisible) != 0);
      definition.setConstant((mode & acAttributeModeConstant) != 0);
      definition.setVerifiable((mode & acAttributeModeVerify) != 0);
      definition.setPreset((mode & acAttributeModePreset) != 0);
      definition.setPrompt(AcAxString(prompt));
      definition.setPosition(AcAxPoint3d(insertionPoint));
      definition.setTag(AcAxString(tag));
      definition.setTextString(AcAxString(value));
    };
    return AcAxAddEntity<OdDbAttributeDefinition>(blockId, ppAttribute, true, shape);
  });
}

// ---- creation: points and rays

HRESULT AcAxAddPoint(const AcDbObjectId& blockId, const VARIANT& point, IAcadPoint** ppPoint)
{
  if (!ppPoint)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d at(point);
    // The point is converted before creation, so a bad VARIANT creates nothing.
    return AcAxAddEntity<OdDbPoint>(blockId, ppPoint, true,
                                    [&](OdDbPoint& made, OdDbDatabase&) { made.setPosition(at); });
  });
}

HRESULT AcAxAddRay(const AcDbObjectId& blockId, const VARIANT& point1, const VARIANT& point2, IAcadRay** ppRay)
{
  if (!ppRay)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d from(point1);
    const AcAxPoint3d through(point2);
    // Two points within gTol of each other give no direction, so the call answers E_INVALIDARG
    // before creation.
    if (from.isEqualTo(through, OdGeContext::gTol))
      return E_INVALIDARG;
    return AcAxAddEntity<OdDbRay>(blockId, ppRay, true, [&](OdDbRay& ray, OdDbDatabase&) {
      ray.setBasePoint(from);
      OdGeVector3d direction = through - from;
      // The stored direction is the unit vector: from (0,0,0) through (3,4,0) gives (0.6,0.8,0).
      ray.setUnitDir(direction.normalize(OdGeContext::gTol));
    });
  });
}

// ---- creation: dimensions

namespace
{
// A dimension of the class with the container's normal, shaped by the setters.
template <class Dimension, class I, class Shape>
HRESULT addDimension(const AcDbObjectId& blockId, AcAxNormalRule normal, I** ppDim, Shape shape)
{
  // The container's normal is set before the class setters run, so every dimension's points are
  // applied with that normal already in place.
  return AcAxAddEntity<Dimension>(blockId, ppDim, true, [&](Dimension& dimension, OdDbDatabase& db) {
    dimension.setNormal(normal(db));
    shape(dimension);
  });
}
}  // namespace

// All three points are converted before creation. After they are set, recomputeDimBlock rebuilds
// the dimension's block from them.
HRESULT AcAxAddDimAligned(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& extLine1Point,
                          const VARIANT& extLine2Point, const VARIANT& textPosition, IAcadDimAligned** ppDim)
{
  if (!ppDim)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d first(extLine1Point), second(extLine2Point), text(textPosition);
    return addDimension<OdDbAlignedDimension>(blockId, normal, ppDim, [&](OdDbAlignedDimension& dimension) {
      dimension.setXLine1Point(first);
      dimension.setXLine2Point(second);
      dimension.setDimLinePoint(text);
      dimension.recomputeDimBlock(true);
    });
  });
}

HRESULT AcAxAddDimAngular(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& angleVertex,
                          const VARIANT& firstEndPoint, const VARIANT& secondEndPoint, const VARIANT& textPoint,
                          IAcadDimAngular** ppDim)
{
  if (!ppDim)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d vertex(angleVertex), first(firstEndPoint), second(secondEndPoint), text(textPoint);
    // Both extension lines start at the vertex and end at the two given points; the text point
    // fixes where the dimension arc lies.
    return addDimension<OdDb2LineAngularDimension>(blockId, normal, ppDim, [&](OdDb2LineAngularDimension& dim) {
      dim.setArcPoint(text);
      dim.setXLine1Start(vertex);
      dim.setXLine2Start(vertex);
      dim.setXLine1End(first);
      dim.setXLine2End(second);
    });
  });
}

HRESULT AcAxAddDimDiametric(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& chordPoint,
                            const VARIANT& farChordPoint, double leaderLength, IAcadDimDiametric** ppDim)
{
  if (!ppDim)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d chord(chordPoint), farChord(farChordPoint);
    // The leader length goes to the dimension unchecked.
    return addDimension<OdDbDiametricDimension>(blockId, normal, ppDim, [&](OdDbDiametricDimension& dimension) {
      dimension.setChordPoint(chord);
      dimension.setFarChordPoint(farChord);
      dimension.setLeaderLength(leaderLength);
    });
  });
}

HRESULT AcAxAddDimRotated(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& extLine1Point,
                          const VARIANT& extLine2Point, const VARIANT& dimLineLocation, double rotationAngle,
                          IAcadDimRotated** ppDim)
{
  if (!ppDim)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d first(extLine1Point), second(extLine2Point), line(dimLineLocation);
    // The rotation angle is passed to setRotation as given.
    return addDimension<OdDbRotatedDimension>(blockId, normal, ppDim, [&](OdDbRotatedDimension& dimension) {
      dimension.setXLine1Point(first);
      dimension.setXLine2Point(second);
      dimension.setDimLinePoint(line);
      dimension.setRotation(rotationAngle);
    });
  });
}

HRESULT AcAxAddDimOrdinate(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& definitionPoint,
                           const VARIANT& leaderEndPoint, INT useXAxis, IAcadDimOrdinate** ppDim)
{
  if (!ppDim)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d defining(definitionPoint), leaderEnd(leaderEndPoint);
    return addDimension<OdDbOrdinateDimension>(blockId, normal, ppDim, [&](OdDbOrdinateDimension& dimension) {
      dimension.setDefiningPoint(defining);
      dimension.setLeaderEndPoint(leaderEnd);
      // Any nonzero useXAxis selects the X datum; only 0 selects Y.
      if (useXAxis != 0)
        dimension.useXAxis();
      else
        dimension.useYAxis();
    });
  });
}

HRESULT AcAxAddDimRadial(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& center,
                         const VARIANT& chordPoint, double leaderLength, IAcadDimRadial** ppDim)
{
  if (!ppDim)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d centre(center), chord(chordPoint);
    // The center and chord point are converted before creation; the leader length is not checked
    // here.
    return addDimension<OdDbRadialDimension>(blockId, normal, ppDim, [&](OdDbRadialDimension& dimension) {
      dimension.setCenter(centre);
      dimension.setChordPoint(chord);
      dimension.setLeaderLength(leaderLength);
    });
  });
}

// ---- creation: leaders and viewports

// Mended: the annotation is read before anything is appended, so that a failure there leaves no leader behind.
HRESULT AcAxAddLeader(const AcDbObjectId& blockId, const VARIANT& points, IAcadEntity* annotation,
                      AcLeaderType type, IAcadLeader** ppLeader)
{
  if (!ppLeader)
    return E_POINTER;
  return runInCatchChain([&]() -> HRESULT {
    // The leader type is checked first; a value outside acLineNoArrow through acSplineWithArrow
    // answers E_INVALIDARG.
    if (type < acLineNoArrow || type > acSplineWithArrow)
      return E_INVALIDARG;
    const SafeArrayPoint3dRange list(points);
    OdDbObjectId annotationId;
    if (annotation)
    {
      LONG_PTR value = 0;
      if (const HRESULT hr = annotation->get_ObjectID(&value); FAILED(hr))
        return hr;
      annotationId = convertAdOc(AcDbObjectId::fromValue(static_cast<OdUInt64>(value)));
    }
    return AcAxAddEntity<OdDbLeader>(blockId, ppLeader, true, [&](OdDbLeader& leader, OdDbDatabase& db) {
      for (const AcGePoint3d* p = list.begin; p != list.end; ++p)
        leader.appendVertex(*p);
      if (annotation)
      {
        // An annotation of another drawing is no annotation of this one.
        if (annotationId.database() != &db)
          throw OdError(annotationId.isNull() ? eNullObjectId : eInvalidInput);
        check(leader.attachAnnotation(annotationId));
        check(leader.evaluateLeader());
      }
      // Spline is chosen for both spline types and an arrow for both arrow types, so
      // acSplineNoArrow gives a spline leader without an arrowhead.
      if (type == acSplineNoArrow || type == acSplineWithArrow)
        leader.setToSplineLeader();
      else
        leader.setToStraightLeader();
      if (type == acLineWithArrow || type == acSplineWithArrow)
        leader.enableArrowHead();
      else
        leader.disableArrowHead();
    });
  });
}

HRESULT AcAxAddPViewport(const AcDbObjectId& blockId, const VARIANT& center, double width, double height,
                         IAcadPViewport** ppViewport)
{
  if (!ppViewport)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d at(center);
    // The center, width and height are set as given, with no size check here, and the custom scale
    // is 1.0.
    return AcAxAddEntity<OdDbViewport>(blockId, ppViewport, true, [&](OdDbViewport& viewport, OdDbDatabase&) {
      viewport.setCenterPoint(at);
      viewport.setWidth(width);
      viewport.setHeight(height);
      viewport.setCustomScale(1.0);
    });
  });
}
