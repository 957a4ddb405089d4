// Free geometric helpers: planes of point sets, signed areas and volumes, profile triangulation, region
// properties, bound blocks, and curves of an outside modeller.
#include "CurveAlgo.h"
#include "Ge/GeBoundBlock3d.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeSurface.h"
#include "Ge/GeBoundingUtils.h"
#include "Ge/GeExternalCurve3d.h"
#include "Ge/GeMesh.h"
#include "Ge/GePlane.h"
#include "Ge/GeUtils.h"
#include <algorithm>
#include <cmath>
#include <vector>

OdGe::ErrorCondition geCalculatePlane(const OdGePoint3dArray& points, OdGePlane& plane, const OdGeTol& tol,
                                      bool checkPlanarity)
{
  if (points.isEmpty())
    return OdGe::kSingularPoint;
  const OdGePoint3d p0 = points[0];
  double size = 0.0;
  for (const OdGePoint3d& p : points)
    size = std::max(size, p.distanceTo(p0));
  if (size <= tol.equalPoint())
    return OdGe::kSingularPoint;
  // Twice the vector area of the closed polygon: its direction follows the winding.
  OdGeVector3d normal;
  for (unsigned int i = 0; i < points.size(); ++i)
    normal += (points[i] - p0).crossProduct(points[(i + 1) % points.size()] - p0);
  if (normal.length() <= tol.equalPoint() * size)
  {
    // No enclosed area: the plane through the point farthest from the line of the two farthest apart, if any.
    unsigned int far = 0;
    for (unsigned int i = 1; i < points.size(); ++i)
      if (points[i].distanceTo(p0) > points[far].distanceTo(p0))
        far = i;
    const OdGeVector3d dir = (points[far] - p0).normal();
    double best = 0.0;
    for (const OdGePoint3d& p : points)
    {
      const OdGeVector3d c = dir.crossProduct(p - p0);
      if (c.length() > best)
      {
        best = c.length();
        normal = c;
      }
    }
    if (best <= tol.equalPoint())
      return OdGe::kDegenerateGeometry;
  }
  plane.set(p0, normal.normal());
  if (checkPlanarity)
    for (const OdGePoint3d& p : points)
      if (std::fabs(plane.signedDistanceTo(p)) > tol.equalPoint())
        return OdGe::kNonCoplanarGeometry;
  return OdGe::kOk;
}

OdGe::ErrorCondition geCalculatePlane(const OdArray<OdGeCurve3d*>& curves, OdGePlane& plane, const OdGeTol& tol,
                                      bool checkPlanarity)
{
  OdGePoint3dArray points;
  for (const OdGeCurve3d* c : curves)
  {
    if (!c)
      return OdGe::kSingularPoint;
    OdGeInterval iv;
    c->getInterval(iv);
    if (!iv.isBounded())
      return OdGe::kDegenerateGeometry;
    c->appendSamplePoints(c->type() == OdGe::kLineSeg3d ? 2 : 17, points);
  }
  return geCalculatePlane(points, plane, tol, checkPlanarity);
}

double getSignedArea(const OdGePoint2dArray& points)
{
  double twice = 0.0;
  for (unsigned int i = 0; i < points.size(); ++i)
  {
    const OdGePoint2d& a = points[i];
    const OdGePoint2d& b = points[(i + 1) % points.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return 0.5 * twice;
}

OdResult geSolidSignedVolume(const OdGePoint3dArray& trianglePoints, double& volume, const OdGePoint3d* basePoint)
{
  if (trianglePoints.size() % 3 != 0)
    return eInvalidInput;
  const OdGePoint3d base = basePoint ? *basePoint : OdGePoint3d::kOrigin;
  double sum = 0.0;
  for (unsigned int i = 0; i < trianglePoints.size(); i += 3)
  {
    const OdGeVector3d a = trianglePoints[i] - base, b = trianglePoints[i + 1] - base, c = trianglePoints[i + 2] - base;
    sum += a.dotProduct(b.crossProduct(c));
  }
  volume = sum / 6.0;
  return eOk;
}

OdResult geIsDir2dOnSurfCoincide3d(const OdGeSurface* surface, const OdGeCurve3d* curve3d, const OdGeCurve2d* curve2d,
                                   bool& coincide, const OdGeTol& tol)
{
  if (!surface || !curve3d || !curve2d)
    return eInvalidInput;
  OdGeInterval iv;
  curve2d->getInterval(iv);
  if (!iv.isBounded())
    return eInvalidInput;
  for (double f : {0.5, 0.25, 0.75})
  {
    OdGeVector2dArray d2;
    const OdGePoint2d uv = curve2d->evalPoint(iv.lowerBound() + f * iv.length(), 1, d2);
    OdGeVector3dArray ds;
    const OdGePoint3d p = surface->evalPoint(uv, 1, ds);
    const OdGeVector3d along = ds[0] * d2[0].x + ds[1] * d2[0].y;
    const double t = curve3d->paramOf(p, tol);
    OdGeVector3dArray d3;
    if (curve3d->evalPoint(t, 1, d3).distanceTo(p) > tol.equalPoint())
      return eDegenerateGeometry;
    if (along.isZeroLength() || d3[0].isZeroLength())
      continue;
    coincide = along.dotProduct(d3[0]) > 0.0;
    return eOk;
  }
  return eDegenerateGeometry;
}

// ---- GeMesh

namespace
{
  double cross(const OdGePoint2d& o, const OdGePoint2d& a, const OdGePoint2d& b) { return (a - o).crossProduct(b - o); }

  // Whether the segments ab and cd cross or touch away from shared ends.
  bool segmentsMeet(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& c, const OdGePoint2d& d)
  {
    const double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0.0 && d2 != 0.0 && d3 != 0.0 && d4 != 0.0;
  }

  // Whether p lies inside the triangle abc or on its edges (sense s: +1 counter-clockwise, -1 clockwise).
  bool inTriangle(const OdGePoint2d& p, const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& c, double s)
  {
    return s * cross(a, b, p) >= 0.0 && s * cross(b, c, p) >= 0.0 && s * cross(c, a, p) >= 0.0;
  }
}

bool GeMesh::triangulateProfile(const OdGePoint2dArray& vertices, const OdArray<OdInt32>& profile,
                                OdArray<OdGeTriangle>& triangles, double tol)
{
  triangles.clear();
  std::vector<OdInt32> ring;
  for (OdInt32 index : profile)
  {
    if (index < 0 || index >= OdInt32(vertices.size()))
      return false;
    if (!ring.empty() && vertices[index].distanceTo(vertices[ring.back()]) <= tol)
      continue;
    ring.push_back(index);
  }
  while (ring.size() > 1 && vertices[ring.front()].distanceTo(vertices[ring.back()]) <= tol)
    ring.pop_back();
  if (ring.size() < 3)
    return false;
  OdGePoint2dArray corners;
  for (OdInt32 index : ring)
    corners.push_back(vertices[index]);
  const size_t count = ring.size();
  for (size_t i = 0; i < count; ++i)
    for (size_t j = i + 2; j < count; ++j)
      if ((j + 1) % count != i
          && segmentsMeet(corners[i], corners[(i + 1) % count], corners[j], corners[(j + 1) % count]))
        return false; // the profile crosses itself
  const double s = getSignedArea(corners) >= 0.0 ? 1.0 : -1.0;
  while (ring.size() > 3)
  {
    const size_t n = ring.size();
    bool clipped = false;
    for (size_t i = 0; i < n && !clipped; ++i)
    {
      const OdInt32 ip = ring[(i + n - 1) % n], ic = ring[i], in = ring[(i + 1) % n];
      const OdGePoint2d &a = vertices[ip], &b = vertices[ic], &c = vertices[in];
      if (s * cross(a, b, c) <= tol * std::max(a.distanceTo(b), b.distanceTo(c)))
        continue; // reflex or flat corner
      bool empty = true;
      for (size_t k = 0; k < n && empty; ++k)
      {
        const OdInt32 other = ring[k];
        if (other != ip && other != ic && other != in && !vertices[other].isEqualTo(a) && !vertices[other].isEqualTo(b)
            && !vertices[other].isEqualTo(c))
          empty = !inTriangle(vertices[other], a, b, c, s);
      }
      if (!empty)
        continue;
      triangles.push_back(OdGeTriangle{{ip, ic, in}});
      ring.erase(ring.begin() + i);
      clipped = true;
    }
    if (!clipped)
    {
      triangles.clear();
      return false;
    }
  }
  triangles.push_back(OdGeTriangle{{ring[0], ring[1], ring[2]}});
  return true;
}

// ---- OdGeBoundingUtils

OdResult OdGeBoundingUtils::calcRegionProps(const OdArray<OdArray<OdGeCurve3d*> >& loops, const OdGePlane& plane,
                                            const OdGeTol& tol, OdGeRegionProps& props)
{
  if (loops.isEmpty())
    return eInvalidInput;
  // An orthonormal frame of the plane, its z along the plane's normal.
  OdGePoint3d origin;
  OdGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  const OdGeVector3d z = plane.normal(), x = u.normal(), y = z.crossProduct(x);
  double area = 0.0, mx = 0.0, my = 0.0, perimeter = 0.0;
  for (const OdArray<OdGeCurve3d*>& loop : loops)
    for (const OdGeCurve3d* c : loop)
    {
      OdGeInterval iv;
      if (!c || (c->getInterval(iv), !iv.isBounded()))
        return eInvalidInput;
      OdGePoint3d s;
      c->hasStartPoint(s);
      if (std::fabs((s - origin).dotProduct(z)) > tol.equalPoint())
        return eInvalidInput;
      // Green's theorem: area = int x dy, moments int x^2/2 dy and -int y^2/2 dx.
      auto integrand = [&](double t, int which) {
        OdGeVector3dArray d;
        const OdGeVector3d p = c->evalPoint(t, 1, d) - origin;
        const double px = p.dotProduct(x), py = p.dotProduct(y), dx = d[0].dotProduct(x), dy = d[0].dotProduct(y);
        return which == 0 ? px * dy : (which == 1 ? 0.5 * px * px * dy : -0.5 * py * py * dx);
      };
      const int pieces = 8;
      for (int i = 0; i < pieces; ++i)
      {
        const double a = iv.lowerBound() + iv.length() * i / pieces, b = iv.lowerBound() + iv.length() * (i + 1) / pieces;
        area += GeCurveAlgo::integrate([&](double t) { return integrand(t, 0); }, a, b, 1e-12);
        mx += GeCurveAlgo::integrate([&](double t) { return integrand(t, 1); }, a, b, 1e-12);
        my += GeCurveAlgo::integrate([&](double t) { return integrand(t, 2); }, a, b, 1e-12);
      }
      perimeter += c->length(iv.lowerBound(), iv.upperBound());
    }
  props.area = std::fabs(area);
  props.perimeter = perimeter;
  props.centroid = area != 0.0 ? origin + x * (mx / area) + y * (my / area) : origin;
  return eOk;
}

// ---- OdGeBoundBlock3d

OdGeBoundBlock3d::OdGeBoundBlock3d() : m_ext(OdGePoint3d(-1e20, -1e20, -1e20), OdGePoint3d(1e20, 1e20, 1e20)) {}

OdGeBoundBlock3d::OdGeBoundBlock3d(const OdGePoint3d& point1, const OdGePoint3d& point2) { set(point1, point2); }

void OdGeBoundBlock3d::getMinMaxPoints(OdGePoint3d& minPoint, OdGePoint3d& maxPoint) const
{
  minPoint = m_ext.minPoint();
  maxPoint = m_ext.maxPoint();
}

OdGeBoundBlock3d& OdGeBoundBlock3d::set(const OdGePoint3d& point1, const OdGePoint3d& point2)
{
  m_ext.comparingSet(point1, point2);
  return *this;
}

OdGeBoundBlock3d& OdGeBoundBlock3d::extend(const OdGePoint3d& point)
{
  m_ext.addPoint(point);
  return *this;
}

OdGeBoundBlock3d& OdGeBoundBlock3d::transformBy(const OdGeMatrix3d& xfm)
{
  m_ext.transformBy(xfm);
  return *this;
}

// ---- OdGeExternalCurve3d

OdGeExternalCurve3d::OdGeExternalCurve3d() {}

OdGeExternalCurve3d::OdGeExternalCurve3d(const OdGeCurve3d& nativeCurve)
  : m_native(static_cast<OdGeCurve3d*>(nativeCurve.copy()))
{
}

OdGeExternalCurve3d::OdGeExternalCurve3d(const OdGeExternalCurve3d& source)
  : OdGeCurve3d(source), m_native(source.m_native ? static_cast<OdGeCurve3d*>(source.m_native->copy()) : nullptr)
{
}

OdGeExternalCurve3d& OdGeExternalCurve3d::operator=(const OdGeExternalCurve3d& source)
{
  if (this != &source)
    m_native.reset(source.m_native ? static_cast<OdGeCurve3d*>(source.m_native->copy()) : nullptr);
  return *this;
}

bool OdGeExternalCurve3d::isNativeCurve(OdGeCurve3d*& nativeCurve) const
{
  nativeCurve = m_native ? static_cast<OdGeCurve3d*>(m_native->copy()) : nullptr;
  return nativeCurve != nullptr;
}

bool OdGeExternalCurve3d::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeExternalCurve3d& o = static_cast<const OdGeExternalCurve3d&>(other);
  if (!m_native || !o.m_native)
    return !m_native && !o.m_native;
  return m_native->isEqualTo(*o.m_native, tol);
}

void OdGeExternalCurve3d::getIntervalImpl(OdGeInterval& interval) const
{
  if (m_native)
    m_native->getInterval(interval);
  else
    interval.set(0.0, 0.0);
}

bool OdGeExternalCurve3d::setIntervalImpl(const OdGeInterval& interval) { return m_native && m_native->setInterval(interval); }

void OdGeExternalCurve3d::reverseParamImpl()
{
  if (m_native)
    m_native->reverseParam();
}

void OdGeExternalCurve3d::evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  OdGeVector3dArray d;
  point = m_native ? m_native->evalPoint(param, numDeriv, d) : OdGePoint3d::kOrigin;
  for (int i = 0; i < numDeriv; ++i)
    derivs[i] = m_native ? d[i] : OdGeVector3d::kIdentity;
}

double OdGeExternalCurve3d::paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return m_native ? m_native->paramOf(point, tol) : 0.0;
}

double OdGeExternalCurve3d::lengthImpl(double fromParam, double toParam, double tol) const
{
  return m_native ? m_native->length(fromParam, toParam, tol) : 0.0;
}

void OdGeExternalCurve3d::transformByImpl(const OdGeMatrix3d& xfm)
{
  if (m_native)
    m_native->transformBy(xfm);
}
