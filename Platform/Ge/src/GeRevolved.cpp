// Cylinders, cones, spheres, tori and their elliptic kin.
#include "ConicAlgo.h"
#include "RevolvedAlgo.h"
#include "Ge/GeCone.h"
#include "Ge/GeCylinder.h"
#include "Ge/GeEllipCone.h"
#include "Ge/GeEllipCylinder.h"
#include "Ge/GeSphere.h"
#include "Ge/GeTorus.h"
#include "OdError.h"
#include <algorithm>
#include <cmath>

using GeConic::k2Pi;

namespace
{
  // Quarter turn that bounds the sphere's latitude (u): setAnglesInU clamps to [-kHalfPi,
  // kHalfPi], and the short sphere set uses that full range.
  const double kHalfPi = 1.57079632679489661923;

  // Pins t to each bounded side of iv and leaves an unbounded side alone, so an unbounded interval
  // returns t unchanged. Example: iv = [0, 5] gives t = 7 → 5 and t = -2 → 0.
  double clampTo(const OdGeInterval& iv, double t)
  {
    if (iv.isBoundedBelow())
      t = std::max(t, iv.lowerBound());
    if (iv.isBoundedAbove())
      t = std::min(t, iv.upperBound());
    return t;
  }

  // Start of the nearest-point search on the elliptic kinds: the height along the axis and the eccentric angle.
  OdGePoint2d ellipticStart(const OdGeVector3d& d, const OdGeVector3d& axis, const OdGeVector3d& major,
                            const OdGeVector3d& minor, double a, double b, double axialScale, const OdGeInterval& height,
                            double s, double e)
  {
    // For a point on an elliptic section with semi-axes a along major and b along minor, d·major =
    // a cos θ and d·minor = b sin θ. So atan2(a·b sin θ, a·b cos θ) recovers the eccentric angle θ
    // exactly, which is then folded into [s, e].
    const double v = GeRevolved::fitAngle(std::atan2(d.dotProduct(minor) * a, d.dotProduct(major) * b), s, e);
    // The axial offset is divided by axialScale because transforms scale the u parameter along
    // with the geometry.
    return OdGePoint2d(clampTo(height, d.dotProduct(axis) / axialScale), v);
  }

  // Scalars are compared with the point tolerance; sameAngles compares both range ends with the
  // vector tolerance instead.
  bool sameScalar(double a, double b, const OdGeTol& tol) { return std::fabs(a - b) <= tol.equalPoint(); }
  bool sameAngles(double s1, double e1, double s2, double e2, const OdGeTol& tol)
  {
    return std::fabs(s1 - s2) <= tol.equalVector() && std::fabs(e1 - e2) <= tol.equalVector();
  }
}

// Derivatives are taken with respect to (u, v), with d laid out as d[0] = ∂u, d[1] = ∂v, d[2] =
// ∂uu, d[3] = ∂uv, d[4] = ∂vv. The caller must supply room for 2 vectors at order 1 and 5 at order
// 2. d is not touched at order 0, and orders above 2 fill only these five. Profile entries [0],
// [1] and [2] hold the value, first and second u-derivative of the axial offset h and of the radii
// a (along X) and b (along Y).
void GeRevolved::evaluate(const OdGePoint3d& o, const OdGeVector3d& axis, const OdGeVector3d& X, const OdGeVector3d& Y,
                          const Profile& pr, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* d)
{
  const double c = std::cos(v), s = std::sin(v);
  point = o + axis * pr.h[0] + X * (pr.a[0] * c) + Y * (pr.b[0] * s);
  if (derivOrd >= 1)
  {
    d[0] = axis * pr.h[1] + X * (pr.a[1] * c) + Y * (pr.b[1] * s);
    // The v-derivative has no axial term because the profile depends only on u.
    d[1] = X * (-pr.a[0] * s) + Y * (pr.b[0] * c);
  }
  if (derivOrd >= 2)
  {
    d[2] = axis * pr.h[2] + X * (pr.a[2] * c) + Y * (pr.b[2] * s);
    d[3] = X * (-pr.a[1] * s) + Y * (pr.b[1] * c);
    // ∂vv is the radial part of the point negated: -(a0 cos v X + b0 sin v Y).
    d[4] = X * (-pr.a[0] * c) + Y * (-pr.b[0] * s);
  }
}

double GeRevolved::fitAngle(double t, double s, double e)
{
  // std::fmod keeps the sign of t - s, so the inner result lies in (-2π, 2π). Adding 2π and taking
  // fmod again gives [0, 2π).
  t = s + std::fmod(std::fmod(t - s, k2Pi) + k2Pi, k2Pi);
  if (t > e)
    t = (t - e) < (s + k2Pi - t) ? e : s;
  return t;
}

// Rejects an unbounded range or one longer than a full turn; 1e-12 of slack lets an exact 2π pass
// despite rounding. Accepted bounds are passed out as given, without normalizing.
bool GeRevolved::takeAngles(const OdGeInterval& iv, double& s, double& e)
{
  if (!iv.isBounded() || iv.length() > k2Pi + 1e-12)
    return false;
  s = iv.lowerBound();
  e = iv.upperBound();
  return true;
}

// Only a uniformly scaled orthogonal matrix is accepted within 1e-9; any other throws before
// anything is modified. The origin moves as a point, and the three directions are mapped as
// vectors and renormalized. perp is mapped rather than rebuilt from axis × ref.
double GeRevolved::transformFrame(const OdGeMatrix3d& xfm, OdGePoint3d& origin, OdGeVector3d& axis, OdGeVector3d& ref,
                                  OdGeVector3d& perp)
{
  if (!xfm.isUniScaledOrtho(OdGeTol(1e-9, 1e-9)))
    throw OdError(eInvalidInput);
  origin.transformBy(xfm);
  axis = (xfm * axis).normal();
  ref = (xfm * ref).normal();
  perp = (xfm * perp).normal();
  // Under a uniformly scaled orthogonal matrix every axis has the same length, so the X axis
  // length is the scale that callers multiply into their lengths.
  return xfm.getCsXAxis().length();
}

// u is the stored height, bounded or not; v is the angle range.
void GeRevolved::axialEnvelope(const OdGeInterval& height, double s, double e, OdGeInterval& u, OdGeInterval& v)
{
  u = height;
  v.set(s, e);
}

// The angle range is validated first, so on failure none of height, s and e changes. The height is
// taken in any bounded state, and the angles are stored without storeAngles.
bool GeRevolved::takeAxialEnvelope(const OdGeInterval& u, const OdGeInterval& v, OdGeInterval& height, double& s,
                                   double& e)
{
  double vs, ve;
  if (!takeAngles(v, vs, ve))
    return false;
  height = u;
  s = vs;
  e = ve;
  return true;
}

// Normalizes local copies through GeConic::normalizeRange, then writes both outputs; each
// setAngles path goes through here.
void GeRevolved::storeAngles(double s, double e, double& start, double& end)
{
  GeConic::normalizeRange(s, e);
  start = s;
  end = e;
}

// A zero axis falls back to Z. The reference is projected onto the plane normal to the axis, and
// if nothing is left (zero, or parallel to the axis) it falls back to axis.perpVector(). perp =
// axis × ref then completes an orthonormal frame. Example: axis (0,0,2) and ref (1,0,1) give axis
// (0,0,1), ref (1,0,0) and perp (0,1,0).
void GeRevolved::makeFrame(const OdGeVector3d& axisIn, const OdGeVector3d& refIn, OdGeVector3d& axis, OdGeVector3d& ref,
                           OdGeVector3d& perp)
{
  axis = axisIn.isZeroLength() ? OdGeVector3d::kZAxis : axisIn.normal();
  OdGeVector3d r = refIn.orthoProject(axis);
  ref = r.isZeroLength() ? axis.perpVector() : r.normal();
  perp = axis.crossProduct(ref);
}

// ---- OdGeCylinder

OdGeCylinder::OdGeCylinder() : OdGeCylinder(1.0, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis) {}

// Full circle around the axis with the default height interval, through the short set.
OdGeCylinder::OdGeCylinder(double radius, const OdGePoint3d& origin, const OdGeVector3d& axisOfSymmetry)
{
  set(radius, origin, axisOfSymmetry);
}

OdGeCylinder::OdGeCylinder(double radius, const OdGePoint3d& origin, const OdGeVector3d& axisOfSymmetry,
                           const OdGeVector3d& refAxis, const OdGeInterval& height, double startAng, double endAng)
{
  set(radius, origin, axisOfSymmetry, refAxis, height, startAng, endAng);
}

// Takes the reference direction from axisOfSymmetry.perpVector(), a default-constructed height and
// a full turn of angle.
OdGeCylinder& OdGeCylinder::set(double radius, const OdGePoint3d& origin, const OdGeVector3d& axisOfSymmetry)
{
  return set(radius, origin, axisOfSymmetry, axisOfSymmetry.perpVector(), OdGeInterval(), 0.0, k2Pi);
}

// Every field is rewritten, so an earlier transform leaves nothing behind. The angles go last,
// through setAngles.
OdGeCylinder& OdGeCylinder::set(double radius, const OdGePoint3d& origin, const OdGeVector3d& axisOfSymmetry,
                                const OdGeVector3d& refAxis, const OdGeInterval& height, double startAng, double endAng)
{
  m_radius = radius;
  m_origin = origin;
  GeRevolved::makeFrame(axisOfSymmetry, refAxis, m_axis, m_refAxis, m_perp);
  m_height = height;
  // u measures length along the axis divided by this scale; transforms multiply it so that each u
  // keeps naming the same surface point.
  m_axialScale = 1.0;
  return setAngles(startAng, endAng);
}

OdGeCylinder& OdGeCylinder::setAngles(double startAng, double endAng)
{
  GeRevolved::storeAngles(startAng, endAng, m_startAng, m_endAng);
  return *this;
}

// type() is checked first so the static_cast is valid. The height intervals are compared exactly
// with ==, and the other fields within tol.
bool OdGeCylinder::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeCylinder& o = static_cast<const OdGeCylinder&>(other);
  return isEqualSurface(o) && sameScalar(m_radius, o.m_radius, tol) && m_origin.isEqualTo(o.m_origin, tol)
      && m_axis.isEqualTo(o.m_axis, tol) && m_refAxis.isEqualTo(o.m_refAxis, tol) && m_perp.isEqualTo(o.m_perp, tol) && m_height == o.m_height && sameScalar(m_axialScale, o.m_axialScale, tol)
      && sameAngles(m_startAng, m_endAng, o.m_startAng, o.m_endAng, tol);
}

// Passes equal radii and zero slopes to GeRevolved::straight, the profile builder that the cones
// call with nonzero slopes.
void OdGeCylinder::evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  GeRevolved::evaluate(m_origin, m_axis, m_refAxis, m_perp,
                       GeRevolved::straight(u, m_axialScale, m_radius, m_radius, 0.0, 0.0), v, derivOrd, point, derivs);
}

void OdGeCylinder::getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const
{
  GeRevolved::axialEnvelope(m_height, m_startAng, m_endAng, intrvlU, intrvlV);
}

bool OdGeCylinder::setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV)
{
  return GeRevolved::takeAxialEnvelope(intrvlU, intrvlV, m_height, m_startAng, m_endAng);
}

// u is the axial offset over axialScale, clamped to the height; v is the angle in the ref/perp
// plane folded into the angle range. The radial distance and tol are ignored. A point on the axis
// gives atan2(0, 0) = 0 before folding.
OdGePoint2d OdGeCylinder::paramOfImpl(const OdGePoint3d& point, const OdGeTol&) const
{
  const OdGeVector3d d = point - m_origin;
  const OdGeVector3d& y = m_perp;
  return OdGePoint2d(clampTo(m_height, d.dotProduct(m_axis) / m_axialScale),
                     GeRevolved::fitAngle(std::atan2(d.dotProduct(y), d.dotProduct(m_refAxis)), m_startAng, m_endAng));
}

// Example: a scale of 2 takes radius 1 to 2 and axialScale 1 to 2, so u = 3 then lies 6 units
// along the axis from the moved origin.
void OdGeCylinder::transformByImpl(const OdGeMatrix3d& xfm)
{
  const double s = GeRevolved::transformFrame(xfm, m_origin, m_axis, m_refAxis, m_perp);
  m_radius *= s;
  m_axialScale *= s;
}

// ---- OdGeCone

OdGeCone::OdGeCone()
{
  // Cosine √½ and sine -√½ with base radius 1. The short set derives height [0, 1], which puts the
  // apex at u = 1.
  const double c = std::sqrt(0.5);
  set(c, -c, OdGePoint3d::kOrigin, 1.0, OdGeVector3d::kZAxis);
}

OdGeCone::OdGeCone(double cosineAngle, double sineAngle, const OdGePoint3d& baseOrigin, double baseRadius,
                   const OdGeVector3d& axisOfSymmetry)
{
  set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry);
}

OdGeCone::OdGeCone(double cosineAngle, double sineAngle, const OdGePoint3d& baseOrigin, double baseRadius,
                   const OdGeVector3d& axisOfSymmetry, const OdGeVector3d& refAxis, const OdGeInterval& height,
                   double startAng, double endAng)
{
  set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry, refAxis, height, startAng, endAng);
}

// The upper bound -r·cos/sin is the apex parameter. Example: cos 0.8, sin 0.6, r 3 give [0, -4],
// matching apex() = base - 4·axis. A zero cosine skips this but is then rejected by the full set.
OdGeCone& OdGeCone::set(double cosineAngle, double sineAngle, const OdGePoint3d& baseOrigin, double baseRadius,
                        const OdGeVector3d& axisOfSymmetry)
{
  // From the base to the apex; a cone without a half angle stays unbounded.
  OdGeInterval height;
  if (sineAngle != 0.0 && cosineAngle != 0.0)
    height.set(0.0, -baseRadius * cosineAngle / sineAngle);
  return set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry, axisOfSymmetry.perpVector(), height, 0.0,
             k2Pi);
}

OdGeCone& OdGeCone::set(double cosineAngle, double sineAngle, const OdGePoint3d& baseOrigin, double baseRadius,
                        const OdGeVector3d& axisOfSymmetry, const OdGeVector3d& refAxis, const OdGeInterval& height,
                        double startAng, double endAng)
{
  // The cosine must be nonzero and finite and the sine finite; a zero sine is allowed. Throwing
  // happens before any member is written.
  if (!(cosineAngle != 0.0) || !std::isfinite(cosineAngle) || !std::isfinite(sineAngle))
    throw OdError(eInvalidInput);
  m_cos = cosineAngle;
  m_sin = sineAngle;
  m_baseOrigin = baseOrigin;
  m_baseRadius = baseRadius;
  GeRevolved::makeFrame(axisOfSymmetry, refAxis, m_axis, m_refAxis, m_perp);
  m_height = height;
  m_axialScale = 1.0;
  return setAngles(startAng, endAng);
}

// atan2 keeps the sign of the sine, and a negative cosine yields an angle beyond ±π/2.
double OdGeCone::halfAngle() const { return std::atan2(m_sin, m_cos); }

// A zero sine has no apex, so the base origin is returned. Otherwise the apex lies r·cos/sin back
// along the axis; with cos 0.8, sin 0.6 and r 3 that is 4 units.
OdGePoint3d OdGeCone::apex() const
{
  if (m_sin == 0.0)
    return m_baseOrigin;
  return m_baseOrigin - m_axis * (m_baseRadius * m_cos / m_sin);
}

OdGeCone& OdGeCone::setAngles(double startAng, double endAng)
{
  GeRevolved::storeAngles(startAng, endAng, m_startAng, m_endAng);
  return *this;
}

bool OdGeCone::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeCone& o = static_cast<const OdGeCone&>(other);
  return isEqualSurface(o) && sameScalar(m_cos, o.m_cos, tol) && sameScalar(m_sin, o.m_sin, tol)
      && m_baseOrigin.isEqualTo(o.m_baseOrigin, tol) && sameScalar(m_baseRadius, o.m_baseRadius, tol)
      && m_axis.isEqualTo(o.m_axis, tol) && m_refAxis.isEqualTo(o.m_refAxis, tol) && m_perp.isEqualTo(o.m_perp, tol) && m_height == o.m_height && sameScalar(m_axialScale, o.m_axialScale, tol)
      && sameAngles(m_startAng, m_endAng, o.m_startAng, o.m_endAng, tol);
}

void OdGeCone::evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  // Finite because set rejects a zero cosine; the same slope is used for both radii.
  const double slope = m_sin / m_cos;
  GeRevolved::evaluate(m_baseOrigin, m_axis, m_refAxis, m_perp,
                       GeRevolved::straight(u, m_axialScale, m_baseRadius, m_baseRadius, slope, slope), v, derivOrd,
                       point, derivs);
}

void OdGeCone::getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const
{
  GeRevolved::axialEnvelope(m_height, m_startAng, m_endAng, intrvlU, intrvlV);
}

bool OdGeCone::setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV)
{
  return GeRevolved::takeAxialEnvelope(intrvlU, intrvlV, m_height, m_startAng, m_endAng);
}

OdGePoint2d OdGeCone::paramOfImpl(const OdGePoint3d& point, const OdGeTol&) const
{
  // Angle of the point about the axis, then the nearest point of that generator line.
  const OdGeVector3d d = point - m_baseOrigin;
  const OdGeVector3d& y = m_perp;
  const double v = GeRevolved::fitAngle(std::atan2(d.dotProduct(y), d.dotProduct(m_refAxis)), m_startAng, m_endAng);
  // radial is the unit direction at angle v in the ref/perp plane.
  const OdGeVector3d radial = m_refAxis * std::cos(v) + y * std::sin(v);
  const OdGeVector3d generator = (m_axis + radial * (m_sin / m_cos)) * m_axialScale;
  // Projects onto the generator line base + r·radial + u·generator. Example: cos = sin = √½, r =
  // 1, scale 1 and d = 1.5·radial + 0.5·axis give (0.5, 0.5)·(1, 1) / 2 = 0.5.
  const double u = (d - radial * m_baseRadius).dotProduct(generator) / generator.lengthSqrd();
  return OdGePoint2d(clampTo(m_height, u), v);
}

// Base-class candidates come first. The apex parameter is appended only when the cone has one
// (nonzero sine) and it lies inside the height. Dividing by axialScale turns the apex distance
// into a u value.
void OdGeCone::poleCandidates(OdGeDoubleArray& uParams, OdGeDoubleArray& vParams) const
{
  OdGeSurface::poleCandidates(uParams, vParams);
  if (m_sin != 0.0)
  {
    const double apexU = -m_baseRadius * m_cos / (m_sin * m_axialScale);
    if (m_height.contains(apexU))
      uParams.push_back(apexU);
  }
}

void OdGeCone::transformByImpl(const OdGeMatrix3d& xfm)
{
  // The base radius and axial scale take the same factor, so the apex u stays where it was.
  const double s = GeRevolved::transformFrame(xfm, m_baseOrigin, m_axis, m_refAxis, m_perp);
  m_baseRadius *= s;
  m_axialScale *= s;
}

// ---- OdGeSphere

OdGeSphere::OdGeSphere() { set(1.0, OdGePoint3d::kOrigin); }

OdGeSphere::OdGeSphere(double radius, const OdGePoint3d& center) { set(radius, center); }

OdGeSphere::OdGeSphere(double radius, const OdGePoint3d& center, const OdGeVector3d& northAxis,
                       const OdGeVector3d& refAxis, double startAngleU, double endAngleU, double startAngleV,
                       double endAngleV)
{
  set(radius, center, northAxis, refAxis, startAngleU, endAngleU, startAngleV, endAngleV);
}

// North is Z and reference X, with latitude over [-π/2, π/2] and longitude over a full turn.
OdGeSphere& OdGeSphere::set(double radius, const OdGePoint3d& center)
{
  return set(radius, center, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, -kHalfPi, kHalfPi, 0.0, k2Pi);
}

OdGeSphere& OdGeSphere::set(double radius, const OdGePoint3d& center, const OdGeVector3d& northAxis,
                            const OdGeVector3d& refAxis, double startAngleU, double endAngleU, double startAngleV,
                            double endAngleV)
{
  m_radius = radius;
  m_center = center;
  GeRevolved::makeFrame(northAxis, refAxis, m_north, m_refAxis, m_perp);
  setAnglesInU(startAngleU, endAngleU);
  return setAnglesInV(startAngleV, endAngleV);
}

// Reversed input is swapped, then clamped to the poles. Example: (2.0, -3.0) → (-3.0, 2.0) →
// (-π/2, π/2).
OdGeSphere& OdGeSphere::setAnglesInU(double start, double end)
{
  if (start > end)
    std::swap(start, end);
  m_startU = std::max(-kHalfPi, start);
  m_endU = std::min(kHalfPi, end);
  return *this;
}

OdGeSphere& OdGeSphere::setAnglesInV(double start, double end)
{
  GeRevolved::storeAngles(start, end, m_startV, m_endV);
  return *this;
}

bool OdGeSphere::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeSphere& o = static_cast<const OdGeSphere&>(other);
  return isEqualSurface(o) && sameScalar(m_radius, o.m_radius, tol) && m_center.isEqualTo(o.m_center, tol)
      && m_north.isEqualTo(o.m_north, tol) && m_refAxis.isEqualTo(o.m_refAxis, tol) && m_perp.isEqualTo(o.m_perp, tol)
      && sameAngles(m_startU, m_endU, o.m_startU, o.m_endU, tol) && sameAngles(m_startV, m_endV, o.m_startV, o.m_endV, tol);
}

void OdGeSphere::evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  const double r = m_radius, c = std::cos(u), s = std::sin(u);
  // u is latitude and v longitude: h = r sin u and a = b = r cos u, each followed by its
  // u-derivatives. At a pole cos u = 0, so ∂v is zero.
  const GeRevolved::Profile pr{{r * s, r * c, -r * s}, {r * c, -r * s, -r * c}, {r * c, -r * s, -r * c}};
  GeRevolved::evaluate(m_center, m_north, m_refAxis, m_perp, pr, v, derivOrd, point, derivs);
}

void OdGeSphere::getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const
{
  intrvlU.set(m_startU, m_endU);
  intrvlV.set(m_startV, m_endV);
}

bool OdGeSphere::setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV)
{
  double s, e;
  // V must pass takeAngles, and U must be bounded within ±π/2 plus 1e-12. Failing either returns
  // false before any member changes.
  if (!GeRevolved::takeAngles(intrvlV, s, e) || !intrvlU.isBounded() || intrvlU.lowerBound() < -kHalfPi - 1e-12
      || intrvlU.upperBound() > kHalfPi + 1e-12)
    return false;
  // U still passes through setAnglesInU's clamp, while V is stored as given, without storeAngles.
  setAnglesInU(intrvlU.lowerBound(), intrvlU.upperBound());
  m_startV = s;
  m_endV = e;
  return true;
}

OdGePoint2d OdGeSphere::paramOfImpl(const OdGePoint3d& point, const OdGeTol&) const
{
  const OdGeVector3d d = point - m_center;
  const OdGeVector3d& y = m_perp;
  const double x = d.dotProduct(m_refAxis), yy = d.dotProduct(y);
  // Latitude is atan2 of the axial part over the distance from the axis, so it lies in [-π/2,
  // π/2]. A point on the north axis gives π/2, and longitude atan2(0, 0) = 0.
  const double lat = std::atan2(d.dotProduct(m_north), std::sqrt(x * x + yy * yy));
  return OdGePoint2d(std::min(m_endU, std::max(m_startU, lat)), GeRevolved::fitAngle(std::atan2(yy, x), m_startV, m_endV));
}

void OdGeSphere::transformByImpl(const OdGeMatrix3d& xfm)
{
  // The sphere has no axial scale; only the radius takes the factor.
  m_radius *= GeRevolved::transformFrame(xfm, m_center, m_north, m_refAxis, m_perp);
}

// ---- OdGeTorus

OdGeTorus::OdGeTorus() { set(2.0, 1.0, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis); }

// Both angles span a full turn through the short set.
OdGeTorus::OdGeTorus(double majorRadius, double minorRadius, const OdGePoint3d& center, const OdGeVector3d& axisOfSymmetry)
{
  set(majorRadius, minorRadius, center, axisOfSymmetry);
}

OdGeTorus::OdGeTorus(double majorRadius, double minorRadius, const OdGePoint3d& center,
                     const OdGeVector3d& axisOfSymmetry, const OdGeVector3d& refAxis, double startAngleU,
                     double endAngleU, double startAngleV, double endAngleV)
{
  set(majorRadius, minorRadius, center, axisOfSymmetry, refAxis, startAngleU, endAngleU, startAngleV, endAngleV);
}

OdGeTorus& OdGeTorus::set(double majorRadius, double minorRadius, const OdGePoint3d& center,
                          const OdGeVector3d& axisOfSymmetry)
{
  // The reference direction comes from axisOfSymmetry.perpVector().
  return set(majorRadius, minorRadius, center, axisOfSymmetry, axisOfSymmetry.perpVector(), 0.0, k2Pi, 0.0, k2Pi);
}

OdGeTorus& OdGeTorus::set(double majorRadius, double minorRadius, const OdGePoint3d& center,
                          const OdGeVector3d& axisOfSymmetry, const OdGeVector3d& refAxis, double startAngleU,
                          double endAngleU, double startAngleV, double endAngleV)
{
  m_majorRadius = majorRadius;
  m_minorRadius = minorRadius;
  m_center = center;
  GeRevolved::makeFrame(axisOfSymmetry, refAxis, m_axis, m_refAxis, m_perp);
  setAnglesInU(startAngleU, endAngleU);
  return setAnglesInV(startAngleV, endAngleV);
}

OdGeTorus& OdGeTorus::setAnglesInU(double start, double end)
{
  GeRevolved::storeAngles(start, end, m_startU, m_endU);
  return *this;
}

OdGeTorus& OdGeTorus::setAnglesInV(double start, double end)
{
  GeRevolved::storeAngles(start, end, m_startV, m_endV);
  return *this;
}

bool OdGeTorus::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeTorus& o = static_cast<const OdGeTorus&>(other);
  return isEqualSurface(o) && sameScalar(m_majorRadius, o.m_majorRadius, tol)
      && sameScalar(m_minorRadius, o.m_minorRadius, tol) && m_center.isEqualTo(o.m_center, tol)
      && m_axis.isEqualTo(o.m_axis, tol) && m_refAxis.isEqualTo(o.m_refAxis, tol) && m_perp.isEqualTo(o.m_perp, tol)
      && sameAngles(m_startU, m_endU, o.m_startU, o.m_endU, tol) && sameAngles(m_startV, m_endV, o.m_startV, o.m_endV, tol);
}

void OdGeTorus::evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  const double R = m_majorRadius, r = m_minorRadius, c = std::cos(u), s = std::sin(u);
  // u runs around the tube and v around the axis: h = r sin u and both radii are R + r cos u.
  // Example: R = 2, r = 1, u = v = 0 gives center + 3·ref.
  const GeRevolved::Profile pr{{r * s, r * c, -r * s}, {R + r * c, -r * s, -r * c}, {R + r * c, -r * s, -r * c}};
  GeRevolved::evaluate(m_center, m_axis, m_refAxis, m_perp, pr, v, derivOrd, point, derivs);
}

void OdGeTorus::getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const
{
  intrvlU.set(m_startU, m_endU);
  intrvlV.set(m_startV, m_endV);
}

bool OdGeTorus::setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV)
{
  double su, eu, sv, ev;
  // Both ranges must be valid angle ranges. The four members are written only after both pass, and
  // unnormalized.
  if (!GeRevolved::takeAngles(intrvlU, su, eu) || !GeRevolved::takeAngles(intrvlV, sv, ev))
    return false;
  m_startU = su;
  m_endU = eu;
  m_startV = sv;
  m_endV = ev;
  return true;
}

OdGePoint2d OdGeTorus::paramOfImpl(const OdGePoint3d& point, const OdGeTol&) const
{
  const OdGeVector3d d = point - m_center;
  const OdGeVector3d& y = m_perp;
  // v is found first from the angle about the axis; u then needs the tube-center direction that v
  // fixes.
  const double v = GeRevolved::fitAngle(std::atan2(d.dotProduct(y), d.dotProduct(m_refAxis)), m_startV, m_endV);
  const OdGeVector3d radial = m_refAxis * std::cos(v) + y * std::sin(v);
  // e runs from the point of the tube's center circle at angle v to the point; u is its angle from
  // the radial direction toward the axis.
  const OdGeVector3d e = d - radial * m_majorRadius;
  return OdGePoint2d(GeRevolved::fitAngle(std::atan2(e.dotProduct(m_axis), e.dotProduct(radial)), m_startU, m_endU), v);
}

void OdGeTorus::transformByImpl(const OdGeMatrix3d& xfm)
{
  const double s = GeRevolved::transformFrame(xfm, m_center, m_axis, m_refAxis, m_perp);
  // Both radii take the same factor, so the ratio of the torus stays the same.
  m_majorRadius *= s;
  m_minorRadius *= s;
}

// ---- OdGeEllipCylinder

OdGeEllipCylinder::OdGeEllipCylinder()
{
  set(1.0, 1.0, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, OdGeInterval(), 0.0, k2Pi);
}

// The minor radius comes before the major radius in the arguments, while the frame takes majorAxis
// as its reference direction.
OdGeEllipCylinder::OdGeEllipCylinder(double minorRadius, double majorRadius, const OdGePoint3d& origin,
                                     const OdGeVector3d& axisOfSymmetry, const OdGeVector3d& majorAxis,
                                     const OdGeInterval& height, double startAng, double endAng)
{
  set(minorRadius, majorRadius, origin, axisOfSymmetry, majorAxis, height, startAng, endAng);
}

OdGeEllipCylinder& OdGeEllipCylinder::set(double minorRadius, double majorRadius, const OdGePoint3d& origin,
                                          const OdGeVector3d& axisOfSymmetry, const OdGeVector3d& majorAxis,
                                          const OdGeInterval& height, double startAng, double endAng)
{
  m_minorRadius = minorRadius;
  m_majorRadius = majorRadius;
  m_origin = origin;
  // The major axis is projected off the symmetry axis like any reference direction, and perp then
  // carries the minor radius.
  GeRevolved::makeFrame(axisOfSymmetry, majorAxis, m_axis, m_majorAxis, m_perp);
  m_height = height;
  m_axialScale = 1.0;
  // The angles are stored directly rather than through a setAngles member.
  GeRevolved::storeAngles(startAng, endAng, m_startAng, m_endAng);
  return *this;
}

bool OdGeEllipCylinder::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeEllipCylinder& o = static_cast<const OdGeEllipCylinder&>(other);
  return isEqualSurface(o) && sameScalar(m_minorRadius, o.m_minorRadius, tol)
      && sameScalar(m_majorRadius, o.m_majorRadius, tol) && m_origin.isEqualTo(o.m_origin, tol)
      && m_axis.isEqualTo(o.m_axis, tol) && m_majorAxis.isEqualTo(o.m_majorAxis, tol) && m_perp.isEqualTo(o.m_perp, tol) && m_height == o.m_height && sameScalar(m_axialScale, o.m_axialScale, tol)
      && sameAngles(m_startAng, m_endAng, o.m_startAng, o.m_endAng, tol);
}

void OdGeEllipCylinder::evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  // The major radius goes in the X slot along m_majorAxis and the minor radius along perp, with
  // zero slopes.
  GeRevolved::evaluate(m_origin, m_axis, m_majorAxis, m_perp,
                       GeRevolved::straight(u, m_axialScale, m_majorRadius, m_minorRadius, 0.0, 0.0), v, derivOrd, point,
                       derivs);
}

void OdGeEllipCylinder::getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const
{
  GeRevolved::axialEnvelope(m_height, m_startAng, m_endAng, intrvlU, intrvlV);
}

bool OdGeEllipCylinder::setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV)
{
  return GeRevolved::takeAxialEnvelope(intrvlU, intrvlV, m_height, m_startAng, m_endAng);
}

OdGePoint2d OdGeEllipCylinder::paramOfImpl(const OdGePoint3d& point, const OdGeTol&) const
{
  // The estimate from ellipticStart, with the angle folded and the height clamped, is handed to
  // refineParam as its start.
  return refineParam(point, ellipticStart(point - m_origin, m_axis, m_majorAxis, m_perp, m_majorRadius, m_minorRadius,
                                          m_axialScale, m_height, m_startAng, m_endAng));
}

void OdGeEllipCylinder::transformByImpl(const OdGeMatrix3d& xfm)
{
  const double s = GeRevolved::transformFrame(xfm, m_origin, m_axis, m_majorAxis, m_perp);
  m_minorRadius *= s;
  m_majorRadius *= s;
  m_axialScale *= s;
}

// ---- OdGeEllipCone

OdGeEllipCone::OdGeEllipCone()
{
  // Unlike OdGeCone, the height [0, 1] is given explicitly rather than derived from the angle;
  // both radii are 1.
  const double c = std::sqrt(0.5);
  set(c, -c, OdGePoint3d::kOrigin, 1.0, 1.0, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, OdGeInterval(0.0, 1.0), 0.0, k2Pi);
}

OdGeEllipCone::OdGeEllipCone(double cosineAngle, double sineAngle, const OdGePoint3d& baseOrigin, double minorRadius,
                             double majorRadius, const OdGeVector3d& axisOfSymmetry, const OdGeVector3d& majorAxis,
                             const OdGeInterval& height, double startAng, double endAng)
{
  set(cosineAngle, sineAngle, baseOrigin, minorRadius, majorRadius, axisOfSymmetry, majorAxis, height, startAng, endAng);
}

OdGeEllipCone& OdGeEllipCone::set(double cosineAngle, double sineAngle, const OdGePoint3d& baseOrigin,
                                  double minorRadius, double majorRadius, const OdGeVector3d& axisOfSymmetry,
                                  const OdGeVector3d& majorAxis, const OdGeInterval& height, double startAng,
                                  double endAng)
{
  // The same checks as OdGeCone::set, made before any member is written.
  if (!(cosineAngle != 0.0) || !std::isfinite(cosineAngle) || !std::isfinite(sineAngle))
    throw OdError(eInvalidInput);
  m_cos = cosineAngle;
  m_sin = sineAngle;
  m_baseOrigin = baseOrigin;
  m_minorRadius = minorRadius;
  m_majorRadius = majorRadius;
  GeRevolved::makeFrame(axisOfSymmetry, majorAxis, m_axis, m_majorAxis, m_perp);
  m_height = height;
  m_axialScale = 1.0;
  GeRevolved::storeAngles(startAng, endAng, m_startAng, m_endAng);
  return *this;
}

OdGePoint3d OdGeEllipCone::apex() const
{
  if (m_sin == 0.0)
    return m_baseOrigin;
  // The apex distance uses the major radius: r·cos/sin along the axis from the base.
  return m_baseOrigin - m_axis * (m_majorRadius * m_cos / m_sin);
}

bool OdGeEllipCone::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeEllipCone& o = static_cast<const OdGeEllipCone&>(other);
  return isEqualSurface(o) && sameScalar(m_cos, o.m_cos, tol) && sameScalar(m_sin, o.m_sin, tol)
      && m_baseOrigin.isEqualTo(o.m_baseOrigin, tol) && sameScalar(m_minorRadius, o.m_minorRadius, tol)
      && sameScalar(m_majorRadius, o.m_majorRadius, tol) && m_axis.isEqualTo(o.m_axis, tol)
      && m_majorAxis.isEqualTo(o.m_majorAxis, tol) && m_perp.isEqualTo(o.m_perp, tol) && m_height == o.m_height && sameScalar(m_axialScale, o.m_axialScale, tol)
      && sameAngles(m_startAng, m_endAng, o.m_startAng, o.m_endAng, tol);
}

void OdGeEllipCone::evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  const double slope = m_sin / m_cos;
  // Keeps minor/major constant along u. Example: major 2, minor 1 and slope 0.5 give minorSlope
  // 0.25. A zero major radius gives 0 and avoids dividing by zero.
  const double minorSlope = m_majorRadius != 0.0 ? slope * m_minorRadius / m_majorRadius : 0.0;
  GeRevolved::evaluate(m_baseOrigin, m_axis, m_majorAxis, m_perp,
                       GeRevolved::straight(u, m_axialScale, m_majorRadius, m_minorRadius, slope, minorSlope), v,
                       derivOrd, point, derivs);
}

void OdGeEllipCone::getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const
{
  GeRevolved::axialEnvelope(m_height, m_startAng, m_endAng, intrvlU, intrvlV);
}

bool OdGeEllipCone::setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV)
{
  return GeRevolved::takeAxialEnvelope(intrvlU, intrvlV, m_height, m_startAng, m_endAng);
}

OdGePoint2d OdGeEllipCone::paramOfImpl(const OdGePoint3d& point, const OdGeTol&) const
{
  // The eccentric-angle estimate is taken about the base origin, then passed to refineParam.
  return refineParam(point, ellipticStart(point - m_baseOrigin, m_axis, m_majorAxis, m_perp, m_majorRadius,
                                          m_minorRadius, m_axialScale, m_height, m_startAng, m_endAng));
}

void OdGeEllipCone::poleCandidates(OdGeDoubleArray& uParams, OdGeDoubleArray& vParams) const
{
  OdGeSurface::poleCandidates(uParams, vParams);
  if (m_sin != 0.0)
  {
    // The same apex parameter as apex() uses, measured with the major radius and divided by
    // axialScale; it is appended only inside the height.
    const double apexU = -m_majorRadius * m_cos / (m_sin * m_axialScale);
    if (m_height.contains(apexU))
      uParams.push_back(apexU);
  }
}

void OdGeEllipCone::transformByImpl(const OdGeMatrix3d& xfm)
{
  // Both radii and the axial scale take the same factor, so the two slopes and the apex u are
  // unchanged.
  const double s = GeRevolved::transformFrame(xfm, m_baseOrigin, m_axis, m_majorAxis, m_perp);
  m_minorRadius *= s;
  m_majorRadius *= s;
  m_axialScale *= s;
}
