// Points: a position with a thickness along a normal.
#ifndef OD_DB_POINT_H
#define OD_DB_POINT_H

#include "DbEntity.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"

// A new point lies at the origin with normal (0, 0, 1) and thickness 0.
class OdDbPoint : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbPoint);

  // The setters throw OdError(eInvalidInput) for numbers that are not finite and change nothing.
  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);
  // Stored normalised; a zero vector is refused as well.
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  double thickness() const;
  void setThickness(double thickness);

  // The position is transformed and the normal follows, the thickness scaled with it; a transformation that
  // flattens the normal or gives numbers that are not finite answers eInvalidInput and changes nothing.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  // The position and, with a thickness, the point raised along the normal.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  OdGePoint3d m_position;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_thickness = 0.0;
};

typedef OdSmartPtr<OdDbPoint> OdDbPointPtr;

#endif
