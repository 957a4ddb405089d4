// Circular cylinder. The point at (u, v) is origin + u * axis + radius * (cos v * refAxis + sin v * (axis x refAxis)):
// u is the height along the axis (in the lengths the cylinder was made with: transformBy keeps the parameters),
// v the angle about it. The normal points away from the axis unless reversed.
#pragma once
#include "Ge/GeSurface.h"

class OdGeCylinder : public OdGeSurface
{
public:
  OdGeCylinder(); // unit radius about the z axis, unbounded in height, full turn
  // refAxis = axisOfSymmetry.perpVector(); unbounded in height, full turn.
  OdGeCylinder(double radius, const OdGePoint3d& origin, const OdGeVector3d& axisOfSymmetry);
  // The axis is normalised; refAxis is made perpendicular to it and normalised. Angles as for OdGeCircArc3d.
  OdGeCylinder(double radius, const OdGePoint3d& origin, const OdGeVector3d& axisOfSymmetry,
               const OdGeVector3d& refAxis, const OdGeInterval& height, double startAng, double endAng);

  OdGeCylinder& set(double radius, const OdGePoint3d& origin, const OdGeVector3d& axisOfSymmetry);
  OdGeCylinder& set(double radius, const OdGePoint3d& origin, const OdGeVector3d& axisOfSymmetry,
                    const OdGeVector3d& refAxis, const OdGeInterval& height, double startAng, double endAng);

  double radius() const { return m_radius; }
  OdGePoint3d origin() const { return m_origin; }
  OdGeVector3d axisOfSymmetry() const { return m_axis; }
  OdGeVector3d refAxis() const { return m_refAxis; }
  void getHeight(OdGeInterval& height) const { height = m_height; }
  void getAngles(double& startAng, double& endAng) const { startAng = m_startAng; endAng = m_endAng; }
  bool isOuterNormal() const { return !m_reversed; }

  OdGeCylinder& setRadius(double radius) { m_radius = radius; return *this; }
  OdGeCylinder& setHeight(const OdGeInterval& height) { m_height = height; return *this; }
  OdGeCylinder& setAngles(double startAng, double endAng);

  OdGe::EntityId type() const override { return OdGe::kCylinder; }
  OdGeEntity3d* copy() const override { return new OdGeCylinder(*this); }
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
  double m_radius;
  OdGePoint3d m_origin;
  OdGeVector3d m_axis;
  OdGeVector3d m_refAxis;
  OdGeVector3d m_perp; // axis x refAxis until a mirroring, which keeps the parameterisation
  OdGeInterval m_height;
  double m_axialScale; // length along the axis per unit of u; a scaling changes it and keeps the parameters
  double m_startAng;
  double m_endAng;
};
