// The entities whose shape is solid-modeler geometry, and the isolines of surfaces.
#include "DbClassMembers.h"
#include "DbModelerEntities.h"

#include "OdError.h"

DB_CONS_DEFINE_MEMBERS(OdDb3dSolid, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbRegion, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbBody, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbSurface, OdDbEntity)

namespace
{
OdModelerGeometryExtentsFunc& extentsFunc()
{
  static OdModelerGeometryExtentsFunc func = nullptr;
  return func;
}
}  // namespace

void odDbSetModelerGeometryExtentsFunc(OdModelerGeometryExtentsFunc func)
{
  extentsFunc() = func;
}

OdResult OdDbModelerGeometryEntity::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  if (m_pBody.isNull() || !extentsFunc())
    return eInvalidExtents;
  return extentsFunc()(*m_pBody, extents);
}

void OdDbModelerGeometryEntity::setBody(const OdModelerGeometryPtr& pGeometry)
{
  assertWriteEnabled();
  m_pBody = pGeometry;
}

OdModelerGeometryPtr OdDbModelerGeometryEntity::body() const
{
  assertReadEnabled();
  return m_pBody;
}

OdResult OdDbModelerGeometryEntity::acisOut(OdStreamBuf* pStream, int typeVer) const
{
  assertReadEnabled();
  if (m_pBody.isNull())
    return eInvalidInput;
  return m_pBody->out(pStream, typeVer, true);
}

OdResult OdDbModelerGeometryEntity::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  if (!m_pBody.isNull())
    m_pBody->transformBy(xform);
  return eOk;
}

OdUInt16 OdDbSurface::uIsolineDensity() const
{
  assertReadEnabled();
  return m_uIsolines;
}

void OdDbSurface::setUIsolineDensity(OdUInt16 numIsolines)
{
  assertWriteEnabled();
  m_uIsolines = numIsolines;
}

OdUInt16 OdDbSurface::vIsolineDensity() const
{
  assertReadEnabled();
  return m_vIsolines;
}

void OdDbSurface::setVIsolineDensity(OdUInt16 numIsolines)
{
  assertWriteEnabled();
  m_vIsolines = numIsolines;
}

bool OdDbModelerGeometryEntity::brep(OdBrBrep& brep) const
{
  assertReadEnabled();
  return !m_pBody.isNull() && m_pBody->brep(brep);
}

bool OdDbModelerGeometryEntity::isNull() const
{
  assertReadEnabled();
  return m_pBody.isNull() || m_pBody->bodyType() == 0;
}

OdResult OdDbModelerGeometryEntity::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  if (m_pBody.isNull())
    return eInvalidInput;
  OdResult res = m_pBody->getPlane(plane);
  planarity = res == eOk ? OdDb::kPlanar : OdDb::kNonPlanar;
  return res;
}
