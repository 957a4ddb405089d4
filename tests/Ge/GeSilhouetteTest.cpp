// Silhouettes of spheres, cylinders and tori against their closed forms: kinds of the pieces, where they lie, the
// normal at right angles to the view along every fitted curve, and pieces cut to a region.
#include "Ge/GeCylinder.h"
#include "Ge/GePlane.h"
#include "Ge/GeSilhouetteBuilder.h"
#include "Ge/GeSphere.h"
#include "Ge/GeTorus.h"
#include "GeTestUtil.h"

#include "Ge/GeCurve3d.h"

#include <functional>
#include <memory>

namespace
{
OdGeUvBox envelope(const OdGeSurface& s)
{
  OdGeInterval u, v;
  s.getEnvelope(u, v);
  return OdGeUvBox(u, v);
}

// Parameter points whose v lies below a value.
class BelowV : public OdGeUvRegion
{
public:
  explicit BelowV(double v) : m_v(v) {}
  bool contains(const OdGePoint2d& uv) const override { return uv.y <= m_v; }

private:
  double m_v;
};

struct Built
{
  OdGeSilhouetteBuilder builder;
  bool ok = false;
  Built(const OdGeSurface& s, const OdGeUvBox& box, const OdGeVector3d& view, const OdGeUvRegion* region = nullptr)
  {
    builder.setExcludeCoincidentEnable(false);
    builder.setViewDirection(view);
    builder.setTolerance(OdGeTol(1e-6, 1e-6));
    builder.setSurface(&s, box, region);
    ok = builder.run();
  }
  const OdArray<OdGeSilhouette>& result() const { return builder.getResult(); }
};

// The largest |n . view| over points along every piece (unit normal, unit view).
double worstNormalDot(const OdGeSurface& s, const OdArray<OdGeSilhouette>& pieces, const OdGeVector3d& view)
{
  double worst = 0;
  OdGeVector3d d = view.normal();
  for (const OdGeSilhouette& piece : pieces)
    for (int k = 0; k <= 50; ++k)
    {
      double t = piece.getRange3d().m_min + piece.getRange3d().length() * k / 50;
      OdGePoint3d p = piece.getCurve3d()->evalPoint(t);
      OdGeVector3dArray derivs;
      OdGeVector3d n;
      s.evalPoint(s.paramOf(p), 1, derivs, n);
      worst = std::max(worst, std::abs(n.normal().dotProduct(d)));
    }
  return worst;
}
}  // namespace

TEST(GeSilhouette, PiecesOfEachKindLieOnTheSilhouette)
{
  OdGeSphere sphere(3, OdGePoint3d(1, 2, 3));
  OdGeCylinder cylinder(2, OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1));
  OdGeInterval cu, cv;
  cylinder.getEnvelope(cu, cv);
  // Cylinders run along u (height) and turn with v.
  OdGeUvBox cylinderBox(OdGeInterval(0.0, 5.0), cv);
  OdGeTorus torus(5, 1, OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1));
  struct Case
  {
    const char* name;
    const OdGeSurface* surface;
    OdGeUvBox box;
    OdGeVector3d view;
    OdGe::EntityId kind;
    size_t pieces;
    std::function<void(const OdGeSilhouette&)> check;
  } cases[] = {
    {"sphere", &sphere, envelope(sphere), OdGeVector3d(1, 1, 0), OdGe::kCircArc3d, 1,
     [](const OdGeSilhouette& p) {
       EXPECT_TRUE(p.getCurve3d()->isClosed());
       for (double t : {0.1, 1.7, 4.0})
         EXPECT_NEAR(3.0, p.getCurve3d()->evalPoint(t).distanceTo(OdGePoint3d(1, 2, 3)), 1e-9);
     }},
    {"cylinder seen across", &cylinder, cylinderBox, OdGeVector3d(0, 1, 0), OdGe::kLineSeg3d, 2,
     [](const OdGeSilhouette& p) {
       OdGePoint3d a = p.getCurve3d()->evalPoint(p.getRange3d().m_min);
       OdGePoint3d b = p.getCurve3d()->evalPoint(p.getRange3d().m_max);
       EXPECT_NEAR(5.0, a.distanceTo(b), 1e-9);
       EXPECT_NEAR(2.0, std::abs(a.x), 1e-9);
       EXPECT_NEAR(0.0, a.y, 1e-9);
     }},
    {"torus seen from the side", &torus, envelope(torus), OdGeVector3d(0, 1, 0.2), OdGe::kNurbCurve3d, 0, nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Built b(*c.surface, c.box, c.view);
    ASSERT_TRUE(b.ok);
    ASSERT_FALSE(b.result().isEmpty());
    if (c.pieces)
    {
      EXPECT_EQ(c.pieces, b.result().size());
    }
    for (const OdGeSilhouette& p : b.result())
    {
      EXPECT_EQ(c.kind, p.getCurve3d()->type());
      if (c.check)
        c.check(p);
    }
    EXPECT_LT(worstNormalDot(*c.surface, b.result(), c.view), 1e-6);
  }
}

TEST(GeSilhouette, RegionsCutPiecesAndReleasedCurvesBelongToTheCaller)
{
  OdGeCylinder cylinder(2, OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1));
  OdGeInterval cu, cv;
  cylinder.getEnvelope(cu, cv);
  OdGeUvBox box(OdGeInterval(0.0, 5.0), cv);
  // Seen along y the silhouettes stand half a turn apart; the region keeps a quarter turn less a little.
  BelowV region(cv.lowerBound() + 1.5);
  std::unique_ptr<OdGeCurve3d> kept;
  {
    Built b(cylinder, box, OdGeVector3d(0, 1, 0), &region);
    ASSERT_TRUE(b.ok);
    ASSERT_EQ(1u, b.result().size());
    b.builder.release();
    kept.reset(b.result()[0].getCurve3d());
  }
  EXPECT_EQ(OdGe::kLineSeg3d, kept->type());

  // A sphere seen through a region of half its longitudes: one arc of half a turn.
  OdGeSphere sphere(1, OdGePoint3d(0, 0, 0));
  OdGeUvBox sb = envelope(sphere);
  BelowV half(0.5 * (sb.intervals[1].lowerBound() + sb.intervals[1].upperBound()));
  Built arcs(sphere, sb, OdGeVector3d(0, 0, 1), &half);
  ASSERT_TRUE(arcs.ok);
  double total = 0;
  for (const OdGeSilhouette& p : arcs.result())
    total += p.getRange3d().length();
  EXPECT_NEAR(kPi, total, 1e-6);

  // No silhouette, and inputs that cannot be worked.
  OdGePlane plane(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1));
  Built flat(plane, OdGeUvBox(OdGeInterval(-1.0, 1.0), OdGeInterval(-1.0, 1.0)), OdGeVector3d(0, 0, 1));
  EXPECT_TRUE(flat.ok);
  EXPECT_TRUE(flat.result().isEmpty());
  OdGeSilhouetteBuilder none;
  none.setViewDirection(OdGeVector3d(0, 0, 1));
  EXPECT_FALSE(none.run());
  Built unbounded(cylinder, envelope(cylinder), OdGeVector3d(0, 1, 0));
  EXPECT_FALSE(unbounded.ok);
  Built noView(sphere, sb, OdGeVector3d(0, 0, 0));
  EXPECT_FALSE(noView.ok);
}
