// Bounded straight segment in space: the start point at parameter 0 and the end point at 1 unless an interval is set.
#pragma once
#include "Ge/GeLinearEnt3d.h"

class OdGeLineSeg3d : public OdGeLinearEnt3d
{
public:
  OdGeLineSeg3d(); // from the origin to (1, 0, 0)
  OdGeLineSeg3d(const OdGePoint3d& startPoint, const OdGePoint3d& endPoint);

  OdGeLineSeg3d& set(const OdGePoint3d& startPoint, const OdGePoint3d& endPoint);

  OdGePoint3d startPoint() const;
  OdGePoint3d endPoint() const;
  OdGePoint3d midPoint() const;
  using OdGeCurve3d::length;
  double length() const;

  OdGe::EntityId type() const override { return OdGe::kLineSeg3d; }
  OdGeEntity3d* copy() const override { return new OdGeLineSeg3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  // Any bounded interval is taken: the segment becomes the part of its line over it.
  bool setIntervalImpl(const OdGeInterval& interval) override;
  // Keeps the interval [a, b]; the point at t moves to a + b - t.
  void reverseParamImpl() override;
};
