// Arithmetic of circular and elliptical arcs shared by the 2D and 3D classes: c + a cos t X + b sin t Y.
#pragma once
#include "CurveAlgo.h"
#include <cmath>

namespace GeConic
{
  const double k2Pi = 6.28318530717958647692;

  // An end below the start is raised by whole turns; a range wider than one turn is cut to one turn.
  inline void normalizeRange(double& startAng, double& endAng)
  {
    if (endAng < startAng)
      endAng += std::ceil((startAng - endAng) / k2Pi) * k2Pi;
    if (endAng - startAng > k2Pi)
      endAng = startAng + k2Pi;
  }

  // The reversed range [-end, -start], shifted by whole turns so that it starts in [0, 2pi).
  inline void reverseRange(double& startAng, double& endAng)
  {
    const double s = -endAng, e = -startAng;
    const double shift = -std::floor(s / k2Pi) * k2Pi;
    startAng = s + shift;
    endAng = e + shift;
  }

  template <class P, class V>
  void eval(const P& c, const V& X, const V& Y, double a, double b, double t, int numDeriv, P& point, V* derivs)
  {
    const double ct = std::cos(t), st = std::sin(t);
    point = c + X * (a * ct) + Y * (b * st);
    for (int i = 0; i < numDeriv; ++i)
    {
      switch ((i + 1) % 4)
      {
      case 1: derivs[i] = X * (-a * st) + Y * (b * ct); break;
      case 2: derivs[i] = X * (-a * ct) + Y * (-b * st); break;
      case 3: derivs[i] = X * (a * st) + Y * (-b * ct); break;
      default: derivs[i] = X * (a * ct) + Y * (b * st); break;
      }
    }
  }

  // Parameter in [s, e] of the point nearest to point: the eccentric angle of its projection, refined for ellipses;
  // beyond the arc, the nearer end.
  template <class P, class V>
  double paramOf(const P& c, const V& X, const V& Y, double a, double b, double s, double e, const P& point)
  {
    const V d = point - c;
    const double x = d.dotProduct(X), y = d.dotProduct(Y);
    if (x == 0.0 && y == 0.0)
      return s;
    double t = std::atan2(y * (a != 0.0 ? a : 1.0), x * (b != 0.0 ? b : 1.0));
    t = s + std::fmod(std::fmod(t - s, k2Pi) + k2Pi, k2Pi);
    if (t > e)
    {
      P ps, pe;
      eval(c, X, Y, a, b, s, 0, ps, (V*)nullptr);
      eval(c, X, Y, a, b, e, 0, pe, (V*)nullptr);
      t = (point - ps).length() < (point - pe).length() ? s : e;
    }
    if (std::fabs(a - b) > 1e-12 * std::fmax(std::fabs(a), std::fabs(b)))
    {
      auto ev = [&](double tt, int n, P& p, V* dd) { eval(c, X, Y, a, b, tt, n, p, dd); };
      t = GeCurveAlgo::refineNearest<P, V>(ev, point, t, s, e);
    }
    return t;
  }
}
