// NURBS surface: degrees, flat knot vectors and control points in both directions, optional weights.
// Control point (iu, iv) is at index iu * numControlPointsInV + iv.
#pragma once
#include "Ge/GeKnotVector.h"
#include "Ge/GeSurface.h"
#include <memory>

class OdGeCurve3d;
class OdGeNurbsSurfaceEval;

class OdGeNurbSurface : public OdGeSurface
{
public:
  OdGeNurbSurface(); // no control points: evaluates to the origin over [0, 0] x [0, 0]
  // propsInU and propsInV are OdGe::NurbSurfaceProperties bits (0 is taken as open; kPeriodic is recorded).
  // Throws OdError eInvalidInput unless each direction is a valid NURBS definition (see OdGeNurbCurve3d), the
  // control points number numControlPointsInU * numControlPointsInV and the weights are absent or one per point.
  OdGeNurbSurface(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
                  int numControlPointsInV, const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                  const OdGeKnotVector& uKnots, const OdGeKnotVector& vKnots, const OdGeTol& tol = OdGeContext::gTol);

  OdGeNurbSurface& set(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
                       int numControlPointsInV, const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                       const OdGeKnotVector& uKnots, const OdGeKnotVector& vKnots,
                       const OdGeTol& tol = OdGeContext::gTol);
  void getDefinition(int& degreeInU, int& degreeInV, int& propsInU, int& propsInV, int& numControlPointsInU,
                     int& numControlPointsInV, OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights,
                     OdGeKnotVector& uKnots, OdGeKnotVector& vKnots) const;

  int degreeInU() const { return m_degreeU; }
  int degreeInV() const { return m_degreeV; }
  int numControlPointsInU() const { return m_numU; }
  int numControlPointsInV() const { return m_numV; }
  int numKnotsInU() const { return m_uKnots.length(); }
  int numKnotsInV() const { return m_vKnots.length(); }
  void getUKnots(OdGeKnotVector& uKnots) const { uKnots = m_uKnots; }
  void getVKnots(OdGeKnotVector& vKnots) const { vKnots = m_vKnots; }
  OdGePoint3d controlPointAt(int indexU, int indexV) const { return m_points[indexU * m_numV + indexV]; }
  void getControlPoints(OdGePoint3dArray& points) const { points = m_points; }
  // 1 for a non-rational surface.
  double weightAt(int indexU, int indexV) const;
  void getWeights(OdGeDoubleArray& weights) const { weights = m_weights; }
  bool isRationalInU() const { return !m_weights.isEmpty(); }
  bool isRationalInV() const { return !m_weights.isEmpty(); }
  bool isPeriodicInU(double& period) const;
  bool isPeriodicInV(double& period) const;
  // kPoleAtMin when the curve of constant u at the start of the u range collapses to a point, kPoleAtMax at the
  // end, kPoleAtBoth for both, kNoPoles for neither (singularityInV likewise for curves of constant v).
  int singularityInU() const;
  int singularityInV() const;

  // The curve of constant u (byU) or of constant v at param, as a new NURBS curve; null outside the range.
  OdGeCurve3d* makeIsoparamCurve(bool byU, double param) const;
  // paramOf finished with Newton steps to full precision.
  OdGePoint2d paramOfPrec(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;

  OdGe::EntityId type() const override { return OdGe::kNurbSurface; }
  OdGeEntity3d* copy() const override { return new OdGeNurbSurface(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const override;
  void getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const override;
  // Intervals inside the knot ranges trim the surface (control points and knots change, parameters stay).
  bool setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV) override;
  OdGePoint2d paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;
  void transformByImpl(const OdGeMatrix3d& xfm) override;

private:
  void rebuild();
  int singularity(bool inU) const;

  int m_degreeU;
  int m_degreeV;
  int m_propsU;
  int m_propsV;
  int m_numU;
  int m_numV;
  OdGePoint3dArray m_points;
  OdGeDoubleArray m_weights;
  OdGeKnotVector m_uKnots;
  OdGeKnotVector m_vKnots;
  std::shared_ptr<const OdGeNurbsSurfaceEval> m_eval; // shared by copies; rebuilt on every change
};
