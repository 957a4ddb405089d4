// Points, vectors, tolerance constants of the geometry library.
#include "Ge/GePoint3d.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GeMatrix2d.h"
#include <cmath>
#include <limits>
#include <type_traits>

OdGeTol OdGeContext::gTol(1.e-10);

// kIdentity is the zero vector, the identity of addition, unlike the unit axes that follow.
const OdGeVector2d OdGeVector2d::kIdentity(0.0, 0.0);
const OdGeVector2d OdGeVector2d::kXAxis(1.0, 0.0);
const OdGeVector2d OdGeVector2d::kYAxis(0.0, 1.0);
const OdGePoint2d OdGePoint2d::kOrigin(0.0, 0.0);
const OdGeVector3d OdGeVector3d::kIdentity(0.0, 0.0, 0.0);
const OdGeVector3d OdGeVector3d::kXAxis(1.0, 0.0, 0.0);
const OdGeVector3d OdGeVector3d::kYAxis(0.0, 1.0, 0.0);
const OdGeVector3d OdGeVector3d::kZAxis(0.0, 0.0, 1.0);
const OdGePoint3d OdGePoint3d::kOrigin(0.0, 0.0, 0.0);

namespace
{
  // Used to move angles from atan2's range into [0, 2π).
  const double kPi = 3.14159265358979323846;

  // Shared by the 2D and 3D vector tests so that both dimensions judge alike.
  template <class V> V unitOrZero(const V& v, const OdGeTol& tol)
  {
    // A vector whose length is at or below equalVector comes back as it is, not as zero: with
    // equalVector 1e-10, (3, 4) becomes (0.6, 0.8) while (1e-11, 0) stays (1e-11, 0).
    const double len = v.length();
    return len > tol.equalVector() ? v / len : v;
  }
  // The length from the sum of squares where that sum is a normal number; otherwise (squares that overflow above
  // about 1.3e154 or underflow below 1e-154) from the components scaled by the largest, as hypot does.
  template <class V> double lengthOf(const V& v)
  {
    const double squares = v.lengthSqrd();
    if (squares >= std::numeric_limits<double>::min() && squares <= std::numeric_limits<double>::max())
      return std::sqrt(squares);
    // A NaN component makes the sum NaN, and that NaN is the length.
    if (std::isnan(squares))
      return squares;
    // Any vector type other than OdGeVector2d is read as three components through operator[].
    constexpr unsigned dimensions = std::is_same<V, OdGeVector2d>::value ? 2 : 3;
    double largest = 0.0;
    for (unsigned i = 0; i < dimensions; ++i)
      largest = std::fmax(largest, std::fabs(v[i]));
    // All components zero (the zero vector, whose sum 0 lies below the normal range) gives 0
    // without dividing by it; an infinite component gives infinity.
    if (largest == 0.0 || std::isinf(largest))
      return largest;
    // Worked: for (1e200, 1e200) the squares overflow to infinity, largest is 1e200, the scaled
    // vector (1, 1) has squares 2, so the length is about 1.414e200.
    return largest * std::sqrt((v / largest).lengthSqrd());
  }
  // Declared only: the 2D and 3D specialisations below are its sole definitions, since the cross
  // product is a scalar in 2D and a vector in 3D.
  template <class V> bool parallel(const V& a, const V& b, const OdGeTol& tol);
  template <> bool parallel(const OdGeVector2d& a, const OdGeVector2d& b, const OdGeTol& tol)
  {
    // A zero-length vector counts as parallel to every vector; perpendicular below does the same.
    if (a.isZeroLength(tol) || b.isZeroLength(tol))
      return true;
    // The 2D cross product of the unit vectors is the sine of the angle between them, so opposite
    // directions count as parallel too; an angle of 1e-11 radians passes with equalVector 1e-10.
    return std::fabs(a.normal(tol).crossProduct(b.normal(tol))) <= tol.equalVector();
  }
  template <> bool parallel(const OdGeVector3d& a, const OdGeVector3d& b, const OdGeTol& tol)
  {
    if (a.isZeroLength(tol) || b.isZeroLength(tol))
      return true;
    return a.normal(tol).crossProduct(b.normal(tol)).length() <= tol.equalVector();
  }
  template <class V> bool perpendicular(const V& a, const V& b, const OdGeTol& tol)
  {
    if (a.isZeroLength(tol) || b.isZeroLength(tol))
      return true;
    // The dot product of the unit vectors is the cosine of the angle, which must lie within
    // equalVector of zero.
    return std::fabs(a.normal(tol).dotProduct(b.normal(tol))) <= tol.equalVector();
  }
  template <class V> bool codirectional(const V& a, const V& b, const OdGeTol& tol)
  {
    // Opposite unit vectors differ by length 2 and fail; two exactly zero vectors pass, while a
    // zero vector and a unit one differ by about 1 and fail.
    return (unitOrZero(a, tol) - unitOrZero(b, tol)).length() <= tol.equalVector();
  }
}

// ---- OdGeVector2d

OdGeVector2d operator*(const OdGeMatrix2d& m, const OdGeVector2d& v)
{
  // Only the upper-left 2x2 block is read, so a vector is never translated, unlike a point below.
  return OdGeVector2d(m.entry[0][0] * v.x + m.entry[0][1] * v.y, m.entry[1][0] * v.x + m.entry[1][1] * v.y);
}
OdGeVector2d& OdGeVector2d::setToProduct(const OdGeMatrix2d& matrix, const OdGeVector2d& vect)
{
  return *this = matrix * vect;
}
OdGeVector2d& OdGeVector2d::transformBy(const OdGeMatrix2d& xfm) { return *this = xfm * *this; }
OdGeVector2d& OdGeVector2d::rotateBy(double angle)
{
  // Counterclockwise for a positive angle in radians: (1, 0) by π/2 gives about (0, 1).
  const double c = std::cos(angle), s = std::sin(angle);
  return set(c * x - s * y, s * x + c * y);
}
OdGeVector2d& OdGeVector2d::mirror(const OdGeVector2d& line)
{
  // Reflects across the line through the origin with this direction: the component along it stays
  // and the rest changes sign, so (1, 1) across (1, 0) gives (2, 0) − (1, 1) = (1, −1).
  const OdGeVector2d u = line.normal();
  const OdGeVector2d along = u * dotProduct(u);
  return *this = along * 2.0 - *this;
}
double OdGeVector2d::angle() const
{
  // atan2 gives (−π, π]; negative results are shifted by a full turn, so (0, −1) gives 3π/2.
  double a = std::atan2(y, x);
  if (a < 0.0)
    a += 2.0 * kPi;
  return a;
}
double OdGeVector2d::angleTo(const OdGeVector2d& v) const
{
  // Unsigned, in [0, π], since the cross product's sign is dropped; atan2 takes sine and cosine
  // scaled by the same product of lengths, so no normalizing is needed.
  return std::atan2(std::fabs(crossProduct(v)), dotProduct(v));
}
OdGeVector2d OdGeVector2d::normal(const OdGeTol& tol) const { return unitOrZero(*this, tol); }
OdGeVector2d& OdGeVector2d::normalize(const OdGeTol& tol) { return *this = unitOrZero(*this, tol); }
OdGeVector2d& OdGeVector2d::normalize(const OdGeTol& tol, OdGe::ErrorCondition& flag)
{
  // The flag is set from the length before normalizing; a k0This vector is then left as it is by
  // unitOrZero.
  flag = isZeroLength(tol) ? OdGe::k0This : OdGe::kOk;
  return normalize(tol);
}
double OdGeVector2d::length() const { return lengthOf(*this); }
bool OdGeVector2d::isUnitLength(const OdGeTol& tol) const { return std::fabs(length() - 1.0) <= tol.equalVector(); }
bool OdGeVector2d::isZeroLength(const OdGeTol& tol) const { return length() <= tol.equalVector(); }
bool OdGeVector2d::isParallelTo(const OdGeVector2d& v, const OdGeTol& tol) const { return parallel(*this, v, tol); }
bool OdGeVector2d::isCodirectionalTo(const OdGeVector2d& v, const OdGeTol& tol) const { return codirectional(*this, v, tol); }
bool OdGeVector2d::isPerpendicularTo(const OdGeVector2d& v, const OdGeTol& tol) const { return perpendicular(*this, v, tol); }
bool OdGeVector2d::isEqualTo(const OdGeVector2d& v, const OdGeTol& tol) const
{
  // Vectors compare with equalVector, points below with equalPoint.
  return (*this - v).length() <= tol.equalVector();
}

// ---- OdGePoint2d

OdGePoint2d operator*(const OdGeMatrix2d& m, const OdGePoint2d& p)
{
  // The third column translates the point; the third row is not read, so the matrix acts as an
  // affine map.
  return OdGePoint2d(m.entry[0][0] * p.x + m.entry[0][1] * p.y + m.entry[0][2],
                     m.entry[1][0] * p.x + m.entry[1][1] * p.y + m.entry[1][2]);
}
OdGePoint2d& OdGePoint2d::setToProduct(const OdGeMatrix2d& matrix, const OdGePoint2d& point)
{
  return *this = matrix * point;
}
OdGePoint2d& OdGePoint2d::transformBy(const OdGeMatrix2d& xfm) { return *this = xfm * *this; }
OdGePoint2d& OdGePoint2d::rotateBy(double angle, const OdGePoint2d& wrtPoint)
{
  // Rotates about wrtPoint by moving it to the origin, rotating the offset and moving back.
  return *this = wrtPoint + (*this - wrtPoint).rotateBy(angle);
}
OdGePoint2d& OdGePoint2d::scaleBy(double scaleFactor, const OdGePoint2d& wrtPoint)
{
  // A factor of 0 collapses the point onto wrtPoint; a negative one reflects it through wrtPoint.
  return *this = wrtPoint + (*this - wrtPoint) * scaleFactor;
}
bool OdGePoint2d::isEqualTo(const OdGePoint2d& p, const OdGeTol& tol) const
{
  return distanceTo(p) <= tol.equalPoint();
}

// ---- OdGeVector3d

OdGeVector3d operator*(const OdGeMatrix3d& m, const OdGeVector3d& v)
{
  // The fourth column (translation) and fourth row are not read, so a vector is never translated.
  return OdGeVector3d(m.entry[0][0] * v.x + m.entry[0][1] * v.y + m.entry[0][2] * v.z,
                      m.entry[1][0] * v.x + m.entry[1][1] * v.y + m.entry[1][2] * v.z,
                      m.entry[2][0] * v.x + m.entry[2][1] * v.y + m.entry[2][2] * v.z);
}
OdGeVector3d& OdGeVector3d::setToProduct(const OdGeMatrix3d& matrix, const OdGeVector3d& vect)
{
  return *this = matrix * vect;
}
OdGeVector3d& OdGeVector3d::transformBy(const OdGeMatrix3d& xfm) { return *this = xfm * *this; }
OdGeVector3d& OdGeVector3d::rotateBy(double angle, const OdGeVector3d& axis)
{
  return *this = OdGeMatrix3d::rotation(angle, axis) * *this;
}
OdGeVector3d& OdGeVector3d::mirror(const OdGeVector3d& normalToPlane)
{
  // Subtracts twice the component along the unit normal, reflecting in the plane through the
  // origin: with normal (0, 0, 1), (1, 2, 3) becomes (1, 2, −3).
  const OdGeVector3d n = normalToPlane.normal();
  return *this -= n * (2.0 * dotProduct(n));
}
OdGeVector3d OdGeVector3d::perpVector() const
{
  const OdGeVector3d n = normal();
  const double limit = 1.0 / 64.0;
  // When both x and y of the unit vector are under 1/64 it lies near the Z axis and its cross
  // product with Z would be short, so Y is used; otherwise the cross product with Z has length
  // sqrt(x² + y²), at least 1/64. Worked: (0, 0, 1) gives Y × Z = (1, 0, 0); (1, 0, 0) gives Z × X
  // = (0, 1, 0).
  OdGeVector3d res = (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? kYAxis.crossProduct(n) : kZAxis.crossProduct(n);
  return res.normalize();
}
double OdGeVector3d::angleTo(const OdGeVector3d& v) const
{
  return std::atan2(crossProduct(v).length(), dotProduct(v));
}
double OdGeVector3d::angleTo(const OdGeVector3d& v, const OdGeVector3d& reference) const
{
  const double a = angleTo(v);
  // When the cross product points against reference the angle is taken the other way round, giving
  // [0, 2π): X to Y about Z gives π/2, about −Z gives 3π/2; a cross product with no component
  // along reference leaves the unsigned angle.
  if (crossProduct(v).dotProduct(reference) < 0.0)
    return 2.0 * kPi - a;
  return a;
}
OdGeVector3d OdGeVector3d::normal(const OdGeTol& tol) const { return unitOrZero(*this, tol); }
OdGeVector3d& OdGeVector3d::normalize(const OdGeTol& tol) { return *this = unitOrZero(*this, tol); }
OdGeVector3d& OdGeVector3d::normalize(const OdGeTol& tol, OdGe::ErrorCondition& flag)
{
  flag = isZeroLength(tol) ? OdGe::k0This : OdGe::kOk;
  return normalize(tol);
}
double OdGeVector3d::length() const { return lengthOf(*this); }

double OdGeVector3d::normalizeGetLength(double tol)
{
  // Returns the length before normalizing, and leaves the vector unchanged when that length is at
  // or below tol: (3, 0, 4) with tol 1e-10 returns 5 and becomes (0.6, 0, 0.8).
  const double len = length();
  if (len > tol)
  {
    x /= len;
    y /= len;
    z /= len;
  }
  return len;
}
bool OdGeVector3d::isUnitLength(const OdGeTol& tol) const { return std::fabs(length() - 1.0) <= tol.equalVector(); }
bool OdGeVector3d::isZeroLength(const OdGeTol& tol) const { return length() <= tol.equalVector(); }
bool OdGeVector3d::isParallelTo(const OdGeVector3d& v, const OdGeTol& tol) const { return parallel(*this, v, tol); }
bool OdGeVector3d::isCodirectionalTo(const OdGeVector3d& v, const OdGeTol& tol) const { return codirectional(*this, v, tol); }
bool OdGeVector3d::isPerpendicularTo(const OdGeVector3d& v, const OdGeTol& tol) const { return perpendicular(*this, v, tol); }
OdGeVector3d OdGeVector3d::orthoProject(const OdGeVector3d& planeNormal) const
{
  // The normal is made unit first, so its length does not matter: normal (0, 0, 2) takes (1, 2, 3)
  // to (1, 2, 0).
  const OdGeVector3d n = planeNormal.normal();
  return *this - n * dotProduct(n);
}
bool OdGeVector3d::isEqualTo(const OdGeVector3d& v, const OdGeTol& tol) const
{
  return (*this - v).length() <= tol.equalVector();
}

// ---- OdGePoint3d

OdGePoint3d operator*(const OdGeMatrix3d& m, const OdGePoint3d& p)
{
  OdGePoint3d r(m.entry[0][0] * p.x + m.entry[0][1] * p.y + m.entry[0][2] * p.z + m.entry[0][3],
                m.entry[1][0] * p.x + m.entry[1][1] * p.y + m.entry[1][2] * p.z + m.entry[1][3],
                m.entry[2][0] * p.x + m.entry[2][1] * p.y + m.entry[2][2] * p.z + m.entry[2][3]);
  // The fourth row gives the homogeneous weight; dividing happens only for a weight other than 1,
  // and a weight of 0 leaves the coordinates undivided.
  const double w = m.entry[3][0] * p.x + m.entry[3][1] * p.y + m.entry[3][2] * p.z + m.entry[3][3];
  if (w != 1.0 && w != 0.0)
    r = r / w;
  return r;
}
OdGePoint3d& OdGePoint3d::setToProduct(const OdGeMatrix3d& matrix, const OdGePoint3d& point)
{
  return *this = matrix * point;
}
OdGePoint3d& OdGePoint3d::transformBy(const OdGeMatrix3d& xfm) { return *this = xfm * *this; }
OdGePoint3d& OdGePoint3d::rotateBy(double angle, const OdGeVector3d& vect, const OdGePoint3d& wrtPoint)
{
  return *this = OdGeMatrix3d::rotation(angle, vect, wrtPoint) * *this;
}
OdGePoint3d& OdGePoint3d::mirror(const OdGePlane& plane) { return *this = OdGeMatrix3d::mirroring(plane) * *this; }
OdGePoint3d& OdGePoint3d::scaleBy(double scaleFactor, const OdGePoint3d& wrtPoint)
{
  return *this = wrtPoint + (*this - wrtPoint) * scaleFactor;
}
bool OdGePoint3d::isEqualTo(const OdGePoint3d& p, const OdGeTol& tol) const
{
  // Points compare by distance against equalPoint.
  return distanceTo(p) <= tol.equalPoint();
}
