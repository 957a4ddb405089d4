// Checks and repairs of self-intersecting chains.
#pragma once
#include "Ge/GePoint3dArray.h"
#include "OdArray.h"

class OdGeCurve3d;

class OdGeIntersectionUtils
{
public:
  // Cleans a polyline for a wire body: drops points equal to their predecessor (and, when closed, a last point
  // equal to the first) and the tips of spikes where the polyline turns straight back. True when it changed points.
  static bool fixSelfIntersectingPolyline3d(OdGePoint3dArray& points, bool closed,
                                            const OdGeTol& tol = OdGeContext::gTol);
};

class OdGeValidationUtils
{
public:
  // Whether the chain of curves (a closed loop) crosses itself: two curves that are not neighbours in the loop
  // meet, or a curve crosses itself. The meeting points are appended in the order found.
  static bool CheckSelfIntersectionCurve(const OdArray<OdGeCurve3d*>& curves, OdGePoint3dArray& intersections,
                                         const OdGeTol& tol = OdGeContext::gTol);
};
