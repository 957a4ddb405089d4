// Vector in the plane.
#pragma once
#include "Ge/GeContext.h"
#include "Ge/Ge.h"

class OdGeMatrix2d;

class OdGeVector2d
{
public:
  constexpr OdGeVector2d() : x(0.0), y(0.0) {}
  constexpr OdGeVector2d(double xx, double yy) : x(xx), y(yy) {}

  static const OdGeVector2d kIdentity; // the zero vector
  static const OdGeVector2d kXAxis;
  static const OdGeVector2d kYAxis;

  friend OdGeVector2d operator*(const OdGeMatrix2d& matrix, const OdGeVector2d& vect);
  // Lets the scalar stand on the left by forwarding to the member operator*, so 2 * v equals v *
  // 2.
  friend OdGeVector2d operator*(double scale, const OdGeVector2d& vect) { return vect * scale; }
  OdGeVector2d& setToProduct(const OdGeMatrix2d& matrix, const OdGeVector2d& vect);
  OdGeVector2d& transformBy(const OdGeMatrix2d& xfm);
  OdGeVector2d& rotateBy(double angle);
  OdGeVector2d& mirror(const OdGeVector2d& line);

  OdGeVector2d operator*(double s) const { return OdGeVector2d(x * s, y * s); }
  // The compound operators change this vector and return it, while the binary ones leave it alone
  // and return a new vector.
  OdGeVector2d& operator*=(double s) { x *= s; y *= s; return *this; }
  OdGeVector2d operator/(double s) const { return OdGeVector2d(x / s, y / s); }
  OdGeVector2d& operator/=(double s) { x /= s; y /= s; return *this; }
  OdGeVector2d operator+(const OdGeVector2d& v) const { return OdGeVector2d(x + v.x, y + v.y); }
  OdGeVector2d& operator+=(const OdGeVector2d& v) { x += v.x; y += v.y; return *this; }
  OdGeVector2d operator-(const OdGeVector2d& v) const { return OdGeVector2d(x - v.x, y - v.y); }
  OdGeVector2d& operator-=(const OdGeVector2d& v) { x -= v.x; y -= v.y; return *this; }
  // Returns a negated copy; negate below flips this vector in place and returns it for chaining.
  OdGeVector2d operator-() const { return OdGeVector2d(-x, -y); }
  OdGeVector2d& negate() { x = -x; y = -y; return *this; }

  // Counter-clockwise angle from the x axis, in [0, 2pi).
  double angle() const;
  // Unsigned angle to vect, in [0, pi].
  double angleTo(const OdGeVector2d& vect) const;
  // Rotates a quarter turn counter-clockwise, keeping the length: (3, 4) becomes (-4, 3).
  OdGeVector2d perpVector() const { return OdGeVector2d(-y, x); }

  // A zero-length vector stays unchanged (flag k0This).
  OdGeVector2d normal(const OdGeTol& tol = OdGeContext::gTol) const;
  OdGeVector2d& normalize(const OdGeTol& tol = OdGeContext::gTol);
  OdGeVector2d& normalize(const OdGeTol& tol, OdGe::ErrorCondition& flag);
  double length() const;
  // Squared length without a square root, cheaper for comparisons: (3, 4) gives 25, where length
  // would give 5.
  double lengthSqrd() const { return x * x + y * y; }
  bool isUnitLength(const OdGeTol& tol = OdGeContext::gTol) const;
  bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const;
  // A zero-length vector counts as parallel and perpendicular to any vector.
  bool isParallelTo(const OdGeVector2d& vect, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isCodirectionalTo(const OdGeVector2d& vect, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isPerpendicularTo(const OdGeVector2d& vect, const OdGeTol& tol = OdGeContext::gTol) const;
  // Sum of componentwise products: (1, 2)·(3, 4) = 3 + 8 = 11; zero for perpendicular vectors.
  double dotProduct(const OdGeVector2d& v) const { return x * v.x + y * v.y; }
  // The z component of the 3D cross product, positive when v lies counter-clockwise from this
  // vector: (1, 0) x (0, 1) = 1, and the reverse order gives -1.
  double crossProduct(const OdGeVector2d& v) const { return x * v.y - y * v.x; }

  bool isEqualTo(const OdGeVector2d& vect, const OdGeTol& tol = OdGeContext::gTol) const;
  // Compares through isEqualTo with the global tolerance rather than exactly.
  bool operator==(const OdGeVector2d& vect) const { return isEqualTo(vect); }
  bool operator!=(const OdGeVector2d& vect) const { return !isEqualTo(vect); }

  // Index 0 selects x and every other index selects y.
  double operator[](unsigned int i) const { return i == 0 ? x : y; }
  double& operator[](unsigned int i) { return i == 0 ? x : y; }
  OdGeVector2d& set(double xx, double yy) { x = xx; y = yy; return *this; }

  double x;
  double y;
};
