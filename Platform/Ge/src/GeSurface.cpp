// Surface base: evaluation front end and the generic numerical answers that the analytic kinds refine.
#include "Ge/GeSurface.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
  void workRange(const OdGeInterval& iv, double& lo, double& hi)
  {
    lo = iv.isBoundedBelow() ? iv.lowerBound() : -1e6;
    hi = iv.isBoundedAbove() ? iv.upperBound() : 1e6;
  }
}

OdGePoint3d OdGeSurface::evalPoint(const OdGePoint2d& param) const
{
  OdGePoint3d p;
  evaluate(param.x, param.y, 0, p, nullptr);
  return p;
}

OdGePoint3d OdGeSurface::evalPoint(const OdGePoint2d& param, int derivOrd, OdGeVector3dArray& derivatives) const
{
  OdGeVector3d normal;
  return evalPoint(param, derivOrd, derivatives, normal);
}

OdGePoint3d OdGeSurface::evalPoint(const OdGePoint2d& param, int derivOrd, OdGeVector3dArray& derivatives,
                                   OdGeVector3d& normal) const
{
  derivOrd = std::min(2, std::max(0, derivOrd));
  OdGeVector3d d[5];
  OdGePoint3d p;
  evaluate(param.x, param.y, std::max(1, derivOrd), p, d);
  derivatives.clear();
  const int count = derivOrd == 0 ? 0 : (derivOrd == 1 ? 2 : 5);
  for (int i = 0; i < count; ++i)
    derivatives.push_back(d[i]);
  normal = d[0].crossProduct(d[1]).normal();
  if (m_reversed != leftHanded())
    normal.negate();
  return p;
}

OdGePoint2d OdGeSurface::paramOfImpl(const OdGePoint3d& point, const OdGeTol&) const
{
  OdGeInterval iu, iv;
  getEnvelopeImpl(iu, iv);
  double u0, u1, v0, v1;
  workRange(iu, u0, u1);
  workRange(iv, v0, v1);
  // Grid search, then Newton steps on the squared distance from the best few grid points.
  const int n = 16;
  std::vector<std::pair<double, OdGePoint2d>> cand;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
    {
      const double u = u0 + (u1 - u0) * i / n, v = v0 + (v1 - v0) * j / n;
      OdGePoint3d p;
      evaluate(u, v, 0, p, nullptr);
      cand.push_back(std::make_pair((p - point).lengthSqrd(), OdGePoint2d(u, v)));
    }
  const size_t keep = std::min<size_t>(4, cand.size());
  std::partial_sort(cand.begin(), cand.begin() + keep, cand.end(),
                    [](const std::pair<double, OdGePoint2d>& a, const std::pair<double, OdGePoint2d>& b) {
                      return a.first < b.first;
                    });
  OdGePoint2d best = cand[0].second;
  double bestD = cand[0].first;
  for (size_t k = 0; k < keep; ++k)
  {
    const OdGePoint2d uv = refineParam(point, cand[k].second);
    const double dist = (evalPoint(uv) - point).lengthSqrd();
    if (dist < bestD)
    {
      bestD = dist;
      best = uv;
    }
  }
  return best;
}

OdGePoint2d OdGeSurface::refineParam(const OdGePoint3d& point, const OdGePoint2d& start) const
{
  OdGeInterval iu, iv;
  getEnvelopeImpl(iu, iv);
  double u0, u1, v0, v1;
  workRange(iu, u0, u1);
  workRange(iv, v0, v1);
  double u = std::min(u1, std::max(u0, start.x)), v = std::min(v1, std::max(v0, start.y));
  for (int iter = 0; iter < 60; ++iter)
  {
    OdGePoint3d p;
    OdGeVector3d d[5];
    evaluate(u, v, 2, p, d);
    const OdGeVector3d r = p - point;
    const double gu = d[0].dotProduct(r), gv = d[1].dotProduct(r);
    const double huu = d[0].dotProduct(d[0]) + d[2].dotProduct(r);
    const double huv = d[0].dotProduct(d[1]) + d[3].dotProduct(r);
    const double hvv = d[1].dotProduct(d[1]) + d[4].dotProduct(r);
    const double det = huu * hvv - huv * huv;
    double du, dv;
    if (det > 1e-300 && huu > 0.0)
    {
      du = -(hvv * gu - huv * gv) / det;
      dv = -(huu * gv - huv * gu) / det;
    }
    else
    {
      // Not convex here: a gradient step scaled by the first partials.
      const double su = d[0].lengthSqrd(), sv = d[1].lengthSqrd();
      du = su > 0.0 ? -gu / su : 0.0;
      dv = sv > 0.0 ? -gv / sv : 0.0;
    }
    const double nu = std::min(u1, std::max(u0, u + du)), nv = std::min(v1, std::max(v0, v + dv));
    const bool done = std::fabs(nu - u) <= 1e-15 * std::max(1.0, std::fabs(u))
                   && std::fabs(nv - v) <= 1e-15 * std::max(1.0, std::fabs(v));
    u = nu;
    v = nv;
    if (done)
      break;
  }
  return OdGePoint2d(u, v);
}

bool OdGeSurface::isOnImpl(const OdGePoint3d& point, const OdGeTol& tol) const
{
  OdGePoint2d uv;
  return isOn(point, uv, tol);
}

bool OdGeSurface::isOn(const OdGePoint3d& point, OdGePoint2d& paramPoint, const OdGeTol& tol) const
{
  const OdGePoint2d uv = paramOf(point, tol);
  if (evalPoint(uv).distanceTo(point) > tol.equalPoint())
    return false;
  paramPoint = uv;
  return true;
}

OdGePoint3d OdGeSurface::closestPointTo(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return evalPoint(paramOf(point, tol));
}

double OdGeSurface::distanceTo(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return closestPointTo(point, tol).distanceTo(point);
}

bool OdGeSurface::project(const OdGePoint3d& point, OdGePoint3d& projection, const OdGeTol& tol) const
{
  OdGeVector3dArray d;
  OdGeVector3d normal;
  const OdGePoint3d foot = evalPoint(paramOf(point, tol), 1, d, normal);
  const OdGeVector3d off = point - foot;
  if (!off.isZeroLength(OdGeTol(tol.equalPoint(), tol.equalPoint())) && !normal.isZeroLength()
      && !off.isParallelTo(normal, OdGeTol(tol.equalPoint(), 1e-6)))
    return false;
  projection = foot;
  return true;
}

bool OdGeSurface::isClosedImpl(bool inU, const OdGeTol& tol) const
{
  OdGeInterval iu, iv;
  getEnvelopeImpl(iu, iv);
  const OdGeInterval& along = inU ? iu : iv;
  const OdGeInterval& across = inU ? iv : iu;
  if (!along.isBounded())
    return false;
  double c0, c1;
  workRange(across, c0, c1);
  for (int k = 0; k <= 8; ++k)
  {
    const double c = c0 + (c1 - c0) * k / 8;
    OdGePoint3d a, b;
    if (inU)
    {
      evaluate(along.lowerBound(), c, 0, a, nullptr);
      evaluate(along.upperBound(), c, 0, b, nullptr);
    }
    else
    {
      evaluate(c, along.lowerBound(), 0, a, nullptr);
      evaluate(c, along.upperBound(), 0, b, nullptr);
    }
    if (!a.isEqualTo(b, tol))
      return false;
  }
  return true;
}

void OdGeSurface::poleCandidates(OdGeDoubleArray& uParams, OdGeDoubleArray& vParams) const
{
  OdGeInterval iu, iv;
  getEnvelopeImpl(iu, iv);
  if (iu.isBoundedBelow())
    uParams.push_back(iu.lowerBound());
  if (iu.isBoundedAbove())
    uParams.push_back(iu.upperBound());
  if (iv.isBoundedBelow())
    vParams.push_back(iv.lowerBound());
  if (iv.isBoundedAbove())
    vParams.push_back(iv.upperBound());
}

bool OdGeSurface::getPoles(OdGeDoubleArray& uParams, OdGeDoubleArray& vParams, OdGePoint3dArray& uPoles,
                           OdGePoint3dArray& vPoles, const OdGeTol& tol) const
{
  OdGeDoubleArray candU, candV;
  poleCandidates(candU, candV);
  OdGeInterval iu, iv;
  getEnvelopeImpl(iu, iv);
  auto collapses = [&](bool constU, double c, OdGePoint3d& pole) {
    double a0, a1;
    workRange(constU ? iv : iu, a0, a1);
    for (int k = 0; k <= 8; ++k)
    {
      const double a = a0 + (a1 - a0) * k / 8;
      OdGePoint3d p;
      if (constU)
        evaluate(c, a, 0, p, nullptr);
      else
        evaluate(a, c, 0, p, nullptr);
      if (k == 0)
        pole = p;
      else if (!p.isEqualTo(pole, tol))
        return false;
    }
    return true;
  };
  uParams.clear();
  vParams.clear();
  uPoles.clear();
  vPoles.clear();
  auto seen = [](const OdGeDoubleArray& found, double c) {
    for (double f : found)
      if (std::fabs(f - c) <= 1e-12 * std::max(1.0, std::fabs(c)))
        return true;
    return false;
  };
  for (double c : candU)
  {
    OdGePoint3d pole;
    if (!seen(uParams, c) && collapses(true, c, pole))
    {
      uParams.push_back(c);
      uPoles.push_back(pole);
    }
  }
  for (double c : candV)
  {
    OdGePoint3d pole;
    if (!seen(vParams, c) && collapses(false, c, pole))
    {
      vParams.push_back(c);
      vPoles.push_back(pole);
    }
  }
  return !uParams.isEmpty() || !vParams.isEmpty();
}
