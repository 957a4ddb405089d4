// Splines: curves kept as NURBS data in a data object of their own, as the platform keeps them.
#ifndef OD_DB_SPLINE_H
#define OD_DB_SPLINE_H

#include "DbCurve.h"
#include "Ge/GeNurbCurve3d.h"
#include "OdAlloc.h"

#include <new>

// The data object of a spline or helix: the curve, at the same place in both classes, and the spline's display
// settings.
class OdDbSplineData
{
public:
  // In the platform's heap: a failed allocation answers null.
  void* operator new(size_t size, const std::nothrow_t&) noexcept { return ::odrxAlloc(size); }
  void operator delete(void* p) { ::odrxFree(p); }
  virtual ~OdDbSplineData() = default;
  OdGeNurbCurve3d m_curve;
  OdInt16 m_cvFrame = 0;
};

// A new spline holds an empty NURBS curve and hides its control-vertex frame. A spline made when no memory was left
// for its data object has none: it answers as an empty spline and keeps nothing.
class OdDbSpline : public OdDbCurve
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSpline);
  OdDbSpline();
  ~OdDbSpline() override;

  // Whether the control-vertex frame is shown (non-zero) or hidden (0).
  OdInt16 cvFrame() const;
  void setCvFrame(OdInt16 show);

  // The control points (and the curve with them) are transformed.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  // The curve and settings of the data object, with the entity's properties.
  void copyFrom(const OdRxObject* pSource) override;
  // The box that touches the curve; eInvalidExtents for a spline without data or control points.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  // A copy of the NURBS curve; eDegenerateGeometry for a spline without data or control points.
  OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const override;
  // One spline within 1e-6 of the true offset in the spline's plane, seen from the side of +z (or else +y, +x);
  // eNonPlanarEntity for a spline in no plane, eDegenerateGeometry where the offset cannot be followed.
  OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;

  // The data object that holds the curve; null for a spline without one. What the platform's internals give.
  OdDbSplineData* dataObject() const { return m_pData; }

protected:
  // Takes the data object over (null: the spline has none).
  explicit OdDbSpline(OdDbSplineData* pData);

private:
  OdDbSplineData* m_pData;
};

typedef OdSmartPtr<OdDbSpline> OdDbSplinePtr;

#endif
