// Base of parametric curves in the plane: evaluation, parameters of points, lengths, sampling.
#pragma once
#include "Ge/GeEntity2d.h"
#include "Ge/GeInterval.h"
#include "Ge/GePoint2dArray.h"
#include "Ge/GeVector2dArray.h"
#include "Ge/GeDoubleArray.h"

class OdGeCurve3d;
class OdGeSurface;

class OdGeCurve2d : public OdGeEntity2d
{
public:
  void getInterval(OdGeInterval& interval) const { getIntervalImpl(interval); }
  void getInterval(OdGeInterval& interval, OdGePoint2d& start, OdGePoint2d& end) const;
  bool setInterval(const OdGeInterval& interval) { return setIntervalImpl(interval); }
  OdGeCurve2d& reverseParam() { reverseParamImpl(); return *this; }

  OdGePoint2d evalPoint(double param) const;
  OdGePoint2d evalPoint(double param, int numDeriv, OdGeVector2dArray& derivatives) const;

  double paramOf(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const { return paramOfImpl(point, tol); }
  using OdGeEntity2d::isOn;
  bool isOn(const OdGePoint2d& point, double& param, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isOn(double param, const OdGeTol& tol = OdGeContext::gTol) const;
  OdGePoint2d closestPointTo(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  double distanceTo(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const;

  double length(double fromParam, double toParam, double tol = OdGeContext::gTol.equalPoint()) const;

  bool isClosed(const OdGeTol& tol = OdGeContext::gTol) const { return isClosedImpl(tol); }
  bool isPeriodic(double& period) const { return isPeriodicImpl(period); }
  bool isDegenerate(OdGe::EntityId& degenerateType, const OdGeTol& tol = OdGeContext::gTol) const;
  bool hasStartPoint(OdGePoint2d& startPoint) const;
  bool hasEndPoint(OdGePoint2d& endPoint) const;

  void getSamplePoints(int numSample, OdGePoint2dArray& pointArray) const;
  void getSamplePoints(double fromParam, double toParam, double approxEps, OdGePoint2dArray& pointArray,
                       OdGeDoubleArray& paramArray) const;
  void appendSamplePoints(int numSample, OdGePoint2dArray& pointArray) const;
  void appendSamplePoints(double fromParam, double toParam, double approxEps, OdGePoint2dArray& pointArray,
                          OdGeDoubleArray* pParamArray = 0) const;

  // The parameter-space curve of a curve lying on a surface: a line segment (parameters 0 to 1) when that is
  // straight within tol, else a NURBS curve over the curve's own parameters. Across the seam of a closed surface the
  // curve continues beyond the envelope rather than jumping. Null when the curve leaves the surface by more than
  // tol or no fit is found. The caller owns the result.
  static OdGeCurve2d* restoreUvCurve(const OdGeCurve3d* curve, const OdGeSurface* surface,
                                     const OdGeTol& tol = OdGeContext::gTol);

protected:
  OdGeCurve2d() {}
  OdGeCurve2d(const OdGeCurve2d&) = default;
  OdGeCurve2d& operator=(const OdGeCurve2d&) = default;

  bool isOnImpl(const OdGePoint2d& point, const OdGeTol& tol) const override;

  virtual void getIntervalImpl(OdGeInterval& interval) const = 0;
  virtual bool setIntervalImpl(const OdGeInterval& interval);
  virtual void reverseParamImpl() = 0;
  virtual void evaluate(double param, int numDeriv, OdGePoint2d& point, OdGeVector2d* derivs) const = 0;
  virtual double paramOfImpl(const OdGePoint2d& point, const OdGeTol& tol) const;
  virtual double lengthImpl(double fromParam, double toParam, double tol) const;
  virtual bool isClosedImpl(const OdGeTol& tol) const;
  virtual bool isPeriodicImpl(double& period) const;
};
