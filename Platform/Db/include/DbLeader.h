// Leaders: a line of vertices from an arrow head to an annotation, drawn straight or as a spline.
#ifndef OD_DB_LEADER_H
#define OD_DB_LEADER_H

#include "DbEntity.h"
#include "Ge/GePoint3dArray.h"

// A new leader has no vertex, no annotation, is straight and has an arrow head. Vertices must be finite
// (OdError(eInvalidInput) otherwise, nothing changed).
class OdDbLeader : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbLeader);

  // Appends the vertex after the last one; answers true.
  bool appendVertex(const OdGePoint3d& point);
  int numVertices() const;
  // The vertex at the index; eInvalidIndex outside 0 .. numVertices() - 1.
  OdResult vertexAt(int index, OdGePoint3d& point) const;

  // The entity the leader points at (our choice: an entity of the leader's drawing, or of any drawing while the
  // leader is in none): the null id detaches it; an id that does not open answers its open status, one of
  // another drawing eInvalidInput, an object that is not an entity eNotThatKindOfClass; nothing changes then.
  OdResult attachAnnotation(const OdDbObjectId& annotationId);
  OdDbObjectId annotationObjId() const;
  // Checks the leader against its annotation: eOk without one; an annotation erased since it was attached
  // answers its open status. The vertices are kept as they were given (our choice: no hook line is added).
  OdResult evaluateLeader();

  bool isSplined() const;
  void setToSplineLeader();
  void setToStraightLeader();
  bool hasArrowHead() const;
  void enableArrowHead();
  void disableArrowHead();

  // The vertices move; any transformation that keeps them finite.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  // The box of the vertices; eInvalidExtents without vertices.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  OdResult checkedAnnotation(const OdDbObjectId& annotationId) const;

  OdGePoint3dArray m_vertices;
  OdDbObjectId m_annotation;
  bool m_splined = false;
  bool m_arrowHead = true;
};

typedef OdSmartPtr<OdDbLeader> OdDbLeaderPtr;

#endif
