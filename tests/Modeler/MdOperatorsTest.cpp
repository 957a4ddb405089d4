// Extrusion, revolution and Booleans against closed forms; attributes following the pieces of each face and edge;
// the test hooks' records and forced answers.
#include "MdMeasure.h"
#include "MdOcc.h"
#include "MdOperators.h"
#include "MdTestHooks.h"

#include "Ge/GeCircArc3d.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GePlane.h"

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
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
  Profile p = rectangle(2, 3);
  OdMdBody* raw = nullptr;
  ASSERT_EQ(eOk, OdMdExtrusion(&p.plane, p.loops, OdGeVector3d(0, 0, 1), -5, 0, true, false, OdGeTol(1e-6)).makeExtrusion(raw));
  std::unique_ptr<OdMdBody> solid(raw);
  EXPECT_NEAR(30.0, volumeOf(*solid), 1e-9);
  EXPECT_EQ(6u, solid->getFaces().size());
  EXPECT_EQ((std::vector<double>{0, 0, 1, -5, 0, 1, 0, 1}), MdTestHooks::lastCall("extrusion")->values);
  OdGeExtents3d ext;
  for (const OdMdVertex* v : solid->getVertices())
    ext.addPoint(v->point());
  EXPECT_NEAR(-5.0, ext.minPoint().z, 1e-12);

  ASSERT_EQ(eOk, OdMdExtrusion(&p.plane, p.loops, OdGeVector3d(0, 0, 1), 0, 4, false, false, OdGeTol(1e-6)).makeExtrusion(raw));
  std::unique_ptr<OdMdBody> sheet(raw);
  EXPECT_EQ(4u, sheet->getFaces().size());
  EXPECT_NEAR(10.0 * 4, areaOf(*sheet), 1e-9);

  // A loop that does not close, and no loops at all.
  Profile open;
  open.plane = p.plane;
  open.addLoop({new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)),
                new OdGeLineSeg3d(OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0))});
  EXPECT_EQ(eInvalidInput, OdMdExtrusion(&open.plane, open.loops, OdGeVector3d(0, 0, 1), 0, 1, true, false, OdGeTol(1e-6)).makeExtrusion(raw));
  EXPECT_EQ(nullptr, raw);
  EXPECT_EQ(eInvalidInput, OdMdExtrusion(&p.plane, OdMdProfileLoops(), OdGeVector3d(0, 0, 1), 0, 1, true, false, OdGeTol(1e-6)).makeExtrusion(raw));

  // Forced answers.
  MdTestHooks::forceCode("extrusion", 2);
  EXPECT_EQ(OdResult(2), OdMdExtrusion(&p.plane, p.loops, OdGeVector3d(0, 0, 1), 0, 1, true, false, OdGeTol(1e-6)).makeExtrusion(raw));
  MdTestHooks::forceBody("extrusion", true);
  ASSERT_EQ(eOk, OdMdExtrusion(&p.plane, p.loops, OdGeVector3d(0, 0, 1), 0, 1, true, false, OdGeTol(1e-6)).makeExtrusion(raw));
  std::unique_ptr<OdMdBody> empty(raw);
  ASSERT_NE(nullptr, raw);
  EXPECT_TRUE(raw->isEmpty());
}

TEST_F(MdOperators, RevolutionOfACircleIsATorus)
{
  Profile p;
  p.plane = OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0));
  p.addLoop({new OdGeCircArc3d(OdGePoint3d(5, 0, 0), OdGeVector3d(0, 1, 0), 1)});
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
    EXPECT_NEAR(c.volume, volumeOf(*body), 1e-6 * c.volume);
    EXPECT_EQ(c.faces, body->getFaces().size());
  }
}

TEST_F(MdOperators, BooleansKeepColoursOnEveryPiece)
{
  struct Case
  {
    int type;
    double volume;
  } cases[] = {{0, 8 + 8 - 1}, {1, 8 - 1}, {2, 1}};
  for (const Case& c : cases)
  {
    std::unique_ptr<OdMdBody> a = box(2, 2, 2), b = box(2, 2, 2, 1, 1, 1);
    for (OdMdFace* f : a->getFaces())
      f->attributes().add(OdMdColorAttrib::create(OdCmEntityColor(255, 0, 0)));
    for (OdMdEdge* e : a->getEdges())
      e->attributes().add(OdMdColorAttrib::create(OdCmEntityColor(0, 255, 0)));
    OdMdBooleanSettings s;
    s.setOperationType(c.type);
    s.setTolerance(OdGeTol(1e-6));
    OdMdBoolean op(s);
    op.setInputBody(0, a.release());
    op.setInputBody(1, b.release());
    ASSERT_TRUE(op.run()) << op.errorCode();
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
  s.setOperationType(2);
  s.setNonRegularized(true);
  OdMdBoolean op(s);
  op.setInputBody(0, box(1, 1, 1).release());
  op.setInputBody(1, box(1, 1, 1, 1, 1, 0).release());
  ASSERT_TRUE(op.run());
  const OdMdBody* r = op.getResult();
  ASSERT_NE(nullptr, r);
  EXPECT_TRUE(r->getFaces().isEmpty());
  ASSERT_EQ(1u, r->getFreeEdges().size());
  const OdMdEdge* e = r->getFreeEdges()[0];
  EXPECT_NEAR(1.0, e->startVertex()->point().distanceTo(e->endVertex()->point()), 1e-9);

  // A missing operand and a forced code.
  OdMdBoolean missing(s);
  missing.setInputBody(0, box(1, 1, 1).release());
  EXPECT_FALSE(missing.run());
  EXPECT_EQ(2, OdMdBooleanImpl::getErrorCode(missing));
  MdTestHooks::forceCode("boolean", 6);
  OdMdBoolean forced(s);
  EXPECT_FALSE(forced.run());
  EXPECT_EQ(6, forced.errorCode());
  // The record keeps the settings in order.
  OdMdBodyProcessorSettings pre;
  pre.add(5);
  pre.add(19);
  OdMdBooleanSettingsImpl::setPreProcessingSettings(s, 1, pre);
  OdMdBooleanSettingsImpl::setRunMode(s, 3);
  OdMdBoolean recorded(s);
  recorded.run();
  EXPECT_EQ((std::vector<double>{2, 1e-10, 1, 3, 1, 1, 1, 1, 1, -1, -1, 5, 19, -1}),
            MdTestHooks::lastCall("boolean")->values);
}
