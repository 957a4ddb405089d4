// Circular arc in space. The point at angle t is center + radius * (cos t * refVec + sin t * (normal x refVec));
// the parameter runs from startAng to endAng, counter-clockwise about the normal.
#pragma once
#include "Ge/GeCurve3d.h"

class OdGePlane;

class OdGeCircArc3d : public OdGeCurve3d
{
public:
  OdGeCircArc3d(); // unit circle about the origin in the XY plane
  // Full circle; refVec = normal.perpVector().
  OdGeCircArc3d(const OdGePoint3d& center, const OdGeVector3d& normal, double radius);
  // refVec is made perpendicular to the normal and of unit length. An end angle below the start angle is
  // raised by whole turns; a range of more than one turn is cut to one turn.
  OdGeCircArc3d(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& refVec, double radius,
                double startAng = 0.0, double endAng = 6.28318530717958647692);
  // Arc from startPoint through secondPoint to endPoint (refVec towards startPoint, start angle 0).
  // Throws OdError eInvalidInput when the points are collinear or coincide.
  OdGeCircArc3d(const OdGePoint3d& startPoint, const OdGePoint3d& secondPoint, const OdGePoint3d& endPoint);

  OdGeCircArc3d& set(const OdGePoint3d& center, const OdGeVector3d& normal, double radius);
  OdGeCircArc3d& set(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& refVec, double radius,
                     double startAng, double endAng);
  OdGeCircArc3d& set(const OdGePoint3d& startPoint, const OdGePoint3d& secondPoint, const OdGePoint3d& endPoint);

  OdGePoint3d center() const { return m_center; }
  OdGeVector3d normal() const { return m_normal; }
  OdGeVector3d refVec() const { return m_refVec; }
  double radius() const { return m_radius; }
  double startAng() const { return m_startAng; }
  double endAng() const { return m_endAng; }
  OdGePoint3d startPoint() const { return evalPoint(m_startAng); }
  OdGePoint3d endPoint() const { return evalPoint(m_endAng); }
  void getPlane(OdGePlane& plane) const;

  OdGeCircArc3d& setCenter(const OdGePoint3d& center) { m_center = center; return *this; }
  OdGeCircArc3d& setAxes(const OdGeVector3d& normal, const OdGeVector3d& refVec);
  OdGeCircArc3d& setRadius(double radius) { m_radius = radius; return *this; }
  OdGeCircArc3d& setAngles(double startAng, double endAng);

  OdGe::EntityId type() const override { return OdGe::kCircArc3d; }
  OdGeEntity3d* copy() const override { return new OdGeCircArc3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void getIntervalImpl(OdGeInterval& interval) const override;
  bool setIntervalImpl(const OdGeInterval& interval) override;
  // The normal turns round and the range becomes [-endAng, -startAng], shifted by whole turns to start in [0, 2pi).
  void reverseParamImpl() override;
  void evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const override;
  double paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  bool isPeriodicImpl(double& period) const override;
  // Similarity transformations only; others throw OdError eInvalidInput.
  void transformByImpl(const OdGeMatrix3d& xfm) override;

private:
  OdGePoint3d m_center;
  OdGeVector3d m_normal;
  OdGeVector3d m_refVec;
  double m_radius;
  double m_startAng;
  double m_endAng;
};
