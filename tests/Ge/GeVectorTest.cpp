// Vectors and points: the tolerance rules of comparisons, angles, perpendiculars.
#include "GeTestUtil.h"
#include "Ge/GeVector2d.h"
#include "Ge/GePoint2d.h"
#include <cmath>

TEST(GeTol, TwoArgumentConstructorTakesPointThenVectorTolerance)
{
  const OdGeTol tol(1e-6, 1e-10);
  EXPECT_EQ(1e-6, tol.equalPoint());
  EXPECT_EQ(1e-10, tol.equalVector());
  // Laid out as (vector, point, point): the modeler tolerance is read back in this order.
  const double* raw = reinterpret_cast<const double*>(&tol);
  EXPECT_EQ(1e-10, raw[0]);
  EXPECT_EQ(1e-6, raw[1]);
  EXPECT_EQ(1e-6, raw[2]);
  EXPECT_EQ(3 * sizeof(double), sizeof(OdGeTol));
}

TEST(GeTol, GlobalToleranceIsOneTenBillionth)
{
  EXPECT_EQ(1e-10, OdGeContext::gTol.equalPoint());
  EXPECT_EQ(1e-10, OdGeContext::gTol.equalVector());
}

struct VectorRelationCase
{
  const char* name;
  OdGeVector3d a, b;
  bool parallel, perpendicular, codirectional;
};

class GeVectorRelation : public ::testing::TestWithParam<VectorRelationCase> {};

TEST_P(GeVectorRelation, AnswersParallelPerpendicularCodirectional)
{
  const VectorRelationCase& c = GetParam();
  EXPECT_EQ(c.parallel, c.a.isParallelTo(c.b)) << c.name;
  EXPECT_EQ(c.perpendicular, c.a.isPerpendicularTo(c.b)) << c.name;
  EXPECT_EQ(c.codirectional, c.a.isCodirectionalTo(c.b)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
  Table, GeVectorRelation,
  ::testing::Values(VectorRelationCase{"same", OdGeVector3d(1, 2, 3), OdGeVector3d(2, 4, 6), true, false, true},
                    VectorRelationCase{"opposite", OdGeVector3d(1, 2, 3), OdGeVector3d(-3, -6, -9), true, false, false},
                    VectorRelationCase{"perpendicular", OdGeVector3d(1, 0, 0), OdGeVector3d(0, 5, 0), false, true, false},
                    VectorRelationCase{"oblique", OdGeVector3d(1, 0, 0), OdGeVector3d(1, 1, 0), false, false, false},
                    // A zero vector is both parallel and perpendicular to anything (extrusion checks rely on it).
                    VectorRelationCase{"zero", OdGeVector3d::kIdentity, OdGeVector3d(0, 0, 1), true, true, false},
                    VectorRelationCase{"nearlyParallel", OdGeVector3d(1, 0, 0), OdGeVector3d(1, 1e-11, 0), true, false, true}));

TEST(GeVector3d, NormalizingTheZeroVectorLeavesItAndFlagsIt)
{
  OdGeVector3d v;
  OdGe::ErrorCondition flag = OdGe::kOk;
  v.normalize(OdGeContext::gTol, flag);
  EXPECT_EQ(OdGe::k0This, flag);
  EXPECT_TRUE(v.isZeroLength());
  OdGeVector3d w(3, 0, 4);
  w.normalize(OdGeContext::gTol, flag);
  EXPECT_EQ(OdGe::kOk, flag);
  EXPECT_TRUE(near3(w, OdGeVector3d(0.6, 0, 0.8)));
}

// Lengths whose squares would overflow or underflow a double: 3-4-5 triangles from 1e-200 to 1e300, exact to the
// last bits, and unit vectors of them.
struct LengthCase
{
  const char* name;
  double scale;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class GeVectorLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(GeVectorLength, IsExactAndNormalisesWhateverTheScale)
{
  const double s = GetParam().scale;
  const OdGeVector3d v(3 * s, 4 * s, 0), w(0, 3 * s, -4 * s);
  EXPECT_DOUBLE_EQ(5 * s, v.length());
  EXPECT_DOUBLE_EQ(5 * s, w.length());
  EXPECT_DOUBLE_EQ(5 * s, OdGeVector2d(-3 * s, 4 * s).length());
  EXPECT_DOUBLE_EQ(5 * s, OdGePoint3d::kOrigin.distanceTo(OdGePoint3d(3 * s, 0, 4 * s)));
  EXPECT_DOUBLE_EQ(5 * s, OdGePoint2d::kOrigin.distanceTo(OdGePoint2d(3 * s, 4 * s)));
  if (5 * s > OdGeContext::gTol.equalVector())
  {
    EXPECT_TRUE(near3(v.normal(), OdGeVector3d(0.6, 0.8, 0)));
    EXPECT_TRUE(near3(OdGeVector3d(0, 0, 2 * s).normal(), OdGeVector3d::kZAxis));
    EXPECT_FALSE(v.isZeroLength());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, GeVectorLength,
                         ::testing::Values(LengthCase{"unit", 1}, LengthCase{"tiny", 1e-200},
                                           LengthCase{"belowSquareUnderflow", 1e-160}, LengthCase{"aboveSquareOverflow", 1e160},
                                           LengthCase{"huge", 1e200}, LengthCase{"nearTheLargestDouble", 3e307}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GeVector3d, LengthsOfUnboundedAndUndefinedVectorsStaySo)
{
  EXPECT_EQ(HUGE_VAL, OdGeVector3d(1, -HUGE_VAL, 0).length());
  EXPECT_TRUE(std::isnan(OdGeVector3d(1, NAN, 1e200).length()));
  EXPECT_EQ(0.0, OdGeVector3d::kIdentity.length());
  // Components at the largest double: the length overflows only because it is larger than any double.
  EXPECT_EQ(HUGE_VAL, OdGeVector3d(1.7e308, 1.7e308, 0).length());
  EXPECT_DOUBLE_EQ(1.7e308, OdGeVector3d(0, -1.7e308, 0).length());
}

TEST(GeVector3d, PerpVectorFollowsTheArbitraryAxisRule)
{
  // Far from the z axis: Z x v; near it: Y x v.
  EXPECT_TRUE(near3(OdGeVector3d::kXAxis.perpVector(), OdGeVector3d::kYAxis));
  EXPECT_TRUE(near3(OdGeVector3d(0, 2, 0).perpVector(), OdGeVector3d(-1, 0, 0)));
  EXPECT_TRUE(near3(OdGeVector3d::kZAxis.perpVector(), OdGeVector3d::kXAxis));
  EXPECT_TRUE(near3(OdGeVector3d(0, 0, -1).perpVector(), OdGeVector3d(-1, 0, 0)));
  // The arbitrary axis rule turns from the Y axis to the Z axis where x or y of the unit normal reaches 1/64.
  const OdGeVector3d belowTheBound = OdGeVector3d(0.015, 0, 1).normal();
  EXPECT_TRUE(near3(belowTheBound.perpVector(), OdGeVector3d::kYAxis.crossProduct(belowTheBound).normal()));
  EXPECT_TRUE(near3(OdGeVector3d(0.02, 0, 1).perpVector(), OdGeVector3d::kYAxis));
  EXPECT_TRUE(near3(OdGeVector3d(0, -0.02, 1).perpVector(), OdGeVector3d::kXAxis));
  const OdGeVector3d v(0.3, -0.2, 0.9);
  EXPECT_NEAR(0.0, v.perpVector().dotProduct(v), 1e-12);
  EXPECT_NEAR(1.0, v.perpVector().length(), 1e-12);
}

TEST(GeVector3d, AnglesToOtherVectors)
{
  EXPECT_NEAR(kPi / 2, OdGeVector3d::kXAxis.angleTo(OdGeVector3d::kYAxis), 1e-12);
  EXPECT_NEAR(kPi, OdGeVector3d::kXAxis.angleTo(-OdGeVector3d::kXAxis), 1e-12);
  // About a reference axis the angle runs counter-clockwise over a full turn.
  EXPECT_NEAR(3 * kPi / 2, OdGeVector3d::kXAxis.angleTo(-OdGeVector3d::kYAxis, OdGeVector3d::kZAxis), 1e-12);
  EXPECT_NEAR(kPi / 2, OdGeVector3d::kXAxis.angleTo(-OdGeVector3d::kYAxis, -OdGeVector3d::kZAxis), 1e-12);
  // Along the same direction the angle is zero, not a full turn, and opposite it is half a turn.
  EXPECT_NEAR(0.0, OdGeVector3d::kXAxis.angleTo(OdGeVector3d(2, 0, 0), OdGeVector3d::kZAxis), 1e-12);
  EXPECT_NEAR(kPi, OdGeVector3d::kXAxis.angleTo(-OdGeVector3d::kXAxis, OdGeVector3d::kZAxis), 1e-12);
  EXPECT_NEAR(7 * kPi / 4, OdGeVector2d(1, -1).angle(), 1e-12);
  EXPECT_NEAR(0.0, OdGeVector2d::kXAxis.angle(), 1e-12);
}

TEST(GeVector3d, CrossProductIsRightHanded)
{
  EXPECT_TRUE(near3(OdGeVector3d::kXAxis.crossProduct(OdGeVector3d::kYAxis), OdGeVector3d::kZAxis));
  EXPECT_TRUE(near3(OdGeVector3d::kYAxis.crossProduct(OdGeVector3d::kXAxis), -OdGeVector3d::kZAxis));
}

TEST(GePoint3d, EqualityUsesThePointTolerance)
{
  const OdGePoint3d p(1, 2, 3);
  EXPECT_TRUE(p == OdGePoint3d(1, 2, 3 + 5e-11));
  EXPECT_FALSE(p == OdGePoint3d(1, 2, 3 + 5e-10));
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(1, 2, 3.5e0 - 0.5 + 1e-7), OdGeTol(1e-6)));
  // A distance of exactly the tolerance is still equal.
  EXPECT_TRUE(OdGePoint3d::kOrigin.isEqualTo(OdGePoint3d(0.5, 0, 0), OdGeTol(0.5, 1e-10)));
  EXPECT_FALSE(OdGePoint3d::kOrigin.isEqualTo(OdGePoint3d(0.5000001, 0, 0), OdGeTol(0.5, 1e-10)));
}

TEST(GePoint3d, RotateByTurnsAboutTheAxisThroughThePoint)
{
  OdGePoint3d p(2, 1, 5);
  p.rotateBy(kPi / 2, OdGeVector3d::kZAxis, OdGePoint3d(1, 1, 0));
  EXPECT_TRUE(near3(p, OdGePoint3d(1, 2, 5)));
  OdGePoint2d q(2, 0);
  q.rotateBy(kPi, OdGePoint2d(1, 0));
  EXPECT_TRUE(near2(q, OdGePoint2d(0, 0)));
}
