// Base of parametric curves in space: evaluation, parameters of points, lengths, sampling.
#pragma once
#include "Ge/GeEntity3d.h"
#include "Ge/GeInterval.h"
#include "Ge/GePoint3dArray.h"
#include "Ge/GeVector3dArray.h"
#include "Ge/GeDoubleArray.h"
#include "SharedPtr.h"

class OdGeCurve3d;
typedef OdSharedPtr<OdGeCurve3d> OdGeCurve3dPtr;
typedef OdArray<OdGeCurve3dPtr> OdGeCurve3dPtrArray;

class OdGeCurve3d : public OdGeEntity3d
{
public:
  void getInterval(OdGeInterval& interval) const { getIntervalImpl(interval); }
  void getInterval(OdGeInterval& interval, OdGePoint3d& start, OdGePoint3d& end) const;
  // Restricts (or extends) the curve to the interval; false when the kind cannot take it.
  bool setInterval(const OdGeInterval& interval) { return setIntervalImpl(interval); }
  // Reverses the direction; the parameter range stays where the kind keeps it (see each class).
  OdGeCurve3d& reverseParam() { reverseParamImpl(); return *this; }

  OdGePoint3d evalPoint(double param) const;
  // derivatives receives numDeriv vectors: first derivative, second, ...
  OdGePoint3d evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const;

  // Parameter of the point of the curve (within its interval) nearest to point.
  double paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const { return paramOfImpl(point, tol); }
  using OdGeEntity3d::isOn;
  bool isOn(const OdGePoint3d& point, double& param, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isOn(double param, const OdGeTol& tol = OdGeContext::gTol) const;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  double distanceTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;

  // Arc length between two parameters (order free).
  double length(double fromParam, double toParam, double tol = OdGeContext::gTol.equalPoint()) const;
  // Parameter at arc length from datumParam, forward or backward.
  double paramAtLength(double datumParam, double length, bool posParamDir = true,
                       double tol = OdGeContext::gTol.equalPoint()) const;

  bool isClosed(const OdGeTol& tol = OdGeContext::gTol) const { return isClosedImpl(tol); }
  bool isPeriodic(double& period) const { return isPeriodicImpl(period); }
  bool isPlanar(OdGePlane& plane, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isLinear(OdGeLine3d& line, const OdGeTol& tol = OdGeContext::gTol) const;
  // True when the curve collapses to a point (kPosition3d) within tol.
  bool isDegenerate(OdGe::EntityId& degenerateType, const OdGeTol& tol = OdGeContext::gTol) const;
  bool hasStartPoint(OdGePoint3d& startPoint) const;
  bool hasEndPoint(OdGePoint3d& endPoint) const;

  // numSample points at equal parameter steps over the interval, both ends included.
  void getSamplePoints(int numSample, OdGePoint3dArray& pointArray) const;
  // Points whose chords stay within approxEps of the curve (approxEps <= 0: within 1e-3 of the curve's size).
  void getSamplePoints(double fromParam, double toParam, double approxEps, OdGePoint3dArray& pointArray,
                       OdGeDoubleArray& paramArray) const;
  void appendSamplePoints(int numSample, OdGePoint3dArray& pointArray) const;
  void appendSamplePoints(double fromParam, double toParam, double approxEps, OdGePoint3dArray& pointArray,
                          OdGeDoubleArray* pParamArray = 0) const;

  // The curve moved sideways by distance within the plane whose normal is given (positive: to the right of its
  // direction seen from the normal's tip), appended as one NURBS curve within tol.equalPoint() of the true offset.
  // Nothing is appended for a curve that does not lie in such a plane, is not smooth enough to offset, has no
  // bounded interval, or whose offset folds back on itself (a distance past its smallest radius of curvature).
  void getTrimmedOffset(double distance, const OdGeVector3d& planeNormal, OdGeCurve3dPtrArray& offsetCurveList,
                        const OdGeTol& tol = OdGeContext::gTol) const;

  // Pieces of a compound curve as new curves (OdGeCurve3d*, owned by the caller); newExplodedCurve gets 1 for each.
  // A simple curve answers false and adds nothing.
  bool explode(OdGeVoidPointerArray& explodedCurves, OdGeIntArray& newExplodedCurve,
               const OdGeInterval* interval = 0) const;

protected:
  OdGeCurve3d() {}
  OdGeCurve3d(const OdGeCurve3d&) = default;
  OdGeCurve3d& operator=(const OdGeCurve3d&) = default;

  bool isOnImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;

  virtual void getIntervalImpl(OdGeInterval& interval) const = 0;
  virtual bool setIntervalImpl(const OdGeInterval& interval);
  virtual void reverseParamImpl() = 0;
  // Point and the first numDeriv derivatives (into derivs[0..numDeriv-1]).
  virtual void evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const = 0;
  virtual double paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const;
  virtual double lengthImpl(double fromParam, double toParam, double tol) const;
  virtual bool isClosedImpl(const OdGeTol& tol) const;
  virtual bool isPeriodicImpl(double& period) const;
  virtual bool explodeImpl(OdGeVoidPointerArray& explodedCurves, OdGeIntArray& newExplodedCurve,
                           const OdGeInterval* interval) const;
};
