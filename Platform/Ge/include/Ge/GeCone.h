// Right circular cone. The point at (u, v) is
// baseOrigin + u * axis + (baseRadius + u * sin/cos) * (cos v * refAxis + sin v * (axis x refAxis)):
// u is the height along the axis from the base (in the lengths the cone was made with: transformBy keeps the
// parameters), v the angle about it; a negative sine narrows the cone along the
// axis. The normal points away from the axis unless reversed.
#pragma once
#include "Ge/GeSurface.h"

class OdGeCone : public OdGeSurface
{
public:
  OdGeCone(); // half angle -pi/4, base radius 1 at the origin about the z axis, height [0, 1] up to the apex, full turn
  // refAxis = axisOfSymmetry.perpVector(), height from the base to the apex, full turn.
  // A zero (or not finite) cosine throws OdError eInvalidInput.
  OdGeCone(double cosineAngle, double sineAngle, const OdGePoint3d& baseOrigin, double baseRadius,
           const OdGeVector3d& axisOfSymmetry);
  OdGeCone(double cosineAngle, double sineAngle, const OdGePoint3d& baseOrigin, double baseRadius,
           const OdGeVector3d& axisOfSymmetry, const OdGeVector3d& refAxis, const OdGeInterval& height,
           double startAng, double endAng);

  OdGeCone& set(double cosineAngle, double sineAngle, const OdGePoint3d& baseOrigin, double baseRadius,
                const OdGeVector3d& axisOfSymmetry);
  OdGeCone& set(double cosineAngle, double sineAngle, const OdGePoint3d& baseOrigin, double baseRadius,
                const OdGeVector3d& axisOfSymmetry, const OdGeVector3d& refAxis, const OdGeInterval& height,
                double startAng, double endAng);

  double baseRadius() const { return m_baseRadius; }
  OdGePoint3d baseCenter() const { return m_baseOrigin; }
  OdGeVector3d axisOfSymmetry() const { return m_axis; }
  OdGeVector3d refAxis() const { return m_refAxis; }
  // The half angle with its sign (negative when the cone narrows along the axis).
  double halfAngle() const;
  void getHalfAngle(double& cosineAngle, double& sineAngle) const { cosineAngle = m_cos; sineAngle = m_sin; }
  // The point where the radius becomes zero; the base centre for a cone with a zero half angle.
  OdGePoint3d apex() const;
  void getHeight(OdGeInterval& height) const { height = m_height; }
  void getAngles(double& startAng, double& endAng) const { startAng = m_startAng; endAng = m_endAng; }
  bool isOuterNormal() const { return !m_reversed; }

  OdGeCone& setAngles(double startAng, double endAng);
  OdGeCone& setHeight(const OdGeInterval& height) { m_height = height; return *this; }

  OdGe::EntityId type() const override { return OdGe::kCone; }
  OdGeEntity3d* copy() const override { return new OdGeCone(*this); }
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
  double m_baseRadius;
  OdGeVector3d m_axis;
  OdGeVector3d m_refAxis;
  OdGeVector3d m_perp; // axis x refAxis until a mirroring, which keeps the parameterisation
  OdGeInterval m_height;
  double m_axialScale; // length along the axis per unit of u; a scaling changes it and keeps the parameters
  double m_startAng;
  double m_endAng;
};
