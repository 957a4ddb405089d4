// Matrices: composition order, the standard transformations and coordinate systems.
#include <cmath>

#include "GeTestUtil.h"
#include "Ge/GeMatrix2d.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GeScale3d.h"
#include "Ge/GeLine3d.h"
#include "Ge/GePlane.h"

// Checks OdGeMatrix3d and OdGeMatrix2d through the points they produce. The first test pins down
// composition order: preMultBy(b) on a and setToProduct(b, a) both give b · a, which applies a
// first. The TransformCase table compares each built transformation with a hand-computed image
// point, and its inverse with the way back. The remaining tests cover several further topics:
// coordinate system columns, plane frames, frame alignment, orthogonality predicates, singular
// inversion, the 2D counterparts, per-axis scaling and OdGeScale3d comparisons.
TEST(GeMatrix3d, PreMultByAppliesTheGivenMatrixAfterThisOne)
{
  const OdGeMatrix3d shift = OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0));
  const OdGeMatrix3d turn = OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis);
  OdGeMatrix3d m = shift;
  m.preMultBy(turn); // turn * shift: shift first, then turn
  // shift sends (1, 0, 0) to (2, 0, 0) and the quarter turn then to (0, 2, 0); the other order
  // turns it to (0, 1, 0) first and then shifts it to (1, 1, 0).
  EXPECT_TRUE(near3(m * OdGePoint3d(1, 0, 0), OdGePoint3d(0, 2, 0)));
  OdGeMatrix3d n = shift;
  n.postMultBy(turn); // shift * turn: turn first, then shift
  EXPECT_TRUE(near3(n * OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0)));
  OdGeMatrix3d p;
  // setToProduct(turn, shift) is turn · shift, the same as preMultBy above.
  p.setToProduct(turn, shift);
  EXPECT_TRUE(p.isEqualTo(m));
  EXPECT_TRUE((turn * shift).isEqualTo(m));
}

struct TransformCase
{
  const char* name;
  OdGeMatrix3d m;
  // A point and its expected image under m.
  OdGePoint3d in, out;
};

class GeMatrix3dTransform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(GeMatrix3dTransform, MapsThePointAsTheClosedFormSays)
{
  const TransformCase& c = GetParam();
  EXPECT_TRUE(near3(c.m * c.in, c.out)) << c.name;
  // The inverse takes it back.
  EXPECT_TRUE(near3(c.m.inverse() * c.out, c.in)) << c.name;
}

// Worked images: rotating (2, 0, 7) a quarter turn about z through (1, 0, 0) takes its offset (1,
// 0, 0) to (0, 1, 0), giving (1, 1, 7). Scaling (2, 1, 0) by 3 about (1, 1, 1) takes its offset
// (1, 0, −1) to (3, 0, −3), giving (4, 1, −2). Reflecting (2, 3, 4) through (1, 1, 1) gives 2·(1,
// 1, 1) − (2, 3, 4). The coordinate system gives (10, 0, 0) + 1·(0, 1, 0) + 2·(−1, 0, 0) + 3·(0,
// 0, 1) = (8, 1, 3).
INSTANTIATE_TEST_SUITE_P(
  Table, GeMatrix3dTransform,
  ::testing::Values(
    TransformCase{"translation", OdGeMatrix3d::translation(OdGeVector3d(1, -2, 3)), OdGePoint3d(1, 1, 1), OdGePoint3d(2, -1, 4)},
    TransformCase{"rotationAboutCentre", OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis, OdGePoint3d(1, 0, 0)),
                  OdGePoint3d(2, 0, 7), OdGePoint3d(1, 1, 7)},
    TransformCase{"rotationAboutX", OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kXAxis), OdGePoint3d(0, 1, 0), OdGePoint3d(0, 0, 1)},
    TransformCase{"scalingAboutCentre", OdGeMatrix3d::scaling(3.0, OdGePoint3d(1, 1, 1)), OdGePoint3d(2, 1, 0), OdGePoint3d(4, 1, -2)},
    TransformCase{"mirrorPlane", OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d(0, 0, 2), OdGeVector3d::kZAxis)),
                  OdGePoint3d(1, 2, 5), OdGePoint3d(1, 2, -1)},
    TransformCase{"mirrorPoint", OdGeMatrix3d::mirroring(OdGePoint3d(1, 1, 1)), OdGePoint3d(2, 3, 4), OdGePoint3d(0, -1, -2)},
    TransformCase{"mirrorLine", OdGeMatrix3d::mirroring(OdGeLine3d(OdGePoint3d(0, 0, 1), OdGeVector3d::kXAxis)),
                  OdGePoint3d(5, 1, 1), OdGePoint3d(5, -1, 1)},
    TransformCase{"coordSystem", OdGeMatrix3d(OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0), OdGeVector3d(0, 0, 1), OdGePoint3d(10, 0, 0)),
                  OdGePoint3d(1, 2, 3), OdGePoint3d(8, 1, 3)}));

TEST(GeMatrix3d, CoordinateSystemAccessorsReadTheColumns)
{
  OdGeMatrix3d m;
  // Arguments are the origin, then the x, y and z axes; they are stored as columns, so entry[0][3]
  // holds the origin's x, which is 1.
  m.setCoordSystem(OdGePoint3d(1, 2, 3), OdGeVector3d(2, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(0, -1, 0));
  EXPECT_TRUE(near3(m.getCsOrigin(), OdGePoint3d(1, 2, 3)));
  EXPECT_TRUE(near3(m.getCsXAxis(), OdGeVector3d(2, 0, 0)));
  EXPECT_TRUE(near3(m.getCsZAxis(), OdGeVector3d(0, -1, 0)));
  EXPECT_TRUE(near3(m.translation(), OdGeVector3d(1, 2, 3)));
  EXPECT_EQ(1.0, m.entry[0][3]);
  // The x axis has length 2 and the others length 1, and the test expects scale() to give 2. The
  // determinant of the axes (2, 0, 0), (0, 0, 1), (0, −1, 0) is 2.
  EXPECT_NEAR(2.0, m.scale(), 1e-12);
  EXPECT_NEAR(2.0, m.det(), 1e-12);
}

TEST(GeMatrix3d, PlaneToWorldAndBackAreInverse)
{
  const OdGePlane plane(OdGePoint3d(1, 2, 3), OdGeVector3d(1, 1, 1));
  const OdGeMatrix3d toWorld = OdGeMatrix3d::planeToWorld(plane);
  const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlane(plane);
  // Each maps into the other's frame, so their product is the identity to 1e-12.
  EXPECT_TRUE((toWorld * toPlane).isIdentity(OdGeTol(1e-12)));
  // The plane's own parameters are the plane frame's x and y.
  const OdGePoint3d p = plane.evalPoint(OdGePoint2d(0.5, -2.0));
  EXPECT_TRUE(near3(toPlane * p, OdGePoint3d(0.5, -2.0, 0.0)));
  EXPECT_TRUE(near3(toWorld.getCsZAxis(), OdGeVector3d(1, 1, 1).normal()));
  EXPECT_TRUE(toWorld.isUniScaledOrtho());
  // From a normal alone: the arbitrary axis frame at the world origin.
  const OdGeMatrix3d byNormal = OdGeMatrix3d::planeToWorld(OdGeVector3d::kXAxis);
  // With only a normal, the x axis is the one perpVector gives for that normal, and the origin
  // stays at the world origin.
  EXPECT_TRUE(near3(byNormal.getCsXAxis(), OdGeVector3d::kXAxis.perpVector()));
  EXPECT_TRUE(near3(byNormal.getCsOrigin(), OdGePoint3d::kOrigin));
}

TEST(GeMatrix3d, AlignCoordSysMapsOneFrameOntoTheOther)
{
  const OdGeMatrix3d m = OdGeMatrix3d::alignCoordSys(OdGePoint3d(1, 0, 0), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis,
                                                     OdGeVector3d::kZAxis, OdGePoint3d(0, 0, 5), OdGeVector3d::kYAxis,
                                                     OdGeVector3d::kZAxis, OdGeVector3d::kXAxis);
  // The source frame sits at (1, 0, 0) with world axes; the target sits at (0, 0, 5) with axes y,
  // z, x. (2, 0, 0) is local (1, 0, 0) and goes to (0, 0, 5) + y = (0, 1, 5); (1, 0, 1) is local
  // (0, 0, 1) and goes to (0, 0, 5) + x = (1, 0, 5).
  EXPECT_TRUE(near3(m * OdGePoint3d(2, 0, 0), OdGePoint3d(0, 1, 5)));
  EXPECT_TRUE(near3(m * OdGePoint3d(1, 0, 1), OdGePoint3d(1, 0, 5)));
}

TEST(GeMatrix3d, OrthogonalityTests)
{
  EXPECT_TRUE(OdGeMatrix3d::scaling(2.5).isUniScaledOrtho());
  OdGeMatrix3d skew;
  // An off-diagonal entry shears, so the columns are no longer orthogonal.
  skew.entry[0][1] = 0.5;
  EXPECT_FALSE(skew.isUniScaledOrtho());
  OdGeMatrix3d stretch;
  stretch.entry[0][0] = 2.0;
  EXPECT_FALSE(stretch.isUniScaledOrtho());
  // The columns are orthogonal but of unequal length, so the matrix is scaled orthogonal but not
  // uniformly.
  EXPECT_TRUE(stretch.isScaledOrtho());
  EXPECT_TRUE(OdGeMatrix3d::kIdentity.isIdentity());
  // A translation of 1e-9 is expected to fall outside isIdentity's default tolerance.
  EXPECT_FALSE(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 1e-9)).isIdentity());
}

TEST(GeMatrix3d, SingularMatrixIsLeftUnchangedByInvert)
{
  OdGeMatrix3d flat = OdGeMatrix3d::scaling(1.0);
  // A zero z scale flattens space onto the xy plane, so there is no inverse.
  flat.entry[2][2] = 0.0;
  EXPECT_TRUE(flat.isSingular());
  OdGeMatrix3d copy = flat;
  copy.invert();
  // invert on a singular matrix is expected to leave it as it was.
  EXPECT_TRUE(copy.isEqualTo(flat));
}

TEST(GeMatrix2d, CompositionAndCoordinateSystem)
{
  const OdGeMatrix2d shift = OdGeMatrix2d::translation(OdGeVector2d(1, 0));
  const OdGeMatrix2d turn = OdGeMatrix2d::rotation(kPi / 2);
  OdGeMatrix2d m = shift;
  m.preMultBy(turn);
  EXPECT_TRUE(near2(m * OdGePoint2d(1, 0), OdGePoint2d(0, 2)));
  m = shift;
  m.postMultBy(turn);
  EXPECT_TRUE(near2(m * OdGePoint2d(1, 0), OdGePoint2d(1, 1)));

  OdGeMatrix2d cs;
  cs.setCoordSystem(OdGePoint2d(3, 4), OdGeVector2d(0, 2), OdGeVector2d(-2, 0));
  // The origin (3, 4) plus 1·(0, 2) plus 1·(−2, 0) gives (1, 6). Both axes have length 2 and are
  // perpendicular, hence uniformly scaled orthogonal.
  EXPECT_TRUE(near2(cs * OdGePoint2d(1, 1), OdGePoint2d(1, 6)));
  EXPECT_TRUE(cs.isUniScaledOrtho());
  EXPECT_TRUE(near2(cs.inverse() * OdGePoint2d(1, 6), OdGePoint2d(1, 1)));
  EXPECT_TRUE(OdGeMatrix2d::rotation(0.3, OdGePoint2d(1, 1)).isUniScaledOrtho());
  // (2, 2) is offset (1, 1) from the centre; doubled, it lands at (3, 3).
  EXPECT_TRUE(near2(OdGeMatrix2d::scaling(2, OdGePoint2d(1, 1)) * OdGePoint2d(2, 2), OdGePoint2d(3, 3)));
}

TEST(GeMatrix3d, ScalingByThreeFactorsActsAlongTheWorldAxesAboutItsCentre)
{
  const OdGeMatrix3d m = OdGeMatrix3d::scaling(OdGeScale3d(2, -1, 0.5), OdGePoint3d(1, 1, 1));
  // (2, 3, 5) is offset (1, 2, 4) from the centre; scaled per axis to (2, −2, 2), it lands at (3,
  // −1, 3). The negative y factor still leaves the columns orthogonal.
  EXPECT_TRUE(near3(m * OdGePoint3d(2, 3, 5), OdGePoint3d(3, -1, 3)));
  EXPECT_TRUE(near3(m * OdGePoint3d(1, 1, 1), OdGePoint3d(1, 1, 1)));
  EXPECT_TRUE(m.isScaledOrtho());
  EXPECT_FALSE(m.isUniScaledOrtho());
  // A single-value OdGeScale3d matches uniform scaling by the same factor.
  EXPECT_TRUE(OdGeMatrix3d::scaling(OdGeScale3d(3), OdGePoint3d(1, 1, 1)).isEqualTo(OdGeMatrix3d::scaling(3.0, OdGePoint3d(1, 1, 1))));
  OdGeMatrix3d fromScale;
  // The matrix from getMatrix scales about the origin, so (1, 1, 1) goes to the factors
  // themselves.
  OdGeScale3d(2, 3, 4).getMatrix(fromScale);
  EXPECT_TRUE(near3(fromScale * OdGePoint3d(1, 1, 1), OdGePoint3d(2, 3, 4)));
}

TEST(GeScale3d, ComparesAndTellsProperFactors)
{
  EXPECT_EQ(OdGeScale3d::kIdentity, OdGeScale3d(1, 1, 1));
  // The product is taken factor by factor: 2·0.5, 3·2 and 4·1.
  EXPECT_EQ(OdGeScale3d(2, 3, 4) * OdGeScale3d(0.5, 2, 1), OdGeScale3d(1, 6, 4));
  // A difference of 1e-6 in one factor is expected to make the scales unequal.
  EXPECT_NE(OdGeScale3d(1, 1, 1), OdGeScale3d(1, 1, 1 + 1e-6));
  // A negative factor is proper; zero, NaN and infinite factors are not.
  EXPECT_TRUE(OdGeScale3d(-1, 2, 3).isProper());
  EXPECT_FALSE(OdGeScale3d(1, 0, 1).isProper());
  EXPECT_FALSE(OdGeScale3d(1, 1, std::nan("")).isProper());
  EXPECT_FALSE(OdGeScale3d(HUGE_VAL, 1, 1).isProper());
}
