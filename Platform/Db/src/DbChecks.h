// The checks that entity setters share: finite numbers, sizes above 0, transformations that keep shapes (internal).
#pragma once

#include <cmath>

#include "Ge/GeMatrix3d.h"
#include "OdError.h"

namespace DbChecks
{
// Throws OdError(eInvalidInput) unless the input is valid.
inline void input(bool valid)
{
  if (!valid)
    throw OdError(eInvalidInput);
}

inline bool isFinite(double v) { return std::isfinite(v); }
inline bool isFinite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
inline bool isFinite(const OdGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A number above 0.
inline void size(double v) { input(std::isfinite(v) && v > 0.0); }

// A move, rotation, reflection or uniform scaling, not flattening anything.
inline bool isSimilarity(const OdGeMatrix3d& xform)
{
  return xform.isUniScaledOrtho() && !xform.isSingular() && std::isfinite(xform.scale());
}
// Whether the three vectors stand perpendicular to one another (within 1e-9 of their lengths), none of zero or
// unbounded length; their lengths come back in `lengths`.
inline bool perpendicular(const OdGeVector3d (&axes)[3], double (&lengths)[3])
{
  for (int i = 0; i < 3; ++i)
  {
    lengths[i] = axes[i].length();
    if (!(lengths[i] > 0.0) || !std::isfinite(lengths[i]))
      return false;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (std::fabs(axes[i].dotProduct(axes[j])) > 1e-9 * lengths[i] * lengths[j])
        return false;
  return true;
}
}  // namespace DbChecks
