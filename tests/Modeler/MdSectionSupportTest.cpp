// What sections ask of the modeler: sheets on a plane over a box of its parameters, Booleans that only borrow an
// input, loop kinds and parameter curves through the Br view, and a result forced to be a copy of an input.
#include "MdMeasure.h"
#include "MdOcc.h"
#include "MdBodyProcessor.h"
#include "MdOperators.h"
#include "MdTestHooks.h"

#include "BrBrep.h"
#include "BrTraversers.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GePlane.h"
#include "Ge/GeUvBox.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
std::unique_ptr<OdMdBody> sheet(const OdGePoint3d& origin, const OdGeVector3d& normal, double u0, double u1,
                                double v0, double v1, const OdGeVector3d* pDirection = nullptr)
{
  return std::unique_ptr<OdMdBody>(OdMdSimpleBodyGenerator::createBodyFromSurface(
      new OdGePlane(origin, normal), false, OdGeUvBox(OdGeInterval(u0, u1), OdGeInterval(v0, v1)), 1e-10,
      pDirection));
}

std::unique_ptr<OdMdBody> boxAt(double x, double y, double z, double dx, double dy, double dz)
{
  return mdBodyFromOcc(BRepPrimAPI_MakeBox(gp_Pnt(dx, dy, dz), x, y, z).Shape());
}

// The kind of every loop of the body's faces, in traversal order.
std::vector<int> loopKinds(const OdMdBody& body)
{
  std::vector<int> kinds;
  OdBrBrep brep;
  body.brep(brep);
  OdBrBrepFaceTraverser faces;
  for (faces.setBrep(brep); !faces.done(); faces.next())
  {
    OdBrFaceLoopTraverser loops;
    for (loops.setFace(faces.getFace()); !loops.done(); loops.next())
      kinds.push_back(loops.getLoop().getType());
  }
  return kinds;
}
}  // namespace

TEST(MdSectionSupport, SheetOverABoxOfThePlanesParameters)
{
  const OdGePoint3d origin(1, 2, 3);
  const OdGeVector3d normal(0, 0, 1);
  std::unique_ptr<OdMdBody> s = sheet(origin, normal, -2, 3, -1, 1);
  ASSERT_TRUE(s);
  ASSERT_EQ(1u, s->getFaces().size());
  EXPECT_EQ(4u, s->getEdges().size());
  EXPECT_EQ(4u, s->getVertices().size());
  EXPECT_NEAR(10.0, areaOf(*s), 1e-9);
  const OdMdFace* face = s->getFaces()[0];
  EXPECT_FALSE(face->isReversed());
  // The plane's corners are where its parameters put them, and every edge is used once by the one loop.
  OdGePlane plane(origin, normal);
  EXPECT_TRUE(s->getVertices()[0]->point().isEqualTo(plane.evalPoint(OdGePoint2d(-2, -1))));
  EXPECT_TRUE(s->getVertices()[2]->point().isEqualTo(plane.evalPoint(OdGePoint2d(3, 1))));
  for (const OdMdEdge* e : s->getEdges())
    EXPECT_EQ(1u, e->coedges().size());
  // Coedges chain end to start and carry their curves in the plane's parameters.
  const OdArray<OdMdCoedge*>& coedges = face->getLoops()[0]->coedges();
  for (unsigned i = 0; i < coedges.size(); ++i)
  {
    EXPECT_EQ(coedges[i]->endVertex(), coedges[(i + 1) % coedges.size()]->startVertex());
    ASSERT_NE(nullptr, coedges[i]->curve2d());
    const OdGePoint2d p = coedges[i]->curve2d()->evalPoint(coedges[i]->interval().lowerBound());
    EXPECT_TRUE(face->surface()->evalPoint(p).isEqualTo(coedges[i]->edge()->startVertex()->point()));
  }
  EXPECT_EQ(std::vector<int>{odbrLoopExterior}, loopKinds(*s));

  // A direction against the plane's normal turns the face; its loop still runs round the face's own normal.
  const OdGeVector3d down(0, 0, -1);
  std::unique_ptr<OdMdBody> turned = sheet(origin, normal, 0, 1, 0, 1, &down);
  ASSERT_TRUE(turned);
  EXPECT_TRUE(turned->getFaces()[0]->isReversed());
  EXPECT_EQ(std::vector<int>{odbrLoopExterior}, loopKinds(*turned));
  EXPECT_NEAR(1.0, areaOf(*turned), 1e-9);

  // Surfaces other than planes, boxes without width or unbounded ones give no sheet.
  EXPECT_EQ(nullptr, OdMdSimpleBodyGenerator::createBodyFromSurface(nullptr, false, OdGeUvBox(), 1e-10));
  EXPECT_FALSE(sheet(origin, normal, 0, 0, 0, 1));
  EXPECT_EQ(nullptr, OdMdSimpleBodyGenerator::createBodyFromSurface(new OdGePlane(), false, OdGeUvBox(), 1e-10));
}

TEST(MdSectionSupport, ABooleanLeavesALentInputAsItWas)
{
  MdTestHooks::reset();
  std::unique_ptr<OdMdBody> lent = boxAt(2, 2, 2, 0, 0, 0);
  lent->getFaces()[0]->attributes().add(OdMdColorAttrib::create(OdCmEntityColor(1, 2, 3)));
  const double volumeBefore = volumeOf(*lent);
  for (int type : {1, 2})
  {
    OdMdBooleanSettings settings;
    settings.setOperationType(type);
    OdMdBoolean b(settings);
    b.setInputBody(0, lent.get(), false);
    b.setInputBody(1, boxAt(2, 2, 2, 1, 0, 0).release());
    ASSERT_TRUE(b.run());
    EXPECT_NEAR(4.0, volumeOf(*b.getResult()), 1e-9);
    const MdTestHooks::Call* inputs = MdTestHooks::lastCall("booleanInputs");
    ASSERT_NE(nullptr, inputs);
    EXPECT_EQ((std::vector<double>{0, 1}), inputs->values);
  }
  // The borrowed body is whole, with its attribute, after both runs (and is deleted here, once).
  EXPECT_NEAR(volumeBefore, volumeOf(*lent), 1e-12);
  EXPECT_EQ(6u, lent->getFaces().size());
  EXPECT_EQ(1, lent->getFaces()[0]->attributes().size());
}

TEST(MdSectionSupport, ABooleanCanBeMadeToAnswerACopyOfAnInput)
{
  MdTestHooks::reset();
  std::unique_ptr<OdMdBody> marked = boxAt(1, 1, 1, 0, 0, 0);
  for (OdMdEdge* e : marked->getEdges())
    e->attributes().add(OdMdMaterialAttrib::create(9));
  OdMdBooleanSettings settings;
  settings.setOperationType(2);
  OdMdBoolean b(settings);
  b.setInputBody(0, boxAt(5, 5, 5, 10, 0, 0).release());
  b.setInputBody(1, marked.get(), false);
  MdTestHooks::forceInputAsResult("boolean", 1);
  ASSERT_TRUE(b.run());
  ASSERT_NE(nullptr, b.getResult());
  EXPECT_NE(marked.get(), b.getResult());
  EXPECT_EQ(12u, b.getResult()->getEdges().size());
  for (const OdMdEdge* e : b.getResult()->getEdges())
    EXPECT_EQ(1, e->attributes().size());
  // The force is used up: the next run computes (the bodies do not meet).
  ASSERT_TRUE(b.run());
  EXPECT_TRUE(b.getResult() == nullptr || b.getResult()->getFaces().isEmpty());
}

TEST(MdSectionSupport, LoopKindsAndParameterCurvesThroughTheBrView)
{
  // A square sheet with a square hole: the outer loop runs round the normal, the hole against it.
  std::unique_ptr<OdMdBody> plate = sheet(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), 0, 4, 0, 4);
  OdMdBooleanSettings settings;
  settings.setOperationType(1);
  OdMdBooleanSettingsImpl::setRunMode(settings, 3);
  OdMdBoolean cut(settings);
  cut.setInputBody(0, plate.release());
  cut.setInputBody(1, boxAt(2, 2, 2, 1, 1, -1).release());
  ASSERT_TRUE(cut.run());
  std::unique_ptr<OdMdBody> holed(cut.releaseResult());
  ASSERT_TRUE(holed);
  ASSERT_EQ(1u, holed->getFaces().size());
  EXPECT_NEAR(12.0, areaOf(*holed), 1e-9);
  std::vector<int> kinds = loopKinds(*holed);
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ((std::vector<int>{odbrLoopExterior, odbrLoopInterior}), kinds);

  // Each edge's parameter curve, as a NURBS curve, runs with its loop: the loop's curves chain.
  OdBrBrep brep;
  holed->brep(brep);
  OdBrBrepFaceTraverser faces;
  faces.setBrep(brep);
  OdBrFaceLoopTraverser loops;
  for (loops.setFace(faces.getFace()); !loops.done(); loops.next())
  {
    OdBrLoopEdgeTraverser edges;
    ASSERT_EQ(odbrOK, edges.setLoop(loops.getLoop()));
    std::vector<OdGeNurbCurve2d> curves;
    for (; !edges.done(); edges.next())
    {
      OdGeNurbCurve2d nurb;
      ASSERT_TRUE(edges.getParamCurveAsNurb(nurb));
      curves.push_back(nurb);
    }
    ASSERT_EQ(4u, curves.size());
    for (size_t i = 0; i < curves.size(); ++i)
      EXPECT_LT(curves[i].endPoint().distanceTo(curves[(i + 1) % curves.size()].startPoint()), 1e-9);
    OdGeNurbCurve2d none;
    EXPECT_FALSE(edges.getParamCurveAsNurb(none)) << "past the last edge";
  }

  // A cylinder's side winds round its axis between its two circles: neither loop encloses area there.
  std::unique_ptr<OdMdBody> cylinder = mdBodyFromOcc(BRepPrimAPI_MakeCylinder(1, 2).Shape());
  std::vector<int> cylinderKinds = loopKinds(*cylinder);
  EXPECT_EQ(4u, cylinderKinds.size());
  EXPECT_EQ(2, std::count(cylinderKinds.begin(), cylinderKinds.end(), int(odbrLoopExterior))) << "the two discs";
}

TEST(MdSectionSupport, AHalfCylinderKeepsTheEdgeWhereItsSideWasSplitAtTheSeam)
{
  // The common of a cylinder with the half space x > 0 spans its seam at x = r: OpenCASCADE gives the side as two
  // faces on the one surface, sharing the seam's line, which stays an edge between them.
  MdTestHooks::reset();
  OdMdBooleanSettings settings;
  settings.setOperationType(2);
  OdMdBoolean half(settings);
  half.setInputBody(0, mdBodyFromOcc(BRepPrimAPI_MakeCylinder(1, 4).Shape()).release());
  half.setInputBody(1, boxAt(5, 5, 6, 0, -2.5, -1).release());
  ASSERT_TRUE(half.run());
  std::unique_ptr<OdMdBody> body(half.releaseResult());
  ASSERT_TRUE(body);
  expectClosedShellsAndChainedLoops(*body);
  EXPECT_NEAR(2 * 3.14159265358979323846, volumeOf(*body), 1e-6);
}
