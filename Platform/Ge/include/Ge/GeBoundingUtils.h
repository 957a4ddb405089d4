// Area properties of planar regions bounded by loops of curves.
#pragma once
#include "Ge/GePoint3d.h"
#include "OdResult.h"
#include "OdArray.h"

class OdGeCurve3d;
class OdGePlane;

struct OdGeRegionProps
{
  double area = 0.0;       // enclosed area: outer loops add, loops running the other way (holes) subtract
  OdGePoint3d centroid;    // centre of that area, on the plane
  double perimeter = 0.0;  // total length of all loops
};

class OdGeBoundingUtils
{
public:
  // Properties of the region whose loops (closed chains of curves in the plane) are given. The loops are measured
  // in the plane's coordinates by Green's theorem; the sign of the total is dropped. eInvalidInput for a null
  // curve, a curve off the plane by more than tol, or no loop at all.
  static OdResult calcRegionProps(const OdArray<OdArray<OdGeCurve3d*> >& loops, const OdGePlane& plane,
                                  const OdGeTol& tol, OdGeRegionProps& props);
};
