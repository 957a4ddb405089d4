// The line wrapper: its own members over OdDbLine, and its property map.
#include "AcadLine.h"

#include <cmath>

#include "AcAxMemberShapes.h"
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

// The point in the current UCS, or the WCS point itself when the host says to keep it.
OdGePoint3d toUcs(const OdGePoint3d& wcs)
{
  OdGePoint3d ucs(0.0, 0.0, 0.0);
  return mvdbWcs2Ucs(wcs, ucs) == Morv::eKeepWcsPoint ? wcs : ucs;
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

HRESULT CAxAcadLine::get_Delta(VARIANT* Delta)
{
  return AcAxGetPoint<OdDbLine, AcAxPoint3d>(m_objId, Delta, AcAxOut::kClear, [](const OdDbLine& l) {
    const OdGePoint3d start = toUcs(l.startPoint());
    const OdGePoint3d end = toUcs(l.endPoint());
    return AcAxPoint3d(end.x - start.x, end.y - start.y, end.z - start.z);
  });
}

HRESULT CAxAcadLine::get_Length(double* Length)
{
  return AcAxGetValue<OdDbLine>(m_objId, Length,
                                [](const OdDbLine& l) { return (l.endPoint() - l.startPoint()).length(); });
}

HRESULT CAxAcadLine::get_Angle(ACAD_ANGLE* Angle)
{
  return AcAxGetValue<OdDbLine>(m_objId, Angle, [](const OdDbLine& l) {
    const OdGeVector3d along = l.endPoint() - l.startPoint();
    return OdGeVector2d(along.x, along.y).angle();
  });
}
