// NURBS surfaces and bounded surfaces: points against closed forms, parameter round trips, iso-curves, poles.
#include "GeTestUtil.h"
#include "Ge/GeExternalBoundedSurface.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeNurbSurface.h"
#include "Ge/GeSphere.h"
#include "OdError.h"
#include <cmath>
#include <memory>

namespace
{
  // Same knot-vector helper as the curve tests.
  OdGeKnotVector knots(std::initializer_list<double> k) { return OdGeKnotVector(OdGeDoubleArray(k)); }

  // Bilinear patch over [0, 2] x [1, 3] with corners A (u0 v0), B (u0 v1), C (u1 v0), D (u1 v1).
  const OdGePoint3d A(0, 0, 0), B(0, 2, 1), C(3, 0, 2), D(3, 3, 0);
  // Degree 1 by 1, not periodic, 2 × 2 points, no weights (non-rational), u knots over [0, 2] and
  // v knots over [1, 3]. v varies fastest in the point array, so controlPointAt(1, 0) is C.
  OdGeNurbSurface bilinear()
  {
    return OdGeNurbSurface(1, 1, 0, 0, 2, 2, OdGePoint3dArray({A, B, C, D}), OdGeDoubleArray(), knots({0, 0, 2, 2}),
                           knots({1, 1, 3, 3}));
  }
  OdGePoint3d bilinearAt(double u, double v)
  {
    // Maps u from [0, 2] and v from [1, 3] onto [0, 1]. At (1, 2) all four corner weights are
    // 0.25, so the point is (A+B+C+D)/4 = (6,5,3)/4 = (1.5, 1.25, 0.75).
    const double s = u / 2, t = (v - 1) / 2;
    return OdGePoint3d::kOrigin + A.asVector() * ((1 - s) * (1 - t)) + B.asVector() * ((1 - s) * t)
         + C.asVector() * (s * (1 - t)) + D.asVector() * (s * t);
  }

  // Quarter of a unit cylinder: rational quadratic in u (the arc), linear in v (the height 0..2).
  OdGeNurbSurface quarterCylinder()
  {
    // The middle u row carries this weight on both of its v points, which makes each height's u
    // curve an exact quarter circle.
    const double w = std::sqrt(0.5);
    // Three u rows of two v points each (z = 0 and z = 2), running (1,0) → (1,1) → (0,1) in xy.
    OdGePoint3dArray pts({OdGePoint3d(1, 0, 0), OdGePoint3d(1, 0, 2), OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 2),
                          OdGePoint3d(0, 1, 0), OdGePoint3d(0, 1, 2)});
    return OdGeNurbSurface(2, 1, 0, 0, 3, 2, pts, OdGeDoubleArray({1, 1, w, w, 1, 1}), knots({0, 0, 0, 1, 1, 1}),
                           knots({0, 0, 1, 1}));
  }

  // Quadratic in u whose u-start row collapses to the apex (0, 0, 1): a pole at the low u end.
  OdGeNurbSurface withPole()
  {
    const OdGePoint3d apex(0, 0, 1);
    OdGePoint3dArray pts({apex, apex, OdGePoint3d(1, 0, 0.5), OdGePoint3d(1, 1, 0.5), OdGePoint3d(2, 0, 0),
                          OdGePoint3d(2, 2, 0)});
    // Both v points of the first u row are the apex, so every v maps to the apex at u = 0.
    return OdGeNurbSurface(2, 1, 0, 0, 3, 2, pts, OdGeDoubleArray(), knots({0, 0, 0, 1, 1, 1}), knots({0, 0, 1, 1}));
  }
}

TEST(GeNurbSurface, BilinearPatchFollowsTheClosedForm)
{
  const OdGeNurbSurface s = bilinear();
  EXPECT_EQ(OdGe::kNurbSurface, s.type());
  OdGeInterval iu, iv;
  // The envelope equals the knot ranges exactly, so EXPECT_EQ is used without a tolerance.
  s.getEnvelope(iu, iv);
  EXPECT_EQ(0.0, iu.lowerBound());
  EXPECT_EQ(2.0, iu.upperBound());
  EXPECT_EQ(1.0, iv.lowerBound());
  EXPECT_EQ(3.0, iv.upperBound());
  for (double u : {0.0, 0.5, 1.3, 2.0})
    for (double v : {1.0, 1.7, 3.0})
    {
      EXPECT_TRUE(near3(s.evalPoint(OdGePoint2d(u, v)), bilinearAt(u, v)));
      // paramOfPrec is held to 1e-10, a tighter bound than the 1e-8 used for paramOf.
      EXPECT_TRUE(near2(s.paramOf(bilinearAt(u, v)), OdGePoint2d(u, v), 1e-8)) << u << "," << v;
      EXPECT_TRUE(near2(s.paramOfPrec(bilinearAt(u, v)), OdGePoint2d(u, v), 1e-10)) << u << "," << v;
    }
  EXPECT_TRUE(near3(s.controlPointAt(1, 0), C));
  // No weights were given, so every weight reads as 1.
  EXPECT_EQ(1.0, s.weightAt(1, 1));
  EXPECT_EQ(OdGe::kNoPoles, s.singularityInU());
  EXPECT_EQ(OdGe::kNoPoles, s.singularityInV());
}

TEST(GeNurbSurface, RationalCylinderPatchLiesOnTheCylinder)
{
  const OdGeNurbSurface s = quarterCylinder();
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 2; ++j)
    {
      // u in eighths over [0, 1]; v at 0, 0.5 and 1.
      const OdGePoint2d uv(i / 8.0, j / 2.0);
      const OdGePoint3d p = s.evalPoint(uv);
      // Every point lies at distance 1 from the z axis, and z = 2v because the surface is linear
      // in v from height 0 to 2.
      EXPECT_NEAR(1.0, std::hypot(p.x, p.y), 1e-12);
      EXPECT_NEAR(2.0 * uv.y, p.z, 1e-12);
      EXPECT_TRUE(near2(s.paramOf(p), uv, 1e-8));
    }
  // Su x Sv points away from the axis here (u runs counter-clockwise, v up).
  OdGeVector3dArray d;
  OdGeVector3d n;
  // Derivative order 1 also yields the normal n.
  const OdGePoint3d p = s.evalPoint(OdGePoint2d(0.5, 0.5), 1, d, n);
  // At (0.5, 0.5) the point sits at 45°. A positive dot product with its radial direction means
  // the normal faces outward.
  EXPECT_GT(n.dotProduct(OdGeVector3d(p.x, p.y, 0)), 0.0);
  EXPECT_TRUE(s.isRationalInU());
}

TEST(GeNurbSurface, IsoparamCurvesAndTrimmedEnvelopeKeepThePoints)
{
  const OdGeNurbSurface s = bilinear();
  // true fixes u at 0.5, so the resulting curve's parameter is v in [1, 3].
  std::unique_ptr<OdGeCurve3d> constU(s.makeIsoparamCurve(true, 0.5));
  ASSERT_TRUE(constU);
  EXPECT_EQ(OdGe::kNurbCurve3d, constU->type());
  for (double v : {1.0, 2.2, 3.0})
    EXPECT_TRUE(near3(constU->evalPoint(v), bilinearAt(0.5, v)));
  // false fixes v at 3, so the curve's parameter is u.
  std::unique_ptr<OdGeCurve3d> constV(s.makeIsoparamCurve(false, 3.0));
  ASSERT_TRUE(constV);
  EXPECT_TRUE(near3(constV->evalPoint(1.5), bilinearAt(1.5, 3.0)));
  // u = 5 lies outside [0, 2], so no curve is made.
  EXPECT_EQ(nullptr, s.makeIsoparamCurve(true, 5.0));

  OdGeNurbSurface part = bilinear();
  // Shrinking the envelope keeps the parameterization, so the point at (0.75, 2.5) is unchanged.
  ASSERT_TRUE(part.setEnvelope(OdGeInterval(0.5, 1.5), OdGeInterval(2.0, 3.0)));
  EXPECT_TRUE(near3(part.evalPoint(OdGePoint2d(0.75, 2.5)), bilinearAt(0.75, 2.5)));
  OdGeInterval iu, iv;
  part.getEnvelope(iu, iv);
  EXPECT_NEAR(0.5, iu.lowerBound(), 1e-12);
  EXPECT_NEAR(3.0, iv.upperBound(), 1e-12);
  // A u range of [0, 5] exceeds the knot range [0, 2], so the call is refused and returns false.
  EXPECT_FALSE(part.setEnvelope(OdGeInterval(0.0, 5.0), OdGeInterval(2.0, 3.0)));
}

TEST(GeNurbSurface, CollapsedRowIsAPole)
{
  const OdGeNurbSurface s = withPole();
  // The collapsed row is at the low end of u, hence kPoleAtMin; the v direction has no collapsed
  // column.
  EXPECT_EQ(OdGe::kPoleAtMin, s.singularityInU());
  EXPECT_EQ(OdGe::kNoPoles, s.singularityInV());
  OdGeDoubleArray uParams, vParams;
  OdGePoint3dArray uPoles, vPoles;
  // getPoles reports the apex as the u pole.
  ASSERT_TRUE(s.getPoles(uParams, vParams, uPoles, vPoles));
  EXPECT_TRUE(near3(uPoles[0], OdGePoint3d(0, 0, 1)));
  // A closed direction: the quarter cylinder is not closed, a full one (same rows at both ends) is.
  EXPECT_FALSE(quarterCylinder().isClosedInU());
}

TEST(GeNurbSurface, TransformCopyAndDefinition)
{
  const OdGeNurbSurface s = quarterCylinder();
  // copy returns a base pointer; the cast matches the copied type, and unique_ptr owns the result.
  std::unique_ptr<OdGeNurbSurface> t(static_cast<OdGeNurbSurface*>(s.copy()));
  EXPECT_TRUE(t->isEqualTo(s));
  // Rotation of 0.3 radians about x combined with a uniform scale of 2; the transformed surface
  // must map each point through m.
  const OdGeMatrix3d m = OdGeMatrix3d::rotation(0.3, OdGeVector3d::kXAxis) * OdGeMatrix3d::scaling(2.0);
  t->transformBy(m);
  EXPECT_TRUE(near3(t->evalPoint(OdGePoint2d(0.3, 0.6)), m * s.evalPoint(OdGePoint2d(0.3, 0.6))));
  int du, dv, pu, pv, nu, nv;
  OdGePoint3dArray pts;
  OdGeDoubleArray w;
  OdGeKnotVector ku, kv;
  // getDefinition returns its outputs in the constructor's argument order, so they can be passed
  // straight back in.
  s.getDefinition(du, dv, pu, pv, nu, nv, pts, w, ku, kv);
  EXPECT_TRUE(OdGeNurbSurface(du, dv, pu, pv, nu, nv, pts, w, ku, kv).isEqualTo(s));
}

TEST(GeNurbSurface, InvalidDefinitionsThrow)
{
  const OdGePoint3dArray three({A, B, C});
  // Three points where the 2 × 2 counts need four.
  EXPECT_THROW(OdGeNurbSurface(1, 1, 0, 0, 2, 2, three, OdGeDoubleArray(), knots({0, 0, 1, 1}), knots({0, 0, 1, 1})), OdError);
  // Three weights for four points.
  EXPECT_THROW(OdGeNurbSurface(1, 1, 0, 0, 2, 2, OdGePoint3dArray({A, B, C, D}), OdGeDoubleArray({1, 1, 1}),
                               knots({0, 0, 1, 1}), knots({0, 0, 1, 1})), OdError);
  // Three u knots where 2 points + degree 1 + 1 = 4 are needed.
  EXPECT_THROW(OdGeNurbSurface(1, 1, 0, 0, 2, 2, OdGePoint3dArray({A, B, C, D}), OdGeDoubleArray(), knots({0, 1, 1}),
                               knots({0, 0, 1, 1})), OdError);
}

TEST(GeExternalBoundedSurface, AnswersThroughItsBaseSurface)
{
  OdGeSphere sphere(2.0, OdGePoint3d(1, 0, 0));
  // The wrapper is built around the sphere, and its answers below are compared with the sphere's
  // own.
  const OdGeExternalBoundedSurface face(sphere);
  EXPECT_EQ(OdGe::kExternalBoundedSurface, face.type());
  OdGeSurface* base = nullptr;
  // The test takes the returned pointer into unique_ptr and deletes it, and the sphere itself is
  // still used afterwards.
  face.getBaseSurface(base);
  ASSERT_TRUE(base);
  std::unique_ptr<OdGeSurface> owned(base);
  EXPECT_EQ(OdGe::kSphere, base->type());
  EXPECT_TRUE(base->isEqualTo(sphere));
  const OdGePoint2d uv(0.3, 1.1);
  EXPECT_TRUE(near3(face.evalPoint(uv), sphere.evalPoint(uv)));
  EXPECT_TRUE(near2(face.paramOf(sphere.evalPoint(uv)), uv));
  OdGeVector3dArray d;
  OdGeVector3d n1, n2;
  face.evalPoint(uv, 1, d, n1);
  sphere.evalPoint(uv, 1, d, n2);
  EXPECT_TRUE(near3(n1, n2));
  // Reversing either the base or the wrapper turns the normal round.
  sphere.reverseNormal();
  OdGeExternalBoundedSurface reversedBase(sphere);
  reversedBase.evalPoint(uv, 1, d, n1);
  EXPECT_TRUE(near3(n1, -n2));
  // Reversing the wrapper cancels the base's reversal, restoring n2.
  reversedBase.reverseNormal();
  reversedBase.evalPoint(uv, 1, d, n1);
  EXPECT_TRUE(near3(n1, n2));

  const OdGeExternalBoundedSurface empty;
  // A default wrapper has no base, so getBaseSurface sets the pointer to null; the earlier value
  // is already owned above.
  empty.getBaseSurface(base);
  EXPECT_EQ(nullptr, base);
}
