// Closed range of parameters; the bounds +-kInfinity stand for an open end.
#pragma once

class OdGeRange
{
public:
  static constexpr double kInfinity = 1e100;

  OdGeRange() : m_min(-kInfinity), m_max(kInfinity) {}
  OdGeRange(double minValue, double maxValue) : m_min(minValue), m_max(maxValue) {}

  bool isBoundedBelow() const { return m_min > -kInfinity; }
  bool isBoundedAbove() const { return m_max < kInfinity; }
  double length() const { return m_max - m_min; }
  bool contains(double value, double tol = 0.0) const { return value >= m_min - tol && value <= m_max + tol; }

  double m_min;
  double m_max;
};
