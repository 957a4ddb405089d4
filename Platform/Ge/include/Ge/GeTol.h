// Tolerance of geometric comparisons: equal points and equal (or parallel) vectors.
#pragma once

class OdGeTol
{
public:
  // All components t.
  constexpr OdGeTol(double t = 1.e-10) : m_vectorTol(t), m_pointTol(t), m_uniformTol(t) {}
  // Point tolerance p, vector tolerance v; the third component follows the point tolerance.
  constexpr OdGeTol(double p, double v) : m_vectorTol(v), m_pointTol(p), m_uniformTol(p) {}

  double equalPoint() const { return m_pointTol; }
  double equalVector() const { return m_vectorTol; }
  void setEqualPoint(double val) { m_pointTol = val; }
  void setEqualVector(double val) { m_vectorTol = val; }

private:
  // Stored in this order (vector, point, third) as the platform lays the object out.
  double m_vectorTol;
  double m_pointTol;
  double m_uniformTol;
};
