// Construction lines and rays.
#include <cmath>

#include "DbChecks.h"
#include "DbClassMembers.h"
#include "DbRay.h"
#include "DbXline.h"

DB_CONS_DEFINE_MEMBERS(OdDbXline, OdDbCurve)
DB_CONS_DEFINE_MEMBERS(OdDbRay, OdDbCurve)

using DbChecks::input;
using DbChecks::isFinite;

OdDbEndlessLine::OdDbEndlessLine() : m_direction(1.0, 0.0, 0.0) {}

OdGePoint3d OdDbEndlessLine::basePoint() const
{
  assertReadEnabled();
  return m_base;
}

void OdDbEndlessLine::setBasePoint(const OdGePoint3d& point)
{
  assertWriteEnabled();
  input(isFinite(point));
  m_base = point;
}

OdGeVector3d OdDbEndlessLine::unitDir() const
{
  assertReadEnabled();
  return m_direction;
}

void OdDbEndlessLine::setUnitDir(const OdGeVector3d& direction)
{
  assertWriteEnabled();
  input(isFinite(direction) && !direction.isZeroLength());
  m_direction = direction.normal();
}

OdGePoint3d OdDbEndlessLine::secondPoint() const
{
  assertReadEnabled();
  return m_base + m_direction;
}

OdResult OdDbXline::getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const
{
  assertReadEnabled();
  if (!std::isfinite(offsetDist))
    return eInvalidInput;
  const OdGeVector3d across = m_direction.crossProduct(OdGeVector3d::kZAxis);
  if (across.isZeroLength())
    return eDegenerateGeometry;
  OdDbXlinePtr offset = odDbCreateObject<OdDbXline>();
  copyEntityPropertiesTo(*offset);
  offset->m_base = m_base + across.normal() * offsetDist;
  offset->m_direction = m_direction;
  offsetCurves.push_back(OdRxObjectPtr(offset.get()));
  return eOk;
}

OdResult OdDbEndlessLine::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  if (!DbChecks::isSimilarity(xform))
    return eInvalidInput;
  m_base = xform * m_base;
  m_direction = (xform * m_direction).normal();
  return eOk;
}

OdResult OdDbEndlessLine::getGeomExtents(OdGeExtents3d&) const
{
  assertReadEnabled();
  return eInvalidExtents;
}

void OdDbEndlessLine::copyFrom(const OdRxObject* pSource)
{
  OdDbCurve::copyFrom(pSource);
  const auto* source = static_cast<const OdDbEndlessLine*>(pSource);
  m_base = source->m_base;
  m_direction = source->m_direction;
}
