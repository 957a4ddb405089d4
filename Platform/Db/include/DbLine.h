// A straight line segment.
#ifndef OD_DB_LINE_H
#define OD_DB_LINE_H

#include "DbCurve.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"

// A new line runs from the origin to the origin, with normal (0, 0, 1) and thickness 0.
class OdDbLine : public OdDbCurve
{
public:
  ODRX_DECLARE_MEMBERS(OdDbLine);
  OdDbLine();

  OdGePoint3d startPoint() const;
  void setStartPoint(const OdGePoint3d& point);
  OdGePoint3d endPoint() const;
  void setEndPoint(const OdGePoint3d& point);
  // Stored normalised; a vector of length zero throws OdError(eInvalidInput) and changes nothing.
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  double thickness() const;
  void setThickness(double thickness);

  // One line, moved by the distance across its direction within the plane of its normal; a line of zero
  // length, or one along its normal, answers eDegenerateGeometry, a distance that is no number eInvalidInput.
  OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;
  // A segment from the start to the end point (parameters 0 to 1).
  OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const override;

  // The end points are transformed, the normal follows and stays unit, the thickness scales with it; a
  // transformation that flattens the normal to nothing answers eInvalidInput and changes nothing.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  // The box around both ends and, with a thickness, the ends raised along the normal.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  // With another line: the one point they share, each taken as endless where intType extends it; parallel
  // and overlapping lines give none. eNotImplemented for other entities.
  OdResult intersectWith(const OdDbEntity* pEntity, OdDb::Intersect intType, OdGePoint3dArray& points) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  OdGePoint3d m_start;
  OdGePoint3d m_end;
  OdGeVector3d m_normal;
  double m_thickness = 0.0;
};

typedef OdSmartPtr<OdDbLine> OdDbLinePtr;

#endif
