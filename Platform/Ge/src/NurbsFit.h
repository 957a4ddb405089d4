// Fitting of B-splines through points of a curve at the curve's own parameters, through OpenCASCADE.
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
#include <memory>

namespace GeNurbsFit
{
  // Fits a B-spline through the curve's points at its own parameters, doubling the samples until the curve
  // stays within tol of it between the samples.
  template <class Nurbs, class Curve, class Points, class OccPoints, class Fitter>
  Nurbs* fitted(const Curve& curve, double lo, double hi, double tol)
  {
    if (!(hi > lo))
      return nullptr;
    tol = std::max(tol, 1e-12);
    for (int n = 16; n <= 1024; n *= 2)
    {
      OccPoints pts(1, n + 1);
      TColStd_Array1OfReal params(1, n + 1);
      for (int i = 0; i <= n; ++i)
      {
        const double t = lo + (hi - lo) * i / n;
        params.SetValue(i + 1, t);
        pts.SetValue(i + 1, GeOcc::toOcc(curve.evalPoint(t)));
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
        for (int i = 0; i < n && worst <= tol; ++i)
        {
          const double t = lo + (hi - lo) * (i + 0.5) / n;
          worst = std::max(worst, res->evalPoint(t).distanceTo(curve.evalPoint(t)));
        }
        if (worst <= tol)
          return res.release();
      }
      catch (const Standard_Failure&)
      {
      }
    }
    return nullptr;
  }
}
