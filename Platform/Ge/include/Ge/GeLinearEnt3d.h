// Base of straight curves in space: a point and a direction vector, the point at parameter t being point + t * vector.
#pragma once
#include "Ge/GeCurve3d.h"

class OdGeLine3d;
class OdGePlanarEnt;

class OdGeLinearEnt3d : public OdGeCurve3d
{
public:
  OdGePoint3d pointOnLine() const { return m_point; }
  // Unit direction.
  OdGeVector3d direction() const { return m_vector.normal(); }
  void getLine(OdGeLine3d& line) const;

  bool isParallelTo(const OdGeLinearEnt3d& line, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isPerpendicularTo(const OdGeLinearEnt3d& line, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isColinearTo(const OdGeLinearEnt3d& line, const OdGeTol& tol = OdGeContext::gTol) const;
  // The single point shared with line within both parameter ranges; false for parallel or skew lines.
  bool intersectWith(const OdGeLinearEnt3d& line, OdGePoint3d& intPt, const OdGeTol& tol = OdGeContext::gTol) const;
  // The point where this line crosses the plane, within this line's range; false when parallel.
  bool intersectWith(const OdGePlanarEnt& plane, OdGePoint3d& intPt, const OdGeTol& tol = OdGeContext::gTol) const;

protected:
  OdGeLinearEnt3d(const OdGePoint3d& point, const OdGeVector3d& vect, const OdGeInterval& interval)
    : m_point(point), m_vector(vect), m_interval(interval) {}

  void getIntervalImpl(OdGeInterval& interval) const override { interval = m_interval; }
  void evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const override;
  double paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  void transformByImpl(const OdGeMatrix3d& xfm) override;
  bool isEqualLinear(const OdGeLinearEnt3d& other, const OdGeTol& tol) const;

  OdGePoint3d m_point;
  OdGeVector3d m_vector;
  OdGeInterval m_interval;
};
