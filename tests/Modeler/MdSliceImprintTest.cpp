// Slicing by solid and sheet cutters, imprinting of wires and bodies, and boxes of the simple generator, against
// closed forms; colours following the pieces; the test hooks' records and forced answers.
#include "MdBodyProcessor.h"
#include "MdImprint.h"
#include "MdMeasure.h"
#include "MdOcc.h"
#include "MdSlice.h"
#include "MdTestHooks.h"

#include "Ge/GeCircArc3d.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeMatrix3d.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <GProp_GProps.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
const double kPi = 3.14159265358979323846;

bool validBody(const OdMdBody& b)
{
  return BRepCheck_Analyzer(mdBodyToOcc(b)).IsValid();
}

OdMdBody* box(double x, double y, double z, double dx = 0, double dy = 0, double dz = 0)
{
  return mdBodyFromOcc(BRepPrimAPI_MakeBox(gp_Pnt(dx, dy, dz), x, y, z).Shape()).release();
}

// A wire of one line segment.
OdMdBody* segment(const OdGePoint3d& a, const OdGePoint3d& b)
{
  return OdMdSimpleBodyGenerator::createBodyFromCurve(new OdGeLineSeg3d(a, b), false, OdGeInterval(), 1e-6);
}

OdMdBody* sphere(double r)
{
  return mdBodyFromOcc(BRepPrimAPI_MakeSphere(r).Shape()).release();
}

// A rectangle of the plane through the point with the normal, reaching half along both of the plane's axes.
OdMdBody* planeSheet(const gp_Pnt& p, const gp_Dir& n, double half)
{
  return mdBodyFromOcc(BRepBuilderAPI_MakeFace(gp_Pln(p, n), -half, half, -half, half).Face()).release();
}

// The side of a cylinder about the z axis from z0 to z1, its normal outwards.
OdMdBody* cylinderSheet(double r, double z0, double z1)
{
  Handle(Geom_CylindricalSurface) s = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), r);
  return mdBodyFromOcc(BRepBuilderAPI_MakeFace(s, 0, 2 * kPi, z0, z1, 1e-7).Face()).release();
}

OdMdSliceSettings settings(bool negative)
{
  OdMdSliceSettings s;
  s.setTolerance(OdGeTol(1e-6, 1e-10));
  s.setValidation(false);
  s.setNegativeResult(negative);
  return s;
}

class MdSliceImprint : public ::testing::Test
{
protected:
  void SetUp() override { MdTestHooks::reset(); }
  void TearDown() override { MdTestHooks::reset(); }
};

// A box below z = h (its top face in the plane) reaching well past every body of the cases.
OdMdBody* cutterBelow(double h)
{
  return OdMdSimpleBodyGenerator::createBox(OdGePoint3d(0, 0, h - 50), OdGeVector3d(50, 50, 50), OdGeMatrix3d());
}
// The settings the imprint tables run with: a tight tolerance, the result validated.
OdMdImprintSettings validatingImprint()
{
  OdMdImprintSettings s;
  s.setTolerance(OdGeTol(1e-6, 1e-10));
  s.setValidation(true);
  return s;
}

}  // namespace

TEST_F(MdSliceImprint, BoxesStandAboutTheirCentreAlongTheFrame)
{
  OdGeMatrix3d frame;
  frame.setCoordSystem(OdGePoint3d(100, 100, 100), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0), OdGeVector3d(0, 0, 1));
  std::unique_ptr<OdMdBody> b(OdMdSimpleBodyGenerator::createBox(OdGePoint3d(1, 2, 3), OdGeVector3d(1, 2, 3), frame));
  ASSERT_NE(nullptr, b);
  EXPECT_NEAR(48.0, volumeOf(*b), 1e-9);
  EXPECT_EQ(6u, b->getFaces().size());
  OdGeExtents3d ext;
  for (const OdMdVertex* v : b->getVertices())
    ext.addPoint(v->point());
  // The frame's x axis is world y: the half size 1 runs along y, 2 along x; its origin is not used.
  EXPECT_TRUE(ext.minPoint().isEqualTo(OdGePoint3d(-1, 1, 0), OdGeTol(1e-9)));
  EXPECT_TRUE(ext.maxPoint().isEqualTo(OdGePoint3d(3, 3, 6), OdGeTol(1e-9)));
  EXPECT_TRUE(validBody(*b));

  for (const OdGeVector3d& bad : {OdGeVector3d(0, 1, 1), OdGeVector3d(1, -1, 1)})
    EXPECT_EQ(nullptr, OdMdSimpleBodyGenerator::createBox(OdGePoint3d(), bad, OdGeMatrix3d()));
  OdGeMatrix3d flat;
  flat.setCoordSystem(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(1, 0, 0));
  EXPECT_EQ(nullptr, OdMdSimpleBodyGenerator::createBox(OdGePoint3d(), OdGeVector3d(1, 1, 1), flat));
}

TEST_F(MdSliceImprint, SlicesGiveBothHalvesByVolumeOrBySide)
{
  const double R = 5, h = 2;  // a cap of height h above z = R - h
  const double cap = kPi * h * h * (3 * R - h) / 3;
  struct Case
  {
    const char* name;
    std::function<OdMdBody*()> body, cutter;
    double positive, negative;
    bool byArea;
  } cases[] = {
    {"box by a solid cutter", [] { return box(2, 3, 4); }, [] { return cutterBelow(1); }, 18, 6, false},
    {"sphere by a solid cutter", [&] { return sphere(R); }, [&] { return cutterBelow(R - h); }, cap,
     4 * kPi * R * R * R / 3 - cap, false},
    {"box by a plane sheet", [] { return box(2, 3, 4); },
     [] { return planeSheet(gp_Pnt(1, 1, 1), gp_Dir(0, 0, 1), 10); }, 18, 6, false},
    {"box by a turned sheet", [] { return box(2, 2, 2); },
     [] { return planeSheet(gp_Pnt(1, 1, 1), gp_Dir(0, 0, -1), 10); }, 4, 4, false},
    {"box by a cylindrical sheet", [] { return box(4, 4, 2, -2, -2, 0); }, [] { return cylinderSheet(1, -1, 3); },
     32 - 2 * kPi, 2 * kPi, false},
    {"square sheet by a solid cutter", [] { return planeSheet(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0), 2); },
     [] { return cutterBelow(1); }, 4, 12, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdMdSlice slice(settings(true));
    slice.setInputBodies(c.body(), c.cutter(), true, true);
    ASSERT_EQ(SliceErrorCode::eOk, slice.run());
    std::unique_ptr<OdMdBody> pos(slice.releasePositiveResult()), neg(slice.releaseNegativeResult());
    ASSERT_TRUE(pos && neg);
    EXPECT_TRUE(validBody(*pos));
    EXPECT_TRUE(validBody(*neg));
    auto measure = c.byArea ? areaOf : volumeOf;
    EXPECT_NEAR(c.positive, measure(*pos), 1e-6 * c.positive);
    EXPECT_NEAR(c.negative, measure(*neg), 1e-6 * c.negative);
  }
}

TEST_F(MdSliceImprint, SliceStatusesOfCuttersThatDoNotDivide)
{
  struct Case
  {
    const char* name;
    std::function<OdMdBody*()> cutter;
    int status;
    double positive;  // volume of the positive half when sliced (0: empty)
    bool negativeEmpty;
  } cases[] = {
    {"solid cutter below the body", [] { return cutterBelow(-1); }, SliceErrorCode::eOk, 8, true},
    {"solid cutter over all of it", [] { return cutterBelow(3); }, SliceErrorCode::eOk, 0, false},
    {"solid cutter's face on the body's face", [] { return cutterBelow(0); }, SliceErrorCode::eOk, 8, true},
    {"sheet missing the body", [] { return planeSheet(gp_Pnt(0, 0, 5), gp_Dir(0, 0, 1), 10); },
     SliceErrorCode::eNoIntersections, 0, false},
    {"sheet inside the body", [] { return planeSheet(gp_Pnt(1, 1, 1), gp_Dir(0, 0, 1), 0.25); },
     SliceErrorCode::eNotDivided, 0, false},
    {"no cutter", [] { return nullptr; }, SliceErrorCode::eInvalidInput, 0, false},
    {"cutter with a face without geometry",
     [] {
       OdMdBody* b = new OdMdBody;
       b->addComplex()->addShell()->addFace(nullptr, false)->addLoop();
       return b;
     },
     SliceErrorCode::eInvalidInput, 0, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdMdSlice slice(settings(true));
    slice.setInputBodies(box(2, 2, 2), c.cutter(), true, true);
    ASSERT_EQ(c.status, slice.run());
    std::unique_ptr<OdMdBody> pos(slice.releasePositiveResult()), neg(slice.releaseNegativeResult());
    if (c.status != SliceErrorCode::eOk)
    {
      EXPECT_TRUE(!pos && !neg);
      continue;
    }
    ASSERT_TRUE(pos && neg);
    EXPECT_EQ(c.positive == 0, pos->isEmpty());
    EXPECT_EQ(c.negativeEmpty, neg->isEmpty());
    if (c.positive > 0)
    {
      EXPECT_NEAR(c.positive, volumeOf(*pos), 1e-9);
    }
  }

  // The negative half only when asked; bodies the caller keeps stay its own.
  std::unique_ptr<OdMdBody> body(box(2, 2, 2)), cutter(cutterBelow(1));
  OdMdSlice slice(settings(false));
  slice.setInputBodies(body.get(), cutter.get(), false, false);
  ASSERT_EQ(SliceErrorCode::eOk, slice.run());
  std::unique_ptr<OdMdBody> pos(slice.releasePositiveResult());
  EXPECT_EQ(nullptr, slice.releaseNegativeResult());
  EXPECT_NEAR(4.0, volumeOf(*pos), 1e-9);
  EXPECT_NEAR(8.0, volumeOf(*body), 1e-9);
}

TEST_F(MdSliceImprint, SliceRecordsAndForcedAnswers)
{
  auto run = [](bool negative, std::unique_ptr<OdMdBody>* pos = nullptr, std::unique_ptr<OdMdBody>* neg = nullptr) {
    OdMdSlice slice(settings(negative));
    OdMdSliceImpl::getImpl(slice)->setDbMode(true);
    slice.setInputBodies(box(2, 2, 2), cutterBelow(1), true, true);
    int status = slice.run();
    if (pos)
      pos->reset(slice.releasePositiveResult());
    if (neg)
      neg->reset(slice.releaseNegativeResult());
    return status;
  };
  ASSERT_EQ(0, run(true));
  EXPECT_EQ((std::vector<double>{1e-6, 0, 1, 1, 1}), MdTestHooks::lastCall("slice")->values);
  for (int code : {4, 5, 7})
  {
    MdTestHooks::forceCode("slice", code);
    EXPECT_EQ(code, run(false));
  }
  // A forced empty positive half with the negative one made as usual.
  MdTestHooks::forceBody("slice", true);
  std::unique_ptr<OdMdBody> pos, neg;
  ASSERT_EQ(0, run(true, &pos, &neg));
  ASSERT_TRUE(pos && neg);
  EXPECT_TRUE(pos->isEmpty());
  EXPECT_NEAR(4.0, volumeOf(*neg), 1e-9);
  MdTestHooks::forceBody("slice", false);
  ASSERT_EQ(0, run(false, &pos, &neg));
  EXPECT_TRUE(!pos && !neg);
}

// On the box of 2 from the origin (12 edges): the faces and edges each tool's marks make.
TEST_F(MdSliceImprint, ImprintSplitsFacesAndKeepsTheSolid)
{
  struct Case
  {
    const char* name;
    std::function<OdMdBody*()> tool;
    size_t faces;
    size_t edges;
  } cases[] = {
    // The line and the two top edges it splits.
    {"line across the top face", [] { return segment(OdGePoint3d(-1, 1, 2), OdGePoint3d(3, 1, 2)); }, 7, 15},
    {"circle on the top face",
     [] { return OdMdSimpleBodyGenerator::createBodyFromCurve(new OdGeCircArc3d(OdGePoint3d(1, 1, 2), OdGeVector3d(0, 0, 1), 0.5), false, OdGeInterval(), 1e-6); },
     7, 13},
    {"closed square wire on a side face",
     [] {
       OdGePoint3dArray pts;
       for (const OdGePoint3d& p : {OdGePoint3d(0.5, 0, 0.5), OdGePoint3d(1.5, 0, 0.5), OdGePoint3d(1.5, 0, 1.5), OdGePoint3d(0.5, 0, 1.5)})
         pts.push_back(p);
       return OdMdSimpleBodyGenerator::createWireBodyFromPoints(pts, true);
     },
     7, 16},
    {"crossing cylinder",
     [] { return mdBodyFromOcc(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 1, -1), gp::DZ()), 0.5, 4).Shape()).release(); },
     8, 14},
    // Four lines round the box and the four edges they split.
    {"square sheet across the box", [] { return planeSheet(gp_Pnt(1, 1, 1), gp_Dir(1, 0, 0), 5); }, 10, 20},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdMdImprint imprint(validatingImprint());
    std::unique_ptr<OdMdBody> body(box(2, 2, 2));
    for (OdMdFace* f : body->getFaces())
      f->attributes().add(OdMdColorAttrib::create(OdCmEntityColor(255, 0, 0)));
    imprint.setInputBody(0, body.release());
    imprint.setInputBody(1, c.tool());
    ASSERT_TRUE(imprint.run());
    std::unique_ptr<OdMdBody> result(imprint.releaseResult());
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(c.faces, result->getFaces().size());
    EXPECT_EQ(c.edges, result->getEdges().size());
    EXPECT_NEAR(8.0, volumeOf(*result), 1e-9);
    EXPECT_NEAR(24.0, areaOf(*result), 1e-9);
    EXPECT_EQ(1u, result->complexes().size());
    EXPECT_TRUE(validBody(*result));
    for (const OdMdFace* f : result->getFaces())
      EXPECT_FALSE(f->attributes().find(OdMdColorAttrib::desc()).isNull());
  }
}

// Tools that run over a face without crossing it from edge to edge: segments ending inside the box's top face and
// lines along a cylinder's side. The edge goes into the face (run along both ways by a loop, or, along the side's
// seam, as the cut there), the solid keeps its volume and area, and the body converts to a valid shape and back.
TEST_F(MdSliceImprint, ImprintsLayEdgesThatEndInsideAFace)
{
  const double cylinder = kPi * 2, side = 2 * kPi * 2 + 2 * kPi;
  struct Case
  {
    const char* name;
    bool onBox;
    OdGePoint3d from, to;
    size_t edges;
    size_t loops;  // of all faces
    size_t backEdges;  // after a conversion to OpenCASCADE and back, where a line along the seam is the seam
  } cases[] = {
    {"segment inside the top face", true, OdGePoint3d(0.5, 1, 2), OdGePoint3d(1.5, 1, 2), 13, 7, 13},
    {"segment from an edge into the top face", true, OdGePoint3d(0, 1, 2), OdGePoint3d(1, 1.5, 2), 14, 6, 14},
    // On the cylinder of radius 1 from z = 0 to 2, whose seam is at x = 1.
    {"line along the cylinder's seam", false, OdGePoint3d(1, 0, 0), OdGePoint3d(1, 0, 2), 3, 3, 2},
    {"segment inside the cylinder's side", false, OdGePoint3d(0, 1, 0.5), OdGePoint3d(0, 1, 1.5), 3, 5, 3},
    // The circles start where the line meets them, which puts the seam along it.
    {"line along the cylinder's side", false, OdGePoint3d(0, 1, 0), OdGePoint3d(0, 1, 2), 3, 3, 2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdMdImprint imprint(validatingImprint());
    imprint.setInputBody(0, c.onBox ? box(2, 2, 2)
                                    : mdBodyFromOcc(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), 1, 2)
                                                      .Shape())
                                        .release());
    imprint.setInputBody(1, segment(c.from, c.to));
    ASSERT_TRUE(imprint.run()) << imprint.errorCode();
    std::unique_ptr<OdMdBody> result(imprint.releaseResult());
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(c.edges, result->getEdges().size());
    size_t loops = 0;
    for (const OdMdFace* f : result->getFaces())
      loops += f->getLoops().size();
    EXPECT_EQ(c.loops, loops);
    const OdGePoint3d middle = c.from + (c.to - c.from) / 2;
    bool through = false;
    for (const OdMdEdge* e : result->getEdges())
      through = through || e->curve()->isOn(middle, OdGeTol(1e-6));
    EXPECT_TRUE(through);
    EXPECT_NEAR(c.onBox ? 8.0 : cylinder, volumeOf(*result), 1e-9);
    EXPECT_NEAR(c.onBox ? 24.0 : side, areaOf(*result), 1e-9);
    EXPECT_TRUE(validBody(*result));
    std::unique_ptr<OdMdBody> back = mdBodyFromOcc(mdBodyToOcc(*result));
    EXPECT_EQ(c.backEdges, back->getEdges().size());
  }
}

// Tools that mark no new edge on the box: the run fails and gives no body.
TEST_F(MdSliceImprint, ImprintThatMarksNothingFails)
{
  const struct
  {
    const char* name;
    std::function<OdMdBody*()> tool;
  } cases[] = {
    {"a line beside the box", [] { return segment(OdGePoint3d(5, 5, 5), OdGePoint3d(6, 5, 5)); }},
    {"a line along an edge of the box", [] { return segment(OdGePoint3d(0, 0, 2), OdGePoint3d(2, 0, 2)); }},
    {"a line inside the box", [] { return segment(OdGePoint3d(0.5, 1, 1), OdGePoint3d(1.5, 1, 1)); }},
    {"a box apart from it", [] { return box(1, 1, 1, 5); }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdMdImprint imprint{OdMdImprintSettings()};
    imprint.setInputBody(0, box(2, 2, 2));
    imprint.setInputBody(1, c.tool());
    EXPECT_FALSE(imprint.run());
    EXPECT_EQ(7, imprint.errorCode());
    EXPECT_EQ(nullptr, imprint.releaseResult());
  }
}

TEST_F(MdSliceImprint, ImprintFailures)
{
  OdMdImprintSettings s;
  OdMdImprint missing(s);
  missing.setInputBody(0, box(1, 1, 1));
  EXPECT_FALSE(missing.run());
  EXPECT_EQ(2, missing.errorCode());
  EXPECT_EQ(nullptr, missing.releaseResult());

  OdMdImprint forced(s);
  OdMdImprintImpl::setDbMode(forced, true);
  forced.setInputBody(0, box(1, 1, 1));
  forced.setInputBody(1, box(1, 1, 1, 0.5));
  MdTestHooks::forceCode("imprint", 7);
  EXPECT_FALSE(forced.run());
  EXPECT_EQ(7, forced.errorCode());
  EXPECT_EQ((std::vector<double>{s.tolerance().equalPoint(), 1, 1}), MdTestHooks::lastCall("imprint")->values);
  MdTestHooks::forceBody("imprint", false);
  EXPECT_TRUE(forced.run());
  EXPECT_EQ(nullptr, forced.releaseResult());
}
