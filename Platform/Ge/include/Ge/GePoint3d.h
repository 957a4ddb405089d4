// Point in space.
#pragma once
#include "Ge/GeVector3d.h"
#include "Ge/GePoint2d.h"

class OdGeMatrix3d;
class OdGePlane;
class OdGePlanarEnt;

class OdGePoint3d
{
public:
  constexpr OdGePoint3d() : x(0.0), y(0.0), z(0.0) {}
  constexpr OdGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // The point of the plane at the parameters pnt2d.
  OdGePoint3d(const OdGePlanarEnt& plane, const OdGePoint2d& pnt2d);

  static const OdGePoint3d kOrigin;

  friend OdGePoint3d operator*(const OdGeMatrix3d& matrix, const OdGePoint3d& point);
  OdGePoint3d& setToProduct(const OdGeMatrix3d& matrix, const OdGePoint3d& point);
  OdGePoint3d& transformBy(const OdGeMatrix3d& xfm);
  // Right-handed rotation about the axis through wrtPoint with direction vect.
  OdGePoint3d& rotateBy(double angle, const OdGeVector3d& vect, const OdGePoint3d& wrtPoint = kOrigin);
  OdGePoint3d& mirror(const OdGePlane& plane);
  OdGePoint3d& scaleBy(double scaleFactor, const OdGePoint3d& wrtPoint = kOrigin);
  // The parameters of this point's orthogonal projection onto the plane.
  OdGePoint2d convert2d(const OdGePlanarEnt& plane) const;
  OdGePoint2d convert2d() const { return OdGePoint2d(x, y); }

  OdGePoint3d operator*(double s) const { return OdGePoint3d(x * s, y * s, z * s); }
  OdGePoint3d operator/(double s) const { return OdGePoint3d(x / s, y / s, z / s); }
  OdGePoint3d operator+(const OdGeVector3d& v) const { return OdGePoint3d(x + v.x, y + v.y, z + v.z); }
  OdGePoint3d& operator+=(const OdGeVector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
  OdGePoint3d operator-(const OdGeVector3d& v) const { return OdGePoint3d(x - v.x, y - v.y, z - v.z); }
  OdGePoint3d& operator-=(const OdGeVector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  OdGeVector3d operator-(const OdGePoint3d& p) const { return OdGeVector3d(x - p.x, y - p.y, z - p.z); }
  OdGePoint3d& setToSum(const OdGePoint3d& point, const OdGeVector3d& vect) { return *this = point + vect; }
  OdGeVector3d asVector() const { return OdGeVector3d(x, y, z); }

  double distanceTo(const OdGePoint3d& point) const { return (point - *this).length(); }
  // Projection onto the plane along its normal.
  OdGePoint3d orthoProject(const OdGePlane& plane) const;
  // Projection onto the plane along vect; the point itself when vect is parallel to the plane.
  OdGePoint3d project(const OdGePlane& plane, const OdGeVector3d& vect) const;

  bool isEqualTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  bool operator==(const OdGePoint3d& point) const { return isEqualTo(point); }
  bool operator!=(const OdGePoint3d& point) const { return !isEqualTo(point); }

  double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }
  OdGePoint3d& set(double xx, double yy, double zz) { x = xx; y = yy; z = zz; return *this; }

  double x;
  double y;
  double z;
};
