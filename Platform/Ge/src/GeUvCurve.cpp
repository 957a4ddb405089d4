// Parameter-space curves restored from curves lying on surfaces.
#include "NurbsFit.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeLineSeg2d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GeSurface.h"
#include <cmath>
#include <memory>
#include <vector>

namespace
{
  // The surface parameters of the curve's points, unwrapped across the seams of closed surfaces so that they run on
  // continuously: each value is shifted by whole periods to lie nearest to the track sampled beforehand.
  class UvTrack
  {
  public:
    UvTrack(const OdGeCurve3d& curve, const OdGeSurface& surface, double lo, double hi, const OdGeTol& tol)
      : m_curve(curve), m_surface(surface), m_lo(lo), m_hi(hi), m_tol(tol), m_onSurface(true)
    {
      OdGeInterval iu, iv;
      surface.getEnvelope(iu, iv);
      m_periodU = surface.isClosedInU(tol) ? iu.length() : 0.0;
      m_periodV = surface.isClosedInV(tol) ? iv.length() : 0.0;
      const int n = 64;
      for (int i = 0; i <= n; ++i)
      {
        const double t = lo + (hi - lo) * i / n;
        const OdGePoint3d p = curve.evalPoint(t);
        OdGePoint2d uv = surface.paramOf(p, tol);
        if (surface.evalPoint(uv).distanceTo(p) > tol.equalPoint())
          m_onSurface = false;
        if (!m_track.empty())
          uv = nearTo(uv, m_track.back());
        m_track.push_back(uv);
      }
    }

    bool onSurface() const { return m_onSurface; }
    const OdGePoint2d& first() const { return m_track.front(); }
    const OdGePoint2d& last() const { return m_track.back(); }

    OdGePoint2d evalPoint(double t) const
    {
      const double f = (t - m_lo) / (m_hi - m_lo) * (m_track.size() - 1);
      const int i = std::max(0, std::min(int(m_track.size()) - 2, int(std::floor(f))));
      const OdGePoint2d ref = m_track[i] + (m_track[i + 1] - m_track[i]) * (f - i);
      return nearTo(m_surface.paramOf(m_curve.evalPoint(t), m_tol), ref);
    }

  private:
    static double shift(double value, double ref, double period)
    {
      return period > 0.0 ? value + std::round((ref - value) / period) * period : value;
    }
    OdGePoint2d nearTo(const OdGePoint2d& uv, const OdGePoint2d& ref) const
    {
      return OdGePoint2d(shift(uv.x, ref.x, m_periodU), shift(uv.y, ref.y, m_periodV));
    }

    const OdGeCurve3d& m_curve;
    const OdGeSurface& m_surface;
    double m_lo, m_hi;
    OdGeTol m_tol;
    double m_periodU = 0.0, m_periodV = 0.0;
    bool m_onSurface;
    std::vector<OdGePoint2d> m_track;
  };

  // Whether the surface over uv(t) stays within tol of the curve at many parameters.
  template <class Uv>
  bool follows(const Uv& uvAt, const OdGeCurve3d& curve, const OdGeSurface& surface, double lo, double hi, double tol)
  {
    for (int i = 0; i <= 128; ++i)
    {
      const double t = lo + (hi - lo) * (i + 0.5) / 129;
      if (surface.evalPoint(uvAt(t)).distanceTo(curve.evalPoint(t)) > tol)
        return false;
    }
    return true;
  }
}

OdGeCurve2d* OdGeCurve2d::restoreUvCurve(const OdGeCurve3d* curve, const OdGeSurface* surface, const OdGeTol& tol)
{
  if (!curve || !surface)
    return nullptr;
  OdGeInterval iv;
  curve->getInterval(iv);
  if (!iv.isBounded() || !(iv.length() > 0.0))
    return nullptr;
  const double lo = iv.lowerBound(), hi = iv.upperBound();
  const UvTrack track(*curve, *surface, lo, hi, tol);
  if (!track.onSurface())
    return nullptr;
  try
  {
    // Straight in parameter space when the chord between the end parameters, followed at the projected
    // parameters, stays on the curve.
    const OdGeLineSeg2d chord(track.first(), track.last());
    auto onChord = [&](double t) { return chord.closestPointTo(track.evalPoint(t)); };
    if (!track.first().isEqualTo(track.last()) && follows(onChord, *curve, *surface, lo, hi, tol.equalPoint()))
      return new OdGeLineSeg2d(chord);

    // Otherwise a NURBS fit in parameter space, its tolerance scaled from space by the surface's speed there.
    OdGeVector3dArray d;
    surface->evalPoint(track.first(), 1, d);
    const double speed = std::max(1e-12, std::max(d[0].length(), d[1].length()));
    std::unique_ptr<OdGeNurbCurve2d> fit(
      GeNurbsFit::fitted<OdGeNurbCurve2d, UvTrack, OdGePoint2dArray, TColgp_Array1OfPnt2d, Geom2dAPI_PointsToBSpline>(
        track, lo, hi, tol.equalPoint() / speed));
    if (fit && follows([&](double t) { return fit->evalPoint(t); }, *curve, *surface, lo, hi, tol.equalPoint()))
      return fit.release();
  }
  catch (const OdError&)
  {
  }
  return nullptr;
}
