// Free geometric helpers: the plane of points or curves, signed areas and volumes.
#pragma once
#include "Ge/Ge.h"
#include "Ge/GePoint2dArray.h"
#include "Ge/GePoint3dArray.h"
#include "OdResult.h"

class OdGeCurve2d;
class OdGeCurve3d;
class OdGePlane;
class OdGeSurface;

// The plane of the points, its normal following their winding (Newell's rule), through the first point.
// Answers kOk; kNonCoplanarGeometry when checkPlanarity is set and a point lies off the plane by more than
// tol.equalPoint() (the plane is still filled); kDegenerateGeometry for collinear points; kSingularPoint for fewer
// than two distinct points.
OdGe::ErrorCondition geCalculatePlane(const OdGePoint3dArray& points, OdGePlane& plane,
                                      const OdGeTol& tol = OdGeContext::gTol, bool checkPlanarity = true);
// The same over points of the curves, taken in order along each curve (a single line is degenerate).
OdGe::ErrorCondition geCalculatePlane(const OdArray<OdGeCurve3d*>& curves, OdGePlane& plane,
                                      const OdGeTol& tol = OdGeContext::gTol, bool checkPlanarity = true);

// Area of the closed polygon through the points, positive when they run counter-clockwise.
double getSignedArea(const OdGePoint2dArray& points);

// Volume enclosed by triangles (three points each, outward by the right-hand rule), measured from basePoint
// (the origin when null). eInvalidInput when the point count is not a multiple of three.
OdResult geSolidSignedVolume(const OdGePoint3dArray& trianglePoints, double& volume,
                             const OdGePoint3d* basePoint = 0);

// Whether a parameter-space curve, carried onto the surface, runs the same way as the 3D curve it stands for:
// compared by the tangents at the middle of the parameter curve (or at a quarter or three quarters where the
// middle tangent vanishes). eInvalidInput for a null or unbounded curve or a null surface; eDegenerateGeometry when
// no tangent can be compared or the carried point is off the 3D curve by more than tol.equalPoint().
OdResult geIsDir2dOnSurfCoincide3d(const OdGeSurface* surface, const OdGeCurve3d* curve3d, const OdGeCurve2d* curve2d,
                                   bool& coincide, const OdGeTol& tol = OdGeContext::gTol);
