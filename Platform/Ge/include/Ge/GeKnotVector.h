// Knot vector of a NURBS curve or surface: the flat, non-decreasing array of knots with repeated values.
#pragma once
#include "Ge/GeDoubleArray.h"
#include "Ge/GeInterval.h"

class OdGeKnotVector
{
public:
  // Knots closer than this count as one knot.
  static const double globalKnotTolerance;

  OdGeKnotVector(double tol = globalKnotTolerance);
  OdGeKnotVector(int size, const double source[], double tol = globalKnotTolerance);
  OdGeKnotVector(const OdGeDoubleArray& source, double tol = globalKnotTolerance);

  OdGeKnotVector& set(int size, const double source[], double tol = globalKnotTolerance);

  double operator[](int i) const { return m_knots[i]; }
  double& operator[](int i) { return m_knots[i]; }
  int length() const { return int(m_knots.size()); }
  int logicalLength() const { return length(); }
  bool isEmpty() const { return m_knots.isEmpty(); }
  const double* getPtr() const { return m_knots.getPtr(); }
  const double* asArrayPtr() const { return m_knots.asArrayPtr(); }
  const OdGeDoubleArray& getArray() const { return m_knots; }
  double tolerance() const { return m_tol; }
  OdGeKnotVector& setTolerance(double tol) { m_tol = tol; return *this; }

  double startParam() const;
  double endParam() const;
  // Number of knots equal (within the tolerance) to the knot at index i, or to param.
  int multiplicityAt(int i) const;
  int multiplicityAt(double param) const;
  // The distinct knots, with their multiplicities when asked.
  void getDistinctKnots(OdGeDoubleArray& knots, OdGeIntArray* multiplicity = 0) const;
  int numIntervals() const;
  bool contains(double param) const;
  bool isOn(double knot) const;
  bool isEqualTo(const OdGeKnotVector& other) const;

  // Mirrors the knots within their range: k becomes start + end - k, in reversed order.
  OdGeKnotVector& reverse();
  int append(double val);
  OdGeKnotVector& insertAt(int i, double u, int multiplicity = 1);
  OdGeKnotVector& removeAt(int i);
  // Maps the knots linearly onto [lower, upper].
  OdGeKnotVector& setRange(double lower, double upper);

private:
  OdGeDoubleArray m_knots;
  double m_tol;
};
