// Base of every geometric entity in space.
#pragma once
#include "Ge/Ge.h"
#include "Ge/GeMatrix3d.h"

class OdGePlane;
class OdGeLine3d;

class OdGeEntity3d
{
public:
  virtual ~OdGeEntity3d() {}

  virtual OdGe::EntityId type() const = 0;
  // Whether this entity is of kind entType or of a kind derived from it.
  virtual bool isKindOf(OdGe::EntityId entType) const;
  // A new entity of the same class; the caller owns it.
  virtual OdGeEntity3d* copy() const = 0;
  // Same class and the same defining data within tol (so also the same parameterisation).
  virtual bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const = 0;
  bool operator==(const OdGeEntity3d& other) const { return isEqualTo(other); }
  bool operator!=(const OdGeEntity3d& other) const { return !isEqualTo(other); }

  // A transformation that the entity kind cannot take (a non-uniform scaling of a circle) throws OdError eInvalidInput.
  OdGeEntity3d& transformBy(const OdGeMatrix3d& xfm) { transformByImpl(xfm); return *this; }
  OdGeEntity3d& translateBy(const OdGeVector3d& translateVec);
  OdGeEntity3d& rotateBy(double angle, const OdGeVector3d& vect, const OdGePoint3d& wrtPoint = OdGePoint3d::kOrigin);
  OdGeEntity3d& mirror(const OdGePlane& plane);
  OdGeEntity3d& scaleBy(double scaleFactor, const OdGePoint3d& wrtPoint = OdGePoint3d::kOrigin);

  bool isOn(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const { return isOnImpl(point, tol); }

protected:
  OdGeEntity3d() {}
  OdGeEntity3d(const OdGeEntity3d&) = default;
  OdGeEntity3d& operator=(const OdGeEntity3d&) = default;

  virtual void transformByImpl(const OdGeMatrix3d& xfm) = 0;
  virtual bool isOnImpl(const OdGePoint3d& point, const OdGeTol& tol) const = 0;
};
