// Box in space given by two corners (the extents a view zooms to).
#pragma once
#include "Ge/GeExtents3d.h"

class OdGeBoundBlock3d
{
public:
  OdGeBoundBlock3d(); // the box from (-1e20, ...) to (1e20, ...)
  // The box with these opposite corners, in either order.
  OdGeBoundBlock3d(const OdGePoint3d& point1, const OdGePoint3d& point2);

  void getMinMaxPoints(OdGePoint3d& minPoint, OdGePoint3d& maxPoint) const;
  OdGePoint3d minPoint() const { return m_ext.minPoint(); }
  OdGePoint3d maxPoint() const { return m_ext.maxPoint(); }
  OdGeBoundBlock3d& set(const OdGePoint3d& point1, const OdGePoint3d& point2);
  OdGeBoundBlock3d& extend(const OdGePoint3d& point);
  bool contains(const OdGePoint3d& point) const { return m_ext.contains(point); }
  bool isDisjoint(const OdGeBoundBlock3d& block) const { return m_ext.isDisjoint(block.m_ext); }
  OdGeBoundBlock3d& transformBy(const OdGeMatrix3d& xfm);

private:
  OdGeExtents3d m_ext;
};
