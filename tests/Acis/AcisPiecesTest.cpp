// Copies of faces, explosion into pieces, and planar regions made from curves.
#include "AcisTestSupport.h"

#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include "Ge/GeCircArc3d.h"
#include "Ge/GeCompositeCurve3d.h"
#include "Ge/GeKnotVector.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GeNurbCurve3d.h"

#include <gtest/gtest.h>

#include <memory>

using namespace acistest;

namespace
{
const double kPi = 3.14159265358979323846;

// Counts the entities of one subentity type by asking for ids 1, 2, … until GetEntBySubId returns
// null, so it relies on the ids running from 1 without gaps. As used here, type 1 gives faces (6
// on a box), type 2 edges and type 3 vertices.
int countOf(const ACIS::File& f, int type)
{
  int n = 0;
  while (f.GetEntBySubId(type, n + 1))
    ++n;
  return n;
}

// Owns the curves handed to CreateFromCurves.
struct Curves
{
  // owned deletes each curve when the test ends, while list holds the same raw pointers in the
  // form CreateFromCurves takes.
  std::vector<std::unique_ptr<OdGeCurve3d>> owned;
  OdArray<OdGeCurve3d*> list;
  void add(OdGeCurve3d* c)
  {
    owned.emplace_back(c);
    list.push_back(c);
  }
};

// Checks a sheet built by these tests: body type 3, which every region and exploded face here
// reports while the solids of the primitive tests report 2, a passing audit, and an equal body
// after a write and read. With OpenCASCADE built in, it also checks validity and an area within a
// relative 1e-6.
void expectSoundRegion(const ACIS::File& f, double area)
{
  EXPECT_EQ(f.bodyType(), 3);
  RecordingAuditInfo info;
  // audit is reached through const_cast because this helper takes the file as const.
  EXPECT_TRUE(const_cast<ACIS::File&>(f).audit(&info));
  auto back = readAll(writeAll(f, 0x020002BC));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqualTo(&f));
#ifdef MORV_HAVE_OCCT_CHECK
  OcctCheck check = checkWithOcct(f);
  ASSERT_TRUE(check.converted) << check.problem;
  EXPECT_TRUE(check.valid);
  // A region's face counts once however its sides are seen.
  EXPECT_NEAR(check.area, area, 1e-6 * area);
#else
  (void)area;
#endif
}
} // namespace

TEST(AcisPieces, RegionFromLinesRunningEitherWay)
{
  Curves c;
  // A 2 by 3 rectangle at z = 1, area 6; the second side runs from (2,3) down to (2,0), against
  // the loop, so the region must still join it at its end points.
  c.add(new OdGeLineSeg3d(OdGePoint3d(0, 0, 1), OdGePoint3d(2, 0, 1)));
  c.add(new OdGeLineSeg3d(OdGePoint3d(2, 3, 1), OdGePoint3d(2, 0, 1)));  // backwards
  c.add(new OdGeLineSeg3d(OdGePoint3d(2, 3, 1), OdGePoint3d(0, 3, 1)));
  c.add(new OdGeLineSeg3d(OdGePoint3d(0, 3, 1), OdGePoint3d(0, 0, 1)));
  ACIS::File f;
  ASSERT_TRUE(f.CreateFromCurves(c.list, false));
  EXPECT_EQ(countOf(f, 1), 1);
  EXPECT_EQ(countOf(f, 2), 4);
  EXPECT_EQ(countOf(f, 3), 4);
  expectSoundRegion(f, 6);
}

TEST(AcisPieces, RegionFromACircleAndFromArcsAndSplines)
{
  Curves circle;
  // A circle of radius 2 about (1,1) becomes one closed edge, area 4 pi.
  circle.add(new OdGeCircArc3d(OdGePoint3d(1, 1, 0), OdGeVector3d(0, 0, 1), 2));
  ACIS::File disc;
  ASSERT_TRUE(disc.CreateFromCurves(circle.list, false));
  EXPECT_EQ(countOf(disc, 2), 1);
  expectSoundRegion(disc, kPi * 4);

  Curves half;
  // The upper half of the unit circle, from angle 0 at (1,0) to pi at (-1,0), closed by the
  // diameter: area pi / 2.
  half.add(new OdGeCircArc3d(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1, 0, kPi));
  half.add(new OdGeLineSeg3d(OdGePoint3d(-1, 0, 0), OdGePoint3d(1, 0, 0)));
  ACIS::File semi;
  ASSERT_TRUE(semi.CreateFromCurves(half.list, false));
  expectSoundRegion(semi, kPi / 2);

  // A quadratic arch over [0, 2] closed by its chord.
  OdGePoint3dArray pts;
  pts.push_back(OdGePoint3d(0, 0, 0));
  pts.push_back(OdGePoint3d(1, 2, 0));
  pts.push_back(OdGePoint3d(2, 0, 0));
  // Degree 2 with knots 0 0 0 1 1 1 is one Bezier span with x = 2t and y = 4t(1 - t), so the area
  // under it is the integral of 8t(1 - t) over [0,1], 8 (1/2 - 1/3) = 4/3.
  double knots[] = {0, 0, 0, 1, 1, 1};
  Curves arch;
  arch.add(new OdGeNurbCurve3d(2, OdGeKnotVector(6, knots), pts));
  arch.add(new OdGeLineSeg3d(OdGePoint3d(2, 0, 0), OdGePoint3d(0, 0, 0)));
  ACIS::File a;
  ASSERT_TRUE(a.CreateFromCurves(arch.list, false));
  expectSoundRegion(a, 4.0 / 3);
}

TEST(AcisPieces, RegionFromOneCompositeCurveTurningCorners)
{
  // A closed polyline as one chain, one side bulged into a half circle: its exact NURBS form is the one edge.
  OdGeCurve3dPtrArray sides;
  // A 3 by 2 rectangle at z = 2 whose top side is a half circle of radius 1.5 about (1.5, 2),
  // running from (3, 2) over to (0, 2): area 6 plus half of pi times 1.5 squared.
  sides.push_back(OdGeCurve3dPtr(new OdGeLineSeg3d(OdGePoint3d(0, 0, 2), OdGePoint3d(3, 0, 2))));
  sides.push_back(OdGeCurve3dPtr(new OdGeLineSeg3d(OdGePoint3d(3, 0, 2), OdGePoint3d(3, 2, 2))));
  sides.push_back(OdGeCurve3dPtr(
    new OdGeCircArc3d(OdGePoint3d(1.5, 2, 2), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1.5, 0, kPi)));
  sides.push_back(OdGeCurve3dPtr(new OdGeLineSeg3d(OdGePoint3d(0, 2, 2), OdGePoint3d(0, 0, 2))));
  Curves chain;
  chain.add(new OdGeCompositeCurve3d(sides));
  ACIS::File f;
  ASSERT_TRUE(f.CreateFromCurves(chain.list, false));
  EXPECT_EQ(countOf(f, 2), 1);
  expectSoundRegion(f, 6 + kPi * 1.5 * 1.5 / 2);
}

TEST(AcisPieces, CurvesThatDoNotBoundARegionAreRefused)
{
  ACIS::File f;
  // The box exists first so that the face count at the end can show whether the refused calls
  // touched it.
  f.CreateBox(1, 1, 1);
  Curves none;
  // An empty list, an open chain of two segments, and a closed loop with one corner at z = 1 that
  // fits no plane must all be refused.
  EXPECT_FALSE(f.CreateFromCurves(none.list, false));
  Curves open;
  open.add(new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
  open.add(new OdGeLineSeg3d(OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0)));
  EXPECT_FALSE(f.CreateFromCurves(open.list, false));
  Curves skew;
  skew.add(new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
  skew.add(new OdGeLineSeg3d(OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 1)));
  skew.add(new OdGeLineSeg3d(OdGePoint3d(1, 1, 1), OdGePoint3d(0, 1, 0)));
  skew.add(new OdGeLineSeg3d(OdGePoint3d(0, 1, 0), OdGePoint3d(0, 0, 0)));
  EXPECT_FALSE(f.CreateFromCurves(skew.list, false));
  // A refused call leaves the data alone.
  EXPECT_EQ(countOf(f, 1), 6);
}

TEST(AcisPieces, CopyOfAFaceIsAStandaloneSheet)
{
  ACIS::File box;
  box.CreateBox(2, 3, 4);
  box.GetBody()->TransformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
  ACIS::File* copy = nullptr;
  // The box has six faces, so face 7 is refused, and an edge id is refused because it is not a
  // face.
  EXPECT_FALSE(box.copyFace(OdDbSubentId(OdDb::kFaceSubentType, 7), copy));
  EXPECT_FALSE(box.copyFace(OdDbSubentId(OdDb::kEdgeSubentType, 1), copy));
  ASSERT_TRUE(box.copyFace(OdDbSubentId(OdDb::kFaceSubentType, 1), copy));
  // copyFace hands back a new File that the test must delete; owned takes it.
  std::unique_ptr<ACIS::File> owned(copy);
  EXPECT_EQ(countOf(*copy, 1), 1);
  EXPECT_EQ(countOf(*copy, 2), 4);
  // The copy's body is expected to have no transform, though the source body was moved by (10, 0,
  // 0).
  EXPECT_FALSE(copy->GetBody()->GetTransform());
  expectSoundRegion(*copy, 6);  // the bottom face, 2 by 3
  EXPECT_EQ(countOf(box, 1), 6);  // the source keeps its face

  ACIS::File cylinder;
  cylinder.CreateFrustum(2, 1, 1, 1);
  ASSERT_TRUE(cylinder.copyFace(OdDbSubentId(OdDb::kFaceSubentType, 1), copy));
  // reset deletes the box face copy, which owned still held, and takes the cylinder's; its body
  // type 4 differs from the 3 of planar sheets.
  owned.reset(copy);
  EXPECT_EQ(copy->bodyType(), 4);
  RecordingAuditInfo info;
  EXPECT_TRUE(copy->audit(&info));
}

TEST(AcisPieces, ExplodeGivesFacesOfSolidsAndEdgesOfSingleFaces)
{
  ACIS::File box;
  box.CreateBox(1, 1, 1);
  OdArray<ACIS::File*> pieces;
  OdArray<OdGeCurve3d*> curves;
  OdArray<OdGePoint3d> points;
  // Explode fills pieces with new Files that the caller deletes; the unit box gives one sheet per
  // face.
  ASSERT_TRUE(box.Explode(pieces, curves, points));
  EXPECT_EQ(pieces.size(), 6u);
  EXPECT_TRUE(curves.isEmpty());
  EXPECT_TRUE(points.isEmpty());
  for (ACIS::File* p : pieces)
  {
    EXPECT_EQ(p->bodyType(), 3);
    delete p;
  }
  // Emptied after the deletes so it keeps no dangling pointers and the region's isEmpty check
  // speaks of that call alone.
  pieces.clear();

  Curves square;
  // Three segments close one loop, so the region explodes into three line curves and no pieces;
  // the curves are the caller's to delete.
  square.add(new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
  square.add(new OdGeLineSeg3d(OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0)));
  square.add(new OdGeLineSeg3d(OdGePoint3d(1, 1, 0), OdGePoint3d(0, 0, 0)));
  ACIS::File region;
  ASSERT_TRUE(region.CreateFromCurves(square.list, false));
  ASSERT_TRUE(region.Explode(pieces, curves, points));
  EXPECT_TRUE(pieces.isEmpty());
  ASSERT_EQ(curves.size(), 3u);
  for (OdGeCurve3d* c : curves)
  {
    EXPECT_EQ(c->type(), OdGe::kLineSeg3d);
    delete c;
  }
  ACIS::File empty;
  // A File with no body has nothing to explode.
  EXPECT_FALSE(empty.Explode(pieces, curves, points));
}
