// 3D faces, 2D solids and traces.
#include "DbFace.h"

#include "DbChecks.h"
#include "DbClassMembers.h"
#include "OdError.h"

DB_CONS_DEFINE_MEMBERS(OdDbFace, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbSolid, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbTrace, OdDbEntity)

namespace
{
OdGeExtents3d cornersExtents(const OdGePoint3d (&points)[4])
{
  OdGeExtents3d e;
  for (const OdGePoint3d& p : points)
    e.addPoint(p);
  return e;
}

OdResult cornerAt(const OdGePoint3d (&points)[4], OdUInt16 index, OdGePoint3d& point)
{
  if (index > 3)
    return eInvalidIndex;
  point = points[index];
  return eOk;
}

OdResult setCornerAt(OdGePoint3d (&points)[4], OdUInt16 index, const OdGePoint3d& point)
{
  if (index > 3)
    return eInvalidIndex;
  if (!DbChecks::isFinite(point))
    return eInvalidInput;
  points[index] = point;
  return eOk;
}
}  // namespace

OdResult OdDbFace::getVertexAt(OdUInt16 index, OdGePoint3d& point) const
{
  assertReadEnabled();
  return cornerAt(m_points, index, point);
}

OdResult OdDbFace::setVertexAt(OdUInt16 index, const OdGePoint3d& point)
{
  assertWriteEnabled();
  return setCornerAt(m_points, index, point);
}

OdResult OdDbFace::isEdgeVisibleAt(OdUInt16 index, bool& visible) const
{
  assertReadEnabled();
  if (index > 3)
    return eInvalidIndex;
  visible = !m_invisible[index];
  return eOk;
}

OdResult OdDbFace::makeEdgeInvisibleAt(OdUInt16 index)
{
  assertWriteEnabled();
  if (index > 3)
    return eInvalidIndex;
  m_invisible[index] = true;
  return eOk;
}

OdResult OdDbFace::makeEdgeVisibleAt(OdUInt16 index)
{
  assertWriteEnabled();
  if (index > 3)
    return eInvalidIndex;
  m_invisible[index] = false;
  return eOk;
}

OdResult OdDbFace::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  for (OdGePoint3d& p : m_points)
    p = xform * p;
  return eOk;
}

OdResult OdDbFace::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = cornersExtents(m_points);
  return eOk;
}

void OdDbFace::copyFrom(const OdRxObject* pSource)
{
  OdDbEntity::copyFrom(pSource);
  const auto* s = static_cast<const OdDbFace*>(pSource);
  for (int i = 0; i < 4; ++i)
  {
    m_points[i] = s->m_points[i];
    m_invisible[i] = s->m_invisible[i];
  }
}

OdResult OdDbCornerShape::getPointAt(OdUInt16 index, OdGePoint3d& point) const
{
  assertReadEnabled();
  return cornerAt(m_points, index, point);
}

OdResult OdDbCornerShape::setPointAt(OdUInt16 index, const OdGePoint3d& point)
{
  assertWriteEnabled();
  return setCornerAt(m_points, index, point);
}

OdGeVector3d OdDbCornerShape::normal() const
{
  assertReadEnabled();
  return m_normal;
}

void OdDbCornerShape::setNormal(const OdGeVector3d& normal)
{
  assertWriteEnabled();
  if (normal.isZeroLength())
    throw OdError(eInvalidInput);
  m_normal = normal.normal();
}

double OdDbCornerShape::thickness() const
{
  assertReadEnabled();
  return m_thickness;
}

void OdDbCornerShape::setThickness(double thickness)
{
  assertWriteEnabled();
  m_thickness = thickness;
}

OdResult OdDbCornerShape::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  OdGeVector3d n = xform * m_normal;
  if (n.isZeroLength())
    return eInvalidInput;
  for (OdGePoint3d& p : m_points)
    p = xform * p;
  m_thickness *= n.length();
  m_normal = n.normal();
  return eOk;
}

OdResult OdDbCornerShape::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = cornersExtents(m_points);
  if (m_thickness != 0.0)
    for (const OdGePoint3d& p : m_points)
      extents.addPoint(p + m_normal * m_thickness);
  return eOk;
}

void OdDbCornerShape::copyFrom(const OdRxObject* pSource)
{
  OdDbEntity::copyFrom(pSource);
  const auto* s = static_cast<const OdDbCornerShape*>(pSource);
  for (int i = 0; i < 4; ++i)
    m_points[i] = s->m_points[i];
  m_normal = s->m_normal;
  m_thickness = s->m_thickness;
}
