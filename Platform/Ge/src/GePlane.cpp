// Planes, and the point and vector conversions that go through a plane.
#include "Ge/GePlane.h"
#include "Ge/GeLine3d.h"
#include "Ge/GeLinearEnt3d.h"
#include <cmath>

OdGePoint3d::OdGePoint3d(const OdGePlanarEnt& plane, const OdGePoint2d& pnt2d)
{
  *this = plane.evalPoint(pnt2d);
}

// Builds a pure direction from the axes alone, so the origin plays no part, and the result scales
// with the axis lengths because the axes are not normalized.
OdGeVector3d::OdGeVector3d(const OdGePlanarEnt& plane, const OdGeVector2d& vect)
{
  OdGePoint3d origin;
  OdGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  *this = u * vect.x + v * vect.y;
}

OdGePoint2d OdGePoint3d::convert2d(const OdGePlanarEnt& plane) const { return plane.paramOf(*this); }

OdGePoint3d OdGePoint3d::orthoProject(const OdGePlane& plane) const
{
  // Subtracts the point's signed distance along the unit normal: on the XY plane (1,2,5) goes to
  // (1,2,0).
  const OdGeVector3d n = plane.normal();
  return *this - n * (*this - plane.pointOnPlane()).dotProduct(n);
}

OdGePoint3d OdGePoint3d::project(const OdGePlane& plane, const OdGeVector3d& vect) const
{
  const OdGeVector3d n = plane.normal();
  const double den = vect.dotProduct(n);
  // A direction lying in the plane, or a zero direction (where den is 0), has no intersection, so
  // the point comes back unchanged.
  if (std::fabs(den) <= OdGeContext::gTol.equalVector() * vect.length())
    return *this;
  // Moves by t = (origin - point)·n / (vect·n): for the XY plane, point (0,0,4) and vect (1,0,-2),
  // t = 2, which gives (2,0,0).
  return *this + vect * ((plane.pointOnPlane() - *this).dotProduct(n) / den);
}

// ---- OdGePlanarEnt

OdGePlanarEnt::OdGePlanarEnt(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis)
  : m_origin(origin), m_uAxis(uAxis), m_vAxis(vAxis)
{
}

OdGeVector3d OdGePlanarEnt::normal() const
{
  OdGeVector3d n = m_uAxis.crossProduct(m_vAxis).normal();
  // The normal is u × v, flipped when the plane is reversed; everything below that needs a side
  // goes through here.
  return m_reversed ? -n : n;
}

void OdGePlanarEnt::getCoordSystem(OdGePoint3d& origin, OdGeVector3d& axis1, OdGeVector3d& axis2) const
{
  origin = m_origin;
  axis1 = m_uAxis;
  axis2 = m_vAxis;
}

bool OdGePlanarEnt::intersectWith(const OdGeLinearEnt3d& line, OdGePoint3d& point, const OdGeTol& tol) const
{
  return line.intersectWith(*this, point, tol);
}

bool OdGePlanarEnt::isParallelTo(const OdGePlanarEnt& plane, const OdGeTol& tol) const
{
  return normal().isParallelTo(plane.normal(), tol);
}

bool OdGePlanarEnt::isCoplanarTo(const OdGePlanarEnt& plane, const OdGeTol& tol) const
{
  return isParallelTo(plane, tol) && std::fabs((plane.m_origin - m_origin).dotProduct(normal())) <= tol.equalPoint();
}

// With derivOrd 1, derivs must hold two entries, and with derivOrd 2 it must hold five.
void OdGePlanarEnt::evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  point = m_origin + m_uAxis * u + m_vAxis * v;
  if (derivOrd >= 1)
  {
    derivs[0] = m_uAxis;
    derivs[1] = m_vAxis;
  }
  if (derivOrd >= 2)
    derivs[2] = derivs[3] = derivs[4] = OdGeVector3d::kIdentity;
}

OdGePoint2d OdGePlanarEnt::paramOfImpl(const OdGePoint3d& point, const OdGeTol&) const
{
  // Least squares in the (possibly oblique) axes: the Gram system of u and v.
  const OdGeVector3d d = point - m_origin;
  const double uu = m_uAxis.dotProduct(m_uAxis), uv = m_uAxis.dotProduct(m_vAxis), vv = m_vAxis.dotProduct(m_vAxis);
  const double du = d.dotProduct(m_uAxis), dv = d.dotProduct(m_vAxis);
  // The determinant is zero when the axes are parallel or zero-length, and the parameters then
  // fall back to the origin. For u=(1,0,0), v=(1,1,0) and the point (3,2,0): uu=1, uv=1, vv=2,
  // du=3, dv=5, det=1, which gives (1,2).
  const double det = uu * vv - uv * uv;
  if (det == 0.0)
    return OdGePoint2d::kOrigin;
  return OdGePoint2d((vv * du - uv * dv) / det, (uu * dv - uv * du) / det);
}

bool OdGePlanarEnt::isOnImpl(const OdGePoint3d& point, const OdGeTol& tol) const
{
  const OdGePoint2d uv = paramOfImpl(point, tol);
  if (evalPoint(uv).distanceTo(point) > tol.equalPoint())
    return false;
  OdGeInterval iu, iv;
  getEnvelope(iu, iv);
  // The tolerance is turned into parameter units per axis; the floor of 1e-300 keeps a zero-length
  // axis from dividing by zero. Sides of the envelope that are unbounded are not checked.
  const double su = tol.equalPoint() / std::fmax(m_uAxis.length(), 1e-300);
  const double sv = tol.equalPoint() / std::fmax(m_vAxis.length(), 1e-300);
  return (!iu.isBoundedBelow() || uv.x >= iu.lowerBound() - su) && (!iu.isBoundedAbove() || uv.x <= iu.upperBound() + su)
      && (!iv.isBoundedBelow() || uv.y >= iv.lowerBound() - sv) && (!iv.isBoundedAbove() || uv.y <= iv.upperBound() + sv);
}

bool OdGePlanarEnt::isClosedImpl(bool, const OdGeTol&) const { return false; }

void OdGePlanarEnt::transformByImpl(const OdGeMatrix3d& xfm)
{
  // The origin moves as a point, while the axes take only the linear part of the transform;
  // m_reversed is left as it was.
  m_origin.transformBy(xfm);
  m_uAxis.transformBy(xfm);
  m_vAxis.transformBy(xfm);
}

bool OdGePlanarEnt::isEqualPlanar(const OdGePlanarEnt& other, const OdGeTol& tol) const
{
  return isEqualSurface(other) && m_origin.isEqualTo(other.m_origin, tol) && m_uAxis.isEqualTo(other.m_uAxis, tol)
      && m_vAxis.isEqualTo(other.m_vAxis, tol);
}

// ---- OdGePlane

const OdGePlane OdGePlane::kXYPlane(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
const OdGePlane OdGePlane::kYZPlane(OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis);
const OdGePlane OdGePlane::kZXPlane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis);

OdGePlane::OdGePlane() : OdGePlanarEnt(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis) {}

// The placeholder axes are replaced at once by set, which derives them from the normal.
OdGePlane::OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& normal)
  : OdGePlanarEnt(origin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis)
{
  set(origin, normal);
}

OdGePlane::OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis)
  : OdGePlanarEnt(origin, uAxis, vAxis)
{
}

// The middle point is the origin, and the axes run from it to the other two points without being
// normalized.
OdGePlane::OdGePlane(const OdGePoint3d& uPnt, const OdGePoint3d& org, const OdGePoint3d& vPnt)
  : OdGePlanarEnt(org, uPnt - org, vPnt - org)
{
}

OdGePlane& OdGePlane::set(const OdGePoint3d& origin, const OdGeVector3d& normal)
{
  const OdGeVector3d n = normal.normal();
  m_origin = origin;
  // The u axis is some perpendicular of n, and v = n × u, so u, v and n form a right-handed frame
  // and reversal can be cleared.
  m_uAxis = n.perpVector();
  m_vAxis = n.crossProduct(m_uAxis).normal();
  m_reversed = false;
  return *this;
}

// The axes are kept exactly as given, even oblique or unnormalized ones; the u and v ranges are
// not touched.
OdGePlane& OdGePlane::set(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis)
{
  m_origin = origin;
  m_uAxis = uAxis;
  m_vAxis = vAxis;
  m_reversed = false;
  return *this;
}

OdGePlane& OdGePlane::set(const OdGePoint3d& uPnt, const OdGePoint3d& org, const OdGePoint3d& vPnt)
{
  return set(org, uPnt - org, vPnt - org);
}

// The distance is positive on the side the normal points to, reversal included.
double OdGePlane::signedDistanceTo(const OdGePoint3d& point) const { return (point - m_origin).dotProduct(normal()); }

bool OdGePlane::intersectWith(const OdGePlane& otherPlane, OdGeLine3d& resLine, const OdGeTol& tol) const
{
  const OdGeVector3d n1 = normal(), n2 = otherPlane.normal();
  const OdGeVector3d dir = n1.crossProduct(n2);
  if (n1.isParallelTo(n2, tol) || dir.isZeroLength(tol))
    return false;
  // The point o1 + a n1 + b n2 lying on both planes and nearest to this origin.
  const double c = n1.dotProduct(n2);
  // For p = o1 + a n1 + b n2, lying on plane 1 gives a + b c = 0 and lying on plane 2 gives a c +
  // b = h2. Example: XY through the origin against the plane with n2=(1,0,0) through (3,0,0) gives
  // c=0, b=3, so the point is (3,0,0) and the direction is (0,1,0).
  const double h2 = (otherPlane.m_origin - m_origin).dotProduct(n2);
  const double det = 1.0 - c * c;
  const double a = -c * h2 / det, b = h2 / det;
  resLine.set(m_origin + n1 * a + n2 * b, dir.normal());
  return true;
}

void OdGePlane::getCoefficients(double& a, double& b, double& c, double& d) const
{
  const OdGeVector3d n = normal();
  a = n.x;
  b = n.y;
  c = n.z;
  // With d = -n·origin, every point on the plane satisfies ax + by + cz + d = 0.
  d = -n.dotProduct(m_origin.asVector());
}

bool OdGePlane::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGePlane& p = static_cast<const OdGePlane&>(other);
  // The geometry is compared within tolerance, but the ranges must match exactly.
  return isEqualPlanar(p, tol) && m_uRange == p.m_uRange && m_vRange == p.m_vRange;
}

void OdGePlane::getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const
{
  intrvlU = m_uRange;
  intrvlV = m_vRange;
}

bool OdGePlane::setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV)
{
  // Any ranges are accepted, unbounded ones included, and the call always reports success.
  m_uRange = intrvlU;
  m_vRange = intrvlV;
  return true;
}
