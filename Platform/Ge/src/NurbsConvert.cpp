// Conversion of curves into NURBS form: exact for segments, arcs, NURBS and chains of them, fitted through
// OpenCASCADE otherwise.
#include "NurbsFit.h"
#include "Ge/GeCompositeCurve3d.h"
#include "Ge/GePolyline3d.h"
#include "Ge/GeCircArc2d.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeEllipArc2d.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeLineSeg2d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GeNurbCurve3d.h"
#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
  // A quarter turn, the largest angle exactConic puts into one rational quadratic piece.
  const double kHalfPi = 1.57079632679489661923;

  // The arc c + a cos t X + b sin t Y over [s, e] as quadratic rational pieces of at most a quarter turn each
  // (exact, being the affine image of a circle); the knots at the joints are the angles there.
  template <class Nurbs, class P, class V, class Points>
  Nurbs* exactConic(const P& c, const V& X, const V& Y, double a, double b, double s, double e)
  {
    // Non-finite angles and an empty or reversed range give no curve.
    if (!std::isfinite(s) || !std::isfinite(e) || !(e > s))
      return nullptr;
    // Quarter turns rounded up, the 1e-9 keeping an exact multiple from gaining a piece through
    // rounding: 0 to π gives 2 pieces, a full turn 4, 0.1 radians 1.
    const int pieces = std::max(1, int(std::ceil((e - s) / kHalfPi - 1e-9)));
    // Each piece's middle control point lies where the tangents at its ends meet, 1/cos(step/2)
    // out along the middle angle, with weight cos(step/2): for the unit quarter circle from (1, 0)
    // to (0, 1), w ≈ 0.7071 and the middle point is (1, 1).
    const double step = (e - s) / pieces, w = std::cos(step / 2);
    Points points;
    OdGeDoubleArray weights;
    OdGeKnotVector knots;
    // The scale applies along both axes, so the ellipse's control polygon is the affine image of
    // the circle's.
    auto at = [&](double t, double scale) { return c + X * (a * std::cos(t) * scale) + Y * (b * std::sin(t) * scale); };
    // Degree 2 with a triple knot at each end, so the curve starts and ends at its first and last
    // control points.
    knots.append(s);
    knots.append(s);
    knots.append(s);
    points.push_back(at(s, 1.0));
    weights.push_back(1.0);
    for (int i = 0; i < pieces; ++i)
    {
      const double t0 = s + step * i;
      points.push_back(at(t0 + step / 2, 1.0 / w));
      weights.push_back(w);
      points.push_back(at(t0 + step, 1.0));
      weights.push_back(1.0);
      // The last joint takes e itself, which s + step·pieces may miss by rounding.
      const double k = i + 1 == pieces ? e : t0 + step;
      // A double knot at each joint makes the curve pass through the joint's control point; knots
      // number 2·pieces + 4, three more than the 2·pieces + 1 points, as degree 2 needs.
      knots.append(k);
      knots.append(k);
    }
    knots.append(e);
    return new Nurbs(2, knots, points, weights);
  }

  template <class Nurbs, class Points, class P>
  Nurbs* segment(const P& start, const P& end, double lo, double hi)
  {
    // Degree 1 with both ends doubled, so the parameter runs linearly from lo at start to hi at
    // end.
    const double k[4] = {lo, lo, hi, hi};
    Points pts;
    pts.push_back(start);
    pts.push_back(end);
    return new Nurbs(1, OdGeKnotVector(4, k), pts, OdGeDoubleArray());
  }

  // Declared ahead because convert3d and convertChain call each other for nested chains.
  OdGeNurbCurve3d* convert3d(const OdGeCurve3d& source, const OdGeTol& tol, bool sameParametrization);

  // Each piece converted on its own (so a fit never runs across a joint, where a chain may turn a corner) and
  // joined on the chain's parameters. A gap between pieces beyond the tolerance (or a billionth of the distance
  // from the origin, the rounding of pieces computed from one another) leaves no curve.
  OdGeNurbCurve3d* convertChain(const OdGeCompositeCurve3d& chain, const OdGeTol& tol, bool sameParametrization)
  {
    OdGeCurve3dPtrArray list;
    chain.getCurveList(list);
    OdGeInterval whole;
    chain.getInterval(whole);
    std::vector<GeNurbsFit::Piece<OdGeNurbCurve3d>> pieces;
    double gap = tol.equalPoint();
    double from = whole.lowerBound();
    for (int i = 0; i < int(list.size()); ++i)
    {
      // A piece ends, in chain parameters, where the next begins, mapped through
      // localToGlobalParam; the last ends at the chain's upper bound.
      double to = whole.upperBound();
      if (i + 1 < int(list.size()))
      {
        OdGeInterval next;
        list[i + 1]->getInterval(next);
        to = chain.localToGlobalParam(next.lowerBound(), i + 1);
      }
      // Pieces taking no positive range of the chain's parameter are dropped.
      if (!(to > from))
        continue;
      std::unique_ptr<OdGeNurbCurve3d> piece(convert3d(*list[i], tol, sameParametrization));
      if (!piece)
        return nullptr;
      // For a piece starting 1e6 from the origin the allowed gap grows to 1e-3 when equalPoint is
      // smaller.
      gap = std::max(gap, 1e-9 * piece->startPoint().asVector().length());
      pieces.push_back({std::move(piece), from, to});
      from = to;
    }
    return GeNurbsFit::joined<OdGeNurbCurve3d, OdGePoint3dArray>(pieces, gap);
  }

  OdGeNurbCurve3d* convert3d(const OdGeCurve3d& source, const OdGeTol& tol, bool sameParametrization)
  {
    OdGeInterval iv;
    source.getInterval(iv);
    // Unbounded curves give no curve.
    if (!iv.isBounded())
      return nullptr;
    switch (source.type())
    {
    case OdGe::kNurbCurve3d:
      return new OdGeNurbCurve3d(static_cast<const OdGeNurbCurve3d&>(source));
    case OdGe::kPolyline3d:
    {
      const OdGePolyline3d& poly = static_cast<const OdGePolyline3d&>(source);
      // Degree 1 through the fit points, with the polyline's knots and the first and last repeated
      // once more to clamp both ends: knots 0, 1, 2 for three points become 0, 0, 1, 2, 2.
      OdGeKnotVector knots(poly.knots().tolerance());
      OdGePoint3dArray points;
      poly.getFitPoints(points);
      knots.append(poly.knots()[0]);
      for (int i = 0; i < poly.knots().length(); ++i)
        knots.append(poly.knots()[i]);
      knots.append(poly.knots()[poly.knots().length() - 1]);
      return new OdGeNurbCurve3d(1, knots, points, OdGeDoubleArray());
    }
    case OdGe::kLineSeg3d:
      return segment<OdGeNurbCurve3d, OdGePoint3dArray>(source.evalPoint(iv.lowerBound()), source.evalPoint(iv.upperBound()),
                                                        iv.lowerBound(), iv.upperBound());
    case OdGe::kCircArc3d:
      if (!sameParametrization)
      {
        const OdGeCircArc3d& arc = static_cast<const OdGeCircArc3d&>(source);
        // Y is the normal crossed with refVec, so angles grow counterclockwise about the normal
        // from refVec.
        return exactConic<OdGeNurbCurve3d, OdGePoint3d, OdGeVector3d, OdGePoint3dArray>(
          arc.center(), arc.refVec(), arc.normal().crossProduct(arc.refVec()), arc.radius(), arc.radius(), arc.startAng(),
          arc.endAng());
      }
      // A rational quadratic arc does not move at constant angular rate, so when
      // sameParametrization is asked for, arcs fall through to the fit.
      break;
    case OdGe::kEllipArc3d:
      if (!sameParametrization)
      {
        const OdGeEllipArc3d& arc = static_cast<const OdGeEllipArc3d&>(source);
        return exactConic<OdGeNurbCurve3d, OdGePoint3d, OdGeVector3d, OdGePoint3dArray>(
          arc.center(), arc.majorAxis(), arc.minorAxis(), arc.majorRadius(), arc.minorRadius(), arc.startAng(), arc.endAng());
      }
      break;
    case OdGe::kCompositeCrv3d:
      return convertChain(static_cast<const OdGeCompositeCurve3d&>(source), tol, sameParametrization);
    default:
      break;
    }
    // Everything else, and arcs keeping their own parametrization, is fitted within equalPoint,
    // split at corners.
    return GeNurbsFit::fittedBetweenCorners<OdGeNurbCurve3d, OdGeCurve3d, OdGePoint3dArray, TColgp_Array1OfPnt,
                                            GeomAPI_PointsToBSpline, OdGeVector3dArray>(source, iv.lowerBound(),
                                                                                        iv.upperBound(), tol.equalPoint());
  }

  OdGeNurbCurve2d* fitted2d(const OdGeCurve2d& source, double lo, double hi, double tol)
  {
    return GeNurbsFit::fittedBetweenCorners<OdGeNurbCurve2d, OdGeCurve2d, OdGePoint2dArray, TColgp_Array1OfPnt2d,
                                            Geom2dAPI_PointsToBSpline, OdGeVector2dArray>(source, lo, hi, tol);
  }

  OdGeNurbCurve2d* convert2d(const OdGeCurve2d& source, const OdGeTol& tol, bool sameParametrization)
  {
    OdGeInterval iv;
    source.getInterval(iv);
    if (!iv.isBounded())
      return nullptr;
    switch (source.type())
    {
    case OdGe::kNurbCurve2d:
      return new OdGeNurbCurve2d(static_cast<const OdGeNurbCurve2d&>(source));
    case OdGe::kLineSeg2d:
      return segment<OdGeNurbCurve2d, OdGePoint2dArray>(source.evalPoint(iv.lowerBound()), source.evalPoint(iv.upperBound()),
                                                        iv.lowerBound(), iv.upperBound());
    case OdGe::kCircArc2d:
      if (!sameParametrization)
      {
        const OdGeCircArc2d& arc = static_cast<const OdGeCircArc2d&>(source);
        // The perpendicular of refVec, reversed for a clockwise arc, so that increasing angles
        // follow the arc's own direction.
        const OdGeVector2d y = arc.isClockWise() ? -arc.refVec().perpVector() : arc.refVec().perpVector();
        return exactConic<OdGeNurbCurve2d, OdGePoint2d, OdGeVector2d, OdGePoint2dArray>(
          arc.center(), arc.refVec(), y, arc.radius(), arc.radius(), arc.startAng(), arc.endAng());
      }
      break;
    case OdGe::kEllipArc2d:
      if (!sameParametrization)
      {
        const OdGeEllipArc2d& arc = static_cast<const OdGeEllipArc2d&>(source);
        return exactConic<OdGeNurbCurve2d, OdGePoint2d, OdGeVector2d, OdGePoint2dArray>(
          arc.center(), arc.majorAxis(), arc.minorAxis(), arc.majorRadius(), arc.minorRadius(), arc.startAng(), arc.endAng());
      }
      break;
    default:
      break;
    }
    return fitted2d(source, iv.lowerBound(), iv.upperBound(), tol.equalPoint());
  }
}

OdGeNurbCurve3d* OdGeNurbCurve3d::convertFrom(const OdGeCurve3d* source, const OdGeTol& tol, bool sameParametrization)
{
  // Null for a null source and for any OdError raised while converting; the caller owns what is
  // returned.
  if (!source)
    return nullptr;
  try
  {
    return convert3d(*source, tol, sameParametrization);
  }
  catch (const OdError&)
  {
    return nullptr;
  }
}

OdGeNurbCurve2d* OdGeNurbCurve2d::convertFrom(const OdGeCurve2d* source, const OdGeTol& tol, bool sameParametrization)
{
  if (!source)
    return nullptr;
  try
  {
    return convert2d(*source, tol, sameParametrization);
  }
  catch (const OdError&)
  {
    return nullptr;
  }
}

OdGeNurbCurve2d* OdGeNurbCurve2d::convertFrom(const OdGeCurve2d* source, const OdGeInterval& interval,
                                              const OdGeTol& tol, bool sameParametrization)
{
  if (!source || !interval.isBounded())
    return nullptr;
  // A copy trimmed to the interval is converted in the ordinary way; the copy is destroyed on
  // return, after the result has been built from it.
  std::unique_ptr<OdGeCurve2d> part(static_cast<OdGeCurve2d*>(source->copy()));
  if (part->setInterval(interval))
    return convertFrom(part.get(), tol, sameParametrization);
  // When the copy does not accept the interval, the source itself is fitted between the interval's
  // bounds, split at corners.
  try
  {
    return fitted2d(*source, interval.lowerBound(), interval.upperBound(), tol.equalPoint());
  }
  catch (const OdError&)
  {
    return nullptr;
  }
}
