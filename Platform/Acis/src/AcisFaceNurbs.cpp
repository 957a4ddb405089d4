// The queries of a face on a spline surface over the surface's exact NURBS data.
#include "AcisGeometry.h"
#include "AcisTopology.h"
#include "Ge/GeNurbSurface.h"

#include <memory>

namespace ACIS
{

namespace
{

// The face's surface as NURBS data; null for any other surface.
std::unique_ptr<OdGeNurbSurface> nurbsOf(const Face& face)
{
  // Only faces on a spline surface qualify; any other surface makes every query below return
  // eInvalidInput.
  const SplineSurface* spline = dynamic_cast<const SplineSurface*>(face.GetSurface());
  if (!spline)
    return nullptr;
  // The Ge surface comes back owned, and is held here so that each early return frees it.
  std::unique_ptr<OdGeSurface> surface(spline->getGeSurface());
  // A spline whose Ge form is not a NURBS surface also gives null.
  if (!surface || surface->type() != OdGe::kNurbSurface)
    return nullptr;
  // Ownership moves to the narrower pointer without copying the surface.
  return std::unique_ptr<OdGeNurbSurface>(static_cast<OdGeNurbSurface*>(surface.release()));
}

}  // namespace

// Selectors 0 to 7 each pick one integer property; any other selector, or a face not on NURBS
// data, returns eInvalidInput with value left as it was.
OdResult Face::singleFaceInteger(int selector, int& value) const
{
  std::unique_ptr<OdGeNurbSurface> s = nurbsOf(*this);
  if (!s)
    return eInvalidInput;
  double period = 0;
  switch (selector)
  {
  case 0: value = s->degreeInU(); break;
  case 1: value = s->degreeInV(); break;
  case 2: value = s->numControlPointsInU(); break;
  case 3: value = s->numControlPointsInV(); break;
  case 4: value = s->numKnotsInU(); break;
  case 5: value = s->numKnotsInV(); break;
  case 6: value = s->isRationalInU() ? 1 : 0; break;
  // Selector 7 gives 1 when the surface is periodic in either direction; the period found is
  // dropped.
  case 7: value = s->isPeriodicInU(period) || s->isPeriodicInV(period) ? 1 : 0; break;
  default: return eInvalidInput;
  }
  return eOk;
}

OdResult Face::singleFacePeriod(bool& periodic, double& period, bool inU) const
{
  std::unique_ptr<OdGeNurbSurface> s = nurbsOf(*this);
  if (!s)
    return eInvalidInput;
  double length = 0;
  periodic = inU ? s->isPeriodicInU(length) : s->isPeriodicInV(length);
  // A direction that is not periodic reports a period of 0, whatever the query left in length.
  period = periodic ? length : 0.0;
  return eOk;
}

OdResult Face::singleFaceKnots(OdGeKnotVector& knots, bool inU) const
{
  std::unique_ptr<OdGeNurbSurface> s = nurbsOf(*this);
  if (!s)
    return eInvalidInput;
  if (inU)
    s->getUKnots(knots);
  else
    s->getVKnots(knots);
  return eOk;
}

OdResult Face::singleFaceControlNet(int& numU, int& numV, OdArray<OdGePoint3d>& points,
                                    OdArray<double>& weights) const
{
  std::unique_ptr<OdGeNurbSurface> s = nurbsOf(*this);
  if (!s)
    return eInvalidInput;
  // The counts per direction let the caller split the flat points and weights arrays into a net.
  numU = s->numControlPointsInU();
  numV = s->numControlPointsInV();
  s->getControlPoints(points);
  s->getWeights(weights);
  return eOk;
}

OdResult Face::singleFaceSurfaceData(int& degreeU, int& degreeV, bool& rational, int& numU, int& numV,
                                     OdArray<OdGePoint3d>& points, OdArray<double>& weights,
                                     OdGeKnotVector& uKnots, OdGeKnotVector& vKnots) const
{
  std::unique_ptr<OdGeNurbSurface> s = nurbsOf(*this);
  if (!s)
    return eInvalidInput;
  int propsU = 0, propsV = 0;
  // The property flags are read but not passed on; rationality is taken from the weights instead.
  s->getDefinition(degreeU, degreeV, propsU, propsV, numU, numV, points, weights, uKnots, vKnots);
  // For example, an empty weight array reports the surface as not rational.
  rational = !weights.isEmpty();
  return eOk;
}

}  // namespace ACIS
