// Entities and curves: common properties, database defaults, lines with their offset curves, 3D polylines.
#include "Db3dPolyline.h"
#include "DbClassMembers.h"
#include "DbDatabase.h"
#include "DbLine.h"

DB_NO_CONS_DEFINE_MEMBERS(OdDbEntity, OdDbObject)
DB_NO_CONS_DEFINE_MEMBERS(OdDbCurve, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbLine, OdDbCurve)
DB_CONS_DEFINE_MEMBERS(OdDb3dPolyline, OdDbCurve)

// ---- OdDbEntity

OdDbObjectId OdDbEntity::layerId() const
{
  assertReadEnabled();
  return m_layerId;
}

void OdDbEntity::setLayer(OdDbObjectId layerId)
{
  assertWriteEnabled();
  m_layerId = layerId;
}

OdDbObjectId OdDbEntity::linetypeId() const
{
  assertReadEnabled();
  return m_linetypeId;
}

void OdDbEntity::setLinetype(OdDbObjectId linetypeId)
{
  assertWriteEnabled();
  m_linetypeId = linetypeId;
}

OdCmEntityColor OdDbEntity::entityColor() const
{
  assertReadEnabled();
  return m_color;
}

OdUInt16 OdDbEntity::colorIndex() const
{
  assertReadEnabled();
  return static_cast<OdUInt16>(m_color.colorIndex());
}

void OdDbEntity::setColorIndex(OdUInt16 colorIndex)
{
  assertWriteEnabled();
  m_color.setColorIndex(static_cast<OdInt16>(colorIndex));
}

double OdDbEntity::linetypeScale() const
{
  assertReadEnabled();
  return m_linetypeScale;
}

void OdDbEntity::setLinetypeScale(double scale)
{
  assertWriteEnabled();
  if (!(scale > 0.0))
    throw OdError(eInvalidInput);
  m_linetypeScale = scale;
}

OdDb::LineWeight OdDbEntity::lineWeight() const
{
  assertReadEnabled();
  return m_lineWeight;
}

void OdDbEntity::setLineWeight(OdDb::LineWeight weight)
{
  assertWriteEnabled();
  m_lineWeight = weight;
}

void OdDbEntity::setDatabaseDefaults(OdDbDatabase* pDb, bool)
{
  assertWriteEnabled();
  if (!pDb)
    pDb = database();
  if (!pDb)
    throw OdError(eNoDatabase);
  m_layerId = pDb->getCLAYER();
  m_linetypeId = pDb->getCELTYPE();
  m_color = pDb->getCECOLOR();
  m_linetypeScale = pDb->getCELTSCALE();
  m_lineWeight = pDb->getCELWEIGHT();
}

void OdDbEntity::copyEntityPropertiesTo(OdDbEntity& target) const
{
  target.m_layerId = m_layerId;
  target.m_linetypeId = m_linetypeId;
  target.m_color = m_color;
  target.m_linetypeScale = m_linetypeScale;
  target.m_lineWeight = m_lineWeight;
}

// ---- OdDbCurve

OdResult OdDbCurve::getOffsetCurves(double, OdRxObjectPtrArray&) const { return eNotImplemented; }

// ---- OdDbLine

OdDbLine::OdDbLine() : m_normal(0.0, 0.0, 1.0) {}

OdGePoint3d OdDbLine::startPoint() const
{
  assertReadEnabled();
  return m_start;
}

void OdDbLine::setStartPoint(const OdGePoint3d& point)
{
  assertWriteEnabled();
  m_start = point;
}

OdGePoint3d OdDbLine::endPoint() const
{
  assertReadEnabled();
  return m_end;
}

void OdDbLine::setEndPoint(const OdGePoint3d& point)
{
  assertWriteEnabled();
  m_end = point;
}

OdGeVector3d OdDbLine::normal() const
{
  assertReadEnabled();
  return m_normal;
}

void OdDbLine::setNormal(const OdGeVector3d& normal)
{
  assertWriteEnabled();
  if (normal.isZeroLength())
    throw OdError(eInvalidInput);
  m_normal = normal.normal();
}

double OdDbLine::thickness() const
{
  assertReadEnabled();
  return m_thickness;
}

void OdDbLine::setThickness(double thickness)
{
  assertWriteEnabled();
  m_thickness = thickness;
}

OdResult OdDbLine::getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const
{
  assertReadEnabled();
  const OdGeVector3d along = m_end - m_start;
  const OdGeVector3d across = along.crossProduct(m_normal);
  if (along.isZeroLength() || across.isZeroLength())
    return eDegenerateGeometry;
  const OdGeVector3d shift = across.normal() * offsetDist;
  OdDbLinePtr offset = odDbCreateObject<OdDbLine>();
  copyEntityPropertiesTo(*offset);
  offset->m_start = m_start + shift;
  offset->m_end = m_end + shift;
  offset->m_normal = m_normal;
  offset->m_thickness = m_thickness;
  offsetCurves.push_back(OdRxObjectPtr(offset.get()));
  return eOk;
}
