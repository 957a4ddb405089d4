// Torus. The point at (u, v) is center + (majorRadius + minorRadius * cos u) * (cos v * refAxis
// + sin v * (axis x refAxis)) + minorRadius * sin u * axis: u is the angle about the tube, v the angle about the axis.
// The normal points away from the tube's centre circle unless reversed.
#pragma once
#include "Ge/GeSurface.h"

class OdGeTorus : public OdGeSurface
{
public:
  OdGeTorus(); // major radius 2, minor 1, about the z axis
  OdGeTorus(double majorRadius, double minorRadius, const OdGePoint3d& center, const OdGeVector3d& axisOfSymmetry);
  // The axis is normalised; refAxis is made perpendicular to it. Angles as for OdGeCircArc3d.
  OdGeTorus(double majorRadius, double minorRadius, const OdGePoint3d& center, const OdGeVector3d& axisOfSymmetry,
            const OdGeVector3d& refAxis, double startAngleU, double endAngleU, double startAngleV, double endAngleV);

  OdGeTorus& set(double majorRadius, double minorRadius, const OdGePoint3d& center, const OdGeVector3d& axisOfSymmetry);
  OdGeTorus& set(double majorRadius, double minorRadius, const OdGePoint3d& center, const OdGeVector3d& axisOfSymmetry,
                 const OdGeVector3d& refAxis, double startAngleU, double endAngleU, double startAngleV,
                 double endAngleV);

  double majorRadius() const { return m_majorRadius; }
  double minorRadius() const { return m_minorRadius; }
  OdGePoint3d center() const { return m_center; }
  OdGeVector3d axisOfSymmetry() const { return m_axis; }
  OdGeVector3d refAxis() const { return m_refAxis; }
  void getAnglesInU(double& start, double& end) const { start = m_startU; end = m_endU; }
  void getAnglesInV(double& start, double& end) const { start = m_startV; end = m_endV; }
  bool isOuterNormal() const { return !m_reversed; }

  OdGeTorus& setAnglesInU(double start, double end);
  OdGeTorus& setAnglesInV(double start, double end);

  OdGe::EntityId type() const override { return OdGe::kTorus; }
  OdGeEntity3d* copy() const override { return new OdGeTorus(*this); }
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
  double m_majorRadius;
  double m_minorRadius;
  OdGePoint3d m_center;
  OdGeVector3d m_axis;
  OdGeVector3d m_refAxis;
  OdGeVector3d m_perp; // axis x refAxis until a mirroring, which keeps the parameterisation
  double m_startU;
  double m_endU;
  double m_startV;
  double m_endV;
};
