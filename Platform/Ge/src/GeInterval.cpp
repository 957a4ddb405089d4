// Interval of the real line.
#include "Ge/GeInterval.h"
#include <cmath>
#include <utility>

// The default interval is unbounded on both sides, with both bounds stored as 0.
OdGeInterval::OdGeInterval(double tol)
  : m_tol(tol), m_lower(0.0), m_upper(0.0), m_boundedBelow(false), m_boundedAbove(false)
{
}

OdGeInterval::OdGeInterval(double lower, double upper, double tol)
  : m_tol(tol), m_lower(0.0), m_upper(0.0), m_boundedBelow(false), m_boundedAbove(false)
{
  set(lower, upper);
}

// boundedBelow true gives [bound, +infinity) and false gives (-infinity, bound]; both stored
// bounds are set to bound.
OdGeInterval::OdGeInterval(bool boundedBelow, double bound, double tol)
  : m_tol(tol), m_lower(0.0), m_upper(0.0), m_boundedBelow(false), m_boundedAbove(false)
{
  set(boundedBelow, bound);
}

// Returns the lower bound when there is one, else the upper, else 0.
double OdGeInterval::element() const
{
  if (m_boundedBelow)
    return m_lower;
  if (m_boundedAbove)
    return m_upper;
  return 0.0;
}

// -1 stands for an infinite length when either side is unbounded.
double OdGeInterval::length() const { return isBounded() ? m_upper - m_lower : -1.0; }

OdGeInterval& OdGeInterval::set(double lower, double upper)
{
  // Reversed bounds are swapped, so set(3, 1) gives [1, 3].
  if (lower > upper)
    std::swap(lower, upper);
  m_lower = lower;
  m_upper = upper;
  m_boundedBelow = m_boundedAbove = true;
  return *this;
}

OdGeInterval& OdGeInterval::set(bool boundedBelow, double bound)
{
  m_boundedBelow = boundedBelow;
  m_boundedAbove = !boundedBelow;
  m_lower = m_upper = bound;
  return *this;
}

OdGeInterval& OdGeInterval::set()
{
  m_boundedBelow = m_boundedAbove = false;
  m_lower = m_upper = 0.0;
  return *this;
}

OdGeInterval& OdGeInterval::setUpper(double upper)
{
  m_upper = upper;
  m_boundedAbove = true;
  // A new upper bound below the lower one is swapped in, e.g. lower 5 with setUpper(2) gives [2,
  // 5].
  if (m_boundedBelow && m_lower > m_upper)
    std::swap(m_lower, m_upper);
  return *this;
}

OdGeInterval& OdGeInterval::setLower(double lower)
{
  m_lower = lower;
  m_boundedBelow = true;
  if (m_boundedAbove && m_lower > m_upper)
    std::swap(m_lower, m_upper);
  return *this;
}

bool OdGeInterval::isSingleton() const { return isBounded() && m_upper - m_lower <= m_tol; }

// Unbounded sides always pass; the tolerance widens each bounded end.
bool OdGeInterval::contains(double value) const
{
  if (m_boundedBelow && value < m_lower - m_tol)
    return false;
  if (m_boundedAbove && value > m_upper + m_tol)
    return false;
  return true;
}

bool OdGeInterval::isEqualAtUpper(double value) const { return m_boundedAbove && std::fabs(m_upper - value) <= m_tol; }
bool OdGeInterval::isEqualAtLower(double value) const { return m_boundedBelow && std::fabs(m_lower - value) <= m_tol; }

bool OdGeInterval::isEqualTo(const OdGeInterval& other) const
{
  // Both intervals must be bounded on the same sides; bounds are compared with this interval's
  // tolerance, not the other's.
  if (m_boundedBelow != other.m_boundedBelow || m_boundedAbove != other.m_boundedAbove)
    return false;
  if (m_boundedBelow && std::fabs(m_lower - other.m_lower) > m_tol)
    return false;
  if (m_boundedAbove && std::fabs(m_upper - other.m_upper) > m_tol)
    return false;
  return true;
}
