// Construction lines: endless lines through a base point.
#ifndef OD_DB_XLINE_H
#define OD_DB_XLINE_H

#include "DbCurve.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"

// A new construction line runs through the origin along (1, 0, 0). Points must be finite and the direction not
// zero (OdError(eInvalidInput) otherwise, nothing changed); the direction is kept unit.
class OdDbXline : public OdDbCurve
{
public:
  ODRX_DECLARE_MEMBERS(OdDbXline);
  OdDbXline();

  OdGePoint3d basePoint() const;
  void setBasePoint(const OdGePoint3d& point);
  OdGeVector3d unitDir() const;
  void setUnitDir(const OdGeVector3d& direction);
  // The base point plus the direction.
  OdGePoint3d secondPoint() const;

  // One construction line, parallel at the distance: to the right of the direction seen from the world's z axis
  // (our choice, the line has no plane of its own); a line along the z axis answers eDegenerateGeometry, a
  // distance that is no number eInvalidInput.
  OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;
  // Uniform scalings, rotations, reflections and moves; anything else answers eInvalidInput, nothing changed.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  // Endless: eInvalidExtents.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  OdGePoint3d m_base;
  OdGeVector3d m_direction;
};

typedef OdSmartPtr<OdDbXline> OdDbXlinePtr;

#endif
