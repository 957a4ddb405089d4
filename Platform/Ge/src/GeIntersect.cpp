// Intersections of curves through OpenCASCADE's extrema: curve-curve intersections, self-intersections, splitting
// of parameter ranges, and the chain checks built on them.
#include "GeOccConvert.h"
#include "NurbsOcc.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeCompositeCurve3d.h"
#include "Ge/GeCurveCurveInt3d.h"
#include "Ge/GeCurveSelfIntersectionDetector.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeIntersectionUtils.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GePolyline3d.h"
#include "Ge/GeSplitter.h"
#include "OdError.h"
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
  // One piece of a curve as an OpenCASCADE curve with the same parameter, and the map to the whole curve's parameter.
  struct Piece
  {
    // OpenCASCADE curve built by occCurve from the piece's curve; straight spans and trimmed
    // conics are built on that curve's own parameter.
    Handle(Geom_Curve) occ;
    // Parameter range of the piece, in its own curve's parameter; extrema and projections are
    // restricted to it.
    double lo, hi;
    double offset; // whole-curve parameter = piece parameter + offset
  };

  // A degree-1 B-spline on knots {lo, lo, hi, hi} runs from a at lo to b at hi linearly, so it
  // matches a line's linear parameter, e.g. for lo = 0 and hi = 2 the parameter 1 gives the
  // midpoint.
  Handle(Geom_Curve) straight(const OdGePoint3d& a, const OdGePoint3d& b, double lo, double hi)
  {
    const double k[4] = {lo, lo, hi, hi};
    OdGePoint3dArray pts;
    pts.push_back(a);
    pts.push_back(b);
    return GeOcc::makeCurve(1, OdGeKnotVector(4, k), pts, OdGeDoubleArray());
  }

  // The OpenCASCADE form of a simple curve over [lo, hi], keeping its parameter; null when there is none.
  Handle(Geom_Curve) occCurve(const OdGeCurve3d& c, double lo, double hi)
  {
    // Lines and segments become straight spans, circular and elliptical arcs become trimmed
    // OpenCASCADE conics, NURBS are converted directly, and every other type goes through a NURBS
    // conversion.
    switch (c.type())
    {
    case OdGe::kLine3d:
    case OdGe::kLineSeg3d:
      return straight(c.evalPoint(lo), c.evalPoint(hi), lo, hi);
    case OdGe::kCircArc3d:
    {
      const OdGeCircArc3d& arc = static_cast<const OdGeCircArc3d&>(c);
      // The negated test also rejects NaN; a null handle makes piecesOf drop the piece.
      if (!(arc.radius() > 0.0))
        return Handle(Geom_Curve)();
      // The normal becomes the axis and refVec the X direction, so the trimming angles lo and hi
      // are measured from refVec.
      const gp_Ax2 ax(GeOcc::toOcc(arc.center()), gp_Dir(arc.normal().x, arc.normal().y, arc.normal().z),
                      gp_Dir(arc.refVec().x, arc.refVec().y, arc.refVec().z));
      return new Geom_TrimmedCurve(new Geom_Circle(ax, arc.radius()), lo, hi);
    }
    case OdGe::kEllipArc3d:
    {
      const OdGeEllipArc3d& arc = static_cast<const OdGeEllipArc3d&>(c);
      // The OpenCASCADE ellipse needs major radius at least minor radius and a positive minor
      // radius; any other ellipse falls through to the NURBS conversion below.
      if (arc.majorRadius() >= arc.minorRadius() && arc.minorRadius() > 0.0)
      {
        const OdGeVector3d n = arc.normal(), x = arc.majorAxis();
        const gp_Ax2 ax(GeOcc::toOcc(arc.center()), gp_Dir(n.x, n.y, n.z), gp_Dir(x.x, x.y, x.z));
        return new Geom_TrimmedCurve(new Geom_Ellipse(ax, arc.majorRadius(), arc.minorRadius()), lo, hi);
      }
      break;
    }
    case OdGe::kNurbCurve3d:
      // The NURBS is converted whole; lo and hi still bound the piece through the Piece fields.
      return GeOcc::nurbsToOcc(static_cast<const OdGeNurbCurve3d&>(c));
    default:
      break;
    }
    // The converted curve is owned by the unique_ptr and freed once the OpenCASCADE curve is
    // built; a failed conversion gives a null handle and no piece.
    std::unique_ptr<OdGeNurbCurve3d> n(OdGeNurbCurve3d::convertFrom(&c, OdGeTol(1e-9), true));
    return n ? GeOcc::nurbsToOcc(*n) : Handle(Geom_Curve)();
  }

  // The pieces of a curve over [lo, hi]: a composite curve gives one per member (overlapping the range).
  std::vector<Piece> piecesOf(const OdGeCurve3d& c, double lo, double hi)
  {
    std::vector<Piece> res;
    try
    {
      if (c.type() == OdGe::kCompositeCrv3d)
      {
        const OdGeCompositeCurve3d& comp = static_cast<const OdGeCompositeCurve3d&>(c);
        OdGeCurve3dPtrArray list;
        comp.getCurveList(list);
        for (int i = 0; i < int(list.size()); ++i)
        {
          OdGeInterval iv;
          list[i]->getInterval(iv);
          // offset is the member's global start minus its local start; for a member with local [0,
          // 1] placed at global 3, offset is 3, and a global range [2.5, 3.5] becomes local
          // [max(0, -0.5), min(1, 0.5)] = [0, 0.5].
          const double offset = comp.localToGlobalParam(iv.lowerBound(), i) - iv.lowerBound();
          const double a = std::max(iv.lowerBound(), lo - offset), b = std::min(iv.upperBound(), hi - offset);
          // Members that do not overlap the range are skipped; the recursion handles nested
          // composites by adding this level's offset to the inner one.
          if (b > a)
            for (Piece p : piecesOf(*list[i], a, b))
            {
              p.offset += offset;
              res.push_back(p);
            }
        }
        return res;
      }
      const Handle(Geom_Curve) occ = occCurve(c, lo, hi);
      if (!occ.IsNull())
        res.push_back(Piece{occ, lo, hi, 0.0});
    }
    catch (const OdError&)
    {
    }
    catch (const Standard_Failure&)
    {
    }
    // A failure partway through a composite still returns the pieces already collected; a failure
    // on a simple curve returns none.
    return res;
  }

  // A meeting point as parameters on the first and second piece or curve.
  struct Hit
  {
    double t1, t2;
  };

  // Projects the point onto the piece within [lo, hi] and succeeds only when the nearest foot lies
  // within tol, giving its parameter in t; OpenCASCADE failures count as no projection.
  bool projectOnto(const Piece& p, const gp_Pnt& point, double tol, double& t)
  {
    try
    {
      GeomAPI_ProjectPointOnCurve proj(point, p.occ, p.lo, p.hi);
      if (proj.NbPoints() > 0 && proj.LowerDistance() <= tol)
      {
        t = proj.LowerDistanceParameter();
        return true;
      }
    }
    catch (const Standard_Failure&)
    {
    }
    return false;
  }

  // Meeting points of two pieces (parameters of the pieces) and, for curves running together, their overlap.
  void meet(const Piece& a, const Piece& b, double tol, std::vector<Hit>& hits, std::vector<Hit>& overlapFrom,
            std::vector<Hit>& overlapTo)
  {
    bool parallel = false;
    try
    {
      // When the extrema report parallel curves the individual extrema are not used; the meeting
      // points then come only from the end projections below.
      GeomAPI_ExtremaCurveCurve ext(a.occ, b.occ, a.lo, a.hi, b.lo, b.hi);
      parallel = ext.Extrema().IsParallel();
      if (!parallel)
        for (int i = 1; i <= ext.NbExtrema(); ++i)
          if (ext.Distance(i) <= tol)
          {
            double u1, u2;
            ext.Parameters(i, u1, u2);
            hits.push_back(Hit{u1, u2});
          }
    }
    catch (const Standard_Failure&)
    {
    }
    // Ends of either piece lying on the other: touching ends, and the limits of an overlap.
    std::vector<Hit> ends;
    double t;
    for (double e : {a.lo, a.hi})
      if (projectOnto(b, a.occ->Value(e), tol, t))
        ends.push_back(Hit{e, t});
    for (double e : {b.lo, b.hi})
      if (projectOnto(a, b.occ->Value(e), tol, t))
        ends.push_back(Hit{t, e});
    std::sort(ends.begin(), ends.end(), [](const Hit& x, const Hit& y) { return x.t1 < y.t1; });
    // For parallel pieces with at least two ends on each other, the span from the lowest to the
    // highest t1 is an overlap if it has length and its midpoint also lies on b, e.g. ends at t1 =
    // 0 and 4 test the point at 2; the ends are then not reported as single points.
    if (parallel && ends.size() >= 2)
    {
      const Hit &first = ends.front(), &last = ends.back();
      const double mid = 0.5 * (first.t1 + last.t1);
      if (last.t1 - first.t1 > 1e-9 * std::max(1.0, std::fabs(mid)) && projectOnto(b, a.occ->Value(mid), tol, t))
      {
        overlapFrom.push_back(first);
        overlapTo.push_back(last);
        return;
      }
    }
    // Otherwise touching ends count as ordinary meeting points.
    hits.insert(hits.end(), ends.begin(), ends.end());
  }

  // Drops hits that repeat an earlier one (same point within tol) and sorts by the first parameter.
  void uniqueHits(std::vector<Hit>& hits, const std::function<OdGePoint3d(double)>& at, double tol)
  {
    // Sorting first means the kept list, and so the reported order, runs by increasing t1.
    std::sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) { return x.t1 < y.t1; });
    std::vector<Hit> kept;
    for (const Hit& h : hits)
    {
      bool seen = false;
      for (const Hit& k : kept)
        seen = seen || (at(k.t1).distanceTo(at(h.t1)) <= tol && std::fabs(k.t2 - h.t2) <= 1e-6 * std::max(1.0, std::fabs(h.t2)));
      if (!seen)
        kept.push_back(h);
    }
    hits.swap(kept);
  }
}

// ---- OdGeCurveCurveInt3d

OdGeCurveCurveInt3d::OdGeCurveCurveInt3d() : m_curve1(nullptr), m_curve2(nullptr) {}

OdGeCurveCurveInt3d::OdGeCurveCurveInt3d(const OdGeCurve3d& curve1, const OdGeCurve3d& curve2, const OdGeTol& tol)
  : m_curve1(nullptr), m_curve2(nullptr)
{
  set(curve1, curve2, tol);
}

OdGeCurveCurveInt3d& OdGeCurveCurveInt3d::set(const OdGeCurve3d& curve1, const OdGeCurve3d& curve2, const OdGeTol& tol)
{
  // Only the curves' addresses are kept, and compute runs at once, so each call to set replaces
  // every earlier result with the intersections of the new pair.
  m_curve1 = &curve1;
  m_curve2 = &curve2;
  m_tol = tol;
  compute();
  return *this;
}

// intNum must be below the number of intersection points found by the last compute; it is used as
// an index without a check.
void OdGeCurveCurveInt3d::getIntParams(int intNum, double& param1, double& param2) const
{
  param1 = m_params1[intNum];
  param2 = m_params2[intNum];
}

// overlapNum indexes the overlap ranges in the order they were found among the piece pairs.
void OdGeCurveCurveInt3d::getOverlapRanges(int overlapNum, OdGeInterval& range1, OdGeInterval& range2) const
{
  range1 = m_ranges1[overlapNum];
  range2 = m_ranges2[overlapNum];
}

void OdGeCurveCurveInt3d::compute()
{
  // Every result list is emptied first, so an early return below leaves the object reporting no
  // intersections and no overlaps.
  m_points.clear();
  m_params1.clear();
  m_params2.clear();
  m_ranges1.clear();
  m_ranges2.clear();
  OdGeInterval iv1, iv2;
  m_curve1->getInterval(iv1);
  m_curve2->getInterval(iv2);
  // An unbounded line is cut to the stretch that can reach the other curve.
  auto reach = [](const OdGeCurve3d& line, const OdGeInterval& iv, const OdGeCurve3d& other, const OdGeInterval& oiv,
                  double& lo, double& hi) {
    // An unbounded side starts at 1e300 for lo or -1e300 for hi, so the first sample's parameter
    // replaces it in the min and max below.
    lo = iv.isBoundedBelow() ? iv.lowerBound() : 1e300;
    hi = iv.isBoundedAbove() ? iv.upperBound() : -1e300;
    if (iv.isBounded())
      return;
    // For a fully unbounded line and a bounded other curve, 65 samples are projected and the range
    // spans them with 1.0 of margin, e.g. samples at t = 3..7 give [2, 8]; with nothing to sample
    // it falls back to [-1e6, 1e6].
    OdGePoint3dArray pts;
    if (oiv.isBounded())
      other.getSamplePoints(65, pts);
    for (const OdGePoint3d& p : pts)
    {
      const double t = line.paramOf(p);
      lo = std::min(lo, t - 1.0);
      hi = std::max(hi, t + 1.0);
    }
    if (!iv.isBoundedBelow() && !iv.isBoundedAbove() && pts.isEmpty())
      lo = -1e6, hi = 1e6;
  };
  double lo1, hi1, lo2, hi2;
  reach(*m_curve1, iv1, *m_curve2, iv2, lo1, hi1);
  reach(*m_curve2, iv2, *m_curve1, iv1, lo2, hi2);
  // The negated comparison also catches NaN bounds, so such a pair yields no results at all.
  if (!(hi1 >= lo1) || !(hi2 >= lo2))
    return;
  // Every piece of one curve is met with every piece of the other, and piece parameters are
  // shifted by each piece's offset back to whole-curve parameters.
  const std::vector<Piece> pieces1 = piecesOf(*m_curve1, lo1, hi1), pieces2 = piecesOf(*m_curve2, lo2, hi2);
  std::vector<Hit> hits, from, to;
  for (const Piece& a : pieces1)
    for (const Piece& b : pieces2)
    {
      std::vector<Hit> h, f, t;
      meet(a, b, m_tol.equalPoint(), h, f, t);
      for (Hit& x : h)
        hits.push_back(Hit{x.t1 + a.offset, x.t2 + b.offset});
      // meet pushes overlap starts and ends in pairs, so f[i] and t[i] are the two ends of the
      // same overlap.
      for (size_t i = 0; i < f.size(); ++i)
      {
        from.push_back(Hit{f[i].t1 + a.offset, f[i].t2 + b.offset});
        to.push_back(Hit{t[i].t1 + a.offset, t[i].t2 + b.offset});
      }
    }
  // Points inside an overlap are part of it.
  std::vector<Hit> single;
  // A point whose first parameter falls within an overlap's t1 span, with 1e-9 of slack, is
  // dropped because the overlap already covers it.
  for (const Hit& h : hits)
  {
    bool inside = false;
    for (size_t i = 0; i < from.size(); ++i)
      inside = inside || (h.t1 >= from[i].t1 - 1e-9 && h.t1 <= to[i].t1 + 1e-9);
    if (!inside)
      single.push_back(h);
  }
  const OdGeCurve3d& c1 = *m_curve1;
  // Duplicates are judged by their points on the first curve, so the same crossing found by two
  // neighbouring pieces is kept once.
  uniqueHits(single, [&c1](double t) { return c1.evalPoint(t); }, m_tol.equalPoint());
  for (const Hit& h : single)
  {
    m_params1.push_back(h.t1);
    m_params2.push_back(h.t2);
    m_points.push_back(m_curve1->evalPoint(h.t1));
  }
  for (size_t i = 0; i < from.size(); ++i)
  {
    // OdGeInterval sorts its two bounds, so range2 comes out ordered even when the second curve
    // runs the other way through the overlap.
    m_ranges1.push_back(OdGeInterval(from[i].t1, to[i].t1));
    m_ranges2.push_back(OdGeInterval(from[i].t2, to[i].t2));
  }
}

// ---- OdGeCurveSelfIntersectionDetector

OdGeCurveSelfIntersectionDetector::OdGeCurveSelfIntersectionDetector(const OdGeTol& tol)
  : m_curve(nullptr), m_tol(tol)
{
}

void OdGeCurveSelfIntersectionDetector::setCurve(const OdGeCurve3d* curve, const OdGeRange& range)
{
  m_curve = curve;
  m_range = range;
}

void OdGeCurveSelfIntersectionDetector::getSelfIntersection(int index, double& param1, double& param2) const
{
  param1 = m_params1[index];
  param2 = m_params2[index];
}

bool OdGeCurveSelfIntersectionDetector::run()
{
  m_params1.clear();
  m_params2.clear();
  m_points.clear();
  // Needs a curve and a range bounded on both sides with positive length; otherwise it returns
  // false with all results empty.
  if (!m_curve || !m_range.isBoundedBelow() || !m_range.isBoundedAbove() || !(m_range.length() > 0.0))
    return false;
  // Short pieces cannot cross themselves; pieces that are not neighbours may meet anywhere, neighbours anywhere
  // but at their shared end, and the two end pieces of a closed curve anywhere but at the seam.
  const int n = 16;
  // The range is cut into 16 equal slices, e.g. [0, 8] gives slices of 0.5.
  const double lo = m_range.m_min, hi = m_range.m_max, step = (hi - lo) / n, tol = m_tol.equalPoint();
  // The curve counts as closed when its two end points agree within the tolerance.
  const bool closed = m_curve->evalPoint(lo).isEqualTo(m_curve->evalPoint(hi), m_tol);
  std::vector<Piece> pieces;
  for (int i = 0; i < n; ++i)
  {
    // A slice of a composite curve can give several pieces; all are compared pairwise, though a
    // piece is never met with itself.
    std::vector<Piece> p = piecesOf(*m_curve, lo + step * i, lo + step * (i + 1));
    pieces.insert(pieces.end(), p.begin(), p.end());
  }
  std::vector<Hit> hits;
  // Parameter slack relative to the range length, used to recognise shared slice ends and the
  // seam.
  const double slack = 1e-9 * std::max(1.0, std::fabs(hi - lo));
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t j = i + 1; j < pieces.size(); ++j)
    {
      std::vector<Hit> h, f, t;
      meet(pieces[i], pieces[j], tol, h, f, t);
      for (const Hit& x : h)
      {
        const double t1 = x.t1 + pieces[i].offset, t2 = x.t2 + pieces[j].offset;
        if (std::fabs(t1 - t2) <= slack)
          continue; // where neighbouring pieces join
        if (closed && std::fabs(std::min(t1, t2) - lo) <= slack && std::fabs(std::max(t1, t2) - hi) <= slack)
          continue; // the seam of a closed curve
        // Two hits at one point with at most 2 tol of curve between them are one spot reached from
        // both sides, e.g. with tol 1e-6, parameters 2.0 and 2.0000001 on a unit-speed curve are
        // 1e-7 apart and skipped.
        if (m_curve->evalPoint(t1).distanceTo(m_curve->evalPoint(t2)) <= tol
            && m_curve->length(std::min(t1, t2), std::max(t1, t2)) <= 2.0 * tol)
          continue; // the same point reached from both sides of a joint
        // Stored smaller parameter first so repeated hits from different piece pairs compare equal
        // in uniqueHits.
        hits.push_back(Hit{std::min(t1, t2), std::max(t1, t2)});
      }
    }
  const OdGeCurve3d& c = *m_curve;
  uniqueHits(hits, [&c](double t) { return c.evalPoint(t); }, tol);
  for (const Hit& h : hits)
  {
    m_params1.push_back(h.t1);
    m_params2.push_back(h.t2);
    m_points.push_back(m_curve->evalPoint(h.t1));
  }
  // True means the search ran, not that any self-intersection was found.
  return true;
}

// ---- OdGeSplitter

OdGeSplitter::OdGeSplitter(const OdGeRange& range, const OdGeTol& tol) : m_range(range), m_tol(tol) {}

void OdGeSplitter::addParam(double param)
{
  // Parameters within tolerance of either end of the range are ignored, so no range shorter than
  // the tolerance is formed at the ends.
  const double t = m_tol.equalPoint();
  if (param > m_range.m_min + t && param < m_range.m_max - t)
    m_params.push_back(param);
}

const OdArray<OdGeRange>& OdGeSplitter::splitAtEachParamAndExcludeForbidden()
{
  // A cut closer than tolerance to the previous cut is skipped; for range [0, 10], tol 0.01 and
  // params 5, 5.005, 2 the result is [0, 2], [2, 5], [5, 10], and with no params it is the whole
  // range.
  std::vector<double> cuts(m_params.begin(), m_params.end());
  std::sort(cuts.begin(), cuts.end());
  m_result.clear();
  double start = m_range.m_min;
  for (double c : cuts)
    if (c - start > m_tol.equalPoint())
    {
      m_result.push_back(OdGeRange(start, c));
      start = c;
    }
  m_result.push_back(OdGeRange(start, m_range.m_max));
  return m_result;
}

// ---- OdGeIntersectionUtils, OdGeValidationUtils

bool OdGeIntersectionUtils::fixSelfIntersectingPolyline3d(OdGePoint3dArray& points, bool closed, const OdGeTol& tol)
{
  bool changed = false;
  // Each pass removes at most one thing and the loop restarts until a pass removes nothing:
  // repeated neighbours first, then a closing point equal to the first, then spikes.
  for (bool again = true; again;)
  {
    again = false;
    for (unsigned int i = 1; i < points.size(); ++i)
      if (points[i].isEqualTo(points[i - 1], tol))
      {
        points.removeAt(i);
        again = changed = true;
        break;
      }
    if (!again && closed && points.size() > 1 && points.last().isEqualTo(points.first(), tol))
    {
      points.removeLast();
      again = changed = true;
    }
    if (!again)
      for (unsigned int i = 1; i + 1 < points.size(); ++i)
        if (points[i - 1].isEqualTo(points[i + 1], tol))
        {
          // A spike: out to points[i] and straight back.
          points.removeAt(i + 1);
          // Removing i + 1 before i keeps index i valid; e.g. A, B, A, C becomes A, C.
          points.removeAt(i);
          again = changed = true;
          break;
        }
  }
  // True when any point was removed.
  return changed;
}

bool OdGeValidationUtils::CheckSelfIntersectionCurve(const OdArray<OdGeCurve3d*>& curves,
                                                     OdGePoint3dArray& intersections, const OdGeTol& tol)
{
  // Null entries are skipped, both as a curve to check and as a partner.
  const int n = int(curves.size());
  bool found = false;
  for (int i = 0; i < n; ++i)
  {
    if (!curves[i])
      continue;
    // Line segments are not run through the self-intersection detector; other curves are, but only
    // when their interval is bounded.
    if (curves[i]->type() != OdGe::kLineSeg3d)
    {
      OdGeInterval iv;
      curves[i]->getInterval(iv);
      OdGeCurveSelfIntersectionDetector self(tol);
      self.setCurve(curves[i], OdGeRange(iv.lowerBound(), iv.upperBound()));
      if (iv.isBounded() && self.run())
        for (int k = 0; k < self.numSelfIntersections(); ++k)
        {
          intersections.push_back(self.selfIntersectionPoint(k));
          found = true;
        }
    }
    for (int j = i + 1; j < n; ++j)
    {
      if (!curves[j])
        continue;
      // next marks neighbours in the array; wrap treats the first and last of three or more curves
      // as neighbours closing the chain.
      const bool next = j == i + 1, wrap = i == 0 && j == n - 1 && n > 2;
      const OdGeCurveCurveInt3d meet(*curves[i], *curves[j], tol);
      // Only the start point of the first overlap between the two curves is reported.
      if (meet.overlapCount() > 0)
      {
        OdGeInterval r1, r2;
        meet.getOverlapRanges(0, r1, r2);
        intersections.push_back(curves[i]->evalPoint(r1.lowerBound()));
        found = true;
      }
      for (int k = 0; k < meet.numIntPoints(); ++k)
      {
        // Neighbours meet at their shared end; anything else is a crossing.
        const OdGePoint3d p = meet.intPoint(k);
        OdGePoint3d joint;
        // Between neighbours a point at the end of curve i is the joint, and for the wrap pair a
        // point at the start of the first curve is.
        if (next && curves[i]->hasEndPoint(joint) && p.isEqualTo(joint, tol))
          continue;
        if (wrap && curves[i]->hasStartPoint(joint) && p.isEqualTo(joint, tol))
          continue;
        intersections.push_back(p);
        found = true;
      }
    }
  }
  // Points are appended to intersections, which is not cleared, so earlier contents stay.
  return found;
}
