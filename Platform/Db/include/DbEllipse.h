// An ellipse or elliptical arc.
#ifndef OD_DB_ELLIPSE_H
#define OD_DB_ELLIPSE_H

#include "DbCurve.h"

// The point at parameter t is center + cos t * majorAxis + sin t * radiusRatio * (normal x majorAxis); the start
// and end parameters run counter-clockwise about the normal (an end below the start is taken a turn further).
// A new ellipse is the unit circle about the origin in the XY plane.
class OdDbEllipse : public OdDbCurve
{
public:
  ODRX_DECLARE_MEMBERS(OdDbEllipse);
  OdDbEllipse();

  OdGePoint3d center() const;
  OdGeVector3d normal() const;
  OdGeVector3d majorAxis() const;
  OdGeVector3d minorAxis() const;
  double radiusRatio() const;
  double startAngle() const;
  double endAngle() const;
  // The major axis is made perpendicular to the normal; a zero normal or major axis, a major axis along the
  // normal, a ratio outside (0, 1] or a number that is not finite throws OdError(eInvalidInput).
  void set(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& majorAxis, double radiusRatio,
           double startAngle = 0.0, double endAngle = 6.28318530717958647692);

  OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool isClosed() const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  // One spline within 1e-6 of the true offset; eDegenerateGeometry where the offset would fold back on itself.
  OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;
  // Similarity transformations; others answer eNotApplicable.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  OdGePoint3d m_center;
  OdGeVector3d m_normal;
  OdGeVector3d m_majorAxis;
  double m_ratio = 1.0;
  double m_start = 0.0;
  double m_end = 6.28318530717958647692;
};
typedef OdSmartPtr<OdDbEllipse> OdDbEllipsePtr;

#endif
