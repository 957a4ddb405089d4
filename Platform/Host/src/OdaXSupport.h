// What the automation library's functions share: the call frame, opening, values in and out, and the
// wrappers of new objects (internal).
#pragma once

#include "DbEntity.h"
#include "HostState.h"
#include "OdError.h"
#include "OleAuto.h"

#include <vector>

namespace OdaXDetail
{
// A failure of the drawing database as the automation library answers it.
inline HRESULT drawingFailure(OdResult res) { return static_cast<HRESULT>(0x80200000u | static_cast<OdUInt32>(res)); }

// The HRESULT of the exception being handled: OdError its drawing failure, a thrown HRESULT itself, an
// allocation E_OUTOFMEMORY, anything else E_FAIL.
HRESULT resultOfCaughtException() noexcept;

// Records the call, answers a programmed result instead of running, and maps what the body throws.
template <class Body>
HRESULT run(const char* function, const OdDbObjectId& id, Body&& body) noexcept
{
  try
  {
    HostDetail::State& s = HostDetail::state();
    s.odaXCalls.push_back({function, id.value()});
    auto programmed = s.odaXResults.find(function);
    if (programmed != s.odaXResults.end())
      return programmed->second;
    return body();
  }
  catch (...)
  {
    return resultOfCaughtException();
  }
}

inline void check(bool valid, HRESULT failure)
{
  if (!valid)
    throw failure;
}

OdDbObjectPtr openObject(const OdDbObjectId& id, OdDb::OpenMode mode);
// OdError(eNotThatKindOfClass) for an object that is no entity.
OdDbEntityPtr openEntity(const OdDbObjectId& id, OdDb::OpenMode mode);

// The whole string, as long as the BSTR says (a NUL inside does not end it); a null BSTR reads as the empty string.
inline OdString textOf(BSTR text) { return OdString(text, static_cast<int>(SysStringLen(text))); }
BSTR newText(const OdString& text);

// The array a VARIANT carries (a reference to a VARIANT or to an array is followed once), of the number of
// dimensions given; E_INVALIDARG otherwise.
SAFEARRAY* arrayIn(const VARIANT& var, UINT dims);
// The element count of a dimension (1-based) of the array, and its lower bound; E_INVALIDARG when the bounds
// cannot be read or its last index lies past the largest LONG.
LONG countOf(SAFEARRAY* array, UINT dim, LONG& lower);

// Points and matrices from VARIANTs (a reference is followed once): VT_ARRAY | VT_R8 of three doubles, of
// 4 x 4 doubles, all finite; E_INVALIDARG otherwise.
OdGePoint3d pointOf(const VARIANT& var);
OdGeMatrix3d matrixOf(const VARIANT& var);
// Every transformation of an entity, in place or of a copy: a matrix with an entry that is not finite (made from
// an angle, a distance or a factor that is not) is refused with E_INVALIDARG before the entity is touched; the
// entity's own refusal is thrown as OdError.
void transformEntityBy(OdDbEntity& entity, const OdGeMatrix3d& transform);
// Refuses (OdError(eInvalidInput)) a transformation of the entity whose result a double cannot hold, a move by
// 1.5e308 twice: the corners of its box, or where it has none the start of a curve or the place of a reference,
// must stay finite. Called before anything is changed or copied; a matrix that is not finite is refused first, as
// above.
void checkFiniteImage(const OdDbEntity& entity, const OdGeMatrix3d& transform);
// A new VT_ARRAY | VT_R8 of the points' coordinates, three per point.
void putPoints(VARIANT* out, const OdGePoint3d* points, size_t count);

// Objects one call added to the drawing: erased again when the call fails (the scope ends before `keep`), so
// that a refused call leaves the drawing as it was and nothing is left that the caller never got.
class AddedObjects
{
public:
  explicit AddedObjects(size_t expected = 1) { m_ids.reserve(expected); }
  AddedObjects(const AddedObjects&) = delete;
  AddedObjects& operator=(const AddedObjects&) = delete;
  ~AddedObjects();
  // Room for the expected number is reserved up front: within it, adding cannot fail.
  void add(const OdDbObjectId& id) { m_ids.push_back(id); }
  // The call succeeded: the objects stay.
  void keep() { m_ids.clear(); }

private:
  std::vector<OdDbObjectId> m_ids;
};

// The host's wrapper of a drawing object, queried for the interface: the one the link manager knows, or a
// new one of the object's co-class (the entity or object co-class when it names none), given the application
// and bound.
HRESULT wrapperOf(const OdDbObjectId& id, IDispatch* pApp, REFIID iid, void** ppv);

// Copies of the entity made by each transformation, appended to the block that owns the entity, handed out as
// a VT_ARRAY | VT_DISPATCH of their wrappers.
HRESULT transformedCopies(const OdDbObjectId& id, IDispatch* pApp, const std::vector<OdGeMatrix3d>& transforms,
                          VARIANT* pCopies);
// One such copy, appended to ownerId (the entity's own block for the null id), handed out as its wrapper.
HRESULT transformedCopy(const OdDbObjectId& id, IDispatch* pApp, const OdGeMatrix3d& transform,
                        OdDbObjectId ownerId, IDispatch** ppCopy);
}  // namespace OdaXDetail
