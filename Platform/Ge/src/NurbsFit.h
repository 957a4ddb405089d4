// Fitting of B-splines through points of a curve at the curve's own parameters, through OpenCASCADE, and the
// joining of NURBS pieces end to start into one curve.
#pragma once
#include "NurbsOcc.h"
#include "OdError.h"
#include <Geom2dAPI_PointsToBSpline.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace GeNurbsFit
{
  const int kFirstSamples = 16, kMostSamples = 1024;

  // Whether the samples follow the curve closely: all but a tenth of the turns between successive chords are
  // below 0.1 radians (the few large ones being corners).
  template <class Point>
  bool resolves(const std::vector<Point>& samples)
  {
    std::vector<double> turns;
    for (size_t i = 2; i < samples.size(); ++i)
    {
      const auto a = samples[i - 1] - samples[i - 2], b = samples[i] - samples[i - 1];
      const double la = a.length(), lb = b.length();
      turns.push_back(la > 0.0 && lb > 0.0 ? std::acos(std::max(-1.0, std::min(1.0, a.dotProduct(b) / (la * lb)))) : 0.0);
    }
    if (turns.empty())
      return true;
    std::vector<double>::iterator at = turns.begin() + turns.size() * 9 / 10;
    std::nth_element(turns.begin(), at, turns.end());
    return *at < 0.1;
  }

  // Fits a B-spline through the curve's points at its own parameters, doubling the samples until the curve
  // stays within tol of it between the samples. Each doubling costs more than all before it, so once the samples
  // follow the curve the fit stops when its errors shrink too slowly to reach tol within the most samples (as
  // they do across a corner, which no C2 spline follows).
  template <class Nurbs, class Curve, class Points, class OccPoints, class Fitter>
  Nurbs* fitted(const Curve& curve, double lo, double hi, double tol)
  {
    if (!(hi > lo))
      return nullptr;
    tol = std::max(tol, 1e-12);
    std::vector<double> errors;
    for (int n = kFirstSamples; n <= kMostSamples; n *= 2)
    {
      if (errors.size() >= 3)
      {
        // The best shrinking per doubling of the last two, carried on to the most samples.
        const size_t k = errors.size();
        const double rate = std::max(errors[k - 2] / errors[k - 1], errors[k - 3] / errors[k - 2]);
        double reach = errors[k - 1];
        for (int m = n; m <= kMostSamples; m *= 2)
          reach /= std::max(rate, 1.0);
        if (!(reach <= tol))
          return nullptr;
      }
      OccPoints pts(1, n + 1);
      TColStd_Array1OfReal params(1, n + 1);
      std::vector<decltype(curve.evalPoint(lo))> samples;
      for (int i = 0; i <= n; ++i)
      {
        const double t = lo + (hi - lo) * i / n;
        params.SetValue(i + 1, t);
        samples.push_back(curve.evalPoint(t));
        pts.SetValue(i + 1, GeOcc::toOcc(samples.back()));
      }
      try
      {
        Fitter fit(pts, params, 3, 8, GeomAbs_C2, tol);
        if (!fit.IsDone())
          continue;
        int degree;
        OdGeKnotVector knots;
        Points points;
        OdGeDoubleArray weights;
        GeOcc::readCurve(fit.Curve(), false, degree, knots, points, weights);
        // The 2D fitter hands its (clamped) curve back over [0, 1] whatever the parameters it was given.
        knots.setRange(lo, hi);
        std::unique_ptr<Nurbs> res(new Nurbs(degree, knots, points, weights));
        double worst = 0.0;
        for (int i = 0; i < n; ++i)
        {
          const double t = lo + (hi - lo) * (i + 0.5) / n;
          worst = std::max(worst, res->evalPoint(t).distanceTo(curve.evalPoint(t)));
        }
        if (worst <= tol)
          return res.release();
        if (resolves(samples))
          errors.push_back(worst);
      }
      catch (const Standard_Failure&)
      {
      }
    }
    return nullptr;
  }

  // Parameters in (lo, hi) where the curve's first derivative jumps. Each of 64 spans is halved 40 times, keeping
  // the half across which the derivative changes more: a smooth curve's change shrinks with the span, a corner's
  // stays, and one above a thousandth of the curve's greatest sampled speed counts.
  template <class Vectors, class Curve>
  std::vector<double> corners(const Curve& curve, double lo, double hi)
  {
    auto derivative = [&](double t) {
      Vectors d;
      curve.evalPoint(t, 1, d);
      return d[0];
    };
    const int spans = 64;
    std::vector<decltype(derivative(lo))> atKnots;
    double speed = 0.0;
    for (int i = 0; i <= spans; ++i)
    {
      atKnots.push_back(derivative(i == spans ? hi : lo + (hi - lo) * i / spans));
      speed = std::max(speed, atKnots.back().length());
    }
    std::vector<double> found;
    for (int i = 0; i < spans && speed > 0.0; ++i)
    {
      double a = lo + (hi - lo) * i / spans, b = i + 1 == spans ? hi : lo + (hi - lo) * (i + 1) / spans;
      auto da = atKnots[i], db = atKnots[i + 1];
      if (!((db - da).length() > 1e-3 * speed))
        continue;
      for (int k = 0; k < 40; ++k)
      {
        const double m = a + (b - a) / 2;
        if (!(m > a && m < b))
          break;
        const auto dm = derivative(m);
        if ((dm - da).length() >= (db - dm).length())
        {
          b = m;
          db = dm;
        }
        else
        {
          a = m;
          da = dm;
        }
      }
      const double at = a + (b - a) / 2;
      if ((db - da).length() > 1e-3 * speed && at > lo && at < hi && (found.empty() || at > found.back()))
        found.push_back(at);
    }
    return found;
  }

  // One piece of a chain: its NURBS form and the range of the chain's parameter it takes.
  template <class Nurbs>
  struct Piece
  {
    std::unique_ptr<Nurbs> curve;
    double from, to;
  };

  // The pieces as one curve: each raised to the highest degree among them, moved linearly onto its range, and
  // joined to the next with a knot of full multiplicity at the joint, where the curve passes through the end of
  // the earlier piece. Null unless each piece starts within gap of where the one before it ended.
  template <class Nurbs, class Points>
  Nurbs* joined(const std::vector<Piece<Nurbs>>& pieces, double gap)
  {
    if (pieces.empty())
      return nullptr;
    int degree = 1;
    bool rational = false;
    for (const Piece<Nurbs>& p : pieces)
    {
      degree = std::max(degree, p.curve->degree());
      rational = rational || p.curve->isRational();
    }
    OdGeKnotVector knots;
    Points points;
    OdGeDoubleArray weights;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
      const Piece<Nurbs>& p = pieces[i];
      int d;
      bool r, periodic;
      OdGeKnotVector k;
      Points pts;
      OdGeDoubleArray w;
      p.curve->getDefinitionData(d, r, periodic, k, pts, w);
      const double a = p.curve->startParam(), b = p.curve->endParam();
      auto occ = GeOcc::makeCurve(d, k, pts, w);
      try
      {
        // Unclamped ends are clamped first, so that the piece starts and ends at its end control points.
        if (k.multiplicityAt(0) != d + 1 || k.multiplicityAt(k.length() - 1) != d + 1)
          occ->Segment(a, b);
        occ->IncreaseDegree(degree);
      }
      catch (const Standard_Failure&)
      {
        return nullptr;
      }
      GeOcc::readCurve(occ, rational, d, k, pts, w);
      if (i > 0 && !(pts.first().distanceTo(points.last()) <= gap))
        return nullptr;
      const double scale = (p.to - p.from) / (b - a);
      if (i == 0)
      {
        for (int j = 0; j <= degree; ++j)
          knots.append(p.from);
        points.push_back(pts.first());
        if (rational)
          weights.push_back(w.first());
      }
      // Rational pieces meet with one weight at the joint: scaling all of a piece's weights keeps its points.
      const double wScale = rational ? weights.last() / w.first() : 1.0;
      for (int j = degree + 1; j < int(pts.size()); ++j)
        knots.append(std::min(p.to, std::max(p.from, p.from + (k[j] - a) * scale)));
      for (int j = 0; j < (i + 1 == pieces.size() ? degree + 1 : degree); ++j)
        knots.append(p.to);
      for (int j = 1; j < int(pts.size()); ++j)
      {
        points.push_back(pts[j]);
        if (rational)
          weights.push_back(w[j] * wScale);
      }
    }
    return new Nurbs(degree, knots, points, weights);
  }
}

namespace GeNurbsFit
{
  // A fit of the curve, piece by piece between its corners (where no single fit follows it), the pieces joined there.
  template <class Nurbs, class Curve, class Points, class OccPoints, class Fitter, class Vectors>
  Nurbs* fittedBetweenCorners(const Curve& curve, double lo, double hi, double tol)
  {
    if (!(hi > lo))
      return nullptr;
    std::vector<double> ends = corners<Vectors>(curve, lo, hi);
    if (ends.empty())
      return fitted<Nurbs, Curve, Points, OccPoints, Fitter>(curve, lo, hi, tol);
    ends.insert(ends.begin(), lo);
    ends.push_back(hi);
    std::vector<Piece<Nurbs>> pieces;
    for (size_t i = 0; i + 1 < ends.size(); ++i)
    {
      std::unique_ptr<Nurbs> piece(fitted<Nurbs, Curve, Points, OccPoints, Fitter>(curve, ends[i], ends[i + 1], tol));
      if (!piece)
        return nullptr;
      pieces.push_back({std::move(piece), ends[i], ends[i + 1]});
    }
    // Each piece ends within tol of the corner.
    return joined<Nurbs, Points>(pieces, 2 * std::max(tol, 1e-12));
  }
}
