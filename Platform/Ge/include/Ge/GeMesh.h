// Triangulation of planar profiles.
#pragma once
#include "Ge/GePoint2dArray.h"
#include "OdaCommon.h"

namespace GeMesh
{
  struct OdGeTriangle
  {
    OdInt32 tr[3];
  };

  // Triangulates the simple polygon whose corners are vertices[profile[0]], vertices[profile[1]], ... by ear
  // clipping; the triangles hold vertex indices and run in the polygon's sense. Corners closer than tol to the
  // previous one are skipped. False when the polygon has fewer than three corners or cannot be cut into ears
  // (it crosses itself); triangles is then left empty.
  bool triangulateProfile(const OdGePoint2dArray& vertices, const OdArray<OdInt32>& profile,
                          OdArray<OdGeTriangle>& triangles, double tol);
}
