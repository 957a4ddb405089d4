// Geometry views of the entities: edges end at their vertices and lie on their faces; NURBS data survives the streams.
#include "AcisTestSupport.h"

#include "Ge/GeCurve3d.h"
#include "Ge/GeExternalBoundedSurface.h"
#include "Ge/GeInterval.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeNurbSurface.h"
#include "Ge/GeSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace acistest;

namespace
{
// Every edge's curve runs from its start to its end vertex and lies on the surfaces of its faces.
void checkEdgesAgainstVerticesAndFaces(const ACIS::File& f, double tol)
{
  // Edges are walked by sub-id from 1 up to the first id that finds nothing, so this relies on the
  // numbering having no gaps.
  for (int i = 1;; ++i)
  {
    auto* e = static_cast<ACIS::Edge*>(f.GetEntBySubId(2, i));
    if (!e)
      break;
    SCOPED_TRACE(i);
    std::unique_ptr<OdGeCurve3d> c(e->getGeCurve());
    ASSERT_TRUE(c);
    OdGeInterval range;
    c->getInterval(range);
    ASSERT_TRUE(range.isBounded());
    // The points are the ends of the curve's interval. A reversed edge runs against its curve, so
    // they are swapped before being matched to the start and end vertices.
    OdGePoint3d a = c->evalPoint(range.lowerBound()), b = c->evalPoint(range.upperBound());
    if (e->isReversed())
      std::swap(a, b);
    OdGePoint3d s, t;
    ASSERT_TRUE(e->GetStart()->getPosition(s));
    ASSERT_TRUE(e->GetEnd()->getPosition(t));
    EXPECT_LT(a.distanceTo(s), tol);
    EXPECT_LT(b.distanceTo(t), tol);
    // The midpoint of the parameter range is the point checked against the surface of each face
    // that uses the edge.
    OdGePoint3d mid = c->evalPoint((range.lowerBound() + range.upperBound()) / 2);
    ACIS::Coedge* first = e->GetCoedge();
    ACIS::Coedge* ce = first;
    int n = 0;
    do
    {
      // A coedge with no loop has no face to check.
      if (ACIS::Loop* l = ce->GetLoop())
      {
        std::unique_ptr<OdGeSurface> surface(l->GetFace()->getGeSurface());
        ASSERT_TRUE(surface);
        // Face surfaces come wrapped as external bounded surfaces, whatever their underlying kind.
        EXPECT_EQ(surface->type(), OdGe::kExternalBoundedSurface);
        EXPECT_LT(surface->distanceTo(mid), tol);
      }
      // Partners form a ring around the edge. The walk stops at null, when it gets back to the
      // first coedge, or after ten steps, so a ring that never closes cannot loop forever.
      ce = ce->GetPartner();
    } while (ce && ce != first && ++n < 10);
  }
}

} // namespace

TEST(AcisGeometry, PrimitiveEdgesEndAtTheirVerticesAndLieOnTheirFaces)
{
  ACIS::File f;
  f.CreateBox(2, 3, 4);
  checkEdgesAgainstVerticesAndFaces(f, 1e-9);
  f.CreateFrustum(3, 2, 1, 1);
  checkEdgesAgainstVerticesAndFaces(f, 1e-9);
  f.CreateFrustum(3, 2, 2, 0);
  checkEdgesAgainstVerticesAndFaces(f, 1e-9);
  // The pyramid call's result must be 0 before its edges are checked.
  ASSERT_EQ(f.CreatePyramid(2, 5, 1, 0.5), 0);
  checkEdgesAgainstVerticesAndFaces(f, 1e-9);
}

TEST(AcisGeometry, CorpusEdgesEndAtTheirVerticesAndLieOnTheirFaces)
{
  std::vector<std::string> files = corpusFiles();
  if (files.empty())
    GTEST_SKIP() << "no SAT corpus";
  for (const std::string& p : files)
  {
    SCOPED_TRACE(p);
    auto f = readAll(readFileBytes(p));
    ASSERT_TRUE(f);
    // Healed files leave gaps of up to a ten-thousandth of their size (0.0095 in the brazing tool of 170).
    OdGeExtents3d box;
    ASSERT_TRUE(f->getExtents(box));
    // The tolerance scales with size but has a floor. A diagonal of 10 gives 1e-3, while a
    // diagonal of 0.001 gives 1e-7, which is raised to 1e-6.
    checkEdgesAgainstVerticesAndFaces(*f, std::max(1e-6, box.diagonal().length() * 1e-4));
  }
}

TEST(AcisGeometry, ClosedSurfacesEvaluateOnTheirShape)
{
  ACIS::File f;
  f.CreateSphere(2);
  std::unique_ptr<OdGeSurface> s(static_cast<ACIS::Face*>(f.GetEntBySubId(1, 1))->getGeSurface());
  ASSERT_TRUE(s);
  // A sphere of radius 2 centred at the origin lies 1 away from (0,0,3).
  EXPECT_NEAR(s->distanceTo(OdGePoint3d(0, 0, 3)), 1, 1e-9);
  f.CreateTorus(3, 1);
  s.reset(static_cast<ACIS::Face*>(f.GetEntBySubId(1, 1))->getGeSurface());
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->distanceTo(OdGePoint3d(4, 0, 0)), 0, 1e-9);
  // With the radii 3 and 1, (4,0,0) lies on the outer equator, and (0,3,0) lies on the centre
  // circle, 1 inside the tube's surface.
  EXPECT_NEAR(s->distanceTo(OdGePoint3d(0, 3, 0)), 1, 1e-9);
}

TEST(AcisGeometry, NurbsCurvesAndSurfacesSurviveSatAndSab)
{
  ACIS::File f;
  f.CreateBox(1, 1, 1);
  ACIS::NurbsCurveData cd;
  cd.degree = 3;
  cd.rational = true;
  // Degree 3 with 5 control points needs 5+3+1 = 9 knots. The points are xyz triples (15 numbers),
  // and there is one weight per point.
  cd.knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  cd.points = {0, 0, 0, 1, 2, 0, 2, 2, 1, 3, 0, 1, 4, 1, 0};
  cd.weights = {1, 0.5, 2, 1, 1};
  ACIS::IntCurve* curve = f.add(new ACIS::IntCurve);
  curve->setNurbs(cd);
  ACIS::NurbsSurfaceData sd;
  sd.degree[0] = 1;
  sd.degree[1] = 2;
  sd.knots[0] = {0, 0, 1, 1};
  sd.knots[1] = {0, 0, 0, 2, 2, 2};
  sd.count[0] = 2;
  sd.count[1] = 3;
  // The knots in u number 2+1+1 = 4 and in v 3+2+1 = 6. The 2 by 3 grid takes 6 xyz points, which
  // is 18 numbers.
  sd.points = {0, 0, 0, 0, 1, 1, 0, 2, 0, 1, 0, 0, 1, 1, 1, 1, 2, 0};
  ACIS::SplineSurface* surface = f.add(new ACIS::SplineSurface);
  surface->setNurbs(sd);
  // These are the last two entities added. The file read back keeps the same order, so the same
  // indices find them there.
  const size_t curveIndex = f.entities().size() - 2, surfaceIndex = f.entities().size() - 1;

  std::unique_ptr<OdGeCurve3d> original(curve->getGeCurve());
  ASSERT_TRUE(original);
  EXPECT_EQ(original->type(), OdGe::kNurbCurve3d);
  std::unique_ptr<OdGeSurface> originalSurface(surface->getGeSurface());
  ASSERT_TRUE(originalSurface);
  EXPECT_EQ(originalSurface->type(), OdGe::kNurbSurface);
  for (int word : {0x010002BC, 0x020002BC})
  {
    SCOPED_TRACE(word);
    auto back = readAll(writeAll(f, word));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqualTo(&f));
    auto* c = dynamic_cast<ACIS::IntCurve*>(back->entities()[curveIndex]);
    auto* s = dynamic_cast<ACIS::SplineSurface*>(back->entities()[surfaceIndex]);
    ASSERT_TRUE(c && s);
    ACIS::NurbsCurveData cd2;
    ASSERT_TRUE(c->nurbs(cd2));
    EXPECT_EQ(cd2.knots, cd.knots);
    EXPECT_EQ(cd2.weights, cd.weights);
    EXPECT_EQ(cd2.points, cd.points);
    ACIS::NurbsSurfaceData sd2;
    ASSERT_TRUE(s->nurbs(sd2));
    EXPECT_EQ(sd2.knots[1], sd.knots[1]);
    EXPECT_EQ(sd2.count[1], 3);
    EXPECT_EQ(sd2.points, sd.points);
    std::unique_ptr<OdGeCurve3d> ge(c->getGeCurve());
    ASSERT_TRUE(ge);
    // The samples span the knot range 0 to 1, including both ends, so evaluation must agree on
    // both sides of the inner knot at 0.5.
    for (double t : {0.0, 0.3, 0.77, 1.0})
      EXPECT_LT(ge->evalPoint(t).distanceTo(original->evalPoint(t)), 1e-12);
    std::unique_ptr<OdGeSurface> gs(s->getGeSurface());
    ASSERT_TRUE(gs);
    // The parameter (0.5, 1.2) lies inside u 0..1 and v 0..2.
    EXPECT_LT(gs->evalPoint(OdGePoint2d(0.5, 1.2)).distanceTo(originalSurface->evalPoint(OdGePoint2d(0.5, 1.2))),
              1e-12);
  }
}

TEST(AcisGeometry, SplineDataOfAnotherKindIsKeptButNotEvaluated)
{
  // (Exact spline data that cannot be read is refused where it is read: the bad number cases.)
  const char* sat = "700 0 1 0 \n0  0  0 \n1 1e-06 1e-10 \n"
                    "intcurve-curve $-1 -1 $-1 forward { surfintcur nubs 3 open 2 0 3 1 3 } I I #\n"
                    "intcurve-curve $-1 -1 $-1 forward { exactcur nullbs } I I #\n"
                    "End-of-ACIS-data\n";
  auto f = readAll(sat);
  ASSERT_TRUE(f);
  ACIS::NurbsCurveData d;
  // The surfintcur data is read and kept, but nurbs does not hand it out as a plain spline.
  EXPECT_FALSE(static_cast<ACIS::IntCurve*>(f->entities()[0])->nurbs(d));
  EXPECT_FALSE(static_cast<ACIS::IntCurve*>(f->entities()[1])->nurbs(d));  // a form without a spline
  // With no spline there is also no Ge curve, so the result is null.
  EXPECT_FALSE(static_cast<ACIS::IntCurve*>(f->entities()[1])->getGeCurve());
  // Data kept without being evaluated must still write and read back equal.
  auto back = readAll(writeAll(*f, 0x020002BC));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqualTo(f.get()));
}
