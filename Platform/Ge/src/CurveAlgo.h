// Numerical curve algorithms shared by the 2D and 3D curve bases: nearest parameter, arc length, chordal sampling.
#pragma once
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace GeCurveAlgo
{
  // Evaluator: void operator()(double t, int numDeriv, P& point, V* derivs) const.

  // Newton steps on the squared distance, clamped to [lo, hi].
  template <class P, class V, class Eval>
  double refineNearest(const Eval& eval, const P& target, double t, double lo, double hi)
  {
    for (int iter = 0; iter < 50; ++iter)
    {
      P c;
      V d[2];
      eval(t, 2, c, d);
      const V diff = c - target;
      const double f1 = d[0].dotProduct(diff);
      const double f2 = d[1].dotProduct(diff) + d[0].dotProduct(d[0]);
      if (!(f2 > 0.0))
        break;
      double next = t - f1 / f2;
      next = std::min(hi, std::max(lo, next));
      if (std::fabs(next - t) <= 1e-15 * std::max(1.0, std::fabs(t)))
      {
        t = next;
        break;
      }
      t = next;
    }
    return t;
  }

  template <class P, class V, class Eval>
  double nearestParam(const Eval& eval, const P& target, double lo, double hi, int samples = 64)
  {
    std::vector<std::pair<double, double>> cand; // (distance squared, parameter)
    cand.reserve(samples + 1);
    for (int i = 0; i <= samples; ++i)
    {
      const double t = lo + (hi - lo) * i / samples;
      P c;
      eval(t, 0, c, nullptr);
      cand.push_back(std::make_pair((c - target).lengthSqrd(), t));
    }
    // Refine around the few best samples: a single start can fall into the wrong local minimum.
    const size_t keep = std::min<size_t>(4, cand.size());
    std::partial_sort(cand.begin(), cand.begin() + keep, cand.end());
    double bestT = cand[0].second;
    double bestD = cand[0].first;
    const double step = (hi - lo) / samples;
    for (size_t k = 0; k < keep; ++k)
    {
      const double t0 = cand[k].second;
      const double t = refineNearest<P, V>(eval, target, t0, std::max(lo, t0 - step), std::min(hi, t0 + step));
      P c;
      eval(t, 0, c, nullptr);
      const double d = (c - target).lengthSqrd();
      if (d < bestD)
      {
        bestD = d;
        bestT = t;
      }
    }
    return bestT;
  }

  // Gauss-Kronrod 7-15 on one interval: the 15-point estimate and its error.
  template <class F>
  std::pair<double, double> gaussKronrod(const F& f, double a, double b)
  {
    static const double xk[8] = {0.991455371120812639, 0.949107912342758525, 0.864864423359769073,
                                 0.741531185599394440, 0.586087235467691130, 0.405845151377397167,
                                 0.207784955007898468, 0.0};
    static const double wk[8] = {0.022935322010529225, 0.063092092629978553, 0.104790010322250184,
                                 0.140653259715525919, 0.169004726639267903, 0.190350578064785410,
                                 0.204432940075298892, 0.209482141084727828};
    static const double wg[4] = {0.129484966168869693, 0.279705391489276668, 0.381830050505118945,
                                 0.417959183673469388};
    const double c = 0.5 * (a + b), h = 0.5 * (b - a);
    double kron = wk[7] * f(c);
    double gauss = wg[3] * f(c);
    for (int i = 0; i < 7; ++i)
    {
      const double v = f(c - h * xk[i]) + f(c + h * xk[i]);
      kron += wk[i] * v;
      if (i % 2 == 1)
        gauss += wg[i / 2] * v;
    }
    return std::make_pair(kron * h, std::fabs((kron - gauss) * h));
  }

  template <class F>
  double integrate(const F& f, double a, double b, double tol, int depth = 0)
  {
    const std::pair<double, double> r = gaussKronrod(f, a, b);
    if (r.second <= std::max(tol, 1e-14 * std::fabs(r.first)) || depth >= 30)
      return r.first;
    const double m = 0.5 * (a + b);
    return integrate(f, a, m, 0.5 * tol, depth + 1) + integrate(f, m, b, 0.5 * tol, depth + 1);
  }

  // Arc length over [from, to] (either order): Gauss-Kronrod on the speed, piece by piece between breaks (the
  // knots of a spline, where the speed may bend) or eight equal pieces when there are none.
  template <class P, class V, class Eval>
  double lengthOf(const Eval& eval, double from, double to, double tol, const std::vector<double>& breaks = {})
  {
    if (from > to)
      std::swap(from, to);
    if (to - from <= 0.0)
      return 0.0;
    auto speed = [&eval](double t) {
      P p;
      V d[1];
      eval(t, 1, p, d);
      return d[0].length();
    };
    std::vector<double> cuts{from};
    for (double b : breaks)
      if (b > from && b < to)
        cuts.push_back(b);
    if (cuts.size() == 1)
      for (int i = 1; i < 8; ++i)
        cuts.push_back(from + (to - from) * i / 8);
    cuts.push_back(to);
    double sum = 0.0;
    const double pieceTol = std::max(tol, 1e-12) / double(cuts.size() - 1);
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
      sum += integrate(speed, cuts[i], cuts[i + 1], pieceTol);
    return sum;
  }

  // Subdivides [t0, t1] until the chord of each piece stays within eps of the curve at three inner points.
  template <class P, class Eval>
  void chordalSample(const Eval& eval, double t0, double t1, const P& p0, const P& p1, double eps, int depth,
                     std::vector<std::pair<double, P>>& out)
  {
    bool split = false;
    if (depth < 18)
    {
      for (int k = 1; k <= 3 && !split; ++k)
      {
        const double t = t0 + (t1 - t0) * k / 4.0;
        P c;
        eval(t, 0, c, nullptr);
        const P chordPt = p0 + (p1 - p0) * (k / 4.0);
        split = (c - chordPt).length() > eps;
      }
    }
    if (!split)
    {
      out.push_back(std::make_pair(t1, p1));
      return;
    }
    const double tm = 0.5 * (t0 + t1);
    P pm;
    eval(tm, 0, pm, nullptr);
    chordalSample(eval, t0, tm, p0, pm, eps, depth + 1, out);
    chordalSample(eval, tm, t1, pm, p1, eps, depth + 1, out);
  }
}
