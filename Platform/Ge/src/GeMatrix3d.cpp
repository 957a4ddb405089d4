// 4x4 transformation matrix of space.
#include "Ge/GeMatrix3d.h"
#include "Ge/GePlane.h"
#include "Ge/GeLine3d.h"
#include "Ge/GeScale3d.h"
#include <cmath>
#include <cstring>

const OdGeMatrix3d OdGeMatrix3d::kIdentity;


// Builds the frame-to-world transform: the three axes are the first columns and the origin is the
// last.
OdGeMatrix3d::OdGeMatrix3d(const OdGeVector3d& xAxis, const OdGeVector3d& yAxis, const OdGeVector3d& zAxis,
                           const OdGePoint3d& origin)
{
  setCoordSystem(origin, xAxis, yAxis, zAxis);
}

OdGeMatrix3d& OdGeMatrix3d::setToIdentity()
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      entry[r][c] = r == c ? 1.0 : 0.0;
  return *this;
}

// As in the 2D class, the right-hand factor is the one applied to a point first.
OdGeMatrix3d OdGeMatrix3d::operator*(const OdGeMatrix3d& m) const
{
  OdGeMatrix3d res;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
    {
      double s = 0.0;
      for (int k = 0; k < 4; ++k)
        s += entry[r][k] * m.entry[k][c];
      res.entry[r][c] = s;
    }
  return res;
}

OdGeMatrix3d& OdGeMatrix3d::preMultBy(const OdGeMatrix3d& leftSide) { return *this = leftSide * *this; }
OdGeMatrix3d& OdGeMatrix3d::postMultBy(const OdGeMatrix3d& rightSide) { return *this = *this * rightSide; }
OdGeMatrix3d& OdGeMatrix3d::setToProduct(const OdGeMatrix3d& m1, const OdGeMatrix3d& m2) { return *this = m1 * m2; }

// Runs Gauss-Jordan elimination on [A | I] with partial pivoting. For each column it takes the
// remaining row of largest magnitude as pivot, scales that row to 1 and clears the column in every
// other row, which leaves the inverse in the right half.
bool OdGeMatrix3d::inverse(OdGeMatrix3d& res, double tol) const
{
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
    {
      a[r][c] = entry[r][c];
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  for (int col = 0; col < 4; ++col)
  {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
        pivot = r;
    // A pivot at or below tol means this column has no usable row, so the method reports failure.
    // res is written only after the loop completes, so it is untouched on failure.
    if (std::fabs(a[pivot][col]) <= tol)
      return false;
    if (pivot != col)
      for (int c = 0; c < 8; ++c)
        std::swap(a[pivot][c], a[col][c]);
    const double inv = 1.0 / a[col][col];
    for (int c = 0; c < 8; ++c)
      a[col][c] *= inv;
    for (int r = 0; r < 4; ++r)
      if (r != col && a[r][col] != 0.0)
      {
        const double f = a[r][col];
        for (int c = 0; c < 8; ++c)
          a[r][c] -= f * a[col][c];
      }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      res.entry[r][c] = a[r][c + 4];
  return true;
}

// Here only a pivot of magnitude 1e-300 or less counts as singular. On failure the matrix keeps
// its old entries.
OdGeMatrix3d& OdGeMatrix3d::invert()
{
  OdGeMatrix3d res;
  if (inverse(res, 1e-300))
    *this = res;
  return *this;
}

// Inverts a copy, so this matrix is never changed; a singular input comes back as an unchanged
// copy.
OdGeMatrix3d OdGeMatrix3d::inverse() const
{
  OdGeMatrix3d res(*this);
  return res.invert();
}

// Uses the same absolute point-tolerance test as the 2D class, applied to the full 4x4
// determinant.
bool OdGeMatrix3d::isSingular(const OdGeTol& tol) const { return std::fabs(det()) <= tol.equalPoint(); }

OdGeMatrix3d& OdGeMatrix3d::transposeIt()
{
  for (int r = 0; r < 4; ++r)
    for (int c = r + 1; c < 4; ++c)
      std::swap(entry[r][c], entry[c][r]);
  return *this;
}

OdGeMatrix3d OdGeMatrix3d::transpose() const
{
  OdGeMatrix3d res(*this);
  return res.transposeIt();
}

double OdGeMatrix3d::det() const
{
  // Laplace expansion along the first row with 3x3 minors.
  double d = 0.0;
  for (int c = 0; c < 4; ++c)
  {
    // cols lists the three columns other than c; for c = 1 it is {0, 2, 3}. The minor is the 3x3
    // determinant of rows 1 to 3 over those columns.
    int cols[3], k = 0;
    for (int j = 0; j < 4; ++j)
      if (j != c)
        cols[k++] = j;
    const double minor = entry[1][cols[0]] * (entry[2][cols[1]] * entry[3][cols[2]] - entry[2][cols[2]] * entry[3][cols[1]])
                       - entry[1][cols[1]] * (entry[2][cols[0]] * entry[3][cols[2]] - entry[2][cols[2]] * entry[3][cols[0]])
                       + entry[1][cols[2]] * (entry[2][cols[0]] * entry[3][cols[1]] - entry[2][cols[1]] * entry[3][cols[0]]);
    // Signs alternate +, -, +, - across the first row.
    d += ((c % 2) ? -1.0 : 1.0) * entry[0][c] * minor;
  }
  return d;
}

bool OdGeMatrix3d::isEqualTo(const OdGeMatrix3d& m, const OdGeTol& tol) const
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
    {
      // The translation column uses the point tolerance and every other entry uses the vector
      // tolerance.
      const double t = (c == 3 && r < 3) ? tol.equalPoint() : tol.equalVector();
      if (std::fabs(entry[r][c] - m.entry[r][c]) > t)
        return false;
    }
  return true;
}

bool OdGeMatrix3d::isScaledOrtho(const OdGeTol& tol) const
{
  const OdGeVector3d x = getCsXAxis(), y = getCsYAxis(), z = getCsZAxis();
  if (x.isZeroLength(tol) || y.isZeroLength(tol) || z.isZeroLength(tol))
    return false;
  // The bottom row must be exactly (0, 0, 0, 1), so a projective matrix never counts as
  // scaled-ortho.
  if (entry[3][0] != 0.0 || entry[3][1] != 0.0 || entry[3][2] != 0.0 || entry[3][3] != 1.0)
    return false;
  return x.isPerpendicularTo(y, tol) && y.isPerpendicularTo(z, tol) && x.isPerpendicularTo(z, tol);
}

bool OdGeMatrix3d::isUniScaledOrtho(const OdGeTol& tol) const
{
  if (!isScaledOrtho(tol))
    return false;
  const double lx = getCsXAxis().length(), ly = getCsYAxis().length(), lz = getCsZAxis().length();
  // As in 2D, the tolerance scales with the longest axis once that axis exceeds 1, so rounding
  // does not reject large uniform scales.
  const double t = tol.equalPoint() * std::fmax(1.0, std::fmax(lx, std::fmax(ly, lz)));
  return std::fabs(lx - ly) <= t && std::fabs(lx - lz) <= t;
}

double OdGeMatrix3d::scale() const
{
  // Returns the longest column of the upper 3x3, for example 5 for scaling (2, 5, 3).
  return std::fmax(getCsXAxis().length(), std::fmax(getCsYAxis().length(), getCsZAxis().length()));
}

OdGeMatrix3d& OdGeMatrix3d::setTranslation(const OdGeVector3d& v)
{
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

OdGeVector3d OdGeMatrix3d::translation() const { return OdGeVector3d(entry[0][3], entry[1][3], entry[2][3]); }

// Starting from identity sets the bottom row to (0, 0, 0, 1); the axes and origin then fill
// columns 0 to 3 of rows 0 to 2.
OdGeMatrix3d& OdGeMatrix3d::setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                                           const OdGeVector3d& yAxis, const OdGeVector3d& zAxis)
{
  setToIdentity();
  for (int r = 0; r < 3; ++r)
  {
    entry[r][0] = xAxis[r];
    entry[r][1] = yAxis[r];
    entry[r][2] = zAxis[r];
    entry[r][3] = origin[r];
  }
  return *this;
}

void OdGeMatrix3d::getCoordSystem(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis,
                                  OdGeVector3d& zAxis) const
{
  origin = getCsOrigin();
  xAxis = getCsXAxis();
  yAxis = getCsYAxis();
  zAxis = getCsZAxis();
}

OdGePoint3d OdGeMatrix3d::getCsOrigin() const { return OdGePoint3d(entry[0][3], entry[1][3], entry[2][3]); }
OdGeVector3d OdGeMatrix3d::getCsXAxis() const { return OdGeVector3d(entry[0][0], entry[1][0], entry[2][0]); }
OdGeVector3d OdGeMatrix3d::getCsYAxis() const { return OdGeVector3d(entry[0][1], entry[1][1], entry[2][1]); }
OdGeVector3d OdGeMatrix3d::getCsZAxis() const { return OdGeVector3d(entry[0][2], entry[1][2], entry[2][2]); }

OdGeMatrix3d& OdGeMatrix3d::setToTranslation(const OdGeVector3d& vect)
{
  setToIdentity();
  return setTranslation(vect);
}

OdGeMatrix3d& OdGeMatrix3d::setToRotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center)
{
  // The axis-angle (Rodrigues) terms below need a unit axis, so the caller's axis may have any
  // nonzero length.
  const OdGeVector3d a = axis.normal();
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  setToIdentity();
  entry[0][0] = c + t * a.x * a.x;
  entry[0][1] = t * a.x * a.y - s * a.z;
  entry[0][2] = t * a.x * a.z + s * a.y;
  entry[1][0] = t * a.x * a.y + s * a.z;
  entry[1][1] = c + t * a.y * a.y;
  entry[1][2] = t * a.y * a.z - s * a.x;
  entry[2][0] = t * a.x * a.z - s * a.y;
  entry[2][1] = t * a.y * a.z + s * a.x;
  entry[2][2] = c + t * a.z * a.z;
  // Keep the centre fixed: x' = R (x - c) + c.
  const OdGeVector3d shift = center.asVector() - (*this * center.asVector());
  return setTranslation(shift);
}

OdGeMatrix3d& OdGeMatrix3d::setToScaling(double scale, const OdGePoint3d& center)
{
  return setToScaling(OdGeScale3d(scale), center);
}

// Each axis keeps center[i] fixed through the translation (1 - s)*center[i]. For example, scale
// (2, 1, 1) about (3, 0, 0) gives x' = 2x - 3.
OdGeMatrix3d& OdGeMatrix3d::setToScaling(const OdGeScale3d& scale, const OdGePoint3d& center)
{
  setToIdentity();
  for (unsigned int i = 0; i < 3; ++i)
  {
    entry[i][i] = scale[i];
    entry[i][3] = (1.0 - scale[i]) * center[i];
  }
  return *this;
}

OdGeMatrix3d& OdGeMatrix3d::setToMirroring(const OdGePlane& plane)
{
  // Builds the reflection I - 2nn^T with translation 2(o·n)n. For normal (0, 0, 1) through (0, 0,
  // 5), (x, y, z) maps to (x, y, 10 - z).
  const OdGeVector3d n = plane.normal();
  const OdGePoint3d o = plane.pointOnPlane();
  setToIdentity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      entry[r][c] -= 2.0 * n[r] * n[c];
  return setTranslation(n * (2.0 * o.asVector().dotProduct(n)));
}

OdGeMatrix3d& OdGeMatrix3d::setToMirroring(const OdGePoint3d& point)
{
  // A point reflection is a uniform scaling by -1 about the point.
  return setToScaling(-1.0, point);
}

OdGeMatrix3d& OdGeMatrix3d::setToMirroring(const OdGeLine3d& line)
{
  // A half turn about the line.
  return setToRotation(3.14159265358979323846, line.direction(), line.pointOnLine());
}

OdGeMatrix3d& OdGeMatrix3d::setToAlignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromXAxis,
                                               const OdGeVector3d& fromYAxis, const OdGeVector3d& fromZAxis,
                                               const OdGePoint3d& toOrigin, const OdGeVector3d& toXAxis,
                                               const OdGeVector3d& toYAxis, const OdGeVector3d& toZAxis)
{
  // from maps frame coordinates to world, so its inverse takes world points into from-frame
  // coordinates, and to places those in the target frame. Thus fromOrigin lands on toOrigin and
  // each from-axis lands on the matching to-axis.
  OdGeMatrix3d from, to;
  from.setCoordSystem(fromOrigin, fromXAxis, fromYAxis, fromZAxis);
  to.setCoordSystem(toOrigin, toXAxis, toYAxis, toZAxis);
  return setToProduct(to, from.inverse());
}

OdGeMatrix3d& OdGeMatrix3d::setToPlaneToWorld(const OdGeVector3d& normal)
{
  // The frame sits at the world origin with z as the unit normal, and y = z × x makes x, y, z
  // right-handed.
  const OdGeVector3d z = normal.normal();
  const OdGeVector3d x = z.perpVector();
  const OdGeVector3d y = z.crossProduct(x).normal();
  return setCoordSystem(OdGePoint3d::kOrigin, x, y, z);
}

OdGeMatrix3d& OdGeMatrix3d::setToPlaneToWorld(const OdGePlane& plane)
{
  OdGePoint3d origin;
  OdGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  // The plane's v only decides which side z faces. y is rebuilt as z × x, so the frame is
  // orthonormal even when u and v are neither perpendicular nor unit length.
  const OdGeVector3d x = u.normal();
  const OdGeVector3d z = x.crossProduct(v).normal();
  const OdGeVector3d y = z.crossProduct(x);
  return setCoordSystem(origin, x, y, z);
}

OdGeMatrix3d& OdGeMatrix3d::setToWorldToPlane(const OdGeVector3d& normal)
{
  // World-to-plane is the inverse of the matching plane-to-world frame.
  return setToPlaneToWorld(normal).invert();
}

OdGeMatrix3d& OdGeMatrix3d::setToWorldToPlane(const OdGePlane& plane) { return setToPlaneToWorld(plane).invert(); }

// Each static factory runs a builder on a fresh matrix, and every builder overwrites all sixteen
// entries.
OdGeMatrix3d OdGeMatrix3d::translation(const OdGeVector3d& vect) { return OdGeMatrix3d().setToTranslation(vect); }
OdGeMatrix3d OdGeMatrix3d::rotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center)
{
  return OdGeMatrix3d().setToRotation(angle, axis, center);
}
OdGeMatrix3d OdGeMatrix3d::scaling(double scale, const OdGePoint3d& center)
{
  return OdGeMatrix3d().setToScaling(scale, center);
}
OdGeMatrix3d OdGeMatrix3d::scaling(const OdGeScale3d& scale, const OdGePoint3d& center)
{
  return OdGeMatrix3d().setToScaling(scale, center);
}
OdGeMatrix3d OdGeMatrix3d::mirroring(const OdGePlane& plane) { return OdGeMatrix3d().setToMirroring(plane); }
OdGeMatrix3d OdGeMatrix3d::mirroring(const OdGePoint3d& point) { return OdGeMatrix3d().setToMirroring(point); }
OdGeMatrix3d OdGeMatrix3d::mirroring(const OdGeLine3d& line) { return OdGeMatrix3d().setToMirroring(line); }
OdGeMatrix3d OdGeMatrix3d::alignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromXAxis,
                                         const OdGeVector3d& fromYAxis, const OdGeVector3d& fromZAxis,
                                         const OdGePoint3d& toOrigin, const OdGeVector3d& toXAxis,
                                         const OdGeVector3d& toYAxis, const OdGeVector3d& toZAxis)
{
  return OdGeMatrix3d().setToAlignCoordSys(fromOrigin, fromXAxis, fromYAxis, fromZAxis, toOrigin, toXAxis, toYAxis,
                                           toZAxis);
}
OdGeMatrix3d OdGeMatrix3d::planeToWorld(const OdGeVector3d& normal) { return OdGeMatrix3d().setToPlaneToWorld(normal); }
OdGeMatrix3d OdGeMatrix3d::planeToWorld(const OdGePlane& plane) { return OdGeMatrix3d().setToPlaneToWorld(plane); }
OdGeMatrix3d OdGeMatrix3d::worldToPlane(const OdGeVector3d& normal) { return OdGeMatrix3d().setToWorldToPlane(normal); }
OdGeMatrix3d OdGeMatrix3d::worldToPlane(const OdGePlane& plane) { return OdGeMatrix3d().setToWorldToPlane(plane); }

// ---- OdGeScale3d

const OdGeScale3d OdGeScale3d::kIdentity;

bool OdGeScale3d::isEqualTo(const OdGeScale3d& scale, const OdGeTol& tol) const
{
  for (unsigned int i = 0; i < 3; ++i)
    if (!(std::fabs((*this)[i] - scale[i]) <= tol.equalVector()))
      return false;
  return true;
}

// Accepts three finite, nonzero factors; negative factors, which mirror, still pass.
bool OdGeScale3d::isProper() const
{
  for (unsigned int i = 0; i < 3; ++i)
    if (!std::isfinite((*this)[i]) || (*this)[i] == 0.0)
      return false;
  return true;
}

// Overwrites all of xfm with this scale's matrix.
void OdGeScale3d::getMatrix(OdGeMatrix3d& xfm) const { xfm.setToScaling(*this); }
