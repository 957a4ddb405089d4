// Points of the drawing.
#include "DbChecks.h"
#include "DbClassMembers.h"
#include "DbPoint.h"
#include "OdError.h"

DB_CONS_DEFINE_MEMBERS(OdDbPoint, OdDbEntity)

OdGePoint3d OdDbPoint::position() const
{
  assertReadEnabled();
  return m_position;
}

void OdDbPoint::setPosition(const OdGePoint3d& position)
{
  assertWriteEnabled();
  DbChecks::input(DbChecks::isFinite(position));
  m_position = position;
}

OdGeVector3d OdDbPoint::normal() const
{
  assertReadEnabled();
  return m_normal;
}

void OdDbPoint::setNormal(const OdGeVector3d& normal)
{
  assertWriteEnabled();
  DbChecks::input(DbChecks::isFinite(normal) && !normal.isZeroLength());
  m_normal = normal.normal();
}

double OdDbPoint::thickness() const
{
  assertReadEnabled();
  return m_thickness;
}

void OdDbPoint::setThickness(double thickness)
{
  assertWriteEnabled();
  DbChecks::input(DbChecks::isFinite(thickness));
  m_thickness = thickness;
}

OdResult OdDbPoint::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdGeVector3d normal = xform * m_normal;
  const OdGePoint3d position = xform * m_position;
  if (normal.isZeroLength() || !DbChecks::isFinite(normal) || !DbChecks::isFinite(position))
    return eInvalidInput;
  m_position = position;
  m_thickness *= normal.length();
  m_normal = normal.normal();
  return eOk;
}

OdResult OdDbPoint::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  extents.addPoint(m_position);
  if (m_thickness != 0.0)
    extents.addPoint(m_position + m_normal * m_thickness);
  return eOk;
}

void OdDbPoint::copyFrom(const OdRxObject* pSource)
{
  OdDbEntity::copyFrom(pSource);
  const OdDbPoint* source = static_cast<const OdDbPoint*>(pSource);
  m_position = source->m_position;
  m_normal = source->m_normal;
  m_thickness = source->m_thickness;
}
