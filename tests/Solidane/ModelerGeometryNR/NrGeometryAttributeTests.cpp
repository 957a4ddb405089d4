// The NR modeler geometry's primitives, whole-body properties and attributes, sub-entity attributes and paths,
// graphics markers and single-face queries, checked against the body itself and against OpenCASCADE.
#include "ABBFixtures.h"
#include "AssertCapture.h"
#include "CreatorTestSupport.h"

#include "AcisAttribs.h"
#include "BrBrep.h"
#include "BrEdge.h"
#include "BrFace.h"
#include "BrLoop.h"
#include "DbBlockTable.h"
#include "DbDatabase.h"
#include "DbModelerEntities.h"
#include "Ge/GeKnotVector.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePlane.h"
#include "OdAlloc.h"
#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include <cmath>
#include <functional>
#include <limits>

using namespace solidanetest;

namespace
{

// These two values, with zero and negatives, serve as sizes that are not positive and finite.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

typedef OdSmartPtr<NrGeometry> NrGeometryPtr;

// A geometry with no body, used for the paths that run without one.
NrGeometryPtr newGeometry()
{
  return OdRxObjectImpl<NrGeometry>::createObject();
}

NrGeometryPtr holding(ACIS::File* pFile)
{
  // The file is given to a new geometry through setAcisFile.
  NrGeometryPtr g = newGeometry();
  g->setAcisFile(pFile);
  return g;
}

// The body an RX build of the fixture makes.
ACIS::File* built(BrepType type, const std::function<void(OdBrepBuilder&)>& fill)
{
  abbtest::Builder b(type);
  fill(b.bb);
  // The builder is finished before its file is taken, and the file is released from the builder's
  // implementation so the caller holds it.
  b.bb.finish();
  return b.impl->m_pFile.release();
}

// ---- primitives

struct PrimitiveCase
{
  // The name is used for the test names and for printing the parameter.
  const char* name;
  std::function<void(OdModelerGeometry&)> make;
  // This builds the same shape straight on a file, as the reference the geometry's body must
  // equal.
  std::function<void(ACIS::File&)> direct;
};

// gtest uses this to print a case as its name instead of its raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os)
{
  *os << c.name;
}

const PrimitiveCase kPrimitives[] = {
    {"Box", [](OdModelerGeometry& g) { g.createBox(1, 2, 3); }, [](ACIS::File& f) { f.CreateBox(1, 2, 3); }},
    // Circular: OpenCASCADE has no elliptic cones to compare with.
    {"Frustum", [](OdModelerGeometry& g) { g.createFrustum(4, 2, 2, 0.5); },
     [](ACIS::File& f) { f.CreateFrustum(4, 2, 2, 0.5); }},
    {"Cone", [](OdModelerGeometry& g) { g.createFrustum(3, 1.5, 1.5, 0); },
     [](ACIS::File& f) { f.CreateFrustum(3, 1.5, 1.5, 0); }},
    {"Sphere", [](OdModelerGeometry& g) { g.createSphere(1.5); }, [](ACIS::File& f) { f.CreateSphere(1.5); }},
    {"Torus", [](OdModelerGeometry& g) { g.createTorus(3, 1); }, [](ACIS::File& f) { f.CreateTorus(3, 1); }},
    {"Wedge", [](OdModelerGeometry& g) { g.createWedge(1, 2, 3); }, [](ACIS::File& f) { f.CreateWedge(1, 2, 3); }},
    {"Pyramid", [](OdModelerGeometry& g) { g.createPyramid(4, 5, 2, 1); },
     [](ACIS::File& f) { f.CreatePyramid(4, 5, 2, 1); }},
};

class Primitive : public ::testing::TestWithParam<PrimitiveCase>
{
};

TEST_P(Primitive, IsTheLibrarysShapeWithItsPerimeterAndExtents)
{
  const PrimitiveCase& c = GetParam();
  NrGeometryPtr g = newGeometry();
  // The geometry starts with a 9x9x9 box, so the test can check that the primitive replaces an
  // existing body.
  g->setAcisFile(newBox(9, 9, 9));
  const int purges = g->purges;
  c.make(*g);
  // Creating a primitive purges the cached data at least once.
  EXPECT_GT(g->purges, purges);
  ASSERT_FALSE(g->isNull());
  EXPECT_EQ(g->bodyType(), 2);
  std::unique_ptr<ACIS::File> direct(newFile(c.direct));
  EXPECT_TRUE(g->file()->isEqualTo(direct.get()));

  // As made, then turned and moved.
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->setBody(g);
  // The first pass checks the shape as made. The second pass checks it after a rotation and a
  // translation applied through the solid.
  for (int placed = 0; placed < 2; ++placed)
  {
    if (placed)
      solid->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, -2, 1)) *
                         OdGeMatrix3d::rotation(0.7, OdGeVector3d(1, 2, 3), OdGePoint3d::kOrigin));
    OdGeExtents3d extents;
    ASSERT_EQ(solid->getGeomExtents(extents), eOk);
    double perimeter = -1;
    ASSERT_EQ(g->getPerimeter(perimeter), eOk);
#ifdef MORV_HAVE_OCCT_CHECK
    acistest::OcctCheck check = acistest::checkWithOcct(*g->file());
    ASSERT_TRUE(check.valid) << check.problem;
    double lengths = 0;
    for (double l : check.edgeLengths)
      lengths += l;
    // The perimeter must equal the sum of the edge lengths from OpenCASCADE, within a tolerance
    // relative to the total length.
    EXPECT_NEAR(perimeter, lengths, 1e-6 * (1 + lengths));
    const double size = extents.diagonal().length();
    for (int i = 0; i < 3; ++i)
    {
      // OpenCASCADE's box carries its own small margin.
      EXPECT_NEAR(extents.minPoint()[i], check.box[i], 1e-6 * size) << "minimum " << i << " placed " << placed;
      EXPECT_NEAR(extents.maxPoint()[i], check.box[i + 3], 1e-6 * size) << "maximum " << i << " placed " << placed;
    }
#else
    EXPECT_TRUE(extents.isValidExtents());
#endif
  }
}

TEST_P(Primitive, IsMadeNowhereWhenNoFileCanBeAllocated)
{
  NrGeometryPtr g = holding(newBox());
  // The hook fails only allocations the size of an ACIS::File, so only the file allocation fails.
  OdAllocFailHook previous = odrxSetAllocFailHook([](size_t size) { return size == sizeof(ACIS::File); });
  GetParam().make(*g);
  // The hook is put back at once, so the checks below run with normal allocation.
  odrxSetAllocFailHook(previous);
  // A failed creation leaves nothing: the box held before is gone as well.
  EXPECT_TRUE(g->isNull());
  EXPECT_EQ(g->file(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Primitive, ::testing::ValuesIn(kPrimitives),
                         [](const ::testing::TestParamInfo<PrimitiveCase>& info) { return info.param.name; });

TEST(PrimitiveSizes, ThatAreNotPositiveAndFiniteLeaveNoBody)
{
  const double bad[] = {0.0, -1.0, kNaN, kInf};
  // Each bad size is tried in each creator. Every case starts from a geometry holding a box, so
  // the check shows that the old body is dropped.
  for (double b : bad)
  {
    const std::function<void(OdModelerGeometry&)> makes[] = {
        [&](OdModelerGeometry& g) { g.createBox(1, b, 1); },       [&](OdModelerGeometry& g) { g.createSphere(b); },
        [&](OdModelerGeometry& g) { g.createTorus(2, b); },       [&](OdModelerGeometry& g) { g.createWedge(b, 1, 1); },
        [&](OdModelerGeometry& g) { g.createFrustum(b, 1, 1, 1); }};
    for (const auto& make : makes)
    {
      NrGeometryPtr g = holding(newBox());
      make(*g);
      EXPECT_TRUE(g->isNull()) << b;
    }
  }
  NrGeometryPtr g = newGeometry();
  // Pyramid dimensions 1, 2, 1, 0 are refused with eInvalidInput.
  EXPECT_EQ(g->createPyramid(1, 2, 1, 0), eInvalidInput);
  EXPECT_TRUE(g->isNull());
  OdAllocFailHook previous = odrxSetAllocFailHook([](size_t size) { return size == sizeof(ACIS::File); });
  // Once the file allocation fails, the pyramid call answers eInvalidContext.
  EXPECT_EQ(g->createPyramid(1, 4, 1, 0), eInvalidContext);
  odrxSetAllocFailHook(previous);
}

// ---- whole-body properties

TEST(BodyUnits, TakePositiveValuesOrMinusOne)
{
  NrGeometryPtr g = newGeometry();
  double mm = 0;
  // Without a body, the units can be neither set nor read.
  EXPECT_FALSE(g->setMMPerUnit(25.4));
  EXPECT_FALSE(g->getMMPerUnit(mm));
  g->setAcisFile(newBox());
  const struct
  {
    double value;
    bool taken;
  } cases[] = {{0.0, false}, {-2.0, false}, {kNaN, false}, {kInf, false}, {-1.0, true}, {25.4, true}};
  for (const auto& c : cases)
    EXPECT_EQ(g->setMMPerUnit(c.value), c.taken) << c.value;
  ASSERT_TRUE(g->getMMPerUnit(mm));
  EXPECT_EQ(mm, 25.4);
}

// Two unit squares in one sheet body, at the heights given.
ACIS::File* twoSquares(double z0, double z1)
{
  return built(kOpenShell, [&](OdBrepBuilder& bb) {
    BRepBuilderGeometryId shell = bb.addShell(bb.addComplex());
    for (double z : {z0, z1})
    {
      // A square is placed at x 0 when its height equals z0 and at x 3 otherwise, so equal heights
      // put both squares at x 0.
      const double x = z == z0 ? 0 : 3;
      OdGePlane plane(OdGePoint3d(x, 0, z), OdGeVector3d::kZAxis);
      BRepBuilderGeometryId loop = bb.addLoop(bb.addFace(&plane, OdBrepBuilder::kForward, shell));
      // The four corners run counter-clockwise around the square.
      const OdGePoint3d p[] = {OdGePoint3d(x, 0, z), OdGePoint3d(x + 1, 0, z), OdGePoint3d(x + 1, 1, z),
                               OdGePoint3d(x, 1, z)};
      for (int i = 0; i < 4; ++i)
      {
        // Each edge runs from corner i to corner i+1, wrapping around from the fourth corner to
        // the first to close the loop.
        OdGeLineSeg3d line(p[i], p[(i + 1) % 4]);
        bb.addCoedge(loop, bb.addEdge(&line));
      }
    }
  });
}

TEST(BodyPlane, OfARegionPassesThroughItsFirstVertexAndMovesWithIt)
{
  NrGeometryPtr region = holding(twoSquares(2, 2));
  OdGePlane plane;
  ASSERT_EQ(region->getPlane(plane), eOk);
  // The plane passes through the first vertex, (0, 0, 2), with a normal along Z.
  EXPECT_TRUE(plane.pointOnPlane().isEqualTo(OdGePoint3d(0, 0, 2)));
  EXPECT_TRUE(plane.normal().isParallelTo(OdGeVector3d::kZAxis));
  const OdGeMatrix3d move = OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)) *
                            OdGeMatrix3d::rotation(0.5, OdGeVector3d::kXAxis, OdGePoint3d::kOrigin);
  region->transformBy(move);
  ASSERT_EQ(region->getPlane(plane), eOk);
  // After the move, both the point and the normal are the moved originals.
  EXPECT_TRUE(plane.pointOnPlane().isEqualTo(move * OdGePoint3d(0, 0, 2)));
  EXPECT_TRUE(plane.normal().isParallelTo(move * OdGeVector3d::kZAxis));
}

TEST(BodyPlane, NeedsOnePlane)
{
  OdGePlane plane;
  // Squares at two heights give eInvalidInput, as does a box. A sphere and an empty geometry give
  // eDegenerateGeometry.
  EXPECT_EQ(holding(twoSquares(0, 1))->getPlane(plane), eInvalidInput);
  EXPECT_EQ(holding(newSphere(1))->getPlane(plane), eDegenerateGeometry);
  EXPECT_EQ(holding(newBox())->getPlane(plane), eInvalidInput);
  EXPECT_EQ(newGeometry()->getPlane(plane), eDegenerateGeometry);
}

TEST(BodyEdgeCurves, AreOnePerEdgeAndNoneWithoutABody)
{
  OdArray<OdSharedPtr<OdGeCurve3d> > curves;
  curves.append(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d()));
  // Without a body the call still answers true and leaves the array as it was, with the one seeded
  // entry.
  EXPECT_TRUE(newGeometry()->getEdgeCurves(curves));
  EXPECT_EQ(curves.size(), 1u);
  EXPECT_TRUE(holding(newBox())->getEdgeCurves(curves));
  // For a box the array holds exactly its 12 edges, all line segments, so the seeded entry is
  // gone.
  ASSERT_EQ(curves.size(), 12u);
  for (const auto& c : curves)
    EXPECT_EQ(c->type(), OdGe::kLineSeg3d);
}

// ---- colours, materials and mappers

OdCmColor colorOf(std::function<void(OdCmColor&)> set)
{
  OdCmColor c;
  set(c);
  return c;
}

// The geometry written in the form and read back into a new geometry.
NrGeometryPtr throughStream(OdModelerGeometry& g, int word)
{
  // The geometry is written in the format the word selects, rewound and read into a fresh
  // geometry.
  OdMemoryStreamPtr s = OdMemoryStream::createNew();
  EXPECT_EQ(g.out(s, word, true), eOk);
  s->rewind();
  NrGeometryPtr back = newGeometry();
  EXPECT_EQ(back->in(s, nullptr, true), eOk);
  return back;
}

TEST(SubentityColours, OfFacesAndEdgesSurviveSatAndSab)
{
  const OdCmColor colours[] = {colorOf([](OdCmColor& c) { c.setRGB(10, 20, 30); }),
                               colorOf([](OdCmColor& c) { c.setColorIndex(5); }),
                               colorOf([](OdCmColor& c) { c.setColorIndex(256); }),
                               colorOf([](OdCmColor& c) { c.setColorIndex(0); })};
  // The four colours are RGB, an index, 256 and 0. Each is set on face 2 and edge 1, and checked
  // after both SAT and SAB streams.
  for (const OdCmColor& colour : colours)
  {
    NrGeometryPtr g = holding(newBox());
    EXPECT_FALSE(g->hasColorAttributes());
    const int purges = g->purges;
    ASSERT_EQ(g->setSubentColor(OdDbSubentId(OdDb::kFaceSubentType, 2), colour), eOk);
    ASSERT_EQ(g->setSubentColor(OdDbSubentId(OdDb::kEdgeSubentType, 1), colour), eOk);
    // Each of the two set calls purges once.
    EXPECT_EQ(g->purges, purges + 2);
    // Whether the body reports colour attributes follows colour.isByColor().
    EXPECT_EQ(g->hasColorAttributes(), colour.isByColor());
    for (int word : {kSat700, kSab700})
    {
      NrGeometryPtr back = throughStream(*g, word);
      OdCmColor read;
      ASSERT_EQ(back->getSubentColor(OdDbSubentId(OdDb::kFaceSubentType, 2), read), eOk);
      EXPECT_EQ(read.color(), colour.color());
      ASSERT_EQ(back->getSubentColor(OdDbSubentId(OdDb::kEdgeSubentType, 1), read), eOk);
      EXPECT_EQ(read.color(), colour.color());
      // Face 1 was never coloured, so it answers eAmbiguousInput.
      EXPECT_EQ(back->getSubentColor(OdDbSubentId(OdDb::kFaceSubentType, 1), read), eAmbiguousInput);
    }
  }
}

TEST(SubentityColours, OfAFaceReachTheEdgesOfItsLoops)
{
  NrGeometryPtr g = holding(newBox());
  OdCmColor red = colorOf([](OdCmColor& c) { c.setRGB(255, 0, 0); });
  ASSERT_EQ(g->setSubentColor(OdDbSubentId(OdDb::kFaceSubentType, 1), red), eOk);
  OdArray<OdGsMarker> markers;
  ASSERT_EQ(g->getGsMarkersAtSubentPath(OdDbBaseFullSubentPath(OdDb::kFaceSubentType, 1), markers), eOk);
  // The list holds the face's own marker first, then one marker for each of the four edges of its
  // loop.
  ASSERT_EQ(markers.size(), 5u);
  for (unsigned i = 1; i < markers.size(); ++i)
  {
    OdCmColor read;
    // Edge markers are index*4+2, so integer division by 4 recovers the edge index (for example,
    // 14/4 = 3).
    ASSERT_EQ(g->getSubentColor(OdDbSubentId(OdDb::kEdgeSubentType, markers[i] / 4), read), eOk);
    EXPECT_EQ(read.color(), red.color());
  }
}

TEST(SubentityColours, RefuseWhatIsNoFaceOrEdge)
{
  NrGeometryPtr g = holding(newBox());
  OdCmColor c = colorOf([](OdCmColor& x) { x.setColorIndex(3); });
  EXPECT_EQ(g->setSubentColor(OdDbSubentId(OdDb::kVertexSubentType, 1), c), eInvalidInput);
  // A vertex is refused, and so are face 7 and face -1 of a six-face box. A geometry without a
  // body is refused too.
  EXPECT_EQ(g->setSubentColor(OdDbSubentId(OdDb::kFaceSubentType, 7), c), eInvalidInput);
  EXPECT_EQ(g->setSubentColor(OdDbSubentId(OdDb::kFaceSubentType, -1), c), eInvalidInput);
  EXPECT_EQ(g->getSubentColor(OdDbSubentId(OdDb::kVertexSubentType, 1), c), eInvalidInput);
  EXPECT_EQ(newGeometry()->setSubentColor(OdDbSubentId(OdDb::kFaceSubentType, 1), c), eInvalidInput);
}

TEST(BodyColour, KeepsTheColoursOfFacesAndSurvivesStreams)
{
  NrGeometryPtr g = holding(newBox());
  const OdCmColor own = colorOf([](OdCmColor& c) { c.setColorIndex(5); });
  ASSERT_EQ(g->setSubentColor(OdDbSubentId(OdDb::kFaceSubentType, 3), own), eOk);
  // Setting the body colour keeps the face's own colour. The second set with index 256 replaces
  // the RGB colour.
  ASSERT_EQ(g->setColor(colorOf([](OdCmColor& c) { c.setRGB(1, 2, 3); })), eOk);
  ASSERT_EQ(g->setColor(colorOf([](OdCmColor& c) { c.setColorIndex(256); })), eOk);
  for (int word : {kSat700, kSab700})
  {
    NrGeometryPtr back = throughStream(*g, word);
    OdCmColor read;
    ASSERT_EQ(back->getSubentColor(OdDbSubentId(OdDb::kFaceSubentType, 1), read), eOk);
    // A face without its own colour reads as by-layer after the round trip.
    EXPECT_TRUE(read.isByLayer());
    ASSERT_EQ(back->getSubentColor(OdDbSubentId(OdDb::kFaceSubentType, 3), read), eOk);
    EXPECT_EQ(read.colorIndex(), 5);
    OdUInt32 trueColor = 0;
    int index = 0, type = 0;
    ASSERT_TRUE(ACIS::colorAttribute(*back->file()->GetBody(), trueColor, index, type));
    // The body's own colour attribute survives the stream with its index of 256.
    EXPECT_EQ(index, 256);
  }
  g->clearColorAttributes();
  EXPECT_FALSE(g->hasColorAttributes());
  OdCmColor read;
  // After clearing, face 3 has no colour again.
  EXPECT_EQ(g->getSubentColor(OdDbSubentId(OdDb::kFaceSubentType, 3), read), eAmbiguousInput);
  EXPECT_EQ(newGeometry()->setColor(read), eInvalidInput);
}

// A drawing with a material record whose handle names it.
OdDbObjectId materialId()
{
  // The database is static, so the returned id stays tied to a live database across calls and
  // tests.
  static OdDbDatabasePtr db = OdDbDatabase::createObject();
  return db->getLayerZeroId();
}

TEST(SubentityMaterials, AndMappersOfFacesSurviveStreams)
{
  NrGeometryPtr g = holding(newBox());
  EXPECT_EQ(g->hasMaterials(), OdModelerGeometry::kNoMaterials);
  ASSERT_EQ(g->setSubentMaterial(OdDbSubentId(OdDb::kFaceSubentType, 2), materialId()), eOk);
  OdGeMatrix3d mx = OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3));
  const OdUInt8 projection = 2, tiling = 1, autoTransform = 4;
  // Face 2 gets a material and face 3 a mapper with distinct projection, tiling and auto-transform
  // values.
  ASSERT_EQ(g->setSubentMaterialMapper(OdDbSubentId(OdDb::kFaceSubentType, 3), mx, projection, tiling, autoTransform),
            eOk);
  for (int word : {kSat700, kSab700})
  {
    NrGeometryPtr back = throughStream(*g, word);
    EXPECT_EQ(back->hasMaterials(), OdModelerGeometry::kHasMaterials);
    OdUInt64 id = 0;
    ASSERT_EQ(back->getSubentMaterial(OdDbSubentId(OdDb::kFaceSubentType, 2), id), eOk);
    // The material is read back as the handle value of the id that was set.
    EXPECT_EQ(id, materialId().getHandle().value());
    EXPECT_EQ(back->getSubentMaterial(OdDbSubentId(OdDb::kFaceSubentType, 1), id), eNoMaterial);
    OdGeMatrix3d readMx;
    OdUInt8 p = 0, t = 0, a = 0;
    ASSERT_EQ(back->getSubentMaterialMapper(OdDbSubentId(OdDb::kFaceSubentType, 3), readMx, p, t, a), eOk);
    EXPECT_TRUE(readMx.isEqualTo(mx));
    EXPECT_EQ(p, projection);
    EXPECT_EQ(t, tiling);
    EXPECT_EQ(a, autoTransform);
  }
  // Edges and vertices carry none: 189; ids past the body: 145 and 33.
  OdUInt64 id = 0;
  OdGeMatrix3d readMx;
  OdUInt8 p = 0, t = 0, a = 0;
  EXPECT_EQ(g->getSubentMaterial(OdDbSubentId(OdDb::kEdgeSubentType, 1), id), eWrongSubentityType);
  EXPECT_EQ(g->getSubentMaterialMapper(OdDbSubentId(OdDb::kVertexSubentType, 1), readMx, p, t, a),
            eWrongSubentityType);
  // Face 9 is past the box's six faces: the material query answers eInvalidGeometryInput and the
  // mapper query eAttributeRefused.
  EXPECT_EQ(g->getSubentMaterial(OdDbSubentId(OdDb::kFaceSubentType, 9), id), eInvalidGeometryInput);
  EXPECT_EQ(g->getSubentMaterialMapper(OdDbSubentId(OdDb::kFaceSubentType, 9), readMx, p, t, a), eAttributeRefused);
  EXPECT_EQ(g->setSubentMaterial(OdDbSubentId(OdDb::kEdgeSubentType, 1), materialId()), eInvalidInput);
  EXPECT_EQ(g->setSubentMaterial(OdDbSubentId(OdDb::kFaceSubentType, 9), materialId()), eAttributeRefused);
  g->clearMaterialAttributes();
  g->clearMaterialMapperAttributes();
  EXPECT_EQ(g->getSubentMaterial(OdDbSubentId(OdDb::kFaceSubentType, 2), id), eNoMaterial);
  // Once both kinds of attribute are cleared, the box reports kNoMaterials. A geometry without a
  // body reports kUnknownMaterials.
  EXPECT_EQ(g->hasMaterials(), OdModelerGeometry::kNoMaterials);
  EXPECT_EQ(newGeometry()->hasMaterials(), OdModelerGeometry::kUnknownMaterials);
}

TEST(BodyMaterial, AndMapperReachEveryFace)
{
  NrGeometryPtr g = holding(newBox());
  ASSERT_EQ(g->setMaterial(materialId()), eOk);
  OdUInt8 p = 3, t = 2, a = 1;
  ASSERT_EQ(g->setMaterialMapper(OdGeMatrix3d::kIdentity, p, t, a), eOk);
  // A material set on the body is read back on each of the six faces.
  for (int face = 1; face <= 6; ++face)
  {
    OdUInt64 id = 0;
    ASSERT_EQ(g->getSubentMaterial(OdDbSubentId(OdDb::kFaceSubentType, face), id), eOk);
    EXPECT_EQ(id, materialId().getHandle().value());
  }
  OdArray<OdUInt32> ids;
  ASSERT_EQ(g->evaluateAttributeIDs(kAcisDataMaterial, kAcisArrFirstFace, OdDbSubentId(OdDb::kFaceSubentType, 1), ids),
            eOk);
  EXPECT_FALSE(ids.isEmpty());
  // An id far past the face count is eSubentityNotFound.
  EXPECT_EQ(g->evaluateAttributeIDs(kAcisDataMaterial, kAcisArrFirstFace, OdDbSubentId(OdDb::kFaceSubentType, 99),
                                    ids),
            eSubentityNotFound);
  EXPECT_EQ(newGeometry()->setMaterial(materialId()), eInvalidInput);
  EXPECT_EQ(g->changeFacesDoubleSidedParam(true), eOk);
  // Changing the double-sided flag needs a body: without one it answers eInvalidContext.
  EXPECT_EQ(newGeometry()->changeFacesDoubleSidedParam(true), eInvalidContext);
}

// ---- markers and paths

OdArray<OdDbObjectId> stack()
{
  // The static database keeps the model-space id valid as the object path handed to every marker
  // query.
  static OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdArray<OdDbObjectId> ids;
  ids.append(db->getModelSpaceId());
  return ids;
}

OdArray<OdDbBaseFullSubentPath> pathsAt(const OdModelerGeometry& g, OdDb::SubentType type, OdGsMarker marker,
                                        OdResult& answer)
{
  OdArray<OdDbBaseFullSubentPath> paths;
  const OdArray<OdDbObjectId> ids = stack();
  // The point is zero and the matrix is the identity. The result code is returned through answer
  // and the paths as the value.
  answer = g.getSubentPathsAtGsMarker(type, marker, OdGePoint3d(), OdGeMatrix3d(), paths, &ids);
  return paths;
}

// Every face marker lists the face and the edges of its loops as OpenCASCADE walks them; every face and edge marker
// leads to its path and back; an edge marker asked for faces gives the faces around the edge.
void checkMarkers(const ACIS::File& file, unsigned facesAroundFirstEdge)
{
  NrGeometryPtr g = newGeometry();
  std::unique_ptr<ACIS::File> copy(new ACIS::File);
  // The body is copied through a SAT round trip, so this geometry owns a fresh file and the
  // caller's file is left untouched.
  copy->In(streamOf(written(file, kSat700)).get(), nullptr, true, nullptr, true);
  g->setAcisFile(copy.release());
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck check = acistest::checkWithOcct(*g->file());
  const size_t faces = check.faceEdges.size();
#else
  size_t faces = 0;
  // Without OpenCASCADE, faces are counted by asking for sub-ids 1, 2, 3 and so on until one is
  // missing.
  while (g->file()->GetEntBySubId(1, OdGsMarker(faces) + 1))
    ++faces;
#endif
  ASSERT_GT(faces, 0u);
  for (size_t f = 1; f <= faces; ++f)
  {
    OdArray<OdGsMarker> markers;
    ASSERT_EQ(g->getGsMarkersAtSubentPath(OdDbBaseFullSubentPath(OdDb::kFaceSubentType, OdGsMarker(f)), markers), eOk);
    ASSERT_FALSE(markers.isEmpty());
    // A face marker is its index*4+1, so face 2 is marker 9.
    EXPECT_EQ(markers[0], OdGsMarker(f) * 4 + 1);
#ifdef MORV_HAVE_OCCT_CHECK
    ASSERT_EQ(markers.size(), check.faceEdges[f - 1].size() + 1) << "face " << f;
    for (size_t i = 0; i < check.faceEdges[f - 1].size(); ++i)
      EXPECT_EQ(markers[unsigned(i) + 1], check.faceEdges[f - 1][i] * 4 + 2) << "face " << f << " edge " << i;
#endif
    OdResult answer;
    OdArray<OdDbBaseFullSubentPath> paths = pathsAt(*g, OdDb::kFaceSubentType, markers[0], answer);
    ASSERT_EQ(answer, eOk);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].subentId(), OdDbSubentId(OdDb::kFaceSubentType, OdGsMarker(f)));
    // The path carries the object-id stack unchanged.
    EXPECT_EQ(paths[0].objectIds(), stack());
    for (unsigned i = 1; i < markers.size(); ++i)
    {
      OdArray<OdDbBaseFullSubentPath> edgePaths = pathsAt(*g, OdDb::kEdgeSubentType, markers[i], answer);
      ASSERT_EQ(answer, eOk);
      ASSERT_EQ(edgePaths.size(), 1u);
      OdArray<OdGsMarker> back;
      ASSERT_EQ(g->getGsMarkersAtSubentPath(edgePaths[0], back), eOk);
      EXPECT_EQ(back.size(), 1u);
      // An edge marker leads to one path, and that path leads back to the same single marker.
      EXPECT_EQ(back[0], markers[i]);
    }
  }
  OdResult answer;
  // Marker 6, which is 1*4+2, names edge 1. Asked for faces, it gives the faces around that edge,
  // and each of them lists marker 6 among its edges.
  OdArray<OdDbBaseFullSubentPath> around = pathsAt(*g, OdDb::kFaceSubentType, 1 * 4 + 2, answer);
  // A body without edges (a whole sphere) has no first edge.
  EXPECT_EQ(answer, facesAroundFirstEdge ? eOk : eSubentityNotFound);
  EXPECT_EQ(around.size(), facesAroundFirstEdge);
  for (const OdDbBaseFullSubentPath& p : around)
  {
    OdArray<OdGsMarker> markers;
    ASSERT_EQ(g->getGsMarkersAtSubentPath(p, markers), eOk);
    EXPECT_NE(std::find(markers.begin() + 1, markers.end(), OdGsMarker(6)), markers.end());
  }
}

TEST(Markers, OfABox)
{
  std::unique_ptr<ACIS::File> box(newBox(1, 2, 3));
  // Each box edge lies between two faces.
  checkMarkers(*box, 2);
}

TEST(Markers, OfThreeFacesOnOneEdge)
{
  std::unique_ptr<ACIS::File> sheets(built(kOpenShell, [](OdBrepBuilder& bb) { abbtest::fillThreeFacesOnEdge(bb); }));
  // The first edge the faces reach is the one the three share.
  checkMarkers(*sheets, 3);
}

TEST(Markers, OfBothBodiesOfTheCorpusSample)
{
  const std::string bytes = acistest::readFileBytes(acistest::corpusDir() + "/sample01.sat");
  if (acistest::corpusDir().empty() || bytes.empty())
    GTEST_SKIP() << "no corpus";
  OdArray<ACIS::File*> files;
  ASSERT_TRUE(ACIS::File::In(streamOf(bytes).get(), nullptr, true, files, nullptr));
  ASSERT_EQ(files.size(), 2u);
  for (ACIS::File* f : files)
  {
    // Each body read is taken over here and freed at the end of its pass.
    std::unique_ptr<ACIS::File> body(f);
    // A body with an edge 1 is expected to have two faces around it. One without edges expects
    // none.
    checkMarkers(*body, body->GetEntBySubId(OdDb::kEdgeSubentType, 1) ? 2 : 0);
  }
}

TEST(Markers, EdgeCases)
{
  NrGeometryPtr g = holding(newBox());
  OdResult answer;
  OdArray<OdDbBaseFullSubentPath> paths = pathsAt(*g, OdDb::kFaceSubentType, 9, answer);
  EXPECT_EQ(answer, eOk);
  ASSERT_EQ(paths.size(), 1u);
  // Marker 9 is 2*4+1, which gives face 2.
  EXPECT_EQ(paths[0].subentId(), OdDbSubentId(OdDb::kFaceSubentType, 2));
  paths = pathsAt(*g, OdDb::kFaceSubentType, 10, answer);
  EXPECT_EQ(answer, eOk);
  // Marker 10 is 2*4+2, which is edge 2 asked for faces, and it gives the two faces around it.
  EXPECT_EQ(paths.size(), 2u);
  const struct
  {
    OdDb::SubentType type;
    OdGsMarker marker;
    OdResult answer;
  } cases[] = {
      {OdDb::kFaceSubentType, 4, eInvalidInput},
      {OdDb::kFaceSubentType, 3, eInvalidInput},
      {OdDb::kFaceSubentType, 8, eInvalidInput},
      {OdDb::kFaceSubentType, -7, eInvalidInput},
      {OdDb::kNullSubentType, 9, eWrongSubentityType},
      {OdDb::kEdgeSubentType, 9, eWrongSubentityType},
      {OdDb::kFaceSubentType, 4 * 999 + 2, eSubentityNotFound},
      {OdDb::kFaceSubentType, std::numeric_limits<OdGsMarker>::max(), eWrongSubentityType},
  };
  for (const auto& c : cases)
  {
    pathsAt(*g, c.type, c.marker, answer);
    EXPECT_EQ(answer, c.answer) << c.marker;
  }
  OdArray<OdDbBaseFullSubentPath> none;
  OdArray<OdDbObjectId> empty;
  // An empty object-id stack and a null one are both refused.
  EXPECT_EQ(g->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, 9, OdGePoint3d(), OdGeMatrix3d(), none, &empty),
            eInvalidInput);
  EXPECT_EQ(g->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, 9, OdGePoint3d(), OdGeMatrix3d(), none, nullptr),
            eInvalidInput);

  OdArray<OdGsMarker> markers;
  // The seeded entry shows that failing calls leave the array alone: it still holds one entry
  // afterwards.
  markers.append(77);
  EXPECT_EQ(g->getGsMarkersAtSubentPath(OdDbBaseFullSubentPath(OdDb::kFaceSubentType, 7), markers),
            eSubentityNotFound);
  EXPECT_EQ(g->getGsMarkersAtSubentPath(OdDbBaseFullSubentPath(OdDb::kFaceSubentType,
                                                               std::numeric_limits<OdGsMarker>::max()),
                                        markers),
            eSubentityNotFound);
  EXPECT_EQ(g->getGsMarkersAtSubentPath(OdDbBaseFullSubentPath(OdDb::kVertexSubentType, 1), markers),
            eWrongSubentityType);
  EXPECT_EQ(newGeometry()->getGsMarkersAtSubentPath(OdDbBaseFullSubentPath(OdDb::kFaceSubentType, 1), markers),
            eInvalidInput);
  EXPECT_EQ(markers.size(), 1u);
  ASSERT_EQ(g->getGsMarkersAtSubentPath(OdDbBaseFullSubentPath(OdDb::kEdgeSubentType, 12), markers), eOk);
  EXPECT_EQ(markers.size(), 1u);
  // A successful edge query replaces the contents with the single marker 12*4+2 = 50.
  EXPECT_EQ(markers[0], 12 * 4 + 2);
}

TEST(SubentityPaths, InitialiseHandlesOfTheirKind)
{
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDb3dSolidPtr owner = OdDb3dSolid::createObject();
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(owner);
  OdDbObjectIdArray ids;
  ids.append(owner->objectId());
  // Closed again, so that the path's last object opens.
  owner.release();
  space.release();
  NrGeometryPtr g = holding(newBox());
  OdBrBrep brep;
  OdBrFace face;
  OdBrEdge edge;
  OdBrLoop loop;
  auto path = [&](OdDb::SubentType type, OdGsMarker index) { return OdDbBaseFullSubentPath(ids, OdDbSubentId(type, index)); };
  OdDbBaseFullSubentPath p = path(OdDb::kNullSubentType, 0);
  // A null sub-entity type initialises the brep as a whole.
  EXPECT_EQ(g->setSubentPath(brep, p), eOk);
  p = path(OdDb::kFaceSubentType, 3);
  EXPECT_EQ(g->setSubentPath(face, p), eOk);
  EXPECT_FALSE(face.isNull());
  p = path(OdDb::kEdgeSubentType, 12);
  EXPECT_EQ(g->setSubentPath(edge, p), eOk);
  p = path(OdDb::kEdgeSubentType, 13);
  // Edge 13 is one past the box's 12 edges, so it is invalid input.
  EXPECT_EQ(g->setSubentPath(edge, p), eInvalidInput);
  p = path(OdDb::kFaceSubentType, 0);
  EXPECT_EQ(g->setSubentPath(face, p), eSubentityNotFound);
  p = path(OdDb::kEdgeSubentType, 1);
  // An edge path cannot initialise a face, and a face path cannot initialise a brep.
  EXPECT_EQ(g->setSubentPath(face, p), eWrongSubentityType);
  p = path(OdDb::kFaceSubentType, 1);
  EXPECT_EQ(g->setSubentPath(brep, p), eWrongSubentityType);
  EXPECT_EQ(g->setSubentPath(loop, p), eAmbiguousInput);
  OdDbBaseFullSubentPath noIds(OdDb::kFaceSubentType, 1);
  // A path with no object ids gives eEmptyObjectIdPath. A path with a null id gives eInvalidInput.
  EXPECT_EQ(g->setSubentPath(face, noIds), eEmptyObjectIdPath);
  OdDbObjectIdArray gone;
  gone.append(OdDbObjectId());
  OdDbBaseFullSubentPath dangling(gone, OdDbSubentId(OdDb::kFaceSubentType, 1));
  EXPECT_EQ(g->setSubentPath(face, dangling), eInvalidInput);
}

// ---- interference through the host's geometry

TEST_F(WithCreatorService, InterferenceThroughTheHostsBooleanProvesNothing)
{
  HostModelerGeometryPtr a = HostModelerGeometry::create(), b = HostModelerGeometry::create();
  for (HostModelerGeometry* g : {a.get(), b.get()})
  {
    // Both host geometries hold their bodies themselves rather than pushing them to the host.
    g->implementation()->m_bPushToHost = false;
    g->implementation()->setAcisFile(newBox());
  }
  for (bool makeCommon : {false, true})
  {
    AssertCapture capture;
    bool interferes = false;
    OdDb3dSolidPtr common;
    EXPECT_EQ(a->implementation()->checkInterference(nullptr, b.get(), makeCommon, interferes, common),
              eNotImplemented);
    EXPECT_FALSE(interferes);
    EXPECT_TRUE(common.isNull());
    // An assertion is reported only when a common solid was asked for.
    ASSERT_EQ(capture.reports().size(), makeCommon ? 1u : 0u);
    if (makeCommon)
    {
      EXPECT_EQ(capture.reports()[0].expression, "!commonSolid.isNull()");
      EXPECT_EQ(capture.reports()[0].file, "ModelerGeometry/ModelerGeometryNRImpl");
      EXPECT_EQ(capture.reports()[0].line, 1124);
    }
  }
  bool interferes = false;
  OdDb3dSolidPtr common;
  NrGeometryPtr region = holding(twoSquares(0, 0));
  // A region and a null geometry are both refused with eInvalidInput.
  EXPECT_EQ(a->implementation()->checkInterference(nullptr, region.get(), true, interferes, common), eInvalidInput);
  EXPECT_EQ(a->implementation()->checkInterference(nullptr, nullptr, true, interferes, common), eInvalidInput);
}

// A geometry whose Boolean answers as it is told, handing out the common body it is given.
class ScriptedBoolean : public NrGeometry
{
public:
  OdResult booleanOperationToResult(OdRxObject*, int operation, OdModelerGeometry* pOther, int kind, int otherKind,
                                    OdSmartPtr<OdModelerGeometry>& pResult,
                                    OdArray<OdDbEntityPtr>* pResultEntities) override
  {
    // This records whether the call used operation 1, both kinds equal to 2, another geometry and
    // no entity array.
    askedForIntersection = operation == 1 && kind == 2 && otherKind == 2 && pOther && !pResultEntities;
    // The common body is handed out only on eOk, so a failing answer leaves the result as the
    // caller passed it.
    if (answer == eOk)
      pResult = common;
    return answer;
  }
  OdResult answer = eOk;
  OdModelerGeometryPtr common;
  bool askedForIntersection = false;
};

TEST(Interference, FollowsTheIntersectionOfTheSolids)
{
  OdSmartPtr<ScriptedBoolean> a = OdRxObjectImpl<ScriptedBoolean>::createObject();
  a->setAcisFile(newBox(2, 2, 2));
  NrGeometryPtr b = holding(newBox(1, 1, 1));

  // Nothing in common: 0 with the caller's flag as it was, and no solid.
  a->answer = eNullResult;
  for (bool before : {false, true})
  {
    AssertCapture capture;
    bool interferes = before;
    OdDb3dSolidPtr common;
    // eNullResult becomes eOk, leaving the caller's flag unchanged, with no solid and no
    // assertion.
    EXPECT_EQ(a->checkInterference(nullptr, b.get(), true, interferes, common), eOk);
    EXPECT_EQ(interferes, before);
    EXPECT_TRUE(common.isNull());
    EXPECT_TRUE(capture.reports().empty());
  }
  EXPECT_TRUE(a->askedForIntersection);

  // A Boolean that fails passes its code out.
  a->answer = eDegenerateGeometry;
  bool interferes = false;
  OdDb3dSolidPtr common;
  // Any other failure code is passed out unchanged.
  EXPECT_EQ(a->checkInterference(nullptr, b.get(), true, interferes, common), eDegenerateGeometry);
  EXPECT_FALSE(interferes);
  EXPECT_TRUE(common.isNull());

  // Volume in common: the solid, when asked for, holds the Boolean's body.
  a->answer = eOk;
  a->common = holding(newBox(1, 1, 1));
  for (bool makeCommon : {false, true})
  {
    AssertCapture capture;
    interferes = false;
    // The solid from the earlier pass is released, so each pass starts without one.
    common.release();
    EXPECT_EQ(a->checkInterference(nullptr, b.get(), makeCommon, interferes, common), eOk);
    EXPECT_TRUE(interferes);
    EXPECT_TRUE(capture.reports().empty());
    if (!makeCommon)
    {
      EXPECT_TRUE(common.isNull());
      continue;
    }
    ASSERT_FALSE(common.isNull());
    // The solid holds exactly the body the Boolean handed out, not a copy of it.
    EXPECT_EQ(common->body().get(), a->common.get());
  }
}

// ---- single-face queries

TEST(SingleFace, AnswersTheNurbsDataOfItsSplineFace)
{
  NrGeometryPtr g = holding(built(kOpenShell, [](OdBrepBuilder& bb) { abbtest::fillNurbsFace(bb, 2); }));
  int value = -1;
  const struct
  {
    std::function<OdResult(int&)> query;
    int expected;
  } integers[] = {
      {[&](int& v) { return g->getSingleFaceFirstInteger(v); }, 3},
      {[&](int& v) { return g->getSingleFaceSecondInteger(v); }, 3},
      {[&](int& v) { return g->getSingleFaceThirdInteger(v); }, 4},
      {[&](int& v) { return g->getSingleFaceFourthInteger(v); }, 4},
      {[&](int& v) { return g->getSingleFaceFifthInteger(v); }, 8},
      {[&](int& v) { return g->getSingleFaceSixthInteger(v); }, 8},
  };
  for (const auto& c : integers)
  {
    ASSERT_EQ(c.query(value), eOk);
    // The integers come in pairs: 3, 3, then 4, 4, then 8, 8.
    EXPECT_EQ(value, c.expected);
  }
  bool flag = true;
  EXPECT_EQ(g->getSingleFaceSeventhFlag(flag), eOk);
  EXPECT_FALSE(flag);
  flag = true;
  EXPECT_EQ(g->getSingleFaceEighthFlag(flag), eOk);
  EXPECT_FALSE(flag);
  flag = true;
  EXPECT_EQ(g->getSingleFaceFirstDirectionFlag(flag), eOk);
  EXPECT_FALSE(flag);
  double period = -1;
  EXPECT_EQ(g->getSingleFaceSecondDirectionValue(period), eOk);
  EXPECT_EQ(period, 0.0);
  OdGeKnotVector knots;
  ASSERT_EQ(g->getSingleFaceFirstDirectionData(knots), eOk);
  EXPECT_EQ(knots.length(), 8);
  int nu = 0, nv = 0;
  OdArray<OdGePoint3d> points;
  ASSERT_EQ(g->getSingleFaceControlPoints(nu, nv, points), eOk);
  // The 16 control points form a 4 by 4 net.
  ASSERT_EQ(points.size(), 16u);
  OdGePoint3d point;
  double weight = -1;
  ASSERT_EQ(g->getSingleFaceControlPointAt(1, 2, point, weight, flag), eOk);
  // Points are stored row by row, four to a row, so (1, 2) is element 1*4+2 = 6.
  EXPECT_TRUE(point.isEqualTo(points[1 * 4 + 2]));
  // The face is not rational, and its weight reads 0.
  EXPECT_EQ(weight, 0.0);
  int degreeU, degreeV, numU, numV;
  bool rational = true;
  OdArray<double> weights;
  OdGeKnotVector uKnots, vKnots;
  ASSERT_EQ(g->getSingleFaceSurfaceData(degreeU, degreeV, rational, numU, numV, points, weights, uKnots, vKnots), eOk);
  EXPECT_FALSE(rational);
  EXPECT_EQ(numU * numV, 16);
  // Outside the net nothing is written.
  point.set(7, 7, 7);
  weight = 7;
  // Index 4 in either direction, or -1, falls outside the net. Each answers eInvalidInput and
  // leaves the outputs, preset to 7, untouched.
  for (auto ij : {std::make_pair(4, 0), std::make_pair(0, 4), std::make_pair(-1, 0)})
  {
    EXPECT_EQ(g->getSingleFaceControlPointAt(ij.first, ij.second, point, weight, flag), eInvalidInput);
    EXPECT_TRUE(point.isEqualTo(OdGePoint3d(7, 7, 7)));
    EXPECT_EQ(weight, 7.0);
  }
}

TEST(SingleFace, QueriesNeedOneSplineFace)
{
  const std::function<ACIS::File*()> bodies[] = {
      [] { return newBox(); },                                                 // six faces
      [] { return twoSquares(0, 0); },                                         // two faces
      [] { return built(kOpenShell, [](OdBrepBuilder& bb) { abbtest::fillSheet(bb, 1); }); },  // one planar face
      [] { return static_cast<ACIS::File*>(nullptr); },                         // no body
      [] {
        ACIS::File* f = new ACIS::File;
        f->add(new ACIS::Body);
        return f;
      },  // a body without faces
  };
  for (const auto& body : bodies)
  {
    // Each body lacks exactly one spline face: it has several faces, one planar face, no body or
    // no faces.
    NrGeometryPtr g = holding(body());
    int value = -1;
    bool flag = false;
    double number = 0;
    OdGeKnotVector knots;
    int nu, nv;
    OdArray<OdGePoint3d> points;
    EXPECT_EQ(g->getSingleFaceFirstInteger(value), eInvalidInput);
    // A refused query leaves the output as it was.
    EXPECT_EQ(value, -1);
    EXPECT_EQ(g->getSingleFaceControlPointFlag(flag), eInvalidInput);
    EXPECT_EQ(g->getSingleFaceFirstDirectionValue(number), eInvalidInput);
    EXPECT_EQ(g->getSingleFaceSecondDirectionData(knots), eInvalidInput);
    EXPECT_EQ(g->getSingleFaceControlPoints(nu, nv, points), eInvalidInput);
  }
}

}  // namespace
