// Bounded straight segment in the plane: the start point at parameter 0 and the end point at 1 unless an interval is set.
#pragma once
#include "Ge/GeLinearEnt2d.h"

class OdGeLineSeg2d : public OdGeLinearEnt2d
{
public:
  OdGeLineSeg2d(); // from the origin to (1, 0)
  OdGeLineSeg2d(const OdGePoint2d& startPoint, const OdGePoint2d& endPoint);

  OdGeLineSeg2d& set(const OdGePoint2d& startPoint, const OdGePoint2d& endPoint);

  OdGePoint2d startPoint() const;
  OdGePoint2d endPoint() const;
  OdGePoint2d midPoint() const;
  using OdGeCurve2d::length;
  double length() const;

  OdGe::EntityId type() const override { return OdGe::kLineSeg2d; }
  OdGeEntity2d* copy() const override { return new OdGeLineSeg2d(*this); }
  bool isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  bool setIntervalImpl(const OdGeInterval& interval) override;
  // Keeps the interval [a, b]; the point at t moves to a + b - t.
  void reverseParamImpl() override;
};
