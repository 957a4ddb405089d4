// Elliptic cylinder. The point at (u, v) is origin + u * axis + majorRadius * cos v * majorAxis
// + minorRadius * sin v * (axis x majorAxis). The normal points away from the axis unless reversed.
#pragma once
#include "Ge/GeSurface.h"

class OdGeEllipCylinder : public OdGeSurface
{
public:
  OdGeEllipCylinder(); // radii 1 and 1 about the z axis, unbounded in height, full turn
  // The axis is normalised; majorAxis is made perpendicular to it. The radii are taken as given.
  OdGeEllipCylinder(double minorRadius, double majorRadius, const OdGePoint3d& origin,
                    const OdGeVector3d& axisOfSymmetry, const OdGeVector3d& majorAxis, const OdGeInterval& height,
                    double startAng, double endAng);

  OdGeEllipCylinder& set(double minorRadius, double majorRadius, const OdGePoint3d& origin,
                         const OdGeVector3d& axisOfSymmetry, const OdGeVector3d& majorAxis,
                         const OdGeInterval& height, double startAng, double endAng);

  double minorRadius() const { return m_minorRadius; }
  double majorRadius() const { return m_majorRadius; }
  // minorRadius / majorRadius.
  double radiusRatio() const { return m_minorRadius / m_majorRadius; }
  OdGePoint3d origin() const { return m_origin; }
  OdGeVector3d axisOfSymmetry() const { return m_axis; }
  OdGeVector3d majorAxis() const { return m_majorAxis; }
  OdGeVector3d minorAxis() const { return m_perp; }
  void getHeight(OdGeInterval& height) const { height = m_height; }
  void getAngles(double& startAng, double& endAng) const { startAng = m_startAng; endAng = m_endAng; }
  bool isOuterNormal() const { return !m_reversed; }

  OdGe::EntityId type() const override { return OdGe::kEllipCylinder; }
  OdGeEntity3d* copy() const override { return new OdGeEllipCylinder(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const override;
  void getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const override;
  bool setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV) override;
  OdGePoint2d paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;
  bool leftHanded() const override { return true; }
  // Similarity transformations only; the parameterisation is kept: the new surface's point at (u, v) is the
  // image of the old one's.
  void transformByImpl(const OdGeMatrix3d& xfm) override;

private:
  double m_minorRadius;
  double m_majorRadius;
  OdGePoint3d m_origin;
  OdGeVector3d m_axis;
  OdGeVector3d m_majorAxis;
  OdGeVector3d m_perp; // axis x majorAxis until a mirroring, which keeps the parameterisation
  OdGeInterval m_height;
  double m_axialScale; // length along the axis per unit of u; a scaling changes it and keeps the parameters
  double m_startAng;
  double m_endAng;
};
