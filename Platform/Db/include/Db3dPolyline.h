// A polyline through points in space, each point a vertex object the polyline owns.
#ifndef OD_DB_3D_POLYLINE_H
#define OD_DB_3D_POLYLINE_H

#include <memory>

#include "Db3dPolylineVertex.h"
#include "DbCurve.h"
#include "DbObjectIterator.h"

class OdDbVertexList;

// Vertices become resident with the polyline and are owned by it; before that the polyline keeps them (an
// iterator then answers the null id for each and hands out the kept object). A new polyline is open and empty.
class OdDb3dPolyline : public OdDbCurve
{
public:
  ODRX_DECLARE_MEMBERS(OdDb3dPolyline);
  OdDb3dPolyline();
  ~OdDb3dPolyline() override;

  // Appends the vertex after the last and answers its id (null while the polyline is not resident). Needs the
  // polyline open for write; a null vertex throws OdError(eNullObjectPointer), a resident one eAlreadyInDb.
  OdDbObjectId appendVertex(OdDb3dPolylineVertex* pVertex);
  // The vertices in order; erased ones are skipped unless asked for.
  OdDbObjectIteratorPtr vertexIterator(bool skipErased = true) const;

  bool isClosed() const override;
  void makeClosed();
  void makeOpen();

  // One line per segment between vertices that are not erased (and back to the first when closed), each with
  // the polyline's properties.
  OdResult explode(OdRxObjectPtrArray& entitySet) const override;
  // A Ge polyline through the vertices (back to the first when closed), vertex i at parameter i;
  // eDegenerateGeometry with fewer than two vertices.
  OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const override;
  // Every vertex is transformed, or none: a vertex that cannot be opened for write throws before any moves.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  // The box around the vertices; eInvalidExtents without any.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  // The vertices are copied as new vertices that the copy keeps.
  void copyFrom(const OdRxObject* pSource) override;

protected:
  void addedToDatabase() override;
  // The vertices are erased and unerased with the polyline.
  OdResult subErase(bool erasing) override;

private:
  std::unique_ptr<OdDbVertexList> m_pVertices;
  bool m_closed = false;
};

typedef OdSmartPtr<OdDb3dPolyline> OdDb3dPolylinePtr;

#endif
