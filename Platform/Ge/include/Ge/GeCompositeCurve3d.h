// Chain of curves in space. The pieces follow one another in the parameter: piece i covers
// [T_i, T_i + length of its interval], with T_0 = 0, and its own parameter runs along it unchanged in scale.
#pragma once
#include "Ge/GeCurve3dPtrArray.h"

class OdGeCompositeCurve3d : public OdGeCurve3d
{
public:
  OdGeCompositeCurve3d(); // no pieces
  // Keeps copies of the curves; unbounded curves are refused (OdError eInvalidInput).
  explicit OdGeCompositeCurve3d(const OdGeCurve3dPtrArray& curveList);
  OdGeCompositeCurve3d(const OdGeCompositeCurve3d& source);
  OdGeCompositeCurve3d& operator=(const OdGeCompositeCurve3d& source);

  OdGeCompositeCurve3d& setCurveList(const OdGeCurve3dPtrArray& curveList);
  // The pieces (shared with this curve).
  void getCurveList(OdGeCurve3dPtrArray& curveList) const { curveList = m_curves; }
  int numCurves() const { return int(m_curves.size()); }
  // Parameter of the piece whose range holds param, and the piece's index.
  double globalToLocalParam(double param, int& segNum) const;
  double localToGlobalParam(double param, int segNum) const;

  OdGe::EntityId type() const override { return OdGe::kCompositeCrv3d; }
  OdGeEntity3d* copy() const override { return new OdGeCompositeCurve3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void getIntervalImpl(OdGeInterval& interval) const override;
  // Reverses the order and each piece.
  void reverseParamImpl() override;
  void evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const override;
  double paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  void transformByImpl(const OdGeMatrix3d& xfm) override;
  // A copy of each piece.
  bool explodeImpl(OdGeVoidPointerArray& explodedCurves, OdGeIntArray& newExplodedCurve,
                   const OdGeInterval* interval) const override;

private:
  void measure();

  OdGeCurve3dPtrArray m_curves;
  OdGeDoubleArray m_starts; // T_i, and the end of the last piece
};
