// Axis-aligned boxes in the plane and in space; both dimensions share one coordinate-wise implementation.
#include "Ge/GeExtents2d.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GeMatrix2d.h"
#include "Ge/GeMatrix3d.h"
#include <algorithm>

namespace
{
  // Sentinel coordinate: a box with min at +kBig and max at -kBig has min greater than max on
  // every axis and so counts as invalid.
  const double kBig = 1e20;

  template <class P, int N> void grow(P& mn, P& mx, const P& p)
  {
    for (int i = 0; i < N; ++i)
    {
      mn[i] = std::min(mn[i], p[i]);
      mx[i] = std::max(mx[i], p[i]);
    }
  }
  template <class P, int N> bool valid(const P& mn, const P& mx)
  {
    for (int i = 0; i < N; ++i)
      if (mn[i] > mx[i])
        return false;
    return true;
  }
  // The box is widened by t on every side, so a point up to t outside a face still counts as
  // inside.
  template <class P, int N> bool inside(const P& mn, const P& mx, const P& p, double t)
  {
    for (int i = 0; i < N; ++i)
      if (p[i] < mn[i] - t || p[i] > mx[i] + t)
        return false;
    return true;
  }
  // Two boxes are disjoint when their ranges are separated by more than t on at least one axis.
  // Touching or overlapping within t on every axis counts as not disjoint.
  template <class P, int N> bool disjoint(const P& mn1, const P& mx1, const P& mn2, const P& mx2, double t)
  {
    for (int i = 0; i < N; ++i)
      if (mn2[i] > mx1[i] + t || mx2[i] < mn1[i] - t)
        return true;
    return false;
  }
}

// ---- OdGeExtents3d

const OdGeExtents3d OdGeExtents3d::kInvalid;

// A new box starts invalid, so the first addPoint replaces it with that single point instead of
// growing from the sentinels.
OdGeExtents3d::OdGeExtents3d() : m_min(kBig, kBig, kBig), m_max(-kBig, -kBig, -kBig) {}

OdGePoint3d OdGeExtents3d::center() const { return m_min + (m_max - m_min) * 0.5; }

void OdGeExtents3d::comparingSet(const OdGePoint3d& pt1, const OdGePoint3d& pt2)
{
  // The two points may be given in any order; the box is rebuilt from them, and whatever it held
  // before is discarded.
  m_min = m_max = pt1;
  grow<OdGePoint3d, 3>(m_min, m_max, pt2);
}

OdGeExtents3d& OdGeExtents3d::addPoint(const OdGePoint3d& point)
{
  // An invalid box is reset to the point. Growing the sentinels would also work coordinate-wise,
  // but resetting keeps a single point as a zero-size valid box.
  if (!isValidExtents())
    m_min = m_max = point;
  else
    grow<OdGePoint3d, 3>(m_min, m_max, point);
  return *this;
}

OdGeExtents3d& OdGeExtents3d::addPoints(const OdArray<OdGePoint3d>& points)
{
  for (const OdGePoint3d& p : points)
    addPoint(p);
  return *this;
}

OdGeExtents3d& OdGeExtents3d::addExt(const OdGeExtents3d& extents)
{
  // An invalid box adds nothing. For a valid one, its two corners are enough to cover all of it.
  if (extents.isValidExtents())
  {
    addPoint(extents.m_min);
    addPoint(extents.m_max);
  }
  return *this;
}

void OdGeExtents3d::expandBy(const OdGeVector3d& vect)
{
  // The shifted corners are added, so the box only stretches toward vect. A box with x in [0, 1]
  // expanded by (2, 0, 0) ends with x in [0, 3].
  addPoint(m_min + vect);
  addPoint(m_max + vect);
}

void OdGeExtents3d::transformBy(const OdGeMatrix3d& xfm)
{
  if (!isValidExtents())
    return;
  OdGeExtents3d res;
  // All eight corners are mapped and boxed again. Under a rotation the new box encloses the turned
  // box and can be larger than the content needs.
  for (int k = 0; k < 8; ++k)
  {
    const OdGePoint3d corner((k & 1) ? m_max.x : m_min.x, (k & 2) ? m_max.y : m_min.y, (k & 4) ? m_max.z : m_min.z);
    res.addPoint(xfm * corner);
  }
  *this = res;
}

bool OdGeExtents3d::isValidExtents() const { return valid<OdGePoint3d, 3>(m_min, m_max); }

bool OdGeExtents3d::contains(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return isValidExtents() && inside<OdGePoint3d, 3>(m_min, m_max, point, tol.equalPoint());
}

bool OdGeExtents3d::contains(const OdGeExtents3d& extents, const OdGeTol& tol) const
{
  // Both corners of the other box must lie inside within tolerance, which covers the whole box
  // since this one is axis-aligned too.
  return extents.isValidExtents() && contains(extents.m_min, tol) && contains(extents.m_max, tol);
}

bool OdGeExtents3d::isDisjoint(const OdGeExtents3d& extents, const OdGeTol& tol) const
{
  // A box that is invalid on either side is treated as disjoint from everything.
  if (!isValidExtents() || !extents.isValidExtents())
    return true;
  return disjoint<OdGePoint3d, 3>(m_min, m_max, extents.m_min, extents.m_max, tol.equalPoint());
}

bool OdGeExtents3d::isEqualTo(const OdGeExtents3d& extents, const OdGeTol& tol) const
{
  // Corners are compared within tol, so two default invalid boxes compare equal.
  return m_min.isEqualTo(extents.m_min, tol) && m_max.isEqualTo(extents.m_max, tol);
}

// ---- OdGeExtents2d

const OdGeExtents2d OdGeExtents2d::kInvalid;

// As in space, the new box starts invalid until its first point is added.
OdGeExtents2d::OdGeExtents2d() : m_min(kBig, kBig), m_max(-kBig, -kBig) {}

OdGePoint2d OdGeExtents2d::center() const { return m_min + (m_max - m_min) * 0.5; }

void OdGeExtents2d::comparingSet(const OdGePoint2d& pt1, const OdGePoint2d& pt2)
{
  m_min = m_max = pt1;
  grow<OdGePoint2d, 2>(m_min, m_max, pt2);
}

OdGeExtents2d& OdGeExtents2d::addPoint(const OdGePoint2d& point)
{
  if (!isValidExtents())
    m_min = m_max = point;
  else
    grow<OdGePoint2d, 2>(m_min, m_max, point);
  return *this;
}

OdGeExtents2d& OdGeExtents2d::addPoints(const OdArray<OdGePoint2d>& points)
{
  for (const OdGePoint2d& p : points)
    addPoint(p);
  return *this;
}

OdGeExtents2d& OdGeExtents2d::addExt(const OdGeExtents2d& extents)
{
  if (extents.isValidExtents())
  {
    addPoint(extents.m_min);
    addPoint(extents.m_max);
  }
  return *this;
}

void OdGeExtents2d::expandBy(const OdGeVector2d& vect)
{
  addPoint(m_min + vect);
  addPoint(m_max + vect);
}

void OdGeExtents2d::transformBy(const OdGeMatrix2d& xfm)
{
  if (!isValidExtents())
    return;
  OdGeExtents2d res;
  // The four corners are enumerated by the two low bits of k and then re-boxed after mapping.
  for (int k = 0; k < 4; ++k)
    res.addPoint(xfm * OdGePoint2d((k & 1) ? m_max.x : m_min.x, (k & 2) ? m_max.y : m_min.y));
  *this = res;
}

bool OdGeExtents2d::isValidExtents() const { return valid<OdGePoint2d, 2>(m_min, m_max); }

bool OdGeExtents2d::contains(const OdGePoint2d& point, const OdGeTol& tol) const
{
  return isValidExtents() && inside<OdGePoint2d, 2>(m_min, m_max, point, tol.equalPoint());
}

bool OdGeExtents2d::isDisjoint(const OdGeExtents2d& extents, const OdGeTol& tol) const
{
  // Invalid boxes are disjoint from everything, as in space.
  if (!isValidExtents() || !extents.isValidExtents())
    return true;
  return disjoint<OdGePoint2d, 2>(m_min, m_max, extents.m_min, extents.m_max, tol.equalPoint());
}
