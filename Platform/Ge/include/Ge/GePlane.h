// Plane: unbounded until an envelope is set.
#pragma once
#include "Ge/GePlanarEnt.h"

class OdGeLine3d;

class OdGePlane : public OdGePlanarEnt
{
public:
  OdGePlane(); // the XY plane
  // Axes from the normal: uAxis = normal.perpVector(), vAxis = normal x uAxis, both of unit length.
  OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& normal);
  // Axes as given (not normalised).
  OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis);
  // Through three points: origin org, uAxis = uPnt - org, vAxis = vPnt - org.
  OdGePlane(const OdGePoint3d& uPnt, const OdGePoint3d& org, const OdGePoint3d& vPnt);

  static const OdGePlane kXYPlane;
  static const OdGePlane kYZPlane;
  static const OdGePlane kZXPlane;

  OdGePlane& set(const OdGePoint3d& origin, const OdGeVector3d& normal);
  OdGePlane& set(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis);
  OdGePlane& set(const OdGePoint3d& uPnt, const OdGePoint3d& org, const OdGePoint3d& vPnt);

  // Positive on the side the normal points to.
  double signedDistanceTo(const OdGePoint3d& point) const;
  // The common line of two planes, directed along this normal x other normal, through the point of it nearest
  // to this plane's origin; false when the planes are parallel.
  bool intersectWith(const OdGePlane& otherPlane, OdGeLine3d& resLine, const OdGeTol& tol = OdGeContext::gTol) const;
  using OdGePlanarEnt::intersectWith;
  void getCoefficients(double& a, double& b, double& c, double& d) const;

  OdGe::EntityId type() const override { return OdGe::kPlane; }
  OdGeEntity3d* copy() const override { return new OdGePlane(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const override;
  bool setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV) override;

private:
  OdGeInterval m_uRange;
  OdGeInterval m_vRange;
};
