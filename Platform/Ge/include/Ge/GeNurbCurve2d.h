// NURBS curve in the plane, given by degree, flat knot vector, control points, optional weights and a periodic flag.
// Evaluation runs over [knot[degree], knot[numControlPoints]], so clamped and unclamped knot vectors both work.
#pragma once
#include "Ge/GeCurve2d.h"
#include "Ge/GeKnotVector.h"
#include <memory>

class OdGeLineSeg2d;
class OdGeNurbsCurveEval2d;

class OdGeNurbCurve2d : public OdGeCurve2d
{
public:
  OdGeNurbCurve2d(); // no control points: evaluates to the origin over [0, 0]
  // Throws OdError eInvalidInput unless degree >= 1, there are at least degree + 1 control points, the knot vector
  // is non-decreasing with numControlPoints + degree + 1 knots, no inner knot is repeated more than degree times,
  // and the weights are either absent or one positive weight per control point.
  OdGeNurbCurve2d(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& controlPoints, bool isPeriodic = false);
  OdGeNurbCurve2d(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& controlPoints,
                  const OdGeDoubleArray& weights, bool isPeriodic = false);
  // Degree 1 with the knots 0, 0, 1, 1: the same parameterisation as the segment.
  explicit OdGeNurbCurve2d(const OdGeLineSeg2d& lineSeg);

  OdGeNurbCurve2d& set(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& controlPoints,
                       const OdGeDoubleArray& weights, bool isPeriodic = false);
  void getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotVector& knots,
                         OdGePoint2dArray& controlPoints, OdGeDoubleArray& weights) const;

  int degree() const { return m_degree; }
  int order() const { return m_degree + 1; }
  bool isRational() const { return !m_weights.isEmpty(); }
  int numKnots() const { return m_knots.length(); }
  double knotAt(int i) const { return m_knots[i]; }
  const OdGeKnotVector& knots() const { return m_knots; }
  void getKnots(OdGeKnotVector& knots) const { knots = m_knots; }
  int numControlPoints() const { return int(m_points.size()); }
  OdGePoint2d controlPointAt(int i) const { return m_points[i]; }
  OdGeNurbCurve2d& setControlPointAt(int i, const OdGePoint2d& point);
  void getControlPoints(OdGePoint2dArray& points) const { points = m_points; }
  int numWeights() const { return int(m_weights.size()); }
  // 1 for a non-rational curve.
  double weightAt(int i) const;
  OdGeNurbCurve2d& setWeightAt(int i, double weight);
  void getWeights(OdGeDoubleArray& weights) const { weights = m_weights; }
  double startParam() const;
  double endParam() const;
  OdGePoint2d startPoint() const { return evalPoint(startParam()); }
  OdGePoint2d endPoint() const { return evalPoint(endParam()); }

  // Cuts the curve to [newStartParam, newEndParam] (knots and control points change, parameters stay).
  OdGeNurbCurve2d& hardTrimByParams(double newStartParam, double newEndParam);

  // A NURBS form of the curve within tol, or null when none is found; the caller owns it. Segments, polylines,
  // arcs and NURBS convert exactly (arcs get a rational form whose parameter is not the angle unless
  // sameParametrization is set); other curves are fitted through their points at their own parameters, piece
  // by piece between the corners where their first derivative jumps.
  static OdGeNurbCurve2d* convertFrom(const OdGeCurve2d* source, const OdGeTol& tol = OdGeContext::gTol,
                                      bool sameParametrization = false);
  // The same for the part of source over interval.
  static OdGeNurbCurve2d* convertFrom(const OdGeCurve2d* source, const OdGeInterval& interval, const OdGeTol& tol,
                                      bool sameParametrization);

  OdGe::EntityId type() const override { return OdGe::kNurbCurve2d; }
  OdGeEntity2d* copy() const override { return new OdGeNurbCurve2d(*this); }
  bool isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void getIntervalImpl(OdGeInterval& interval) const override;
  // A bounded interval inside the knot range trims the curve (hardTrimByParams); others are refused.
  bool setIntervalImpl(const OdGeInterval& interval) override;
  // Mirrors the knots within their range and reverses the control points and weights; the range stays.
  void reverseParamImpl() override;
  void evaluate(double param, int numDeriv, OdGePoint2d& point, OdGeVector2d* derivs) const override;
  double paramOfImpl(const OdGePoint2d& point, const OdGeTol& tol) const override;
  // Integrated knot span by knot span.
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  bool isPeriodicImpl(double& period) const override;
  void transformByImpl(const OdGeMatrix2d& xfm) override;

private:
  template <class> friend struct GeNurbsOps;
  void rebuild();

  int m_degree;
  bool m_periodic;
  OdGeKnotVector m_knots;
  OdGePoint2dArray m_points;
  OdGeDoubleArray m_weights;
  std::shared_ptr<const OdGeNurbsCurveEval2d> m_eval; // shared by copies; rebuilt on every change
};
