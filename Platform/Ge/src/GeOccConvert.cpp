// Ge <-> OpenCASCADE geometry. Analytic kinds keep their exact form; the parameter maps are read from the Ge
// surfaces' own evaluation so that mirrored and scaled surfaces convert as they evaluate.
#include "GeOccConvert.h"

#include "Ge/GeCircArc2d.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeCompositeCurve3d.h"
#include "Ge/GeCone.h"
#include "Ge/GeCylinder.h"
#include "Ge/GeEllipArc2d.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeEllipCone.h"
#include "Ge/GeEllipCylinder.h"
#include "Ge/GeExternalBoundedSurface.h"
#include "Ge/GeExternalCurve3d.h"
#include "Ge/GeLine3d.h"
#include "Ge/GeLineSeg2d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeNurbSurface.h"
#include "Ge/GePlane.h"
#include "Ge/GePolyline3d.h"
#include "Ge/GeSphere.h"
#include "Ge/GeTorus.h"
#include "Ge/GeVector3dArray.h"
#include "NurbsOcc.h"
#include "OdError.h"

#include <GeomAbs_Shape.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomConvert_ApproxSurface.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2dConvert_ApproxCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Conic.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax22d.hxx>
#include <gp.hxx>
#include <gp_Trsf2d.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
  const double kPi = 3.14159265358979323846;

  // Component-wise converters. gp_Dir normalises its input and raises a Standard_Failure-derived
  // error for a zero vector, which the callers' catch blocks absorb.
  gp_Pnt P(const OdGePoint3d& p) { return gp_Pnt(p.x, p.y, p.z); }
  gp_Dir D(const OdGeVector3d& v) { return gp_Dir(v.x, v.y, v.z); }
  gp_Pnt2d P2(const OdGePoint2d& p) { return gp_Pnt2d(p.x, p.y); }
  OdGePoint3d toGe(const gp_Pnt& p) { return OdGePoint3d(p.X(), p.Y(), p.Z()); }
  OdGeVector3d toGe(const gp_Dir& d) { return OdGeVector3d(d.X(), d.Y(), d.Z()); }
  OdGePoint2d toGe(const gp_Pnt2d& p) { return OdGePoint2d(p.X(), p.Y()); }
  OdGeVector2d toGe(const gp_Dir2d& d) { return OdGeVector2d(d.X(), d.Y()); }

  // Reads a Ge NURBS curve's definition and builds the matching OpenCASCADE B-spline. The rational
  // and periodic flags are read but not passed on; makeCurve gets only degree, knots, points and
  // weights.
  template <class PointArray, class Nurb>
  auto definitionToOcc(const Nurb& c)
  {
    int degree;
    bool rational, periodic;
    OdGeKnotVector knots;
    PointArray points;
    OdGeDoubleArray weights;
    c.getDefinitionData(degree, rational, periodic, knots, points, weights);
    return GeOcc::makeCurve(degree, knots, points, weights);
  }
}

Handle(Geom_BSplineCurve) GeOcc::nurbsToOcc(const OdGeNurbCurve3d& c)
{
  return definitionToOcc<OdGePoint3dArray>(c);
}

Handle(Geom2d_BSplineCurve) GeOcc::nurbsToOcc(const OdGeNurbCurve2d& c)
{
  return definitionToOcc<OdGePoint2dArray>(c);
}

namespace
{
  using GeOcc::nurbsToOcc;

  // Reads an OpenCASCADE B-spline back into a new Ge curve, choosing the non-rational constructor
  // when readCurve returns no weights.
  template <class Nurb, class PointArray, class Handle>
  Nurb* readNurbs(const Handle& c)
  {
    int degree;
    OdGeKnotVector knots;
    PointArray points;
    OdGeDoubleArray weights;
    GeOcc::readCurve(c, false, degree, knots, points, weights);
    return weights.isEmpty() ? new Nurb(degree, knots, points) : new Nurb(degree, knots, points, weights);
  }

  OdGeNurbCurve3d* nurbsFromOcc(const Handle(Geom_BSplineCurve)& c)
  {
    return readNurbs<OdGeNurbCurve3d, OdGePoint3dArray>(c);
  }

  OdGeNurbCurve2d* nurbsFromOcc(const Handle(Geom2d_BSplineCurve)& c)
  {
    return readNurbs<OdGeNurbCurve2d, OdGePoint2dArray>(c);
  }

  // Converts the piece [first, last] exactly. If that throws, it approximates the whole curve c to
  // 1e-9 with C2 continuity, at most 200 segments and degree 9, and returns a null handle when no
  // approximation is found.
  Handle(Geom_BSplineCurve) toBSpline(const Handle(Geom_Curve)& c, double first, double last)
  {
    try
    {
      return GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, first, last));
    }
    catch (const Standard_Failure&)
    {
      GeomConvert_ApproxCurve approx(c, 1e-9, GeomAbs_C2, 200, 9);
      return approx.HasResult() ? approx.Curve() : Handle(Geom_BSplineCurve)();
    }
  }

  Handle(Geom2d_BSplineCurve) toBSpline(const Handle(Geom2d_Curve)& c, double first, double last)
  {
    try
    {
      return Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(c, first, last));
    }
    catch (const Standard_Failure&)
    {
      Geom2dConvert_ApproxCurve approx(c, 1e-9, GeomAbs_C2, 200, 9);
      return approx.HasResult() ? approx.Curve() : Handle(Geom2d_BSplineCurve)();
    }
  }

  // Any other curve as a Ge NURBS curve over [first, last], with the curve's own parameters where its B-spline form
  // keeps them.
  template <class CurveHandle>
  auto nurbsTail(const CurveHandle& c, double first, double last) -> decltype(nurbsFromOcc(toBSpline(c, 0, 1)))
  {
    typedef decltype(toBSpline(c, 0, 1)) BSplineHandle;
    typedef typename BSplineHandle::element_type BSpline;
    // A B-spline is used as it is, except that a periodic one is first copied and made
    // non-periodic, so the caller's curve is never changed. Any other curve is converted over
    // [first, last].
    BSplineHandle b = BSplineHandle::DownCast(c);
    if (b.IsNull())
      b = toBSpline(c, first, last);
    else if (b->IsPeriodic())
    {
      b = BSplineHandle::DownCast(b->Copy());
      b->SetNotPeriodic();
    }
    if (b.IsNull())
      return nullptr;
    (void)sizeof(BSpline);
    auto* n = nurbsFromOcc(b);
    OdGeInterval whole;
    n->getInterval(whole);
    // The result is trimmed only when [first, last] lies strictly inside the curve's own interval
    // by more than 1e-12. For example, a whole interval [0, 4] with first = 1 becomes [1, 4].
    if (first > whole.lowerBound() + 1e-12 || last < whole.upperBound() - 1e-12)
      n->setInterval(OdGeInterval(first, last));
    return n;
  }

  // The ellipse of centre c, axes along x and y with radii rx, ry; OpenCASCADE wants the major radius first, so a
  // wider minor radius turns the frame a quarter and the parameter shifts by -pi/2.
  template <class Ellipse, class Ax, class Pnt, class Dir>
  Handle(Ellipse) makeEllipse(const Pnt& c, const Dir& x, const Dir& y, double rx, double ry, double& shift,
                              Ax (*frame)(const Pnt&, const Dir&, const Dir&))
  {
    shift = 0.0;
    if (rx >= ry)
      return new Ellipse(frame(c, x, y), rx, ry);
    shift = -kPi / 2;
    return new Ellipse(frame(c, y, x.Reversed()), ry, rx);
  }

  // The frame's main direction is x cross y and its X direction is x, so for orthonormal x and y
  // the frame's Y is y itself.
  gp_Ax2 ax2(const gp_Pnt& c, const gp_Dir& x, const gp_Dir& y) { return gp_Ax2(c, x.Crossed(y), x); }
  gp_Ax22d ax22d(const gp_Pnt2d& c, const gp_Dir2d& x, const gp_Dir2d& y) { return gp_Ax22d(c, x, y); }

  // Sample parameters inside the Ge envelope (bounded parts) away from poles.
  OdGePoint2d sampleParam(const OdGeSurface& s, int k)
  {
    static const double fractions[] = {0.37, 0.61, 0.13, 0.83};
    OdGeInterval iu, iv;
    s.getEnvelope(iu, iv);
    auto pick = [&](const OdGeInterval& i, double f) {
      if (i.isBounded())
        return i.lowerBound() + f * (i.upperBound() - i.lowerBound());
      if (i.isBoundedBelow())
        return i.lowerBound() + f;
      if (i.isBoundedAbove())
        return i.upperBound() - f;
      return f;
    };
    return OdGePoint2d(pick(iu, fractions[k % 4]), pick(iv, fractions[(k + 1) % 4]));
  }

  // Whether the OpenCASCADE surface's normal at the mapped parameters points like the Ge normal.
  bool normalsAgree(const OdGeSurface& ge, const Handle(Geom_Surface)& occ, const GeOcc::SurfaceMap& map)
  {
    // The first sample where both normals are usable decides the answer. Samples with a degenerate
    // Ge normal, a degenerate OpenCASCADE normal, or (without an affine map) a surface that is not
    // a B-spline are skipped, and if every sample is skipped the normals count as agreeing.
    for (int k = 0; k < 4; ++k)
    {
      OdGePoint2d uv = sampleParam(ge, k);
      OdGeVector3dArray derivs;
      OdGeVector3d normal;
      OdGePoint3d p = ge.evalPoint(uv, 1, derivs, normal);
      if (normal.length() < 1e-12)
        continue;
      OdGePoint2d o;
      if (map.affine)
        o = map.toOcc(uv);
      else
      {
        // Parameters found by projection for surfaces without an affine map.
        double u, v;
        Handle(Geom_BSplineSurface) bs = Handle(Geom_BSplineSurface)::DownCast(occ);
        if (bs.IsNull())
          continue;
        gp_Pnt q = P(p);
        // Newton from the middle of the surface.
        double u1, u2, v1, v2;
        occ->Bounds(u1, u2, v1, v2);
        u = 0.5 * (u1 + u2);
        v = 0.5 * (v1 + v2);
        // Gauss-Newton projection: it solves the 2 by 2 normal equations [a11 a12; a12 a22](du,
        // dv) = (b1, b2) for the step towards q and clamps the result to the surface bounds. It
        // stops on a near-singular matrix, on a step smaller than 1e-14, or after 50 iterations.
        for (int it = 0; it < 50; ++it)
        {
          gp_Pnt s;
          gp_Vec su, sv;
          occ->D1(u, v, s, su, sv);
          gp_Vec r(s, q);
          double a11 = su.Dot(su), a12 = su.Dot(sv), a22 = sv.Dot(sv);
          double b1 = r.Dot(su), b2 = r.Dot(sv);
          double det = a11 * a22 - a12 * a12;
          if (std::fabs(det) < 1e-30)
            break;
          double du = (b1 * a22 - b2 * a12) / det, dv = (a11 * b2 - a12 * b1) / det;
          u = std::min(std::max(u + du, u1), u2);
          v = std::min(std::max(v + dv, v1), v2);
          if (std::fabs(du) + std::fabs(dv) < 1e-14)
            break;
        }
        o = OdGePoint2d(u, v);
      }
      gp_Pnt s;
      gp_Vec su, sv;
      occ->D1(o.x, o.y, s, su, sv);
      gp_Vec n = su.Crossed(sv);
      if (n.Magnitude() < 1e-12)
        continue;
      // A positive dot product of the two normals means OpenCASCADE's Su x Sv points the same way
      // as the Ge normal.
      return n.Dot(gp_Vec(normal.x, normal.y, normal.z)) > 0.0;
    }
    return true;
  }

  // Stores the affine map occ = A * ge + b, the form that SurfaceMap::toOcc applies; a null map is
  // ignored, so callers can pass an optional pointer straight through.
  void setMap(GeOcc::SurfaceMap* map, double a00, double a01, double a10, double a11, double b0, double b1)
  {
    if (!map)
      return;
    map->affine = true;
    map->a[0][0] = a00;
    map->a[0][1] = a01;
    map->a[1][0] = a10;
    map->a[1][1] = a11;
    map->b[0] = b0;
    map->b[1] = b1;
  }

  // The frame of a surface around an axis read from its evaluation: the point at parameters (h, angle).
  struct AxisFrame
  {
    gp_Pnt origin;
    gp_Dir x, y, z;  // x the reference, y the quarter turn, z the axis (growing height)
    // Whether x, y and z form a right-handed frame, meaning the angle parameter turns
    // counterclockwise about z.
    bool direct;
    double radius;   // at height 0
    double heightScale;  // length along the axis per unit of height parameter
    double radialRate;   // radius change per unit of height parameter
  };

  // Derives an axis frame from four evaluations: angles 0, pi/2 and pi at height 0, and angle 0 at
  // height 1. For a cylinder of radius 2 with unit height scale, p0 = (2,0,0) and ph = (-2,0,0)
  // put the origin at 0 with radius 2. Then p1 = (2,0,1) gives radialRate 0 and heightScale 1,
  // while a cone gives a nonzero radialRate. angleFirst means the angle is the first parameter.
  AxisFrame axisFrame(const OdGeSurface& s, bool angleFirst)
  {
    auto at = [&](double h, double a) {
      return angleFirst ? P(s.evalPoint(OdGePoint2d(a, h))) : P(s.evalPoint(OdGePoint2d(h, a)));
    };
    gp_Pnt p0 = at(0, 0), pq = at(0, kPi / 2), ph = at(0, kPi), p1 = at(1, 0);
    AxisFrame f;
    f.origin = gp_Pnt(0.5 * (p0.XYZ() + ph.XYZ()));
    gp_Vec rx(f.origin, p0), ry(f.origin, pq);
    f.radius = rx.Magnitude();
    f.x = gp_Dir(rx);
    f.y = gp_Dir(ry);
    gp_Vec d(p0, p1);
    double radial = d.Dot(gp_Vec(f.x));
    gp_Vec axial = d - gp_Vec(f.x) * radial;
    f.heightScale = axial.Magnitude();
    f.radialRate = radial;
    f.z = gp_Dir(axial);
    f.direct = f.x.Crossed(f.y).Dot(f.z) > 0.0;
    return f;
  }

  gp_Ax3 frameOf(const AxisFrame& f)
  {
    // An axis built from a main direction and an X direction is right-handed; YReverse makes it
    // left-handed when the sampled angle turns clockwise, so both angles run the same way.
    gp_Ax3 ax(f.origin, f.z, f.x);
    if (!f.direct)
      ax.YReverse();
    return ax;
  }

  Handle(Geom_BSplineSurface) nurbSurfaceToOcc(const OdGeNurbSurface& s)
  {
    int du, dv, pu, pv, nu, nv;
    OdGePoint3dArray points;
    OdGeDoubleArray weights;
    OdGeKnotVector ku, kv;
    s.getDefinition(du, dv, pu, pv, nu, nv, points, weights, ku, kv);
    TColStd_Array1OfReal uk(1, 1), vk(1, 1);
    TColStd_Array1OfInteger um(1, 1), vm(1, 1);
    {
      // Counts distinct knot values, treating gaps over 1e-12 as new values (0 0 0 1 2 2 2 gives
      // 3), to size the value and multiplicity arrays before splitKnots fills them.
      int n = 0;
      for (int i = 0; i < ku.length(); ++i)
        if (i == 0 || ku[i] - ku[i - 1] > 1e-12)
          ++n;
      uk.Resize(1, n, false);
      um.Resize(1, n, false);
      GeOcc::splitKnots(ku, uk, um);
      n = 0;
      for (int i = 0; i < kv.length(); ++i)
        if (i == 0 || kv[i] - kv[i - 1] > 1e-12)
          ++n;
      vk.Resize(1, n, false);
      vm.Resize(1, n, false);
      GeOcc::splitKnots(kv, vk, vm);
    }
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j)
        poles.SetValue(i + 1, j + 1, P(points[i * nv + j]));
    // A non-rational surface uses the constructor without weights; otherwise the weights go in the
    // same row-major order as the poles.
    if (weights.isEmpty())
      return new Geom_BSplineSurface(poles, uk, vk, um, vm, du, dv);
    TColStd_Array2OfReal w(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j)
        w.SetValue(i + 1, j + 1, weights[i * nv + j]);
    return new Geom_BSplineSurface(poles, w, uk, vk, um, vm, du, dv);
  }

  OdGeNurbSurface* nurbSurfaceFromOcc(const Handle(Geom_BSplineSurface)& s)
  {
    int nu = s->NbUPoles(), nv = s->NbVPoles();
    OdGePoint3dArray points;
    OdGeDoubleArray weights;
    // When either direction is rational, every pole's weight is read, so the weight array always
    // matches the point array.
    bool rational = s->IsURational() || s->IsVRational();
    for (int i = 1; i <= nu; ++i)
      for (int j = 1; j <= nv; ++j)
      {
        points.push_back(toGe(s->Pole(i, j)));
        if (rational)
          weights.push_back(s->Weight(i, j));
      }
    TColStd_Array1OfReal uk(1, s->NbUKnots()), vk(1, s->NbVKnots());
    TColStd_Array1OfInteger um(1, s->NbUKnots()), vm(1, s->NbVKnots());
    s->UKnots(uk);
    s->VKnots(vk);
    s->UMultiplicities(um);
    s->VMultiplicities(vm);
    // A periodic surface carries its poles once; its flat knots are those of the unperiodized form.
    if (s->IsUPeriodic() || s->IsVPeriodic())
    {
      Handle(Geom_BSplineSurface) c = Handle(Geom_BSplineSurface)::DownCast(s->Copy());
      if (c->IsUPeriodic())
        c->SetUNotPeriodic();
      if (c->IsVPeriodic())
        c->SetVNotPeriodic();
      return nurbSurfaceFromOcc(c);
    }
    // The surface is built with property flags 0 in both directions.
    OdGeKnotVector ku = GeOcc::flatKnots(uk, um, 1e-12), kv = GeOcc::flatKnots(vk, vm, 1e-12);
    return new OdGeNurbSurface(s->UDegree(), s->VDegree(), 0, 0, nu, nv, points, weights, ku, kv);
  }
}

// occ = A * ge + b. For A = [[0, 1], [2, 0]] and b = 0, Ge (3, 4) maps to (4, 6).
OdGePoint2d GeOcc::SurfaceMap::toOcc(const OdGePoint2d& p) const
{
  return OdGePoint2d(a[0][0] * p.x + a[0][1] * p.y + b[0], a[1][0] * p.x + a[1][1] * p.y + b[1]);
}

// Inverts toOcc with the 2 by 2 inverse: for the example above det = -2, and (4, 6) comes back as
// ((0*4 - 1*6) / -2, (0*6 - 2*4) / -2) = (3, 4).
OdGePoint2d GeOcc::SurfaceMap::toGe(const OdGePoint2d& p) const
{
  double det = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  double x = p.x - b[0], y = p.y - b[1];
  return OdGePoint2d((a[1][1] * x - a[0][1] * y) / det, (a[0][0] * y - a[1][0] * x) / det);
}

// Converts a Ge curve to its OpenCASCADE form and, when map is given, records how Ge parameters
// relate to the new curve's. Any failure returns a null handle.
Handle(Geom_Curve) GeOcc::curveToOcc(const OdGeCurve3d& curve, CurveMap* map)
{
  CurveMap local;
  try
  {
    switch (curve.type())
    {
    case OdGe::kLineSeg3d:
    case OdGe::kLine3d:
    {
      // One Ge parameter unit spans p0 to p1, while an OpenCASCADE line runs at unit speed, so
      // scale is that length. A segment from (0,0,0) to (4,0,0) gets scale 4; coincident points
      // give no curve.
      OdGePoint3d p0 = curve.evalPoint(0.0), p1 = curve.evalPoint(1.0);
      double len = p0.distanceTo(p1);
      if (len < 1e-300)
        return nullptr;
      local.scale = len;
      if (map)
        *map = local;
      return new Geom_Line(P(p0), D(p1 - p0));
    }
    case OdGe::kCircArc3d:
    {
      const OdGeCircArc3d& c = static_cast<const OdGeCircArc3d&>(curve);
      if (map)
        *map = local;
      // A circle with the same centre, normal and reference direction keeps the Ge angle as its
      // parameter, so the default map is kept.
      return new Geom_Circle(gp_Ax2(P(c.center()), D(c.normal()), D(c.refVec())), c.radius());
    }
    case OdGe::kEllipArc3d:
    {
      const OdGeEllipArc3d& e = static_cast<const OdGeEllipArc3d&>(curve);
      double shift;
      Handle(Geom_Ellipse) g = makeEllipse<Geom_Ellipse, gp_Ax2, gp_Pnt, gp_Dir>(
        P(e.center()), D(e.majorAxis()), D(e.minorAxis()), e.majorRadius(), e.minorRadius(), shift, ax2);
      local.shift = shift;
      if (map)
        *map = local;
      return g;
    }
    case OdGe::kNurbCurve3d:
      if (map)
        *map = local;
      return nurbsToOcc(static_cast<const OdGeNurbCurve3d&>(curve));
    case OdGe::kExternalCurve3d:
    {
      // The native curve returned by isNativeCurve is owned by hold for the recursive call. A
      // non-native external curve falls through to the NURBS conversion below.
      OdGeCurve3d* native = nullptr;
      if (static_cast<const OdGeExternalCurve3d&>(curve).isNativeCurve(native) && native)
      {
        std::unique_ptr<OdGeCurve3d> hold(native);
        return curveToOcc(*native, map);
      }
      break;
    }
    default:
      break;
    }
    // Polylines, composite and other curves: their NURBS form over the same parameters where it exists.
    std::unique_ptr<OdGeNurbCurve3d> n(OdGeNurbCurve3d::convertFrom(&curve, OdGeContext::gTol, true));
    if (!n)
      n.reset(OdGeNurbCurve3d::convertFrom(&curve, OdGeTol(1e-9), false));
    if (!n)
      return nullptr;
    if (map)
      *map = local;
    return nurbsToOcc(*n);
  }
  catch (const OdError&)
  {
  }
  catch (const Standard_Failure&)
  {
  }
  return nullptr;
}

Handle(Geom2d_Curve) GeOcc::curveToOcc(const OdGeCurve2d& curve, CurveMap* map)
{
  CurveMap local;
  try
  {
    switch (curve.type())
    {
    case OdGe::kLineSeg2d:
    case OdGe::kLine2d:
    {
      OdGePoint2d p0 = curve.evalPoint(0.0), p1 = curve.evalPoint(1.0);
      double len = p0.distanceTo(p1);
      if (len < 1e-300)
        return nullptr;
      local.scale = len;
      if (map)
        *map = local;
      return new Geom2d_Line(P2(p0), gp_Dir2d(p1.x - p0.x, p1.y - p0.y));
    }
    case OdGe::kCircArc2d:
    {
      const OdGeCircArc2d& c = static_cast<const OdGeCircArc2d&>(curve);
      OdGeVector2d r = c.refVec();
      // gp_Ax22d's sense flag gives a direct frame for counterclockwise arcs, so the circle turns
      // the same way as the Ge arc.
      gp_Ax22d ax(P2(c.center()), gp_Dir2d(r.x, r.y), !c.isClockWise());
      if (map)
        *map = local;
      return new Geom2d_Circle(ax, c.radius());
    }
    case OdGe::kEllipArc2d:
    {
      const OdGeEllipArc2d& e = static_cast<const OdGeEllipArc2d&>(curve);
      double shift;
      OdGeVector2d mj = e.majorAxis(), mn = e.minorAxis();
      Handle(Geom2d_Ellipse) g = makeEllipse<Geom2d_Ellipse, gp_Ax22d, gp_Pnt2d, gp_Dir2d>(
        P2(e.center()), gp_Dir2d(mj.x, mj.y), gp_Dir2d(mn.x, mn.y), e.majorRadius(), e.minorRadius(), shift, ax22d);
      local.shift = shift;
      if (map)
        *map = local;
      return g;
    }
    case OdGe::kNurbCurve2d:
      if (map)
        *map = local;
      return nurbsToOcc(static_cast<const OdGeNurbCurve2d&>(curve));
    default:
      break;
    }
    std::unique_ptr<OdGeNurbCurve2d> n(OdGeNurbCurve2d::convertFrom(&curve, OdGeContext::gTol, true));
    if (!n)
      return nullptr;
    if (map)
      *map = local;
    return nurbsToOcc(*n);
  }
  catch (const OdError&)
  {
  }
  catch (const Standard_Failure&)
  {
  }
  return nullptr;
}

// Converts an OpenCASCADE curve into a new Ge curve over [first, last], which the caller owns.
// Trimmed curves are unwrapped to their basis first, since the interval is given explicitly. Any
// failure returns null.
OdGeCurve3d* GeOcc::curveFromOcc(const Handle(Geom_Curve)& curve, double first, double last)
{
  if (curve.IsNull())
    return nullptr;
  try
  {
    Handle(Geom_Curve) c = curve;
    while (c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)))
      c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
    if (Handle(Geom_Line) l = Handle(Geom_Line)::DownCast(c))
    {
      // A unit segment from the line's origin, so that its parameter is the line's.
      gp_Pnt o = l->Position().Location();
      gp_Dir d = l->Position().Direction();
      // The segment runs from o to o + d with unit d, so its parameter t is the point the line
      // reaches at t.
      OdGeLineSeg3d* seg = new OdGeLineSeg3d(toGe(o), toGe(o) + toGe(d));
      seg->setInterval(OdGeInterval(first, last));
      return seg;
    }
    if (Handle(Geom_Circle) ci = Handle(Geom_Circle)::DownCast(c))
    {
      const gp_Ax2& ax = ci->Position();
      return new OdGeCircArc3d(toGe(ax.Location()), toGe(ax.Direction()), toGe(ax.XDirection()), ci->Radius(), first,
                               last);
    }
    if (Handle(Geom_Ellipse) e = Handle(Geom_Ellipse)::DownCast(c))
    {
      const gp_Ax2& ax = e->Position();
      // OpenCASCADE keeps the major radius along XDirection, so the Ge ellipse takes that axis as
      // its major axis directly.
      return new OdGeEllipArc3d(toGe(ax.Location()), toGe(ax.XDirection()), toGe(ax.YDirection()), e->MajorRadius(),
                                e->MinorRadius(), first, last);
    }
    return nurbsTail(c, first, last);
  }
  catch (const Standard_Failure&)
  {
  }
  catch (const OdError&)
  {
  }
  return nullptr;
}

OdGeCurve2d* GeOcc::curveFromOcc(const Handle(Geom2d_Curve)& curve, double first, double last)
{
  if (curve.IsNull())
    return nullptr;
  try
  {
    Handle(Geom2d_Curve) c = curve;
    while (c->IsKind(STANDARD_TYPE(Geom2d_TrimmedCurve)))
      c = Handle(Geom2d_TrimmedCurve)::DownCast(c)->BasisCurve();
    if (Handle(Geom2d_Line) l = Handle(Geom2d_Line)::DownCast(c))
    {
      gp_Pnt2d o = l->Position().Location();
      gp_Dir2d d = l->Position().Direction();
      OdGeLineSeg2d* seg = new OdGeLineSeg2d(toGe(o), toGe(o) + toGe(d));
      seg->setInterval(OdGeInterval(first, last));
      return seg;
    }
    if (Handle(Geom2d_Circle) ci = Handle(Geom2d_Circle)::DownCast(c))
    {
      const gp_Ax22d& ax = ci->Position();
      // A left-handed frame, with a negative cross product of X and Y, means the circle runs
      // clockwise in Ge.
      bool cw = ax.XDirection().Crossed(ax.YDirection()) < 0.0;
      return new OdGeCircArc2d(toGe(ax.Location()), ci->Radius(), first, last, toGe(ax.XDirection()), cw);
    }
    if (Handle(Geom2d_Ellipse) e = Handle(Geom2d_Ellipse)::DownCast(c))
    {
      const gp_Ax22d& ax = e->Position();
      return new OdGeEllipArc2d(toGe(ax.Location()), toGe(ax.XDirection()), toGe(ax.YDirection()),
                                e->MajorRadius(), e->MinorRadius(), first, last);
    }
    return nurbsTail(c, first, last);
  }
  catch (const Standard_Failure&)
  {
  }
  catch (const OdError&)
  {
  }
  return nullptr;
}

// Converts a Ge surface to its OpenCASCADE form and, when map is given, records the parameter map
// and whether the normals agree. uvBounds is read only for the elliptic cone, and passed down
// through external surfaces.
Handle(Geom_Surface) GeOcc::surfaceToOcc(const OdGeSurface& surface, SurfaceMap* map, const double* uvBounds)
{
  SurfaceMap local;
  Handle(Geom_Surface) result;
  try
  {
    switch (surface.type())
    {
    case OdGe::kPlane:
    case OdGe::kBoundedPlane:
    {
      // The frame's X follows the Ge u direction and its normal is u x v. The map's rows are the
      // components of u and v along the frame's X and Y: for u = (2,0,0) and v = (1,3,0), a00 = 2,
      // a01 = 1 and a11 = 3.
      OdGePoint3d o = surface.evalPoint(OdGePoint2d(0, 0));
      OdGeVector3d u = surface.evalPoint(OdGePoint2d(1, 0)) - o, v = surface.evalPoint(OdGePoint2d(0, 1)) - o;
      gp_Dir x = D(u), n = D(u.crossProduct(v));
      gp_Ax3 ax(P(o), n, x);
      gp_Dir y = ax.YDirection();
      result = new Geom_Plane(ax);
      setMap(&local, u.length(), v.x * x.X() + v.y * x.Y() + v.z * x.Z(), 0.0, v.x * y.X() + v.y * y.Y() + v.z * y.Z(),
             0.0, 0.0);
      break;
    }
    case OdGe::kCylinder:
    {
      AxisFrame f = axisFrame(surface, false);
      result = new Geom_CylindricalSurface(frameOf(f), f.radius);
      // Ge (height, angle) maps to OpenCASCADE (angle, heightScale * height).
      setMap(&local, 0.0, 1.0, f.heightScale, 0.0, 0.0, 0.0);
      break;
    }
    case OdGe::kCone:
    {
      AxisFrame f = axisFrame(surface, false);
      // OpenCASCADE's cone parameter runs along the slant line, so one Ge height unit spans the
      // slant length. With heightScale 3 and radialRate 4, slant is 5 and the half-angle is
      // atan2(4, 3); a near-zero angle falls back to a cylinder.
      double slant = std::sqrt(f.heightScale * f.heightScale + f.radialRate * f.radialRate);
      double angle = std::atan2(f.radialRate, f.heightScale);
      if (std::fabs(angle) < 1e-12)
      {
        result = new Geom_CylindricalSurface(frameOf(f), f.radius);
        setMap(&local, 0.0, 1.0, f.heightScale, 0.0, 0.0, 0.0);
      }
      else
      {
        result = new Geom_ConicalSurface(frameOf(f), angle, f.radius);
        setMap(&local, 0.0, 1.0, slant, 0.0, 0.0, 0.0);
      }
      break;
    }
    case OdGe::kSphere:
    {
      // Latitude u, longitude v: the frame's axis is the north (u = pi/2) direction.
      const OdGeSphere& s = static_cast<const OdGeSphere&>(surface);
      gp_Pnt c = P(s.center());
      // x is sampled at (0, 0), y a quarter turn of longitude away, and z at latitude pi/2. The
      // map swaps the parameters: OpenCASCADE u is the Ge longitude and v the Ge latitude.
      gp_Vec x(c, P(s.evalPoint(OdGePoint2d(0, 0)))), y(c, P(s.evalPoint(OdGePoint2d(0, kPi / 2))));
      gp_Vec z(c, P(s.evalPoint(OdGePoint2d(kPi / 2, 0))));
      gp_Ax3 ax(c, gp_Dir(z), gp_Dir(x));
      if (gp_Dir(x).Crossed(gp_Dir(y)).Dot(gp_Dir(z)) < 0.0)
        ax.YReverse();
      result = new Geom_SphericalSurface(ax, s.radius());
      setMap(&local, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0);
      break;
    }
    case OdGe::kTorus:
    {
      const OdGeTorus& t = static_cast<const OdGeTorus&>(surface);
      gp_Pnt c = P(t.center());
      const double R = t.majorRadius(), r = std::fabs(t.minorRadius());
      // A lemon of a tube that does not reach the axis is empty.
      if (R <= -r)
        return nullptr;
      gp_Vec z = gp_Vec(c, P(t.evalPoint(OdGePoint2d(kPi / 2, 0)))) - gp_Vec(c, P(t.evalPoint(OdGePoint2d(-kPi / 2, 0))));
      gp_Vec rx(c, P(t.evalPoint(OdGePoint2d(0, 0)))), ry(c, P(t.evalPoint(OdGePoint2d(0, kPi / 2))));
      gp_Ax3 ax(c, gp_Dir(z), gp_Dir(rx));
      const bool mirrored = gp_Dir(rx).Crossed(gp_Dir(ry)).Dot(gp_Dir(z)) < 0.0;
      // A ring torus (R >= r) maps over directly with the parameters swapped; the tube radius is
      // taken as an absolute value.
      if (R >= r)
      {
        if (mirrored)
          ax.YReverse();
        result = new Geom_ToroidalSurface(ax, R, r);
        setMap(&local, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0);
        break;
      }
      // A tube that crosses the axis: the surface is the part of it on the near side of the axis, an apple (the
      // outer part, R > 0) or a lemon (the inner part, R < 0), which the tube's arc there sweeps about the axis.
      const double half = std::acos(-R / r);
      // The tube's circle runs from the axis's far side (its parameter pi - u), so that the arc's parameters lie
      // within one turn: the circle at u = 0 is the surface's at pi.
      const gp_Dir x = ax.XDirection(), axis = ax.Direction();
      Handle(Geom_Circle) tube =
          new Geom_Circle(gp_Ax2(c.Translated(gp_Vec(x) * R), x.Crossed(axis).Reversed(), x.Reversed()), r);
      result = new Geom_SurfaceOfRevolution(new Geom_TrimmedCurve(tube, kPi - half, kPi + half), gp_Ax1(c, axis));
      // Turned about the axis by v (against it when the torus is mirrored), along the arc by pi - u.
      setMap(&local, 0.0, mirrored ? -1.0 : 1.0, -1.0, 0.0, 0.0, kPi);
      break;
    }
    case OdGe::kEllipCylinder:
    {
      // The ellipse swept along the axis: exact, its parameter the eccentric angle.
      gp_Pnt o = P(surface.evalPoint(OdGePoint2d(0, 0))), oq = P(surface.evalPoint(OdGePoint2d(0, kPi / 2)));
      gp_Pnt oh = P(surface.evalPoint(OdGePoint2d(0, kPi))), o1 = P(surface.evalPoint(OdGePoint2d(1, 0)));
      gp_Pnt centre(0.5 * (o.XYZ() + oh.XYZ()));
      gp_Vec vx(centre, o), vy(centre, oq), vz(o, o1);
      double shift;
      Handle(Geom_Ellipse) ell = makeEllipse<Geom_Ellipse, gp_Ax2, gp_Pnt, gp_Dir>(
        centre, gp_Dir(vx), gp_Dir(vy), vx.Magnitude(), vy.Magnitude(), shift, ax2);
      result = new Geom_SurfaceOfLinearExtrusion(ell, gp_Dir(vz));
      // OpenCASCADE u is the Ge angle plus the ellipse's shift; v is distance along the extrusion
      // direction, so one Ge height unit spans |vz|.
      setMap(&local, 0.0, 1.0, vz.Magnitude(), 0.0, shift, 0.0);
      break;
    }
    case OdGe::kEllipCone:
    {
      // Exact NURBS: the ruled surface between the two rational ellipses at heights 0 and 1 (same weights).
      const OdGeEllipCone& e = static_cast<const OdGeEllipCone&>(surface);
      OdGeInterval height;
      e.getHeight(height);
      double h0 = height.isBoundedBelow() ? height.lowerBound() : -1.0;
      double h1 = height.isBoundedAbove() ? height.upperBound() : 1.0;
      // An unbounded cone reaches over the heights the caller needs, with room to spare (the NURBS is linear in
      // the height, so any range is exact).
      if (uvBounds && uvBounds[0] <= uvBounds[1])
      {
        // For bounds [0, 10], room is 1.000001, so an open lower end reaches min(-1, -1.000001).
        const double room = 0.1 * (uvBounds[1] - uvBounds[0]) + 1e-6;
        if (!height.isBoundedBelow())
          h0 = std::min(h0, uvBounds[0] - room);
        if (!height.isBoundedAbove())
          h1 = std::max(h1, uvBounds[1] + room);
      }
      // One frame for both sections (radii signed, so a section past the apex keeps its orientation).
      gp_Pnt a0 = P(surface.evalPoint(OdGePoint2d(h0, 0))), ah = P(surface.evalPoint(OdGePoint2d(h0, kPi)));
      gp_Pnt b0 = P(surface.evalPoint(OdGePoint2d(h1, 0))), bh = P(surface.evalPoint(OdGePoint2d(h1, kPi)));
      // The wider section fixes fx, so the direction stays defined even when one section shrinks
      // to the apex; fz runs from centre to centre, and fy completes the frame.
      gp_Vec wide = a0.Distance(ah) > b0.Distance(bh) ? gp_Vec(ah, a0) : gp_Vec(bh, b0);
      gp_Dir fx(wide);
      gp_Dir fz(gp_Vec(gp_Pnt(0.5 * (a0.XYZ() + ah.XYZ())), gp_Pnt(0.5 * (b0.XYZ() + bh.XYZ()))));
      gp_Dir fy = fz.Crossed(fx);
      Handle(Geom_BSplineCurve) unit =
        GeomConvert::CurveToBSplineCurve(new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ(), gp::DX()), 1.0));
      // Each section is the unit circle's rational B-spline with its poles scaled by rx along fx
      // and ry along fy. Weights stay those of the unit circle, so both rows share the same
      // weights.
      auto section = [&](double h) {
        gp_Pnt p0 = P(surface.evalPoint(OdGePoint2d(h, 0))), pq = P(surface.evalPoint(OdGePoint2d(h, kPi / 2)));
        gp_Pnt ph = P(surface.evalPoint(OdGePoint2d(h, kPi)));
        gp_Pnt c(0.5 * (p0.XYZ() + ph.XYZ()));
        double rx = gp_Vec(c, p0).Dot(gp_Vec(fx)), ry = gp_Vec(c, pq).Dot(gp_Vec(fy));
        Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(unit->Copy());
        for (int i = 1; i <= b->NbPoles(); ++i)
        {
          gp_Pnt q = unit->Pole(i);
          b->SetPole(i, gp_Pnt(c.XYZ() + fx.XYZ() * (q.X() * rx) + fy.XYZ() * (q.Y() * ry)));
        }
        return b;
      };
      Handle(Geom_BSplineCurve) c0 = section(h0), c1 = section(h1);
      int n = c0->NbPoles();
      TColgp_Array2OfPnt poles(1, 2, 1, n);
      TColStd_Array2OfReal w(1, 2, 1, n);
      for (int i = 1; i <= n; ++i)
      {
        poles.SetValue(1, i, c0->Pole(i));
        poles.SetValue(2, i, c1->Pole(i));
        w.SetValue(1, i, c0->Weight(i));
        w.SetValue(2, i, c1->Weight(i));
      }
      TColStd_Array1OfReal uk(1, 2), vk(1, c0->NbKnots());
      TColStd_Array1OfInteger um(1, 2), vm(1, c0->NbKnots());
      uk(1) = h0;
      uk(2) = h1;
      um(1) = um(2) = 2;
      c0->Knots(vk);
      c0->Multiplicities(vm);
      // The surface is linear in height, with two rows and knots h0 and h1 of multiplicity 2. Its
      // v knots come from the circle, whose parameter is not the Ge angle, so the map is not
      // affine.
      result = new Geom_BSplineSurface(poles, w, uk, vk, um, vm, 1, c0->Degree(), false, c0->IsPeriodic());
      local.affine = false;
      break;
    }
    case OdGe::kNurbSurface:
      result = nurbSurfaceToOcc(static_cast<const OdGeNurbSurface&>(surface));
      break;
    case OdGe::kExternalBoundedSurface:
    {
      OdGeSurface* base = nullptr;
      static_cast<const OdGeExternalBoundedSurface&>(surface).getBaseSurface(base);
      if (!base)
        return nullptr;
      std::unique_ptr<OdGeSurface> hold(base);
      // The base's conversion supplies the map and its normal agreement; a difference in reversal
      // between the wrapper and its base flips that agreement. This branch returns before the
      // sampling below.
      result = surfaceToOcc(*base, &local, uvBounds);
      if (result.IsNull())
        return nullptr;
      // The bounded surface may carry its own reversal on top of the base's.
      if (base->isNormalReversed() != surface.isNormalReversed())
        local.sameNormal = !local.sameNormal;
      if (map)
        *map = local;
      return result;
    }
    default:
      return nullptr;
    }
  }
  catch (const Standard_Failure&)
  {
    return nullptr;
  }
  catch (const OdError&)
  {
    return nullptr;
  }
  // The normal check is made only after a successful conversion, by sampling the Ge surface
  // against the result.
  local.sameNormal = normalsAgree(surface, result, local);
  if (map)
    *map = local;
  return result;
}

// Converts an OpenCASCADE surface into a new Ge surface that the caller owns, after unwrapping
// rectangular trims. Analytic kinds map exactly with an affine parameter map; anything else
// becomes a Ge NURBS surface.
OdGeSurface* GeOcc::surfaceFromOcc(const Handle(Geom_Surface)& surface, SurfaceMap* map, const double* uvBounds)
{
  if (surface.IsNull())
    return nullptr;
  SurfaceMap local;
  std::unique_ptr<OdGeSurface> result;
  try
  {
    Handle(Geom_Surface) s = surface;
    while (s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface)))
      s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
    if (Handle(Geom_Plane) pl = Handle(Geom_Plane)::DownCast(s))
    {
      const gp_Ax3& ax = pl->Position();
      result.reset(new OdGePlane(toGe(ax.Location()), toGe(ax.XDirection()), toGe(ax.YDirection())));
      setMap(&local, 1, 0, 0, 1, 0, 0);
    }
    else if (Handle(Geom_CylindricalSurface) cy = Handle(Geom_CylindricalSurface)::DownCast(s))
    {
      // Ge: u the height, v the angle about axis x ref; an indirect frame runs the height the other way.
      const gp_Ax3& ax = cy->Position();
      bool direct = ax.Direct();
      OdGeVector3d axis = toGe(ax.Direction()) * (direct ? 1.0 : -1.0);
      result.reset(new OdGeCylinder(cy->Radius(), toGe(ax.Location()), axis, toGe(ax.XDirection()), OdGeInterval(),
                                    0.0, 2 * kPi));
      // Ge (height, angle) relates to OpenCASCADE (angle, height); a left-handed frame flips the
      // Ge axis, so the height maps with its sign reversed.
      setMap(&local, 0, 1, direct ? 1 : -1, 0, 0, 0);
    }
    else if (Handle(Geom_ConicalSurface) co = Handle(Geom_ConicalSurface)::DownCast(s))
    {
      const gp_Ax3& ax = co->Position();
      bool direct = ax.Direct();
      double a = co->SemiAngle();
      OdGeVector3d axis = toGe(ax.Direction()) * (direct ? 1.0 : -1.0);
      double sn = direct ? std::sin(a) : -std::sin(a);
      result.reset(new OdGeCone(std::cos(a), sn, toGe(ax.Location()), co->RefRadius(), axis, toGe(ax.XDirection()),
                                OdGeInterval(), 0.0, 2 * kPi));
      // occ v (along the generatrix) = ge u / cos a, with the sign of the height direction.
      setMap(&local, 0, 1, (direct ? 1 : -1) / std::cos(a), 0, 0, 0);
    }
    else if (Handle(Geom_SphericalSurface) sp = Handle(Geom_SphericalSurface)::DownCast(s))
    {
      const gp_Ax3& ax = sp->Position();
      bool direct = ax.Direct();
      OdGeVector3d north = toGe(ax.Direction()) * (direct ? 1.0 : -1.0);
      result.reset(new OdGeSphere(sp->Radius(), toGe(ax.Location()), north, toGe(ax.XDirection()), -kPi / 2, kPi / 2,
                                  0.0, 2 * kPi));
      // OpenCASCADE u is the Ge longitude; v is the Ge latitude, negated for a left-handed frame.
      setMap(&local, 0, 1, direct ? 1 : -1, 0, 0, 0);
    }
    else if (Handle(Geom_ToroidalSurface) to = Handle(Geom_ToroidalSurface)::DownCast(s))
    {
      const gp_Ax3& ax = to->Position();
      bool direct = ax.Direct();
      OdGeVector3d axis = toGe(ax.Direction()) * (direct ? 1.0 : -1.0);
      result.reset(new OdGeTorus(to->MajorRadius(), to->MinorRadius(), toGe(ax.Location()), axis,
                                 toGe(ax.XDirection()), -kPi, kPi, 0.0, 2 * kPi));
      setMap(&local, 0, 1, direct ? 1 : -1, 0, 0, 0);
    }
    else
    {
      Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(s);
      if (b.IsNull())
      {
        Handle(Geom_Surface) part = s;
        if (uvBounds)
        {
          // A margin around the face's part, within the surface's own bounds.
          // Directions without bounds of their own are cut to the face's part with a margin; bounded ones, closed
          // and periodic ones among them, stay whole.
          double su1, su2, sv1, sv2;
          s->Bounds(su1, su2, sv1, sv2);
          // uvBounds is read as [u1, u2, v1, v2]. A face spanning u in [0, 10] on an endless
          // extrusion is cut to [-0.5, 10.5].
          double mu = 0.05 * (uvBounds[1] - uvBounds[0]), mv = 0.05 * (uvBounds[3] - uvBounds[2]);
          // Bounds beyond plus or minus 1e50 count as endless.
          auto endless = [](double a, double b) { return a < -1e50 || b > 1e50; };
          if (endless(su1, su2))
          {
            su1 = uvBounds[0] - mu;
            su2 = uvBounds[1] + mu;
          }
          if (endless(sv1, sv2))
          {
            sv1 = uvBounds[2] - mv;
            sv2 = uvBounds[3] + mv;
          }
          part = new Geom_RectangularTrimmedSurface(s, su1, su2, sv1, sv2);
        }
        try
        {
          b = GeomConvert::SurfaceToBSplineSurface(part);
        }
        catch (const Standard_Failure&)
        {
          // When exact conversion throws, the surface is approximated to 1e-9 with C2 continuity,
          // degree at most 9 and up to 100 segments; without a result there is no surface.
          GeomConvert_ApproxSurface approx(part, 1e-9, GeomAbs_C2, GeomAbs_C2, 9, 9, 100, 0);
          if (!approx.HasResult())
            return nullptr;
          b = approx.Surface();
        }
        // Some conversions keep the parameters (extrusions of B-splines); test points to tell.
        double u1, u2, v1, v2;
        b->Bounds(u1, u2, v1, v2);
        local.affine = true;
        // The map stays affine only if all three samples evaluate within 1e-9 of the original at
        // the same parameters.
        for (double f : {0.13, 0.37, 0.82})
        {
          double u = u1 + f * (u2 - u1), v = v1 + (1.0 - f) * (v2 - v1);
          if (b->Value(u, v).Distance(s->Value(u, v)) > 1e-9)
            local.affine = false;
        }
      }
      result.reset(nurbSurfaceFromOcc(b));
    }
  }
  catch (const Standard_Failure&)
  {
    return nullptr;
  }
  catch (const OdError&)
  {
    return nullptr;
  }
  // Normals are compared only under an affine map; otherwise they are taken to agree.
  local.sameNormal = true;
  if (local.affine)
    local.sameNormal = normalsAgree(*result, surface, local);
  if (map)
    *map = local;
  return result.release();
}

// Carries a Ge parameter-space curve onto the OpenCASCADE surface through an affine surface map,
// reparameterised by the edge's curve map. It returns null for a non-affine map, for kinds it
// cannot carry exactly, or on failure.
Handle(Geom2d_Curve) GeOcc::pcurveToOcc(const OdGeCurve2d& curve, const SurfaceMap& map, const CurveMap& edgeMap)
{
  if (!map.affine)
    return nullptr;
  try
  {
    auto toOccP = [&](const OdGePoint2d& p) {
      OdGePoint2d q = map.toOcc(p);
      return gp_Pnt2d(q.x, q.y);
    };
    OdGeInterval iv;
    curve.getInterval(iv);
    if (curve.type() == OdGe::kLineSeg2d || curve.type() == OdGe::kLine2d)
    {
      if (!iv.isBounded())
        return nullptr;
      double t0 = iv.lowerBound(), t1 = iv.upperBound();
      gp_Pnt2d p0 = toOccP(curve.evalPoint(t0)), p1 = toOccP(curve.evalPoint(t1));
      double o0 = edgeMap.toOcc(t0), o1 = edgeMap.toOcc(t1);
      if (std::fabs(o1 - o0) < 1e-300)
        return nullptr;
      // With o0 = 0, o1 = 2 and mapped ends (0,0) and (4,0), the speed is 2. Only unit speed
      // allows a Geom2d_Line, whose origin is shifted back by o0 steps so that its parameter
      // equals the edge parameter.
      double speed = p0.Distance(p1) / std::fabs(o1 - o0);
      if (speed < 1e-300)
        return nullptr;
      gp_Vec2d d(p0, p1);
      d /= (o1 - o0);
      if (std::fabs(speed - 1.0) < 1e-12)
        return new Geom2d_Line(gp_Pnt2d(p0.XY() - d.XY() * o0), gp_Dir2d(d));
      TColgp_Array1OfPnt2d poles(1, 2);
      poles(1) = p0;
      poles(2) = p1;
      TColStd_Array1OfReal knots(1, 2);
      knots(1) = std::min(o0, o1);
      knots(2) = std::max(o0, o1);
      // Knots must increase, so when the edge map reverses the direction the poles are swapped to
      // match.
      if (o1 < o0)
        std::swap(poles(1), poles(2));
      TColStd_Array1OfInteger mults(1, 2);
      mults(1) = mults(2) = 2;
      return new Geom2d_BSplineCurve(poles, knots, mults, 1);
    }
    if (curve.type() == OdGe::kNurbCurve2d)
    {
      // Affine maps move the poles; the edge's map moves the knots.
      Handle(Geom2d_BSplineCurve) b = nurbsToOcc(static_cast<const OdGeNurbCurve2d&>(curve));
      // B-splines are affine invariant, so mapping the poles maps the curve exactly. The knots go
      // through the edge map, and a non-positive scale is refused because it would break their
      // increasing order.
      for (int i = 1; i <= b->NbPoles(); ++i)
      {
        gp_Pnt2d q = b->Pole(i);
        b->SetPole(i, toOccP(OdGePoint2d(q.X(), q.Y())));
      }
      if (edgeMap.scale <= 0.0)
        return nullptr;
      TColStd_Array1OfReal knots(1, b->NbKnots());
      b->Knots(knots);
      for (int i = knots.Lower(); i <= knots.Upper(); ++i)
        knots(i) = edgeMap.toOcc(knots(i));
      b->SetKnots(knots);
      return b;
    }
    if ((curve.type() == OdGe::kCircArc2d || curve.type() == OdGe::kEllipArc2d) && edgeMap.scale == 1.0 &&
        edgeMap.shift == 0.0)
    {
      // Conics keep their parameter under similarities only.
      double c0 = map.a[0][0] * map.a[0][0] + map.a[1][0] * map.a[1][0];
      double c1 = map.a[0][1] * map.a[0][1] + map.a[1][1] * map.a[1][1];
      double c01 = map.a[0][0] * map.a[0][1] + map.a[1][0] * map.a[1][1];
      if (std::fabs(c0 - c1) > 1e-12 * c0 || std::fabs(c01) > 1e-12 * c0)
        return nullptr;
      CurveMap own;
      Handle(Geom2d_Curve) c = curveToOcc(curve, &own);
      // A conic whose own conversion shifts its parameter cannot keep the edge parameter, so it is
      // refused.
      if (c.IsNull() || own.shift != 0.0)
        return nullptr;
      gp_Trsf2d t;
      t.SetValues(map.a[0][0], map.a[0][1], map.b[0], map.a[1][0], map.a[1][1], map.b[1]);
      c->Transform(t);
      return c;
    }
  }
  catch (const Standard_Failure&)
  {
  }
  catch (const OdError&)
  {
  }
  return nullptr;
}

// The reverse of pcurveToOcc: a new Ge curve over [first, last] in Ge parameters, built under the
// map's inverse.
OdGeCurve2d* GeOcc::pcurveFromOcc(const Handle(Geom2d_Curve)& curve, double first, double last, const SurfaceMap& map)
{
  if (curve.IsNull() || !map.affine)
    return nullptr;
  try
  {
    auto toGeP = [&](const gp_Pnt2d& p) { return map.toGe(OdGePoint2d(p.X(), p.Y())); };
    Handle(Geom2d_Curve) c = curve;
    while (c->IsKind(STANDARD_TYPE(Geom2d_TrimmedCurve)))
      c = Handle(Geom2d_TrimmedCurve)::DownCast(c)->BasisCurve();
    if (Handle(Geom2d_Line) l = Handle(Geom2d_Line)::DownCast(c))
    {
      // Affine images of lines stay lines with the same parameter.
      OdGePoint2d a = toGeP(l->Value(0.0)), b = toGeP(l->Value(1.0));
      OdGeLineSeg2d* seg = new OdGeLineSeg2d(a, b);
      seg->setInterval(OdGeInterval(first, last));
      return seg;
    }
    if (c->IsKind(STANDARD_TYPE(Geom2d_Conic)))
    {
      // Conics keep their parameter under similarities; others become NURBS over the same parameter.
      double c0 = map.a[0][0] * map.a[0][0] + map.a[1][0] * map.a[1][0];
      double c1 = map.a[0][1] * map.a[0][1] + map.a[1][1] * map.a[1][1];
      double c01 = map.a[0][0] * map.a[0][1] + map.a[1][0] * map.a[1][1];
      if (std::fabs(c0 - c1) <= 1e-12 * c0 && std::fabs(c01) <= 1e-12 * c0)
      {
        // Builds the inverse affine map explicitly: A^-1, with translation -A^-1 * b.
        double det = map.a[0][0] * map.a[1][1] - map.a[0][1] * map.a[1][0];
        double i00 = map.a[1][1] / det, i01 = -map.a[0][1] / det, i10 = -map.a[1][0] / det, i11 = map.a[0][0] / det;
        gp_Trsf2d t;
        t.SetValues(i00, i01, -(i00 * map.b[0] + i01 * map.b[1]), i10, i11, -(i10 * map.b[0] + i11 * map.b[1]));
        Handle(Geom2d_Curve) moved = Handle(Geom2d_Curve)::DownCast(c->Transformed(t));
        return curveFromOcc(moved, first, last);
      }
      // Under a non-similar map the conic is approximated to 1e-10 with C2 continuity, at most 50
      // segments and degree 9, over [first, last] only.
      Geom2dConvert_ApproxCurve approx(new Geom2d_TrimmedCurve(c, first, last), 1e-10, GeomAbs_C2, 50, 9);
      if (!approx.HasResult())
        return nullptr;
      c = approx.Curve();
    }
    Handle(Geom2d_BSplineCurve) b = Handle(Geom2d_BSplineCurve)::DownCast(c);
    if (b.IsNull())
      b = Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(c, first, last));
    else
      b = Handle(Geom2d_BSplineCurve)::DownCast(b->Copy());
    // The curve is made non-periodic and its poles are mapped to Ge parameters; it is then trimmed
    // the same way nurbsTail trims.
    if (b->IsPeriodic())
      b->SetNotPeriodic();
    for (int i = 1; i <= b->NbPoles(); ++i)
    {
      OdGePoint2d q = toGeP(b->Pole(i));
      b->SetPole(i, gp_Pnt2d(q.x, q.y));
    }
    OdGeNurbCurve2d* n = nurbsFromOcc(b);
    OdGeInterval whole;
    n->getInterval(whole);
    if (first > whole.lowerBound() + 1e-12 || last < whole.upperBound() - 1e-12)
      n->setInterval(OdGeInterval(first, last));
    return n;
  }
  catch (const Standard_Failure&)
  {
  }
  catch (const OdError&)
  {
  }
  return nullptr;
}
