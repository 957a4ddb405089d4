// Scale factors along the three axes, as a block reference keeps them.
#pragma once
#include "Ge/GeContext.h"

class OdGeMatrix3d;

class OdGeScale3d
{
public:
  constexpr OdGeScale3d() : sx(1.0), sy(1.0), sz(1.0) {}
  constexpr explicit OdGeScale3d(double factor) : sx(factor), sy(factor), sz(factor) {}
  constexpr OdGeScale3d(double xFactor, double yFactor, double zFactor) : sx(xFactor), sy(yFactor), sz(zFactor) {}

  static const OdGeScale3d kIdentity;

  // Factor by factor.
  OdGeScale3d operator*(const OdGeScale3d& scale) const { return OdGeScale3d(sx * scale.sx, sy * scale.sy, sz * scale.sz); }
  OdGeScale3d operator*(double factor) const { return OdGeScale3d(sx * factor, sy * factor, sz * factor); }
  double operator[](unsigned int i) const { return i == 0 ? sx : i == 1 ? sy : sz; }
  double& operator[](unsigned int i) { return i == 0 ? sx : i == 1 ? sy : sz; }

  // Each factor within tol.equalVector() of the other's.
  bool isEqualTo(const OdGeScale3d& scale, const OdGeTol& tol = OdGeContext::gTol) const;
  bool operator==(const OdGeScale3d& scale) const { return isEqualTo(scale); }
  bool operator!=(const OdGeScale3d& scale) const { return !isEqualTo(scale); }
  // All three factors finite and none zero.
  bool isProper() const;

  // The scaling about the origin along the world axes.
  void getMatrix(OdGeMatrix3d& xfm) const;

  double sx;
  double sy;
  double sz;
};
