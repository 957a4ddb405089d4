// Point in the plane.
#pragma once
#include "Ge/GeVector2d.h"

class OdGeMatrix2d;
class OdGeLinearEnt2d;

class OdGePoint2d
{
public:
  constexpr OdGePoint2d() : x(0.0), y(0.0) {}
  constexpr OdGePoint2d(double xx, double yy) : x(xx), y(yy) {}

  static const OdGePoint2d kOrigin;

  // Product of a matrix and a point, declared as a friend so the matrix can stand on the left.
  friend OdGePoint2d operator*(const OdGeMatrix2d& matrix, const OdGePoint2d& point);
  OdGePoint2d& setToProduct(const OdGeMatrix2d& matrix, const OdGePoint2d& point);
  OdGePoint2d& transformBy(const OdGeMatrix2d& xfm);
  OdGePoint2d& rotateBy(double angle, const OdGePoint2d& wrtPoint = kOrigin);
  OdGePoint2d& scaleBy(double scaleFactor, const OdGePoint2d& wrtPoint = kOrigin);

  OdGePoint2d operator*(double s) const { return OdGePoint2d(x * s, y * s); }
  OdGePoint2d operator/(double s) const { return OdGePoint2d(x / s, y / s); }
  OdGePoint2d operator+(const OdGeVector2d& v) const { return OdGePoint2d(x + v.x, y + v.y); }
  OdGePoint2d& operator+=(const OdGeVector2d& v) { x += v.x; y += v.y; return *this; }
  OdGePoint2d operator-(const OdGeVector2d& v) const { return OdGePoint2d(x - v.x, y - v.y); }
  OdGePoint2d& operator-=(const OdGeVector2d& v) { x -= v.x; y -= v.y; return *this; }
  // Subtracting two points gives the vector from p to this point, e.g. (3, 4) - (1, 1) = (2, 3);
  // adding or subtracting a vector instead moves the point.
  OdGeVector2d operator-(const OdGePoint2d& p) const { return OdGeVector2d(x - p.x, y - p.y); }
  OdGeVector2d asVector() const { return OdGeVector2d(x, y); }

  // Length of the vector from this point to point: from (0, 0) to (3, 4) it is 5.
  double distanceTo(const OdGePoint2d& point) const { return (point - *this).length(); }
  bool isEqualTo(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  // Equality goes through isEqualTo with the global tolerance, so nearly equal points compare
  // equal and == need not be transitive.
  bool operator==(const OdGePoint2d& point) const { return isEqualTo(point); }
  bool operator!=(const OdGePoint2d& point) const { return !isEqualTo(point); }

  // Any index other than 0 selects y, so [1] and [7] both give y; the non-const overload returns a
  // writable reference.
  double operator[](unsigned int i) const { return i == 0 ? x : y; }
  double& operator[](unsigned int i) { return i == 0 ? x : y; }
  OdGePoint2d& set(double xx, double yy) { x = xx; y = yy; return *this; }

  double x;
  double y;
};
