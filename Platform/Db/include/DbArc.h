// A circular arc, counter-clockwise about its normal from its start angle to its end angle.
#ifndef OD_DB_ARC_H
#define OD_DB_ARC_H

#include "DbCurve.h"

// A new arc has its centre at the origin, radius 0, angles 0, normal (0, 0, 1) and thickness 0. Angles are
// measured from the normal's arbitrary x axis (OdGeVector3d::perpVector); the parameter is the angle, an end
// angle below the start taken a turn further.
class OdDbArc : public OdDbCurve
{
public:
  ODRX_DECLARE_MEMBERS(OdDbArc);
  OdDbArc();

  OdGePoint3d center() const;
  void setCenter(const OdGePoint3d& center);
  double radius() const;
  // A negative radius throws OdError(eInvalidInput).
  void setRadius(double radius);
  // Angles are kept in [0, 2pi): a set angle is raised or lowered by whole turns.
  double startAngle() const;
  void setStartAngle(double angle);
  double endAngle() const;
  void setEndAngle(double angle);
  OdGeVector3d normal() const;
  // Stored normalised; a zero vector throws OdError(eInvalidInput).
  void setNormal(const OdGeVector3d& normal);
  double thickness() const;
  void setThickness(double thickness);

  // The area between the arc and its chord; eDegenerateGeometry for radius 0.
  OdResult getArea(double& area) const override;
  // One arc about the same centre, the radius grown by the distance (the right of a counter-clockwise arc is
  // outwards); a radius that would not stay above 0, or a distance that is no number, answers
  // eDegenerateGeometry or eInvalidInput.
  OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;
  OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  // Similarity transformations (others answer eNotApplicable); a mirroring swaps the ends so that the arc stays counter-clockwise.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  OdGePoint3d m_center;
  double m_radius = 0.0;
  double m_startAngle = 0.0;
  double m_endAngle = 0.0;
  OdGeVector3d m_normal;
  double m_thickness = 0.0;
};
typedef OdSmartPtr<OdDbArc> OdDbArcPtr;

#endif
