// Base of straight curves in the plane: a point and a direction vector, the point at parameter t being point + t * vector.
#pragma once
#include "Ge/GeCurve2d.h"

class OdGeLinearEnt2d : public OdGeCurve2d
{
public:
  OdGePoint2d pointOnLine() const { return m_point; }
  OdGeVector2d direction() const { return m_vector.normal(); }

  bool isParallelTo(const OdGeLinearEnt2d& line, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isColinearTo(const OdGeLinearEnt2d& line, const OdGeTol& tol = OdGeContext::gTol) const;
  // The single point shared with line within both parameter ranges; false for parallel lines.
  bool intersectWith(const OdGeLinearEnt2d& line, OdGePoint2d& intPt, const OdGeTol& tol = OdGeContext::gTol) const;

protected:
  OdGeLinearEnt2d(const OdGePoint2d& point, const OdGeVector2d& vect, const OdGeInterval& interval)
    : m_point(point), m_vector(vect), m_interval(interval) {}

  void getIntervalImpl(OdGeInterval& interval) const override { interval = m_interval; }
  void evaluate(double param, int numDeriv, OdGePoint2d& point, OdGeVector2d* derivs) const override;
  double paramOfImpl(const OdGePoint2d& point, const OdGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  void transformByImpl(const OdGeMatrix2d& xfm) override;
  bool isEqualLinear(const OdGeLinearEnt2d& other, const OdGeTol& tol) const;

  OdGePoint2d m_point;
  OdGeVector2d m_vector;
  OdGeInterval m_interval;
};
