// 3x3 transformation matrix of the plane.
#include "Ge/GeMatrix2d.h"
#include <cmath>
#include <utility>

const OdGeMatrix2d OdGeMatrix2d::kIdentity;


// Every setTo... builder below starts from here, so entries left from an earlier transform never
// reach its result.
OdGeMatrix2d& OdGeMatrix2d::setToIdentity()
{
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      entry[r][c] = r == c ? 1.0 : 0.0;
  return *this;
}

// Points are column vectors with the translation in the last column, so applying the product to a
// point applies m first and then this matrix.
OdGeMatrix2d OdGeMatrix2d::operator*(const OdGeMatrix2d& m) const
{
  OdGeMatrix2d res;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      res.entry[r][c] = entry[r][0] * m.entry[0][c] + entry[r][1] * m.entry[1][c] + entry[r][2] * m.entry[2][c];
  return res;
}

// preMultBy makes leftSide act after the existing transform, while postMultBy makes rightSide act
// before it.
OdGeMatrix2d& OdGeMatrix2d::preMultBy(const OdGeMatrix2d& leftSide) { return *this = leftSide * *this; }
OdGeMatrix2d& OdGeMatrix2d::postMultBy(const OdGeMatrix2d& rightSide) { return *this = *this * rightSide; }
OdGeMatrix2d& OdGeMatrix2d::setToProduct(const OdGeMatrix2d& m1, const OdGeMatrix2d& m2) { return *this = m1 * m2; }

double OdGeMatrix2d::det() const
{
  return entry[0][0] * (entry[1][1] * entry[2][2] - entry[1][2] * entry[2][1])
       - entry[0][1] * (entry[1][0] * entry[2][2] - entry[1][2] * entry[2][0])
       + entry[0][2] * (entry[1][0] * entry[2][1] - entry[1][1] * entry[2][0]);
}

// Divides the adjugate by the determinant. An exactly zero determinant leaves the matrix
// unchanged, but a tiny nonzero one is still divided through; isSingular is the tolerance-based
// test.
OdGeMatrix2d& OdGeMatrix2d::invert()
{
  const double d = det();
  if (d == 0.0)
    return *this;
  OdGeMatrix2d r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
    {
      // Cofactor of entry (j, i) over the determinant gives the inverse's entry (i, j).
      const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
      r.entry[i][j] = (entry[r0][c0] * entry[r1][c1] - entry[r0][c1] * entry[r1][c0]) / d;
    }
  return *this = r;
}

OdGeMatrix2d OdGeMatrix2d::inverse() const
{
  OdGeMatrix2d r(*this);
  return r.invert();
}

// The bound is absolute: a uniform scale by 0.001 has det 1e-6 and counts as singular whenever
// equalPoint is at least 1e-6.
bool OdGeMatrix2d::isSingular(const OdGeTol& tol) const { return std::fabs(det()) <= tol.equalPoint(); }

OdGeMatrix2d& OdGeMatrix2d::transposeIt()
{
  for (int r = 0; r < 3; ++r)
    for (int c = r + 1; c < 3; ++c)
      std::swap(entry[r][c], entry[c][r]);
  return *this;
}

OdGeMatrix2d OdGeMatrix2d::transpose() const
{
  OdGeMatrix2d r(*this);
  return r.transposeIt();
}

bool OdGeMatrix2d::isEqualTo(const OdGeMatrix2d& m, const OdGeTol& tol) const
{
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
    {
      // The translation column is a position and uses the point tolerance; every other entry, the
      // bottom row included, uses the vector tolerance.
      const double t = (c == 2 && r < 2) ? tol.equalPoint() : tol.equalVector();
      if (std::fabs(entry[r][c] - m.entry[r][c]) > t)
        return false;
    }
  return true;
}

bool OdGeMatrix2d::isScaledOrtho(const OdGeTol& tol) const
{
  OdGePoint2d o;
  OdGeVector2d x, y;
  getCoordSystem(o, x, y);
  if (x.isZeroLength(tol) || y.isZeroLength(tol))
    return false;
  // The bottom row must be exactly (0, 0, 1), so any perspective term fails even when the axes are
  // perpendicular.
  if (entry[2][0] != 0.0 || entry[2][1] != 0.0 || entry[2][2] != 1.0)
    return false;
  return x.isPerpendicularTo(y, tol);
}

bool OdGeMatrix2d::isUniScaledOrtho(const OdGeTol& tol) const
{
  if (!isScaledOrtho(tol))
    return false;
  OdGePoint2d o;
  OdGeVector2d x, y;
  getCoordSystem(o, x, y);
  const double lx = x.length(), ly = y.length();
  // The tolerance grows with the longer axis. With equalPoint 1e-6 and lengths 100 and 100.00005,
  // the bound is 1e-4, so the test passes.
  return std::fabs(lx - ly) <= tol.equalPoint() * std::fmax(1.0, std::fmax(lx, ly));
}

double OdGeMatrix2d::scale() const
{
  OdGePoint2d o;
  OdGeVector2d x, y;
  getCoordSystem(o, x, y);
  // Returns the longest axis: scaling x by 2 and y by 3 gives 3, and a pure rotation gives 1.
  return std::fmax(x.length(), y.length());
}

OdGeMatrix2d& OdGeMatrix2d::setTranslation(const OdGeVector2d& v)
{
  entry[0][2] = v.x;
  entry[1][2] = v.y;
  return *this;
}

OdGeVector2d OdGeMatrix2d::translation() const { return OdGeVector2d(entry[0][2], entry[1][2]); }

// The axes fill the first two columns and the origin fills the translation column, which is the
// layout getCoordSystem reads back.
OdGeMatrix2d& OdGeMatrix2d::setCoordSystem(const OdGePoint2d& origin, const OdGeVector2d& xAxis, const OdGeVector2d& yAxis)
{
  setToIdentity();
  entry[0][0] = xAxis.x;
  entry[1][0] = xAxis.y;
  entry[0][1] = yAxis.x;
  entry[1][1] = yAxis.y;
  entry[0][2] = origin.x;
  entry[1][2] = origin.y;
  return *this;
}

void OdGeMatrix2d::getCoordSystem(OdGePoint2d& origin, OdGeVector2d& xAxis, OdGeVector2d& yAxis) const
{
  origin.set(entry[0][2], entry[1][2]);
  xAxis.set(entry[0][0], entry[1][0]);
  yAxis.set(entry[0][1], entry[1][1]);
}

OdGeMatrix2d& OdGeMatrix2d::setToTranslation(const OdGeVector2d& vect)
{
  setToIdentity();
  return setTranslation(vect);
}

OdGeMatrix2d& OdGeMatrix2d::setToRotation(double angle, const OdGePoint2d& center)
{
  const double c = std::cos(angle), s = std::sin(angle);
  setToIdentity();
  entry[0][0] = c;
  entry[0][1] = -s;
  entry[1][0] = s;
  entry[1][1] = c;
  // The translation is center - R*center, so the centre stays fixed. For 90 degrees about (1, 0)
  // it is (1, -1), and (1, 0) maps to (0 + 1, 1 - 1) = (1, 0).
  entry[0][2] = center.x - (c * center.x - s * center.y);
  entry[1][2] = center.y - (s * center.x + c * center.y);
  return *this;
}

OdGeMatrix2d& OdGeMatrix2d::setToScaling(double scale, const OdGePoint2d& center)
{
  setToIdentity();
  entry[0][0] = entry[1][1] = scale;
  // The centre stays fixed: scale 2 about (1, 1) gives translation (-1, -1), and (1, 1) maps to (2
  // - 1, 2 - 1).
  entry[0][2] = (1.0 - scale) * center.x;
  entry[1][2] = (1.0 - scale) * center.y;
  return *this;
}

// Scaling by -1 about the point is a half turn about it.
OdGeMatrix2d& OdGeMatrix2d::setToMirroring(const OdGePoint2d& point) { return setToScaling(-1.0, point); }

// The default-constructed matrix is fully overwritten, because each setTo... call resets it to
// identity first.
OdGeMatrix2d OdGeMatrix2d::translation(const OdGeVector2d& vect) { return OdGeMatrix2d().setToTranslation(vect); }
OdGeMatrix2d OdGeMatrix2d::rotation(double angle, const OdGePoint2d& center) { return OdGeMatrix2d().setToRotation(angle, center); }
OdGeMatrix2d OdGeMatrix2d::scaling(double scale, const OdGePoint2d& center) { return OdGeMatrix2d().setToScaling(scale, center); }
OdGeMatrix2d OdGeMatrix2d::mirroring(const OdGePoint2d& point) { return OdGeMatrix2d().setToMirroring(point); }
