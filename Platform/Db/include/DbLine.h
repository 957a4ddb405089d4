// A straight line segment.
#ifndef OD_DB_LINE_H
#define OD_DB_LINE_H

#include "DbCurve.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"

// A new line runs from the origin to the origin, with normal (0, 0, 1) and thickness 0.
class OdDbLine : public OdDbCurve
{
public:
  ODRX_DECLARE_MEMBERS(OdDbLine);
  OdDbLine();

  OdGePoint3d startPoint() const;
  void setStartPoint(const OdGePoint3d& point);
  OdGePoint3d endPoint() const;
  void setEndPoint(const OdGePoint3d& point);
  // Stored normalised; a vector of length zero throws OdError(eInvalidInput) and changes nothing.
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  double thickness() const;
  void setThickness(double thickness);

  // One line, moved by the distance across its direction within the plane of its normal; a line of zero
  // length, or one along its normal, answers eDegenerateGeometry.
  OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;

private:
  OdGePoint3d m_start;
  OdGePoint3d m_end;
  OdGeVector3d m_normal;
  double m_thickness = 0.0;
};

typedef OdSmartPtr<OdDbLine> OdDbLinePtr;

#endif
