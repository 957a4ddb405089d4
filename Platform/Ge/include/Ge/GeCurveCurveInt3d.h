// Intersections of two curves in space: single points and overlapping stretches, each with the parameters on both.
#pragma once
#include "Ge/GeCurve3d.h"

class OdGeCurveCurveInt3d
{
public:
  OdGeCurveCurveInt3d();
  // The curves must outlive this object; the answers are computed here.
  OdGeCurveCurveInt3d(const OdGeCurve3d& curve1, const OdGeCurve3d& curve2, const OdGeTol& tol = OdGeContext::gTol);

  OdGeCurveCurveInt3d& set(const OdGeCurve3d& curve1, const OdGeCurve3d& curve2,
                           const OdGeTol& tol = OdGeContext::gTol);

  const OdGeCurve3d* curve1() const { return m_curve1; }
  const OdGeCurve3d* curve2() const { return m_curve2; }
  OdGeTol tolerance() const { return m_tol; }

  // Points where the curves meet within the tolerance (overlaps not included), in the order of curve1's parameter.
  int numIntPoints() const { return int(m_points.size()); }
  OdGePoint3d intPoint(int intNum) const { return m_points[intNum]; }
  void getIntParams(int intNum, double& param1, double& param2) const;
  // Stretches where the curves run together: the parameter ranges on each.
  int overlapCount() const { return int(m_ranges1.size()); }
  void getOverlapRanges(int overlapNum, OdGeInterval& range1, OdGeInterval& range2) const;

private:
  void compute();

  const OdGeCurve3d* m_curve1;
  const OdGeCurve3d* m_curve2;
  OdGeTol m_tol;
  OdGePoint3dArray m_points;
  OdGeDoubleArray m_params1;
  OdGeDoubleArray m_params2;
  OdArray<OdGeInterval> m_ranges1;
  OdArray<OdGeInterval> m_ranges2;
};
