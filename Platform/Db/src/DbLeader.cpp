// Leaders.
#include "DbLeader.h"

#include "DbChecks.h"
#include "DbClassMembers.h"
#include "DbDatabase.h"
#include "OdError.h"

// Stores a leader as an ordered list of 3D vertices, an optional annotation id and two flags
// (splined, arrowhead). Every getter first asserts the object is open for read and every setter
// that it is open for write. Attaching an annotation and evaluateLeader share one check,
// checkedAnnotation. transformBy and getGeomExtents work only on the vertices, and copyFrom copies
// all four fields after the base entity's data.
DB_CONS_DEFINE_MEMBERS(OdDbLeader, OdDbEntity)

bool OdDbLeader::appendVertex(const OdGePoint3d& point)
{
  assertWriteEnabled();
  DbChecks::input(DbChecks::isFinite(point));
  m_vertices.push_back(point);
  return true;
}

int OdDbLeader::numVertices() const
{
  assertReadEnabled();
  return static_cast<int>(m_vertices.size());
}

OdResult OdDbLeader::vertexAt(int index, OdGePoint3d& point) const
{
  assertReadEnabled();
  // Valid indexes run from 0 to numVertices() - 1; with three vertices, index 3 or -1 returns
  // eInvalidIndex and leaves point as it was.
  if (index < 0 || index >= static_cast<int>(m_vertices.size()))
    return eInvalidIndex;
  point = m_vertices[static_cast<unsigned>(index)];
  return eOk;
}

// The annotation must open, must be in the leader's database when the leader has one, and must be
// an entity; a leader outside any database skips the database test.
OdResult OdDbLeader::checkedAnnotation(const OdDbObjectId& annotationId) const
{
  OdDbObjectPtr annotation;
  const OdResult res = annotationId.openObject(annotation, OdDb::kForRead, false);
  if (res != eOk)
    return res;
  if (database() && annotationId.database() != database())
    return eInvalidInput;
  return annotation->isKindOf(OdDbEntity::desc()) ? eOk : eNotThatKindOfClass;
}

OdResult OdDbLeader::attachAnnotation(const OdDbObjectId& annotationId)
{
  assertWriteEnabled();
  // A null id detaches the annotation without any check; any other id is stored only when
  // checkedAnnotation returns eOk.
  if (!annotationId.isNull())
    if (const OdResult res = checkedAnnotation(annotationId); res != eOk)
      return res;
  m_annotation = annotationId;
  return eOk;
}

OdDbObjectId OdDbLeader::annotationObjId() const
{
  assertReadEnabled();
  return m_annotation;
}

OdResult OdDbLeader::evaluateLeader()
{
  assertWriteEnabled();
  // Only re-runs the annotation check, so an annotation that was erased or changed class since
  // attaching now gives an error; with no annotation it returns eOk.
  return m_annotation.isNull() ? eOk : checkedAnnotation(m_annotation);
}

bool OdDbLeader::isSplined() const
{
  assertReadEnabled();
  return m_splined;
}

void OdDbLeader::setToSplineLeader()
{
  assertWriteEnabled();
  m_splined = true;
}

void OdDbLeader::setToStraightLeader()
{
  assertWriteEnabled();
  m_splined = false;
}

bool OdDbLeader::hasArrowHead() const
{
  assertReadEnabled();
  return m_arrowHead;
}

void OdDbLeader::enableArrowHead()
{
  assertWriteEnabled();
  m_arrowHead = true;
}

void OdDbLeader::disableArrowHead()
{
  assertWriteEnabled();
  m_arrowHead = false;
}

OdResult OdDbLeader::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // The points are built in a separate array, so a transform that makes any point non-finite
  // returns eInvalidInput and leaves every vertex unchanged.
  OdGePoint3dArray moved;
  for (const OdGePoint3d& p : m_vertices)
  {
    moved.push_back(xform * p);
    if (!DbChecks::isFinite(moved.last()))
      return eInvalidInput;
  }
  m_vertices = moved;
  return eOk;
}

OdResult OdDbLeader::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  // A leader with no vertices has no extents; the output is left untouched.
  if (m_vertices.empty())
    return eInvalidExtents;
  extents = OdGeExtents3d();
  for (const OdGePoint3d& p : m_vertices)
    extents.addPoint(p);
  return eOk;
}

void OdDbLeader::copyFrom(const OdRxObject* pSource)
{
  OdDbEntity::copyFrom(pSource);
  const auto* source = static_cast<const OdDbLeader*>(pSource);
  m_vertices = source->m_vertices;
  m_annotation = source->m_annotation;
  m_splined = source->m_splined;
  m_arrowHead = source->m_arrowHead;
}
