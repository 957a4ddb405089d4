// Vector in space.
#pragma once
#include "Ge/GeContext.h"
#include "Ge/Ge.h"

class OdGeMatrix3d;
class OdGeVector2d;
class OdGePlanarEnt;

class OdGeVector3d
{
public:
  constexpr OdGeVector3d() : x(0.0), y(0.0), z(0.0) {}
  constexpr OdGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // The vector in space of a vector given in the plane's parameter axes.
  OdGeVector3d(const OdGePlanarEnt& plane, const OdGeVector2d& vect);

  static const OdGeVector3d kIdentity; // the zero vector
  static const OdGeVector3d kXAxis;
  static const OdGeVector3d kYAxis;
  static const OdGeVector3d kZAxis;

  // Applies the linear part of the matrix (no translation).
  friend OdGeVector3d operator*(const OdGeMatrix3d& matrix, const OdGeVector3d& vect);
  friend OdGeVector3d operator*(double scale, const OdGeVector3d& vect) { return vect * scale; }
  OdGeVector3d& setToProduct(const OdGeMatrix3d& matrix, const OdGeVector3d& vect);
  OdGeVector3d& transformBy(const OdGeMatrix3d& xfm);
  // Right-handed rotation about axis.
  OdGeVector3d& rotateBy(double angle, const OdGeVector3d& axis);
  OdGeVector3d& mirror(const OdGeVector3d& normalToPlane);

  OdGeVector3d operator*(double s) const { return OdGeVector3d(x * s, y * s, z * s); }
  OdGeVector3d& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  OdGeVector3d operator/(double s) const { return OdGeVector3d(x / s, y / s, z / s); }
  OdGeVector3d& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
  OdGeVector3d operator+(const OdGeVector3d& v) const { return OdGeVector3d(x + v.x, y + v.y, z + v.z); }
  OdGeVector3d& operator+=(const OdGeVector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
  OdGeVector3d operator-(const OdGeVector3d& v) const { return OdGeVector3d(x - v.x, y - v.y, z - v.z); }
  OdGeVector3d& operator-=(const OdGeVector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  OdGeVector3d operator-() const { return OdGeVector3d(-x, -y, -z); }
  OdGeVector3d& negate() { x = -x; y = -y; z = -z; return *this; }

  // A unit vector perpendicular to this one, by the arbitrary axis rule: the world Y axis crossed with
  // this vector when its direction lies within 1/64 of the Z axis in x and y, else the world Z axis crossed with it.
  OdGeVector3d perpVector() const;
  // Unsigned angle to vect, in [0, pi].
  double angleTo(const OdGeVector3d& vect) const;
  // Angle to vect counter-clockwise about reference, in [0, 2pi).
  double angleTo(const OdGeVector3d& vect, const OdGeVector3d& reference) const;

  // A zero-length vector stays unchanged (flag k0This).
  OdGeVector3d normal(const OdGeTol& tol = OdGeContext::gTol) const;
  OdGeVector3d& normalize(const OdGeTol& tol = OdGeContext::gTol);
  OdGeVector3d& normalize(const OdGeTol& tol, OdGe::ErrorCondition& flag);
  // Normalises the vector and answers its former length; a vector not longer than tol stays as it is.
  double normalizeGetLength(double tol = 1e-300);
  double length() const;
  double lengthSqrd() const { return x * x + y * y + z * z; }
  bool isUnitLength(const OdGeTol& tol = OdGeContext::gTol) const;
  bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const;
  // A zero-length vector counts as parallel and perpendicular to any vector.
  bool isParallelTo(const OdGeVector3d& vect, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isCodirectionalTo(const OdGeVector3d& vect, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isPerpendicularTo(const OdGeVector3d& vect, const OdGeTol& tol = OdGeContext::gTol) const;
  double dotProduct(const OdGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  OdGeVector3d crossProduct(const OdGeVector3d& v) const
  {
    return OdGeVector3d(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  // Projection onto the plane with the given normal, along the normal.
  OdGeVector3d orthoProject(const OdGeVector3d& planeNormal) const;

  bool isEqualTo(const OdGeVector3d& vect, const OdGeTol& tol = OdGeContext::gTol) const;
  bool operator==(const OdGeVector3d& vect) const { return isEqualTo(vect); }
  bool operator!=(const OdGeVector3d& vect) const { return !isEqualTo(vect); }

  double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }
  OdGeVector3d& set(double xx, double yy, double zz) { x = xx; y = yy; z = zz; return *this; }

  double x;
  double y;
  double z;
};
