// The NR modeler geometry's conversions: the body exploded into entities and its sub-entities copied, bodies made
// from solids, 2D solids and curve entities, from NURBS data and from lists of NURBS faces, against OpenCASCADE.
#include "ABBFixtures.h"
#include "AssertCapture.h"
#include "CreatorTestSupport.h"

#include "AcisGeometry.h"
#include "Db2dPolyline.h"
#include "DbCircle.h"
#include "DbFace.h"
#include "DbLine.h"
#include "DbModelerEntities.h"
#include "DbPoint.h"
#include "DbPolyline.h"
#include "DbSpline.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeCylinder.h"
#include "Ge/GeKnotVector.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeNurbSurface.h"
#include "Ge/GePlane.h"
#include "Ge/GeSphere.h"
#include "OdAlloc.h"
#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include <cmath>
#include <functional>

using namespace solidanetest;

namespace
{

const double kPi = 3.14159265358979323846;
typedef OdSmartPtr<NrGeometry> NrGeometryPtr;

// Wraps a builder's ACIS file in a newly created NR geometry through setAcisFile, so each test
// starts from a geometry that already has a body.
NrGeometryPtr holding(ACIS::File* pFile)
{
  NrGeometryPtr g = OdRxObjectImpl<NrGeometry>::createObject();
  g->setAcisFile(pFile);
  return g;
}

// Has OpenCASCADE validate the body and report its area. Without MORV_HAVE_OCCT_CHECK it returns
// 0, so every test that compares areas keeps those checks inside the same macro.
double areaOf(const ACIS::File& file)
{
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck check = acistest::checkWithOcct(file);
  EXPECT_TRUE(check.valid) << check.problem;
  return check.area;
#else
  (void)file;
  return 0;
#endif
}

// A square of side 4 with a hole of radius 1, as a region.
ACIS::File* regionWithHole()
{
  // Builds an open-shell planar face with an outer loop of four line edges and an inner loop of
  // one circle, giving an area of 16 − π ≈ 12.858.
  abbtest::Builder b(kOpenShell);
  OdBrepBuilder& bb = b.bb;
  const BRepBuilderGeometryId shell = bb.addShell(bb.addComplex());
  OdGePlane plane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
  const BRepBuilderGeometryId face = bb.addFace(&plane, OdBrepBuilder::kForward, shell);
  const BRepBuilderGeometryId outer = bb.addLoop(face);
  const OdGePoint3d p[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0), OdGePoint3d(0, 4, 0)};
  for (int i = 0; i < 4; ++i)
  {
    OdGeLineSeg3d line(p[i], p[(i + 1) % 4]);
    bb.addCoedge(outer, bb.addEdge(&line));
  }
  OdGeCircArc3d circle(OdGePoint3d(2, 2, 0), OdGeVector3d::kZAxis, 1.0);
  // The hole's coedge is reversed so the inner loop runs opposite to the outer one and bounds
  // material on the square's side.
  bb.addCoedge(bb.addLoop(face), bb.addEdge(&circle), OdBrepBuilder::kReversed);
  bb.finish();
  // Takes the finished file out of the builder, so the returned pointer outlives the builder `b`.
  return b.impl->m_pFile.release();
}

// A body of two wire edges without faces, and a lone point.
ACIS::File* wireBody()
{
  // Assembles the ACIS entities by hand, with no face, loop or shell, so explode must turn bare
  // edges and a free vertex into entities.
  ACIS::File* f = new ACIS::File;
  f->add(new ACIS::Body);
  // Each call adds a point and a vertex on it to the file and returns the vertex, so edges can
  // share end vertices.
  auto vertex = [&](double x, double y, double z) {
    ACIS::Point* p = f->add(new ACIS::Point);
    p->pos[0] = x, p->pos[1] = y, p->pos[2] = z;
    ACIS::Vertex* v = f->add(new ACIS::Vertex);
    v->SetPoint(p);
    return v;
  };
  // Builds a straight curve rooted at `a` and pointing along `dir`, plus an edge from `a` to `b`
  // with parameters 0..length. Callers pass the true distance (3 along x, 4 along y) so the
  // parameter range ends exactly at `b`.
  auto line = [&](ACIS::Vertex* a, ACIS::Vertex* b, double length, const double dir[3]) {
    ACIS::StraightCurve* c = f->add(new ACIS::StraightCurve);
    for (int i = 0; i < 3; ++i)
      c->root[i] = a->GetPoint()->pos[i], c->dir[i] = dir[i];
    ACIS::Edge* e = f->add(new ACIS::Edge);
    e->SetVertices(a, b);
    e->SetCurve(c);
    e->setParams(0, length);
  };
  ACIS::Vertex *a = vertex(0, 0, 0), *b = vertex(3, 0, 0), *c = vertex(3, 4, 0);
  const double x[] = {1, 0, 0}, y[] = {0, 1, 0};
  line(a, b, 3, x);
  line(b, c, 4, y);
  // This vertex belongs to no edge, so it only reaches the output as a lone point.
  vertex(7, 7, 7);
  return f;
}

class Conversion : public WithCreatorService
{
};

TEST_F(Conversion, ExplodingABoxGivesSixRegionsOfItsArea)
{
  // The expected extents in the next test (±0.5, ±1, ±1.5 about the translation) show that
  // newBox(1, 2, 3) is centred on the origin.
  NrGeometryPtr box = holding(newBox(1, 2, 3));
  OdArray<OdDbEntityPtr> entities;
  entities.append(OdDbLine::createObject());
  // The line placed in the array first checks that explode appends and keeps what the caller
  // already had.
  ASSERT_TRUE(box->explode(entities));
  // One existing entry plus one region per box face: 1 + 6 = 7.
  ASSERT_EQ(entities.size(), 7u);
  double total = 0;
  // Starts at 1 to skip the caller's line.
  for (unsigned i = 1; i < 7; ++i)
  {
    EXPECT_TRUE(entities[i]->isKindOf(OdDbRegion::desc()));
    std::unique_ptr<ACIS::File> piece = bodyOfEntity(entities[i]);
    ASSERT_TRUE(piece);
    total += areaOf(*piece);
  }
#ifdef MORV_HAVE_OCCT_CHECK
  EXPECT_NEAR(total, acistest::checkWithOcct(*box->file()).area, 1e-6);
  // The summed face areas make the box's surface area: 2·(1·2 + 2·3 + 1·3) = 22.
  EXPECT_NEAR(total, 22.0, 1e-6);
#endif
}

TEST_F(Conversion, ExplodingAMovedBodyGivesPiecesWhereItIs)
{
  NrGeometryPtr box = holding(newBox(1, 2, 3));
  const OdGeMatrix3d move = OdGeMatrix3d::translation(OdGeVector3d(10, 20, 30));
  box->transformBy(move);
  OdArray<OdDbEntityPtr> entities;
  ASSERT_TRUE(box->explode(entities));
  ASSERT_EQ(entities.size(), 6u);
  OdGeExtents3d all;
  for (const OdDbEntityPtr& e : entities)
  {
    std::unique_ptr<ACIS::File> piece = bodyOfEntity(e);
    ASSERT_TRUE(piece);
    OdGeExtents3d one;
    ASSERT_TRUE(piece->getExtents(one));
    all.addExt(one);
  }
  // The centred box spans ±(0.5, 1, 1.5), so after moving by (10, 20, 30) the pieces must span
  // (9.5, 19, 28.5) to (10.5, 21, 31.5). This shows the transform reaches every exploded piece.
  EXPECT_TRUE(all.minPoint().isEqualTo(OdGePoint3d(9.5, 19, 28.5), OdGeTol(1e-9)));
  EXPECT_TRUE(all.maxPoint().isEqualTo(OdGePoint3d(10.5, 21, 31.5), OdGeTol(1e-9)));
}

TEST_F(Conversion, ExplodingARegionWithAHoleGivesItsEdgeCurves)
{
  NrGeometryPtr region = holding(regionWithHole());
  OdArray<OdDbEntityPtr> entities;
  ASSERT_TRUE(region->explode(entities));
  // A region with one face but two loops explodes into its boundary curves: four lines and one
  // circle.
  ASSERT_EQ(entities.size(), 5u);
  int lines = 0, circles = 0;
  for (const OdDbEntityPtr& e : entities)
  {
    lines += e->isKindOf(OdDbLine::desc());
    circles += e->isKindOf(OdDbCircle::desc());
  }
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(circles, 1);
}

TEST_F(Conversion, ExplodingAWireGivesLinesAndItsLonePoint)
{
  NrGeometryPtr wire = holding(wireBody());
  OdArray<OdDbEntityPtr> entities;
  ASSERT_TRUE(wire->explode(entities));
  // Two edges plus the lone vertex. The second line ends at (3, 4, 0) because that edge runs from
  // b to c.
  ASSERT_EQ(entities.size(), 3u);
  EXPECT_TRUE(entities[0]->isKindOf(OdDbLine::desc()));
  EXPECT_TRUE(OdDbLinePtr(entities[1])->endPoint().isEqualTo(OdGePoint3d(3, 4, 0)));
  ASSERT_TRUE(entities[2]->isKindOf(OdDbPoint::desc()));
  EXPECT_TRUE(OdDbPointPtr(entities[2])->position().isEqualTo(OdGePoint3d(7, 7, 7)));
}

// An open surface: a dome (a sphere face bounded by its equator) on a tube reaching down to z = -2.
ACIS::File* domeOnTube()
{
  // The equator edge is shared by both faces: forward on the dome's only loop and reversed on the
  // tube's upper loop. The tube spans v = 0..2 from z = −2, so its top meets the equator at z = 0.
  abbtest::Builder b(kOpenShell);
  OdBrepBuilder& bb = b.bb;
  const BRepBuilderGeometryId shell = bb.addShell(bb.addComplex());
  OdGeCircArc3d equator(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 1.0);
  OdGeCircArc3d rim(OdGePoint3d(0, 0, -2), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 1.0);
  const BRepBuilderGeometryId top = bb.addEdge(&equator), bottom = bb.addEdge(&rim);
  OdGeSphere dome(1.0, OdGePoint3d::kOrigin);
  bb.addCoedge(bb.addLoop(bb.addFace(&dome, OdBrepBuilder::kForward, shell)), top, OdBrepBuilder::kForward);
  OdGeCylinder tube(1.0, OdGePoint3d(0, 0, -2), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, OdGeInterval(0.0, 2.0),
                    0, 2 * kPi);
  const BRepBuilderGeometryId side = bb.addFace(&tube, OdBrepBuilder::kForward, shell);
  bb.addCoedge(bb.addLoop(side), bottom, OdBrepBuilder::kForward);
  bb.addCoedge(bb.addLoop(side), top, OdBrepBuilder::kReversed);
  bb.finish();
  return b.impl->m_pFile.release();
}

TEST_F(Conversion, PiecesOfASurfaceAreBodiesOnSpheresAndSurfacesElsewhere)
{
  NrGeometryPtr surface = holding(domeOnTube());
  ASSERT_EQ(surface->bodyType(), 4);
  OdArray<OdDbEntityPtr> entities;
  ASSERT_TRUE(surface->explode(entities));
  // One piece per face, in face order: the dome first, then the tube.
  ASSERT_EQ(entities.size(), 2u);
  // Each piece is told by its own face: the dome's piece a body, the tube's a surface.
  EXPECT_TRUE(entities[0]->isKindOf(OdDbBody::desc()));
  EXPECT_TRUE(entities[1]->isKindOf(OdDbSurface::desc()));
  OdDbEntityPtr copied;
  // Face 2 is the tube, so copying it alone gives the same kind of entity as its exploded piece.
  ASSERT_EQ(surface->copySubentity(OdDbSubentId(OdDb::kFaceSubentType, 2), copied), eOk);
  EXPECT_TRUE(copied->isKindOf(OdDbSurface::desc()));
}

TEST_F(Conversion, PiecesOfAClassThatIsNotLoadedFailTheExplosion)
{
  NrGeometryPtr box = holding(newBox());
  OdArray<OdDbEntityPtr> entities;
  entities.append(OdDbLine::createObject());
  // Both calls run while the region class is unregistered. It is registered again before any check
  // so that later tests find it loaded.
  OdDbRegion::rxUninit();
  const bool exploded = box->explode(entities);
  OdDbEntityPtr face = OdDbLine::createObject();
  const OdResult copied = box->copySubentity(OdDbSubentId(OdDb::kFaceSubentType, 1), face);
  OdDbRegion::rxInit();
  EXPECT_FALSE(exploded);
  // The failed explode leaves the caller's array at its single original entry, and the failed copy
  // leaves the out entity null.
  EXPECT_EQ(entities.size(), 1u);
  EXPECT_EQ(copied, eInvalidInput);
  EXPECT_TRUE(face.isNull());
  // Loaded again, the same body explodes.
  EXPECT_TRUE(box->explode(entities));
  EXPECT_EQ(entities.size(), 7u);
}

TEST_F(Conversion, ExplodingWithoutACreatorAppendsNothingAndFails)
{
  // With the creator service unregistered, explode must fail without appending. An empty geometry
  // must also fail.
  HostModelerGeometryCreator::unregisterService();
  NrGeometryPtr box = holding(newBox());
  OdArray<OdDbEntityPtr> entities;
  entities.append(OdDbLine::createObject());
  EXPECT_FALSE(box->explode(entities));
  EXPECT_EQ(entities.size(), 1u);
  EXPECT_FALSE(OdRxObjectImpl<NrGeometry>::createObject()->explode(entities));
}

TEST_F(Conversion, CopiedSubentitiesMeasureAsTheirOriginals)
{
  NrGeometryPtr box = holding(newBox(1, 2, 3));
  // The box's half-height is 1.5, so after moving up by 5 every copied face, edge and vertex must
  // lie within z ∈ [3.5, 6.5].
  box->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5)));
  OdDbEntityPtr face;
  ASSERT_EQ(box->copySubentity(OdDbSubentId(OdDb::kFaceSubentType, 1), face), eOk);
  std::unique_ptr<ACIS::File> piece = bodyOfEntity(face);
  ASSERT_TRUE(piece);
  OdGeExtents3d faceBox;
  ASSERT_TRUE(piece->getExtents(faceBox));
  EXPECT_GE(faceBox.minPoint().z, 5 - 1.5 - 1e-9);
  EXPECT_LE(faceBox.maxPoint().z, 5 + 1.5 + 1e-9);
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck whole = acistest::checkWithOcct(*box->file());
  EXPECT_NEAR(areaOf(*piece), whole.faceAreas[0], 1e-9);
#endif
  OdDbEntityPtr edge;
  ASSERT_EQ(box->copySubentity(OdDbSubentId(OdDb::kEdgeSubentType, 1), edge), eOk);
  ASSERT_TRUE(edge->isKindOf(OdDbLine::desc()));
  OdDbLinePtr line = edge;
#ifdef MORV_HAVE_OCCT_CHECK
  EXPECT_NEAR(line->startPoint().distanceTo(line->endPoint()), whole.edgeLengths[0], 1e-9);
#endif
  EXPECT_GE(line->startPoint().z, 5 - 1.5 - 1e-9);
  OdDbEntityPtr vertex;
  ASSERT_EQ(box->copySubentity(OdDbSubentId(OdDb::kVertexSubentType, 1), vertex), eOk);
  ASSERT_TRUE(vertex->isKindOf(OdDbPoint::desc()));
  // A box vertex sits on the top or bottom plane, so its height differs from 5 by exactly the
  // half-height 1.5.
  EXPECT_NEAR(std::fabs(OdDbPointPtr(vertex)->position().z - 5), 1.5, 1e-9);

  // Failures leave the caller's entity as it was, or say why.
  OdDbEntityPtr kept = OdDbLine::createObject();
  OdRxObject* before = kept.get();
  // A null subentity type is rejected before anything is written, so the caller's entity keeps the
  // same object.
  EXPECT_EQ(box->copySubentity(OdDbSubentId(OdDb::kNullSubentType, 1), kept), eInvalidInput);
  EXPECT_EQ(kept.get(), before);
  // Out-of-range edge and vertex indices report eSubentityNotFound, while an out-of-range face
  // index reports eInvalidInput.
  EXPECT_EQ(box->copySubentity(OdDbSubentId(OdDb::kEdgeSubentType, 99), kept), eSubentityNotFound);
  EXPECT_EQ(box->copySubentity(OdDbSubentId(OdDb::kVertexSubentType, 99), kept), eSubentityNotFound);
  EXPECT_EQ(box->copySubentity(OdDbSubentId(OdDb::kFaceSubentType, 99), kept), eInvalidInput);
  EXPECT_EQ(OdRxObjectImpl<NrGeometry>::createObject()->copySubentity(OdDbSubentId(OdDb::kFaceSubentType, 1), kept),
            eInvalidInput);
}

// ---- bodies from entities

double regionArea(const NrGeometry& g)
{
  // Returns −1 when there is no file, so "no body" cannot be confused with the 0 that areaOf
  // returns without the OCCT check.
  return g.file() ? areaOf(*g.file()) : -1;
}

TEST_F(Conversion, A3dSolidGivesItsBodyDoubleSided)
{
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->setBody(holding(newBox(1, 2, 3)));
  NrGeometryPtr g = OdRxObjectImpl<NrGeometry>::createObject();
  ASSERT_EQ(g->initFromEntity(solid), eOk);
  std::unique_ptr<ACIS::File> box(newBox(1, 2, 3));
  // The expected body is the same box with its faces marked double-sided, which initFromEntity is
  // required to apply to a 3D solid's body.
  box->ChangeFacesDoubleSidedParam(true);
  EXPECT_TRUE(g->file()->isEqualTo(box.get()));
}

// One parameterised case: `name` names the test instance, `make` builds a fresh entity for each
// run, and `area` is the enclosed area expected.
struct CurveEntityCase
{
  const char* name;
  std::function<OdDbEntityPtr()> make;
  double area;
};

// Lets GoogleTest print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const CurveEntityCase& c, std::ostream* os)
{
  *os << c.name;
}

OdDbEntityPtr circle()
{
  OdDbCirclePtr c = OdDbCircle::createObject();
  c->setCenter(OdGePoint3d(1, 2, 3));
  c->setRadius(2);
  return c;
}

OdDbEntityPtr closedPolyline()
{
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  p->addVertexAt(0, OdGePoint2d(0, 0));
  p->addVertexAt(1, OdGePoint2d(3, 0));
  p->addVertexAt(2, OdGePoint2d(3, 2));
  p->addVertexAt(3, OdGePoint2d(0, 2));
  p->setClosed(true);
  return p;
}

// A closed cubic spline: a circle of radius 1 as a rational quadratic NURBS.
OdDbEntityPtr closedSpline()
{
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  // Weight √0.5 on each corner control point (the odd indices) makes every quarter span an exact
  // circular arc. The first and last points are both (1, 0), so the curve closes.
  const double w = std::sqrt(0.5);
  const double xy[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  for (int i = 0; i < 9; ++i)
  {
    points.append(OdGePoint3d(xy[i][0], xy[i][1], 0));
    weights.append(i % 2 ? w : 1.0);
  }
  // 9 points of degree 2 need 9 + 2 + 1 = 12 knots. The doubled interior knots split the curve
  // into four quarter arcs.
  const double knots[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  OdDbSplinePtr s = OdDbSpline::createObject();
  s->dataObject()->m_curve = OdGeNurbCurve3d(2, OdGeKnotVector(12, knots), points, weights);
  return s;
}

// Expected areas: the circle of radius 2 gives 4π ≈ 12.566, the 3 × 2 rectangle gives 6, and the
// unit circle gives π.
const CurveEntityCase kCurveEntities[] = {
    {"Circle", circle, kPi * 4},
    {"ClosedPolyline", closedPolyline, 6},
    {"ClosedSpline", closedSpline, kPi},
};

class CurveEntityBody : public WithCreatorService, public ::testing::WithParamInterface<CurveEntityCase>
{
};

TEST_P(CurveEntityBody, IsTheRegionItEncloses)
{
  OdDbEntityPtr entity = GetParam().make();
  NrGeometryPtr g = OdRxObjectImpl<NrGeometry>::createObject();
  ASSERT_EQ(g->initFromEntity(entity), eOk);
  EXPECT_EQ(g->bodyType(), 3);
#ifdef MORV_HAVE_OCCT_CHECK
  // The tolerance scales with the expected area, so each case is checked to the same relative
  // accuracy.
  EXPECT_NEAR(regionArea(*g), GetParam().area, 1e-6 * GetParam().area);
#endif
}

INSTANTIATE_TEST_SUITE_P(Kinds, CurveEntityBody, ::testing::ValuesIn(kCurveEntities),
                         [](const ::testing::TestParamInfo<CurveEntityCase>& info) { return info.param.name; });

struct Solid2dCase
{
  const char* name;
  OdGePoint3d corners[4];
  int faces;
  double area;
};

void PrintTo(const Solid2dCase& c, std::ostream* os)
{
  *os << c.name;
}

// Corners in the platform's order: 0, 1, 3, 2 round the shape.
const Solid2dCase kSolids2d[] = {
    {"Triangle", {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(0, 3, 0), OdGePoint3d(0, 3, 0)}, 1, 6},
    {"Quad", {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(0, 3, 0), OdGePoint3d(4, 3, 0)}, 1, 12},
    {"BowTie", {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0), OdGePoint3d(0, 3, 0)}, 2, 6},
    {"Raised", {OdGePoint3d(0, 0, 5), OdGePoint3d(4, 0, 5), OdGePoint3d(0, 3, 5), OdGePoint3d(4, 3, 5)}, 1, 12},
};

class Solid2dBody : public WithCreatorService, public ::testing::WithParamInterface<Solid2dCase>
{
};

TEST_P(Solid2dBody, LiesWhereTheSolidIsWithItsArea)
{
  const Solid2dCase& c = GetParam();
  OdDbSolidPtr solid = OdDbSolid::createObject();
  // Corner 0 with (0, 0), 1 with (4, 0), 3 with (0, 3) and 2 with (4, 3) make the Quad's rectangle
  // of area 12. In "Triangle" corners 2 and 3 coincide, giving 4·3/2 = 6. "BowTie" swaps corners 2
  // and 3, so its edges cross at (2, 1.5) and form two triangles of area 3 each.
  for (OdUInt16 i = 0; i < 4; ++i)
    solid->setPointAt(i, c.corners[i]);
  NrGeometryPtr g = OdRxObjectImpl<NrGeometry>::createObject();
  ASSERT_EQ(g->initFromEntity(solid), eOk);
  int faces = 0;
  // Counts faces by asking for sub-ids 1, 2, … until one is missing.
  while (g->file()->GetEntBySubId(OdDb::kFaceSubentType, faces + 1))
    ++faces;
  EXPECT_EQ(faces, c.faces);
  OdGePlane plane;
  ASSERT_EQ(g->getPlane(plane), eOk);
  // The body's plane must pass through the first corner; for "Raised" that means z = 5.
  EXPECT_NEAR(plane.distanceTo(c.corners[0]), 0.0, 1e-12);
#ifdef MORV_HAVE_OCCT_CHECK
  EXPECT_NEAR(regionArea(*g), c.area, 1e-9);
#endif
}

INSTANTIATE_TEST_SUITE_P(Kinds, Solid2dBody, ::testing::ValuesIn(kSolids2d),
                         [](const ::testing::TestParamInfo<Solid2dCase>& info) { return info.param.name; });

TEST_F(Conversion, ATiltedSolid2dStaysInItsPlane)
{
  OdDbSolidPtr solid = OdDbSolid::createObject();
  // The rotation by 0.6 radians about (1, 1, 0) is applied first, then the translation, giving a
  // plane that is neither horizontal nor through the origin.
  const OdGeMatrix3d tilt = OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)) *
                            OdGeMatrix3d::rotation(0.6, OdGeVector3d(1, 1, 0), OdGePoint3d::kOrigin);
  const OdGePoint3d flat[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(0, 3, 0), OdGePoint3d(4, 3, 0)};
  for (OdUInt16 i = 0; i < 4; ++i)
    solid->setPointAt(i, tilt * flat[i]);
  // The normal is tilted along with the corners so it stays perpendicular to them.
  solid->setNormal(tilt * OdGeVector3d::kZAxis);
  NrGeometryPtr g = OdRxObjectImpl<NrGeometry>::createObject();
  ASSERT_EQ(g->initFromEntity(solid), eOk);
  OdGeExtents3d extents;
  ASSERT_TRUE(g->file()->getExtents(extents));
  // Every tilted corner must fall within the body's extents, and the rigid motion keeps the area
  // at 4 × 3 = 12.
  for (const OdGePoint3d& p : flat)
    EXPECT_TRUE(extents.contains(tilt * p, OdGeTol(1e-9)));
#ifdef MORV_HAVE_OCCT_CHECK
  EXPECT_NEAR(regionArea(*g), 12, 1e-9);
#endif
}

TEST_F(Conversion, OtherEntitiesLeaveAnEmptyBody)
{
  NrGeometryPtr g = holding(newBox());
  // An unsupported entity empties the existing body: the file pointer remains but the geometry
  // reports null.
  EXPECT_EQ(g->initFromEntity(OdDbLine::createObject()), eInvalidInput);
  ASSERT_NE(g->file(), nullptr);
  EXPECT_TRUE(g->isNull());
  // A curve of a listed class that encloses nothing.
  OdDbPolylinePtr open = closedPolyline();
  open->setClosed(false);
  g->setAcisFile(newBox());
  EXPECT_EQ(g->initFromEntity(open), eInvalidInput);
  EXPECT_TRUE(g->isNull());
  EXPECT_EQ(g->initFromEntity(nullptr), eInvalidInput);
  // The hook matches allocations the size of an ACIS::File. With it installed, the circle's
  // conversion reports eOutOfMemory and leaves no file at all.
  OdAllocFailHook previous = odrxSetAllocFailHook([](size_t size) { return size == sizeof(ACIS::File); });
  EXPECT_EQ(g->initFromEntity(circle()), eOutOfMemory);
  // The previous hook is restored before the check so that later allocations are unaffected.
  odrxSetAllocFailHook(previous);
  EXPECT_EQ(g->file(), nullptr);
}

// ---- bodies from NURBS

// A geometry that takes the bodies built for it, as the B-rep modeler's geometry does.
class TakingGeometry : public NrGeometry
{
public:
  OdResult takeResultBodies(OdRxObjectPtr pResult) override
  {
    // Results that are not modeler geometry are refused with eNullResult.
    OdModelerGeometryPtr result = OdModelerGeometry::cast(pResult.get());
    if (result.isNull())
      return eNullResult;
    OdMemoryStreamPtr s = OdMemoryStream::createNew();
    // Writes the result as SAT 700 into memory. The stream is rewound so that `in` reads it from
    // the start into this geometry.
    if (result->out(s, kSat700, true) != eOk)
      return eInvalidContext;
    s->rewind();
    return in(s, nullptr, true);
  }
};

// A cone of radius 2 and height 3 about z as one NURBS face: a whole turn in u (closed), its apex at v = 1 (a pole).
void coneData(OdGePoint3dArray& points, OdGeDoubleArray& weights, OdGeKnotVector& uKnots, OdGeKnotVector& vKnots)
{
  // Each of the 9 columns in u holds a base-circle point scaled to radius 2 at z = 0 and the apex
  // (0, 0, 3). The v = 1 row collapses to one point, forming a pole.
  const double w = std::sqrt(0.5);
  const double xy[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  for (int i = 0; i < 9; ++i)
  {
    points.append(OdGePoint3d(2 * xy[i][0], 2 * xy[i][1], 0));
    points.append(OdGePoint3d(0, 0, 3));
    weights.append(i % 2 ? w : 1.0);
    // Both rows of a column share that column's weight, so the apex row carries the same
    // quarter-arc weighting.
    weights.append(i % 2 ? w : 1.0);
  }
  const double u[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  const double v[] = {0, 0, 1, 1};
  uKnots = OdGeKnotVector(12, u);
  // Clamped u knots for 9 points of degree 2 (12 knots), and 4 knots for 2 points of degree 1 in
  // v.
  vKnots = OdGeKnotVector(4, v);
}

TEST_F(Conversion, ANurbsSurfaceWithAPoleAndClosedInUHasTheConesArea)
{
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  OdGeKnotVector uKnots, vKnots;
  coneData(points, weights, uKnots, vKnots);
  OdSmartPtr<TakingGeometry> g = OdRxObjectImpl<TakingGeometry>::createObject();
  // Degrees 2 and 1, rational, with 9 × 2 control points. TakingGeometry loads the body that the
  // creator builds.
  ASSERT_EQ(g->createNurbSurface(2, 1, true, 9, 2, points, weights, uKnots, vKnots), eOk);
  ASSERT_FALSE(g->isNull());
  // One edge: the base circle, used once (no edge along the pole, the seam of the closed u used twice).
  int edges = 0;
  while (g->file()->GetEntBySubId(OdDb::kEdgeSubentType, edges + 1))
    ++edges;
  EXPECT_EQ(edges, 2);
#ifdef MORV_HAVE_OCCT_CHECK
  // The lateral area is π·r·slant = π·2·√(2² + 3²) = 2π√13 ≈ 22.65.
  EXPECT_NEAR(regionArea(*g), kPi * 2 * std::sqrt(4.0 + 9.0), 1e-6);
#endif
  // Its one face answers the data it was made of.
  int degreeU = 0, degreeV = 0, numU = 0, numV = 0;
  ASSERT_EQ(g->getSingleFaceFirstInteger(degreeU), eOk);
  ASSERT_EQ(g->getSingleFaceSecondInteger(degreeV), eOk);
  ASSERT_EQ(g->getSingleFaceThirdInteger(numU), eOk);
  ASSERT_EQ(g->getSingleFaceFourthInteger(numV), eOk);
  // The four integers are packed into two digits each for comparison: degrees 2 and 1 give 21, and
  // counts 9 and 2 give 92.
  EXPECT_EQ(degreeU * 10 + degreeV, 21);
  EXPECT_EQ(numU * 10 + numV, 92);
  bool rational = false, periodic = true;
  EXPECT_EQ(g->getSingleFaceControlPointFlag(rational), eOk);
  EXPECT_TRUE(rational);
  EXPECT_EQ(g->getSingleFaceFirstDirectionFlag(periodic), eOk);
  // Clamped knots leave the surface closed in u but not periodic.
  EXPECT_FALSE(periodic);
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 2; ++j)
    {
      OdGePoint3d point;
      double weight = 0;
      bool flag = false;
      ASSERT_EQ(g->getSingleFaceControlPointAt(i, j, point, weight, flag), eOk);
      // Control point (i, j) is stored at index i·2 + j, so the number of points in v is the
      // stride.
      EXPECT_TRUE(point.isEqualTo(points[i * 2 + j], OdGeTol(1e-12))) << i << " " << j;
      EXPECT_NEAR(weight, weights[i * 2 + j], 1e-12) << i << " " << j;
      EXPECT_TRUE(flag);
    }
  // The NR geometry itself takes no result (a flat patch: the cone's edges cost seconds in a checked build).
  NrGeometryPtr plain = OdRxObjectImpl<NrGeometry>::createObject();
  OdGePoint3dArray flat;
  for (int i = 0; i < 4; ++i)
    flat.append(OdGePoint3d(i >> 1, i & 1, 0));
  const double k[] = {0, 0, 1, 1};
  EXPECT_EQ(plain->createNurbSurface(1, 1, false, 2, 2, flat, OdGeDoubleArray(), OdGeKnotVector(4, k),
                                     OdGeKnotVector(4, k)),
            eNotImplemented);
  EXPECT_TRUE(plain->isNull());
  // Data that makes no surface passes the library's 5 out.
  ThrownOdError error = thrownOdError([&] { plain->createNurbSurface(3, 1, true, 9, 2, points, weights, uKnots, vKnots); });
  EXPECT_TRUE(error.thrown);
  EXPECT_EQ(error.code, eInvalidInput);
}

// ---- lists of NURBS faces

// The unit cube as six bilinear faces, each edge keyed by its two corner numbers.
void unitCube(OdArray<OdArray<OdModelerGeometry::EdgeCurvePair> >& edges, OdArray<OdGeNurbSurface>& surfaces)
{
  // Bits 0, 1 and 2 of the corner number give x, y and z; for example, corner 6 is (0, 1, 1).
  auto corner = [](int i) { return OdGePoint3d(i & 1, (i >> 1) & 1, (i >> 2) & 1); };
  // Corners counterclockwise about the outward normal.
  const int rings[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  const double k[] = {0, 0, 1, 1};
  for (const auto& ring : rings)
  {
    // Given the i·2 + j net order, u runs from ring[0] toward ring[1] and v toward ring[3]. Their
    // cross product then points outward, as for the bottom face, where (0, 1, 0) × (1, 0, 0) = (0,
    // 0, −1).
    OdGePoint3dArray net;
    net.append(corner(ring[0]));
    net.append(corner(ring[3]));
    net.append(corner(ring[1]));
    net.append(corner(ring[2]));
    surfaces.append(OdGeNurbSurface(1, 1, 0, 0, 2, 2, net, OdGeDoubleArray(), OdGeKnotVector(4, k),
                                    OdGeKnotVector(4, k)));
    OdArray<OdModelerGeometry::EdgeCurvePair> loop;
    for (int i = 0; i < 4; ++i)
    {
      const int a = ring[i], b = ring[(i + 1) % 4];
      OdGePoint3dArray ends;
      ends.append(corner(a));
      ends.append(corner(b));
      // min·8 + max is unique per corner pair, so both faces that share an edge give it the same
      // key. For example, corners 2 and 3 give 19.
      const OdUInt64 key = OdUInt64(std::min(a, b)) * 8 + std::max(a, b);
      loop.append(OdModelerGeometry::EdgeCurvePair(key, OdGeNurbCurve3d(1, OdGeKnotVector(4, k), ends)));
    }
    edges.append(loop);
  }
}

TEST_F(Conversion, NurbsFacesOfACubeGiveASolidOfVolumeOne)
{
  OdArray<OdArray<OdModelerGeometry::EdgeCurvePair> > edges;
  OdArray<OdGeNurbSurface> surfaces;
  unitCube(edges, surfaces);
  // A copy taken beforehand shows whether convertTo changes the caller's edge curves.
  const OdArray<OdArray<OdModelerGeometry::EdgeCurvePair> > before = edges;
  OdArray<OdCmEntityColor> colors;
  OdArray<OdDbStub*> materials;
  OdArray<bool> hasColor, hasMaterial;
  // All six faces get the same colour and no material. The four per-face arrays must each be six
  // long, as the later call with a shortened hasMaterial shows.
  for (int i = 0; i < 6; ++i)
  {
    colors.append(OdCmEntityColor(1, 2, 3));
    materials.append(nullptr);
    hasColor.append(true);
    hasMaterial.append(false);
  }
  // The geometry holds a sphere so the test can tell that converting writes only into the target
  // and leaves this body unchanged.
  NrGeometryPtr g = holding(newSphere(1));
  OdDb3dSolidPtr target = OdDb3dSolid::createObject();
  ASSERT_EQ(g->convertTo(edges, surfaces, colors, materials, hasColor, hasMaterial, target), eOk);
  std::unique_ptr<ACIS::File> body = bodyOfEntity(target);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->bodyType(), 2);
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck check = acistest::checkWithOcct(*body);
  EXPECT_TRUE(check.solid) << check.problem;
  EXPECT_NEAR(check.volume, 1.0, 1e-9);
#endif
  // The caller's curves keep their direction; this object's body is as it was.
  for (unsigned i = 0; i < edges.size(); ++i)
    for (unsigned j = 0; j < edges[i].size(); ++j)
      EXPECT_TRUE(edges[i][j].second.isEqualTo(before[i][j].second, OdGeTol(0.0)));
  // The body type is unchanged and there is no second face, so the sphere that was there is still
  // held.
  EXPECT_EQ(g->bodyType(), 2);
  EXPECT_EQ(g->file()->GetEntBySubId(OdDb::kFaceSubentType, 2), nullptr);

  // Another target, no target, arrays of other lengths: 5, body kept.
  OdDbRegionPtr region = OdDbRegion::createObject();
  // A region target, a null target and a shortened hasMaterial array each give eInvalidInput, and
  // this geometry still has its body afterwards.
  EXPECT_EQ(g->convertTo(edges, surfaces, colors, materials, hasColor, hasMaterial, region), eInvalidInput);
  EXPECT_TRUE(region->body().isNull());
  EXPECT_EQ(g->convertTo(edges, surfaces, colors, materials, hasColor, hasMaterial, nullptr), eInvalidInput);
  hasMaterial.removeLast();
  EXPECT_EQ(g->convertTo(edges, surfaces, colors, materials, hasColor, hasMaterial, target), eInvalidInput);
  EXPECT_FALSE(g->isNull());
}

}  // namespace
