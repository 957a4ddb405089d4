// Curves: entities with a path, which can make curves offset from it.
#ifndef OD_DB_CURVE_H
#define OD_DB_CURVE_H

#include "DbEntity.h"
#include "Ge/GeTol.h"
#include "Ge/GeVector3d.h"
#include "OdArray.h"

class OdGeCurve3d;

// No pseudo-constructor: createObject of it answers null.
class OdDbCurve : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbCurve);

  // A new curve entity (not in a database, owned by the caller) for the Ge curve: a line for a line segment, a
  // circle or an arc for a circular arc (a circle when it runs a whole turn within tol), an ellipse for an
  // elliptical arc, a spline for a NURBS curve, a 3D polyline for a polyline. Other kinds answer eNotImplemented
  // and make nothing. The curve's own plane gives the normal of circles, arcs and ellipses: the normal given is
  // not used (our choice).
  static OdResult createFromOdGeCurve(const OdGeCurve3d& geCurve, OdDbCurve*& pDbCurve, OdGeVector3d* normal = nullptr,
                                      const OdGeTol& tol = OdGeContext::gTol);

  // Appends new curves (not in a database) at the distance from this one, in the curve's plane; a positive
  // distance goes to the right of the curve's direction seen from its normal. eNotImplemented here.
  virtual OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const;

  // The curve as a new Ge curve in world coordinates (the caller deletes it), running as the entity runs.
  // eNotApplicable here; the curve classes answer it, and the protocol below follows from it unless a class
  // answers it itself.
  virtual OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const;
  virtual bool isClosed() const;
  virtual OdResult getStartParam(double& param) const;
  virtual OdResult getEndParam(double& param) const;
  virtual OdResult getStartPoint(OdGePoint3d& point) const;
  virtual OdResult getEndPoint(OdGePoint3d& point) const;
  virtual OdResult getPointAtParam(double param, OdGePoint3d& point) const;
  virtual OdResult getFirstDeriv(double param, OdGeVector3d& firstDeriv) const;
  // A line: kLinear; a curve in a plane: kPlanar; else kNonPlanar (all from the Ge curve).
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  // The length along the curve from its start to the parameter (from the Ge curve unless a class answers it).
  virtual OdResult getDistAtParam(double param, double& dist) const;
  // The area the curve encloses; eNotApplicable here.
  virtual OdResult getArea(double& area) const;
  // With another curve: where their Ge curves meet (neither extended); eNotImplemented for other entities.
  OdResult intersectWith(const OdDbEntity* pEntity, OdDb::Intersect intType, OdGePoint3dArray& points) const override;
};

typedef OdSmartPtr<OdDbCurve> OdDbCurvePtr;

#endif
