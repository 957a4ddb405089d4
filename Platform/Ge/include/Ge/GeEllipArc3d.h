// Elliptical arc in space. The point at parameter t is
// center + majorRadius * cos t * majorAxis + minorRadius * sin t * minorAxis; the start and end angles are
// such parameters (eccentric angles), running counter-clockwise about majorAxis x minorAxis.
#pragma once
#include "Ge/GeCurve3d.h"

class OdGeCircArc3d;

class OdGeEllipArc3d : public OdGeCurve3d
{
public:
  OdGeEllipArc3d(); // unit circle about the origin in the XY plane
  explicit OdGeEllipArc3d(const OdGeCircArc3d& arc);
  // majorAxis is normalised; minorAxis is made perpendicular to it (keeping its side) and normalised.
  // The radii are taken as given: the minor radius may exceed the major one. Angles as for OdGeCircArc3d.
  OdGeEllipArc3d(const OdGePoint3d& center, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                 double majorRadius, double minorRadius, double startAng = 0.0, double endAng = 6.28318530717958647692);

  OdGeEllipArc3d& set(const OdGePoint3d& center, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                      double majorRadius, double minorRadius, double startAng = 0.0,
                      double endAng = 6.28318530717958647692);
  OdGeEllipArc3d& set(const OdGeCircArc3d& arc);

  OdGePoint3d center() const { return m_center; }
  OdGeVector3d majorAxis() const { return m_majorAxis; }
  OdGeVector3d minorAxis() const { return m_minorAxis; }
  OdGeVector3d normal() const { return m_majorAxis.crossProduct(m_minorAxis); }
  double majorRadius() const { return m_majorRadius; }
  double minorRadius() const { return m_minorRadius; }
  double startAng() const { return m_startAng; }
  double endAng() const { return m_endAng; }
  OdGePoint3d startPoint() const { return evalPoint(m_startAng); }
  OdGePoint3d endPoint() const { return evalPoint(m_endAng); }
  // Both radii equal within tol.equalPoint().
  bool isCircular(const OdGeTol& tol = OdGeContext::gTol) const;

  OdGeEllipArc3d& setCenter(const OdGePoint3d& center) { m_center = center; return *this; }
  OdGeEllipArc3d& setAxes(const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis);
  OdGeEllipArc3d& setMajorRadius(double radius) { m_majorRadius = radius; return *this; }
  OdGeEllipArc3d& setMinorRadius(double radius) { m_minorRadius = radius; return *this; }
  OdGeEllipArc3d& setAngles(double startAng, double endAng);

  OdGe::EntityId type() const override { return OdGe::kEllipArc3d; }
  OdGeEntity3d* copy() const override { return new OdGeEllipArc3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void getIntervalImpl(OdGeInterval& interval) const override;
  bool setIntervalImpl(const OdGeInterval& interval) override;
  // The minor axis turns round and the range becomes [-endAng, -startAng], shifted to start in [0, 2pi).
  void reverseParamImpl() override;
  void evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const override;
  double paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;
  bool isPeriodicImpl(double& period) const override;
  // Similarity transformations only; others throw OdError eInvalidInput.
  void transformByImpl(const OdGeMatrix3d& xfm) override;

private:
  OdGePoint3d m_center;
  OdGeVector3d m_majorAxis;
  OdGeVector3d m_minorAxis;
  double m_majorRadius;
  double m_minorRadius;
  double m_startAng;
  double m_endAng;
};
