// Polyline in space through fit points; vertex i lies at parameter knot i (0, 1, 2, ... unless knots are given)
// and the curve runs straight between vertices.
#pragma once
#include "Ge/GeCurve3d.h"
#include "Ge/GeKnotVector.h"

class OdGePolyline3d : public OdGeCurve3d
{
public:
  OdGePolyline3d(); // no points
  explicit OdGePolyline3d(const OdGePoint3dArray& points);
  // One strictly increasing knot per point; throws OdError eInvalidInput otherwise.
  OdGePolyline3d(const OdGeKnotVector& knots, const OdGePoint3dArray& points);

  int numFitPoints() const { return int(m_points.size()); }
  OdGePoint3d fitPointAt(int index) const { return m_points[index]; }
  OdGePolyline3d& setFitPointAt(int index, const OdGePoint3d& point);
  void getFitPoints(OdGePoint3dArray& points) const { points = m_points; }
  const OdGeKnotVector& knots() const { return m_knots; }

  OdGe::EntityId type() const override { return OdGe::kPolyline3d; }
  OdGeEntity3d* copy() const override { return new OdGePolyline3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void getIntervalImpl(OdGeInterval& interval) const override;
  // Mirrors the knots within their range and reverses the points; the range stays.
  void reverseParamImpl() override;
  void evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const override;
  double paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  void transformByImpl(const OdGeMatrix3d& xfm) override;
  // One new line segment per span (with the span's parameters).
  bool explodeImpl(OdGeVoidPointerArray& explodedCurves, OdGeIntArray& newExplodedCurve,
                   const OdGeInterval* interval) const override;

private:
  int spanAt(double param) const;

  OdGeKnotVector m_knots;
  OdGePoint3dArray m_points;
};
