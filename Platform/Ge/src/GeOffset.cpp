// Planar offsets of curves through OpenCASCADE: the offset curve approximated as NURBS within a tolerance.
#include <algorithm>
#include <cmath>

#include "Ge/GeCurve3d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GePlane.h"
#include "GeOccConvert.h"
#include "NurbsOcc.h"

#include <GeomConvert_ApproxCurve.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>

namespace
{
// Whether every sample of the curve lies in one plane of the normal.
bool liesInPlaneOf(const OdGeCurve3d& curve, const OdGeVector3d& normal, double tol)
{
  OdGePoint3dArray samples;
  curve.getSamplePoints(33, samples);
  for (const OdGePoint3d& p : samples)
    if (std::fabs((p - samples[0]).dotProduct(normal)) > tol)
      return false;
  return true;
}
}  // namespace

void OdGeCurve3d::getTrimmedOffset(double distance, const OdGeVector3d& planeNormal,
                                   OdGeCurve3dPtrArray& offsetCurveList, const OdGeTol& tol) const
{
  OdGeInterval interval;
  getInterval(interval);
  if (!std::isfinite(distance) || planeNormal.isZeroLength() || !interval.isBounded())
    return;
  const OdGeVector3d normal = planeNormal.normal();
  const double within = std::max(tol.equalPoint(), 1e-10);
  if (!liesInPlaneOf(*this, normal, std::max(within, 1e-9 * (1.0 + evalPoint(interval.lowerBound()).asVector().length()))))
    return;
  GeOcc::CurveMap map;
  Handle(Geom_Curve) basis = GeOcc::curveToOcc(*this, &map);
  if (basis.IsNull())
    return;
  // OpenCASCADE moves the curve towards tangent x reference direction, the right side seen from the normal; a
  // parameter running the other way there turns the sides.
  double first = map.toOcc(interval.lowerBound());
  double last = map.toOcc(interval.upperBound());
  const bool reversed = first > last;
  if (reversed)
    std::swap(first, last);
  try
  {
    Handle(Geom_TrimmedCurve) trimmed = new Geom_TrimmedCurve(basis, first, last);
    Handle(Geom_OffsetCurve) offset =
        new Geom_OffsetCurve(trimmed, reversed ? -distance : distance, gp_Dir(normal.x, normal.y, normal.z));
    // Where the distance passes the radius of curvature on its side the offset runs backwards through a cusp.
    const int samples = 256;
    for (int k = 0; k <= samples; ++k)
    {
      const double t = first + (last - first) * k / samples;
      gp_Pnt p;
      gp_Vec along, moved;
      trimmed->D1(t, p, along);
      offset->D1(t, p, moved);
      if (!(along.Dot(moved) > 0.0))
        return;
    }
    GeomConvert_ApproxCurve approx(offset, within, GeomAbs_C2, 1000, 14);
    if (!approx.HasResult() || !(approx.MaxError() <= within))
      return;
    Handle(Geom_BSplineCurve) result = approx.Curve();
    if (reversed)
      result->Reverse();
    int degree = 0;
    OdGeKnotVector knots;
    OdGePoint3dArray points;
    OdGeDoubleArray weights;
    GeOcc::readCurve(result, false, degree, knots, points, weights);
    offsetCurveList.push_back(OdGeCurve3dPtr(weights.isEmpty() ? new OdGeNurbCurve3d(degree, knots, points)
                                                               : new OdGeNurbCurve3d(degree, knots, points, weights)));
  }
  catch (const Standard_Failure&)
  {
    // A basis that is not smooth enough, or an offset with a cusp: no offset curve.
  }
}
