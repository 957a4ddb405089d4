// Straight lines and segments in the plane and in space.
#include "Ge/GeLine3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeLineSeg2d.h"
#include "Ge/GePlanarEnt.h"
#include <algorithm>
#include <cmath>

namespace
{
  // Whether parameter t of a line with the given vector lies in the interval, allowing tol in length.
  template <class V> bool inRange(const OdGeInterval& iv, double t, const V& vect, const OdGeTol& tol)
  {
    // The tolerance is a distance, so it is turned into parameter slack by dividing by the vector
    // length, e.g. tol 0.01 and length 5 give 0.002; a zero vector gets no slack.
    const double len = vect.length();
    const double slack = len > 0.0 ? tol.equalPoint() / len : 0.0;
    if (iv.isBoundedBelow() && t < iv.lowerBound() - slack)
      return false;
    if (iv.isBoundedAbove() && t > iv.upperBound() + slack)
      return false;
    return true;
  }

  template <class P, class V> double projectParam(const P& base, const V& vect, const OdGeInterval& iv, const P& point)
  {
    // The parameter of the foot of the perpendicular, (point - base) dot v / |v|^2, clamped to the
    // interval, so a point beyond a segment's end gets that end's parameter; a zero vector gives 0
    // before clamping.
    const double len2 = vect.lengthSqrd();
    double t = len2 > 0.0 ? (point - base).dotProduct(vect) / len2 : 0.0;
    if (iv.isBoundedBelow())
      t = std::max(t, iv.lowerBound());
    if (iv.isBoundedAbove())
      t = std::min(t, iv.upperBound());
    return t;
  }

  template <class P, class V> void evalLinear(const P& base, const V& vect, double t, int numDeriv, P& point, V* derivs)
  {
    point = base + vect * t;
    // The first derivative is the vector and all higher ones are zero; derivs must hold numDeriv
    // entries.
    for (int i = 0; i < numDeriv; ++i)
      derivs[i] = i == 0 ? vect : V();
  }

  // Keeps [a, b] and maps t to a + b - t: the base moves to the old point at a + b and the vector turns round.
  template <class P, class V> void reverseLinear(P& base, V& vect, const OdGeInterval& iv)
  {
    // For base B, vector v and interval [0, 1], the new base is B + v and the new vector -v, so t
    // = 0 gives the old end point and t = 1 the old start.
    base = base + vect * (iv.lowerBound() + iv.upperBound());
    vect.negate();
  }
}

// ---- OdGeLinearEnt3d

void OdGeLinearEnt3d::getLine(OdGeLine3d& line) const { line.set(m_point, m_vector); }

bool OdGeLinearEnt3d::isParallelTo(const OdGeLinearEnt3d& line, const OdGeTol& tol) const
{
  return m_vector.isParallelTo(line.m_vector, tol);
}

bool OdGeLinearEnt3d::isPerpendicularTo(const OdGeLinearEnt3d& line, const OdGeTol& tol) const
{
  return m_vector.isPerpendicularTo(line.m_vector, tol);
}

bool OdGeLinearEnt3d::isColinearTo(const OdGeLinearEnt3d& line, const OdGeTol& tol) const
{
  // getLine drops the interval, so colinearity tests the other base point against this entity's
  // infinite line.
  OdGeLine3d self;
  getLine(self);
  return isParallelTo(line, tol) && self.distanceTo(line.m_point, tol) <= tol.equalPoint();
}

bool OdGeLinearEnt3d::intersectWith(const OdGeLinearEnt3d& line, OdGePoint3d& intPt, const OdGeTol& tol) const
{
  // Parallel entities, including colinear overlapping ones, report no intersection point.
  if (isParallelTo(line, tol))
    return false;
  const OdGeVector3d& d1 = m_vector;
  const OdGeVector3d& d2 = line.m_vector;
  const OdGeVector3d w0 = m_point - line.m_point;
  // s and t are the parameters of the closest points of the two infinite lines; den is |d1|^2
  // |d2|^2 - (d1 dot d2)^2, which is zero only for parallel directions.
  const double a = d1.dotProduct(d1), b = d1.dotProduct(d2), c = d2.dotProduct(d2);
  const double d = d1.dotProduct(w0), e = d2.dotProduct(w0);
  const double den = a * c - b * b;
  if (den == 0.0)
    return false;
  const double s = (b * e - c * d) / den, t = (a * e - b * d) / den;
  const OdGePoint3d q1 = m_point + d1 * s, q2 = line.m_point + d2 * t;
  // Skew lines whose closest points are farther apart than equalPoint do not meet; the point must
  // also lie within both intervals, with slack, and the result is taken on this entity.
  if (q1.distanceTo(q2) > tol.equalPoint() || !inRange(m_interval, s, d1, tol) || !inRange(line.m_interval, t, d2, tol))
    return false;
  intPt = q1;
  return true;
}

bool OdGeLinearEnt3d::intersectWith(const OdGePlanarEnt& plane, OdGePoint3d& intPt, const OdGeTol& tol) const
{
  const OdGeVector3d n = plane.normal();
  if (m_vector.isPerpendicularTo(n, tol))
    return false;
  // The perpendicularity test above keeps the denominator, the vector's component along the
  // normal, away from zero.
  const double s = (plane.pointOnPlane() - m_point).dotProduct(n) / m_vector.dotProduct(n);
  if (!inRange(m_interval, s, m_vector, tol))
    return false;
  intPt = m_point + m_vector * s;
  return true;
}

void OdGeLinearEnt3d::evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  evalLinear(m_point, m_vector, param, numDeriv, point, derivs);
}

double OdGeLinearEnt3d::paramOfImpl(const OdGePoint3d& point, const OdGeTol&) const
{
  return projectParam(m_point, m_vector, m_interval, point);
}

double OdGeLinearEnt3d::lengthImpl(double fromParam, double toParam, double) const
{
  // Length is the parameter difference times the vector length, since the parameter is linear in
  // distance.
  return std::fabs(toParam - fromParam) * m_vector.length();
}

void OdGeLinearEnt3d::transformByImpl(const OdGeMatrix3d& xfm)
{
  m_point.transformBy(xfm);
  m_vector.transformBy(xfm);
}

bool OdGeLinearEnt3d::isEqualLinear(const OdGeLinearEnt3d& other, const OdGeTol& tol) const
{
  // Base point and vector are compared separately, so the same line with another base or a scaled
  // vector is not equal.
  return type() == other.type() && m_point.isEqualTo(other.m_point, tol) && m_vector.isEqualTo(other.m_vector, tol)
      && m_interval.isEqualTo(other.m_interval);
}

// ---- OdGeLine3d

const OdGeLine3d OdGeLine3d::kXAxis(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis);
const OdGeLine3d OdGeLine3d::kYAxis(OdGePoint3d::kOrigin, OdGeVector3d::kYAxis);
const OdGeLine3d OdGeLine3d::kZAxis(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);

// The default line is the X axis through the origin, with an unbounded interval.
OdGeLine3d::OdGeLine3d() : OdGeLinearEnt3d(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeInterval()) {}
OdGeLine3d::OdGeLine3d(const OdGePoint3d& point, const OdGeVector3d& vect) : OdGeLinearEnt3d(point, vect, OdGeInterval()) {}
OdGeLine3d::OdGeLine3d(const OdGePoint3d& point1, const OdGePoint3d& point2)
  : OdGeLinearEnt3d(point1, point2 - point1, OdGeInterval())
{
}

// set changes the base and vector only; the interval stays unbounded.
OdGeLine3d& OdGeLine3d::set(const OdGePoint3d& point, const OdGeVector3d& vect)
{
  m_point = point;
  m_vector = vect;
  return *this;
}

OdGeLine3d& OdGeLine3d::set(const OdGePoint3d& point1, const OdGePoint3d& point2) { return set(point1, point2 - point1); }

bool OdGeLine3d::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  return other.type() == type() && isEqualLinear(static_cast<const OdGeLinearEnt3d&>(other), tol);
}

// ---- OdGeLineSeg3d

OdGeLineSeg3d::OdGeLineSeg3d() : OdGeLinearEnt3d(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeInterval(0.0, 1.0)) {}
// Parameter 0 is the start point and 1 the end point.
OdGeLineSeg3d::OdGeLineSeg3d(const OdGePoint3d& startPoint, const OdGePoint3d& endPoint)
  : OdGeLinearEnt3d(startPoint, endPoint - startPoint, OdGeInterval(0.0, 1.0))
{
}

OdGeLineSeg3d& OdGeLineSeg3d::set(const OdGePoint3d& startPoint, const OdGePoint3d& endPoint)
{
  m_point = startPoint;
  m_vector = endPoint - startPoint;
  m_interval.set(0.0, 1.0);
  return *this;
}

// Start and end are evaluated at the interval bounds, so they stay correct after setInterval or
// reverseParam.
OdGePoint3d OdGeLineSeg3d::startPoint() const { return m_point + m_vector * m_interval.lowerBound(); }
OdGePoint3d OdGeLineSeg3d::endPoint() const { return m_point + m_vector * m_interval.upperBound(); }
OdGePoint3d OdGeLineSeg3d::midPoint() const
{
  return m_point + m_vector * (0.5 * (m_interval.lowerBound() + m_interval.upperBound()));
}
// The vector length times the interval length, e.g. vector length 2 over [0, 1.5] gives 3.
double OdGeLineSeg3d::length() const { return m_vector.length() * m_interval.length(); }

bool OdGeLineSeg3d::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  return other.type() == type() && isEqualLinear(static_cast<const OdGeLinearEnt3d&>(other), tol);
}

bool OdGeLineSeg3d::setIntervalImpl(const OdGeInterval& interval)
{
  // An unbounded interval is refused and the segment keeps its interval.
  if (!interval.isBounded())
    return false;
  m_interval.set(interval.lowerBound(), interval.upperBound());
  return true;
}

void OdGeLineSeg3d::reverseParamImpl() { reverseLinear(m_point, m_vector, m_interval); }

// ---- OdGeLinearEnt2d

bool OdGeLinearEnt2d::isParallelTo(const OdGeLinearEnt2d& line, const OdGeTol& tol) const
{
  return m_vector.isParallelTo(line.m_vector, tol);
}

bool OdGeLinearEnt2d::isColinearTo(const OdGeLinearEnt2d& line, const OdGeTol& tol) const
{
  if (!isParallelTo(line, tol))
    return false;
  // The other base point's distance from this line is the cross product with the unit direction;
  // within equalPoint the lines are colinear.
  const OdGeVector2d u = m_vector.normal(tol);
  return std::fabs(u.crossProduct(line.m_point - m_point)) <= tol.equalPoint();
}

bool OdGeLinearEnt2d::intersectWith(const OdGeLinearEnt2d& line, OdGePoint2d& intPt, const OdGeTol& tol) const
{
  if (isParallelTo(line, tol))
    return false;
  // The cross product of the directions is zero only for parallel lines; s and t come from
  // Cramer's rule, e.g. base (0, 0) direction (1, 0) against base (2, -1) direction (0, 1) gives w
  // = (2, -1), den = 1, s = 2, t = 1 and the point (2, 0).
  const double den = m_vector.crossProduct(line.m_vector);
  if (den == 0.0)
    return false;
  const OdGeVector2d w = line.m_point - m_point;
  const double s = w.crossProduct(line.m_vector) / den, t = w.crossProduct(m_vector) / den;
  if (!inRange(m_interval, s, m_vector, tol) || !inRange(line.m_interval, t, line.m_vector, tol))
    return false;
  intPt = m_point + m_vector * s;
  return true;
}

void OdGeLinearEnt2d::evaluate(double param, int numDeriv, OdGePoint2d& point, OdGeVector2d* derivs) const
{
  evalLinear(m_point, m_vector, param, numDeriv, point, derivs);
}

double OdGeLinearEnt2d::paramOfImpl(const OdGePoint2d& point, const OdGeTol&) const
{
  return projectParam(m_point, m_vector, m_interval, point);
}

double OdGeLinearEnt2d::lengthImpl(double fromParam, double toParam, double) const
{
  return std::fabs(toParam - fromParam) * m_vector.length();
}

void OdGeLinearEnt2d::transformByImpl(const OdGeMatrix2d& xfm)
{
  m_point.transformBy(xfm);
  m_vector.transformBy(xfm);
}

bool OdGeLinearEnt2d::isEqualLinear(const OdGeLinearEnt2d& other, const OdGeTol& tol) const
{
  return type() == other.type() && m_point.isEqualTo(other.m_point, tol) && m_vector.isEqualTo(other.m_vector, tol)
      && m_interval.isEqualTo(other.m_interval);
}

// ---- OdGeLineSeg2d

OdGeLineSeg2d::OdGeLineSeg2d() : OdGeLinearEnt2d(OdGePoint2d::kOrigin, OdGeVector2d::kXAxis, OdGeInterval(0.0, 1.0)) {}
OdGeLineSeg2d::OdGeLineSeg2d(const OdGePoint2d& startPoint, const OdGePoint2d& endPoint)
  : OdGeLinearEnt2d(startPoint, endPoint - startPoint, OdGeInterval(0.0, 1.0))
{
}

OdGeLineSeg2d& OdGeLineSeg2d::set(const OdGePoint2d& startPoint, const OdGePoint2d& endPoint)
{
  m_point = startPoint;
  m_vector = endPoint - startPoint;
  // set also resets the interval to [0, 1], undoing any earlier setInterval or reverseParam.
  m_interval.set(0.0, 1.0);
  return *this;
}

OdGePoint2d OdGeLineSeg2d::startPoint() const { return m_point + m_vector * m_interval.lowerBound(); }
OdGePoint2d OdGeLineSeg2d::endPoint() const { return m_point + m_vector * m_interval.upperBound(); }
OdGePoint2d OdGeLineSeg2d::midPoint() const
{
  return m_point + m_vector * (0.5 * (m_interval.lowerBound() + m_interval.upperBound()));
}
double OdGeLineSeg2d::length() const { return m_vector.length() * m_interval.length(); }

bool OdGeLineSeg2d::isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol) const
{
  return other.type() == type() && isEqualLinear(static_cast<const OdGeLinearEnt2d&>(other), tol);
}

bool OdGeLineSeg2d::setIntervalImpl(const OdGeInterval& interval)
{
  if (!interval.isBounded())
    return false;
  m_interval.set(interval.lowerBound(), interval.upperBound());
  return true;
}

void OdGeLineSeg2d::reverseParamImpl() { reverseLinear(m_point, m_vector, m_interval); }
