// Base of parametric surfaces in space: evaluation with derivatives and normal, parameters of points, projection.
#pragma once
#include "Ge/GeEntity3d.h"
#include "Ge/GeInterval.h"
#include "Ge/GePoint2d.h"
#include "Ge/GePoint3dArray.h"
#include "Ge/GeVector3dArray.h"
#include "Ge/GeDoubleArray.h"

class OdGeSurface : public OdGeEntity3d
{
public:
  OdGePoint3d evalPoint(const OdGePoint2d& param) const;
  // derivatives: for derivOrd 1 the partials Su, Sv; for derivOrd 2 also Suu, Suv, Svv (orders above 2 give 2).
  OdGePoint3d evalPoint(const OdGePoint2d& param, int derivOrd, OdGeVector3dArray& derivatives) const;
  // normal: the unit normal, Su x Sv for right-handed kinds and Sv x Su for the left-handed ones (cylinders, cones,
  // spheres, tori, whose normal points outwards), negated when the normal is reversed.
  OdGePoint3d evalPoint(const OdGePoint2d& param, int derivOrd, OdGeVector3dArray& derivatives,
                        OdGeVector3d& normal) const;

  // Parameters of the point of the surface (within its envelope) nearest to point; for planes the parameters of
  // the orthogonal projection, whatever the envelope.
  OdGePoint2d paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const { return paramOfImpl(point, tol); }
  using OdGeEntity3d::isOn;
  bool isOn(const OdGePoint3d& point, OdGePoint2d& paramPoint, const OdGeTol& tol = OdGeContext::gTol) const;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  double distanceTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  // The foot of the perpendicular from point; false when the nearest point is not one (it lies on the boundary).
  bool project(const OdGePoint3d& point, OdGePoint3d& projection, const OdGeTol& tol = OdGeContext::gTol) const;

  bool isNormalReversed() const { return m_reversed; }
  OdGeSurface& reverseNormal() { m_reversed = !m_reversed; return *this; }

  void getEnvelope(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const { getEnvelopeImpl(intrvlU, intrvlV); }
  // False when the kind cannot take the intervals (an angular range wider than a full turn).
  bool setEnvelope(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV) { return setEnvelopeImpl(intrvlU, intrvlV); }
  bool isClosedInU(const OdGeTol& tol = OdGeContext::gTol) const { return isClosedImpl(true, tol); }
  bool isClosedInV(const OdGeTol& tol = OdGeContext::gTol) const { return isClosedImpl(false, tol); }

  // Poles: parameter values at which a whole iso-curve collapses to one point. uParams holds the u values whose
  // curve of constant u is a point (that point in uPoles), vParams and vPoles likewise. False when there is none.
  bool getPoles(OdGeDoubleArray& uParams, OdGeDoubleArray& vParams, OdGePoint3dArray& uPoles,
                OdGePoint3dArray& vPoles, const OdGeTol& tol = OdGeContext::gTol) const;

protected:
  friend class OdGeExternalBoundedSurface; // evaluates through the surface it wraps

  OdGeSurface() : m_reversed(false) {}
  OdGeSurface(const OdGeSurface&) = default;
  OdGeSurface& operator=(const OdGeSurface&) = default;

  bool isOnImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;

  // Point and partials: derivs[0] Su, [1] Sv, [2] Suu, [3] Suv, [4] Svv, filled up to derivOrd (1 or 2).
  virtual void evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const = 0;
  virtual void getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const = 0;
  virtual bool setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV) = 0;
  virtual OdGePoint2d paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const;
  virtual bool isClosedImpl(bool inU, const OdGeTol& tol) const;
  // Candidate parameters of poles; the base tests each candidate iso-curve for collapse.
  virtual void poleCandidates(OdGeDoubleArray& uParams, OdGeDoubleArray& vParams) const;
  // Whether the outer normal is Sv x Su rather than Su x Sv.
  virtual bool leftHanded() const { return false; }
  // Newton steps on the squared distance from start, kept inside the envelope.
  OdGePoint2d refineParam(const OdGePoint3d& point, const OdGePoint2d& start) const;
  bool isEqualSurface(const OdGeSurface& other) const { return type() == other.type() && m_reversed == other.m_reversed; }

  bool m_reversed;
};
