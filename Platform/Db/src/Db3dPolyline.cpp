// 3D polylines and their vertices.
#include "Db3dPolyline.h"

#include "DbChecks.h"
#include "DbClassMembers.h"
#include "DbDatabase.h"
#include "DbLine.h"
#include "DbVertexList.h"

DB_NO_CONS_DEFINE_MEMBERS(OdDbVertex, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDb3dPolylineVertex, OdDbVertex)
DB_CONS_DEFINE_MEMBERS(OdDb3dPolyline, OdDbCurve)

// ---- OdDb3dPolylineVertex

OdGePoint3d OdDb3dPolylineVertex::position() const
{
  assertReadEnabled();
  return m_position;
}

void OdDb3dPolylineVertex::setPosition(const OdGePoint3d& position)
{
  assertWriteEnabled();
  DbChecks::input(DbChecks::isFinite(position));
  m_position = position;
}

OdResult OdDb3dPolylineVertex::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  m_position = xform * m_position;
  return eOk;
}

OdResult OdDb3dPolylineVertex::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  extents.addPoint(m_position);
  return eOk;
}

void OdDb3dPolylineVertex::copyFrom(const OdRxObject* pSource)
{
  OdDbEntity::copyFrom(pSource);
  m_position = static_cast<const OdDb3dPolylineVertex*>(pSource)->m_position;
}

// ---- OdDb3dPolyline

namespace
{
OdGePoint3d positionOf(const OdDbVertexPtr& vertex)
{
  return static_cast<const OdDb3dPolylineVertex*>(vertex.get())->position();
}
}  // namespace

OdDb3dPolyline::OdDb3dPolyline() : m_pVertices(new OdDbVertexList) {}

OdDb3dPolyline::~OdDb3dPolyline() = default;

OdDbObjectId OdDb3dPolyline::appendVertex(OdDb3dPolylineVertex* pVertex)
{
  assertWriteEnabled();
  return m_pVertices->append(*this, pVertex);
}

OdDbObjectIteratorPtr OdDb3dPolyline::vertexIterator(bool skipErased) const
{
  assertReadEnabled();
  return m_pVertices->newIterator(skipErased);
}

bool OdDb3dPolyline::isClosed() const
{
  assertReadEnabled();
  return m_closed;
}

void OdDb3dPolyline::makeClosed()
{
  assertWriteEnabled();
  m_closed = true;
}

void OdDb3dPolyline::makeOpen()
{
  assertWriteEnabled();
  m_closed = false;
}

OdResult OdDb3dPolyline::explode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  const std::vector<OdDbVertexPtr> vertices = m_pVertices->open(OdDb::kForRead);
  std::vector<OdGePoint3d> points;
  points.reserve(vertices.size() + 1);
  for (const OdDbVertexPtr& vertex : vertices)
    points.push_back(positionOf(vertex));
  if (m_closed && points.size() > 2)
    points.push_back(points.front());
  for (size_t i = 1; i < points.size(); ++i)
  {
    OdDbLinePtr line = odDbCreateObject<OdDbLine>();
    copyEntityPropertiesTo(*line);
    line->setStartPoint(points[i - 1]);
    line->setEndPoint(points[i]);
    entitySet.push_back(OdRxObjectPtr(line.get()));
  }
  return eOk;
}

OdResult OdDb3dPolyline::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  for (const OdDbVertexPtr& vertex : m_pVertices->open(OdDb::kForWrite))
    vertex->transformBy(xform);
  return eOk;
}

OdResult OdDb3dPolyline::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  const std::vector<OdDbVertexPtr> vertices = m_pVertices->open(OdDb::kForRead);
  if (vertices.empty())
    return eInvalidExtents;
  extents = OdGeExtents3d();
  for (const OdDbVertexPtr& vertex : vertices)
    extents.addPoint(positionOf(vertex));
  return eOk;
}

void OdDb3dPolyline::copyFrom(const OdRxObject* pSource)
{
  OdDbCurve::copyFrom(pSource);
  const auto* source = static_cast<const OdDb3dPolyline*>(pSource);
  std::unique_ptr<OdDbVertexList> copies(new OdDbVertexList);
  source->m_pVertices->copyInto<OdDb3dPolylineVertex>(*copies, *this);
  m_pVertices = std::move(copies);
  m_closed = source->m_closed;
}

void OdDb3dPolyline::addedToDatabase() { m_pVertices->makeResident(*this); }

OdResult OdDb3dPolyline::subErase(bool erasing) { return m_pVertices->erase(erasing); }
