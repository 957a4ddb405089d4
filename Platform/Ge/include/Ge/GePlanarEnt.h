// Base of planar surfaces: an origin and two axes, the point at (u, v) being origin + u * uAxis + v * vAxis.
#pragma once
#include "Ge/GeSurface.h"

class OdGeLinearEnt3d;

class OdGePlanarEnt : public OdGeSurface
{
public:
  // Unit normal uAxis x vAxis, negated when the normal is reversed.
  OdGeVector3d normal() const;
  OdGePoint3d pointOnPlane() const { return m_origin; }
  void getCoordSystem(OdGePoint3d& origin, OdGeVector3d& axis1, OdGeVector3d& axis2) const;
  bool intersectWith(const OdGeLinearEnt3d& line, OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isParallelTo(const OdGePlanarEnt& plane, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isCoplanarTo(const OdGePlanarEnt& plane, const OdGeTol& tol = OdGeContext::gTol) const;

protected:
  OdGePlanarEnt(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis);

  void evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const override;
  OdGePoint2d paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;
  // On the plane and within the envelope.
  bool isOnImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;
  bool isClosedImpl(bool inU, const OdGeTol& tol) const override;
  void transformByImpl(const OdGeMatrix3d& xfm) override;
  bool isEqualPlanar(const OdGePlanarEnt& other, const OdGeTol& tol) const;

  OdGePoint3d m_origin;
  OdGeVector3d m_uAxis;
  OdGeVector3d m_vAxis;
};
