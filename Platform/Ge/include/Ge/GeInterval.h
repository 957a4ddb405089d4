// Interval of the real line, possibly unbounded at either end, with its own tolerance.
#pragma once

class OdGeInterval
{
public:
  // Unbounded at both ends.
  OdGeInterval(double tol = 1.e-12);
  // [lower, upper]; the bounds are swapped when given in the wrong order.
  OdGeInterval(double lower, double upper, double tol = 1.e-12);
  // Bounded on one side only: below when boundedBelow, else above.
  OdGeInterval(bool boundedBelow, double bound, double tol = 1.e-12);

  double lowerBound() const { return m_lower; }
  double upperBound() const { return m_upper; }
  // The lower bound when bounded below, else the upper bound when bounded above, else 0.
  double element() const;
  void getBounds(double& lower, double& upper) const { lower = m_lower; upper = m_upper; }
  // The length of a bounded interval; -1 when unbounded.
  double length() const;
  double tolerance() const { return m_tol; }

  OdGeInterval& set(double lower, double upper);
  OdGeInterval& set(bool boundedBelow, double bound);
  OdGeInterval& set(); // unbounded
  OdGeInterval& setUpper(double upper);
  OdGeInterval& setLower(double lower);
  OdGeInterval& setTolerance(double tol) { m_tol = tol; return *this; }

  bool isBounded() const { return m_boundedBelow && m_boundedAbove; }
  bool isBoundedAbove() const { return m_boundedAbove; }
  bool isBoundedBelow() const { return m_boundedBelow; }
  bool isUnBounded() const { return !m_boundedBelow && !m_boundedAbove; }
  bool isSingleton() const;
  // Whether value lies in the interval widened by its tolerance.
  bool contains(double value) const;
  bool isEqualAtUpper(double value) const;
  bool isEqualAtLower(double value) const;
  bool isEqualTo(const OdGeInterval& other) const;
  bool operator==(const OdGeInterval& other) const { return isEqualTo(other); }
  bool operator!=(const OdGeInterval& other) const { return !isEqualTo(other); }

private:
  double m_tol;
  double m_lower;
  double m_upper;
  bool m_boundedBelow;
  bool m_boundedAbove;
};
