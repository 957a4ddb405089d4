// Polygon meshes to bodies: the conversion engine and the NR geometry's convertTo from points and faces, checked
// against OpenCASCADE.
#include "AssertCapture.h"
#include "CreatorTestSupport.h"
#include "MeshTestSupport.h"

#include "AcisFile.h"
#include "DbModelerEntities.h"
#include "GiPrimitiveData.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "Operations/DbSubDMeshConvEngine.h"
#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include <cmath>
#include <limits>

using namespace solidanetest;

namespace
{

// A mesh as the callers hand it over: points, loops per face, face colours and materials with their flags.
struct Mesh
{
  // Vertex positions, looked up by the indices in faceLoops.
  OdArray<OdGePoint3d> points;
  // One array per face: each loop as its count followed by its indices, outer loop first and holes
  // after it. For example, face({0, 1, 2}) then hole({4, 5, 6}) gives [3, 0, 1, 2, 3, 4, 5, 6].
  OdArray<OdArray<OdInt32> > faceLoops;
  // Per-face colours and materials, kept parallel to faceLoops; an entry is used only where the
  // matching flag in hasColor or hasMaterial is true.
  OdArray<OdCmEntityColor> colors;
  OdArray<OdDbStub*> materials;
  OdArray<bool> hasColor, hasMaterial;

  void point(double x, double y, double z) { points.append(OdGePoint3d(x, y, z)); }
  // A face of one loop; further loops with hole().
  void face(std::initializer_list<OdInt32> loop)
  {
    OdArray<OdInt32> loops;
    // The count goes first, so a reader can step from loop to loop within one face's array.
    loops.append(OdInt32(loop.size()));
    for (OdInt32 i : loop)
      loops.append(i);
    faceLoops.append(loops);
    // Appending a default colour, a null material and two false flags keeps every per-face array
    // as long as faceLoops. Several bad-mesh cases break exactly this.
    colors.append(OdCmEntityColor());
    materials.append(nullptr);
    hasColor.append(false);
    hasMaterial.append(false);
  }
  void hole(std::initializer_list<OdInt32> loop)
  {
    // Appends to the most recent face, so face() must have been called before hole().
    faceLoops.last().append(OdInt32(loop.size()));
    for (OdInt32 i : loop)
      faceLoops.last().append(i);
  }
  // The returned data points into this mesh's own arrays. It stays usable only while the mesh
  // lives and those arrays are not reallocated.
  OdGiFaceData faceData() const
  {
    OdGiFaceData data;
    // An empty array gives a null pointer rather than a pointer to nothing; the
    // ColourWithoutColours case relies on this.
    data.setTrueColors(colors.isEmpty() ? nullptr : colors.getPtr());
    data.setMaterials(materials.isEmpty() ? nullptr : materials.getPtr());
    return data;
  }
  OdResult convert(OdRxObjectPtr& result, bool solid) const
  {
    // A fresh engine is built on each call from the arrays as they are now, so a test can change
    // the mesh between conversions.
    DbSubDMeshConvEngine engine(points, OdArray<OdInt32>(), faceLoops, faceData(), hasColor, hasMaterial);
    return engine.convert(result, solid);
  }
};

// The unit cube, its faces wound outwards (or inwards).
Mesh unitCube(bool outwards = true)
{
  Mesh m;
  // Corner i takes x, y and z from its bits 0, 1 and 2. For example, i = 6 is (0, 1, 1).
  for (int i = 0; i < 8; ++i)
    m.point(i & 1, (i >> 1) & 1, (i >> 2) & 1);
  // Each loop runs counterclockwise seen from outside. For example, the bottom loop {0, 2, 3, 1}
  // goes (0,0,0), (0,1,0), (1,1,0), (1,0,0); its first two steps are +y then +x, and their cross
  // product points down, out of the cube.
  const std::initializer_list<OdInt32> outward[] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                    {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : outward)
  {
    if (outwards)
      m.face(f);
    else
    {
      // Reversing the corner order turns each face's normal inwards while keeping the same
      // corners.
      std::vector<OdInt32> r(f.begin(), f.end());
      m.face({r[3], r[2], r[1], r[0]});
    }
  }
  return m;
}

// The body of a conversion result, as ACIS data; null without one.
std::unique_ptr<ACIS::File> bodyOfResult(const OdRxObjectPtr& result)
{
  // The cast yields null when the result is not modeler geometry; the caller then sees no body.
  OdModelerGeometryPtr g = OdModelerGeometry::cast(result.get());
  if (g.isNull())
    return nullptr;
  // The geometry is wrapped in a body entity because bodyOfEntity reads ACIS data from an entity.
  OdDbBodyPtr holder = OdDbBody::createObject();
  holder->setBody(g);
  return bodyOfEntity(holder);
}

#ifdef MORV_HAVE_OCCT_CHECK
// Records a failure when there is no body or OpenCASCADE rejects it. With no body it returns an
// empty check, so the caller's counts fail as expectations instead of crashing.
acistest::OcctCheck checked(const OdRxObjectPtr& result)
{
  std::unique_ptr<ACIS::File> body = bodyOfResult(result);
  EXPECT_TRUE(body);
  if (!body)
    return acistest::OcctCheck();
  acistest::OcctCheck check = acistest::checkWithOcct(*body);
  EXPECT_TRUE(check.valid) << check.problem;
  return check;
}
#endif

class MeshToBody : public WithCreatorService
{
};

struct CubeCase
{
  const char* name;
  bool outwards;
  bool solid;
};

class CubeMesh : public WithCreatorService, public ::testing::WithParamInterface<CubeCase>
{
};

// Six quads close into one shell of six faces; faces wound inwards are turned for a solid, so both windings give
// volume 1, and a surface keeps the winding as given.
TEST_P(CubeMesh, GivesOneShellOfSixFaces)
{
  OdRxObjectPtr result;
  ASSERT_EQ(unitCube(GetParam().outwards).convert(result, GetParam().solid), eOk);
  std::unique_ptr<ACIS::File> body = bodyOfResult(result);
  ASSERT_TRUE(body);
  // A solid should come back as body type 2 and a surface as body type 4.
  EXPECT_EQ(body->bodyType(), GetParam().solid ? 2 : 4);
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck check = acistest::checkWithOcct(*body);
  EXPECT_TRUE(check.valid) << check.problem;
  EXPECT_EQ(check.faceAreas.size(), 6u);
  // Twelve edges, not twenty-four: every cube edge is shared by two quads and must be merged into
  // one edge.
  EXPECT_EQ(check.edgeLengths.size(), 12u);
  EXPECT_NEAR(check.area, 6.0, 1e-9);
  if (GetParam().solid)
  {
    EXPECT_NEAR(check.volume, 1.0, 1e-9);
  }
#endif
}

const CubeCase kCubes[] = {{"OutwardsSolid", true, true},
                           {"InwardsSolid", false, true},
                           {"OutwardsSurface", true, false}};
INSTANTIATE_TEST_SUITE_P(Windings, CubeMesh, ::testing::ValuesIn(kCubes),
                         [](const ::testing::TestParamInfo<CubeCase>& info) { return std::string(info.param.name); });

TEST_F(MeshToBody, ANonPlanarQuadBecomesTwoTrianglesSharingTheDiagonal)
{
  Mesh m;
  m.point(0, 0, 0);
  m.point(1, 0, 0);
  // Lifting this corner to z = 0.5 takes the quad off any plane, so it cannot stay one planar
  // face.
  m.point(1, 1, 0.5);
  m.point(0, 1, 0);
  m.face({0, 1, 2, 3});
  OdRxObjectPtr result;
  ASSERT_EQ(m.convert(result, false), eOk);
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck check = checked(result);
  EXPECT_EQ(check.faceAreas.size(), 2u);
  // The four outer edges plus the one diagonal both triangles use.
  EXPECT_EQ(check.edgeLengths.size(), 5u);
#endif
}

// Indices whose products collide (2 x 6 and 3 x 4, and 0 times anything) still give their own edges; products
// past the 32-bit range are keys like any other.
TEST_F(MeshToBody, EdgesAreTheirVertexPairsWhateverTheirIndexProducts)
{
  Mesh m;
  for (int i = 0; i < 7; ++i)
    m.point(std::cos(i), std::sin(i), 0);
  // The two faces share only vertex 0. Edge keys built from index products would collide here: 2 x
  // 6 and 3 x 4 both give 12, and every edge from vertex 0 gives 0. Six distinct edges are
  // expected.
  m.face({0, 2, 6});
  m.face({0, 3, 4});
  OdRxObjectPtr result;
  ASSERT_EQ(m.convert(result, false), eOk);
#ifdef MORV_HAVE_OCCT_CHECK
  EXPECT_EQ(checked(result).edgeLengths.size(), 6u);
#endif

  Mesh big;
  // Filler points pad the array so the used indices are large.
  big.points.resize(70000, OdGePoint3d(5, 5, 5));
  // 46341 x 46342 exceeds 2^31 - 1, and 69999 x 69998, about 4.9e9, also exceeds 2^32.
  big.points[46341] = OdGePoint3d(0, 0, 0);
  big.points[46342] = OdGePoint3d(1, 0, 0);
  big.points[69999] = OdGePoint3d(0, 1, 0);
  big.points[69998] = OdGePoint3d(1, 1, 0);
  big.face({46341, 46342, 69999});
  big.face({46342, 69998, 69999});
  ASSERT_EQ(big.convert(result, false), eOk);
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck check = checked(result);
  EXPECT_EQ(check.faceAreas.size(), 2u);
  // Three edges per triangle minus the shared edge 46342-69999 gives 5.
  EXPECT_EQ(check.edgeLengths.size(), 5u);  // the diagonal shared
  EXPECT_NEAR(check.area, 1.0, 1e-12);
#endif
}

TEST_F(MeshToBody, AnOpenMeshIsASurfaceButNoSolid)
{
  Mesh m = unitCube();
  // Drops the top face's loop only, leaving the cube open on one side.
  m.faceLoops.removeLast();
  OdRxObjectPtr result;
  // An open mesh cannot close into a solid, and the result must stay null when the conversion
  // fails.
  EXPECT_EQ(m.convert(result, true), eNotClosedBody);
  EXPECT_TRUE(result.isNull());
  ASSERT_EQ(m.convert(result, false), eOk);
#ifdef MORV_HAVE_OCCT_CHECK
  // Five unit faces remain.
  EXPECT_NEAR(checked(result).area, 5.0, 1e-9);
#endif
}

TEST_F(MeshToBody, AFaceWithAHoleKeepsItsHole)
{
  Mesh m;
  // The outer square runs counterclockwise and the hole clockwise; the area is 16 - 4 = 12.
  const double outer[][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, inner[][2] = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
  for (const auto& p : outer)
    m.point(p[0], p[1], 0);
  for (const auto& p : inner)
    m.point(p[0], p[1], 0);
  m.face({0, 1, 2, 3});
  m.hole({4, 5, 6, 7});
  OdRxObjectPtr result;
  ASSERT_EQ(m.convert(result, false), eOk);
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck check = checked(result);
  EXPECT_EQ(check.faceAreas.size(), 1u);
  EXPECT_NEAR(check.area, 12.0, 1e-9);
#endif
}

// A face whose last loop is dropped goes with all its loops: a neighbour reaching it over a shared edge would
// reach a freed record.
TEST_F(MeshToBody, ADroppedFaceLeavesNoCoedgeBehind)
{
  Mesh m;
  m.point(0, 0, 0);
  m.point(1, 0, 0);
  m.point(1, 1, 0);
  m.point(0, 1, 0);
  m.point(0, -1, 0);
  m.point(2, 0, 0);
  m.point(3, 0, 0);
  m.face({0, 1, 2, 3});
  // Points 1, 5 and 6 are (1,0,0), (2,0,0) and (3,0,0). Their hole loop has no plane, so the whole
  // first face is dropped.
  m.hole({1, 5, 6});  // on one line: no plane, no triangles
  // This triangle at (1,0), (0,0), (0,-1) has area 0.5 and is the only face expected to survive.
  m.face({1, 0, 4});  // shares 0-1 with the dropped face
  OdRxObjectPtr result;
  ASSERT_EQ(m.convert(result, false), eOk);
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck check = checked(result);
  EXPECT_EQ(check.faceAreas.size(), 1u);
  EXPECT_NEAR(check.area, 0.5, 1e-12);
#endif
  // A mesh of nothing but such faces has nothing to build.
  m.faceLoops.removeLast();
  // After removing the triangle only the dropped face remains, so nothing can be built.
  EXPECT_EQ(m.convert(result, false), eInvalidInput);
}

TEST_F(MeshToBody, FaceColoursAndMaterialsReachFacesAndEdges)
{
  Mesh m = unitCube();
  m.hasColor[0] = true;
  m.colors[0].setRGB(10, 20, 30);
  m.hasMaterial[1] = true;
  // An arbitrary pointer-sized value, expected back unchanged as the face's material id.
  m.materials[1] = reinterpret_cast<OdDbStub*>(OdIntPtr(0x12345));
  OdRxObjectPtr result;
  ASSERT_EQ(m.convert(result, true), eOk);
  std::unique_ptr<ACIS::File> body = bodyOfResult(result);
  ASSERT_TRUE(body);
  int coloured = 0, withMaterial = 0, colouredEdges = 0;
  for (int i = 1; i <= 6; ++i)
  {
    OdArray<OdUInt32> ids;
    // Subentity ids are counted from 1.
    const ACIS::Entity* face = body->GetEntBySubId(OdDb::kFaceSubentType, i);
    if (body->evaluateAttributeIDs(face, kAcisDataColor, kAcisArrFirstFace, ids) == eOk)
    {
      ++coloured;
      EXPECT_EQ(ids.size(), 3u);
    }
    if (body->evaluateAttributeIDs(face, kAcisDataMaterial, kAcisArrFirstFace, ids) == eOk)
    {
      ++withMaterial;
      EXPECT_EQ(ids[0], 0x12345u);
    }
  }
  for (int i = 1; i <= 12; ++i)
  {
    OdArray<OdUInt32> ids;
    if (body->evaluateAttributeIDs(body->GetEntBySubId(OdDb::kEdgeSubentType, i), kAcisDataColor,
                                   kAcisArrFirstEdge, ids) == eOk)
      ++colouredEdges;
  }
  EXPECT_EQ(coloured, 1);
  EXPECT_EQ(withMaterial, 1);
  // Four edges carry the colour, as many as the coloured quad has.
  EXPECT_EQ(colouredEdges, 4);
}

struct BadMesh
{
  const char* name;
  void (*spoil)(Mesh&);
};

class BadMeshInput : public WithCreatorService, public ::testing::WithParamInterface<BadMesh>
{
};

TEST_P(BadMeshInput, Answers5AndBuildsNothing)
{
  // Each case spoils one rule of an otherwise valid cube. Both the solid and the surface
  // conversion must reject it and leave the result null.
  Mesh m = unitCube();
  GetParam().spoil(m);
  OdRxObjectPtr result;
  EXPECT_EQ(m.convert(result, true), eInvalidInput);
  EXPECT_TRUE(result.isNull());
  EXPECT_EQ(m.convert(result, false), eInvalidInput);
  EXPECT_TRUE(result.isNull());
}

// For example, CountPastTheList claims 5 indices for face 1 when only 4 follow, and LoopOfTwo
// replaces face 2 with the loop [2, 0, 1].
const BadMesh kBadMeshes[] = {
    {"LoopOfTwo", [](Mesh& m) { m.faceLoops[2] = OdArray<OdInt32>(); m.faceLoops[2].append(2); m.faceLoops[2].append(0); m.faceLoops[2].append(1); }},
    {"IndexPastThePoints", [](Mesh& m) { m.faceLoops[3][2] = 8; }},
    {"NegativeIndex", [](Mesh& m) { m.faceLoops[3][2] = -1; }},
    {"CountPastTheList", [](Mesh& m) { m.faceLoops[1][0] = 5; }},
    {"HugeCount", [](Mesh& m) { m.faceLoops[1][0] = std::numeric_limits<OdInt32>::max(); }},
    {"NoFaces", [](Mesh& m) { m.faceLoops.clear(); }},
    {"ColourFlagsShort", [](Mesh& m) { m.hasColor.removeLast(); }},
    {"MaterialFlagsShort", [](Mesh& m) { m.hasMaterial.removeLast(); }},
    {"ColourWithoutColours", [](Mesh& m) { m.hasColor[0] = true; m.colors.clear(); }},
    {"NotFinitePoint", [](Mesh& m) { m.points[7].z = std::numeric_limits<double>::quiet_NaN(); }},
    {"OnlyALoopOnALine", [](Mesh& m) {
       // Clearing the flags together with the loops keeps all per-face arrays the same length, so
       // the only fault left is the loop {0, 1, 0, 1}, which touches just two points.
       m.faceLoops.clear();
       m.hasColor.clear();
       m.hasMaterial.clear();
       m.face({0, 1, 0, 1});
     }},
};
INSTANTIATE_TEST_SUITE_P(Kinds, BadMeshInput, ::testing::ValuesIn(kBadMeshes),
                         [](const ::testing::TestParamInfo<BadMesh>& info) { return std::string(info.param.name); });

// Meshes of bodies as convertToMesh gives them, fed back through the engine as solids: the bodies made enclose
// the mesh's own signed volume and are read back from their SAT; a body with a void keeps it as a second shell.
class MeshRoundTrip : public WithCreatorService
{
protected:
  ImplClassRegistered m_registered;
};

TEST_F(MeshRoundTrip, BodiesOfMeshesEncloseTheMeshesVolume)
{
  struct Case
  {
    const char* name;
    ACIS::File* body;
    int shells;
  };
  // Each case carries the ACIS data that setAcisFile hands to the geometry below.
  std::vector<Case> cases = {{"sphere", newSphere(2), 1}, {"box", newBox(4, 2, 3), 1}};
  // The corpus's hollow box (sample01's second body, a box with a box-shaped void): two shells.
  const std::string sample = acistest::corpusDir() + "/sample01.sat";
  OdArray<ACIS::File*> sampleBodies;
  // The corpus case is added only when a corpus directory is set and the sample is non-empty and
  // reads; otherwise just the sphere and the box run. Every body read from the sample except index
  // 1 is deleted here.
  if (!acistest::corpusDir().empty() && !acistest::readFileBytes(sample).empty() &&
      ACIS::File::In(acistest::streamOf(acistest::readFileBytes(sample)).get(), nullptr, true, sampleBodies, nullptr))
  {
    for (unsigned i = 0; i < sampleBodies.size(); ++i)
      if (i == 1)
        cases.push_back({"hollow box of the corpus", sampleBodies[i], 2});
      else
        delete sampleBodies[i];
  }
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdModelerGeometryImpl> g = OdModelerGeometryImpl::createObject();
    g->setAcisFile(c.body);
    const OdModelerGeometry::MeshFaceterSettings settings{0.01, 15.0, 0.0, 0.0, 0};
    CollectedMesh collected;
    ASSERT_EQ(g->convertToMesh(&settings, collected.vertices, collected.faces, collected.faceData), eOk);
    Mesh m;
    m.points = collected.vertices;
    double volume = 0;
    for (unsigned i = 0; i + 3 < collected.faces.size(); i += 4)
    {
      // The faceted mesh is expected to consist of triangles only, which is why the loop steps by
      // 4.
      ASSERT_EQ(3, collected.faces[i]);
      const OdInt32 a = collected.faces[i + 1], b = collected.faces[i + 2], d = collected.faces[i + 3];
      // Degenerate triangles are left out of both the mesh and the volume sum, so both sides
      // measure the same set of facets.
      if (a == b || b == d || d == a)
        continue;  // a facet closing into a pole
      m.face({a, b, d});
      volume += m.points[a].asVector().dotProduct(m.points[b].asVector().crossProduct(m.points[d].asVector())) / 6;
    }
    OdRxObjectPtr result;
    ASSERT_EQ(eOk, m.convert(result, true));
    std::unique_ptr<ACIS::File> body = bodyOfResult(result);
    ASSERT_TRUE(body);
    EXPECT_EQ(2, body->bodyType());
#ifdef MORV_HAVE_OCCT_CHECK
    acistest::OcctCheck check = acistest::checkWithOcct(*body);
    EXPECT_TRUE(check.valid) << check.problem;
    // The tolerance is relative: 1e-9 of the volume.
    EXPECT_NEAR(volume, check.volume, 1e-9 * volume);
    EXPECT_EQ(c.shells, check.shells);
#endif
  }
}

TEST_F(MeshToBody, WithoutACreatorAnswers10)
{
  // With no creator service registered, the engine answers eInvalidIndex.
  HostModelerGeometryCreator::unregisterService();
  OdRxObjectPtr result;
  EXPECT_EQ(unitCube().convert(result, true), eInvalidIndex);
  EXPECT_TRUE(result.isNull());
}

// A creator service whose creator cannot set up a brep builder.
class NoBuilderCreator : public OdModelerGeometryCreator
{
public:
  OdResult createModeler(OdArray<OdModelerGeometryPtr>&, OdStreamBuf*, OdAuditInfo*, bool, bool, int) override
  {
    return eNotImplemented;
  }
  OdResult createSat(const OdArray<OdDbEntityPtr>&, OdStreamBuf*, int, bool) override { return eNotImplemented; }
  OdResult createSat(const OdArray<OdModelerGeometryPtr>&, OdStreamBuf*, int, bool) override { return eNotImplemented; }
  OdResult createFromCurves(const OdArray<OdDbCurve*>&, OdArray<OdModelerGeometryPtr>&) override
  {
    return eNotImplemented;
  }
  // Only this answer is exercised: convert should hand back eNotApplicable unchanged.
  OdResult initBrepBuilder(OdBrepBuilder&, BrepType) override { return eNotApplicable; }
};

TEST_F(MeshToBody, ACreatorThatCannotSetUpABuilderGivesItsAnswer)
{
  HostModelerGeometryCreator::unregisterService();
  OdRxClass* service = newOdRxClass(OdString(L"NoBuilderCreator"), OdModelerGeometryCreator::desc(),
                                    []() -> OdRxObjectPtr { return OdRxObjectImpl<NoBuilderCreator>::createObject(); });
  // Registered under the service name the engine looks up.
  odrxServiceDictionary()->putAt(OdString(L"OdModelerGeometryCreator"), service);
  OdRxObjectPtr result;
  // EXPECT rather than ASSERT is used here, so the cleanup below always runs.
  EXPECT_EQ(eNotApplicable, unitCube().convert(result, true));
  EXPECT_TRUE(result.isNull());
  // Removes and frees the class so it does not outlive this test.
  odrxServiceDictionary()->remove(OdString(L"OdModelerGeometryCreator"));
  deleteOdRxClass(service);
}

TEST_F(MeshToBody, GeometryConvertsAMeshForSolidsAndSurfacesOnly)
{
  Mesh m = unitCube();
  // Taken once; it keeps pointing at the cube's colour and material arrays, which the later flag
  // edits never reallocate.
  OdGiFaceData data = m.faceData();
  OdSmartPtr<NrGeometry> g = OdRxObjectImpl<NrGeometry>::createObject();
  // Starting from a sphere lets the later failures show that this object keeps its own body.
  g->setAcisFile(newSphere(1));
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  ASSERT_EQ(g->convertTo(m.points, OdArray<OdInt32>(), m.faceLoops, data, m.hasColor, m.hasMaterial, solid), eOk);
  std::unique_ptr<ACIS::File> body = bodyOfEntity(solid);
  ASSERT_TRUE(body);
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck check = acistest::checkWithOcct(*body);
  EXPECT_TRUE(check.solid) << check.problem;
  EXPECT_NEAR(check.volume, 1.0, 1e-9);
#endif
  OdDbSurfacePtr surface = OdDbSurface::createObject();
  EXPECT_EQ(g->convertTo(m.points, OdArray<OdInt32>(), m.faceLoops, data, m.hasColor, m.hasMaterial, surface), eOk);
  EXPECT_FALSE(surface->body().isNull());

  // Another target, no target, flags of another length: 5, and this object keeps its sphere.
  OdDbRegionPtr region = OdDbRegion::createObject();
  // A region is not a solid or surface target, so it is rejected and receives no body.
  EXPECT_EQ(g->convertTo(m.points, OdArray<OdInt32>(), m.faceLoops, data, m.hasColor, m.hasMaterial, region),
            eInvalidInput);
  EXPECT_TRUE(region->body().isNull());
  EXPECT_EQ(g->convertTo(m.points, OdArray<OdInt32>(), m.faceLoops, data, m.hasColor, m.hasMaterial, nullptr),
            eInvalidInput);
  // The colour flags are now one longer than the faces.
  m.hasColor.append(false);
  EXPECT_EQ(g->convertTo(m.points, OdArray<OdInt32>(), m.faceLoops, data, m.hasColor, m.hasMaterial, solid),
            eInvalidInput);
  EXPECT_FALSE(g->isNull());
  EXPECT_NE(g->file()->GetEntBySubId(OdDb::kFaceSubentType, 1), nullptr);
  // An open mesh for a solid: the engine's 225, the solid keeps its body.
  m.hasColor.removeLast();
  m.hasColor.removeLast();
  m.hasMaterial.removeLast();
  m.faceLoops.removeLast();
  EXPECT_EQ(g->convertTo(m.points, OdArray<OdInt32>(), m.faceLoops, data, m.hasColor, m.hasMaterial, solid),
            eNotClosedBody);
  // The solid keeps the cube body it received from the first conversion.
  EXPECT_FALSE(solid->body().isNull());
}

}  // namespace
