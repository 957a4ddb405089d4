// Bounded surface of an outside modeller (the faces of ACIS data): a base surface that the face lies on.
// Evaluation and parameters are the base surface's.
#pragma once
#include "Ge/GeSurface.h"
#include <memory>

class OdGeExternalBoundedSurface : public OdGeSurface
{
public:
  OdGeExternalBoundedSurface(); // without a base surface: evaluates to the origin
  // Keeps a copy of baseSurface.
  explicit OdGeExternalBoundedSurface(const OdGeSurface& baseSurface);
  // Keeps baseSurface itself.
  explicit OdGeExternalBoundedSurface(std::unique_ptr<OdGeSurface> baseSurface);
  OdGeExternalBoundedSurface(const OdGeExternalBoundedSurface& source);
  OdGeExternalBoundedSurface& operator=(const OdGeExternalBoundedSurface& source);

  // A new copy of the base surface (the caller deletes it), or null when there is none.
  void getBaseSurface(OdGeSurface*& surfaceDef) const;
  bool hasBaseSurface() const { return m_base != nullptr; }
  // The base surface itself, handed over to the caller: this one keeps none.
  OdGeSurface* releaseBaseSurface() { return m_base.release(); }

  OdGe::EntityId type() const override { return OdGe::kExternalBoundedSurface; }
  OdGeEntity3d* copy() const override { return new OdGeExternalBoundedSurface(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const override;
  void getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const override;
  bool setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV) override;
  OdGePoint2d paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;
  bool leftHanded() const override;
  void transformByImpl(const OdGeMatrix3d& xfm) override;

private:
  std::unique_ptr<OdGeSurface> m_base;
};
