// 4x4 transformation of space. Points are columns: a matrix maps p to M * p, so in a product A * B
// the transformation B applies first. preMultBy(L) makes L * this, postMultBy(R) makes this * R.
#pragma once
#include "Ge/GePoint3d.h"

class OdGePlane;
class OdGeScale3d;
class OdGeLine3d;

class OdGeMatrix3d
{
public:
  constexpr OdGeMatrix3d() : entry{{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}} {} // the identity
  // Columns xAxis, yAxis, zAxis and origin, taken as given (not normalised, not made orthogonal).
  OdGeMatrix3d(const OdGeVector3d& xAxis, const OdGeVector3d& yAxis, const OdGeVector3d& zAxis,
               const OdGePoint3d& origin);

  static const OdGeMatrix3d kIdentity;

  OdGeMatrix3d& setToIdentity();
  OdGeMatrix3d operator*(const OdGeMatrix3d& matrix) const;
  OdGeMatrix3d& operator*=(const OdGeMatrix3d& matrix) { return postMultBy(matrix); }
  OdGeMatrix3d& preMultBy(const OdGeMatrix3d& leftSide);
  OdGeMatrix3d& postMultBy(const OdGeMatrix3d& rightSide);
  OdGeMatrix3d& setToProduct(const OdGeMatrix3d& matrix1, const OdGeMatrix3d& matrix2);

  // A singular matrix is left unchanged by invert and answered unchanged by inverse.
  OdGeMatrix3d& invert();
  OdGeMatrix3d inverse() const;
  bool inverse(OdGeMatrix3d& inverseMatrix, double tol) const;
  bool isSingular(const OdGeTol& tol = OdGeContext::gTol) const;
  OdGeMatrix3d& transposeIt();
  OdGeMatrix3d transpose() const;
  double det() const;

  // Entry by entry within tol.equalVector() for the linear part and tol.equalPoint() for the translation.
  bool isEqualTo(const OdGeMatrix3d& matrix, const OdGeTol& tol = OdGeContext::gTol) const;
  bool operator==(const OdGeMatrix3d& matrix) const { return isEqualTo(matrix); }
  bool operator!=(const OdGeMatrix3d& matrix) const { return !isEqualTo(matrix); }
  bool isIdentity(const OdGeTol& tol = OdGeContext::gTol) const { return isEqualTo(kIdentity, tol); }
  // The three axes are mutually perpendicular and of one length (isScaledOrtho: any lengths).
  bool isUniScaledOrtho(const OdGeTol& tol = OdGeContext::gTol) const;
  bool isScaledOrtho(const OdGeTol& tol = OdGeContext::gTol) const;
  // The largest length of the three transformed unit axes.
  double scale() const;

  OdGeMatrix3d& setTranslation(const OdGeVector3d& vect);
  OdGeVector3d translation() const;
  OdGeMatrix3d& setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                               const OdGeVector3d& yAxis, const OdGeVector3d& zAxis);
  void getCoordSystem(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis, OdGeVector3d& zAxis) const;
  OdGePoint3d getCsOrigin() const;
  OdGeVector3d getCsXAxis() const;
  OdGeVector3d getCsYAxis() const;
  OdGeVector3d getCsZAxis() const;

  OdGeMatrix3d& setToTranslation(const OdGeVector3d& vect);
  OdGeMatrix3d& setToRotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  OdGeMatrix3d& setToScaling(double scale, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  // Along the world axes, each by its factor, about the centre.
  OdGeMatrix3d& setToScaling(const OdGeScale3d& scale, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  OdGeMatrix3d& setToMirroring(const OdGePlane& mirrorPlane);
  OdGeMatrix3d& setToMirroring(const OdGePoint3d& mirrorPoint);
  OdGeMatrix3d& setToMirroring(const OdGeLine3d& mirrorLine);
  // Maps the "from" system onto the "to" system (points given in from-coordinates land in to-coordinates).
  OdGeMatrix3d& setToAlignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromXAxis,
                                   const OdGeVector3d& fromYAxis, const OdGeVector3d& fromZAxis,
                                   const OdGePoint3d& toOrigin, const OdGeVector3d& toXAxis,
                                   const OdGeVector3d& toYAxis, const OdGeVector3d& toZAxis);
  // Plane-to-world of a normal: origin at the world origin, x axis normal.perpVector(), y axis normal x xAxis.
  OdGeMatrix3d& setToPlaneToWorld(const OdGeVector3d& normal);
  // Plane-to-world of a plane: its origin, its unit u axis, the unit vector of v perpendicular to u, and their cross product.
  OdGeMatrix3d& setToPlaneToWorld(const OdGePlane& plane);
  OdGeMatrix3d& setToWorldToPlane(const OdGeVector3d& normal);
  OdGeMatrix3d& setToWorldToPlane(const OdGePlane& plane);

  static OdGeMatrix3d translation(const OdGeVector3d& vect);
  static OdGeMatrix3d rotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d scaling(double scale, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d scaling(const OdGeScale3d& scale, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d mirroring(const OdGePlane& mirrorPlane);
  static OdGeMatrix3d mirroring(const OdGePoint3d& mirrorPoint);
  static OdGeMatrix3d mirroring(const OdGeLine3d& mirrorLine);
  static OdGeMatrix3d alignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromXAxis,
                                    const OdGeVector3d& fromYAxis, const OdGeVector3d& fromZAxis,
                                    const OdGePoint3d& toOrigin, const OdGeVector3d& toXAxis,
                                    const OdGeVector3d& toYAxis, const OdGeVector3d& toZAxis);
  static OdGeMatrix3d planeToWorld(const OdGeVector3d& normal);
  static OdGeMatrix3d planeToWorld(const OdGePlane& plane);
  static OdGeMatrix3d worldToPlane(const OdGeVector3d& normal);
  static OdGeMatrix3d worldToPlane(const OdGePlane& plane);

  double operator()(unsigned int row, unsigned int column) const { return entry[row][column]; }
  double& operator()(unsigned int row, unsigned int column) { return entry[row][column]; }
  const double* operator[](unsigned int row) const { return entry[row]; }
  double* operator[](unsigned int row) { return entry[row]; }

  // Row r, column c; the translation is column 3.
  double entry[4][4];
};
