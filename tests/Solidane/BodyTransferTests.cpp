// Bodies from ACIS data into the B-rep modeler and back: counts, volume and area (checked through OpenCASCADE
// independently of the modeler), colours, the transforms and every failure the transfers answer.
#include "CreatorTestSupport.h"
#include "Operations/MGImplBaseHelper.h"

#include "AcisFile.h"
#include "AcisTopology.h"
#include "BrBrep.h"
#include "BrFace.h"
#include "DbFace.h"
#include "DbLine.h"
#include "DbPolyline.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeExternalBoundedSurface.h"
#include "Ge/GePlane.h"
#include "IBrEntities.h"
#include "MdBodyProcessor.h"
#include "MdBrepBuilder.h"
#include "MdTestHooks.h"
#include "ModelerGeometry/MvModelerGeometry.h"
#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include <algorithm>
#include <fstream>
#include <cmath>
#include <functional>
#include <set>

using namespace solidanetest;

namespace
{
const double kPi = 3.14159265358979323846;

struct Primitive
{
  const char* name;
  std::function<void(ACIS::File&)> make;
  int faces, edges;
  double volume, area;
};

const Primitive kPrimitives[] = {
  {"box", [](ACIS::File& f) { f.CreateBox(1, 2, 3); }, 6, 12, 6, 22},
  {"cylinder", [](ACIS::File& f) { f.CreateFrustum(4, 2, 2, 2); }, 3, 2, 16 * kPi, 8 * kPi + 16 * kPi},
  {"cone", [](ACIS::File& f) { f.CreateFrustum(3, 4, 4, 0); }, 2, 1, 16 * kPi, 16 * kPi + 4 * kPi * 5},
  {"sphere", [](ACIS::File& f) { f.CreateSphere(2); }, 1, 0, 4 * kPi * 8 / 3, 16 * kPi},
  {"torus", [](ACIS::File& f) { f.CreateTorus(5, 1); }, 1, 0, 10 * kPi * kPi, 20 * kPi * kPi},
  {"wedge", [](ACIS::File& f) { f.CreateWedge(2, 2, 2); }, 5, 9, 4, 12 + 4 * std::sqrt(2.0)},
};

class BodyTransfer : public WithCreatorService, public ::testing::WithParamInterface<Primitive>
{
protected:
  void SetUp() override
  {
    WithCreatorService::SetUp();
    MdTestHooks::reset();
  }
};

std::unique_ptr<OdMdBody> toModeler(PlainNrGeometry& g, bool useColors = true, const OdGeMatrix3d* extra = nullptr)
{
  OdBrBrep brep;
  EXPECT_TRUE(g.brep(brep));
  OdMdBody* body = nullptr;
  EXPECT_EQ(eOk, MdBodyFromBrep(&brep, true, useColors, nullptr, extra).run(body));
  return std::unique_ptr<OdMdBody>(body);
}

std::unique_ptr<ACIS::File> toAcis(OdMdBody& body)
{
  OdRxObjectPtr result;
  EXPECT_EQ(eOk, MdBodyToGeometry(&body, true, OdGeTol(1e-6, 1e-6), false, nullptr).run(result));
  if (result.isNull())
    return nullptr;
  HostModelerGeometry* host = dynamic_cast<HostModelerGeometry*>(result.get());
  EXPECT_NE(nullptr, host);
  return host ? bodyOf(*host) : nullptr;
}
}  // namespace

TEST_P(BodyTransfer, PrimitivesGoThereAndBack)
{
  const Primitive& p = GetParam();
  OdRxObjectImpl<PlainNrGeometry> g;
  g.setAcisFile(newFile(p.make));
  std::unique_ptr<OdMdBody> body = toModeler(g);
  ASSERT_NE(nullptr, body.get());
  EXPECT_EQ(p.faces, (int)body->getFaces().size());
  EXPECT_EQ(p.edges, (int)body->getEdges().size());
  for (const OdMdShell* s : body->getShells())
    EXPECT_TRUE(s->isClosed());

  std::unique_ptr<ACIS::File> back = toAcis(*body);
  ASSERT_NE(nullptr, back.get());
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck check = acistest::checkWithOcct(*back);
  EXPECT_TRUE(check.converted) << check.problem;
  EXPECT_NEAR(p.volume, check.volume, 1e-6 * p.volume);
  EXPECT_NEAR(p.area, check.area, 1e-6 * p.area);
#endif
  // The processing and region assembly ran on the result with option 7.
  const MdTestHooks::Call* processed = MdTestHooks::lastCall("bodyProcessor");
  ASSERT_NE(nullptr, processed);
  EXPECT_EQ((std::vector<double>{1e-6, 7}), processed->values);
  EXPECT_NE(nullptr, MdTestHooks::lastCall("assembleFacesRegions"));
}

INSTANTIATE_TEST_SUITE_P(Primitives, BodyTransfer, ::testing::ValuesIn(kPrimitives),
                         [](const ::testing::TestParamInfo<Primitive>& i) { return std::string(i.param.name); });

TEST_F(BodyTransfer, ColoursAndTransforms)
{
  OdRxObjectImpl<PlainNrGeometry> g;
  g.setAcisFile(newBox(2, 2, 2));
  OdCmEntityColor red(255, 0, 0);
  g.setColor(OdCmColor(red));
  // The brep's own transformation and an extra one, applied once each (extra after the brep's).
  OdGeMatrix3d move = OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0));
  g.transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0)));
  std::unique_ptr<OdMdBody> body = toModeler(g, true, &move);
  OdGeExtents3d ext;
  for (const OdMdVertex* v : body->getVertices())
    ext.addPoint(v->point());
  OdGeExtents3d expected;
  {
    OdRxObjectImpl<PlainNrGeometry> plain;
    plain.setAcisFile(newBox(2, 2, 2));
    std::unique_ptr<OdMdBody> b = toModeler(plain);
    for (const OdMdVertex* v : b->getVertices())
      expected.addPoint(v->point() + OdGeVector3d(10, 5, 0));
  }
  EXPECT_TRUE(ext.minPoint().isEqualTo(expected.minPoint()));
  EXPECT_TRUE(ext.maxPoint().isEqualTo(expected.maxPoint()));
  for (const OdMdFace* f : body->getFaces())
  {
    OdUInt32 c;
    ASSERT_TRUE(f->getTrueColor(c));
    EXPECT_EQ(red.color(), c);
  }
  std::unique_ptr<ACIS::File> back = toAcis(*body);
  ASSERT_NE(nullptr, back.get());
  OdRxObjectImpl<PlainNrGeometry> again;
  again.setAcisFile(back.release());
  std::unique_ptr<OdMdBody> second = toModeler(again);
  for (const OdMdFace* f : second->getFaces())
  {
    OdUInt32 c;
    ASSERT_TRUE(f->getTrueColor(c)) << "colours survive the way back";
    EXPECT_EQ(red.color(), c);
  }
  // Without the colour helper the body carries none.
  std::unique_ptr<OdMdBody> plain = toModeler(g, false);
  for (const OdMdFace* f : plain->getFaces())
    EXPECT_TRUE(f->attributes().isEmpty());
}

namespace
{
// A body of one face bounded by one edge, whose surface or curve the data may not give (procedural geometry the
// ACIS library keeps unread).
struct Unread : OdIBrFile, OdIBrFace, OdIBrLoop, OdIBrEdge, OdIBrVertex
{
  bool surface = true, curve = true;
  OdIBrFile* brFile() const override { return const_cast<Unread*>(this); }
  bool brGetTransformation(OdGeMatrix3d&) const override { return false; }
  void brFaces(OdArray<OdIBrFace*>& faces) const override { faces = {const_cast<Unread*>(this)}; }
  void brEdges(OdArray<OdIBrEdge*>& edges) const override { edges = {const_cast<Unread*>(this)}; }
  OdIBrEntity* brSubEntity(int, OdGsMarker) const override { return nullptr; }
  OdGsMarker brSubIndex(const OdIBrEntity*) const override { return 1; }
  void brLoops(OdArray<OdIBrLoop*>& loops) const override { loops = {const_cast<Unread*>(this)}; }
  OdGeSurface* brSurface() const override { return surface ? new OdGePlane() : nullptr; }
  bool brOrientToSurface() const override { return true; }
  OdIBrFace* brFace() const override { return const_cast<Unread*>(this); }
  void brEdges(OdArray<OdIBrEdge*>& edges, OdArray<bool>& orient) const override
  {
    edges = {const_cast<Unread*>(this)};
    orient = {true};
  }
  OdGeCurve3d* brCurve() const override
  {
    return curve ? new OdGeCircArc3d(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, 1.0) : nullptr;
  }
  bool brOrientToCurve() const override { return true; }
  OdIBrVertex* brVertex(bool start) const override { return start ? const_cast<Unread*>(this) : nullptr; }
  bool brPoint(OdGePoint3d& p) const override
  {
    p = OdGePoint3d(1, 0, 0);
    return true;
  }
  int brSubentType() const override { return 0; }
};
}  // namespace

// Faces and edges whose geometry the data does not give: 5, no body, nothing thrown.
TEST_F(BodyTransfer, GeometryTheDataDoesNotGiveIsRefused)
{
  for (int missing = 0; missing < 3; ++missing)
  {
    SCOPED_TRACE(missing);
    Unread data;
    data.surface = missing != 1;
    data.curve = missing != 2;
    OdBrBrep brep;
    brep.set(&data);
    OdMdBody* body = reinterpret_cast<OdMdBody*>(1);
    const OdResult res = MdBodyFromBrep(&brep, false, true, nullptr, nullptr).run(body);
    if (missing == 0)
    {
      ASSERT_EQ(eOk, res);
      std::unique_ptr<OdMdBody> made(body);
      EXPECT_EQ(1u, made->getFaces().size());
      EXPECT_EQ(1u, made->getEdges().size());
    }
    else
    {
      EXPECT_EQ(eInvalidInput, res);
      EXPECT_EQ(nullptr, body);
    }
  }
}

TEST_F(BodyTransfer, Failures)
{
  OdMdBody* body = reinterpret_cast<OdMdBody*>(1);
  EXPECT_EQ(eInvalidContext, MdBodyFromBrep(nullptr, true, true, nullptr, nullptr).run(body));
  EXPECT_EQ(nullptr, body);
  OdBrBrep empty;
  EXPECT_EQ(eInvalidInput, MdBodyFromBrep(&empty, true, true, nullptr, nullptr).run(body));

  OdRxObjectImpl<PlainNrGeometry> g;
  g.setAcisFile(newBox());
  OdBrBrep brep;
  g.brep(brep);
  struct Case
  {
    MdTestHooks::FinishMode mode;
    OdResult expected;
  } cases[] = {
    {MdTestHooks::kFinishThrowsOdError, eNonPlanarEntity},
    {MdTestHooks::kFinishThrowsOther, eInvalidContext},
    {MdTestHooks::kFinishForeign, eNotThatKindOfClass},
    {MdTestHooks::kFinishNull, eInvalidContext},
  };
  for (const Case& c : cases)
  {
    MdTestHooks::setFinishMode(c.mode, eNonPlanarEntity);
    EXPECT_EQ(c.expected, MdBodyFromBrep(&brep, true, true, nullptr, nullptr).run(body)) << c.mode;
    EXPECT_EQ(nullptr, body);
  }

  // The opposite transfer: no body, an empty one (null result, success).
  OdRxObjectPtr result;
  EXPECT_EQ(eInvalidContext, MdBodyToGeometry(nullptr, true, OdGeTol(), false, nullptr).run(result));
  OdMdBody none;
  EXPECT_EQ(eOk, MdBodyToGeometry(&none, true, OdGeTol(), false, nullptr).run(result));
  EXPECT_TRUE(result.isNull());

  // The colour helper fills between ACIS and modeler bodies only.
  OdBaseColorHelper helper;
  OdBrepBuilderFillerParams params;
  EXPECT_EQ(eNotImplemented, helper.init(params.setupFor(2, 2)));
  EXPECT_EQ(eOk, helper.init(params.setupFor(5, 2)));
}

TEST_F(BodyTransfer, WireBodiesOfCurves)
{
  // A closed polyline whose last vertex repeats the first: a closed wire of distinct points.
  OdDbPolylinePtr square = odDbCreateObject<OdDbPolyline>();
  const OdGePoint2d pts[] = {OdGePoint2d(0, 0), OdGePoint2d(1, 0), OdGePoint2d(1, 1), OdGePoint2d(0, 1), OdGePoint2d(0, 0)};
  for (unsigned i = 0; i < 5; ++i)
    square->addVertexAt(i, pts[i]);
  OdMdBody* raw = nullptr;
  ASSERT_EQ(eOk, createBodyFromCurveEntity(square.get(), raw));
  std::unique_ptr<OdMdBody> wire(raw);
  ASSERT_NE(nullptr, wire.get());
  EXPECT_EQ(4u, wire->getVertices().size());
  EXPECT_EQ(4u, wire->getFreeEdges().size());
  EXPECT_EQ((std::vector<double>{4, 1}), MdTestHooks::lastCall("createWireBodyFromPoints")->values);

  // A line is one edge over its whole.
  OdDbLinePtr line = odDbCreateObject<OdDbLine>();
  line->setEndPoint(OdGePoint3d(3, 0, 0));
  ASSERT_EQ(eOk, createBodyFromCurveEntity(line.get(), raw));
  wire.reset(raw);
  ASSERT_EQ(1u, wire->getEdges().size());
  EXPECT_NEAR(3.0, wire->getVertices()[0]->point().distanceTo(wire->getVertices()[1]->point()), 1e-12);

  // A polyline with an arc piece goes through self-intersection detection as one curve.
  OdDbPolylinePtr bulged = odDbCreateObject<OdDbPolyline>();
  bulged->addVertexAt(0, OdGePoint2d(0, 0), 1.0);
  bulged->addVertexAt(1, OdGePoint2d(2, 0));
  bulged->addVertexAt(2, OdGePoint2d(2, 3));
  ASSERT_EQ(eOk, createBodyFromCurveEntity(bulged.get(), raw));
  wire.reset(raw);
  EXPECT_EQ(1u, wire->getEdges().size());
  EXPECT_NE(nullptr, MdTestHooks::lastCall("createBodyFromCurve"));

  // A curve without a Ge curve answers 144.
  EXPECT_EQ(eInvalidContext, createBodyFromCurveEntity(odDbCreateObject<OdDbPolyline>().get(), raw));
  OdGePoint3dArray points;
  EXPECT_TRUE(appendUniquePoint(OdGePoint3d(1, 1, 1), points));
  EXPECT_FALSE(appendUniquePoint(OdGePoint3d(1, 1, 1 + 1e-12), points));
}

TEST_F(BodyTransfer, WireBodiesOfOutlines)
{
  // Corners in the order of each kind: a face as given, a 2D solid and a trace 0, 1, 3, 2.
  const OdGePoint3d corners[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(0, 2, 0), OdGePoint3d(2, 2, 0)};
  OdDbSolidPtr solid = odDbCreateObject<OdDbSolid>();
  OdDbTracePtr trace = odDbCreateObject<OdDbTrace>();
  OdDbFacePtr face = odDbCreateObject<OdDbFace>();
  OdDbFacePtr triangle = odDbCreateObject<OdDbFace>();
  for (OdUInt16 i = 0; i < 4; ++i)
  {
    solid->setPointAt(i, corners[i]);
    trace->setPointAt(i, corners[i]);
    face->setVertexAt(i, corners[i == 2 ? 3 : i == 3 ? 2 : i]);
    triangle->setVertexAt(i, corners[i == 3 ? 2 : i]);
  }
  struct Case
  {
    const char* name;
    const OdDbEntity* entity;
    unsigned vertices;
  } cases[] = {{"2d solid", solid.get(), 4}, {"trace", trace.get(), 4}, {"3d face", face.get(), 4},
               {"triangle", triangle.get(), 3}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdMdBody* raw = nullptr;
    ASSERT_EQ(eOk, createBodyFromOutlineEntity(c.entity, raw));
    std::unique_ptr<OdMdBody> wire(raw);
    ASSERT_EQ(c.vertices, wire->getVertices().size());
    ASSERT_EQ(c.vertices, wire->getFreeEdges().size());
    // The outline runs around the square, not across it.
    double length = 0;
    for (const OdMdEdge* e : wire->getEdges())
      length += e->startVertex()->point().distanceTo(e->endVertex()->point());
    EXPECT_NEAR(c.vertices == 4 ? 8.0 : 4 + std::sqrt(8.0), length, 1e-9);
  }
  OdMdBody* raw = nullptr;
  EXPECT_EQ(eInvalidInput, createBodyFromOutlineEntity(odDbCreateObject<OdDbLine>().get(), raw));
  EXPECT_EQ(nullptr, raw);
}

#ifdef MORV_HAVE_OCCT_CHECK
namespace
{
// Each body of the file in a file of its own; the pinned builds keep their records without the SAT header.
std::vector<std::unique_ptr<ACIS::File>> bodiesOfFile(const std::string& path)
{
  std::string text = acistest::readFileBytes(path);
  if (text.compare(0, 5, "body ") == 0)
    text = "700 0 1 0 \n7 Morvane 8 ACIS 7.0 24 Mon Dec 14 06:41:15 2026 \n1 1e-06 1e-10 \n" + text;
  return acistest::readEachBody(text);
}

// Surface kinds of the faces (sorted) and the colours of faces and edges, as the file holds them.
struct Traits
{
  std::vector<int> surfaceKinds;
  std::multiset<OdUInt32> faceColours, edgeColours;
  int edges = 0, pointEdges = 0, vertices = 0;
  int lumps = 0, shells = 0;
};

Traits traitsOf(const ACIS::File& file)
{
  Traits t;
  for (OdGsMarker i = 1; ACIS::Entity* e = file.GetEntBySubId(1, i); ++i)
  {
    ACIS::Face* f = static_cast<ACIS::Face*>(e);
    std::unique_ptr<OdGeSurface> s(f->getGeSurface());
    int kind = s ? int(s->type()) : -1;
    if (s && s->type() == OdGe::kExternalBoundedSurface)
    {
      OdGeSurface* base = nullptr;
      static_cast<OdGeExternalBoundedSurface*>(s.get())->getBaseSurface(base);
      std::unique_ptr<OdGeSurface> owned(base);
      kind = base ? int(base->type()) : -1;
    }
    t.surfaceKinds.push_back(kind);
    OdUInt32 c;
    if (f->getTrueColor(c))
      t.faceColours.insert(c);
  }
  for (OdGsMarker i = 1; ACIS::Entity* e = file.GetEntBySubId(2, i); ++i)
  {
    OdUInt32 c;
    if (static_cast<ACIS::Edge*>(e)->getTrueColor(c))
      t.edgeColours.insert(c);
  }
  std::set<const OdIBrVertex*> vertices;
  for (OdGsMarker i = 1; ACIS::Entity* e = file.GetEntBySubId(2, i); ++i)
  {
    const ACIS::Edge* edge = static_cast<ACIS::Edge*>(e);
    std::unique_ptr<OdGeCurve3d> curve(edge->brCurve());
    if (!curve && edge->brVertex(true) == edge->brVertex(false))
    {
      ++t.pointEdges;
      continue;
    }
    ++t.edges;
    vertices.insert(edge->brVertex(true));
    vertices.insert(edge->brVertex(false));
  }
  vertices.erase(nullptr);
  t.vertices = int(vertices.size());
  for (ACIS::Lump* l = file.GetBody() ? file.GetBody()->GetLump() : nullptr; l; l = l->GetNext())
  {
    ++t.lumps;
    for (ACIS::Shell* s = l->GetShell(); s; s = s->GetNext())
      ++t.shells;
  }
  std::sort(t.surfaceKinds.begin(), t.surfaceKinds.end());
  return t;
}
}  // namespace

// Fixture bodies (a NURBS-topped box among them) and every body of the corpus to the modeler and back: the same
// volume, area, face areas, counts (lumps and shells too), surface kinds and colours, measured by OpenCASCADE on
// both ACIS bodies.
TEST_F(BodyTransfer, RealBodiesKeepTheirMeasuresKindsAndColours)
{
  std::vector<std::string> files;
  for (const char* name : {"BoxWithNurbsTop.sat", "ConeWithApex.sat", "Cylinder.sat", "Sphere.sat", "NurbsFace.sat"})
    files.push_back(acistest::dataDir() + "/builds/" + name);
  for (const std::string& path : acistest::corpusFiles())
    files.push_back(path);
  int bodies = 0, measured = 0;
  for (const std::string& path : files)
    for (std::unique_ptr<ACIS::File>& original : bodiesOfFile(path))
    {
      SCOPED_TRACE(path + " body " + std::to_string(++bodies));
      // The largest bodies of the corpus (NIST parts of hundreds of faces) cost minutes under the sanitizers; the
      // mesh and stream tests read them whole.
      OdArray<OdIBrFace*> faces;
      original->brFaces(faces);
      if (faces.size() > 200)
        continue;
      // A face and an edge of their own colour next to whatever the body carries.
      if (ACIS::Entity* face = original->GetEntBySubId(1, 1))
        original->SetSubentColor(face, OdCmEntityColor(10, 20, 30).color(), 0, 3, false);
      if (ACIS::Entity* edge = original->GetEntBySubId(2, 1))
        original->SetSubentColor(edge, OdCmEntityColor(40, 50, 60).color(), 0, 3, false);
      // Bodies the independent check cannot read (some corpus surfaces) keep the other comparisons.
      const acistest::OcctCheck before = acistest::checkWithOcct(*original);
      measured += before.converted ? 1 : 0;
      const Traits traits = traitsOf(*original);
      const bool solid = original->bodyType() == 2;

      OdRxObjectImpl<PlainNrGeometry> g;
      g.setAcisFile(original.release());
      OdBrBrep brep;
      ASSERT_TRUE(g.brep(brep));
      OdMdBody* raw = nullptr;
      ASSERT_EQ(eOk, MdBodyFromBrep(&brep, solid, true, nullptr, nullptr).run(raw));
      std::unique_ptr<OdMdBody> body(raw);
      // Lumps and shells become complexes and shells.
      EXPECT_EQ(size_t(traits.lumps), body->complexes().size());
      EXPECT_EQ(size_t(traits.shells), body->getShells().size());
      OdRxObjectPtr result;
      ASSERT_EQ(eOk, MdBodyToGeometry(body.get(), solid, OdGeTol(1e-6, 1e-6), false, nullptr).run(result));
      HostModelerGeometry* host = dynamic_cast<HostModelerGeometry*>(result.get());
      ASSERT_NE(nullptr, host);
      std::unique_ptr<ACIS::File> back = bodyOf(*host);
      ASSERT_NE(nullptr, back.get());

      if (before.converted)
      {
        const acistest::OcctCheck after = acistest::checkWithOcct(*back);
        ASSERT_TRUE(after.converted) << after.problem;
        EXPECT_EQ(before.solid, after.solid);
        EXPECT_NEAR(before.volume, after.volume, 1e-6 * std::max(1.0, std::fabs(before.volume)));
        EXPECT_NEAR(before.area, after.area, 1e-6 * std::max(1.0, before.area));
        std::vector<double> a = before.faceAreas, b = after.faceAreas;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
          EXPECT_NEAR(a[i], b[i], 1e-6 * std::max(1.0, a[i]));
      }
      // Point edges (an apex) and the vertices only they use are left out on the way.
      const Traits again = traitsOf(*back);
      EXPECT_EQ(traits.surfaceKinds, again.surfaceKinds);
      EXPECT_EQ(traits.edges, again.edges);
      EXPECT_EQ(0, again.pointEdges);
      EXPECT_EQ(traits.vertices, again.vertices);
      EXPECT_EQ(traits.lumps, again.lumps);
      EXPECT_EQ(traits.shells, again.shells);
      EXPECT_EQ(traits.faceColours, again.faceColours);
      EXPECT_EQ(traits.edgeColours, again.edgeColours);
    }
  EXPECT_GE(bodies, 5) << "the fixture bodies were read";
  EXPECT_GE(measured, 5) << "the fixture bodies were measured";
}

namespace
{
// The volume, centre of volume and box of the bodies of a file, each read alone and measured by OpenCASCADE in its
// own placement.
struct Measures
{
  double volume = 0;
  OdGePoint3d centre;
  OdGeExtents3d box;
};

Measures measuresOfEachBody(const std::string& bytes)
{
  Measures m;
  OdGeVector3d moment;
  for (const std::unique_ptr<ACIS::File>& body : acistest::readEachBody(bytes))
  {
    const acistest::OcctCheck occt = acistest::checkWithOcct(*body);
    EXPECT_TRUE(occt.converted && occt.solid) << occt.problem;
    m.volume += occt.volume;
    moment += OdGeVector3d(occt.centre[0], occt.centre[1], occt.centre[2]) * occt.volume;
    m.box.addPoint(OdGePoint3d(occt.box[0], occt.box[1], occt.box[2]));
    m.box.addPoint(OdGePoint3d(occt.box[3], occt.box[4], occt.box[5]));
  }
  m.centre = OdGePoint3d::kOrigin + moment / m.volume;
  return m;
}
}  // namespace

// Bodies placed apart (the two-block fixture, the corpus mallet) go to the modeler and back, as a host's copy carries
// them, each where its own placement puts it: the box of the bodies read alone, and their volume and centre where
// the lumps lie apart (the check takes a body's shells as one solid, so the mallet's head, which holds its other
// body, would count that one as a void).
TEST_F(BodyTransfer, BodiesPlacedApartKeepTheirPlacements)
{
  struct Case
  {
    std::string path;
    bool lumpsApart;
  };
  std::vector<Case> cases = {{acistest::dataDir() + "/TwoBlocksPlacedApart.sat", true}};
  const std::string mallet = acistest::corpusDir() + "/mallet.hh.f.sat";
  if (!acistest::corpusDir().empty() && std::ifstream(mallet))
    cases.push_back({mallet, false});
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    const std::string bytes = acistest::readFileBytes(c.path);
    const Measures alone = measuresOfEachBody(bytes);
    ASSERT_GT(alone.volume, 0);
    OdRxObjectImpl<PlainNrGeometry> g;
    g.setAcisFile(acistest::readAll(bytes).release());
    std::unique_ptr<OdMdBody> body = toModeler(g);
    ASSERT_NE(nullptr, body.get());
    std::unique_ptr<ACIS::File> back = toAcis(*body);
    ASSERT_NE(nullptr, back.get());
    const Measures copied = measuresOfEachBody(acistest::writeAll(*back, 0));
    const double size = alone.box.diagonal().length();
    EXPECT_TRUE(alone.box.isEqualTo(copied.box, OdGeTol(size * 1e-6)));
    if (!c.lumpsApart)
      continue;
    EXPECT_NEAR(alone.volume, copied.volume, alone.volume * 1e-6);
    EXPECT_TRUE(alone.centre.isEqualTo(copied.centre, OdGeTol(size * 1e-6)));
  }
}
#endif
