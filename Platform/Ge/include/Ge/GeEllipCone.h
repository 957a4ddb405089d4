// Elliptic cone. The point at (u, v) is baseOrigin + u * axis + s(u) * (majorRadius * cos v * majorAxis
// + minorRadius * sin v * (axis x majorAxis)) with s(u) = 1 + u * (sin/cos) / majorRadius: the half angle is
// measured along the major axis. The normal points away from the axis unless reversed.
#pragma once
#include "Ge/GeSurface.h"

class OdGeEllipCone : public OdGeSurface
{
public:
  OdGeEllipCone(); // half angle pi/4, radii 1 and 1 about the z axis, height from the base to the apex, full turn
  // A zero (or not finite) cosine throws OdError eInvalidInput.
  OdGeEllipCone(double cosineAngle, double sineAngle, const OdGePoint3d& baseOrigin, double minorRadius,
                double majorRadius, const OdGeVector3d& axisOfSymmetry, const OdGeVector3d& majorAxis,
                const OdGeInterval& height, double startAng, double endAng);

  OdGeEllipCone& set(double cosineAngle, double sineAngle, const OdGePoint3d& baseOrigin, double minorRadius,
                     double majorRadius, const OdGeVector3d& axisOfSymmetry, const OdGeVector3d& majorAxis,
                     const OdGeInterval& height, double startAng, double endAng);

  double minorRadius() const { return m_minorRadius; }
  double majorRadius() const { return m_majorRadius; }
  // minorRadius / majorRadius.
  double radiusRatio() const { return m_minorRadius / m_majorRadius; }
  OdGePoint3d baseCenter() const { return m_baseOrigin; }
  OdGeVector3d axisOfSymmetry() const { return m_axis; }
  OdGeVector3d majorAxis() const { return m_majorAxis; }
  OdGeVector3d minorAxis() const { return m_perp; }
  void getHalfAngle(double& cosineAngle, double& sineAngle) const { cosineAngle = m_cos; sineAngle = m_sin; }
  OdGePoint3d apex() const;
  void getHeight(OdGeInterval& height) const { height = m_height; }
  void getAngles(double& startAng, double& endAng) const { startAng = m_startAng; endAng = m_endAng; }
  bool isOuterNormal() const { return !m_reversed; }

  OdGe::EntityId type() const override { return OdGe::kEllipCone; }
  OdGeEntity3d* copy() const override { return new OdGeEllipCone(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const override;
  void getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const override;
  bool setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV) override;
  OdGePoint2d paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;
  void poleCandidates(OdGeDoubleArray& uParams, OdGeDoubleArray& vParams) const override;
  bool leftHanded() const override { return true; }
  // Similarity transformations only; the parameterisation is kept: the new surface's point at (u, v) is the
  // image of the old one's.
  void transformByImpl(const OdGeMatrix3d& xfm) override;

private:
  double m_cos;
  double m_sin;
  OdGePoint3d m_baseOrigin;
  double m_minorRadius;
  double m_majorRadius;
  OdGeVector3d m_axis;
  OdGeVector3d m_majorAxis;
  OdGeVector3d m_perp; // axis x majorAxis until a mirroring, which keeps the parameterisation
  OdGeInterval m_height;
  double m_axialScale; // length along the axis per unit of u; a scaling changes it and keeps the parameters
  double m_startAng;
  double m_endAng;
};
