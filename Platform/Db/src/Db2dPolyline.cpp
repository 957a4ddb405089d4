// 2D polylines and their vertices.
#include "Db2dPolyline.h"

#include "DbArc.h"
#include "DbChecks.h"
#include "DbClassMembers.h"
#include "DbLine.h"
#include "DbPolyline.h"
#include "DbVertexList.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeCompositeCurve3d.h"
#include "Ge/GePlane.h"
#include "OdError.h"

DB_CONS_DEFINE_MEMBERS(OdDb2dVertex, OdDbVertex)
DB_CONS_DEFINE_MEMBERS(OdDb2dPolyline, OdDbCurve)

OdGePoint3d OdDb2dVertex::position() const
{
  assertReadEnabled();
  return m_position;
}

void OdDb2dVertex::setPosition(const OdGePoint3d& position)
{
  assertWriteEnabled();
  DbChecks::input(DbChecks::isFinite(position));
  m_position = position;
}

double OdDb2dVertex::bulge() const
{
  assertReadEnabled();
  return m_bulge;
}

void OdDb2dVertex::setBulge(double bulge)
{
  assertWriteEnabled();
  m_bulge = bulge;
}

void OdDb2dVertex::copyFrom(const OdRxObject* pSource)
{
  OdDbEntity::copyFrom(pSource);
  const auto* s = static_cast<const OdDb2dVertex*>(pSource);
  m_position = s->m_position;
  m_bulge = s->m_bulge;
}

OdDb2dPolyline::OdDb2dPolyline() : m_pVertices(new OdDbVertexList), m_normal(0.0, 0.0, 1.0) {}

OdDb2dPolyline::~OdDb2dPolyline() = default;

OdDbObjectId OdDb2dPolyline::appendVertex(OdDb2dVertex* pVertex)
{
  assertWriteEnabled();
  return m_pVertices->append(*this, pVertex);
}

OdDbObjectIteratorPtr OdDb2dPolyline::vertexIterator(bool skipErased) const
{
  assertReadEnabled();
  return m_pVertices->newIterator(skipErased);
}

bool OdDb2dPolyline::isClosed() const
{
  assertReadEnabled();
  return m_closed;
}

void OdDb2dPolyline::makeClosed()
{
  assertWriteEnabled();
  m_closed = true;
}

void OdDb2dPolyline::makeOpen()
{
  assertWriteEnabled();
  m_closed = false;
}

OdGeVector3d OdDb2dPolyline::normal() const
{
  assertReadEnabled();
  return m_normal;
}

void OdDb2dPolyline::setNormal(const OdGeVector3d& normal)
{
  assertWriteEnabled();
  if (normal.isZeroLength())
    throw OdError(eInvalidInput);
  m_normal = normal.normal();
}

double OdDb2dPolyline::elevation() const
{
  assertReadEnabled();
  return m_elevation;
}

void OdDb2dPolyline::setElevation(double elevation)
{
  assertWriteEnabled();
  m_elevation = elevation;
}

OdGePoint3d OdDb2dPolyline::vertexPosition(const OdDb2dVertex& vertex) const
{
  OdGePoint3d p = vertex.position();
  return OdGeMatrix3d::planeToWorld(m_normal) * OdGePoint3d(p.x, p.y, m_elevation);
}

namespace
{
// The same path as a lightweight polyline (not in a database), which knows its segments.
OdDbPolylinePtr asLightweight(const OdDb2dPolyline& poly, const OdDbVertexList& vertices)
{
  OdDbPolylinePtr lw = odDbCreateObject<OdDbPolyline>();
  lw->setNormal(poly.normal());
  lw->setElevation(poly.elevation());
  lw->setClosed(poly.isClosed());
  unsigned i = 0;
  for (const OdDbVertexPtr& v : vertices.open(OdDb::kForRead))
  {
    const auto* vertex = static_cast<const OdDb2dVertex*>(v.get());
    OdGePoint3d p = vertex->position();
    lw->addVertexAt(i++, OdGePoint2d(p.x, p.y), vertex->bulge());
  }
  return lw;
}
}  // namespace

OdResult OdDb2dPolyline::explode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  OdRxObjectPtrArray pieces;
  OdResult res = asLightweight(*this, *m_pVertices)->explode(pieces);
  for (const OdRxObjectPtr& piece : pieces)
  {
    copyEntityPropertiesTo(*static_cast<OdDbEntity*>(piece.get()));
    entitySet.push_back(piece);
  }
  return res;
}

OdResult OdDb2dPolyline::getDistAtParam(double param, double& dist) const
{
  assertReadEnabled();
  return asLightweight(*this, *m_pVertices)->getDistAtParam(param, dist);
}

OdResult OdDb2dPolyline::getArea(double& area) const
{
  assertReadEnabled();
  return asLightweight(*this, *m_pVertices)->getArea(area);
}

OdResult OdDb2dPolyline::getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const
{
  assertReadEnabled();
  OdRxObjectPtrArray moved;
  const OdResult res = asLightweight(*this, *m_pVertices)->getOffsetCurves(offsetDist, moved);
  if (res != eOk)
    return res;
  const auto* lw = static_cast<const OdDbPolyline*>(moved[0].get());
  OdDb2dPolylinePtr offset = odDbCreateObject<OdDb2dPolyline>();
  copyEntityPropertiesTo(*offset);
  offset->m_normal = m_normal;
  offset->m_elevation = m_elevation;
  offset->m_closed = m_closed;
  for (unsigned i = 0; i < lw->numVerts(); ++i)
  {
    OdGePoint2d point;
    lw->getPointAt(i, point);
    OdDb2dVertexPtr vertex = odDbCreateObject<OdDb2dVertex>();
    vertex->setPosition(OdGePoint3d(point.x, point.y, m_elevation));
    vertex->setBulge(lw->getBulgeAt(i));
    offset->appendVertex(vertex.get());
  }
  offsetCurves.push_back(OdRxObjectPtr(offset.get()));
  return eOk;
}

OdResult OdDb2dPolyline::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol) const
{
  assertReadEnabled();
  return asLightweight(*this, *m_pVertices)->getOdGeCurve(pGeCurve, tol);
}

OdResult OdDb2dPolyline::getStartPoint(OdGePoint3d& point) const
{
  assertReadEnabled();
  return asLightweight(*this, *m_pVertices)->getStartPoint(point);
}

OdResult OdDb2dPolyline::getEndPoint(OdGePoint3d& point) const
{
  assertReadEnabled();
  return asLightweight(*this, *m_pVertices)->getEndPoint(point);
}

OdResult OdDb2dPolyline::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  plane = OdGePlane(OdGeMatrix3d::planeToWorld(m_normal) * OdGePoint3d(0.0, 0.0, m_elevation), m_normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDb2dPolyline::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  if (!xform.isUniScaledOrtho())
    return eNotApplicable;
  const OdGeVector3d normal = (xform * m_normal).normal();
  const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlane(normal);
  const bool mirrored = xform.det() < 0.0;
  for (const OdDbVertexPtr& vertex : m_pVertices->open(OdDb::kForWrite))
  {
    OdDb2dVertex* v = static_cast<OdDb2dVertex*>(vertex.get());
    const OdGePoint3d p = toPlane * (xform * vertexPosition(*v));
    v->setPosition(OdGePoint3d(p.x, p.y, p.z));
    if (mirrored)
      v->setBulge(-v->bulge());
  }
  const OdGePoint3d onPlane = OdGeMatrix3d::planeToWorld(m_normal) * OdGePoint3d(0.0, 0.0, m_elevation);
  m_elevation = (toPlane * (xform * onPlane)).z;
  m_normal = normal;
  return eOk;
}

OdResult OdDb2dPolyline::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  return asLightweight(*this, *m_pVertices)->getGeomExtents(extents);
}

void OdDb2dPolyline::copyFrom(const OdRxObject* pSource)
{
  OdDbCurve::copyFrom(pSource);
  const auto* source = static_cast<const OdDb2dPolyline*>(pSource);
  std::unique_ptr<OdDbVertexList> copies(new OdDbVertexList);
  source->m_pVertices->copyInto<OdDb2dVertex>(*copies, *this);
  m_pVertices = std::move(copies);
  m_closed = source->m_closed;
  m_normal = source->m_normal;
  m_elevation = source->m_elevation;
}

void OdDb2dPolyline::addedToDatabase() { m_pVertices->makeResident(*this); }

OdResult OdDb2dPolyline::subErase(bool erasing) { return m_pVertices->erase(erasing); }
