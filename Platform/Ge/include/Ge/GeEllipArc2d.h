// Elliptical arc in the plane: the point at parameter t is
// center + majorRadius * cos t * majorAxis + minorRadius * sin t * minorAxis.
#pragma once
#include "Ge/GeCurve2d.h"

// The arc's points, its end points and its direction are all computed on each call from the fields
// below, so they change as soon as any field changes.
class OdGeEllipArc2d : public OdGeCurve2d
{
public:
  OdGeEllipArc2d(); // unit circle about the origin
  // Axes as for OdGeEllipArc3d; clockwise when majorAxis x minorAxis is negative.
  OdGeEllipArc2d(const OdGePoint2d& center, const OdGeVector2d& majorAxis, const OdGeVector2d& minorAxis,
                 double majorRadius, double minorRadius, double startAng = 0.0, double endAng = 6.28318530717958647692);

  // Returns *this so that calls can be chained; the default angles 0 and 2pi give a full turn.
  OdGeEllipArc2d& set(const OdGePoint2d& center, const OdGeVector2d& majorAxis, const OdGeVector2d& minorAxis,
                      double majorRadius, double minorRadius, double startAng = 0.0,
                      double endAng = 6.28318530717958647692);

  OdGePoint2d center() const { return m_center; }
  OdGeVector2d majorAxis() const { return m_majorAxis; }
  OdGeVector2d minorAxis() const { return m_minorAxis; }
  double majorRadius() const { return m_majorRadius; }
  double minorRadius() const { return m_minorRadius; }
  double startAng() const { return m_startAng; }
  double endAng() const { return m_endAng; }
  // The 2D cross product is major.x * minor.y - major.y * minor.x. With majorAxis (1, 0) and
  // minorAxis (0, -1) it is -1, so the arc is clockwise. Parallel axes give 0, which counts as
  // counter-clockwise.
  bool isClockWise() const { return m_majorAxis.crossProduct(m_minorAxis) < 0.0; }
  OdGePoint2d startPoint() const { return evalPoint(m_startAng); }
  OdGePoint2d endPoint() const { return evalPoint(m_endAng); }
  bool isCircular(const OdGeTol& tol = OdGeContext::gTol) const;

  OdGeEllipArc2d& setAngles(double startAng, double endAng);

  OdGe::EntityId type() const override { return OdGe::kEllipArc2d; }
  OdGeEntity2d* copy() const override { return new OdGeEllipArc2d(*this); }
  bool isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void getIntervalImpl(OdGeInterval& interval) const override;
  bool setIntervalImpl(const OdGeInterval& interval) override;
  void reverseParamImpl() override;
  void evaluate(double param, int numDeriv, OdGePoint2d& point, OdGeVector2d* derivs) const override;
  double paramOfImpl(const OdGePoint2d& point, const OdGeTol& tol) const override;
  bool isPeriodicImpl(double& period) const override;
  void transformByImpl(const OdGeMatrix2d& xfm) override;

private:
  OdGePoint2d m_center;
  OdGeVector2d m_majorAxis;
  OdGeVector2d m_minorAxis;
  double m_majorRadius;
  double m_minorRadius;
  // The angles are the parameter t of the formula above, not polar angles. For unit perpendicular
  // axes with radii 2 and 1, t = pi/4 gives offsets 1.414 and 0.707, which is about 26.6 degrees
  // from the major axis.
  double m_startAng;
  double m_endAng;
};
