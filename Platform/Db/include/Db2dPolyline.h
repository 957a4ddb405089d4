// The 2D polyline of separate vertex objects: points of the plane of its normal at its elevation, bulged or
// straight segments between them.
#ifndef OD_DB_2D_POLYLINE_H
#define OD_DB_2D_POLYLINE_H

#include <memory>

#include "DbCurve.h"
#include "DbObjectIterator.h"
#include "DbVertex.h"

class OdDbVertexList;

// A vertex of a 2D polyline: a point of the polyline's object coordinate system (z is the elevation) and the bulge
// of the segment that starts there. A new vertex is at the origin without bulge.
class OdDb2dVertex : public OdDbVertex
{
public:
  ODRX_DECLARE_MEMBERS(OdDb2dVertex);

  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);
  double bulge() const;
  void setBulge(double bulge);
  void copyFrom(const OdRxObject* pSource) override;

private:
  OdGePoint3d m_position;
  double m_bulge = 0.0;
};
typedef OdSmartPtr<OdDb2dVertex> OdDb2dVertexPtr;

// Vertices become resident with the polyline and are owned by it, as for 3D polylines. A new polyline has no
// vertex, normal (0, 0, 1), elevation 0, is open.
class OdDb2dPolyline : public OdDbCurve
{
public:
  ODRX_DECLARE_MEMBERS(OdDb2dPolyline);
  OdDb2dPolyline();
  ~OdDb2dPolyline() override;

  OdDbObjectId appendVertex(OdDb2dVertex* pVertex);
  OdDbObjectIteratorPtr vertexIterator(bool skipErased = true) const;
  bool isClosed() const override;
  void makeClosed();
  void makeOpen();
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  double elevation() const;
  void setElevation(double elevation);

  // The world point of a vertex position.
  OdGePoint3d vertexPosition(const OdDb2dVertex& vertex) const;
  // Lines and arcs (arcs counter-clockwise about the normal, so a negative bulge gives an arc from the segment's end
  // to its start), one per segment that is not a point, in order.
  OdResult explode(OdRxObjectPtrArray& entitySet) const override;
  // The length of the segments up to the parameter (vertex i at parameter i, erased vertices not counted).
  OdResult getDistAtParam(double param, double& dist) const override;
  // The area of the outline closed back to its start, bulges included; eDegenerateGeometry without a vertex.
  OdResult getArea(double& area) const override;
  // One polyline of new vertices, as lightweight polylines offset (OdDbPolyline::getOffsetCurves).
  OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;
  // A composite curve of the segments; eDegenerateGeometry without one.
  OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdResult getStartPoint(OdGePoint3d& point) const override;
  OdResult getEndPoint(OdGePoint3d& point) const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  // Similarity transformations only, which keep arcs arcs (eNotApplicable otherwise, nothing changed): the vertices
  // follow in the plane of the transformed normal, their bulges turned over by a mirroring.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  void addedToDatabase() override;
  // The vertices are erased and unerased with the polyline.
  OdResult subErase(bool erasing) override;

private:
  std::unique_ptr<OdDbVertexList> m_pVertices;
  bool m_closed = false;
  OdGeVector3d m_normal;
  double m_elevation = 0.0;
};
typedef OdSmartPtr<OdDb2dPolyline> OdDb2dPolylinePtr;

#endif
