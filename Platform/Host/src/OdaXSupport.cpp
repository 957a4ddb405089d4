// The automation library's shared pieces: errors, opening, values in and out, wrappers of new objects.
#include "OdaXSupport.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "AcAxOleLinkManager.h"
#include "ComApi.h"
#include "DbBlockReference.h"
#include "DbBlockTable.h"
#include "DbCurve.h"

namespace
{
// The co-classes of objects whose class names none.
const CLSID kEntityClass = {0x7EBA367D, 0x9203, 0x4231, {0xAE, 0x28, 0xB5, 0x5E, 0xD6, 0xFB, 0x0D, 0x07}};
// Used by wrapperOf for objects that are not entities when the object gives no class id of its
// own.
const CLSID kObjectClass = {0xB692F36A, 0x2AA8, 0x4517, {0x8B, 0x36, 0x78, 0xD2, 0xF1, 0x63, 0x56, 0x66}};

// The VARIANT a reference points to, or the VARIANT itself.
const VARIANT& followed(const VARIANT& var)
{
  // Only one level of reference is followed; a null reference is refused with E_INVALIDARG.
  if (var.vt == (VT_BYREF | VT_VARIANT))
  {
    OdaXDetail::check(var.pvarVal != nullptr, E_INVALIDARG);
    return *var.pvarVal;
  }
  return var;
}

// The array of doubles a VARIANT carries, of the number of dimensions given: typed as doubles, and holding them
// (an array of other elements under the type would be read as doubles).
SAFEARRAY* doublesOf(const VARIANT& var, UINT dims)
{
  OdaXDetail::check((followed(var).vt & VT_TYPEMASK) == VT_R8, E_INVALIDARG);
  SAFEARRAY* array = OdaXDetail::arrayIn(var, dims);
  VARTYPE held = VT_EMPTY;
  // An array that records no element type is accepted only if each element is the size of a
  // double.
  const bool doubles = SUCCEEDED(SafeArrayGetVartype(array, &held)) ? held == VT_R8
                                                                     : SafeArrayGetElemsize(array) == sizeof(double);
  OdaXDetail::check(doubles, E_INVALIDARG);
  return array;
}

// One coordinate or matrix entry; E_INVALIDARG when it cannot be read or is not finite.
double elementAt(SAFEARRAY* array, const LONG* indices)
{
  double value = 0.0;
  // A NaN or infinite value is refused just like an index that cannot be read.
  OdaXDetail::check(SUCCEEDED(SafeArrayGetElement(array, indices, &value)) && std::isfinite(value), E_INVALIDARG);
  return value;
}

// A matrix made from an angle, a distance or a factor that is not finite.
void checkFiniteMatrix(const OdGeMatrix3d& transform)
{
  // All sixteen entries are checked, including the last row.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      OdaXDetail::check(std::isfinite(transform.entry[r][c]), E_INVALIDARG);
}

// Owns a SAFEARRAY until it is handed to a VARIANT.
struct ArrayHolder
{
  // The destructor destroys the array unless release has handed it on, so an early return or throw
  // frees it.
  SAFEARRAY* array = nullptr;
  ~ArrayHolder()
  {
    if (array)
      SafeArrayDestroy(array);
  }
  SAFEARRAY* release()
  {
    SAFEARRAY* a = array;
    array = nullptr;
    return a;
  }
};

// A copy of the entity, transformed, in the block that owns it (or in ownerId); its id.
OdDbObjectId appendCopy(const OdDbObjectId& id, const OdGeMatrix3d& transform, OdDbObjectId ownerId)
{
  OdDbEntityPtr copy;
  {
    // The source entity is closed at the end of this block, before its owning block is opened for
    // write.
    OdDbEntityPtr entity = OdaXDetail::openEntity(id, OdDb::kForRead);
    // The image is checked before cloning, so a transform that would move the entity to a
    // non-finite place adds nothing.
    OdaXDetail::checkFiniteImage(*entity, transform);
    copy = OdDbEntity::cast(entity->clone().get());
    if (copy.isNull())
      throw OdError(eNotApplicable);
    if (ownerId.isNull())
      ownerId = entity->ownerId();
  }
  OdaXDetail::transformEntityBy(*copy, transform);
  OdDbObjectPtr owner = ownerId.safeOpenObject(OdDb::kForWrite);
  // The owner, default or given, must be a block table record; otherwise the copy is never
  // appended.
  auto* block = dynamic_cast<OdDbBlockTableRecord*>(owner.get());
  if (!block)
    throw OdError_NotThatKindOfClass(owner->isA(), OdDbBlockTableRecord::desc());
  return block->appendOdDbEntity(copy.get());
}
}  // namespace

namespace OdaXDetail
{
// Must only be called from inside a catch handler: it rethrows the current exception to map it,
// with drawing errors going through drawingFailure and thrown HRESULTs returned as they are.
HRESULT resultOfCaughtException() noexcept
{
  try
  {
    throw;
  }
  catch (const OdError& e)
  {
    return drawingFailure(e.code());
  }
  catch (HRESULT hr)
  {
    return hr;
  }
  catch (const std::bad_alloc&)
  {
    return E_OUTOFMEMORY;
  }
  catch (...)
  {
    return E_FAIL;
  }
}

OdDbObjectPtr openObject(const OdDbObjectId& id, OdDb::OpenMode mode) { return id.safeOpenObject(mode); }

SAFEARRAY* arrayIn(const VARIANT& var, UINT dims)
{
  const VARIANT& v = followed(var);
  SAFEARRAY* array = nullptr;
  if (v.vt & VT_ARRAY)
    array = (v.vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray;
  check(array && SafeArrayGetDim(array) == dims, E_INVALIDARG);
  return array;
}

LONG countOf(SAFEARRAY* array, UINT dim, LONG& lower)
{
  LONG upper = 0;
  check(SUCCEEDED(SafeArrayGetLBound(array, dim, &lower)) && SUCCEEDED(SafeArrayGetUBound(array, dim, &upper)),
        E_INVALIDARG);
  // The array's own count: the upper bound wraps round once the last index passes the largest LONG, and an
  // array whose elements no LONG index reaches, or more than a LONG counts, is refused.
  const ULONG count = array->rgsabound[array->cDims - dim].cElements;
  // With lower bound INT32_MAX - 1, a count of 2 is accepted but a count of 3 is refused, because
  // its last index would be INT32_MAX + 1.
  check(count <= ULONG(INT32_MAX) && (count == 0 || int64_t(lower) + count - 1 <= INT32_MAX), E_INVALIDARG);
  return static_cast<LONG>(count);
}

OdDbEntityPtr openEntity(const OdDbObjectId& id, OdDb::OpenMode mode)
{
  OdDbObjectPtr object = id.safeOpenObject(mode);
  if (!object->isKindOf(OdDbEntity::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
  // The static_cast is reached only after isKindOf has confirmed that the object is an entity.
  return OdDbEntityPtr(static_cast<OdDbEntity*>(object.get()));
}

BSTR newText(const OdString& text)
{
  // The copy uses the string's length, so the BSTR holds exactly getLength characters.
  BSTR copy = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.getLength()));
  check(copy != nullptr, E_OUTOFMEMORY);
  return copy;
}

OdGePoint3d pointOf(const VARIANT& var)
{
  SAFEARRAY* array = doublesOf(var, 1);
  LONG lower = 0;
  // Exactly three elements, read from the array's own lower bound, become x, y and z.
  check(countOf(array, 1, lower) == 3, E_INVALIDARG);
  OdGePoint3d point;
  for (LONG i = 0; i < 3; ++i)
  {
    const LONG index = lower + i;
    point[i] = elementAt(array, &index);
  }
  return point;
}

OdGeMatrix3d matrixOf(const VARIANT& var)
{
  SAFEARRAY* array = doublesOf(var, 2);
  LONG lower[2] = {0, 0};
  // Dimension 1 indexes rows and dimension 2 columns, each of exactly four elements from its own
  // lower bound.
  check(countOf(array, 1, lower[0]) == 4 && countOf(array, 2, lower[1]) == 4, E_INVALIDARG);
  OdGeMatrix3d matrix;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
    {
      const LONG indices[2] = {lower[0] + r, lower[1] + c};
      matrix.entry[r][c] = elementAt(array, indices);
    }
  return matrix;
}

void transformEntityBy(OdDbEntity& entity, const OdGeMatrix3d& transform)
{
  // The matrix is checked before transformBy, and any result other than eOk is thrown as an
  // OdError.
  checkFiniteMatrix(transform);
  const OdResult res = entity.transformBy(transform);
  if (res != eOk)
    throw OdError(res);
}

void checkFiniteImage(const OdDbEntity& entity, const OdGeMatrix3d& transform)
{
  checkFiniteMatrix(transform);
  std::vector<OdGePoint3d> points;
  OdGeExtents3d box;
  OdGePoint3d start;
  if (entity.getGeomExtents(box) == eOk)
  {
    // Each bit of corner picks max or min for one axis: corner 5 (binary 101) takes max x, min y
    // and max z.
    for (int corner = 0; corner < 8; ++corner)
      points.emplace_back((corner & 1 ? box.maxPoint() : box.minPoint()).x,
                          (corner & 2 ? box.maxPoint() : box.minPoint()).y,
                          (corner & 4 ? box.maxPoint() : box.minPoint()).z);
  }
  else if (const auto* curve = dynamic_cast<const OdDbCurve*>(&entity))
  {
    if (curve->getStartPoint(start) == eOk)
      points.push_back(start);
  }
  else if (const auto* reference = dynamic_cast<const OdDbBlockReference*>(&entity))
    points.push_back(reference->position());
  for (const OdGePoint3d& point : points)
  {
    const OdGePoint3d image = transform * point;
    if (!std::isfinite(image.x) || !std::isfinite(image.y) || !std::isfinite(image.z))
      throw OdError(eInvalidInput);
  }
}

void putPoints(VARIANT* out, const OdGePoint3d* points, size_t count)
{
  // Points are stored flat as x, y, z triples from index 0, so two points give six doubles.
  SAFEARRAYBOUND bound = {static_cast<ULONG>(count * 3), 0};
  ArrayHolder holder;
  holder.array = SafeArrayCreate(VT_R8, 1, &bound);
  check(holder.array != nullptr, E_OUTOFMEMORY);
  for (size_t p = 0; p < count; ++p)
    for (int c = 0; c < 3; ++c)
    {
      const LONG index = static_cast<LONG>(p * 3 + c);
      double value = points[p][c];
      check(SUCCEEDED(SafeArrayPutElement(holder.array, &index, &value)), E_OUTOFMEMORY);
    }
  VariantInit(out);
  out->vt = VT_ARRAY | VT_R8;
  out->parray = holder.release();
}

AddedObjects::~AddedObjects()
{
  // Each listed id is erased, and errors are swallowed so the destructor never throws.
  for (const OdDbObjectId& id : m_ids)
  {
    try
    {
      OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
      if (!object.isNull())
        object->erase(true);
    }
    catch (...)
    {
    }
  }
}

HRESULT wrapperOf(const OdDbObjectId& id, IDispatch* pApp, REFIID iid, void** ppv)
{
  *ppv = nullptr;
  AcDbObjectId hostId = convertAdOc(id);
  AcDbObject* object = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(object, hostId, AcDb::kForRead);
  if (es != Acad::eOk)
    return drawingFailure(static_cast<OdResult>(es));
  // An object that already has a wrapper gets that same wrapper, after the object is closed.
  if (IUnknown* known = AcAxGetOleLinkManager()->GetIUnknown(object))
  {
    object->close();
    return known->QueryInterface(iid, ppv);
  }
  CLSID clsid = CLSID_NULL;
  // When the object reports no class id, a generic entity or object class is used instead.
  if (object->getClassID(&clsid) != Acad::eOk)
    clsid = object->isKindOf(AcDbEntity::desc()) ? kEntityClass : kObjectClass;
  object->close();
  IUnknown* wrapper = nullptr;
  // Internal creation is tried first, and CoCreateInstance only if it fails.
  HRESULT hr = CAcAxOleLinkManager::CreateInternalObject(clsid, &wrapper);
  if (FAILED(hr))
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&wrapper));
  if (FAILED(hr))
    return hr;
  hr = CAcAxOleLinkManager::SetupCOMObject(wrapper, pApp, hostId, AcDbObjectId::kNull, nullptr);
  if (SUCCEEDED(hr))
    hr = wrapper->QueryInterface(iid, ppv);
  // The creation reference is always released; on success the caller holds only the reference from
  // QueryInterface.
  wrapper->Release();
  return hr;
}

HRESULT transformedCopies(const OdDbObjectId& id, IDispatch* pApp, const std::vector<OdGeMatrix3d>& transforms,
                          VARIANT* pCopies)
{
  check(pCopies != nullptr, E_POINTER);
  SAFEARRAYBOUND bound = {static_cast<ULONG>(transforms.size()), 0};
  ArrayHolder holder;
  holder.array = SafeArrayCreate(VT_DISPATCH, 1, &bound);
  check(holder.array != nullptr, E_OUTOFMEMORY);
  AddedObjects added(transforms.size());
  for (size_t i = 0; i < transforms.size(); ++i)
  {
    // Each copy is listed in added as soon as it is appended, so a failure part way through erases
    // every copy made so far.
    const OdDbObjectId copyId = appendCopy(id, transforms[i], OdDbObjectId::kNull);
    added.add(copyId);
    IDispatch* wrapper = nullptr;
    const HRESULT hr = wrapperOf(copyId, pApp, IID_IDispatch, reinterpret_cast<void**>(&wrapper));
    if (FAILED(hr))
      return hr;
    const LONG index = static_cast<LONG>(i);
    // The array takes its own reference to the wrapper, so the local one is released whatever the
    // outcome of the put.
    const HRESULT put = SafeArrayPutElement(holder.array, &index, wrapper);
    wrapper->Release();
    check(SUCCEEDED(put), put);
  }
  // The array is handed to pCopies only once every copy is in place, and the copies are kept only
  // then.
  VariantInit(pCopies);
  pCopies->vt = VT_ARRAY | VT_DISPATCH;
  pCopies->parray = holder.release();
  added.keep();
  return S_OK;
}

HRESULT transformedCopy(const OdDbObjectId& id, IDispatch* pApp, const OdGeMatrix3d& transform,
                        OdDbObjectId ownerId, IDispatch** ppCopy)
{
  check(ppCopy != nullptr, E_POINTER);
  *ppCopy = nullptr;
  AddedObjects added;
  // A null ownerId puts the copy in the same block as the source.
  const OdDbObjectId copyId = appendCopy(id, transform, ownerId);
  added.add(copyId);
  const HRESULT hr = wrapperOf(copyId, pApp, IID_IDispatch, reinterpret_cast<void**>(ppCopy));
  if (SUCCEEDED(hr))
    added.keep();
  return hr;
}
}  // namespace OdaXDetail
