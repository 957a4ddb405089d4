// The lightweight polyline: vertices in the plane of its normal at its elevation, straight or bulged segments.
#ifndef OD_DB_POLYLINE_H
#define OD_DB_POLYLINE_H

#include "DbCurve.h"
#include "Ge/GePoint2d.h"

class OdGeCircArc3d;
struct DbBulgeOutline;
class OdGeLineSeg3d;

// Vertices are points of the object coordinate system of the normal (its arbitrary axes) at the elevation. The
// segment from vertex i to the next has bulge b = tan(included angle / 4), positive counter-clockwise about the
// normal. Vertex i lies at parameter i. A new polyline has no vertex, normal (0, 0, 1), elevation 0, is open.
class OdDbPolyline : public OdDbCurve
{
public:
  ODRX_DECLARE_MEMBERS(OdDbPolyline);
  OdDbPolyline();

  enum SegType
  {
    kLine = 0,
    kArc = 1,
    kCoincident = 2,  // the segment's ends coincide
    kPoint = 3,       // the last vertex of an open polyline, or its only one
    kEmpty = 4        // no vertex there
  };

  unsigned int numVerts() const;
  // Inserts before index (at the end when index is numVerts); a greater index throws OdError(eInvalidIndex). A
  // negative width is none given: the constant width then (0 without one). The vertex identifier is not kept.
  void addVertexAt(unsigned int index, const OdGePoint2d& point, double bulge = 0.0, double startWidth = -1.0,
                   double endWidth = -1.0, int vertexIdentifier = 0);
  // Every index below is checked (OdError(eInvalidIndex)); numbers must be finite and widths not negative
  // (OdError(eInvalidInput)).
  void setPointAt(unsigned int index, const OdGePoint2d& point);
  void getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
  void setWidthsAt(unsigned int index, double startWidth, double endWidth);
  // The width every vertex gets; setting it gives it to them all.
  double getConstantWidth() const;
  void setConstantWidth(double width);
  // Whether the linetype runs on over the vertices.
  bool hasPlinegen() const;
  void setPlinegen(bool plinegen);
  void removeVertexAt(unsigned int index);
  void getPointAt(unsigned int index, OdGePoint2d& point) const;
  void getPointAt(unsigned int index, OdGePoint3d& point) const;  // in world coordinates
  double getBulgeAt(unsigned int index) const;
  void setBulgeAt(unsigned int index, double bulge);
  bool isClosed() const override;
  void setClosed(bool closed);
  OdGeVector3d normal() const;
  // Stored normalised; a zero vector throws OdError(eInvalidInput).
  void setNormal(const OdGeVector3d& normal);
  double elevation() const;
  void setElevation(double elevation);
  double thickness() const;
  void setThickness(double thickness);

  SegType segType(unsigned int index) const;
  // The segment from vertex index in world coordinates; eInvalidInput when it is not of that kind.
  OdResult getLineSegAt(unsigned int index, OdGeLineSeg3d& segment) const;
  OdResult getArcSegAt(unsigned int index, OdGeCircArc3d& arc) const;

  // A composite curve of the segments (coincident ones left out); eDegenerateGeometry without a segment.
  OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdResult getStartParam(double& param) const override;
  OdResult getEndParam(double& param) const override;
  OdResult getStartPoint(OdGePoint3d& point) const override;
  OdResult getEndPoint(OdGePoint3d& point) const override;
  OdResult getPointAtParam(double param, OdGePoint3d& point) const override;
  OdResult getFirstDeriv(double param, OdGeVector3d& firstDeriv) const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  // Lines and arcs, one per segment, in order.
  OdResult explode(OdRxObjectPtrArray& entitySet) const override;
  // The length of the segments up to the parameter (vertex i at parameter i).
  OdResult getDistAtParam(double param, double& dist) const override;
  // The area of the outline closed back to its start, bulges included; eDegenerateGeometry without a vertex.
  OdResult getArea(double& area) const override;
  // One polyline: each segment moved by the distance to its right (seen from the normal), neighbours joined where
  // they meet, arcs shrinking to nothing dropped, no other loop trimmed; eDegenerateGeometry when nothing is left,
  // eInvalidInput for a distance that is no number.
  OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;
  // Uniform scalings, rotations, reflections and moves (widths scale, a reflection turns bulges round); anything
  // else answers eInvalidInput, nothing changed.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  DbBulgeOutline outline() const;

  struct Vertex
  {
    OdGePoint2d point;
    double bulge;
    double startWidth;
    double endWidth;
  };
  OdArray<Vertex> m_vertices;
  double m_constantWidth = 0.0;
  bool m_plinegen = false;
  bool m_closed = false;
  OdGeVector3d m_normal;
  double m_elevation = 0.0;
  double m_thickness = 0.0;
};
typedef OdSmartPtr<OdDbPolyline> OdDbPolylinePtr;

#endif
