// Circular arc in the plane. The point at angle t is center + radius * (cos t * refVec + sin t * refVec.perpVector()),
// with the perpendicular negated for a clockwise arc.
#pragma once
#include "Ge/GeCurve2d.h"

class OdGeCircArc2d : public OdGeCurve2d
{
public:
  OdGeCircArc2d(); // unit circle about the origin
  // refVec is normalised. Angles as for OdGeCircArc3d.
  OdGeCircArc2d(const OdGePoint2d& center, double radius, double startAng = 0.0,
                double endAng = 6.28318530717958647692, const OdGeVector2d& refVec = OdGeVector2d::kXAxis,
                bool isClockWise = false);
  // Throws OdError eInvalidInput when the points are collinear or coincide.
  OdGeCircArc2d(const OdGePoint2d& startPoint, const OdGePoint2d& secondPoint, const OdGePoint2d& endPoint);

  OdGeCircArc2d& set(const OdGePoint2d& center, double radius, double startAng, double endAng,
                     const OdGeVector2d& refVec = OdGeVector2d::kXAxis, bool isClockWise = false);
  OdGeCircArc2d& set(const OdGePoint2d& startPoint, const OdGePoint2d& secondPoint, const OdGePoint2d& endPoint);

  OdGePoint2d center() const { return m_center; }
  double radius() const { return m_radius; }
  OdGeVector2d refVec() const { return m_refVec; }
  bool isClockWise() const { return m_clockWise; }
  double startAng() const { return m_startAng; }
  double endAng() const { return m_endAng; }
  OdGePoint2d startPoint() const { return evalPoint(m_startAng); }
  OdGePoint2d endPoint() const { return evalPoint(m_endAng); }

  OdGeCircArc2d& setCenter(const OdGePoint2d& center) { m_center = center; return *this; }
  OdGeCircArc2d& setRadius(double radius) { m_radius = radius; return *this; }
  OdGeCircArc2d& setRefVec(const OdGeVector2d& refVec) { m_refVec = refVec.normal(); return *this; }
  OdGeCircArc2d& setAngles(double startAng, double endAng);

  OdGe::EntityId type() const override { return OdGe::kCircArc2d; }
  OdGeEntity2d* copy() const override { return new OdGeCircArc2d(*this); }
  bool isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void getIntervalImpl(OdGeInterval& interval) const override;
  bool setIntervalImpl(const OdGeInterval& interval) override;
  // The sense flips and the range becomes [-endAng, -startAng], shifted to start in [0, 2pi).
  void reverseParamImpl() override;
  void evaluate(double param, int numDeriv, OdGePoint2d& point, OdGeVector2d* derivs) const override;
  double paramOfImpl(const OdGePoint2d& point, const OdGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  bool isPeriodicImpl(double& period) const override;
  void transformByImpl(const OdGeMatrix2d& xfm) override;

private:
  OdGePoint2d m_center;
  double m_radius;
  OdGeVector2d m_refVec;
  bool m_clockWise;
  double m_startAng;
  double m_endAng;
};
