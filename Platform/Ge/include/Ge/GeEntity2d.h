// Base of every geometric entity in the plane.
#pragma once
#include "Ge/Ge.h"
#include "Ge/GeMatrix2d.h"

class OdGeEntity2d
{
public:
  virtual ~OdGeEntity2d() {}

  virtual OdGe::EntityId type() const = 0;
  virtual bool isKindOf(OdGe::EntityId entType) const;
  // A new entity of the same class; the caller owns it.
  virtual OdGeEntity2d* copy() const = 0;
  // Same class and the same defining data within tol.
  virtual bool isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol = OdGeContext::gTol) const = 0;
  bool operator==(const OdGeEntity2d& other) const { return isEqualTo(other); }
  bool operator!=(const OdGeEntity2d& other) const { return !isEqualTo(other); }

  // A transformation that the entity kind cannot take throws OdError eInvalidInput.
  OdGeEntity2d& transformBy(const OdGeMatrix2d& xfm) { transformByImpl(xfm); return *this; }
  OdGeEntity2d& translateBy(const OdGeVector2d& translateVec);
  OdGeEntity2d& rotateBy(double angle, const OdGePoint2d& wrtPoint = OdGePoint2d::kOrigin);
  OdGeEntity2d& scaleBy(double scaleFactor, const OdGePoint2d& wrtPoint = OdGePoint2d::kOrigin);

  bool isOn(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const { return isOnImpl(point, tol); }

protected:
  OdGeEntity2d() {}
  OdGeEntity2d(const OdGeEntity2d&) = default;
  OdGeEntity2d& operator=(const OdGeEntity2d&) = default;

  virtual void transformByImpl(const OdGeMatrix2d& xfm) = 0;
  virtual bool isOnImpl(const OdGePoint2d& point, const OdGeTol& tol) const = 0;
};
