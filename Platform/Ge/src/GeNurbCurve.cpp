// NURBS curves in the plane and in space, evaluated and projected through OpenCASCADE.
#include "CurveAlgo.h"
#include "NurbsOcc.h"
#include "Ge/GeLineSeg2d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GeNurbCurve3d.h"
#include "OdError.h"
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Standard_Failure.hxx>
#include <cmath>

namespace
{
  // The curve of an empty NURBS curve; handles are passed by reference, as a copy counts up and down atomically.
  template <class C> const Handle(C)& noCurve()
  {
    static const Handle(C) none;
    return none;
  }

  // Point and derivatives of an OpenCASCADE B-spline (2D or 3D alike).
  template <class Handle, class P, class V>
  void occEvaluate(const Handle& c, double t, int numDeriv, P& point, V* derivs)
  {
    // A null handle, which means an empty curve, yields a default point and default derivatives.
    // derivs must hold numDeriv entries, and derivs[i] receives derivative i + 1.
    if (c.IsNull())
    {
      point = P();
      for (int i = 0; i < numDeriv; ++i)
        derivs[i] = V();
      return;
    }
    auto p = c->Value(t);
    point = GeOcc::fromOcc(p);
    for (int i = 0; i < numDeriv; ++i)
      derivs[i] = GeOcc::fromOcc(c->DN(t, i + 1));
  }

  // Nearest parameter: the projections that OpenCASCADE finds, and both ends.
  template <class Projector, class Handle, class P>
  double occProject(const Handle& c, const P& point)
  {
    // For a null curve, every point maps to parameter 0.
    if (c.IsNull())
      return 0.0;
    const double lo = c->FirstParameter(), hi = c->LastParameter();
    // Starts from the nearer end, with lo winning a tie, so an end is the answer when OpenCASCADE
    // finds no projection or throws.
    double best = lo;
    double bestD = GeOcc::fromOcc(c->Value(lo)).distanceTo(point);
    const double dHi = GeOcc::fromOcc(c->Value(hi)).distanceTo(point);
    if (dHi < bestD)
    {
      best = hi;
      bestD = dHi;
    }
    try
    {
      Projector proj(GeOcc::toOcc(point), c, lo, hi);
      // OpenCASCADE's nearest foot point replaces the end only when it is strictly closer.
      if (proj.NbPoints() > 0 && proj.LowerDistance() < bestD)
        best = proj.LowerDistanceParameter();
    }
    catch (const Standard_Failure&)
    {
    }
    return best;
  }

  template <class Points>
  void reverseDefinition(OdGeKnotVector& knots, Points& points, OdGeDoubleArray& weights)
  {
    // Reverses the order of all three arrays. An empty weight array stays empty, so a non-rational
    // curve stays non-rational.
    knots.reverse();
    points.reverse();
    weights.reverse();
  }

  template <class Points>
  bool sameDefinition(int d1, bool p1, const OdGeKnotVector& k1, const Points& c1, const OdGeDoubleArray& w1, int d2,
                      bool p2, const OdGeKnotVector& k2, const Points& c2, const OdGeDoubleArray& w2,
                      const OdGeTol& tol)
  {
    // Knots are compared by their own isEqualTo, without tol. Because weight arrays must match in
    // size, a curve with no weights never equals one with explicit unit weights.
    if (d1 != d2 || p1 != p2 || !k1.isEqualTo(k2) || c1.size() != c2.size() || w1.size() != w2.size())
      return false;
    for (unsigned int i = 0; i < c1.size(); ++i)
      if (!c1[i].isEqualTo(c2[i], tol))
        return false;
    for (unsigned int i = 0; i < w1.size(); ++i)
      if (std::fabs(w1[i] - w2[i]) > tol.equalVector())
        return false;
    return true;
  }

  template <class Handle, class Points>
  void trimmed(Handle c, double s, double e, bool rational, int& degree, OdGeKnotVector& knots, Points& points,
               OdGeDoubleArray& weights)
  {
    // Needs a non-null curve and e strictly greater than s; NaN bounds fail this test too.
    if (c.IsNull() || !(e > s))
      throw OdError(eInvalidInput);
    // A copied handle still points at the same curve, so Copy() makes a separate one and Segment
    // cannot alter the evaluator of the source object.
    c = Handle::DownCast(c->Copy());
    try
    {
      c->Segment(s, e);
    }
    catch (const Standard_Failure&)
    {
      throw OdError(eInvalidInput);
    }
    // The definition members are overwritten only after Segment succeeds, so a throw leaves the
    // old data in place.
    GeOcc::readCurve(c, rational, degree, knots, points, weights);
  }
}

// The members of both NURBS curve classes, written once over the class (friend of both).
template <class C> struct GeNurbsOps
{
  template <class Points> static void segmentOf(C& self, const Points& ends)
  {
    // Degree 1 with clamped knots {0, 0, 1, 1} and no weights, so parameter 0 is the start point
    // and 1 is the end point.
    const double k[4] = {0.0, 0.0, 1.0, 1.0};
    self.set(1, OdGeKnotVector(4, k), ends, OdGeDoubleArray());
  }

  template <class Points>
  static void set(C& self, int degree, const OdGeKnotVector& knots, const Points& controlPoints,
                  const OdGeDoubleArray& weights, bool isPeriodic)
  {
    // Validation runs before any member changes, so if it throws the previous definition stays.
    GeOcc::checkDefinition(degree, knots, int(controlPoints.size()), weights);
    self.m_degree = degree;
    self.m_knots = knots;
    self.m_points = controlPoints;
    self.m_weights = weights;
    self.m_periodic = isPeriodic;
    // Every mutator here ends by rebuilding, so the evaluator always reflects the stored
    // definition.
    self.rebuild();
  }

  template <class Eval> static void rebuild(C& self)
  {
    // A new evaluator replaces the old one instead of changing it, so any other owner of the old
    // shared_ptr keeps its curve. With no control points the handle stays null, which evaluation
    // and projection treat as an empty curve.
    auto eval = std::make_shared<Eval>();
    if (!self.m_points.isEmpty())
      eval->curve = GeOcc::makeCurve(self.m_degree, self.m_knots, self.m_points, self.m_weights);
    self.m_eval = eval;
  }

  template <class Points>
  static void definition(const C& self, int& degree, bool& rational, bool& periodic, OdGeKnotVector& knots,
                         Points& controlPoints, OdGeDoubleArray& weights)
  {
    degree = self.m_degree;
    rational = self.isRational();
    periodic = self.m_periodic;
    knots = self.m_knots;
    controlPoints = self.m_points;
    weights = self.m_weights;
  }

  static double weightAt(const C& self, int i)
  {
    if (self.m_weights.isEmpty())
    {
      // No weights means a non-rational curve, so each weight reads as 1; i is still checked
      // against the point array.
      self.m_points[i]; // range check
      return 1.0;
    }
    return self.m_weights[i];
  }

  static void setWeightAt(C& self, int i, double weight)
  {
    // !(weight > 0) also rejects NaN.
    if (!(weight > 0.0))
      throw OdError(eInvalidInput);
    if (self.m_weights.isEmpty())
      self.m_weights.resize(self.m_points.size(), 1.0);
    self.m_weights[i] = weight;
    self.rebuild();
  }

  // The range runs from knots[degree] to knots[n], where n is the control point count. Degree 3
  // with 4 points and knots {0,0,0,0,1,1,1,1} gives 0 to 1, and an empty curve gives 0 to 0.
  static double startParam(const C& self) { return self.m_points.isEmpty() ? 0.0 : self.m_knots[self.m_degree]; }
  static double endParam(const C& self) { return self.m_points.isEmpty() ? 0.0 : self.m_knots[int(self.m_points.size())]; }

  static void hardTrim(C& self, double s, double e)
  {
    // Degree, knots, points and weights are replaced by those of the segmented copy, and the
    // evaluator is then rebuilt from them.
    trimmed(self.m_eval->curve, s, e, self.isRational(), self.m_degree, self.m_knots, self.m_points, self.m_weights);
    self.rebuild();
  }

  static bool isEqual(const C& self, const C& o, const OdGeTol& tol)
  {
    return sameDefinition(self.m_degree, self.m_periodic, self.m_knots, self.m_points, self.m_weights, o.m_degree,
                          o.m_periodic, o.m_knots, o.m_points, o.m_weights, tol);
  }

  static bool setInterval(C& self, const OdGeInterval& interval)
  {
    // Uses the knot vector's own tolerance. An interval may overshoot the range by up to tol and
    // is clamped back, so for range [0, 1] and tol 1e-9, [-5e-10, 0.5] trims to [0, 0.5].
    // Unbounded intervals and those no longer than tol fail.
    const double tol = self.m_knots.tolerance();
    if (self.m_points.isEmpty() || !interval.isBounded() || interval.lowerBound() < startParam(self) - tol
        || interval.upperBound() > endParam(self) + tol || !(interval.length() > tol))
      return false;
    hardTrim(self, std::max(interval.lowerBound(), startParam(self)), std::min(interval.upperBound(), endParam(self)));
    return true;
  }

  static void reverse(C& self)
  {
    // For an empty curve there is nothing to reverse and no rebuild.
    if (self.m_points.isEmpty())
      return;
    reverseDefinition(self.m_knots, self.m_points, self.m_weights);
    self.rebuild();
  }

  static bool period(const C& self, double& period)
  {
    // Only the stored flag decides, and the period is the whole parameter range.
    if (!self.m_periodic)
      return false;
    period = endParam(self) - startParam(self);
    return true;
  }

  template <class P, class V> static double length(const C& self, double fromParam, double toParam, double tol)
  {
    OdGeDoubleArray distinct;
    // The distinct knots go to lengthOf as break parameters, along with a callback that evaluates
    // through this curve.
    self.m_knots.getDistinctKnots(distinct);
    auto eval = [&self](double t, int n, P& p, V* d) { self.evaluate(t, n, p, d); };
    return GeCurveAlgo::lengthOf<P, V>(eval, fromParam, toParam, tol, std::vector<double>(distinct.begin(), distinct.end()));
  }

  template <class Matrix> static void transform(C& self, const Matrix& xfm)
  {
    // Only the control points move; knots and weights are kept.
    for (auto& p : self.m_points)
      p.transformBy(xfm);
    self.rebuild();
  }

  template <class Point> static void setControlPoint(C& self, int i, const Point& point)
  {
    // The point array's index rules apply. Every single edit triggers a full rebuild.
    self.m_points[i] = point;
    self.rebuild();
  }
};

// ---- OdGeNurbCurve3d

OdGeNurbCurve3d::OdGeNurbCurve3d() : m_degree(1), m_periodic(false) {}

// Without weights the curve is non-rational.
OdGeNurbCurve3d::OdGeNurbCurve3d(int degree, const OdGeKnotVector& knots, const OdGePoint3dArray& controlPoints, bool isPeriodic)
  : OdGeNurbCurve3d()
{
  set(degree, knots, controlPoints, OdGeDoubleArray(), isPeriodic);
}

OdGeNurbCurve3d::OdGeNurbCurve3d(int degree, const OdGeKnotVector& knots, const OdGePoint3dArray& controlPoints,
                                 const OdGeDoubleArray& weights, bool isPeriodic)
  : OdGeNurbCurve3d()
{
  set(degree, knots, controlPoints, weights, isPeriodic);
}

// The segment becomes a degree-1 curve over [0, 1].
OdGeNurbCurve3d::OdGeNurbCurve3d(const OdGeLineSeg3d& lineSeg) : OdGeNurbCurve3d()
{
  GeNurbsOps<OdGeNurbCurve3d>::segmentOf(*this, OdGePoint3dArray({lineSeg.startPoint(), lineSeg.endPoint()}));
}

OdGeNurbCurve3d& OdGeNurbCurve3d::set(int degree, const OdGeKnotVector& knots, const OdGePoint3dArray& controlPoints,
                                      const OdGeDoubleArray& weights, bool isPeriodic)
{
  GeNurbsOps<OdGeNurbCurve3d>::set(*this, degree, knots, controlPoints, weights, isPeriodic);
  return *this;
}

void OdGeNurbCurve3d::rebuild() { GeNurbsOps<OdGeNurbCurve3d>::rebuild<OdGeNurbsCurveEval3d>(*this); }

void OdGeNurbCurve3d::getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotVector& knots,
                                        OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights) const
{
  GeNurbsOps<OdGeNurbCurve3d>::definition(*this, degree, rational, periodic, knots, controlPoints, weights);
}

OdGeNurbCurve3d& OdGeNurbCurve3d::setControlPointAt(int i, const OdGePoint3d& point)
{
  GeNurbsOps<OdGeNurbCurve3d>::setControlPoint(*this, i, point);
  return *this;
}

double OdGeNurbCurve3d::weightAt(int i) const { return GeNurbsOps<OdGeNurbCurve3d>::weightAt(*this, i); }

OdGeNurbCurve3d& OdGeNurbCurve3d::setWeightAt(int i, double weight)
{
  GeNurbsOps<OdGeNurbCurve3d>::setWeightAt(*this, i, weight);
  return *this;
}

double OdGeNurbCurve3d::startParam() const { return GeNurbsOps<OdGeNurbCurve3d>::startParam(*this); }
double OdGeNurbCurve3d::endParam() const { return GeNurbsOps<OdGeNurbCurve3d>::endParam(*this); }

OdGeNurbCurve3d& OdGeNurbCurve3d::hardTrimByParams(double newStartParam, double newEndParam)
{
  GeNurbsOps<OdGeNurbCurve3d>::hardTrim(*this, newStartParam, newEndParam);
  return *this;
}

// The type is checked first, so the static_cast only runs on a 3D NURBS curve.
bool OdGeNurbCurve3d::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  return other.type() == type() && GeNurbsOps<OdGeNurbCurve3d>::isEqual(*this, static_cast<const OdGeNurbCurve3d&>(other), tol);
}

// An empty curve reports the interval [0, 0].
void OdGeNurbCurve3d::getIntervalImpl(OdGeInterval& interval) const { interval.set(startParam(), endParam()); }
bool OdGeNurbCurve3d::setIntervalImpl(const OdGeInterval& interval) { return GeNurbsOps<OdGeNurbCurve3d>::setInterval(*this, interval); }
void OdGeNurbCurve3d::reverseParamImpl() { GeNurbsOps<OdGeNurbCurve3d>::reverse(*this); }

void OdGeNurbCurve3d::evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  // A curve with no evaluator yet uses the shared empty handle, which gives a default point.
  occEvaluate(m_eval ? m_eval->curve : noCurve<Geom_BSplineCurve>(), param, numDeriv, point, derivs);
}

double OdGeNurbCurve3d::paramOfImpl(const OdGePoint3d& point, const OdGeTol&) const
{
  // The tolerance is unused; the parameter comes from occProject.
  return occProject<GeomAPI_ProjectPointOnCurve>(m_eval ? m_eval->curve : noCurve<Geom_BSplineCurve>(), point);
}

double OdGeNurbCurve3d::lengthImpl(double fromParam, double toParam, double tol) const
{
  return GeNurbsOps<OdGeNurbCurve3d>::length<OdGePoint3d, OdGeVector3d>(*this, fromParam, toParam, tol);
}

bool OdGeNurbCurve3d::isPeriodicImpl(double& period) const { return GeNurbsOps<OdGeNurbCurve3d>::period(*this, period); }
void OdGeNurbCurve3d::transformByImpl(const OdGeMatrix3d& xfm) { GeNurbsOps<OdGeNurbCurve3d>::transform(*this, xfm); }

// ---- OdGeNurbCurve2d

OdGeNurbCurve2d::OdGeNurbCurve2d() : m_degree(1), m_periodic(false) {}

OdGeNurbCurve2d::OdGeNurbCurve2d(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& controlPoints, bool isPeriodic)
  : OdGeNurbCurve2d()
{
  set(degree, knots, controlPoints, OdGeDoubleArray(), isPeriodic);
}

OdGeNurbCurve2d::OdGeNurbCurve2d(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& controlPoints,
                                 const OdGeDoubleArray& weights, bool isPeriodic)
  : OdGeNurbCurve2d()
{
  set(degree, knots, controlPoints, weights, isPeriodic);
}

OdGeNurbCurve2d::OdGeNurbCurve2d(const OdGeLineSeg2d& lineSeg) : OdGeNurbCurve2d()
{
  GeNurbsOps<OdGeNurbCurve2d>::segmentOf(*this, OdGePoint2dArray({lineSeg.startPoint(), lineSeg.endPoint()}));
}

OdGeNurbCurve2d& OdGeNurbCurve2d::set(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& controlPoints,
                                      const OdGeDoubleArray& weights, bool isPeriodic)
{
  GeNurbsOps<OdGeNurbCurve2d>::set(*this, degree, knots, controlPoints, weights, isPeriodic);
  return *this;
}

void OdGeNurbCurve2d::rebuild() { GeNurbsOps<OdGeNurbCurve2d>::rebuild<OdGeNurbsCurveEval2d>(*this); }

void OdGeNurbCurve2d::getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotVector& knots,
                                        OdGePoint2dArray& controlPoints, OdGeDoubleArray& weights) const
{
  GeNurbsOps<OdGeNurbCurve2d>::definition(*this, degree, rational, periodic, knots, controlPoints, weights);
}

OdGeNurbCurve2d& OdGeNurbCurve2d::setControlPointAt(int i, const OdGePoint2d& point)
{
  GeNurbsOps<OdGeNurbCurve2d>::setControlPoint(*this, i, point);
  return *this;
}

double OdGeNurbCurve2d::weightAt(int i) const { return GeNurbsOps<OdGeNurbCurve2d>::weightAt(*this, i); }

OdGeNurbCurve2d& OdGeNurbCurve2d::setWeightAt(int i, double weight)
{
  GeNurbsOps<OdGeNurbCurve2d>::setWeightAt(*this, i, weight);
  return *this;
}

double OdGeNurbCurve2d::startParam() const { return GeNurbsOps<OdGeNurbCurve2d>::startParam(*this); }
double OdGeNurbCurve2d::endParam() const { return GeNurbsOps<OdGeNurbCurve2d>::endParam(*this); }

OdGeNurbCurve2d& OdGeNurbCurve2d::hardTrimByParams(double newStartParam, double newEndParam)
{
  GeNurbsOps<OdGeNurbCurve2d>::hardTrim(*this, newStartParam, newEndParam);
  return *this;
}

bool OdGeNurbCurve2d::isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol) const
{
  // The type is checked first, so the static_cast only runs on a 2D NURBS curve.
  return other.type() == type() && GeNurbsOps<OdGeNurbCurve2d>::isEqual(*this, static_cast<const OdGeNurbCurve2d&>(other), tol);
}

void OdGeNurbCurve2d::getIntervalImpl(OdGeInterval& interval) const { interval.set(startParam(), endParam()); }
bool OdGeNurbCurve2d::setIntervalImpl(const OdGeInterval& interval) { return GeNurbsOps<OdGeNurbCurve2d>::setInterval(*this, interval); }
void OdGeNurbCurve2d::reverseParamImpl() { GeNurbsOps<OdGeNurbCurve2d>::reverse(*this); }

void OdGeNurbCurve2d::evaluate(double param, int numDeriv, OdGePoint2d& point, OdGeVector2d* derivs) const
{
  // A curve with no evaluator yet uses the shared empty handle, which gives a default point.
  occEvaluate(m_eval ? m_eval->curve : noCurve<Geom2d_BSplineCurve>(), param, numDeriv, point, derivs);
}

double OdGeNurbCurve2d::paramOfImpl(const OdGePoint2d& point, const OdGeTol&) const
{
  // The tolerance is unused; the parameter comes from occProject.
  return occProject<Geom2dAPI_ProjectPointOnCurve>(m_eval ? m_eval->curve : noCurve<Geom2d_BSplineCurve>(), point);
}

double OdGeNurbCurve2d::lengthImpl(double fromParam, double toParam, double tol) const
{
  return GeNurbsOps<OdGeNurbCurve2d>::length<OdGePoint2d, OdGeVector2d>(*this, fromParam, toParam, tol);
}

bool OdGeNurbCurve2d::isPeriodicImpl(double& period) const { return GeNurbsOps<OdGeNurbCurve2d>::period(*this, period); }
void OdGeNurbCurve2d::transformByImpl(const OdGeMatrix2d& xfm) { GeNurbsOps<OdGeNurbCurve2d>::transform(*this, xfm); }
