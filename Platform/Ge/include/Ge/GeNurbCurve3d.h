// NURBS curve in space, given by degree, flat knot vector, control points, optional weights and a periodic flag.
// Evaluation runs over [knot[degree], knot[numControlPoints]], so clamped and unclamped knot vectors both work.
#pragma once
#include "Ge/GeCurve3d.h"
#include "Ge/GeKnotVector.h"
#include <memory>

class OdGeLineSeg3d;
class OdGeNurbsCurveEval3d;

class OdGeNurbCurve3d : public OdGeCurve3d
{
public:
  OdGeNurbCurve3d(); // no control points: evaluates to the origin over [0, 0]
  // Throws OdError eInvalidInput unless degree >= 1, there are at least degree + 1 control points, the knot vector
  // is non-decreasing with numControlPoints + degree + 1 knots, no inner knot is repeated more than degree times,
  // and the weights are either absent or one positive weight per control point.
  OdGeNurbCurve3d(int degree, const OdGeKnotVector& knots, const OdGePoint3dArray& controlPoints, bool isPeriodic = false);
  OdGeNurbCurve3d(int degree, const OdGeKnotVector& knots, const OdGePoint3dArray& controlPoints,
                  const OdGeDoubleArray& weights, bool isPeriodic = false);
  // Degree 1 with the knots 0, 0, 1, 1: the same parameterisation as the segment.
  explicit OdGeNurbCurve3d(const OdGeLineSeg3d& lineSeg);

  OdGeNurbCurve3d& set(int degree, const OdGeKnotVector& knots, const OdGePoint3dArray& controlPoints,
                       const OdGeDoubleArray& weights, bool isPeriodic = false);
  void getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotVector& knots,
                         OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights) const;

  int degree() const { return m_degree; }
  int order() const { return m_degree + 1; }
  bool isRational() const { return !m_weights.isEmpty(); }
  int numKnots() const { return m_knots.length(); }
  double knotAt(int i) const { return m_knots[i]; }
  const OdGeKnotVector& knots() const { return m_knots; }
  void getKnots(OdGeKnotVector& knots) const { knots = m_knots; }
  int numControlPoints() const { return int(m_points.size()); }
  OdGePoint3d controlPointAt(int i) const { return m_points[i]; }
  OdGeNurbCurve3d& setControlPointAt(int i, const OdGePoint3d& point);
  void getControlPoints(OdGePoint3dArray& points) const { points = m_points; }
  int numWeights() const { return int(m_weights.size()); }
  // 1 for a non-rational curve.
  double weightAt(int i) const;
  OdGeNurbCurve3d& setWeightAt(int i, double weight);
  void getWeights(OdGeDoubleArray& weights) const { weights = m_weights; }
  double startParam() const;
  double endParam() const;
  OdGePoint3d startPoint() const { return evalPoint(startParam()); }
  OdGePoint3d endPoint() const { return evalPoint(endParam()); }

  // Cuts the curve to [newStartParam, newEndParam] (knots and control points change, parameters stay).
  OdGeNurbCurve3d& hardTrimByParams(double newStartParam, double newEndParam);

  // A NURBS form of the curve within tol, or null when none is found; the caller owns it. Segments, polylines,
  // arcs and NURBS convert exactly (arcs get a rational form whose parameter is not the angle unless
  // sameParametrization is set); composite curves piece by piece, joined at their joints on the composite's
  // parameters; other curves are fitted through their points at their own parameters, piece by piece between
  // the corners where their first derivative jumps.
  static OdGeNurbCurve3d* convertFrom(const OdGeCurve3d* source, const OdGeTol& tol = OdGeContext::gTol,
                                      bool sameParametrization = false);

  OdGe::EntityId type() const override { return OdGe::kNurbCurve3d; }
  OdGeEntity3d* copy() const override { return new OdGeNurbCurve3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void getIntervalImpl(OdGeInterval& interval) const override;
  // A bounded interval inside the knot range trims the curve (hardTrimByParams); others are refused.
  bool setIntervalImpl(const OdGeInterval& interval) override;
  // Mirrors the knots within their range and reverses the control points and weights; the range stays.
  void reverseParamImpl() override;
  void evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const override;
  double paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;
  // Integrated knot span by knot span.
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  bool isPeriodicImpl(double& period) const override;
  void transformByImpl(const OdGeMatrix3d& xfm) override;

private:
  template <class> friend struct GeNurbsOps;
  void rebuild();

  int m_degree;
  bool m_periodic;
  OdGeKnotVector m_knots;
  OdGePoint3dArray m_points;
  OdGeDoubleArray m_weights;
  std::shared_ptr<const OdGeNurbsCurveEval3d> m_eval; // shared by copies; rebuilt on every change
};
