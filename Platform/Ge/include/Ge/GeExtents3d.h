// Axis-aligned box in space; a new box is invalid (empty) until a point is added.
#pragma once
#include "Ge/GePoint3d.h"
#include "OdArray.h"

class OdGeExtents3d
{
public:
  OdGeExtents3d(); // invalid: minimum (1e20, 1e20, 1e20), maximum (-1e20, -1e20, -1e20)
  OdGeExtents3d(const OdGePoint3d& min, const OdGePoint3d& max) : m_min(min), m_max(max) {}

  static const OdGeExtents3d kInvalid;

  const OdGePoint3d& minPoint() const { return m_min; }
  const OdGePoint3d& maxPoint() const { return m_max; }
  OdGePoint3d center() const;
  OdGeVector3d diagonal() const { return m_max - m_min; }
  void set(const OdGePoint3d& min, const OdGePoint3d& max) { m_min = min; m_max = max; }
  // A box around the two points, whatever their order.
  void comparingSet(const OdGePoint3d& pt1, const OdGePoint3d& pt2);

  OdGeExtents3d& addPoint(const OdGePoint3d& point);
  OdGeExtents3d& addPoints(const OdArray<OdGePoint3d>& points);
  OdGeExtents3d& addExt(const OdGeExtents3d& extents);
  void expandBy(const OdGeVector3d& vect);
  // The box around the eight transformed corners.
  void transformBy(const OdGeMatrix3d& xfm);

  bool isValidExtents() const;
  bool contains(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  bool contains(const OdGeExtents3d& extents, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isDisjoint(const OdGeExtents3d& extents, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isEqualTo(const OdGeExtents3d& extents, const OdGeTol& tol = OdGeContext::gTol) const;

private:
  OdGePoint3d m_min;
  OdGePoint3d m_max;
};
