// NURBS surfaces over OpenCASCADE, and bounded surfaces of an outside modeller.
#include "NurbsOcc.h"
#include "Ge/GeExternalBoundedSurface.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeNurbSurface.h"
#include "OdError.h"
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <algorithm>
#include <cmath>

// ---- OdGeNurbSurface

OdGeNurbSurface::OdGeNurbSurface() : m_degreeU(1), m_degreeV(1), m_propsU(0), m_propsV(0), m_numU(0), m_numV(0) {}

OdGeNurbSurface::OdGeNurbSurface(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
                                 int numControlPointsInV, const OdGePoint3dArray& controlPoints,
                                 const OdGeDoubleArray& weights, const OdGeKnotVector& uKnots,
                                 const OdGeKnotVector& vKnots, const OdGeTol& tol)
  : OdGeNurbSurface()
{
  set(degreeInU, degreeInV, propsInU, propsInV, numControlPointsInU, numControlPointsInV, controlPoints, weights, uKnots,
      vKnots, tol);
}

// Validates the whole definition, stores it and rebuilds the OpenCASCADE evaluator. Control points
// are row-major with U as the outer index, so point (i, j) sits at i * numV + j; on a 3 by 4 grid,
// point (2, 1) is entry 9.
OdGeNurbSurface& OdGeNurbSurface::set(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
                                      int numControlPointsInV, const OdGePoint3dArray& controlPoints,
                                      const OdGeDoubleArray& weights, const OdGeKnotVector& uKnots,
                                      const OdGeKnotVector& vKnots, const OdGeTol&)
{
  // Each direction needs at least one point, the array must hold exactly numU * numV points (12
  // for a 3 by 4 grid), and weights are either empty (non-rational) or one per point; anything
  // else throws eInvalidInput.
  if (numControlPointsInU < 1 || numControlPointsInV < 1
      || int(controlPoints.size()) != numControlPointsInU * numControlPointsInV
      || (!weights.isEmpty() && weights.size() != controlPoints.size()))
    throw OdError(eInvalidInput);
  // Each direction's degree, knots and point count go to checkDefinition on their own, with an
  // empty weight array.
  GeOcc::checkDefinition(degreeInU, uKnots, numControlPointsInU, OdGeDoubleArray());
  GeOcc::checkDefinition(degreeInV, vKnots, numControlPointsInV, OdGeDoubleArray());
  // Every weight must be strictly positive; writing the test as !(w > 0) also rejects NaN.
  for (double w : weights)
    if (!(w > 0.0))
      throw OdError(eInvalidInput);
  // The checks above all throw before any member is assigned, so a rejected definition leaves the
  // stored one as it was.
  m_degreeU = degreeInU;
  m_degreeV = degreeInV;
  m_propsU = propsInU;
  m_propsV = propsInV;
  m_numU = numControlPointsInU;
  m_numV = numControlPointsInV;
  m_points = controlPoints;
  m_weights = weights;
  m_uKnots = uKnots;
  m_vKnots = vKnots;
  rebuild();
  return *this;
}

// Builds a new evaluator and installs it only at the end, so a constructor failure keeps the
// previous m_eval. An empty definition gets an evaluator whose surface is left unset, and every
// caller tests m_points.isEmpty() before touching it.
void OdGeNurbSurface::rebuild()
{
  auto eval = std::make_shared<OdGeNurbsSurfaceEval>();
  if (!m_points.isEmpty())
  {
    TColStd_Array1OfReal uValues(1, 1), vValues(1, 1);
    TColStd_Array1OfInteger uMults(1, 1), vMults(1, 1);
    GeOcc::splitKnots(m_uKnots, uValues, uMults);
    GeOcc::splitKnots(m_vKnots, vValues, vMults);
    // OpenCASCADE arrays are 1-based, so Ge grid entry (i, j) goes to pole (i + 1, j + 1), read
    // from row-major offset i * m_numV + j.
    TColgp_Array2OfPnt poles(1, m_numU, 1, m_numV);
    TColStd_Array2OfReal w(1, m_numU, 1, m_numV);
    for (int i = 0; i < m_numU; ++i)
      for (int j = 0; j < m_numV; ++j)
      {
        poles.SetValue(i + 1, j + 1, GeOcc::toOcc(m_points[i * m_numV + j]));
        // Missing weights are filled with 1.0, but the grid w is only passed to the rational
        // constructor below.
        w.SetValue(i + 1, j + 1, m_weights.isEmpty() ? 1.0 : m_weights[i * m_numV + j]);
      }
    try
    {
      // The Geom_BSplineSurface constructor raises Standard_Failure on inconsistent poles, knots
      // or multiplicities; it is turned into OdError(eInvalidInput) so callers of set see a single
      // error kind.
      if (m_weights.isEmpty())
        eval->surface = new Geom_BSplineSurface(poles, uValues, vValues, uMults, vMults, m_degreeU, m_degreeV);
      else
        eval->surface = new Geom_BSplineSurface(poles, w, uValues, vValues, uMults, vMults, m_degreeU, m_degreeV);
    }
    catch (const Standard_Failure&)
    {
      throw OdError(eInvalidInput);
    }
  }
  m_eval = eval;
}

// Returns the stored definition exactly as set or as last rewritten by setEnvelopeImpl, not
// anything read back from the OpenCASCADE surface.
void OdGeNurbSurface::getDefinition(int& degreeInU, int& degreeInV, int& propsInU, int& propsInV,
                                    int& numControlPointsInU, int& numControlPointsInV, OdGePoint3dArray& controlPoints,
                                    OdGeDoubleArray& weights, OdGeKnotVector& uKnots, OdGeKnotVector& vKnots) const
{
  degreeInU = m_degreeU;
  degreeInV = m_degreeV;
  propsInU = m_propsU;
  propsInV = m_propsV;
  numControlPointsInU = m_numU;
  numControlPointsInV = m_numV;
  controlPoints = m_points;
  weights = m_weights;
  uKnots = m_uKnots;
  vKnots = m_vKnots;
}

// Uses the same row-major index as set; with m_numV = 4, indexU = 1 and indexV = 2 give entry 6.
double OdGeNurbSurface::weightAt(int indexU, int indexV) const
{
  const int i = indexU * m_numV + indexV;
  if (m_weights.isEmpty())
  {
    m_points[i]; // range check
    return 1.0;
  }
  return m_weights[i];
}

// Periodicity comes only from the kPeriodic flag in the U properties. The period is the span from
// knot m_degreeU to knot m_numU, which is the U envelope; for degree 3 with 7 points it is
// knots[7] - knots[3].
bool OdGeNurbSurface::isPeriodicInU(double& period) const
{
  if (!(m_propsU & OdGe::kPeriodic) || m_points.isEmpty())
    return false;
  period = m_uKnots[m_numU] - m_uKnots[m_degreeU];
  return true;
}

bool OdGeNurbSurface::isPeriodicInV(double& period) const
{
  if (!(m_propsV & OdGe::kPeriodic) || m_points.isEmpty())
    return false;
  period = m_vKnots[m_numV] - m_vKnots[m_degreeV];
  return true;
}

// Reports a pole at an end of the chosen direction's envelope when any parameter listed by
// getPoles for that direction lies within 1e-12 of that end. Poles at both ends give kPoleAtBoth.
int OdGeNurbSurface::singularity(bool inU) const
{
  OdGeDoubleArray uParams, vParams;
  OdGePoint3dArray uPoles, vPoles;
  getPoles(uParams, vParams, uPoles, vPoles);
  OdGeInterval iu, iv;
  getEnvelope(iu, iv);
  const OdGeInterval& range = inU ? iu : iv;
  bool atMin = false, atMax = false;
  for (double p : inU ? uParams : vParams)
  {
    atMin = atMin || std::fabs(p - range.lowerBound()) <= 1e-12;
    atMax = atMax || std::fabs(p - range.upperBound()) <= 1e-12;
  }
  if (atMin && atMax)
    return OdGe::kPoleAtBoth;
  if (atMin)
    return OdGe::kPoleAtMin;
  if (atMax)
    return OdGe::kPoleAtMax;
  return OdGe::kNoPoles;
}

int OdGeNurbSurface::singularityInU() const { return singularity(true); }
int OdGeNurbSurface::singularityInV() const { return singularity(false); }

// Returns a new NURBS curve that the caller owns: the U isoparametric curve when byU is set,
// otherwise the V one. It returns null for an empty surface, for a parameter outside the envelope,
// when OpenCASCADE yields no B-spline, or when either library throws.
OdGeCurve3d* OdGeNurbSurface::makeIsoparamCurve(bool byU, double param) const
{
  if (m_points.isEmpty())
    return nullptr;
  OdGeInterval iu, iv;
  getEnvelope(iu, iv);
  if (!(byU ? iu : iv).contains(param))
    return nullptr;
  try
  {
    Handle(Geom_BSplineCurve) iso =
      Handle(Geom_BSplineCurve)::DownCast(byU ? m_eval->surface->UIso(param) : m_eval->surface->VIso(param));
    if (iso.IsNull())
      return nullptr;
    int degree;
    OdGeKnotVector knots;
    OdGePoint3dArray points;
    OdGeDoubleArray weights;
    // readCurve is told whether this surface carries weights.
    GeOcc::readCurve(iso, !m_weights.isEmpty(), degree, knots, points, weights);
    return new OdGeNurbCurve3d(degree, knots, points, weights);
  }
  catch (const Standard_Failure&)
  {
    return nullptr;
  }
  catch (const OdError&)
  {
    return nullptr;
  }
}

// Starts from paramOf's answer and polishes it with refineParam.
OdGePoint2d OdGeNurbSurface::paramOfPrec(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return refineParam(point, paramOf(point, tol));
}

// The type check comes first so the static_cast is valid. Degrees, counts, property flags, knot
// vectors and the number of weights must match exactly; only points (within tol) and weights
// (within tol.equalVector()) are compared with a tolerance.
bool OdGeNurbSurface::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeNurbSurface& o = static_cast<const OdGeNurbSurface&>(other);
  if (!isEqualSurface(o) || m_degreeU != o.m_degreeU || m_degreeV != o.m_degreeV || m_numU != o.m_numU
      || m_numV != o.m_numV || m_propsU != o.m_propsU || m_propsV != o.m_propsV || !m_uKnots.isEqualTo(o.m_uKnots)
      || !m_vKnots.isEqualTo(o.m_vKnots) || m_weights.size() != o.m_weights.size())
    return false;
  for (unsigned int i = 0; i < m_points.size(); ++i)
    if (!m_points[i].isEqualTo(o.m_points[i], tol))
      return false;
  for (unsigned int i = 0; i < m_weights.size(); ++i)
    if (std::fabs(m_weights[i] - o.m_weights[i]) > tol.equalVector())
      return false;
  return true;
}

// Derivatives follow a fixed layout: derivs[0] = Su and [1] = Sv; from order 2 on, also [2] = Suu,
// [3] = Suv and [4] = Svv. The caller must provide 2 slots for order 1 and 5 for order 2 or
// higher; orders above 2 still fill only these.
void OdGeNurbSurface::evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  if (m_points.isEmpty())
  {
    // An empty surface answers with the origin and identity vectors, in as many slots as the order
    // asks for.
    point = OdGePoint3d::kOrigin;
    for (int i = 0; i < (derivOrd >= 2 ? 5 : derivOrd >= 1 ? 2 : 0); ++i)
      derivs[i] = OdGeVector3d::kIdentity;
    return;
  }
  const Handle(Geom_BSplineSurface)& s = m_eval->surface;
  gp_Pnt p;
  gp_Vec du, dv, duu, dvv, duv;
  if (derivOrd >= 2)
  {
    s->D2(u, v, p, du, dv, duu, dvv, duv);
    derivs[2] = GeOcc::fromOcc(duu);
    derivs[3] = GeOcc::fromOcc(duv);
    derivs[4] = GeOcc::fromOcc(dvv);
  }
  else if (derivOrd >= 1)
    s->D1(u, v, p, du, dv);
  else
    s->D0(u, v, p);
  point = GeOcc::fromOcc(p);
  if (derivOrd >= 1)
  {
    derivs[0] = GeOcc::fromOcc(du);
    derivs[1] = GeOcc::fromOcc(dv);
  }
}

// The usable range runs from knot degree to knot count in each direction; degree 2 with 4 points
// and knots 0 0 0 1 2 2 2 gives [0, 2].
void OdGeNurbSurface::getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const
{
  if (m_points.isEmpty())
  {
    intrvlU.set(0.0, 0.0);
    intrvlV.set(0.0, 0.0);
    return;
  }
  intrvlU.set(m_uKnots[m_degreeU], m_uKnots[m_numU]);
  intrvlV.set(m_vKnots[m_degreeV], m_vKnots[m_numV]);
}

// Trims the surface to a sub-rectangle of its envelope. Both intervals must be bounded, may
// overshoot the current envelope by at most that direction's knot tolerance, and must be longer
// than that tolerance; otherwise it returns false and nothing changes.
bool OdGeNurbSurface::setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV)
{
  OdGeInterval iu, iv;
  getEnvelopeImpl(iu, iv);
  const double tu = m_uKnots.tolerance(), tv = m_vKnots.tolerance();
  if (m_points.isEmpty() || !intrvlU.isBounded() || !intrvlV.isBounded() || intrvlU.lowerBound() < iu.lowerBound() - tu
      || intrvlU.upperBound() > iu.upperBound() + tu || intrvlV.lowerBound() < iv.lowerBound() - tv
      || intrvlV.upperBound() > iv.upperBound() + tv || !(intrvlU.length() > tu) || !(intrvlV.length() > tv))
    return false;
  // Segment is applied to a copy, so a failure leaves both the stored definition and m_eval
  // untouched.
  Handle(Geom_BSplineSurface) s = Handle(Geom_BSplineSurface)::DownCast(m_eval->surface->Copy());
  try
  {
    // The requested bounds are clamped to the envelope because the test above lets them exceed it
    // by up to the knot tolerance.
    s->Segment(std::max(intrvlU.lowerBound(), iu.lowerBound()), std::min(intrvlU.upperBound(), iu.upperBound()),
               std::max(intrvlV.lowerBound(), iv.lowerBound()), std::min(intrvlV.upperBound(), iv.upperBound()));
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
  TColStd_Array1OfReal uValues(1, s->NbUKnots()), vValues(1, s->NbVKnots());
  TColStd_Array1OfInteger uMults(1, s->NbUKnots()), vMults(1, s->NbVKnots());
  s->UKnots(uValues);
  s->VKnots(vValues);
  s->UMultiplicities(uMults);
  s->VMultiplicities(vMults);
  // The new knot vectors keep the old tolerances. Counts, points and weights are then re-read from
  // the segmented copy, in the same row-major order that set uses.
  m_uKnots = GeOcc::flatKnots(uValues, uMults, m_uKnots.tolerance());
  m_vKnots = GeOcc::flatKnots(vValues, vMults, m_vKnots.tolerance());
  m_numU = s->NbUPoles();
  m_numV = s->NbVPoles();
  // Weights are re-read only for a surface that already had them, so a non-rational surface stays
  // non-rational.
  const bool rational = !m_weights.isEmpty();
  m_points.clear();
  m_weights.clear();
  for (int i = 1; i <= m_numU; ++i)
    for (int j = 1; j <= m_numV; ++j)
    {
      m_points.push_back(GeOcc::fromOcc(s->Pole(i, j)));
      if (rational)
        m_weights.push_back(s->Weight(i, j));
    }
  // The evaluator is rebuilt from the rewritten definition rather than reusing the segmented copy.
  rebuild();
  return true;
}

// Projects the point onto the surface within the envelope, refines the nearest solution, and lets
// a strictly nearer corner override it. If the projection finds nothing or throws, it falls back
// to the base class's search.
OdGePoint2d OdGeNurbSurface::paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const
{
  if (m_points.isEmpty())
    return OdGePoint2d::kOrigin;
  OdGeInterval iu, iv;
  getEnvelopeImpl(iu, iv);
  try
  {
    GeomAPI_ProjectPointOnSurf proj(GeOcc::toOcc(point), m_eval->surface, iu.lowerBound(), iu.upperBound(),
                                    iv.lowerBound(), iv.upperBound());
    if (proj.NbPoints() > 0)
    {
      double u, v;
      proj.LowerDistanceParameters(u, v);
      // Newton steps polish the projection; as it reports interior extrema only, a nearer corner wins.
      OdGePoint2d best = refineParam(point, OdGePoint2d(u, v));
      double bestD = evalPoint(best).distanceTo(point);
      const double u0 = iu.lowerBound(), u1 = iu.upperBound(), v0 = iv.lowerBound(), v1 = iv.upperBound();
      for (const OdGePoint2d& corner : {OdGePoint2d(u0, v0), OdGePoint2d(u1, v0), OdGePoint2d(u0, v1), OdGePoint2d(u1, v1)})
      {
        const double d = evalPoint(corner).distanceTo(point);
        // The 1e-12 margin means a corner replaces the refined point only when it is strictly
        // nearer, so ties keep the interior answer.
        if (d < bestD - 1e-12)
        {
          best = corner;
          bestD = d;
        }
      }
      return best;
    }
  }
  catch (const Standard_Failure&)
  {
  }
  return OdGeSurface::paramOfImpl(point, tol);
}

// Only the control points move; knots and weights are kept. The evaluator must be rebuilt or it
// would still evaluate the old points.
void OdGeNurbSurface::transformByImpl(const OdGeMatrix3d& xfm)
{
  for (OdGePoint3d& p : m_points)
    p.transformBy(xfm);
  rebuild();
}

// ---- OdGeExternalBoundedSurface

OdGeExternalBoundedSurface::OdGeExternalBoundedSurface() {}

// Holds its own copy of the base surface, made through copy() and owned by m_base.
OdGeExternalBoundedSurface::OdGeExternalBoundedSurface(const OdGeSurface& baseSurface)
  : m_base(static_cast<OdGeSurface*>(baseSurface.copy()))
{
}

// Takes ownership of the given base; a null pointer gives a surface without a base.
OdGeExternalBoundedSurface::OdGeExternalBoundedSurface(std::unique_ptr<OdGeSurface> baseSurface)
  : m_base(std::move(baseSurface))
{
}

// Deep copy: the base is cloned through copy(), and a missing base stays missing.
OdGeExternalBoundedSurface::OdGeExternalBoundedSurface(const OdGeExternalBoundedSurface& source)
  : OdGeSurface(source), m_base(source.m_base ? static_cast<OdGeSurface*>(source.m_base->copy()) : nullptr)
{
}

// The self-assignment guard matters because reset would otherwise delete the base before it is
// copied.
OdGeExternalBoundedSurface& OdGeExternalBoundedSurface::operator=(const OdGeExternalBoundedSurface& source)
{
  if (this != &source)
  {
    OdGeSurface::operator=(source);
    m_base.reset(source.m_base ? static_cast<OdGeSurface*>(source.m_base->copy()) : nullptr);
  }
  return *this;
}

// The caller owns the returned copy and must delete it; surfaceDef is null when there is no base.
void OdGeExternalBoundedSurface::getBaseSurface(OdGeSurface*& surfaceDef) const
{
  surfaceDef = m_base ? static_cast<OdGeSurface*>(m_base->copy()) : nullptr;
}

// Two surfaces are equal when neither has a base, or both do and the bases compare equal within
// tol; !m_base != !o.m_base is true when exactly one of them has a base.
bool OdGeExternalBoundedSurface::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeExternalBoundedSurface& o = static_cast<const OdGeExternalBoundedSurface&>(other);
  if (!isEqualSurface(o) || !m_base != !o.m_base)
    return false;
  return !m_base || m_base->isEqualTo(*o.m_base, tol);
}

// Forwards to the base. Without one it gives the same placeholder values as an empty NURBS
// surface, so derivs needs the same slot counts.
void OdGeExternalBoundedSurface::evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const
{
  if (m_base)
  {
    m_base->evaluate(u, v, derivOrd, point, derivs);
    return;
  }
  point = OdGePoint3d::kOrigin;
  for (int i = 0; i < (derivOrd >= 2 ? 5 : derivOrd >= 1 ? 2 : 0); ++i)
    derivs[i] = OdGeVector3d::kIdentity;
}

void OdGeExternalBoundedSurface::getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const
{
  if (m_base)
    m_base->getEnvelopeImpl(intrvlU, intrvlV);
  else
  {
    intrvlU.set(0.0, 0.0);
    intrvlV.set(0.0, 0.0);
  }
}

// Without a base nothing can be trimmed, so it reports failure.
bool OdGeExternalBoundedSurface::setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV)
{
  return m_base && m_base->setEnvelopeImpl(intrvlU, intrvlV);
}

OdGePoint2d OdGeExternalBoundedSurface::paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const
{
  // Returns the origin when there is no base to project onto.
  return m_base ? m_base->paramOfImpl(point, tol) : OdGePoint2d::kOrigin;
}

// The base's own reversal counts as part of its parameterisation's handedness here.
bool OdGeExternalBoundedSurface::leftHanded() const { return m_base && (m_base->leftHanded() != m_base->m_reversed); }

// Calls the base's public transformBy rather than its Impl; without a base this does nothing.
void OdGeExternalBoundedSurface::transformByImpl(const OdGeMatrix3d& xfm)
{
  if (m_base)
    m_base->transformBy(xfm);
}
