// Unbounded straight line in space; the point at parameter t is point + t * vector.
#pragma once
#include "Ge/GeLinearEnt3d.h"

class OdGeLine3d : public OdGeLinearEnt3d
{
public:
  OdGeLine3d(); // the x axis
  OdGeLine3d(const OdGePoint3d& point, const OdGeVector3d& vect);
  // Through point1 (parameter 0) and point2 (parameter 1).
  OdGeLine3d(const OdGePoint3d& point1, const OdGePoint3d& point2);

  static const OdGeLine3d kXAxis;
  static const OdGeLine3d kYAxis;
  static const OdGeLine3d kZAxis;

  OdGeLine3d& set(const OdGePoint3d& point, const OdGeVector3d& vect);
  OdGeLine3d& set(const OdGePoint3d& point1, const OdGePoint3d& point2);

  OdGe::EntityId type() const override { return OdGe::kLine3d; }
  OdGeEntity3d* copy() const override { return new OdGeLine3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  // The line keeps no range; reversing negates the vector so that t maps to -t.
  void reverseParamImpl() override { m_vector.negate(); }
};
