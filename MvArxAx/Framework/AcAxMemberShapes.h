// The shapes of the wrapper members bound to accessors of their drawing object (the generated layers call them):
// each opens the bound object as its drawing class for the one call, converts, and answers through the standard
// catch chain. Hand-written members use them too.
#pragma once

#include <climits>
#include <cmath>
#include <type_traits>

#include "AcAxBoundObject.h"
#include "AcAxDocLock.h"
#include "AcAxPoint.h"
#include "OleAuto.h"

// How a VARIANT out value is written: cleared first, or overwritten as it is.
enum class AcAxOut
{
  kClear,
  kOverwrite
};

// When a VARIANT in value is read: before the object is opened, or once it is open.
enum class AcAxRead
{
  kBeforeOpen,
  kAfterOpen
};

// A change made with the document locked, or without.
enum class AcAxLock
{
  kNone,
  kDocument
};

// Automation values of drawing values: a VARIANT_BOOL of a bool, a new BSTR of a string (E_OUTOFMEMORY thrown when
// it cannot be made), and the string a BSTR stands for (a null BSTR is the empty string). Strings go whole, as long
// as their lengths say: a NUL inside does not end them.
inline VARIANT_BOOL AcAxBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

inline BSTR AcAxBstr(const OdString& text)
{
  BSTR made = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.getLength()));
  if (!made)
    throw E_OUTOFMEMORY;
  return made;
}

inline OdString AcAxString(BSTR text) { return OdString(text, static_cast<int>(SysStringLen(text))); }

// A number a put gives to a drawing object: a real that is not finite is refused here for every bound put at once,
// with the drawing library's answer to bad input (OdError(eInvalidInput), through the catch chain), whether or not
// the object's own setter would have looked.
template <class T>
T AcAxNumberIn(T value)
{
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(value))
      throw OdError(eInvalidInput);
  return value;
}

// A vertex or edge index: unchecked indices reach the drawing object as unsigned numbers (-1 as 4294967295), which
// it refuses; a count given checks 0 <= index < count first (E_INVALIDARG thrown).
inline unsigned int AcAxIndex(INT index) { return static_cast<unsigned int>(index); }

inline unsigned int AcAxIndex(INT index, unsigned int count)
{
  if (index < 0 || static_cast<unsigned int>(index) >= count)
    throw E_INVALIDARG;
  return static_cast<unsigned int>(index);
}

// Runs the change under the document lock of the bound object's drawing: a drawing without a database or a
// document is changed all the same, any other refusal is thrown as its status.
template <class Change>
void AcAxUnderDocLock(const AcDbObjectId& id, Change change)
{
  AcAxDocLock lock(id, AcAxDocLock::kNormal);
  const Acad::ErrorStatus es = lock.lockStatus();
  if (es != Acad::eOk && es != Acad::eNoDatabase && es != Acad::eNoDocument)
    throw es;
  change();
}

// A value read from the object into *out (a BSTR out is null until the value is there).
template <class Drawing, class Out, class Read>
HRESULT AcAxGetValue(const AcDbObjectId& id, Out* out, Read read)
{
  if (!out)
    return E_POINTER;
  if constexpr (std::is_same_v<Out, BSTR>)
    *out = nullptr;
  return runInCatchChain([&] {
    *out = read(static_cast<const Drawing&>(*AcAxOpenBound<Drawing>(id, OdDb::kForRead)));
    return S_OK;
  });
}

// A change of the object opened for write.
template <class Drawing, class Write>
HRESULT AcAxPutValue(const AcDbObjectId& id, AcAxLock lock, Write write)
{
  return runInCatchChain([&] {
    const auto change = [&] { write(*AcAxOpenBound<Drawing>(id, OdDb::kForWrite)); };
    if (lock == AcAxLock::kDocument)
      AcAxUnderDocLock(id, change);
    else
      change();
    return S_OK;
  });
}

// A point (or vector) of the object as a VARIANT of 3 doubles, Point being AcAxPoint3d or AcAxPoint2d (x, y, 0);
// or a list of points as one array of their coordinates, Point being AcAxPoint3dArray or AcAxPoint2dArray.
template <class Drawing, class Point, class Read>
HRESULT AcAxGetPoint(const AcDbObjectId& id, VARIANT* out, AcAxOut policy, Read read)
{
  if (!out)
    return E_POINTER;
  return runInCatchChain([&]() -> HRESULT {
    const Point point = read(static_cast<const Drawing&>(*AcAxOpenBound<Drawing>(id, OdDb::kForRead)));
    SAFEARRAY* array = point.asSafeArrayPtr();
    if (policy == AcAxOut::kClear)
    {
      const HRESULT hr = VariantClear(out);
      if (FAILED(hr))
      {
        SafeArrayDestroy(array);
        return hr;
      }
    }
    out->vt = VT_ARRAY | VT_R8;
    out->parray = array;
    return S_OK;
  });
}

// A point read from the VARIANT, before or after the object is opened for write, given to the object.
template <class Drawing, class Point, class Write>
HRESULT AcAxPutPoint(const AcDbObjectId& id, const VARIANT& in, AcAxRead when, AcAxLock lock, Write write)
{
  return runInCatchChain([&] {
    const auto change = [&] {
      if (when == AcAxRead::kBeforeOpen)
      {
        const Point point(in);
        write(*AcAxOpenBound<Drawing>(id, OdDb::kForWrite), point);
        return;
      }
      OdSmartPtr<Drawing> object = AcAxOpenBound<Drawing>(id, OdDb::kForWrite);
      const Point point(in);
      write(*object, point);
    };
    if (lock == AcAxLock::kDocument)
      AcAxUnderDocLock(id, change);
    else
      change();
    return S_OK;
  });
}
