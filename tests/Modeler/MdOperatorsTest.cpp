// Extrusion, revolution and Booleans against closed forms; attributes following the pieces of each face and edge;
// the test hooks' records and forced answers.
#include "MdMeasure.h"
#include "MdOcc.h"
#include "MdOperators.h"
#include "MdSculpt.h"
#include "MdTestHooks.h"

#include "Ge/GeCircArc3d.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GePlane.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <gp_Pln.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
const double kPi = 3.14159265358979323846;

// A w x h rectangle in the XY plane from the origin, as a loop of four segments (owned by the holder).
struct Profile
{
  std::vector<std::unique_ptr<OdGeCurve3d>> curves;
  OdMdProfileLoops loops;
  OdGePlane plane;

  void addLoop(std::vector<OdGeCurve3d*> loop)
  {
    OdArray<OdGeCurve3d*> l;
    for (OdGeCurve3d* c : loop)
    {
      curves.emplace_back(c);
      l.push_back(c);
    }
    loops.push_back(l);
  }
};

Profile rectangle(double w, double h)
{
  Profile p;
  p.plane = OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1));
  OdGePoint3d a(0, 0, 0), b(w, 0, 0), c(w, h, 0), d(0, h, 0);
  p.addLoop({new OdGeLineSeg3d(a, b), new OdGeLineSeg3d(b, c), new OdGeLineSeg3d(c, d), new OdGeLineSeg3d(d, a)});
  return p;
}

std::unique_ptr<OdMdBody> box(double x, double y, double z, double dx = 0, double dy = 0, double dz = 0)
{
  return mdBodyFromOcc(BRepPrimAPI_MakeBox(gp_Pnt(dx, dy, dz), x, y, z).Shape());
}

class MdOperators : public ::testing::Test
{
protected:
  void SetUp() override { MdTestHooks::reset(); }
  void TearDown() override { MdTestHooks::reset(); }
};
}  // namespace

TEST_F(MdOperators, ExtrusionOfARegionAndOfItsLoops)
{
  // A 2 x 3 rectangle extruded along +Z from -5 to 0 gives a solid of volume 2 * 3 * 5 = 30,
  // bounded by six faces: two caps and four sides.
  Profile p = rectangle(2, 3);
  OdMdBody* raw = nullptr;
  // makeExtrusion hands its body back through raw, and the unique_ptr on the next line takes
  // ownership of it.
  ASSERT_EQ(eOk, OdMdExtrusion(&p.plane, p.loops, OdGeVector3d(0, 0, 1), -5, 0, true, false, OdGeTol(1e-6)).makeExtrusion(raw));
  std::unique_ptr<OdMdBody> solid(raw);
  EXPECT_NEAR(30.0, volumeOf(*solid), 1e-9);
  EXPECT_EQ(6u, solid->getFaces().size());
  // The hook's whole record is compared in order, so any change to what the extrusion records, or
  // to the order it records it in, breaks this check.
  EXPECT_EQ((std::vector<double>{0, 0, 1, -5, 0, 1, 0, 1}), MdTestHooks::lastCall("extrusion")->values);
  // The lowest vertex must sit at z = -5, which shows the negative distance is measured along the
  // direction from the profile plane.
  OdGeExtents3d ext;
  for (const OdMdVertex* v : solid->getVertices())
    ext.addPoint(v->point());
  EXPECT_NEAR(-5.0, ext.minPoint().z, 1e-12);

  // Passing false instead of true gives an open sheet with no caps: only the four sides, with area
  // perimeter 10 times height 4 = 40.
  ASSERT_EQ(eOk, OdMdExtrusion(&p.plane, p.loops, OdGeVector3d(0, 0, 1), 0, 4, false, false, OdGeTol(1e-6)).makeExtrusion(raw));
  std::unique_ptr<OdMdBody> sheet(raw);
  EXPECT_EQ(4u, sheet->getFaces().size());
  EXPECT_NEAR(10.0 * 4, areaOf(*sheet), 1e-9);

  // A loop that does not close, and no loops at all.
  Profile open;
  open.plane = p.plane;
  // Two segments from (0,0,0) to (1,1,0) that never return to the start, so the loop is open.
  open.addLoop({new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)),
                new OdGeLineSeg3d(OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0))});
  EXPECT_EQ(eInvalidInput, OdMdExtrusion(&open.plane, open.loops, OdGeVector3d(0, 0, 1), 0, 1, true, false, OdGeTol(1e-6)).makeExtrusion(raw));
  // On failure the call leaves raw null, so no body is produced that would need deleting.
  EXPECT_EQ(nullptr, raw);
  EXPECT_EQ(eInvalidInput, OdMdExtrusion(&p.plane, OdMdProfileLoops(), OdGeVector3d(0, 0, 1), 0, 1, true, false, OdGeTol(1e-6)).makeExtrusion(raw));

  // Forced answers.
  MdTestHooks::forceCode("extrusion", 2);
  // The forced code comes back as the result even though the input is valid.
  EXPECT_EQ(OdResult(2), OdMdExtrusion(&p.plane, p.loops, OdGeVector3d(0, 0, 1), 0, 1, true, false, OdGeTol(1e-6)).makeExtrusion(raw));
  // The forced code from the line above is still set, yet the call is expected to return eOk with
  // a non-null, empty body.
  MdTestHooks::forceBody("extrusion", true);
  ASSERT_EQ(eOk, OdMdExtrusion(&p.plane, p.loops, OdGeVector3d(0, 0, 1), 0, 1, true, false, OdGeTol(1e-6)).makeExtrusion(raw));
  std::unique_ptr<OdMdBody> empty(raw);
  ASSERT_NE(nullptr, raw);
  EXPECT_TRUE(raw->isEmpty());
}

TEST_F(MdOperators, RevolutionOfACircleIsATorus)
{
  // A unit circle centred 5 from the Z axis, lying in the XZ plane (normal +Y), is revolved about
  // Z.
  Profile p;
  p.plane = OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0));
  p.addLoop({new OdGeCircArc3d(OdGePoint3d(5, 0, 0), OdGeVector3d(0, 1, 0), 1)});
  // Each case gives an angle range, the closed-form volume and the expected face count. The full
  // turn is a torus of volume 2 pi^2 R r^2 = 2 pi^2 * 5 with one face. Half a turn from 1 to 1 +
  // pi has half that volume and three faces: the side plus two end discs.
  struct
  {
    double start, end;
    double volume;
    size_t faces;
  } cases[] = {
    {0, 2 * kPi, 2 * kPi * kPi * 5, 1},
    {1, 1 + kPi, kPi * kPi * 5, 3},
  };
  for (const auto& c : cases)
  {
    OdMdBody* raw = nullptr;
    ASSERT_EQ(eOk, OdMdRevolution(&p.plane, p.loops, OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), c.start, c.end, 0,
                                  OdGeTol(1e-6))
                     .makeRevolution(raw));
    std::unique_ptr<OdMdBody> body(raw);
    // The tolerance is relative, 1e-6 of the expected volume.
    EXPECT_NEAR(c.volume, volumeOf(*body), 1e-6 * c.volume);
    EXPECT_EQ(c.faces, body->getFaces().size());
  }
}

TEST_F(MdOperators, BooleansKeepColoursOnEveryPiece)
{
  // Two 2x2x2 boxes, one offset by (1,1,1), overlap in a unit cube. Type 0 gives the union 8 + 8 -
  // 1 = 15, type 1 the first minus the second 8 - 1 = 7, and type 2 the intersection 1.
  struct Case
  {
    int type;
    double volume;
  } cases[] = {{0, 8 + 8 - 1}, {1, 8 - 1}, {2, 1}};
  for (const Case& c : cases)
  {
    std::unique_ptr<OdMdBody> a = box(2, 2, 2), b = box(2, 2, 2, 1, 1, 1);
    // Only the first box is coloured, red on faces and green on edges, so any attribute in the
    // result can be traced to it.
    for (OdMdFace* f : a->getFaces())
      f->attributes().add(OdMdColorAttrib::create(OdCmEntityColor(255, 0, 0)));
    for (OdMdEdge* e : a->getEdges())
      e->attributes().add(OdMdColorAttrib::create(OdCmEntityColor(0, 255, 0)));
    OdMdBooleanSettings s;
    s.setOperationType(c.type);
    s.setTolerance(OdGeTol(1e-6));
    OdMdBoolean op(s);
    // release() hands each box to the operation, so the test no longer deletes them itself.
    op.setInputBody(0, a.release());
    op.setInputBody(1, b.release());
    // On failure the error code is printed alongside the failed assertion.
    ASSERT_TRUE(op.run()) << op.errorCode();
    // releaseResult gives the result body to the caller, and r deletes it.
    std::unique_ptr<OdMdBody> r(op.releaseResult());
    EXPECT_NEAR(c.volume, volumeOf(*r), 1e-9) << c.type;
    // Faces of the first box (or pieces of them) are red, the others not; edges of the first box keep green and
    // edges made where the boxes meet carry nothing.
    int red = 0, plain = 0, greenEdges = 0, bareEdges = 0;
    for (const OdMdFace* f : r->getFaces())
      (f->attributes().isEmpty() ? plain : red)++;
    for (const OdMdEdge* e : r->getEdges())
      (e->attributes().isEmpty() ? bareEdges : greenEdges)++;
    EXPECT_GT(red, 0);
    EXPECT_GT(plain, 0);
    EXPECT_GT(greenEdges, 0);
    EXPECT_GT(bareEdges, 0);
  }
}

TEST_F(MdOperators, IntersectionOfBodiesTouchingAlongAnEdge)
{
  OdMdBooleanSettings s;
  // An intersection with non-regularized output keeps lower-dimensional contact. Two unit boxes,
  // the second at (1,1,0), meet only along the line x = y = 1, z from 0 to 1, so the result is one
  // free edge of length 1 and no faces.
  s.setOperationType(2);
  s.setNonRegularized(true);
  OdMdBoolean op(s);
  op.setInputBody(0, box(1, 1, 1).release());
  op.setInputBody(1, box(1, 1, 1, 1, 1, 0).release());
  ASSERT_TRUE(op.run());
  // getResult is only read here and never deleted, unlike the bodies taken with releaseResult
  // elsewhere in this file.
  const OdMdBody* r = op.getResult();
  ASSERT_NE(nullptr, r);
  EXPECT_TRUE(r->getFaces().isEmpty());
  ASSERT_EQ(1u, r->getFreeEdges().size());
  const OdMdEdge* e = r->getFreeEdges()[0];
  EXPECT_NEAR(1.0, e->startVertex()->point().distanceTo(e->endVertex()->point()), 1e-9);

  // A missing operand and a forced code.
  OdMdBoolean missing(s);
  // Only operand 0 is set, and running then fails with code 2.
  missing.setInputBody(0, box(1, 1, 1).release());
  EXPECT_FALSE(missing.run());
  EXPECT_EQ(2, OdMdBooleanImpl::getErrorCode(missing));
  MdTestHooks::forceCode("boolean", 6);
  OdMdBoolean forced(s);
  // This operation has no operands at all, yet it reports the forced 6 rather than the 2 for a
  // missing operand, so the forced code wins over the input check.
  EXPECT_FALSE(forced.run());
  EXPECT_EQ(6, forced.errorCode());
  // The record keeps the settings in order.
  OdMdBodyProcessorSettings pre;
  pre.add(5);
  pre.add(19);
  OdMdBooleanSettingsImpl::setPreProcessingSettings(s, 1, pre);
  OdMdBooleanSettingsImpl::setRunMode(s, 3);
  OdMdBoolean recorded(s);
  // The result of run() is ignored, since only the hook's record of the settings is checked.
  recorded.run();
  EXPECT_EQ((std::vector<double>{2, 1e-10, 1, 3, 1, 1, 1, 1, 1, -1, -1, 5, 19, -1}),
            MdTestHooks::lastCall("boolean")->values);
}

TEST_F(MdOperators, UnionOfOverlappingSheetsSharesTheirCommonPart)
{
  // Two 2 x 2 squares in one plane overlapping in a 1 x 1 square, one of them facing the other way.
  auto square = [](double at, bool reversed) {
    // A face on the XY plane spanning at to at + 2 in both parameters, optionally reversed so its
    // normal points down.
    TopoDS_Face f = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), at, at + 2, at, at + 2).Face();
    return mdBodyFromOcc(reversed ? TopoDS::Face(f.Reversed()) : f);
  };
  // nz reverses the second square, and the union must come out the same whichever way that square
  // faces.
  for (bool nz : {false, true})
  {
    OdMdBooleanSettings s;
    s.setOperationType(0);
    OdMdBoolean op(s);
    op.setInputBody(0, square(0, false).release());
    op.setInputBody(1, square(1, nz).release());
    ASSERT_TRUE(op.run());
    std::unique_ptr<OdMdBody> r(op.releaseResult());
    // Area 4 + 4 - 1 = 7 in three faces: the shared unit square and the remaining piece of each
    // square.
    EXPECT_NEAR(7.0, areaOf(*r), 1e-9) << nz;
    EXPECT_EQ(3u, r->getFaces().size()) << nz;
    // The pieces share their edges in one shell.
    ASSERT_EQ(1u, r->complexes().size()) << nz;
    EXPECT_EQ(1u, r->complexes()[0]->shells().size()) << nz;
  }
}

TEST_F(MdOperators, PostProcessingMergesFacesOnOneSurfaceAndKeepsTheirColours)
{
  for (bool merge : {false, true})
  {
    // The second box, shifted by 1 along X, overlaps the first in x from 1 to 2. Their union spans
    // x from 0 to 3, for a volume of 3 * 2 * 2 = 12.
    std::unique_ptr<OdMdBody> a = box(2, 2, 2), b = box(2, 2, 2, 1, 0, 0);
    for (OdMdFace* f : a->getFaces())
      f->attributes().add(OdMdColorAttrib::create(OdCmEntityColor(255, 0, 0)));
    OdMdBooleanSettings s;
    s.setOperationType(0);
    if (merge)
    {
      OdMdBodyProcessorSettings post;
      // Post-processing option 13 is the only difference between the two runs, and with it the
      // faces on one surface merge back to six.
      post.add(13);
      OdMdBooleanSettingsImpl::setPostProcessingSettings(s, post);
    }
    OdMdBoolean op(s);
    op.setInputBody(0, a.release());
    op.setInputBody(1, b.release());
    ASSERT_TRUE(op.run());
    std::unique_ptr<OdMdBody> r(op.releaseResult());
    EXPECT_NEAR(12.0, volumeOf(*r), 1e-9);
    // The four sides along the boxes stay split where the boxes overlap without the merge.
    if (!merge)
    {
      EXPECT_GT(r->getFaces().size(), 6u);
      continue;
    }
    ASSERT_EQ(6u, r->getFaces().size());
    int red = 0;
    for (const OdMdFace* f : r->getFaces())
      red += f->attributes().isEmpty() ? 0 : 1;
    // Five of the six merged faces contain some piece of the red box; only the end at x = 3 comes
    // from the second box alone.
    EXPECT_EQ(5, red) << "every face with a piece of the first box is red, the far end of the second is not";
  }
}

TEST_F(MdOperators, SweepOfACircleAlongALineWithAndWithoutScaling)
{
  Profile p;
  p.plane = OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1));
  // A unit circle is swept 3 along Z. Without scaling the result is a cylinder of volume pi * 1 *
  // 3 = 3 pi.
  p.addLoop({new OdGeCircArc3d(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), 1)});
  OdGeLineSeg3d spine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 3));
  OdArray<OdGeCurve3d*> path;
  path.append(&spine);
  const OdGePoint3d origin(0, 0, 0);
  for (double scale : {1.0, 2.0})
  {
    OdMdSweepInput input(OdGeTol(1e-6));
    input.setContourOrigin(&origin);
    input.setPathOrigin(&origin);
    OdMdSweepInput::InterpolationMethod method;
    // With end scaling 2 the radius grows from 1 at z = 0 to 1 + (2 - 1) * 3 / 3 = 2 at the path's
    // end.
    method.setEndScaling(scale);
    input.setInterpolationMethod(method);
    OdMdBody* raw = nullptr;
    ASSERT_EQ(eOk, OdMdSweep(&p.plane, p.loops, path, input).makeSweep(raw)) << scale;
    std::unique_ptr<OdMdBody> body(raw);
    if (scale == 1)
    {
      EXPECT_NEAR(3 * kPi, volumeOf(*body), 1e-6 * 3 * kPi);
    }
    // The side grows linearly along the path: at height z its radius is 1 + (scale - 1) z / 3, over the whole face.
    int sides = 0;
    for (const OdMdFace* f : body->getFaces())
    {
      // The planar caps are skipped, and the single curved face is sampled.
      if (f->surface()->type() == OdGe::kPlane)
        continue;
      ++sides;
      const OdGeUvBox box = f->domain();
      // A 5 x 5 grid over the face's parameter box, edges included, checks the radius across the
      // whole face and not only at its boundary.
      for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
        {
          const OdGePoint3d q = f->surface()->evalPoint(
            OdGePoint2d(box.intervals[0].lowerBound() + box.intervals[0].length() * i / 4,
                        box.intervals[1].lowerBound() + box.intervals[1].length() * j / 4));
          EXPECT_NEAR(1 + (scale - 1) * q.z / 3, std::hypot(q.x, q.y), 1e-4) << scale << " at " << q.z;
          EXPECT_TRUE(q.z > -1e-6 && q.z < 3 + 1e-6) << q.z;
        }
    }
    EXPECT_EQ(1, sides) << scale;
  }
  // After the loop, lastCall holds the record of the second sweep, the one with scale 2.
  const std::vector<double>& v = MdTestHooks::lastCall("sweep")->values;
  EXPECT_EQ((std::vector<double>{1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 1, 1}), v);

  // A twist that is not a number and a path that is missing are unusable; forced answers.
  OdMdSweepInput twisted(OdGeTol(1e-6));
  OdMdSweepInput::InterpolationMethod twist;
  twist.setEndTwist(std::nan(""));
  twisted.setInterpolationMethod(twist);
  OdMdBody* raw = nullptr;
  EXPECT_EQ(eInvalidInput, OdMdSweep(&p.plane, p.loops, path, twisted).makeSweep(raw));
  // An empty path is refused the same way as the NaN twist.
  EXPECT_EQ(eInvalidInput, OdMdSweep(&p.plane, p.loops, OdArray<OdGeCurve3d*>(), OdMdSweepInput(OdGeTol())).makeSweep(raw));
  MdTestHooks::forceCode("sweep", 6);
  EXPECT_EQ(OdResult(6), OdMdSweep(&p.plane, p.loops, path, OdMdSweepInput(OdGeTol())).makeSweep(raw));
  // A forced code also leaves raw null.
  EXPECT_EQ(nullptr, raw);
}

// A square of side 2 about the path twisted along a straight path of 3: every cross-section is the square turned,
// so the volume stays 12, and the end face's corners sit turned by the twist, counterclockwise about the path.
TEST_F(MdOperators, TwistedSweepTurnsTheProfileAlongThePath)
{
  struct Case
  {
    double twist;
    OdGeVector3d along;
  };
  // Twists of +30 and -30 degrees and a full turn go along +Z; the last case runs the path along
  // -Z.
  for (const Case& c : {Case{kPi / 6, OdGeVector3d(0, 0, 1)}, Case{-kPi / 6, OdGeVector3d(0, 0, 1)},
                        Case{2 * kPi, OdGeVector3d(0, 0, 1)}, Case{kPi / 6, OdGeVector3d(0, 0, -1)}})
  {
    Profile p;
    p.plane = OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1));
    const OdGePoint3d a(-1, -1, 0), b(1, -1, 0), cc(1, 1, 0), d(-1, 1, 0);
    p.addLoop({new OdGeLineSeg3d(a, b), new OdGeLineSeg3d(b, cc), new OdGeLineSeg3d(cc, d), new OdGeLineSeg3d(d, a)});
    OdGeLineSeg3d spine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0) + c.along * 3);
    OdArray<OdGeCurve3d*> path;
    path.append(&spine);
    OdMdSweepInput input(OdGeTol(1e-6));
    OdMdSweepInput::InterpolationMethod method;
    method.setEndTwist(c.twist);
    input.setInterpolationMethod(method);
    OdMdBody* raw = nullptr;
    ASSERT_EQ(eOk, OdMdSweep(&p.plane, p.loops, path, input).makeSweep(raw)) << c.twist;
    std::unique_ptr<OdMdBody> body(raw);
    // The absolute value lets the check ignore the body's orientation, and the tolerance 12e-3 is
    // a tenth of a percent.
    EXPECT_NEAR(12.0, std::fabs(volumeOf(*body)), 12e-3) << c.twist;
    // Corners of the end face, at angles 45 + k 90 degrees turned by the twist about the path's direction.
    int atEnd = 0;
    for (const OdMdVertex* v : body->getVertices())
    {
      const OdGePoint3d q = v->point();
      // Only vertices on the end face are checked, at z = 3 or z = -3 depending on the path's
      // direction.
      if (std::fabs(q.z - 3 * c.along.z) > 1e-6)
        continue;
      ++atEnd;
      // Multiplying by along.z measures the angle counterclockwise about the path's direction. For
      // example, a twist of pi/6 moves the corner at 45 degrees to 75 degrees, so turned = 75 - 45
      // - 30 = 0 degrees. The remainder by pi/2 accepts any of the four corners.
      const double turned = std::atan2(q.y, q.x) * c.along.z - kPi / 4 - c.twist;
      EXPECT_NEAR(0.0, std::remainder(turned, kPi / 2), 1e-3) << c.twist << " at " << q.x << ", " << q.y;
      EXPECT_NEAR(std::sqrt(2.0), std::hypot(q.x, q.y), 1e-4) << c.twist;
    }
    // At least the four corners must be found on the end face, or the loop above would check
    // nothing.
    EXPECT_GE(atEnd, 4) << c.twist;
  }
}

TEST_F(MdOperators, SweepOfARingKeepsItsHole)
{
  Profile p;
  p.plane = OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1));
  // An outer circle of radius 2 and an inner circle of radius 1 form a ring. As a solid it has
  // volume pi (4 - 1) * 2 = 6 pi; as a sheet it is just the two tube walls, 2 pi * 2 * 2 + 2 pi *
  // 1 * 2.
  p.addLoop({new OdGeCircArc3d(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), 2)});
  p.addLoop({new OdGeCircArc3d(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), 1)});
  OdGeLineSeg3d spine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 2));
  OdArray<OdGeCurve3d*> path;
  path.append(&spine);
  for (bool solid : {true, false})
  {
    OdMdSweepInput input(OdGeTol(1e-6));
    input.setIsSolid(solid);
    OdMdBody* raw = nullptr;
    ASSERT_EQ(eOk, OdMdSweep(&p.plane, p.loops, path, input).makeSweep(raw));
    std::unique_ptr<OdMdBody> body(raw);
    if (solid)
      EXPECT_NEAR(2 * kPi * 3, volumeOf(*body), 1e-6);
    else
      EXPECT_NEAR(2 * kPi * 2 * 2 + 2 * kPi * 1 * 2, areaOf(*body), 1e-6);
  }
}

TEST_F(MdOperators, SculptOfSixFacesIsABoxAndNothingEnclosedIsRefused)
{
  // A 4 x 4 square about the point in the plane of the normal.
  auto square = [](const gp_Pnt& at, const gp_Dir& normal) {
    return mdBodyFromOcc(BRepBuilderAPI_MakeFace(gp_Pln(at, normal), -2, 2, -2, 2).Face());
  };
  OdMdSculptSettings settings;
  settings.setTolerance(OdGeTol(1e-6));
  {
    OdMdSculpt sculpt(settings);
    // Planes at x, y and z equal to -1 and 1 enclose a 2 x 2 x 2 cube, of volume 8 and with six
    // faces.
    for (double o : {-1.0, 1.0})
    {
      sculpt.addInputBody(square(gp_Pnt(o, 0, 0), gp_Dir(1, 0, 0)).release(), true);
      sculpt.addInputBody(square(gp_Pnt(0, o, 0), gp_Dir(0, 1, 0)).release(), true);
      sculpt.addInputBody(square(gp_Pnt(0, 0, o), gp_Dir(0, 0, 1)).release(), true);
    }
    OdMdSculptImpl::setDbMode(sculpt, true);
    ASSERT_TRUE(sculpt.run()) << sculpt.errorCode();
    std::unique_ptr<OdMdBody> box(sculpt.releaseResult());
    EXPECT_NEAR(8.0, volumeOf(*box), 1e-9);
    EXPECT_EQ(6u, box->getFaces().size());
    // The record's first value matches the tolerance set on the settings.
    EXPECT_EQ((std::vector<double>{1e-6, 1, 1, 6}), MdTestHooks::lastCall("sculpt")->values);
  }
  {
    // Lent bodies stay the caller's.
    std::unique_ptr<OdMdBody> a = square(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), b = square(gp_Pnt(0, 0, 1), gp_Dir(0, 0, 1));
    OdMdSculpt sculpt(settings);
    // Passing false lends the bodies, so a and b still own them and delete them when this block
    // ends.
    sculpt.addInputBody(a.get(), false);
    sculpt.addInputBody(b.get(), false);
    // Two parallel squares enclose no volume, so the sculpt fails with code 6.
    EXPECT_FALSE(sculpt.run());
    EXPECT_EQ(6, OdMdSculptImpl::getErrorCode(sculpt));
  }
  // With no input bodies the sculpt fails with code 2.
  OdMdSculpt none(settings);
  EXPECT_FALSE(none.run());
  EXPECT_EQ(2, none.errorCode());
  OdMdSculpt withEmpty(settings);
  // A single empty body, handed over with true, fails with the same code 2 as no input at all.
  withEmpty.addInputBody(new OdMdBody, true);
  EXPECT_FALSE(withEmpty.run());
  EXPECT_EQ(2, withEmpty.errorCode());
}
