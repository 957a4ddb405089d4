// Device-coordinate points and rectangles.
#ifndef OD_GS_DC_RECT_H
#define OD_GS_DC_RECT_H

#include "Ge/GePoint2d.h"
#include "OdaCommon.h"

struct OdGsDCPoint
{
  long x = 0;
  long y = 0;
  OdGsDCPoint() = default;
  OdGsDCPoint(long px, long py) : x(px), y(py) {}
  bool operator==(const OdGsDCPoint& other) const { return x == other.x && y == other.y; }
};

struct OdGsDCRect
{
  // Nothing here keeps m_min below m_max.
  OdGsDCPoint m_min, m_max;
  OdGsDCRect() = default;
  OdGsDCRect(const OdGsDCPoint& min, const OdGsDCPoint& max) : m_min(min), m_max(max) {}
  // The arguments are the x pair, then the y pair, not a minimum point then a maximum point: (0,
  // 800, 0, 600) gives m_min (0,0) and m_max (800,600).
  OdGsDCRect(long xMin, long xMax, long yMin, long yMax) : m_min(xMin, yMin), m_max(xMax, yMax) {}
  bool operator==(const OdGsDCRect& other) const { return m_min == other.m_min && m_max == other.m_max; }
};

struct OdGsDCRectDouble
{
  OdGePoint2d m_min, m_max;
  OdGsDCRectDouble() = default;
  OdGsDCRectDouble(const OdGePoint2d& min, const OdGePoint2d& max) : m_min(min), m_max(max) {}
  // Each long coordinate becomes a double unchanged, so (0,0)-(800,600) keeps those values.
  explicit OdGsDCRectDouble(const OdGsDCRect& rect)
      : m_min(double(rect.m_min.x), double(rect.m_min.y)), m_max(double(rect.m_max.x), double(rect.m_max.y)) {}
};

#endif
