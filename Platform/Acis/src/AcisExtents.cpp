// The box around the bodies of a file in their placement, and the extents of modeler geometries kept as ACIS data.
#include "AcisFile.h"
#include "AcisFileImpl.h"

#include "DbModelerEntities.h"
#include "Ge/GeCone.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeEllipCone.h"
#include "Ge/GeExternalBoundedSurface.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GeSphere.h"
#include "Ge/GeTorus.h"

#include <cmath>
#include <functional>
#include <memory>

namespace ACIS
{

namespace
{

// Adds the extremes of f over [a, b] in each coordinate: the best of n samples, refined by a golden-section search
// between its neighbours.
void addExtremes(const std::function<OdGePoint3d(double)>& f, double a, double b, int n, OdGeExtents3d& extents)
{
  std::vector<OdGePoint3d> samples(size_t(n) + 1);
  for (int i = 0; i <= n; ++i)
  {
    samples[size_t(i)] = f(a + (b - a) * i / n);
    extents.addPoint(samples[size_t(i)]);
  }
  const double ratio = 0.6180339887498949;
  for (int axis = 0; axis < 3; ++axis)
    for (double sign : {1.0, -1.0})
    {
      auto value = [&](double t) { return sign * f(t)[axis]; };
      int best = 0;
      for (int i = 1; i <= n; ++i)
        if (sign * samples[size_t(i)][axis] > sign * samples[size_t(best)][axis])
          best = i;
      double lo = a + (b - a) * std::max(best - 1, 0) / n, hi = a + (b - a) * std::min(best + 1, n) / n;
      double x1 = hi - ratio * (hi - lo), x2 = lo + ratio * (hi - lo), f1 = value(x1), f2 = value(x2);
      for (int k = 0; k < 60 && hi - lo > 1e-12 * (std::fabs(hi) + std::fabs(lo) + 1); ++k)
      {
        if (f1 < f2)
        {
          lo = x1, x1 = x2, f1 = f2;
          x2 = lo + ratio * (hi - lo), f2 = value(x2);
        }
        else
        {
          hi = x2, x2 = x1, f2 = f1;
          x1 = hi - ratio * (hi - lo), f1 = value(x1);
        }
      }
      extents.addPoint(f(0.5 * (lo + hi)));
    }
}

void addCurve(OdGeCurve3d& curve, OdGeExtents3d& extents)
{
  OdGeInterval range;
  curve.getInterval(range);
  if (!range.isBounded())
    return;
  const double a = range.lowerBound(), b = range.upperBound();
  if (curve.type() == OdGe::kLineSeg3d)
  {
    extents.addPoint(curve.evalPoint(a)).addPoint(curve.evalPoint(b));
    return;
  }
  addExtremes([&](double t) { return curve.evalPoint(t); }, a, b, 64, extents);
}

// A whole surface: spheres and tori by their size, other surfaces sampled over their bounded range.
void addWholeSurface(OdGeSurface& surface, OdGeExtents3d& extents)
{
  if (surface.type() == OdGe::kSphere)
  {
    const OdGeSphere& sphere = static_cast<const OdGeSphere&>(surface);
    const OdGeVector3d r(sphere.radius(), sphere.radius(), sphere.radius());
    extents.addPoint(sphere.center() - r).addPoint(sphere.center() + r);
    return;
  }
  if (surface.type() == OdGe::kTorus)
  {
    // Along a direction the tube's centre circle reaches R sin(angle to the axis), the tube r further.
    const OdGeTorus& torus = static_cast<const OdGeTorus&>(surface);
    const OdGeVector3d axis = torus.axisOfSymmetry().normal();
    OdGeVector3d reach;
    for (int i = 0; i < 3; ++i)
      reach[i] = torus.majorRadius() * std::sqrt(std::max(0.0, 1.0 - axis[i] * axis[i])) + torus.minorRadius();
    extents.addPoint(torus.center() - reach).addPoint(torus.center() + reach);
    return;
  }
  OdGeInterval u, v;
  surface.getEnvelope(u, v);
  if (!u.isBounded() || !v.isBounded())
    return;
  const int n = 32;
  for (int i = 0; i <= n; ++i)
  {
    const double s = u.lowerBound() + u.length() * i / n;
    addExtremes([&](double t) { return surface.evalPoint(OdGePoint2d(s, t)); }, v.lowerBound(), v.upperBound(), n,
                extents);
  }
}

// The turn of a loop about the line through base along axis, from its edges sampled; a multiple of 2 pi.
double turnAbout(const Loop& loop, const OdGePoint3d& base, const OdGeVector3d& axis, const OdGeMatrix3d* pPlacement)
{
  const OdGeVector3d x = axis.perpVector().normal(), y = axis.crossProduct(x).normal();
  double turn = 0, last = 0;
  bool first = true;
  const Coedge* start = loop.GetStart();
  const Coedge* c = start;
  int guard = 0;
  while (c && guard++ < 1000000)
  {
    std::unique_ptr<OdGeCurve3d> curve(c->GetEdge() ? c->GetEdge()->getGeCurve() : nullptr);
    OdGeInterval range;
    if (curve)
    {
      if (pPlacement)
        curve->transformBy(*pPlacement);
      curve->getInterval(range);
    }
    const bool reversed = c->isReversed() != (c->GetEdge() && c->GetEdge()->isReversed());
    for (int i = 0; curve && range.isBounded() && i <= 16; ++i)
    {
      const double t = reversed ? range.upperBound() - range.length() * i / 16 : range.lowerBound() + range.length() * i / 16;
      const OdGeVector3d d = curve->evalPoint(t) - base;
      const double angle = std::atan2(d.dotProduct(y), d.dotProduct(x));
      if (!first)
      {
        double step = angle - last;
        while (step > 3.14159265358979323846)
          step -= 2 * 3.14159265358979323846;
        while (step < -3.14159265358979323846)
          step += 2 * 3.14159265358979323846;
        turn += step;
      }
      last = angle;
      first = false;
    }
    c = c->GetNext();
    if (c == start)
      break;
  }
  return turn;
}

// The apex of a cone face that reaches it: the face has exactly one loop round the cone's axis (a band between two
// such loops stops short of it).
bool coneApexOf(const Face& face, const OdGeSurface& base, const OdGeMatrix3d* pPlacement, OdGePoint3d& apex)
{
  OdGeVector3d axis;
  if (base.type() == OdGe::kCone)
  {
    apex = static_cast<const OdGeCone&>(base).apex();
    axis = static_cast<const OdGeCone&>(base).axisOfSymmetry();
  }
  else if (base.type() == OdGe::kEllipCone)
  {
    apex = static_cast<const OdGeEllipCone&>(base).apex();
    axis = static_cast<const OdGeEllipCone&>(base).axisOfSymmetry();
  }
  else
    return false;
  int round = 0;
  for (const Loop* loop = face.GetLoop(); loop; loop = loop->GetNext())
    if (std::fabs(turnAbout(*loop, apex, axis, pPlacement)) > 3.14159265358979323846)
      ++round;
  return round == 1;
}

}  // namespace

bool File::getExtents(OdGeExtents3d& extents) const
{
  extents = OdGeExtents3d();
  OdGeMatrix3d common, own;
  const bool placedAlike = brGetTransformation(common);
  // The file's placement, else (bodies placed apart) the placement of the body holding the entity.
  auto placementOf = [&](const OdIBrEntity* e) -> const OdGeMatrix3d* {
    if (placedAlike)
      return &common;
    return FileImpl::ownPlacement(*this, e, own) ? &own : nullptr;
  };
  const FileImpl::SubEntities& subs = FileImpl::subIds(*this);
  for (Vertex* vertex : subs.vertices)
    if (vertex->GetPoint())
    {
      const double* p = vertex->GetPoint()->pos;
      const OdGeMatrix3d* placement = placementOf(vertex);
      extents.addPoint(placement ? *placement * OdGePoint3d(p[0], p[1], p[2]) : OdGePoint3d(p[0], p[1], p[2]));
    }
  for (Edge* edge : subs.edges)
  {
    std::unique_ptr<OdGeCurve3d> curve(edge->getGeCurve());
    if (!curve)
      continue;
    if (const OdGeMatrix3d* placement = placementOf(edge))
      curve->transformBy(*placement);
    addCurve(*curve, extents);
  }
  for (Face* face : subs.faces)
  {
    std::unique_ptr<OdGeSurface> outer(face->getGeSurface());
    OdGeSurface* pBase = nullptr;
    if (outer)
      static_cast<OdGeExternalBoundedSurface&>(*outer).getBaseSurface(pBase);
    std::unique_ptr<OdGeSurface> base(pBase);
    if (!base)
      continue;
    const OdGeMatrix3d* placement = placementOf(face);
    if (placement)
      base->transformBy(*placement);
    OdGePoint3d apex;
    if (!face->GetLoop())
      addWholeSurface(*base, extents);
    else if (coneApexOf(*face, *base, placement, apex))
      extents.addPoint(apex);
  }
  return extents.isValidExtents();
}

namespace
{

// Modeler geometries whose body is ACIS data have the extents of that data.
OdResult extentsOfAcisBody(const OdModelerGeometry& geometry, OdGeExtents3d& extents)
{
  const Body* pBody = geometry.body();
  if (!pBody || !pBody->file())
    return eInvalidExtents;
  return pBody->file()->getExtents(extents) ? eOk : eInvalidExtents;
}

const bool g_extentsRegistered = (odDbSetModelerGeometryExtentsFunc(&extentsOfAcisBody), true);

}  // namespace

}  // namespace ACIS
