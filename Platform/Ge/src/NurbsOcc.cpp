// Conversions between our NURBS definitions and OpenCASCADE's B-spline objects.
#include "NurbsOcc.h"
#include "OdError.h"
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

void GeOcc::checkDefinition(int degree, const OdGeKnotVector& knots, int numPoints, const OdGeDoubleArray& weights)
{
  // A definition passes only with a degree from 1 to 25, at least degree + 1 points and exactly
  // points + degree + 1 knots; for example, degree 3 with 4 points needs 8 knots.
  if (degree < 1 || degree > 25 || numPoints < degree + 1 || knots.length() != numPoints + degree + 1)
    throw OdError(eInvalidInput);
  // Knots must not decrease. The comparison is negated so that a NaN knot also fails.
  for (int i = 1; i < knots.length(); ++i)
    if (!(knots[i] >= knots[i - 1]))
      throw OdError(eInvalidInput);
  // The usable parameter range runs from knots[degree] to knots[numPoints] and must be longer than
  // the knot tolerance. With degree 3 and 4 points, that span is knots[3] to knots[4].
  if (!(knots[numPoints] - knots[degree] > knots.tolerance()))
    throw OdError(eInvalidInput);
  // Empty weights mean a non-rational curve. Otherwise there must be one weight per point, and
  // each weight must be above zero; NaN fails here as well.
  if (!weights.isEmpty())
  {
    if (int(weights.size()) != numPoints)
      throw OdError(eInvalidInput);
    for (double w : weights)
      if (!(w > 0.0))
        throw OdError(eInvalidInput);
  }
  OdGeDoubleArray values;
  OdGeIntArray mults;
  knots.getDistinctKnots(values, &mults);
  for (unsigned int i = 0; i < mults.size(); ++i)
  {
    // The first and last distinct knots may repeat up to degree + 1 times, as a clamped end does,
    // while inner knots may repeat at most degree times. For degree 3, knots 0,0,0,0,1,1,1,1 give
    // multiplicities 4 and 4, which pass.
    const bool end = i == 0 || i + 1 == mults.size();
    if (mults[i] > (end ? degree + 1 : degree))
      throw OdError(eInvalidInput);
  }
}

void GeOcc::splitKnots(const OdGeKnotVector& knots, TColStd_Array1OfReal& values, TColStd_Array1OfInteger& mults)
{
  OdGeDoubleArray v;
  OdGeIntArray m;
  knots.getDistinctKnots(v, &m);
  // The arrays are 1-based and are resized without keeping their old contents.
  values.Resize(1, int(v.size()), false);
  mults.Resize(1, int(m.size()), false);
  for (unsigned int i = 0; i < v.size(); ++i)
  {
    values.SetValue(int(i) + 1, v[i]);
    mults.SetValue(int(i) + 1, m[i]);
  }
}

OdGeKnotVector GeOcc::flatKnots(const TColStd_Array1OfReal& values, const TColStd_Array1OfInteger& mults, double tol)
{
  OdGeKnotVector knots(tol);
  // Each distinct value is repeated by its multiplicity. Values {0, 1} with multiplicities {4, 4}
  // give eight knots.
  for (int i = values.Lower(); i <= values.Upper(); ++i)
    for (int k = 0; k < mults.Value(i); ++k)
      knots.append(values.Value(i));
  return knots;
}

namespace
{
  template <class Handle, class Curve, class PntArray, class Points>
  Handle buildCurve(int degree, const OdGeKnotVector& knots, const Points& points, const OdGeDoubleArray& weights)
  {
    // Bad definitions are rejected here with OdError before any curve is built.
    GeOcc::checkDefinition(degree, knots, int(points.size()), weights);
    // A size of 1 is only a starting size, because splitKnots resizes both arrays.
    TColStd_Array1OfReal values(1, 1);
    TColStd_Array1OfInteger mults(1, 1);
    GeOcc::splitKnots(knots, values, mults);
    PntArray poles(1, int(points.size()));
    for (unsigned int i = 0; i < points.size(); ++i)
      poles.SetValue(int(i) + 1, GeOcc::toOcc(points[i]));
    // Any Standard_Failure raised by the curve constructors is rethrown as OdError eInvalidInput,
    // so callers see only one kind of error.
    try
    {
      if (weights.isEmpty())
        return new Curve(poles, values, mults, degree);
      TColStd_Array1OfReal w(1, int(weights.size()));
      for (unsigned int i = 0; i < weights.size(); ++i)
        w.SetValue(int(i) + 1, weights[i]);
      return new Curve(poles, w, values, mults, degree);
    }
    catch (const Standard_Failure&)
    {
      throw OdError(eInvalidInput);
    }
  }

  template <class CurveHandle, class PntArray, class Points>
  void readBack(const CurveHandle& c, bool rational, int& degree, OdGeKnotVector& knots, Points& points,
                OdGeDoubleArray& weights)
  {
    degree = c->Degree();
    TColStd_Array1OfReal values(1, c->NbKnots());
    TColStd_Array1OfInteger mults(1, c->NbKnots());
    c->Knots(values);
    c->Multiplicities(mults);
    // The rebuilt knot vector keeps the tolerance of the knots the caller passed in.
    knots = GeOcc::flatKnots(values, mults, knots.tolerance());
    PntArray poles(1, c->NbPoles());
    c->Poles(poles);
    // The points and weights are cleared before filling, so earlier contents are replaced, not
    // appended to.
    points.clear();
    for (int i = 1; i <= c->NbPoles(); ++i)
      points.push_back(GeOcc::fromOcc(poles.Value(i)));
    weights.clear();
    // Weights are read when the caller asks for a rational result, even if the curve itself is not
    // rational.
    if (rational || c->IsRational())
      for (int i = 1; i <= c->NbPoles(); ++i)
        weights.push_back(c->Weight(i));
  }
}

Handle(Geom_BSplineCurve) GeOcc::makeCurve(int degree, const OdGeKnotVector& knots, const OdGePoint3dArray& points,
                                           const OdGeDoubleArray& weights)
{
  return buildCurve<Handle(Geom_BSplineCurve), Geom_BSplineCurve, TColgp_Array1OfPnt>(degree, knots, points, weights);
}

Handle(Geom2d_BSplineCurve) GeOcc::makeCurve(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& points,
                                             const OdGeDoubleArray& weights)
{
  return buildCurve<Handle(Geom2d_BSplineCurve), Geom2d_BSplineCurve, TColgp_Array1OfPnt2d>(degree, knots, points, weights);
}

void GeOcc::readCurve(const Handle(Geom_BSplineCurve)& c, bool rational, int& degree, OdGeKnotVector& knots,
                      OdGePoint3dArray& points, OdGeDoubleArray& weights)
{
  readBack<Handle(Geom_BSplineCurve), TColgp_Array1OfPnt>(c, rational, degree, knots, points, weights);
}

void GeOcc::readCurve(const Handle(Geom2d_BSplineCurve)& c, bool rational, int& degree, OdGeKnotVector& knots,
                      OdGePoint2dArray& points, OdGeDoubleArray& weights)
{
  readBack<Handle(Geom2d_BSplineCurve), TColgp_Array1OfPnt2d>(c, rational, degree, knots, points, weights);
}
