// A full circle in the plane of its normal.
#ifndef OD_DB_CIRCLE_H
#define OD_DB_CIRCLE_H

#include "DbCurve.h"

// A new circle has its centre at the origin, radius 0, normal (0, 0, 1) and thickness 0. Its parameter is the
// angle from the normal's arbitrary x axis (OdGeVector3d::perpVector), 0 to 2 pi.
class OdDbCircle : public OdDbCurve
{
public:
  ODRX_DECLARE_MEMBERS(OdDbCircle);
  OdDbCircle();

  OdGePoint3d center() const;
  void setCenter(const OdGePoint3d& center);
  double radius() const;
  // A negative radius throws OdError(eInvalidInput).
  void setRadius(double radius);
  OdGeVector3d normal() const;
  // Stored normalised; a zero vector throws OdError(eInvalidInput).
  void setNormal(const OdGeVector3d& normal);
  double thickness() const;
  void setThickness(double thickness);

  OdResult getArea(double& area) const override;
  // One circle about the same centre, the radius grown by the distance; a radius that would not stay above 0, or a
  // distance that is no number, answers eDegenerateGeometry or eInvalidInput.
  OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;
  OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool isClosed() const override { return true; }
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  // Similarity transformations (a uniform scale); others answer eNotApplicable.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  OdGePoint3d m_center;
  double m_radius = 0.0;
  OdGeVector3d m_normal;
  double m_thickness = 0.0;
};
typedef OdSmartPtr<OdDbCircle> OdDbCirclePtr;

#endif
