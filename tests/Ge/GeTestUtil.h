// Comparison helpers shared by the geometry tests.
#pragma once
#include "Ge/GePoint3d.h"
#include <gtest/gtest.h>

// Returns an AssertionResult so that EXPECT_TRUE prints both points on failure. A distance exactly
// equal to tol still passes.
inline ::testing::AssertionResult near3(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9)
{
  if (a.distanceTo(b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

inline ::testing::AssertionResult near3(const OdGeVector3d& a, const OdGeVector3d& b, double tol = 1e-9)
{
  // Offsetting both vectors from the origin makes the point distance equal to the length of their
  // difference.
  return near3(OdGePoint3d::kOrigin + a, OdGePoint3d::kOrigin + b, tol);
}

inline ::testing::AssertionResult near2(const OdGePoint2d& a, const OdGePoint2d& b, double tol = 1e-9)
{
  if (a.distanceTo(b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

// A const at namespace scope has internal linkage, so each file including this header gets its own
// copy without a duplicate-symbol clash.
const double kPi = 3.14159265358979323846;
