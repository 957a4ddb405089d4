// Construction lines and rays: endless lines through a base point.
#ifndef OD_DB_XLINE_H
#define OD_DB_XLINE_H

#include "DbCurve.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"

// What construction lines and rays share: a base point and a unit direction. Points must be finite and the
// direction not zero (OdError(eInvalidInput) otherwise, nothing changed); the direction is kept unit. A new one
// runs from the origin along (1, 0, 0). Not a class of the drawing itself: the runtime classes of both have
// OdDbCurve as their parent.
class OdDbEndlessLine : public OdDbCurve
{
public:
  OdGePoint3d basePoint() const;
  void setBasePoint(const OdGePoint3d& point);
  OdGeVector3d unitDir() const;
  void setUnitDir(const OdGeVector3d& direction);
  // The base point plus the direction.
  OdGePoint3d secondPoint() const;

  // Uniform scalings, rotations, reflections and moves; anything else answers eInvalidInput, nothing changed.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  // Endless: eInvalidExtents.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbEndlessLine();

  OdGePoint3d m_base;
  OdGeVector3d m_direction;
};

// A construction line: endless both ways through its base point.
class OdDbXline : public OdDbEndlessLine
{
public:
  ODRX_DECLARE_MEMBERS(OdDbXline);

  // One construction line, parallel at the distance: to the right of the direction seen from the world's z axis
  // (our choice, the line has no plane of its own); a line along the z axis answers eDegenerateGeometry, a
  // distance that is no number eInvalidInput.
  OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;
};

typedef OdSmartPtr<OdDbXline> OdDbXlinePtr;

#endif
