// 3x3 transformation of the plane. Points are columns, as in OdGeMatrix3d: in A * B the transformation B applies first.
#pragma once
#include "Ge/GePoint2d.h"

// Holds a map of the plane in homogeneous form: a point (x, y) is treated as the column (x, y, 1),
// so entry[0][2] and entry[1][2] carry its translation.
class OdGeMatrix2d
{
public:
  constexpr OdGeMatrix2d() : entry{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}} {} // the identity

  static const OdGeMatrix2d kIdentity;

  OdGeMatrix2d& setToIdentity();
  OdGeMatrix2d operator*(const OdGeMatrix2d& matrix) const;
  // Same as postMultBy: m *= B yields m * B, so B acts before the old m. For example, if m is a
  // translation and B a rotation, points are rotated first and then moved.
  OdGeMatrix2d& operator*=(const OdGeMatrix2d& matrix) { return postMultBy(matrix); }
  OdGeMatrix2d& preMultBy(const OdGeMatrix2d& leftSide);
  OdGeMatrix2d& postMultBy(const OdGeMatrix2d& rightSide);
  OdGeMatrix2d& setToProduct(const OdGeMatrix2d& matrix1, const OdGeMatrix2d& matrix2);

  // A singular matrix is left unchanged by invert and answered unchanged by inverse.
  OdGeMatrix2d& invert();
  OdGeMatrix2d inverse() const;
  bool isSingular(const OdGeTol& tol = OdGeContext::gTol) const;
  OdGeMatrix2d& transposeIt();
  OdGeMatrix2d transpose() const;
  double det() const;

  bool isEqualTo(const OdGeMatrix2d& matrix, const OdGeTol& tol = OdGeContext::gTol) const;
  // Compares within the default tolerance, not bit for bit, so matrices differing by less than
  // gTol count as equal; != is the exact negation of this test.
  bool operator==(const OdGeMatrix2d& matrix) const { return isEqualTo(matrix); }
  bool operator!=(const OdGeMatrix2d& matrix) const { return !isEqualTo(matrix); }
  bool isIdentity(const OdGeTol& tol = OdGeContext::gTol) const { return isEqualTo(kIdentity, tol); }
  bool isUniScaledOrtho(const OdGeTol& tol = OdGeContext::gTol) const;
  bool isScaledOrtho(const OdGeTol& tol = OdGeContext::gTol) const;
  double scale() const;

  OdGeMatrix2d& setTranslation(const OdGeVector2d& vect);
  OdGeVector2d translation() const;
  // Columns xAxis, yAxis and origin, taken as given.
  OdGeMatrix2d& setCoordSystem(const OdGePoint2d& origin, const OdGeVector2d& xAxis, const OdGeVector2d& yAxis);
  void getCoordSystem(OdGePoint2d& origin, OdGeVector2d& xAxis, OdGeVector2d& yAxis) const;

  OdGeMatrix2d& setToTranslation(const OdGeVector2d& vect);
  OdGeMatrix2d& setToRotation(double angle, const OdGePoint2d& center = OdGePoint2d::kOrigin);
  OdGeMatrix2d& setToScaling(double scale, const OdGePoint2d& center = OdGePoint2d::kOrigin);
  OdGeMatrix2d& setToMirroring(const OdGePoint2d& mirrorPoint);

  static OdGeMatrix2d translation(const OdGeVector2d& vect);
  static OdGeMatrix2d rotation(double angle, const OdGePoint2d& center = OdGePoint2d::kOrigin);
  static OdGeMatrix2d scaling(double scale, const OdGePoint2d& center = OdGePoint2d::kOrigin);
  static OdGeMatrix2d mirroring(const OdGePoint2d& mirrorPoint);

  // Row and column must each be 0, 1 or 2, since they index entry directly without a range check.
  double operator()(unsigned int row, unsigned int column) const { return entry[row][column]; }
  double& operator()(unsigned int row, unsigned int column) { return entry[row][column]; }
  // Returns a pointer to the row, so m[r][c] reaches the same entry as m(r, c); the non-const
  // overload lets callers write through it.
  const double* operator[](unsigned int row) const { return entry[row]; }
  double* operator[](unsigned int row) { return entry[row]; }

  // Row r, column c; the translation is column 2.
  double entry[3][3];
};
