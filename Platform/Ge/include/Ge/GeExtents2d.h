// Axis-aligned box in the plane; a new box is invalid (empty) until a point is added.
#pragma once
#include "Ge/GePoint2d.h"
#include "OdArray.h"

class OdGeMatrix2d;

class OdGeExtents2d
{
public:
  OdGeExtents2d(); // invalid: minimum (1e20, 1e20), maximum (-1e20, -1e20)
  OdGeExtents2d(const OdGePoint2d& min, const OdGePoint2d& max) : m_min(min), m_max(max) {}

  static const OdGeExtents2d kInvalid;

  const OdGePoint2d& minPoint() const { return m_min; }
  const OdGePoint2d& maxPoint() const { return m_max; }
  OdGePoint2d center() const;
  OdGeVector2d diagonal() const { return m_max - m_min; }
  void set(const OdGePoint2d& min, const OdGePoint2d& max) { m_min = min; m_max = max; }
  void comparingSet(const OdGePoint2d& pt1, const OdGePoint2d& pt2);

  OdGeExtents2d& addPoint(const OdGePoint2d& point);
  OdGeExtents2d& addPoints(const OdArray<OdGePoint2d>& points);
  OdGeExtents2d& addExt(const OdGeExtents2d& extents);
  void expandBy(const OdGeVector2d& vect);
  void transformBy(const OdGeMatrix2d& xfm);

  bool isValidExtents() const;
  bool contains(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isDisjoint(const OdGeExtents2d& extents, const OdGeTol& tol = OdGeContext::gTol) const;

private:
  OdGePoint2d m_min;
  OdGePoint2d m_max;
};
