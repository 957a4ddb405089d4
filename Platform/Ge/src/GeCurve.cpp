// Curve bases in the plane and in space: the generic numerical answers that the analytic kinds refine.
#include "CurveAlgo.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeLine3d.h"
#include "Ge/GePlane.h"
#include <cmath>
#include <vector>

namespace
{
  // Parameter range used for the numerical answers; an unbounded side is cut at +-1e6.
  void workRange(const OdGeInterval& iv, double& lo, double& hi)
  {
    // An interval open on one side is cut at that side only, so an interval of [2, +inf) gives lo
    // = 2 and hi = 1e6, and a fully unbounded one gives [-1e6, 1e6].
    lo = iv.isBoundedBelow() ? iv.lowerBound() : -1e6;
    hi = iv.isBoundedAbove() ? iv.upperBound() : 1e6;
  }

  // Dimension-independent parts of the curve bases, written once for OdGeCurve2d and OdGeCurve3d.
  template <class P, class V, class Eval, class PArr>
  void appendChordal(const Eval& eval, double from, double to, double approxEps, PArr& points, OdGeDoubleArray* params)
  {
    // Eight equal parameter spans form the coarse grid. For from = 0 and to = 2, the nine
    // evaluated parameters are 0, 0.25, ..., 2.
    const int initial = 8;
    std::vector<P> coarse(initial + 1);
    for (int i = 0; i <= initial; ++i)
      eval(from + (to - from) * i / initial, 0, coarse[i], nullptr);
    double size = 0.0;
    // The size estimate is the largest distance of any coarse sample from the first one, so a
    // curve that returns to its start still gets a nonzero size from its middle samples.
    for (int i = 1; i <= initial; ++i)
      size = std::max(size, (coarse[i] - coarse[0]).length());
    // No deviation given: stay within a thousandth of the curve's size. Below a billionth of it the sampling
    // would only grow without meaning.
    if (!(approxEps > 0.0))
      approxEps = std::max(1e-9, size * 1e-3);
    // A caller's deviation is raised to at least a billionth of the size. With size 100, a default
    // request becomes 0.1, and a request of 1e-12 becomes 1e-7.
    approxEps = std::max(approxEps, size * 1e-9);
    std::vector<std::pair<double, P>> out;
    // The start point is placed once here. Each coarse span is then refined by chordalSample with
    // its two end points already evaluated, starting at depth 0, and the results are gathered in
    // out.
    out.push_back(std::make_pair(from, coarse[0]));
    for (int i = 0; i < initial; ++i)
      GeCurveAlgo::chordalSample(eval, from + (to - from) * i / initial, from + (to - from) * (i + 1) / initial,
                                 coarse[i], coarse[i + 1], approxEps, 0, out);
    // Points are appended in parameter order after whatever the caller's array already holds.
    // Parameters are written only when a parameter array was passed.
    for (const auto& e : out)
    {
      points.push_back(e.second);
      if (params)
        params->push_back(e.first);
    }
  }


  // Members that read the same in both dimensions, written once over the public interface.
  template <class C, class P> void intervalWithEnds(const C& c, OdGeInterval& iv, P& start, P& end)
  {
    // Each of start and end is written only when its side of the interval is bounded, so an
    // unbounded side leaves the caller's point unchanged.
    c.getInterval(iv);
    if (iv.isBoundedBelow())
      start = c.evalPoint(iv.lowerBound());
    if (iv.isBoundedAbove())
      end = c.evalPoint(iv.upperBound());
  }

  template <class C, class P> bool onCurve(const C& c, const P& point, double& param, const OdGeTol& tol)
  {
    // Acceptance rests on the distance from the evaluated point at the found parameter, not on the
    // search result alone. param is written only when that distance is within equalPoint.
    const double t = c.paramOf(point, tol);
    if (c.evalPoint(t).distanceTo(point) > tol.equalPoint())
      return false;
    param = t;
    return true;
  }

  template <class C> bool paramInRange(const C& c, double param)
  {
    OdGeInterval iv;
    c.getInterval(iv);
    // The tolerance the callers receive plays no part; the test is purely whether the parameter
    // lies in the curve's interval.
    return iv.contains(param);
  }

  template <class C, class P> bool endPoint(const C& c, bool atStart, P& point)
  {
    OdGeInterval iv;
    c.getInterval(iv);
    // An unbounded side has no end point, so the answer is false and point is left as it was.
    if (atStart ? !iv.isBoundedBelow() : !iv.isBoundedAbove())
      return false;
    point = c.evalPoint(atStart ? iv.lowerBound() : iv.upperBound());
    return true;
  }

  template <class C, class P> bool endsMeet(const C& c, const OdGeTol& tol)
  {
    P s, e;
    // Both ends must exist. A curve unbounded on either side is never reported closed.
    return endPoint(c, true, s) && endPoint(c, false, e) && s.isEqualTo(e, tol);
  }

  template <class C> bool collapses(const C& c, const OdGeTol& tol)
  {
    OdGeInterval iv;
    c.getInterval(iv);
    // Only a bounded curve can collapse: its whole length, measured with equalPoint as the length
    // tolerance, must not exceed equalPoint.
    return iv.isBounded() && c.length(iv.lowerBound(), iv.upperBound(), tol.equalPoint()) <= tol.equalPoint();
  }

  template <class C, class Arr> void evenSamples(const C& c, int numSample, Arr& points)
  {
    OdGeInterval iv;
    c.getInterval(iv);
    double lo, hi;
    workRange(iv, lo, hi);
    // Samples are equally spaced in parameter, not in length, and include both ends. With
    // numSample = 5 over [0, 4], the parameters are 0, 1, 2, 3, 4. A count of 1 gives lo only, and
    // zero or a negative count appends nothing.
    for (int i = 0; i < numSample; ++i)
      points.push_back(c.evalPoint(numSample == 1 ? lo : lo + (hi - lo) * i / (numSample - 1)));
  }
}

// ---- OdGeCurve3d

void OdGeCurve3d::getInterval(OdGeInterval& interval, OdGePoint3d& start, OdGePoint3d& end) const
{
  intervalWithEnds(*this, interval, start, end);
}

// The base kind cannot change its interval and reports this by returning false.
bool OdGeCurve3d::setIntervalImpl(const OdGeInterval&) { return false; }

OdGePoint3d OdGeCurve3d::evalPoint(double param) const
{
  OdGePoint3d p;
  evaluate(param, 0, p, nullptr);
  return p;
}

OdGePoint3d OdGeCurve3d::evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const
{
  // A negative count is treated as zero. The caller's derivative array is replaced, not appended
  // to, and holds exactly numDeriv vectors afterwards.
  if (numDeriv < 0)
    numDeriv = 0;
  std::vector<OdGeVector3d> d(numDeriv);
  OdGePoint3d p;
  evaluate(param, numDeriv, p, d.data());
  derivatives.clear();
  for (int i = 0; i < numDeriv; ++i)
    derivatives.push_back(d[i]);
  return p;
}

// The tolerance is not used. The nearest parameter is searched over the interval reported by
// getIntervalImpl, with unbounded sides cut by workRange.
double OdGeCurve3d::paramOfImpl(const OdGePoint3d& point, const OdGeTol&) const
{
  OdGeInterval iv;
  getIntervalImpl(iv);
  double lo, hi;
  workRange(iv, lo, hi);
  auto eval = [this](double t, int n, OdGePoint3d& p, OdGeVector3d* d) { evaluate(t, n, p, d); };
  return GeCurveAlgo::nearestParam<OdGePoint3d, OdGeVector3d>(eval, point, lo, hi);
}

bool OdGeCurve3d::isOnImpl(const OdGePoint3d& point, const OdGeTol& tol) const
{
  double param;
  // The found parameter is discarded; only the yes or no answer is passed on.
  return isOn(point, param, tol);
}

bool OdGeCurve3d::isOn(const OdGePoint3d& point, double& param, const OdGeTol& tol) const
{
  return onCurve(*this, point, param, tol);
}

bool OdGeCurve3d::isOn(double param, const OdGeTol&) const { return paramInRange(*this, param); }

OdGePoint3d OdGeCurve3d::closestPointTo(const OdGePoint3d& point, const OdGeTol& tol) const
{
  // The closest point is the evaluation of whatever parameter paramOf returns, so its accuracy is
  // that of the parameter search.
  return evalPoint(paramOf(point, tol));
}

double OdGeCurve3d::distanceTo(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return closestPointTo(point, tol).distanceTo(point);
}

double OdGeCurve3d::length(double fromParam, double toParam, double tol) const
{
  // The public call adds nothing and forwards to the overridable lengthImpl, so derived kinds with
  // closed-form lengths replace only that hook.
  return lengthImpl(fromParam, toParam, tol);
}

double OdGeCurve3d::lengthImpl(double fromParam, double toParam, double tol) const
{
  auto eval = [this](double t, int n, OdGePoint3d& p, OdGeVector3d* d) { evaluate(t, n, p, d); };
  // Numerical arc length from evaluate through lengthOf, with tol passed on as its accuracy.
  return GeCurveAlgo::lengthOf<OdGePoint3d, OdGeVector3d>(eval, fromParam, toParam, tol);
}

double OdGeCurve3d::paramAtLength(double datumParam, double len, bool posParamDir, double tol) const
{
  // Bisection on the monotone arc length, started from a linear guess.
  OdGeInterval iv;
  getIntervalImpl(iv);
  double lo, hi;
  workRange(iv, lo, hi);
  // The bracket runs from the datum to the end of the working range in the requested direction.
  double a = datumParam, b = posParamDir ? hi : lo;
  // When the whole remaining length is no more than len, the answer is clamped to that end of the
  // range.
  if (length(a, b, tol) <= len)
    return b;
  // The search stops after at most 100 halvings, or once the bracket is narrower than 1e-14
  // relative to a (absolute when |a| < 1). Each step measures one length, so this can cost up to
  // 100 length evaluations.
  for (int i = 0; i < 100 && std::fabs(b - a) > 1e-14 * std::max(1.0, std::fabs(a)); ++i)
  {
    const double m = 0.5 * (a + b);
    if (length(datumParam, m, tol) < len)
      a = m;
    else
      b = m;
  }
  return 0.5 * (a + b);
}

// Closure is decided by the end points alone, which must both exist and agree within tol.
bool OdGeCurve3d::isClosedImpl(const OdGeTol& tol) const { return endsMeet<OdGeCurve3d, OdGePoint3d>(*this, tol); }

// The base kind never reports a period and leaves the output untouched.
bool OdGeCurve3d::isPeriodicImpl(double&) const { return false; }

bool OdGeCurve3d::isPlanar(OdGePlane& plane, const OdGeTol& tol) const
{
  OdGePoint3dArray pts;
  // The test rests on 65 samples evenly spaced in parameter, so planarity between samples is not
  // checked.
  evenSamples(*this, 65, pts);
  // Plane through the first point, the farthest point and the point farthest from their line.
  const OdGePoint3d p0 = pts[0];
  unsigned int i1 = 0;
  for (unsigned int i = 1; i < pts.size(); ++i)
    if ((pts[i] - p0).length() > (pts[i1] - p0).length())
      i1 = i;
  const OdGeVector3d dir = pts[i1] - p0;
  // When every sample coincides with the first one within tol, no plane can be chosen and the
  // answer is false.
  if (dir.isZeroLength(tol))
    return false;
  OdGeVector3d normal;
  double best = 0.0;
  for (unsigned int i = 0; i < pts.size(); ++i)
  {
    const OdGeVector3d c = dir.crossProduct(pts[i] - p0);
    if (c.length() > best)
    {
      best = c.length();
      normal = c;
    }
  }
  // The cross product length divided by |dir| is a sample's distance from the line through p0 and
  // the farthest point. If even the best of these is within equalPoint, the samples are collinear.
  if (best <= tol.equalPoint() * dir.length())
    normal = dir.perpVector(); // a straight curve lies in any plane through it
  plane.set(p0, normal.normal());
  // A plane is returned only after every sample lies within equalPoint of it, so a false result
  // may still leave plane changed.
  for (unsigned int i = 0; i < pts.size(); ++i)
    if (std::fabs(plane.signedDistanceTo(pts[i])) > tol.equalPoint())
      return false;
  return true;
}

bool OdGeCurve3d::isLinear(OdGeLine3d& line, const OdGeTol& tol) const
{
  OdGePoint3dArray pts;
  evenSamples(*this, 65, pts);
  // The direction comes from the first and last samples. A curve whose ends coincide is therefore
  // never linear, even if straight.
  const OdGeVector3d dir = pts[pts.size() - 1] - pts[0];
  if (dir.isZeroLength(tol))
    return false;
  const OdGeLine3d candidate(pts[0], dir);
  for (unsigned int i = 0; i < pts.size(); ++i)
    if (candidate.distanceTo(pts[i], tol) > tol.equalPoint())
      return false;
  // line is written only after all 65 samples lie within equalPoint of the candidate.
  line = candidate;
  return true;
}

bool OdGeCurve3d::isDegenerate(OdGe::EntityId& degenerateType, const OdGeTol& tol) const
{
  if (!collapses(*this, tol))
    return false;
  // A collapsed curve is reported as a single position.
  degenerateType = OdGe::kPosition3d;
  return true;
}

bool OdGeCurve3d::hasStartPoint(OdGePoint3d& startPoint) const { return endPoint(*this, true, startPoint); }
bool OdGeCurve3d::hasEndPoint(OdGePoint3d& endPnt) const { return endPoint(*this, false, endPnt); }

void OdGeCurve3d::getSamplePoints(int numSample, OdGePoint3dArray& pointArray) const
{
  pointArray.clear();
  // Clearing first makes this the replacing form of the appending call below.
  appendSamplePoints(numSample, pointArray);
}

void OdGeCurve3d::appendSamplePoints(int numSample, OdGePoint3dArray& pointArray) const
{
  evenSamples(*this, numSample, pointArray);
}

void OdGeCurve3d::getSamplePoints(double fromParam, double toParam, double approxEps, OdGePoint3dArray& pointArray,
                                  OdGeDoubleArray& paramArray) const
{
  pointArray.clear();
  paramArray.clear();
  // Both outputs are cleared, and the parameter array is always filled here, unlike the appending
  // form where it may be null.
  appendSamplePoints(fromParam, toParam, approxEps, pointArray, &paramArray);
}

void OdGeCurve3d::appendSamplePoints(double fromParam, double toParam, double approxEps, OdGePoint3dArray& pointArray,
                                     OdGeDoubleArray* pParamArray) const
{
  auto eval = [this](double t, int n, OdGePoint3d& p, OdGeVector3d* d) { evaluate(t, n, p, d); };
  appendChordal<OdGePoint3d, OdGeVector3d>(eval, fromParam, toParam, approxEps, pointArray, pParamArray);
}

bool OdGeCurve3d::explode(OdGeVoidPointerArray& explodedCurves, OdGeIntArray& newExplodedCurve,
                          const OdGeInterval* interval) const
{
  // The public call forwards to explodeImpl; the base version returns false and fills nothing.
  return explodeImpl(explodedCurves, newExplodedCurve, interval);
}

bool OdGeCurve3d::explodeImpl(OdGeVoidPointerArray&, OdGeIntArray&, const OdGeInterval*) const { return false; }

// ---- OdGeCurve2d

void OdGeCurve2d::getInterval(OdGeInterval& interval, OdGePoint2d& start, OdGePoint2d& end) const
{
  // The members below for the plane mirror the space versions above, with the same tolerance use
  // and edge cases.
  intervalWithEnds(*this, interval, start, end);
}

bool OdGeCurve2d::setIntervalImpl(const OdGeInterval&) { return false; }

OdGePoint2d OdGeCurve2d::evalPoint(double param) const
{
  OdGePoint2d p;
  evaluate(param, 0, p, nullptr);
  return p;
}

OdGePoint2d OdGeCurve2d::evalPoint(double param, int numDeriv, OdGeVector2dArray& derivatives) const
{
  if (numDeriv < 0)
    numDeriv = 0;
  std::vector<OdGeVector2d> d(numDeriv);
  OdGePoint2d p;
  // Same rules as in space: a negative count becomes zero, and derivatives is replaced.
  evaluate(param, numDeriv, p, d.data());
  derivatives.clear();
  for (int i = 0; i < numDeriv; ++i)
    derivatives.push_back(d[i]);
  return p;
}

double OdGeCurve2d::paramOfImpl(const OdGePoint2d& point, const OdGeTol&) const
{
  OdGeInterval iv;
  // Uses getIntervalImpl and workRange exactly as the space version does; the tolerance is
  // ignored.
  getIntervalImpl(iv);
  double lo, hi;
  workRange(iv, lo, hi);
  auto eval = [this](double t, int n, OdGePoint2d& p, OdGeVector2d* d) { evaluate(t, n, p, d); };
  return GeCurveAlgo::nearestParam<OdGePoint2d, OdGeVector2d>(eval, point, lo, hi);
}

bool OdGeCurve2d::isOnImpl(const OdGePoint2d& point, const OdGeTol& tol) const
{
  double param;
  return isOn(point, param, tol);
}

bool OdGeCurve2d::isOn(const OdGePoint2d& point, double& param, const OdGeTol& tol) const
{
  return onCurve(*this, point, param, tol);
}

bool OdGeCurve2d::isOn(double param, const OdGeTol&) const { return paramInRange(*this, param); }

OdGePoint2d OdGeCurve2d::closestPointTo(const OdGePoint2d& point, const OdGeTol& tol) const
{
  return evalPoint(paramOf(point, tol));
}

double OdGeCurve2d::distanceTo(const OdGePoint2d& point, const OdGeTol& tol) const
{
  return closestPointTo(point, tol).distanceTo(point);
}

double OdGeCurve2d::length(double fromParam, double toParam, double tol) const
{
  return lengthImpl(fromParam, toParam, tol);
}

double OdGeCurve2d::lengthImpl(double fromParam, double toParam, double tol) const
{
  auto eval = [this](double t, int n, OdGePoint2d& p, OdGeVector2d* d) { evaluate(t, n, p, d); };
  return GeCurveAlgo::lengthOf<OdGePoint2d, OdGeVector2d>(eval, fromParam, toParam, tol);
}

// Closed only when both ends exist and match within tol.
bool OdGeCurve2d::isClosedImpl(const OdGeTol& tol) const { return endsMeet<OdGeCurve2d, OdGePoint2d>(*this, tol); }

bool OdGeCurve2d::isPeriodicImpl(double&) const { return false; }

bool OdGeCurve2d::isDegenerate(OdGe::EntityId& degenerateType, const OdGeTol& tol) const
{
  if (!collapses(*this, tol))
    return false;
  // A collapsed planar curve is reported as a single planar position.
  degenerateType = OdGe::kPosition2d;
  return true;
}

bool OdGeCurve2d::hasStartPoint(OdGePoint2d& startPoint) const { return endPoint(*this, true, startPoint); }
bool OdGeCurve2d::hasEndPoint(OdGePoint2d& endPnt) const { return endPoint(*this, false, endPnt); }

void OdGeCurve2d::getSamplePoints(int numSample, OdGePoint2dArray& pointArray) const
{
  pointArray.clear();
  appendSamplePoints(numSample, pointArray);
}

void OdGeCurve2d::appendSamplePoints(int numSample, OdGePoint2dArray& pointArray) const
{
  evenSamples(*this, numSample, pointArray);
}

void OdGeCurve2d::getSamplePoints(double fromParam, double toParam, double approxEps, OdGePoint2dArray& pointArray,
                                  OdGeDoubleArray& paramArray) const
{
  pointArray.clear();
  paramArray.clear();
  appendSamplePoints(fromParam, toParam, approxEps, pointArray, &paramArray);
}

void OdGeCurve2d::appendSamplePoints(double fromParam, double toParam, double approxEps, OdGePoint2dArray& pointArray,
                                     OdGeDoubleArray* pParamArray) const
{
  auto eval = [this](double t, int n, OdGePoint2d& p, OdGeVector2d* d) { evaluate(t, n, p, d); };
  // Chordal sampling with the same deviation defaults and floors as in space.
  appendChordal<OdGePoint2d, OdGeVector2d>(eval, fromParam, toParam, approxEps, pointArray, pParamArray);
}
