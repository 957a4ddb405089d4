// The line wrapper: its own members over OdDbLine, and its property map.
#include "AcadLine.h"

#include <cmath>

#include "AcAxBoundObject.h"
#include "AcAxDocLock.h"
#include "AcAxPoint.h"
#include "DbLine.h"
#include "Ge/GeVector2d.h"
#include "MorvCore.h"

namespace
{
constexpr DISPID kDispIdLength = 7;
constexpr DISPID kDispIdObjectName = 1025;
constexpr UINT kLengthNameId = 111;
constexpr UINT kObjectNameNameId = 110;
constexpr PROPCAT kLengthCategory = 5;
constexpr PROPCAT kNoCategory = -12;

OdDbLinePtr openLine(const AcDbObjectId& id, OdDb::OpenMode mode) { return AcAxOpenBound<OdDbLine>(id, mode); }

// The point in the current UCS, or the WCS point itself when the host says to keep it.
OdGePoint3d toUcs(const OdGePoint3d& wcs)
{
  OdGePoint3d ucs(0.0, 0.0, 0.0);
  return mvdbWcs2Ucs(wcs, ucs) == Morv::eKeepWcsPoint ? wcs : ucs;
}

// Writes a point or vector into the caller's VARIANT as 3 doubles.
template <class Read>
HRESULT getPoint(const AcDbObjectId& id, VARIANT* out, Read read)
{
  if (!out)
    return E_POINTER;
  return runInCatchChain([&] {
    const AcAxPoint3d value = read(*openLine(id, OdDb::kForRead));
    value.setVariant(*out);
    return S_OK;
  });
}

template <class Read>
HRESULT getDouble(const AcDbObjectId& id, double* out, Read read)
{
  if (!out)
    return E_POINTER;
  return runInCatchChain([&] {
    *out = read(*openLine(id, OdDb::kForRead));
    return S_OK;
  });
}
}  // namespace

ACAD_OPMPROPMAP_ENTRY* CAxAcadLine::GetOPMPropertyMap()
{
  static ACAD_OPMPROPMAP_ENTRY map[] = {
      {kLengthNameId, kDispIdLength, kLengthCategory, 0, 0, 0, L"", 0, 1, {}, &GUID_NULL, &GUID_NULL, &IID_IDispatch,
       L""},
      {kObjectNameNameId, kDispIdObjectName, kNoCategory, 0, 0, 0, L"", 0, 1, {}, &GUID_NULL, &GUID_NULL,
       &IID_IDispatch, L""},
      {0, 0, 0, 0, 0, 0, nullptr, 0, 0, {}, nullptr, nullptr, nullptr, nullptr},
  };
  return map;
}

HRESULT CAxAcadLine::CreateObject(AcDbObjectId& objId, AcDbObjectId* pOwnerId, const wchar_t*)
{
  return AcAxCreateEntity<OdDbLine>(objId, pOwnerId);
}

// The change runs with the document locked; a drawing without a database or a document is changed all the same.
template <class Change>
HRESULT CAxAcadLine::lockedPut(Change change)
{
  return runInCatchChain([&] {
    AcAxDocLock lock(m_objId, AcAxDocLock::kNormal);
    const Acad::ErrorStatus es = lock.lockStatus();
    if (es != Acad::eOk && es != Acad::eNoDatabase && es != Acad::eNoDocument)
      throw es;
    change();
    return S_OK;
  });
}

HRESULT CAxAcadLine::get_StartPoint(VARIANT* StartPoint)
{
  return getPoint(m_objId, StartPoint, [](const OdDbLine& l) { return AcAxPoint3d(l.startPoint()); });
}

HRESULT CAxAcadLine::put_StartPoint(VARIANT StartPoint)
{
  return lockedPut([&] {
    const AcAxPoint3d point(StartPoint);
    openLine(m_objId, OdDb::kForWrite)->setStartPoint(point);
  });
}

HRESULT CAxAcadLine::get_EndPoint(VARIANT* EndPoint)
{
  return getPoint(m_objId, EndPoint, [](const OdDbLine& l) { return AcAxPoint3d(l.endPoint()); });
}

HRESULT CAxAcadLine::put_EndPoint(VARIANT EndPoint)
{
  return lockedPut([&] {
    const AcAxPoint3d point(EndPoint);
    openLine(m_objId, OdDb::kForWrite)->setEndPoint(point);
  });
}

HRESULT CAxAcadLine::get_Normal(VARIANT* Normal)
{
  return getPoint(m_objId, Normal, [](const OdDbLine& l) { return AcAxPoint3d(l.normal()); });
}

HRESULT CAxAcadLine::put_Normal(VARIANT Normal)
{
  return lockedPut([&] {
    const AcAxPoint3d point(Normal);
    openLine(m_objId, OdDb::kForWrite)->setNormal(OdGeVector3d(point.x, point.y, point.z));
  });
}

HRESULT CAxAcadLine::get_Thickness(double* Thickness)
{
  return getDouble(m_objId, Thickness, [](const OdDbLine& l) { return l.thickness(); });
}

HRESULT CAxAcadLine::put_Thickness(double Thickness)
{
  return lockedPut([&] { openLine(m_objId, OdDb::kForWrite)->setThickness(Thickness); });
}

HRESULT CAxAcadLine::get_Delta(VARIANT* Delta)
{
  return getPoint(m_objId, Delta, [](const OdDbLine& l) {
    const OdGePoint3d start = toUcs(l.startPoint());
    const OdGePoint3d end = toUcs(l.endPoint());
    return AcAxPoint3d(end.x - start.x, end.y - start.y, end.z - start.z);
  });
}

HRESULT CAxAcadLine::get_Length(double* Length)
{
  return getDouble(m_objId, Length, [](const OdDbLine& l) { return (l.endPoint() - l.startPoint()).length(); });
}

HRESULT CAxAcadLine::get_Angle(ACAD_ANGLE* Angle)
{
  return getDouble(m_objId, Angle, [](const OdDbLine& l) {
    const OdGeVector3d along = l.endPoint() - l.startPoint();
    return OdGeVector2d(along.x, along.y).angle();
  });
}
