// Knot vectors of NURBS curves and surfaces.
#include "Ge/GeKnotVector.h"
#include <algorithm>
#include <cmath>

const double OdGeKnotVector::globalKnotTolerance = 1.e-9;

OdGeKnotVector::OdGeKnotVector(double tol) : m_tol(tol) {}

// set copies size values and replaces the tolerance.
OdGeKnotVector::OdGeKnotVector(int size, const double source[], double tol) : m_tol(tol) { set(size, source, tol); }

OdGeKnotVector::OdGeKnotVector(const OdGeDoubleArray& source, double tol) : m_knots(source), m_tol(tol) {}

OdGeKnotVector& OdGeKnotVector::set(int size, const double source[], double tol)
{
  m_tol = tol;
  m_knots.clear();
  for (int i = 0; i < size; ++i)
    m_knots.push_back(source[i]);
  return *this;
}

double OdGeKnotVector::startParam() const { return m_knots.isEmpty() ? 0.0 : m_knots.first(); }
double OdGeKnotVector::endParam() const { return m_knots.isEmpty() ? 0.0 : m_knots.last(); }

// Counts every knot equal within tolerance to knot i anywhere in the vector, not only the run
// containing i; an index out of range gives 0.
int OdGeKnotVector::multiplicityAt(int i) const
{
  if (i < 0 || i >= length())
    return 0;
  return multiplicityAt(m_knots[i]);
}

int OdGeKnotVector::multiplicityAt(double param) const
{
  int n = 0;
  for (double k : m_knots)
    if (std::fabs(k - param) <= m_tol)
      ++n;
  return n;
}

// Only a knot within tolerance of the last distinct knot is merged, so the vector is expected
// sorted; {0, 0, 0, 1, 2, 2} gives knots {0, 1, 2} and multiplicities {3, 1, 2}.
void OdGeKnotVector::getDistinctKnots(OdGeDoubleArray& knots, OdGeIntArray* multiplicity) const
{
  knots.clear();
  if (multiplicity)
    multiplicity->clear();
  for (double k : m_knots)
  {
    if (!knots.isEmpty() && std::fabs(k - knots.last()) <= m_tol)
    {
      if (multiplicity)
        ++multiplicity->last();
      continue;
    }
    knots.push_back(k);
    if (multiplicity)
      multiplicity->push_back(1);
  }
}

int OdGeKnotVector::numIntervals() const
{
  OdGeDoubleArray distinct;
  getDistinctKnots(distinct);
  // Spans between distinct knots, e.g. 3 distinct knots give 2; an empty vector gives 0.
  return distinct.isEmpty() ? 0 : int(distinct.size()) - 1;
}

bool OdGeKnotVector::contains(double param) const
{
  // An empty vector contains no parameter; otherwise the range from the first to the last knot is
  // widened by the tolerance.
  return !m_knots.isEmpty() && param >= startParam() - m_tol && param <= endParam() + m_tol;
}

bool OdGeKnotVector::isOn(double knot) const { return multiplicityAt(knot) > 0; }

bool OdGeKnotVector::isEqualTo(const OdGeKnotVector& other) const
{
  if (length() != other.length())
    return false;
  for (int i = 0; i < length(); ++i)
    if (std::fabs(m_knots[i] - other.m_knots[i]) > m_tol)
      return false;
  return true;
}

OdGeKnotVector& OdGeKnotVector::reverse()
{
  // Reversing the order and mapping each knot k to start + end - k keeps the same range, e.g. {0,
  // 0, 1, 3, 3} becomes {0, 0, 2, 3, 3}.
  const double sum = startParam() + endParam();
  m_knots.reverse();
  for (double& k : m_knots)
    k = sum - k;
  return *this;
}

int OdGeKnotVector::append(double val) { return int(m_knots.append(val)); }

OdGeKnotVector& OdGeKnotVector::insertAt(int i, double u, int multiplicity)
{
  for (int k = 0; k < multiplicity; ++k)
    m_knots.insertAt(i, u);
  return *this;
}

OdGeKnotVector& OdGeKnotVector::removeAt(int i)
{
  m_knots.removeAt(i);
  return *this;
}

// Maps knots linearly from the old range onto [lower, upper], e.g. from [0, 4] to [10, 12] knot 1
// becomes 10.5; a vector with equal first and last knots, or an empty one, is left unchanged.
OdGeKnotVector& OdGeKnotVector::setRange(double lower, double upper)
{
  const double s = startParam(), e = endParam();
  if (e == s)
    return *this;
  for (double& k : m_knots)
    k = lower + (k - s) * (upper - lower) / (e - s);
  return *this;
}
