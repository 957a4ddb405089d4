// Construction lines.
#include <cmath>

#include "DbChecks.h"
#include "DbClassMembers.h"
#include "DbXline.h"

DB_CONS_DEFINE_MEMBERS(OdDbXline, OdDbCurve)

using DbChecks::input;
using DbChecks::isFinite;

OdDbXline::OdDbXline() : m_direction(1.0, 0.0, 0.0) {}

OdGePoint3d OdDbXline::basePoint() const
{
  assertReadEnabled();
  return m_base;
}

void OdDbXline::setBasePoint(const OdGePoint3d& point)
{
  assertWriteEnabled();
  input(isFinite(point));
  m_base = point;
}

OdGeVector3d OdDbXline::unitDir() const
{
  assertReadEnabled();
  return m_direction;
}

void OdDbXline::setUnitDir(const OdGeVector3d& direction)
{
  assertWriteEnabled();
  input(isFinite(direction) && !direction.isZeroLength());
  m_direction = direction.normal();
}

OdGePoint3d OdDbXline::secondPoint() const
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

OdResult OdDbXline::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  if (!DbChecks::isSimilarity(xform))
    return eInvalidInput;
  m_base = xform * m_base;
  m_direction = (xform * m_direction).normal();
  return eOk;
}

OdResult OdDbXline::getGeomExtents(OdGeExtents3d&) const
{
  assertReadEnabled();
  return eInvalidExtents;
}

void OdDbXline::copyFrom(const OdRxObject* pSource)
{
  OdDbCurve::copyFrom(pSource);
  const auto* source = static_cast<const OdDbXline*>(pSource);
  m_base = source->m_base;
  m_direction = source->m_direction;
}
