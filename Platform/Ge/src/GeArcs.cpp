// Circular and elliptical arcs in the plane and in space.
#include "ConicAlgo.h"
#include "Ge/GeCircArc2d.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeEllipArc2d.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GePlane.h"
#include "OdError.h"
#include <cmath>

using GeConic::k2Pi;

namespace
{
  // Checks that xfm keeps circles circles and answers its scale.
  double similarityScale(const OdGeMatrix3d& xfm)
  {
    // A transform that is not uniformly scaled and orthogonal, within 1e-9, is rejected by
    // throwing eInvalidInput, because it would turn a circle into an ellipse. For a matrix that
    // passes, every axis has the same length, so the length of its X axis is the scale. Example: a
    // rotation combined with a uniform scale of 2 answers 2.
    if (!xfm.isUniScaledOrtho(OdGeTol(1e-9, 1e-9)))
      throw OdError(eInvalidInput);
    return xfm.getCsXAxis().length();
  }
  double similarityScale(const OdGeMatrix2d& xfm)
  {
    // Same check for the plane; here the scale comes from the matrix's own scale().
    if (!xfm.isUniScaledOrtho(OdGeTol(1e-9, 1e-9)))
      throw OdError(eInvalidInput);
    return xfm.scale();
  }
  bool sameRange(double s1, double e1, double s2, double e2, const OdGeTol& tol)
  {
    // Start and end are compared separately, so a range shifted by a whole turn counts as
    // different: [0, pi] does not equal [2pi, 3pi].
    return std::fabs(s1 - s2) <= tol.equalVector() && std::fabs(e1 - e2) <= tol.equalVector();
  }
  void rangeFromInterval(const OdGeInterval& iv, double& s, double& e)
  {
    // The interval's bounds are taken as angles and then normalised the same way setAngles does.
    // Example: [1, 10] is wider than one turn, so it becomes [1, 1 + 2pi], about [1, 7.283].
    s = iv.lowerBound();
    e = iv.upperBound();
    GeConic::normalizeRange(s, e);
  }
}

// ---- OdGeCircArc3d

OdGeCircArc3d::OdGeCircArc3d()
  : m_center(OdGePoint3d::kOrigin), m_normal(OdGeVector3d::kZAxis), m_refVec(OdGeVector3d::kXAxis), m_radius(1.0),
    m_startAng(0.0), m_endAng(k2Pi)
{
}

// The default constructor runs first, so every member holds a value before set reads or overwrites
// it.
OdGeCircArc3d::OdGeCircArc3d(const OdGePoint3d& center, const OdGeVector3d& normal, double radius) : OdGeCircArc3d()
{
  set(center, normal, radius);
}

OdGeCircArc3d::OdGeCircArc3d(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& refVec,
                             double radius, double startAng, double endAng)
  : OdGeCircArc3d()
{
  set(center, normal, refVec, radius, startAng, endAng);
}

OdGeCircArc3d::OdGeCircArc3d(const OdGePoint3d& startPoint, const OdGePoint3d& secondPoint, const OdGePoint3d& endPoint)
  : OdGeCircArc3d()
{
  set(startPoint, secondPoint, endPoint);
}

OdGeCircArc3d& OdGeCircArc3d::set(const OdGePoint3d& center, const OdGeVector3d& normal, double radius)
{
  // Full circle from 0 to 2pi, with the start direction taken from the normal's perpVector.
  return set(center, normal, normal.perpVector(), radius, 0.0, k2Pi);
}

OdGeCircArc3d& OdGeCircArc3d::set(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& refVec,
                                  double radius, double startAng, double endAng)
{
  // Centre and radius are stored as given; setAxes then normalises the axes and setAngles
  // normalises the range.
  m_center = center;
  m_radius = radius;
  setAxes(normal, refVec);
  return setAngles(startAng, endAng);
}

OdGeCircArc3d& OdGeCircArc3d::set(const OdGePoint3d& startPoint, const OdGePoint3d& secondPoint,
                                  const OdGePoint3d& endPoint)
{
  // The circumcentre is found from the vectors running from the end point to the other two points.
  const OdGeVector3d a = startPoint - endPoint, b = secondPoint - endPoint;
  const OdGeVector3d axb = a.crossProduct(b);
  const double den = 2.0 * axb.lengthSqrd();
  // Collinear or coincident points give a zero cross product and throw eInvalidInput.
  if (axb.isZeroLength() || den == 0.0)
    throw OdError(eInvalidInput);
  // centre = end + ((|a|^2 b - |b|^2 a) x (a x b)) / (2|a x b|^2). Example: start (1,0,0), second
  // (0,1,0), end (-1,0,0) give a = (2,0,0), b = (1,1,0), a x b = (0,0,2) and den = 8. The
  // numerator is (0,4,0) x (0,0,2) = (8,0,0), so the centre is (-1,0,0) + (1,0,0), the origin.
  const OdGePoint3d center = endPoint + (b * a.lengthSqrd() - a * b.lengthSqrd()).crossProduct(axb) / den;
  // The normal orients the plane so that start, second and end run counter-clockwise, which puts
  // the second point inside [0, endAng]. In the example the normal is (0,0,2), the reference is
  // (1,0,0) and endAng is pi, so the arc passes through (0,1,0).
  const OdGeVector3d normal = (secondPoint - startPoint).crossProduct(endPoint - startPoint);
  const OdGeVector3d ref = startPoint - center;
  const double endAng = ref.angleTo(endPoint - center, normal);
  return set(center, normal, ref, ref.length(), 0.0, endAng);
}

void OdGeCircArc3d::getPlane(OdGePlane& plane) const { plane.set(m_center, m_normal); }

OdGeCircArc3d& OdGeCircArc3d::setAxes(const OdGeVector3d& normal, const OdGeVector3d& refVec)
{
  // The reference vector is projected into the plane of the normal. If it is parallel to the
  // normal, the projection is zero and the normal's perpVector is used instead.
  m_normal = normal.normal();
  OdGeVector3d r = refVec.orthoProject(m_normal);
  if (r.isZeroLength())
    r = m_normal.perpVector();
  m_refVec = r.normal();
  return *this;
}

OdGeCircArc3d& OdGeCircArc3d::setAngles(double startAng, double endAng)
{
  // Example: (3, 1) becomes (3, 1 + 2pi), since the end lies below the start and is raised by one
  // whole turn.
  GeConic::normalizeRange(startAng, endAng);
  m_startAng = startAng;
  m_endAng = endAng;
  return *this;
}

bool OdGeCircArc3d::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  // The type check makes the static_cast below valid. Axes are compared as vectors, radii by
  // equalPoint and angles by equalVector.
  if (other.type() != type())
    return false;
  const OdGeCircArc3d& o = static_cast<const OdGeCircArc3d&>(other);
  return m_center.isEqualTo(o.m_center, tol) && m_normal.isEqualTo(o.m_normal, tol) && m_refVec.isEqualTo(o.m_refVec, tol)
      && std::fabs(m_radius - o.m_radius) <= tol.equalPoint() && sameRange(m_startAng, m_endAng, o.m_startAng, o.m_endAng, tol);
}

// The interval is the raw stored range, which can start outside [0, 2pi).
void OdGeCircArc3d::getIntervalImpl(OdGeInterval& interval) const { interval.set(m_startAng, m_endAng); }

bool OdGeCircArc3d::setIntervalImpl(const OdGeInterval& interval)
{
  // An unbounded interval is refused by returning false, and the arc is left unchanged.
  if (!interval.isBounded())
    return false;
  rangeFromInterval(interval, m_startAng, m_endAng);
  return true;
}

void OdGeCircArc3d::reverseParamImpl()
{
  // Negating the normal flips the evaluation Y axis (normal x refVec), so the point at t moves to
  // -t. Example: [0, pi/2] becomes [-pi/2, 0], shifted by 2pi to [3pi/2, 2pi]. The point at 3pi/2
  // on the flipped axis is the old end point, so the arc is traversed backwards over the same
  // points.
  m_normal.negate();
  GeConic::reverseRange(m_startAng, m_endAng);
}

void OdGeCircArc3d::evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  // Y is normal x refVec, so the parameter runs counter-clockwise about the normal, starting at
  // refVec.
  GeConic::eval(m_center, m_refVec, m_normal.crossProduct(m_refVec), m_radius, m_radius, param, numDeriv, point, derivs);
}

double OdGeCircArc3d::paramOfImpl(const OdGePoint3d& point, const OdGeTol&) const
{
  // Both radii are equal, so paramOf skips its Newton refinement. A point at the centre answers
  // the start angle.
  return GeConic::paramOf(m_center, m_refVec, m_normal.crossProduct(m_refVec), m_radius, m_radius, m_startAng, m_endAng,
                          point);
}

double OdGeCircArc3d::lengthImpl(double fromParam, double toParam, double) const
{
  // Exact for a circle, |dt| times |r|, so the tolerance is not used.
  return std::fabs(toParam - fromParam) * std::fabs(m_radius);
}

bool OdGeCircArc3d::isPeriodicImpl(double& period) const
{
  // The period is 2pi whatever the stored range is.
  period = k2Pi;
  return true;
}

void OdGeCircArc3d::transformByImpl(const OdGeMatrix3d& xfm)
{
  // The transformed axes are divided by the scale to keep their unit length. The normal is rebuilt
  // from their cross product, so a mirror flips it and the point at each parameter lands where the
  // transform sends it. Example: with x mapped to -x, refVec X becomes -X and Y stays Y, so the
  // normal becomes -Z and normal x refVec is still Y.
  const double s = similarityScale(xfm);
  const OdGeVector3d x = (xfm * m_refVec) / s, y = (xfm * m_normal.crossProduct(m_refVec)) / s;
  m_center.transformBy(xfm);
  m_radius *= s;
  m_refVec = x.normal();
  m_normal = x.crossProduct(y).normal();
}

// ---- OdGeEllipArc3d

OdGeEllipArc3d::OdGeEllipArc3d()
  : m_center(OdGePoint3d::kOrigin), m_majorAxis(OdGeVector3d::kXAxis), m_minorAxis(OdGeVector3d::kYAxis),
    m_majorRadius(1.0), m_minorRadius(1.0), m_startAng(0.0), m_endAng(k2Pi)
{
}

// A circle becomes an ellipse with both radii equal to its radius and the minor axis equal to
// normal x refVec, so every parameter maps to the same point.
OdGeEllipArc3d::OdGeEllipArc3d(const OdGeCircArc3d& arc) : OdGeEllipArc3d() { set(arc); }

OdGeEllipArc3d::OdGeEllipArc3d(const OdGePoint3d& center, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                               double majorRadius, double minorRadius, double startAng, double endAng)
  : OdGeEllipArc3d()
{
  set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAng, endAng);
}

OdGeEllipArc3d& OdGeEllipArc3d::set(const OdGePoint3d& center, const OdGeVector3d& majorAxis,
                                    const OdGeVector3d& minorAxis, double majorRadius, double minorRadius,
                                    double startAng, double endAng)
{
  m_center = center;
  m_majorRadius = majorRadius;
  m_minorRadius = minorRadius;
  setAxes(majorAxis, minorAxis);
  return setAngles(startAng, endAng);
}

OdGeEllipArc3d& OdGeEllipArc3d::set(const OdGeCircArc3d& arc)
{
  return set(arc.center(), arc.refVec(), arc.normal().crossProduct(arc.refVec()), arc.radius(), arc.radius(),
             arc.startAng(), arc.endAng());
}

bool OdGeEllipArc3d::isCircular(const OdGeTol& tol) const
{
  // Only the radii are compared, using the equalPoint tolerance.
  return std::fabs(m_majorRadius - m_minorRadius) <= tol.equalPoint();
}

OdGeEllipArc3d& OdGeEllipArc3d::setAxes(const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis)
{
  // The minor axis is made perpendicular to the major axis by projection. If it is parallel to the
  // major axis, the major axis's perpVector replaces it.
  m_majorAxis = majorAxis.normal();
  OdGeVector3d minor = minorAxis.orthoProject(m_majorAxis);
  if (minor.isZeroLength())
    minor = m_majorAxis.perpVector();
  m_minorAxis = minor.normal();
  return *this;
}

OdGeEllipArc3d& OdGeEllipArc3d::setAngles(double startAng, double endAng)
{
  GeConic::normalizeRange(startAng, endAng);
  m_startAng = startAng;
  m_endAng = endAng;
  return *this;
}

bool OdGeEllipArc3d::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeEllipArc3d& o = static_cast<const OdGeEllipArc3d&>(other);
  return m_center.isEqualTo(o.m_center, tol) && m_majorAxis.isEqualTo(o.m_majorAxis, tol)
      && m_minorAxis.isEqualTo(o.m_minorAxis, tol) && std::fabs(m_majorRadius - o.m_majorRadius) <= tol.equalPoint()
      && std::fabs(m_minorRadius - o.m_minorRadius) <= tol.equalPoint()
      && sameRange(m_startAng, m_endAng, o.m_startAng, o.m_endAng, tol);
}

void OdGeEllipArc3d::getIntervalImpl(OdGeInterval& interval) const { interval.set(m_startAng, m_endAng); }

bool OdGeEllipArc3d::setIntervalImpl(const OdGeInterval& interval)
{
  if (!interval.isBounded())
    return false;
  rangeFromInterval(interval, m_startAng, m_endAng);
  return true;
}

void OdGeEllipArc3d::reverseParamImpl()
{
  // No normal is stored here, so the minor axis is negated directly; this mirrors the parameter
  // the same way the circle's negated normal does.
  m_minorAxis.negate();
  GeConic::reverseRange(m_startAng, m_endAng);
}

void OdGeEllipArc3d::evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  GeConic::eval(m_center, m_majorAxis, m_minorAxis, m_majorRadius, m_minorRadius, param, numDeriv, point, derivs);
}

double OdGeEllipArc3d::paramOfImpl(const OdGePoint3d& point, const OdGeTol&) const
{
  // The radii differ here, so paramOf refines the eccentric-angle estimate with Newton steps on
  // the distance.
  return GeConic::paramOf(m_center, m_majorAxis, m_minorAxis, m_majorRadius, m_minorRadius, m_startAng, m_endAng, point);
}

bool OdGeEllipArc3d::isPeriodicImpl(double& period) const
{
  period = k2Pi;
  return true;
}

void OdGeEllipArc3d::transformByImpl(const OdGeMatrix3d& xfm)
{
  // The minor axis is mapped directly rather than rebuilt. This keeps a mirror's reversal of
  // direction, and it stays perpendicular because the transform is a similarity.
  const double s = similarityScale(xfm);
  const OdGeVector3d x = (xfm * m_majorAxis) / s, y = (xfm * m_minorAxis) / s;
  m_center.transformBy(xfm);
  m_majorRadius *= s;
  m_minorRadius *= s;
  m_majorAxis = x.normal();
  m_minorAxis = y.normal();
}

// ---- OdGeCircArc2d

OdGeCircArc2d::OdGeCircArc2d()
  : m_center(OdGePoint2d::kOrigin), m_radius(1.0), m_refVec(OdGeVector2d::kXAxis), m_clockWise(false), m_startAng(0.0),
    m_endAng(k2Pi)
{
}

OdGeCircArc2d::OdGeCircArc2d(const OdGePoint2d& center, double radius, double startAng, double endAng,
                             const OdGeVector2d& refVec, bool isClockWise)
  : OdGeCircArc2d()
{
  set(center, radius, startAng, endAng, refVec, isClockWise);
}

OdGeCircArc2d::OdGeCircArc2d(const OdGePoint2d& startPoint, const OdGePoint2d& secondPoint, const OdGePoint2d& endPoint)
  : OdGeCircArc2d()
{
  set(startPoint, secondPoint, endPoint);
}

OdGeCircArc2d& OdGeCircArc2d::set(const OdGePoint2d& center, double radius, double startAng, double endAng,
                                  const OdGeVector2d& refVec, bool isClockWise)
{
  m_center = center;
  m_radius = radius;
  // A zero reference vector falls back to the X axis.
  m_refVec = refVec.isZeroLength() ? OdGeVector2d::kXAxis : refVec.normal();
  m_clockWise = isClockWise;
  return setAngles(startAng, endAng);
}

OdGeCircArc2d& OdGeCircArc2d::set(const OdGePoint2d& startPoint, const OdGePoint2d& secondPoint,
                                  const OdGePoint2d& endPoint)
{
  // The circumcentre is found relative to the start point from the two chords leaving it.
  const OdGeVector2d ab = secondPoint - startPoint, ac = endPoint - startPoint;
  const double cross = ab.crossProduct(ac);
  // The collinearity test scales with both chord lengths. The cross == 0 check also catches
  // coincident points, whose lengths make the first test vacuous.
  if (std::fabs(cross) <= OdGeContext::gTol.equalPoint() * ab.length() * ac.length() || cross == 0.0)
    throw OdError(eInvalidInput);
  // Circumcentre relative to the start point.
  const double d = 2.0 * cross;
  // Example: start (1,0), second (0,1), end (-1,0) give ab = (-1,1), ac = (-2,0) and cross = 2, so
  // d = 4. Then ux = (0*2 - 1*4)/4 = -1 and uy = (-1*4 + 2*2)/4 = 0, which puts the centre at the
  // origin.
  const double ux = (ac.y * ab.lengthSqrd() - ab.y * ac.lengthSqrd()) / d;
  const double uy = (ab.x * ac.lengthSqrd() - ac.x * ab.lengthSqrd()) / d;
  const OdGePoint2d center = startPoint + OdGeVector2d(ux, uy);
  const OdGeVector2d ref = startPoint - center;
  // A negative cross product means the points turn clockwise, so the arc is stored as clockwise.
  const bool clockWise = cross < 0.0;
  const OdGeVector2d toEnd = endPoint - center;
  // The signed angle from the start to the end is negated for clockwise arcs so that it is
  // measured in the arc's own direction, then wrapped into [0, 2pi). In the example it is atan2(0,
  // -1) = pi.
  double endAng = std::atan2(ref.crossProduct(toEnd), ref.dotProduct(toEnd));
  if (clockWise)
    endAng = -endAng;
  if (endAng < 0.0)
    endAng += k2Pi;
  return set(center, ref.length(), 0.0, endAng, ref, clockWise);
}

OdGeCircArc2d& OdGeCircArc2d::setAngles(double startAng, double endAng)
{
  GeConic::normalizeRange(startAng, endAng);
  m_startAng = startAng;
  m_endAng = endAng;
  return *this;
}

bool OdGeCircArc2d::isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeCircArc2d& o = static_cast<const OdGeCircArc2d&>(other);
  return m_center.isEqualTo(o.m_center, tol) && m_refVec.isEqualTo(o.m_refVec, tol) && m_clockWise == o.m_clockWise
      && std::fabs(m_radius - o.m_radius) <= tol.equalPoint() && sameRange(m_startAng, m_endAng, o.m_startAng, o.m_endAng, tol);
}

void OdGeCircArc2d::getIntervalImpl(OdGeInterval& interval) const { interval.set(m_startAng, m_endAng); }

bool OdGeCircArc2d::setIntervalImpl(const OdGeInterval& interval)
{
  if (!interval.isBounded())
    return false;
  rangeFromInterval(interval, m_startAng, m_endAng);
  return true;
}

void OdGeCircArc2d::reverseParamImpl()
{
  // Toggling the direction flips the Y axis used in evaluate, which mirrors the parameter to match
  // the reversed range.
  m_clockWise = !m_clockWise;
  GeConic::reverseRange(m_startAng, m_endAng);
}

void OdGeCircArc2d::evaluate(double param, int numDeriv, OdGePoint2d& point, OdGeVector2d* derivs) const
{
  // Y is refVec's perpVector, negated for clockwise arcs. This flag is the only thing that decides
  // the direction of travel.
  const OdGeVector2d y = m_clockWise ? -m_refVec.perpVector() : m_refVec.perpVector();
  GeConic::eval(m_center, m_refVec, y, m_radius, m_radius, param, numDeriv, point, derivs);
}

double OdGeCircArc2d::paramOfImpl(const OdGePoint2d& point, const OdGeTol&) const
{
  const OdGeVector2d y = m_clockWise ? -m_refVec.perpVector() : m_refVec.perpVector();
  return GeConic::paramOf(m_center, m_refVec, y, m_radius, m_radius, m_startAng, m_endAng, point);
}

double OdGeCircArc2d::lengthImpl(double fromParam, double toParam, double) const
{
  return std::fabs(toParam - fromParam) * std::fabs(m_radius);
}

bool OdGeCircArc2d::isPeriodicImpl(double& period) const
{
  period = k2Pi;
  return true;
}

void OdGeCircArc2d::transformByImpl(const OdGeMatrix2d& xfm)
{
  const double s = similarityScale(xfm);
  const OdGeVector2d y = m_clockWise ? -m_refVec.perpVector() : m_refVec.perpVector();
  const OdGeVector2d nx = (xfm * m_refVec) / s, ny = (xfm * y) / s;
  m_center.transformBy(xfm);
  m_radius *= s;
  m_refVec = nx.normal();
  // The direction is recomputed from the transformed axes, so a mirror turns a counter-clockwise
  // arc clockwise and the reverse.
  m_clockWise = nx.crossProduct(ny) < 0.0;
}

// ---- OdGeEllipArc2d

OdGeEllipArc2d::OdGeEllipArc2d()
  : m_center(OdGePoint2d::kOrigin), m_majorAxis(OdGeVector2d::kXAxis), m_minorAxis(OdGeVector2d::kYAxis),
    m_majorRadius(1.0), m_minorRadius(1.0), m_startAng(0.0), m_endAng(k2Pi)
{
}

OdGeEllipArc2d::OdGeEllipArc2d(const OdGePoint2d& center, const OdGeVector2d& majorAxis, const OdGeVector2d& minorAxis,
                               double majorRadius, double minorRadius, double startAng, double endAng)
  : OdGeEllipArc2d()
{
  set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAng, endAng);
}

OdGeEllipArc2d& OdGeEllipArc2d::set(const OdGePoint2d& center, const OdGeVector2d& majorAxis,
                                    const OdGeVector2d& minorAxis, double majorRadius, double minorRadius,
                                    double startAng, double endAng)
{
  m_center = center;
  // Only the side of minorAxis is used. The minor axis is forced perpendicular to the major axis,
  // and a minorAxis parallel to the major axis counts as side +1.
  m_majorAxis = majorAxis.isZeroLength() ? OdGeVector2d::kXAxis : majorAxis.normal();
  const double side = m_majorAxis.crossProduct(minorAxis) < 0.0 ? -1.0 : 1.0;
  m_minorAxis = m_majorAxis.perpVector() * side;
  m_majorRadius = majorRadius;
  m_minorRadius = minorRadius;
  return setAngles(startAng, endAng);
}

bool OdGeEllipArc2d::isCircular(const OdGeTol& tol) const
{
  return std::fabs(m_majorRadius - m_minorRadius) <= tol.equalPoint();
}

OdGeEllipArc2d& OdGeEllipArc2d::setAngles(double startAng, double endAng)
{
  GeConic::normalizeRange(startAng, endAng);
  m_startAng = startAng;
  m_endAng = endAng;
  return *this;
}

bool OdGeEllipArc2d::isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeEllipArc2d& o = static_cast<const OdGeEllipArc2d&>(other);
  return m_center.isEqualTo(o.m_center, tol) && m_majorAxis.isEqualTo(o.m_majorAxis, tol)
      && m_minorAxis.isEqualTo(o.m_minorAxis, tol) && std::fabs(m_majorRadius - o.m_majorRadius) <= tol.equalPoint()
      && std::fabs(m_minorRadius - o.m_minorRadius) <= tol.equalPoint()
      && sameRange(m_startAng, m_endAng, o.m_startAng, o.m_endAng, tol);
}

void OdGeEllipArc2d::getIntervalImpl(OdGeInterval& interval) const { interval.set(m_startAng, m_endAng); }

bool OdGeEllipArc2d::setIntervalImpl(const OdGeInterval& interval)
{
  if (!interval.isBounded())
    return false;
  rangeFromInterval(interval, m_startAng, m_endAng);
  return true;
}

void OdGeEllipArc2d::reverseParamImpl()
{
  // Negating the minor axis mirrors the parameter, as the circle's toggled direction does.
  m_minorAxis.negate();
  GeConic::reverseRange(m_startAng, m_endAng);
}

void OdGeEllipArc2d::evaluate(double param, int numDeriv, OdGePoint2d& point, OdGeVector2d* derivs) const
{
  GeConic::eval(m_center, m_majorAxis, m_minorAxis, m_majorRadius, m_minorRadius, param, numDeriv, point, derivs);
}

double OdGeEllipArc2d::paramOfImpl(const OdGePoint2d& point, const OdGeTol&) const
{
  return GeConic::paramOf(m_center, m_majorAxis, m_minorAxis, m_majorRadius, m_minorRadius, m_startAng, m_endAng, point);
}

bool OdGeEllipArc2d::isPeriodicImpl(double& period) const
{
  period = k2Pi;
  return true;
}

void OdGeEllipArc2d::transformByImpl(const OdGeMatrix2d& xfm)
{
  const double s = similarityScale(xfm);
  // The axes are mapped and renormalised separately, so a mirror carries the minor axis to the
  // other side of the major axis.
  const OdGeVector2d x = (xfm * m_majorAxis) / s, y = (xfm * m_minorAxis) / s;
  m_center.transformBy(xfm);
  m_majorRadius *= s;
  m_minorRadius *= s;
  m_majorAxis = x.normal();
  m_minorAxis = y.normal();
}
