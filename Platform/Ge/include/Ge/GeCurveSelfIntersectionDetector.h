// Finds the points where a curve crosses or touches itself.
#pragma once
#include "Ge/GeCurve3d.h"
#include "Ge/GeRange.h"

class OdGeCurveSelfIntersectionDetector
{
public:
  OdGeCurveSelfIntersectionDetector(const OdGeTol& tol = OdGeContext::gTol);

  // The curve must outlive the detector; only its part over range is examined.
  void setCurve(const OdGeCurve3d* curve, const OdGeRange& range);
  // False without a curve or with an unbounded range.
  bool run();

  // Each self-intersection: the two parameters (the smaller first) and the point.
  int numSelfIntersections() const { return int(m_params1.size()); }
  void getSelfIntersection(int index, double& param1, double& param2) const;
  OdGePoint3d selfIntersectionPoint(int index) const { return m_points[index]; }

private:
  const OdGeCurve3d* m_curve;
  OdGeRange m_range;
  OdGeTol m_tol;
  OdGeDoubleArray m_params1;
  OdGeDoubleArray m_params2;
  OdGePoint3dArray m_points;
};
