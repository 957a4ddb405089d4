// Imprinting onto the B-rep modeler geometry: tools of every kind split the box's faces and keep its volume and
// area; tools it cannot take and failures of the modeler or a transfer leave the body as it was.
#include "DbCircle.h"
#include "DbFace.h"
#include "DbLine.h"
#include "DbText.h"
#include "ModelerOpsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace solidanetest;

namespace
{

class Imprint : public WithModelerImpl
{
};

OdDbEntityPtr line(const OdGePoint3d& a, const OdGePoint3d& b)
{
  OdDbLinePtr l = OdDbLine::createObject();
  l->setStartPoint(a);
  l->setEndPoint(b);
  return l;
}

OdDbEntityPtr circle(const OdGePoint3d& centre, double radius)
{
  OdDbCirclePtr c = OdDbCircle::createObject();
  c->setCenter(centre);
  c->setRadius(radius);
  return c;
}

OdDbEntityPtr face(std::initializer_list<OdGePoint3d> corners)
{
  OdDbFacePtr f = OdDbFace::createObject();
  OdUInt16 i = 0;
  for (const OdGePoint3d& p : corners)
    f->setVertexAt(i++, p);
  return f;
}

// Imprints the tool on the geometry, which must stay a solid of that many faces, and writes it to SAT, reads it
// back and audits it.
KeptBody imprintAndKeep(OdModelerGeometryImpl& g, const OdDbEntityPtr& tool, int faces)
{
  EXPECT_EQ(eOk, g.imprintEntity(tool.get()));
  EXPECT_EQ(2, g.bodyType());
  EXPECT_EQ(faces, faceCount(g));
  const KeptBody kept = keep(g);
  EXPECT_TRUE(kept.readBack);
  EXPECT_EQ(0, kept.auditErrors);
  EXPECT_EQ(2, kept.bodyType);
  return kept;
}

// A 2 x 2 x 2 box about the origin (its top face at z = 1) and tools on it; the imprint keeps the solid whole.
TEST_F(Imprint, ToolsOfEveryKindSplitFacesAndKeepTheSolid)
{
  const struct
  {
    const char* name;
    std::function<OdDbEntityPtr()> tool;
    int faces;
  } cases[] = {
      {"a line across the top face", [] { return line(OdGePoint3d(-2, 0, 1), OdGePoint3d(2, 0, 1)); }, 7},
      {"a circle on the top face", [] { return circle(OdGePoint3d(0, 0, 1), 0.5); }, 7},
      {"a 3D face on the top face, as its outline",
       [] {
         return face({OdGePoint3d(-0.5, -0.5, 1), OdGePoint3d(0.5, -0.5, 1), OdGePoint3d(0.5, 0.5, 1),
                      OdGePoint3d(-0.5, 0.5, 1)});
       },
       7},
      {"a cylinder crossing the top and bottom faces",
       [] {
         return OdDbEntityPtr(entityHolding<OdDb3dSolid>(
             implHolding(newFile([](ACIS::File& f) { f.CreateFrustum(4, 0.5, 0.5, 0.5); }))));
       },
       8},
      {"a region across the box, as a sheet",
       [] {
         return OdDbEntityPtr(entityHolding<OdDbRegion>(implHolding(newPolygonRegion(
             {OdGePoint3d(0, -2, -2), OdGePoint3d(0, 2, -2), OdGePoint3d(0, 2, 2), OdGePoint3d(0, -2, 2)}))));
       },
       10},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const KeptBody kept = imprintAndKeep(*implBox(2, 2, 2), c.tool(), c.faces);
#ifdef MORV_HAVE_OCCT_CHECK
    EXPECT_TRUE(kept.occt.valid) << kept.occt.problem;
    EXPECT_TRUE(kept.occt.solid);
    EXPECT_NEAR(8.0, kept.occt.volume, 1e-9);
    EXPECT_NEAR(24.0, kept.occt.area, 1e-9);
    EXPECT_EQ(size_t(c.faces), kept.occt.faceAreas.size());
#endif
  }
  // The modeler ran with the module tolerance, without validation, in drawing mode.
  const MdTestHooks::Call* call = MdTestHooks::lastCall("imprint");
  ASSERT_NE(nullptr, call);
  EXPECT_EQ((std::vector<double>{gModelerTol.equalPoint(), 0.0, 1.0}), call->values);
}

// Lines that lay an edge without crossing a face from edge to edge, on the 2 x 2 x 2 box and on a cylinder of radius
// 0.5 about z from -2 to 2 (its circles start at x = 0.5): the edge stays in its face, run along both ways by a
// loop, or where it runs from circle to circle is the cut along the side, between the circles' vertices. The volume and area are as before, the
// body audits clean and reads back from SAT, and OpenCASCADE finds it valid with one edge of the line's length more.
TEST_F(Imprint, LinesEndingInsideAFaceOrAlongACurvedSideStayInTheBody)
{
  const double kPi = 3.14159265358979323846;
  const double cylinderVolume = kPi * 0.25 * 4, cylinderArea = 2 * kPi * 0.5 * 4 + 2 * kPi * 0.25;
  const struct
  {
    const char* name;
    bool onBox;
    OdGePoint3d from, to;
    int faces;
    size_t edges;  // the body's edges afterwards
    int ofLength;  // edges as long as the line
  } cases[] = {
      {"a segment inside the top face", true, OdGePoint3d(-0.5, 0, 1), OdGePoint3d(0.5, 0, 1), 6, 13, 1},
      {"a segment from an edge into the top face", true, OdGePoint3d(-1, 0, 1), OdGePoint3d(0.5, 0.5, 1), 6, 14, 1},
      {"a segment inside a side face", true, OdGePoint3d(1, -0.5, -0.5), OdGePoint3d(1, 0.5, 0.5), 6, 13, 1},
      // The side's seam, where its circles start.
      {"a line along the side where its circles start", false, OdGePoint3d(0.5, 0, -2), OdGePoint3d(0.5, 0, 2), 3, 3,
       1},
      {"a segment inside the side", false, OdGePoint3d(0, 0.5, -1), OdGePoint3d(0, 0.5, 1), 3, 3, 1},
      // The circles start where the line meets them.
      {"a line along the side from circle to circle", false, OdGePoint3d(0, 0.5, -2), OdGePoint3d(0, 0.5, 2), 3, 3,
       1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ImplPtr g = c.onBox ? implBox(2, 2, 2)
                        : implHolding(newFile([](ACIS::File& f) { f.CreateFrustum(4, 0.5, 0.5, 0.5); }));
    const KeptBody kept = imprintAndKeep(*g, line(c.from, c.to), c.faces);
#ifdef MORV_HAVE_OCCT_CHECK
    EXPECT_TRUE(kept.occt.valid) << kept.occt.problem;
    EXPECT_TRUE(kept.occt.solid);
    EXPECT_NEAR(c.onBox ? 8.0 : cylinderVolume, kept.occt.volume, 1e-6);
    EXPECT_NEAR(c.onBox ? 24.0 : cylinderArea, kept.occt.area, 1e-6);
    EXPECT_EQ(c.edges, kept.occt.edgeLengths.size());
    const double length = c.from.distanceTo(c.to);
    EXPECT_EQ(c.ofLength, std::count_if(kept.occt.edgeLengths.begin(), kept.occt.edgeLengths.end(),
                               [&](double l) { return std::fabs(l - length) < 1e-9; }));
#endif
  }
}

// Tools it cannot take, tools that mark no new edge, a body it cannot read, and failures inside: the answer, and the
// body as it was.
TEST_F(Imprint, WhatFailsLeavesTheBodyAsItWas)
{
  const struct
  {
    const char* name;
    std::function<OdDbEntityPtr()> tool;
    std::function<void()> force;
    OdResult answer;
  } cases[] = {
      {"no tool", [] { return OdDbEntityPtr(); }, nullptr, eInvalidInput},
      {"a text", [] { return OdDbEntityPtr(OdDbText::createObject()); }, nullptr, eInvalidInput},
      {"a solid without body", [] { return OdDbEntityPtr(OdDb3dSolid::createObject()); }, nullptr, eInvalidInput},
      {"a line beside the box, which marks nothing",
       [] { return line(OdGePoint3d(3, 3, 3), OdGePoint3d(4, 3, 3)); }, nullptr, eInvalidContext},
      {"a line along an edge of the box, which marks nothing",
       [] { return line(OdGePoint3d(-1, -1, 1), OdGePoint3d(1, -1, 1)); }, nullptr, eInvalidContext},
      {"a line inside the box, which marks nothing",
       [] { return line(OdGePoint3d(-0.5, 0, 0), OdGePoint3d(0.5, 0, 0)); }, nullptr, eInvalidContext},
      {"the modeler failing", [] { return line(OdGePoint3d(-2, 0, 1), OdGePoint3d(2, 0, 1)); },
       [] { MdTestHooks::forceCode("imprint", 7); }, eInvalidContext},
      {"the modeler giving no result", [] { return line(OdGePoint3d(-2, 0, 1), OdGePoint3d(2, 0, 1)); },
       [] { MdTestHooks::forceBody("imprint", false); }, eInvalidContext},
      {"the body's transfer failing", [] { return circle(OdGePoint3d(0, 0, 1), 0.5); },
       [] { MdTestHooks::setFinishMode(MdTestHooks::kFinishThrowsOdError, eOutOfMemory); }, eOutOfMemory},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ImplPtr g = implBox(2, 2, 2);
    const std::string before = bodySat(*g);
    if (c.force)
      c.force();
    OdDbEntityPtr tool = c.tool();
    EXPECT_EQ(c.answer, g->imprintEntity(tool.get()));
    EXPECT_EQ(before, bodySat(*g));
    MdTestHooks::reset();
  }

  ImplPtr empty = OdModelerGeometryImpl::createObject();
  OdDbEntityPtr tool = line(OdGePoint3d(-2, 0, 1), OdGePoint3d(2, 0, 1));
  EXPECT_EQ(eInvalidInput, empty->imprintEntity(tool.get()));
  EXPECT_TRUE(empty->isNull());
}

}  // namespace
