// Curve of an outside modeller (an ACIS edge curve); it may carry a curve of this library (its native curve).
#pragma once
#include "Ge/GeCurve3d.h"
#include <memory>

class OdGeExternalCurve3d : public OdGeCurve3d
{
public:
  OdGeExternalCurve3d(); // no native curve: evaluates to the origin over [0, 0]
  // Keeps a copy of the native curve.
  explicit OdGeExternalCurve3d(const OdGeCurve3d& nativeCurve);
  OdGeExternalCurve3d(const OdGeExternalCurve3d& source);
  OdGeExternalCurve3d& operator=(const OdGeExternalCurve3d& source);

  // A new copy of the native curve (the caller deletes it); false and null when there is none.
  bool isNativeCurve(OdGeCurve3d*& nativeCurve) const;

  OdGe::EntityId type() const override { return OdGe::kExternalCurve3d; }
  OdGeEntity3d* copy() const override { return new OdGeExternalCurve3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void getIntervalImpl(OdGeInterval& interval) const override;
  bool setIntervalImpl(const OdGeInterval& interval) override;
  void reverseParamImpl() override;
  void evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const override;
  double paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  void transformByImpl(const OdGeMatrix3d& xfm) override;

private:
  std::unique_ptr<OdGeCurve3d> m_native;
};
