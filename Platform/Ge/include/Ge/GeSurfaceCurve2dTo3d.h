// Curve in space given as a curve in a surface's parameter space: the point at t is surface(uvCurve(t)).
#pragma once
#include "Ge/GeCurve2d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeSurface.h"
#include "OdaCommon.h"
#include <memory>

class OdGeSurfaceCurve2dTo3d : public OdGeCurve3d
{
public:
  // Keeps copies of both.
  OdGeSurfaceCurve2dTo3d(const OdGeCurve2d& uvCurve, const OdGeSurface& surface);
  // The same from pointers: both are copied and the caller keeps its objects whatever ownFlags says.
  // Throws OdError eInvalidInput for a null pointer.
  OdGeSurfaceCurve2dTo3d(const OdGeCurve2d* uvCurve, const OdGeSurface* surface, OdUInt32 ownFlags);
  OdGeSurfaceCurve2dTo3d(const OdGeSurfaceCurve2dTo3d& source);
  OdGeSurfaceCurve2dTo3d& operator=(const OdGeSurfaceCurve2dTo3d& source);

  const OdGeCurve2d* curve2d() const { return m_uv.get(); }
  const OdGeSurface* surface() const { return m_surface.get(); }

  OdGe::EntityId type() const override { return OdGe::kSurfaceCurve2dTo3d; }
  OdGeEntity3d* copy() const override { return new OdGeSurfaceCurve2dTo3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void getIntervalImpl(OdGeInterval& interval) const override { m_uv->getInterval(interval); }
  bool setIntervalImpl(const OdGeInterval& interval) override { return m_uv->setInterval(interval); }
  void reverseParamImpl() override { m_uv->reverseParam(); }
  void evaluate(double param, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const override;
  void transformByImpl(const OdGeMatrix3d& xfm) override { m_surface->transformBy(xfm); }

private:
  std::unique_ptr<OdGeCurve2d> m_uv;
  std::unique_ptr<OdGeSurface> m_surface;
};
