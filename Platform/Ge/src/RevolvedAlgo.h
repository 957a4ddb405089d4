// Arithmetic shared by the surfaces built around an axis (cylinders, cones, spheres, tori and their elliptic kin):
// p(u, v) = o + h(u) axis + a(u) cos v X + b(u) sin v Y, with axis, X, Y orthonormal (Y = axis x X until a mirroring).
#pragma once
#include "Ge/GeInterval.h"
#include "Ge/GeMatrix3d.h"

namespace GeRevolved
{
  // h, a and b at u with their first and second derivatives.
  struct Profile
  {
    double h[3];
    double a[3];
    double b[3];
  };

  // Cylinders and cones: k is the length along the axis per unit of u, the slopes are per unit of length.
  inline Profile straight(double u, double k, double a0, double b0, double aSlope, double bSlope)
  {
    return Profile{{k * u, k, 0.0}, {a0 + k * u * aSlope, k * aSlope, 0.0}, {b0 + k * u * bSlope, k * bSlope, 0.0}};
  }

  void evaluate(const OdGePoint3d& o, const OdGeVector3d& axis, const OdGeVector3d& X, const OdGeVector3d& Y,
                const Profile& pr, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs);

  // t shifted by whole turns into [s, s + 2pi); beyond e the nearer of s and e by angle.
  double fitAngle(double t, double s, double e);

  // Angular envelope of one parameter: bounded and at most one turn wide.
  bool takeAngles(const OdGeInterval& iv, double& s, double& e);

  // Envelope of the kinds with a height in u and an angle in v, read and set.
  void axialEnvelope(const OdGeInterval& height, double s, double e, OdGeInterval& u, OdGeInterval& v);
  bool takeAxialEnvelope(const OdGeInterval& u, const OdGeInterval& v, OdGeInterval& height, double& s, double& e);

  // An angular range made regular (see GeConic::normalizeRange) and stored.
  void storeAngles(double s, double e, double& start, double& end);

  // Applies a similarity to a frame (origin and the unit axis, reference and perpendicular) and answers its scale.
  // Throws OdError eInvalidInput for other matrices.
  double transformFrame(const OdGeMatrix3d& xfm, OdGePoint3d& origin, OdGeVector3d& axis, OdGeVector3d& ref,
                        OdGeVector3d& perp);

  // Unit axis, a unit reference made perpendicular to it (the axis's perpVector when ref lies along it) and axis x ref.
  void makeFrame(const OdGeVector3d& axisIn, const OdGeVector3d& refIn, OdGeVector3d& axis, OdGeVector3d& ref,
                 OdGeVector3d& perp);

}
