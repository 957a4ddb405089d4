// Curves made of other curves: polylines, composite curves, curves on surfaces; the builder of parameter lines.
#include "Ge/GeCompositeCurve3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbsBuilder.h"
#include "Ge/GePolyline3d.h"
#include "Ge/GeSurfaceCurve2dTo3d.h"
#include "OdError.h"
#include <algorithm>
#include <cmath>

// ---- OdGePolyline3d

OdGePolyline3d::OdGePolyline3d() {}

OdGePolyline3d::OdGePolyline3d(const OdGePoint3dArray& points) : m_points(points)
{
  // Without knots, the points are spaced one parameter unit apart. Example: three points get knots
  // 0, 1, 2 and the interval [0, 2].
  for (unsigned int i = 0; i < points.size(); ++i)
    m_knots.append(double(i));
}

OdGePolyline3d::OdGePolyline3d(const OdGeKnotVector& knots, const OdGePoint3dArray& points)
  : m_knots(knots), m_points(points)
{
  // The counts must match and the knots must strictly increase, so no span used as a divisor in
  // evaluate or lengthImpl is zero.
  if (knots.length() != int(points.size()))
    throw OdError(eInvalidInput);
  for (int i = 1; i < knots.length(); ++i)
    if (!(knots[i] > knots[i - 1]))
      throw OdError(eInvalidInput);
}

OdGePolyline3d& OdGePolyline3d::setFitPointAt(int index, const OdGePoint3d& point)
{
  // Only the point is replaced; its knot stays, so the parameter spacing is unchanged.
  m_points[index] = point;
  return *this;
}

bool OdGePolyline3d::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGePolyline3d& o = static_cast<const OdGePolyline3d&>(other);
  if (!m_knots.isEqualTo(o.m_knots) || m_points.size() != o.m_points.size())
    return false;
  for (unsigned int i = 0; i < m_points.size(); ++i)
    if (!m_points[i].isEqualTo(o.m_points[i], tol))
      return false;
  return true;
}

void OdGePolyline3d::getIntervalImpl(OdGeInterval& interval) const
{
  // An empty polyline answers the degenerate interval [0, 0].
  if (m_knots.isEmpty())
    interval.set(0.0, 0.0);
  else
    interval.set(m_knots.startParam(), m_knots.endParam());
}

void OdGePolyline3d::reverseParamImpl()
{
  m_knots.reverse();
  m_points.reverse();
}

int OdGePolyline3d::spanAt(double param) const
{
  const int n = m_knots.length();
  const double* k = m_knots.getPtr();
  // upper_bound finds the first knot above param, and one less is the span that starts at or below
  // param. Clamping to [0, n-2] makes parameters beyond either end extrapolate the first or last
  // segment. Example with knots 0, 1, 2: 1 gives span 1, 2.5 gives 2 and is clamped to 1, and -1
  // is clamped to 0.
  const int i = int(std::upper_bound(k, k + n, param) - k) - 1;
  return std::max(0, std::min(n - 2, i));
}

void OdGePolyline3d::evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  // Each segment is linear, so only the first derivative can be non-zero; all derivatives are
  // cleared first.
  for (int i = 0; i < numDeriv; ++i)
    derivs[i] = OdGeVector3d::kIdentity;
  if (m_points.size() < 2)
  {
    // With fewer than two points the curve is constant: the single point, or the origin when the
    // polyline is empty.
    point = m_points.isEmpty() ? OdGePoint3d::kOrigin : m_points[0];
    return;
  }
  const int i = spanAt(param);
  const double span = m_knots[i + 1] - m_knots[i];
  // The derivative is the segment vector divided by its knot span, so it is measured per parameter
  // unit.
  const OdGeVector3d d = (m_points[i + 1] - m_points[i]) / span;
  point = m_points[i] + d * (param - m_knots[i]);
  if (numDeriv > 0)
    derivs[0] = d;
}

double OdGePolyline3d::paramOfImpl(const OdGePoint3d& point, const OdGeTol&) const
{
  if (m_points.size() < 2)
    return m_knots.isEmpty() ? 0.0 : m_knots[0];
  // Each segment is tested by projecting the point and clamping the fraction to [0, 1], and the
  // fraction is mapped back through the segment's knots. A zero-length segment uses fraction 0.
  // The strict < keeps the earlier segment on ties.
  double best = m_knots[0], bestD = -1.0;
  for (int i = 0; i + 1 < int(m_points.size()); ++i)
  {
    const OdGeVector3d d = m_points[i + 1] - m_points[i];
    double f = d.lengthSqrd() > 0.0 ? (point - m_points[i]).dotProduct(d) / d.lengthSqrd() : 0.0;
    f = std::min(1.0, std::max(0.0, f));
    const double dist = (m_points[i] + d * f).distanceTo(point);
    if (bestD < 0.0 || dist < bestD)
    {
      bestD = dist;
      best = m_knots[i] + f * (m_knots[i + 1] - m_knots[i]);
    }
  }
  return best;
}

double OdGePolyline3d::lengthImpl(double fromParam, double toParam, double) const
{
  if (fromParam > toParam)
    std::swap(fromParam, toParam);
  double sum = 0.0;
  for (int i = 0; i + 1 < int(m_points.size()); ++i)
  {
    // The overlap of [from, to] with each span is taken, and the chord length is prorated over it.
    // Example: for knots 0 and 1 on a segment 10 long, the range [0.25, 0.75] adds 5.
    const double a = std::max(fromParam, m_knots[i]), b = std::min(toParam, m_knots[i + 1]);
    if (b > a)
      sum += m_points[i].distanceTo(m_points[i + 1]) * (b - a) / (m_knots[i + 1] - m_knots[i]);
  }
  return sum;
}

void OdGePolyline3d::transformByImpl(const OdGeMatrix3d& xfm)
{
  for (OdGePoint3d& p : m_points)
    p.transformBy(xfm);
}

bool OdGePolyline3d::explodeImpl(OdGeVoidPointerArray& explodedCurves, OdGeIntArray& newExplodedCurve,
                                 const OdGeInterval* interval) const
{
  if (m_points.size() < 2)
    return false;
  for (int i = 0; i + 1 < int(m_points.size()); ++i)
  {
    // Segments entirely outside a bounded interval are skipped. Partly covered ones are still
    // emitted whole. Each entry is a newly allocated segment flagged with 1.
    if (interval && interval->isBounded()
        && (m_knots[i + 1] <= interval->lowerBound() || m_knots[i] >= interval->upperBound()))
      continue;
    explodedCurves.push_back(new OdGeLineSeg3d(m_points[i], m_points[i + 1]));
    newExplodedCurve.push_back(1);
  }
  return true;
}

// ---- OdGeCompositeCurve3d

OdGeCompositeCurve3d::OdGeCompositeCurve3d() { measure(); }

OdGeCompositeCurve3d::OdGeCompositeCurve3d(const OdGeCurve3dPtrArray& curveList) { setCurveList(curveList); }

OdGeCompositeCurve3d::OdGeCompositeCurve3d(const OdGeCompositeCurve3d& source) : OdGeCurve3d(source)
{
  // setCurveList makes deep copies, so the copy shares no curves with the source.
  setCurveList(source.m_curves);
}

OdGeCompositeCurve3d& OdGeCompositeCurve3d::operator=(const OdGeCompositeCurve3d& source)
{
  // setCurveList copies before it replaces m_curves.
  if (this != &source)
    setCurveList(source.m_curves);
  return *this;
}

OdGeCompositeCurve3d& OdGeCompositeCurve3d::setCurveList(const OdGeCurve3dPtrArray& curveList)
{
  // All curves are checked and copied into a temporary first, so a throw leaves m_curves and
  // m_starts untouched.
  OdGeCurve3dPtrArray copies;
  for (const OdGeCurve3dPtr& c : curveList)
  {
    OdGeInterval iv;
    // The comma operator fills iv before testing it. Null curves and curves with an unbounded
    // interval throw eInvalidInput.
    if (c.isNull() || (c->getInterval(iv), !iv.isBounded()))
      throw OdError(eInvalidInput);
    copies.push_back(OdGeCurve3dPtr(static_cast<OdGeCurve3d*>(c->copy())));
  }
  m_curves = copies;
  measure();
  return *this;
}

void OdGeCompositeCurve3d::measure()
{
  // m_starts holds the running sum of the curves' parameter-interval lengths, not their arc
  // lengths, and has one more entry than m_curves. Example: intervals [0, 2pi] and [0, 1] give 0,
  // 2pi and 2pi + 1. With no curves it is just {0}.
  m_starts.clear();
  double t = 0.0;
  m_starts.push_back(t);
  for (const OdGeCurve3dPtr& c : m_curves)
  {
    OdGeInterval iv;
    c->getInterval(iv);
    t += iv.length();
    m_starts.push_back(t);
  }
}

double OdGeCompositeCurve3d::globalToLocalParam(double param, int& segNum) const
{
  segNum = 0;
  if (m_curves.isEmpty())
    return param;
  const int n = int(m_curves.size());
  // A linear scan: a parameter on a boundary stays in the earlier curve. Parameters beyond either
  // end go to the first or last curve and are extrapolated by their offset.
  while (segNum + 1 < n && param > m_starts[segNum + 1])
    ++segNum;
  OdGeInterval iv;
  m_curves[segNum]->getInterval(iv);
  // The global parameter is shifted onto the curve's own interval. Example: 7 with starts 0 and
  // 2pi falls in curve 1 and maps to its lower bound plus about 0.717.
  return iv.lowerBound() + (param - m_starts[segNum]);
}

double OdGeCompositeCurve3d::localToGlobalParam(double param, int segNum) const
{
  OdGeInterval iv;
  m_curves[segNum]->getInterval(iv);
  return m_starts[segNum] + (param - iv.lowerBound());
}

bool OdGeCompositeCurve3d::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeCompositeCurve3d& o = static_cast<const OdGeCompositeCurve3d&>(other);
  if (m_curves.size() != o.m_curves.size())
    return false;
  for (unsigned int i = 0; i < m_curves.size(); ++i)
    if (!m_curves[i]->isEqualTo(*o.m_curves[i], tol))
      return false;
  return true;
}

void OdGeCompositeCurve3d::getIntervalImpl(OdGeInterval& interval) const
{
  // The interval runs from 0 to the total parameter length.
  interval.set(m_starts.first(), m_starts.last());
}

void OdGeCompositeCurve3d::reverseParamImpl()
{
  // Reversing a curve can move its interval, as arcs shift their angle ranges, so m_starts is
  // rebuilt after the order and each curve are reversed.
  m_curves.reverse();
  for (OdGeCurve3dPtr& c : m_curves)
    c->reverseParam();
  measure();
}

void OdGeCompositeCurve3d::evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  if (m_curves.isEmpty())
  {
    point = OdGePoint3d::kOrigin;
    for (int i = 0; i < numDeriv; ++i)
      derivs[i] = OdGeVector3d::kIdentity;
    return;
  }
  int seg;
  const double local = globalToLocalParam(param, seg);
  OdGeVector3dArray d;
  // The global-to-local map is a pure shift, so the curve's derivatives serve unchanged for the
  // composite.
  point = m_curves[seg]->evalPoint(local, numDeriv, d);
  for (int i = 0; i < numDeriv; ++i)
    derivs[i] = d[i];
}

double OdGeCompositeCurve3d::paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const
{
  // Each curve finds its own nearest parameter, and the closest result wins. Ties keep the earlier
  // curve, and an empty composite answers 0.
  double best = 0.0, bestD = -1.0;
  for (int i = 0; i < int(m_curves.size()); ++i)
  {
    const double local = m_curves[i]->paramOf(point, tol);
    const double dist = m_curves[i]->evalPoint(local).distanceTo(point);
    if (bestD < 0.0 || dist < bestD)
    {
      bestD = dist;
      best = localToGlobalParam(local, i);
    }
  }
  return best;
}

double OdGeCompositeCurve3d::lengthImpl(double fromParam, double toParam, double tol) const
{
  if (fromParam > toParam)
    std::swap(fromParam, toParam);
  double sum = 0.0;
  for (int i = 0; i < int(m_curves.size()); ++i)
  {
    // The range is clipped to each curve's global span and shifted into its local parameters
    // before that curve measures it.
    const double a = std::max(fromParam, m_starts[i]), b = std::min(toParam, m_starts[i + 1]);
    if (b > a)
    {
      OdGeInterval iv;
      m_curves[i]->getInterval(iv);
      sum += m_curves[i]->length(iv.lowerBound() + (a - m_starts[i]), iv.lowerBound() + (b - m_starts[i]), tol);
    }
  }
  return sum;
}

void OdGeCompositeCurve3d::transformByImpl(const OdGeMatrix3d& xfm)
{
  for (OdGeCurve3dPtr& c : m_curves)
    c->transformBy(xfm);
}

bool OdGeCompositeCurve3d::explodeImpl(OdGeVoidPointerArray& explodedCurves, OdGeIntArray& newExplodedCurve,
                                       const OdGeInterval*) const
{
  // The interval argument is ignored and every curve is copied out. The call answers false only
  // when there are no curves.
  for (const OdGeCurve3dPtr& c : m_curves)
  {
    explodedCurves.push_back(c->copy());
    newExplodedCurve.push_back(1);
  }
  return !m_curves.isEmpty();
}

// ---- OdGeSurfaceCurve2dTo3d

OdGeSurfaceCurve2dTo3d::OdGeSurfaceCurve2dTo3d(const OdGeCurve2d& uvCurve, const OdGeSurface& surface)
  : m_uv(static_cast<OdGeCurve2d*>(uvCurve.copy())), m_surface(static_cast<OdGeSurface*>(surface.copy()))
{
}

// The trailing argument is unused. Null inputs throw eInvalidInput; otherwise both objects are
// copied.
OdGeSurfaceCurve2dTo3d::OdGeSurfaceCurve2dTo3d(const OdGeCurve2d* uvCurve, const OdGeSurface* surface, OdUInt32)
{
  if (!uvCurve || !surface)
    throw OdError(eInvalidInput);
  m_uv.reset(static_cast<OdGeCurve2d*>(uvCurve->copy()));
  m_surface.reset(static_cast<OdGeSurface*>(surface->copy()));
}

OdGeSurfaceCurve2dTo3d::OdGeSurfaceCurve2dTo3d(const OdGeSurfaceCurve2dTo3d& source)
  : OdGeCurve3d(source), m_uv(static_cast<OdGeCurve2d*>(source.m_uv->copy())),
    m_surface(static_cast<OdGeSurface*>(source.m_surface->copy()))
{
}

OdGeSurfaceCurve2dTo3d& OdGeSurfaceCurve2dTo3d::operator=(const OdGeSurfaceCurve2dTo3d& source)
{
  if (this != &source)
  {
    m_uv.reset(static_cast<OdGeCurve2d*>(source.m_uv->copy()));
    m_surface.reset(static_cast<OdGeSurface*>(source.m_surface->copy()));
  }
  return *this;
}

bool OdGeSurfaceCurve2dTo3d::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeSurfaceCurve2dTo3d& o = static_cast<const OdGeSurfaceCurve2dTo3d&>(other);
  return m_uv->isEqualTo(*o.m_uv, tol) && m_surface->isEqualTo(*o.m_surface, tol);
}

void OdGeSurfaceCurve2dTo3d::evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  // Chain rule up to the second derivative; higher ones are not offered and come out zero.
  OdGeVector2dArray uvd;
  // The curve supplies up to two derivatives and the surface is asked for the same order. The
  // formula reads sd as S_u, S_v, S_uu, S_uv, S_vv.
  const OdGePoint2d uv = m_uv->evalPoint(param, std::min(numDeriv, 2), uvd);
  OdGeVector3dArray sd;
  point = m_surface->evalPoint(uv, numDeriv >= 2 ? 2 : (numDeriv >= 1 ? 1 : 0), sd);
  for (int i = 0; i < numDeriv; ++i)
    derivs[i] = OdGeVector3d::kIdentity;
  if (numDeriv >= 1)
    derivs[0] = sd[0] * uvd[0].x + sd[1] * uvd[0].y;
  if (numDeriv >= 2)
    derivs[1] = sd[2] * (uvd[0].x * uvd[0].x) + sd[3] * (2.0 * uvd[0].x * uvd[0].y) + sd[4] * (uvd[0].y * uvd[0].y)
              + sd[0] * uvd[1].x + sd[1] * uvd[1].y;
}

// ---- OdGeNurbsBuilder

OdGeNurbCurve2d* OdGeNurbsBuilder::createLineSegment2d(const OdGePoint2d& start, const OdGePoint2d& end,
                                                       const OdGeInterval& interval)
{
  // An unbounded interval, or one no longer than the global knot tolerance, gives nullptr.
  if (!interval.isBounded() || !(interval.length() > OdGeKnotVector::globalKnotTolerance))
    return nullptr;
  // A degree-1 curve with knots clamped as [a, a, b, b] and the two end points as control points,
  // so the parameter runs linearly from start at a to end at b. The returned curve is newly
  // allocated.
  const double k[4] = {interval.lowerBound(), interval.lowerBound(), interval.upperBound(), interval.upperBound()};
  OdGePoint2dArray points;
  points.push_back(start);
  points.push_back(end);
  return new OdGeNurbCurve2d(1, OdGeKnotVector(4, k), points, OdGeDoubleArray());
}
