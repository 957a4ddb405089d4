// Builders of NURBS curves for brep data.
#pragma once
#include "Ge/GeNurbCurve2d.h"

class OdGeNurbsBuilder
{
public:
  // Degree-1 NURBS from start to end over the interval (knots lower, lower, upper, upper); null for an unbounded
  // or empty interval. The caller owns the curve.
  static OdGeNurbCurve2d* createLineSegment2d(const OdGePoint2d& start, const OdGePoint2d& end,
                                              const OdGeInterval& interval);
};
