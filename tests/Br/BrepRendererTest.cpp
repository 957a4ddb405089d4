// The renderer's tessellation of real bodies: shaded draws close up and keep the volume within the deflection, one
// shell per face with its marker and colour, edges and isolines on their geometry, long facet edges split, the
// cache kept, moved and dropped, and bodies that cannot be tessellated refused.
#include "AcisFile.h"
#include "AcisTopology.h"
#include "BrBrep.h"
#include "BrepRenderer.h"
#include "GiDummyGeometry.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GeMatrix3d.h"
#include "IBrEntities.h"
#include "AcisTestSupport.h"
#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include "MemoryStream.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <map>
#include <set>
#include <memory>
#include <tuple>

namespace
{
const double kPi = 3.14159265358979323846;

// A case's name as a test name: its characters other than letters and digits become underscores.
template <class Case> std::string caseName(const ::testing::TestParamInfo<Case>& i)
{
  std::string n = i.param.name;
  for (char& c : n)
    if (!isalnum((unsigned char)c))
      c = '_';
  return n;
}

struct Primitive
{
  const char* name;
  std::function<void(ACIS::File&)> make;
  int faces;
  double volume, area;
};

// A body read from a SAT file (a header of 7.0 put before its records when it has none).
std::function<void(ACIS::File&)> satFile(const std::string& path)
{
  return [path](ACIS::File& f) {
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::ostringstream text;
    if (!std::isdigit(in.peek()))
      text << "700 0 1 0 \n7 Morvane 8 ACIS 7.0 24 Mon Dec 14 06:41:15 2026 \n1 1e-06 1e-10 \n";
    text << in.rdbuf();
    const std::string bytes = text.str();
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    stream->putBytes(bytes.data(), OdUInt32(bytes.size()));
    stream->rewind();
    ASSERT_TRUE(f.In(stream.get(), nullptr, false, nullptr, true));
  };
}

// A body pinned in the test data.
std::function<void(ACIS::File&)> pinned(const std::string& name)
{
  const char* data = std::getenv("MORV_TEST_DATA");
  return satFile(std::string(data ? data : ".") + "/acis/" + name);
}

// A disc of radius 0.5 swept round one turn of a helix of radius 4 rising 6: its side is one spline, a single span
// each way, closed round the tube. Volume and area: the disc's along the helix's length.
const double kHelixLength = std::sqrt(8 * kPi * 8 * kPi + 36.0);

// A lemon (a torus of negative major radius): the arc of a circle of radius r, whose centre lies a from the axis on
// its far side, turned about the axis. Its volume and area between the heights z0 and z1 (from its equator).
double lemonVolume(double a, double r, double z0, double z1)
{
  auto integral = [&](double z) {
    return (r * r + a * a) * z - z * z * z / 3 - a * (z * std::sqrt(r * r - z * z) + r * r * std::asin(z / r));
  };
  return kPi * (integral(z1) - integral(z0));
}
double lemonArea(double a, double r, double z0, double z1)
{
  return 2 * kPi * r * ((z1 - z0) - a * (std::asin(z1 / r) - std::asin(z0 / r)));
}
// The lemons of the test data: a = 1, r = 2, so the tips lie sqrt(3) above and below the equator of radius 1.
const double kLemonTip = std::sqrt(3.0);

const Primitive kPrimitives[] = {
  {"box", [](ACIS::File& f) { f.CreateBox(1, 2, 3); }, 6, 6, 22},
  {"cylinder", [](ACIS::File& f) { f.CreateFrustum(4, 2, 2, 2); }, 3, 16 * kPi, 24 * kPi},
  {"cone", [](ACIS::File& f) { f.CreateFrustum(3, 4, 4, 0); }, 2, 16 * kPi, 16 * kPi + 20 * kPi},
  {"cone with a point edge", pinned("builds/ConeWithApex.sat"), 2, kPi, kPi + kPi * std::sqrt(10.0)},
  // The same solids on surfaces turned toward their axis (a negative cosine), used by reversed faces.
  {"cylinder of negative cosine", pinned("builds/ReversedCylinder.sat"), 3, 4.5 * kPi, 10.5 * kPi},
  {"cone of negative cosine", pinned("builds/ReversedCone.sat"), 2, kPi, kPi + kPi * std::sqrt(10.0)},
  // As a writer of 6.0 puts it, with the sense word after the scale that 6.0 does not have.
  {"cone of 6_0 with a sense word", pinned("Cone600SenseWord.sat"), 2, kPi, kPi + kPi * std::sqrt(10.0)},
  {"elliptic frustum", [](ACIS::File& f) { f.CreateFrustum(2, 2, 1, 1); }, 3, -1, -1},
  {"sphere", [](ACIS::File& f) { f.CreateSphere(2); }, 1, 4 * kPi * 8 / 3, 16 * kPi},
  {"torus", [](ACIS::File& f) { f.CreateTorus(5, 1); }, 1, 10 * kPi * kPi, 20 * kPi * kPi},
  {"wedge", [](ACIS::File& f) { f.CreateWedge(2, 2, 2); }, 5, 4, 12 + 4 * std::sqrt(2.0)},
  {"tube round a helix", pinned("TubeRoundAHelix.sat"), 3, kPi * 0.25 * kHelixLength, kPi * kHelixLength + kPi * 0.5},
  // A whole lemon (one face without loops) and its upper half closed by a disc over its equator.
  {"lemon", pinned("LemonTorus.sat"), 1, lemonVolume(1, 2, -kLemonTip, kLemonTip), lemonArea(1, 2, -kLemonTip, kLemonTip)},
  {"half lemon", pinned("HalfLemonTorus.sat"), 2, lemonVolume(1, 2, 0, kLemonTip),
   lemonArea(1, 2, 0, kLemonTip) + kPi},
  // Its band between the heights -1 and 1 (circles of radius sqrt(3) - 1) closed by two discs.
  {"lemon band", pinned("BarrelLemonTorus.sat"), 3, lemonVolume(1, 2, -1, 1),
   lemonArea(1, 2, -1, 1) + 2 * kPi * (4 - 2 * std::sqrt(3.0))},
};

// A renderer whose module record gives the deflection (no lazy deviation).
struct Renderer
{
  TessellationParams module{true};
  OdBrepRendererImpl renderer;
  ACIS::File file;
  OdBrBrep brep;

  explicit Renderer(const std::function<void(ACIS::File&)>& make, double deflection = 1e-3)
  {
    OdBrepRendererTestHooks::reset();
    make(file);
    module.surfaceTolerance = deflection;
    renderer.setTessellationParams(&module);
    brep.set(&file);
    renderer.setBrep(brep);
    renderer.enableCache();
  }
};

// The captured shells as one mesh, points merged where they coincide.
struct Mesh
{
  std::vector<OdGePoint3d> points;
  std::vector<std::array<int, 3>> triangles;

  explicit Mesh(const OdGiCaptureDraw& draw)
  {
    std::map<std::tuple<double, double, double>, int> index;
    for (const OdGiCaptureDraw::Shell& s : draw.shells)
    {
      std::vector<int> ids;
      for (const OdGePoint3d& p : s.vertices)
      {
        auto key = std::make_tuple(p.x, p.y, p.z);
        auto found = index.find(key);
        if (found == index.end())
        {
          found = index.emplace(key, int(points.size())).first;
          points.push_back(p);
        }
        ids.push_back(found->second);
      }
      for (unsigned i = 0; i + 3 < s.faces.size(); i += 4)
      {
        EXPECT_EQ(3, s.faces[i]);
        triangles.push_back({ids[s.faces[i + 1]], ids[s.faces[i + 2]], ids[s.faces[i + 3]]});
      }
    }
  }

  // Every edge is used once each way: closed and consistently turned. Degenerate triangles are left out.
  bool closed() const
  {
    std::map<std::pair<int, int>, int> uses;
    for (const auto& t : triangles)
    {
      if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0])
        continue;
      for (int k = 0; k < 3; ++k)
        ++uses[std::make_pair(t[k], t[(k + 1) % 3])];
    }
    for (const auto& u : uses)
      if (u.second != 1 || uses.count(std::make_pair(u.first.second, u.first.first)) == 0)
        return false;
    return true;
  }

  double volume() const
  {
    double v = 0;
    for (const auto& t : triangles)
    {
      const OdGeVector3d a = points[t[0]].asVector(), b = points[t[1]].asVector(), c = points[t[2]].asVector();
      v += a.dotProduct(b.crossProduct(c)) / 6;
    }
    return v;
  }

  // The centre of the enclosed volume (tetrahedra from the origin).
  OdGePoint3d centre() const
  {
    OdGeVector3d moment;
    double v = 0;
    for (const auto& t : triangles)
    {
      const OdGeVector3d a = points[t[0]].asVector(), b = points[t[1]].asVector(), c = points[t[2]].asVector();
      const double piece = a.dotProduct(b.crossProduct(c)) / 6;
      moment += (a + b + c) * (piece / 4);
      v += piece;
    }
    return OdGePoint3d::kOrigin + moment / v;
  }

  OdGeExtents3d box() const
  {
    OdGeExtents3d out;
    for (const OdGePoint3d& p : points)
      out.addPoint(p);
    return out;
  }

  double area() const
  {
    double s = 0;
    for (const auto& t : triangles)
      s += (points[t[1]] - points[t[0]]).crossProduct(points[t[2]] - points[t[0]]).length() / 2;
    return s;
  }

  double longestEdge() const
  {
    double longest = 0;
    for (const auto& t : triangles)
      for (int k = 0; k < 3; ++k)
        longest = std::max(longest, points[t[k]].distanceTo(points[t[(k + 1) % 3]]));
    return longest;
  }
};

// No triangle of the draw joins a point to itself (at a pole or an apex, where the mesher leaves such triangles).
void expectNoTriangleJoinsAPointToItself(const OdGiCaptureDraw& draw)
{
  for (const OdGiCaptureDraw::Shell& shell : draw.shells)
    for (unsigned k = 0; k + 3 < shell.faces.size(); k += 4)
      for (int corner = 0; corner < 3; ++corner)
        EXPECT_FALSE(shell.vertices[shell.faces[k + 1 + corner]].isEqualTo(
            shell.vertices[shell.faces[k + 1 + (corner + 1) % 3]], OdGeTol(0.0)))
            << "face " << shell.marker / 4 << ", triangle " << k / 4 << ", corners " << corner << " and "
            << (corner + 1) % 3;
}

class Shaded : public ::testing::TestWithParam<Primitive>
{
protected:
  void SetUp() override { OdBrepRendererTestHooks::reset(); }
};
}  // namespace

TEST_P(Shaded, DrawsAreClosedAndKeepTheVolumeWithinTheDeflection)
{
  const Primitive& p = GetParam();
  for (double deflection : {1e-2, 1e-3})
  {
    SCOPED_TRACE(deflection);
    Renderer r(p.make, deflection);
    OdGiCaptureDraw draw;
    ASSERT_TRUE(r.renderer.draw(&draw, OdBrepRendererImpl::kShaded, nullptr));
    ASSERT_EQ(size_t(p.faces), draw.shells.size()) << "one shell per face";
    for (size_t i = 0; i < draw.shells.size(); ++i)
      EXPECT_EQ(OdGsMarker((i + 1) * 4 + 1), draw.shells[i].marker);
    expectNoTriangleJoinsAPointToItself(draw);
    Mesh mesh(draw);
    EXPECT_TRUE(mesh.closed());
    if (p.volume < 0)
      continue;
    // Facets lie within the deflection of the surface, so the volumes differ by at most area x deflection.
    EXPECT_NEAR(p.volume, mesh.volume(), p.area * deflection * 1.01);
    // Chords within d of a surface of radius r fall short of its area by about d / 3r of it, under area x d for
    // these bodies (the tube's radius, a half, is the least but at the cones' tips).
    EXPECT_NEAR(p.area, mesh.area(), p.area * deflection);
  }
}

INSTANTIATE_TEST_SUITE_P(Primitives, Shaded, ::testing::ValuesIn(kPrimitives),
                         caseName<Primitive>);

TEST(BrepRenderer, FacesAndEdgesCarryTheirColoursAndTheDrawGetsItsTraitsBack)
{
  Renderer r([](ACIS::File& f) {
    f.CreateFrustum(4, 2, 2, 2);
    f.SetColor(0, 3, 1, false);
    OdArray<OdIBrEdge*> edges;
    f.brEdges(edges);
    f.SetSubentColor(dynamic_cast<ACIS::Entity*>(edges[0]), 0, 5, 1, false);
  });
  OdGiCaptureDraw draw;
  draw.setTrueColor(OdCmEntityColor(1, 2, 3));
  draw.setSelectionMarker(77);
  ASSERT_TRUE(r.renderer.draw(&draw, OdBrepRendererImpl::kShaded | OdBrepRendererImpl::kEdges, nullptr));
  ASSERT_EQ(3u, draw.shells.size());
  for (const OdGiCaptureDraw::Shell& s : draw.shells)
    EXPECT_EQ(3, s.color.colorIndex());
  ASSERT_EQ(2u, draw.curves.size());
  EXPECT_EQ(OdGsMarker(1 * 4 + 2), draw.curves[0].marker);
  EXPECT_EQ(OdGsMarker(2 * 4 + 2), draw.curves[1].marker);
  // The circles' polylines lie on them.
  for (const OdGiCaptureDraw::Curve& c : draw.curves)
  {
    ASSERT_GT(c.points.size(), 8u);
    for (const OdGePoint3d& p : c.points)
      EXPECT_NEAR(2.0, std::hypot(p.x, p.y), 1e-6);
  }
  EXPECT_EQ(OdCmEntityColor(1, 2, 3).color(), draw.trueColor().color());
  EXPECT_EQ(77, draw.selectionMarker());
}

TEST(BrepRenderer, IsolinesLieOnTheirFacesAndFollowTheCounts)
{
  Renderer r([](ACIS::File& f) { f.CreateFrustum(4, 2, 2, 2); });
  struct Case
  {
    OdUInt32 first, second;
  } cases[] = {{2, 3}, {0, 4}, {5, 0}};
  for (const Case& c : cases)
  {
    OdGiCaptureDraw draw;
    OdBrepRendererImpl::NumIsolines counts(c.first, c.second);
    ASSERT_TRUE(r.renderer.draw(&draw, OdBrepRendererImpl::kIsolines, &counts));
    // Only the side is curved: each count gives whole lines on it, the planar ends none.
    EXPECT_EQ(size_t(c.first + c.second), draw.curves.size());
    for (const OdGiCaptureDraw::Curve& line : draw.curves)
    {
      EXPECT_EQ(draw.curves[0].marker, line.marker) << "all on the side";
      EXPECT_EQ(1, line.marker % 4);
      for (const OdGePoint3d& p : line.points)
      {
        EXPECT_NEAR(2.0, std::hypot(p.x, p.y), 1e-9);
        EXPECT_LE(std::fabs(p.z), 2.0 + 1e-9);
      }
    }
  }
}

TEST(BrepRenderer, LongFacetEdgesAreSplitAndTheMeshStaysClosed)
{
  Renderer r([](ACIS::File& f) { f.CreateBox(4, 2, 3); });
  r.module.maxFacetEdgeLength = 0.7;
  OdGiCaptureDraw draw;
  ASSERT_TRUE(r.renderer.draw(&draw, OdBrepRendererImpl::kShaded, nullptr));
  Mesh mesh(draw);
  EXPECT_LE(mesh.longestEdge(), 0.7);
  EXPECT_TRUE(mesh.closed());
  EXPECT_NEAR(24.0, mesh.volume(), 1e-9);
}

TEST(BrepRenderer, LongFacetEdgesAreCutNoFinerThanTheBodysSizeJustifies)
{
  // A bar 1e12 long with the default limit of 1e5: cut to the limit asked, its long faces would take 4^16 times their
  // triangles (the cutting used to run out of memory); cut no finer than a 64th of its size, six rounds do.
  const double length = 1e12;
  Renderer r([&](ACIS::File& f) { f.CreateBox(length, 1, 1); });
  r.module.maxFacetEdgeLength = 1e5;
  r.renderer.setTessellationParams(&r.module);
  OdGiCaptureDraw draw;
  ASSERT_TRUE(r.renderer.draw(&draw, OdBrepRendererImpl::kShaded, nullptr));
  Mesh mesh(draw);
  EXPECT_TRUE(mesh.closed());
  EXPECT_NEAR(length, mesh.volume(), length * 1e-9);
  EXPECT_LE(mesh.longestEdge(), std::sqrt(length * length + 2) / 64 * (1 + 1e-12));
  EXPECT_LT(mesh.triangles.size(), 4u * 4096u * 4u);
}

TEST(BrepRenderer, TheDeflectionComesFromTheRecordElseTheLazyDeviation)
{
  auto triangles = [](Renderer& r, double drawDeviation) {
    OdGiCaptureDraw draw;
    draw.deviationValue = drawDeviation;
    EXPECT_TRUE(r.renderer.draw(&draw, OdBrepRendererImpl::kShaded, nullptr));
    return Mesh(draw).triangles.size();
  };
  Renderer r([](ACIS::File& f) { f.CreateSphere(10); }, 0.0);
  r.renderer.setLazyDeviation(1.0);
  const size_t coarse = triangles(r, 0.5);
  r.renderer.setLazyDeviation(10.0);  // a finer facet resolution divides the draw's deviation
  const size_t fine = triangles(r, 0.5);
  EXPECT_GT(fine, coarse * 4);
  EXPECT_EQ(2, OdBrepRendererTestHooks::record().tessellations);
  // The same settings again: the cache serves.
  triangles(r, 0.5);
  EXPECT_EQ(2, OdBrepRendererTestHooks::record().tessellations);
  // A surface tolerance in the record wins over the lazy deviation.
  r.module.surfaceTolerance = 0.5;
  EXPECT_EQ(coarse, triangles(r, 0.05));
}

TEST(BrepRenderer, BodiesAreDrawnWhereTheirPlacementPutsThemAndTheCacheMovesAlone)
{
  Renderer r([](ACIS::File& f) {
    f.CreateBox(2, 2, 2);
    f.GetBody()->TransformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
  });
  OdGeExtents3d box;
  r.renderer.getExtents(box, 6);
  ASSERT_TRUE(box.isValidExtents());
  EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(9, -1, -1), OdGeTol(1e-9)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(11, 1, 1), OdGeTol(1e-9)));

  // The owner moves its body and tells the renderer; the cached mesh follows without a new tessellation.
  OdGiCaptureDraw first;
  ASSERT_TRUE(r.renderer.draw(&first, OdBrepRendererImpl::kShaded, nullptr));
  const int tessellations = OdBrepRendererTestHooks::record().tessellations;
  r.renderer.transform(OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0)));
  OdGiCaptureDraw moved;
  ASSERT_TRUE(r.renderer.draw(&moved, OdBrepRendererImpl::kShaded, nullptr));
  EXPECT_EQ(tessellations, OdBrepRendererTestHooks::record().tessellations);
  OdGePoint3d reference;
  r.renderer.getReferencePoint(reference);
  EXPECT_TRUE(reference.isEqualTo(OdGePoint3d(10, 5, 0), OdGeTol(1e-9)));

  // Without the cache every draw tessellates again.
  r.renderer.disableCache(true);
  OdGiCaptureDraw again;
  ASSERT_TRUE(r.renderer.draw(&again, OdBrepRendererImpl::kShaded, nullptr));
  EXPECT_EQ(tessellations + 1, OdBrepRendererTestHooks::record().tessellations);
  OdUInt32 code = OdBrepRendererImpl::kQueryCachedMesh;
  OdUInt64 triangles = 0, vertices = 0;
  EXPECT_FALSE(r.renderer.query(&code, &triangles, &vertices)) << "nothing is kept with the cache off";
  r.renderer.enableCache();
  ASSERT_TRUE(r.renderer.draw(&again, OdBrepRendererImpl::kShaded, nullptr));
  ASSERT_TRUE(r.renderer.query(&code, &triangles, &vertices));
  EXPECT_EQ(12u, triangles);
}

namespace
{
// A body of one face whose surface cannot be had.
struct NoSurfaceFace : OdIBrFace
{
  OdIBrFile* file = nullptr;
  OdIBrFile* brFile() const override { return file; }
  void brLoops(OdArray<OdIBrLoop*>& loops) const override { loops.clear(); }
  OdGeSurface* brSurface() const override { return nullptr; }
  bool brOrientToSurface() const override { return true; }
};
struct OneFaceFile : OdIBrFile
{
  NoSurfaceFace face;
  OneFaceFile() { face.file = this; }
  bool brGetTransformation(OdGeMatrix3d&) const override { return false; }
  void brFaces(OdArray<OdIBrFace*>& faces) const override { faces = {const_cast<NoSurfaceFace*>(&face)}; }
  void brEdges(OdArray<OdIBrEdge*>& edges) const override { edges.clear(); }
  OdIBrEntity* brSubEntity(int type, OdGsMarker index) const override { return nullptr; }
  OdGsMarker brSubIndex(const OdIBrEntity*) const override { return 1; }
};
}  // namespace

TEST(BrepRenderer, ABodyThatCannotBeTessellatedIsNotDrawn)
{
  OdBrepRendererTestHooks::reset();
  OneFaceFile file;
  OdBrBrep brep;
  brep.set(&file);
  OdBrepRendererImpl renderer;
  renderer.setBrep(brep);
  OdGiCaptureDraw draw;
  EXPECT_FALSE(renderer.draw(&draw, OdBrepRendererImpl::kShaded, nullptr));
  EXPECT_TRUE(draw.shells.empty());
  OdGeExtents3d box;
  renderer.getExtents(box, 6);
  EXPECT_FALSE(box.isValidExtents());
  // An empty view draws nothing and succeeds.
  OdBrepRendererImpl empty;
  EXPECT_TRUE(empty.draw(&draw, OdBrepRendererImpl::kShaded, nullptr));
}

// Where the first mesher leaves a face without triangles, the classic mesher meshes the whole body again from nothing:
// whichever face was left, every face comes out as the classic mesher alone makes it, and the faces share their
// edges' points, so the mesh closes. Across the seam of the tube round a helix (turned about x) the classic mesher
// leaves triangles whose last corner lies on the first: they are dropped like the others that join a point to itself.
TEST(BrepRenderer, TheClassicMesherMeshesTheBodyAgainFromNothing)
{
  struct Case
  {
    const char* name;
    std::function<void(ACIS::File&)> make;
    double deflection;
    double volume;  // negative: none known
    // The classic mesher leaves the tube's mesh open along its seam (its triangles there join a point to itself,
    // which is what it is here for).
    bool closes = true;
  };
  const Case cases[] = {
      {"cylinder", [](ACIS::File& f) { f.CreateFrustum(4, 2, 2, 2); }, 1e-3, 16 * kPi},
      {"cylinder less a rod", pinned("CylinderLessRod.sat"), 1e-3, -1},
      {"tube round a helix turned",
       [](ACIS::File& f) {
         pinned("TubeRoundAHelix.sat")(f);
         f.transformBy(OdGeMatrix3d::rotation(1.3, OdGeVector3d::kXAxis));
       },
       1e-1, -1, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::vector<OdGiCaptureDraw::Shell> first;
    for (int bare = 1;; ++bare)
    {
      SCOPED_TRACE(bare);
      Renderer r(c.make, c.deflection);
      OdArray<OdIBrFace*> faces;
      r.file.brFaces(faces);
      if (bare > int(faces.size()))
        break;
      OdBrepRendererTestHooks::setFirstMesherLeavesFace(bare);
      OdGiCaptureDraw draw;
      const bool drawn = r.renderer.draw(&draw, OdBrepRendererImpl::kShaded, nullptr);
      OdBrepRendererTestHooks::setFirstMesherLeavesFace(0);
      ASSERT_TRUE(drawn);
      EXPECT_EQ(1, OdBrepRendererTestHooks::record().classicTessellations);
      ASSERT_EQ(faces.size(), draw.shells.size());
      expectNoTriangleJoinsAPointToItself(draw);
      for (size_t i = 0; i < draw.shells.size(); ++i)
      {
        const OdGiCaptureDraw::Shell& s = draw.shells[i];
        EXPECT_FALSE(s.faces.empty()) << "face " << i + 1;
        if (bare == 1)
          continue;
        EXPECT_TRUE(s.vertices == first[i].vertices && s.faces == first[i].faces)
            << "face " << i + 1 << " meshed otherwise than with face 1 left";
      }
      const Mesh mesh(draw);
      if (c.closes)
      {
        EXPECT_TRUE(mesh.closed());
      }
      if (c.volume > 0)
      {
        EXPECT_NEAR(c.volume, mesh.volume(), mesh.area() * 1e-3);
      }
      if (bare == 1)
        first = draw.shells;
    }
  }
}

// A face whose surface OpenCASCADE cannot take is left without triangles and named; the others are drawn. Here the
// half lemon's tube does not reach the axis (major radius -3, minor 2): its surface is empty.
TEST(BrepRenderer, AFaceThatCannotBeBuiltIsNamedAndTheOthersAreDrawn)
{
  Renderer r([](ACIS::File& f) {
    const char* data = std::getenv("MORV_TEST_DATA");
    std::string text = acistest::readFileBytes(std::string(data ? data : ".") + "/acis/HalfLemonTorus.sat");
    const std::string lemon = "0 0 0 0 0 1 -1 2 1 0 0", empty = "0 0 0 0 0 1 -3 2 1 0 0";
    ASSERT_NE(std::string::npos, text.find(lemon));
    text.replace(text.find(lemon), lemon.size(), empty);
    ASSERT_TRUE(f.In(acistest::streamOf(text).get(), nullptr, false, nullptr, true));
  });
  OdGiCaptureDraw draw;
  ASSERT_TRUE(r.renderer.draw(&draw, OdBrepRendererImpl::kShaded, nullptr));
  OdUInt32 code = OdBrepRendererImpl::kQueryUnmeshedFaces;
  OdUInt64 unmeshed = 0;
  OdGsMarker first = 0;
  ASSERT_TRUE(r.renderer.query(&code, &unmeshed, &first));
  EXPECT_EQ(1u, unmeshed);
  EXPECT_EQ(1, first);
  ASSERT_EQ(1u, draw.shells.size());
  EXPECT_EQ(OdGsMarker(2 * 4 + 1), draw.shells[0].marker);
  // The disc of radius 1 is drawn whole.
  EXPECT_NEAR(kPi, Mesh(draw).area(), kPi * 1e-2);
}

// Silhouettes follow the tessellation: the chains of mesh edges between triangles that face opposite ways, on the
// surface and where its normal is across the view; planar faces and sides seen edge on give none.
TEST(BrepRenderer, SilhouettesOutlineTheShadedBody)
{
  struct Case
  {
    const char* name;
    std::function<void(ACIS::File&)> make;
    OdGeVector3d view;
    size_t lines;  // chains drawn
    double length;  // their whole length
    std::function<double(const OdGePoint3d&)> offSilhouette;  // distance of a point from the true silhouette
  };
  const Case cases[] = {
    {"sphere", [](ACIS::File& f) { f.CreateSphere(2); }, OdGeVector3d(0, 0, -1), 1, 4 * kPi,
     [](const OdGePoint3d& p) { return std::max(std::abs(p.asVector().length() - 2), std::abs(p.z)); }},
    {"cylinder across", [](ACIS::File& f) { f.CreateFrustum(4, 2, 2, 2); }, OdGeVector3d(1, 0, 0), 2, 8,
     [](const OdGePoint3d& p) { return std::max(std::abs(std::hypot(p.x, p.y) - 2), std::abs(p.x)); }},
    {"cylinder along its axis", [](ACIS::File& f) { f.CreateFrustum(4, 2, 2, 2); }, OdGeVector3d(0, 0, 1), 0, 0,
     nullptr},
    {"box", [](ACIS::File& f) { f.CreateBox(1, 2, 3); }, OdGeVector3d(1, 1, 1), 0, 0, nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Renderer r(c.make);
    OdGiCaptureViewportDraw draw;
    draw.viewDirection = c.view;
    ASSERT_TRUE(r.renderer.drawSilhouettes(&draw));
    ASSERT_EQ(c.lines, draw.capture.curves.size());
    double length = 0;
    for (const OdGiCaptureDraw::Curve& line : draw.capture.curves)
    {
      EXPECT_EQ(0, line.kind);
      EXPECT_EQ(1, line.marker % 4);
      for (unsigned i = 0; i < line.points.size(); ++i)
      {
        // Cut linearly between mesh nodes, the chain strays from the true silhouette by a fraction of their spacing.
        EXPECT_LT(c.offSilhouette(line.points[i]), 0.02) << i;
        if (i)
          length += line.points[i].distanceTo(line.points[i - 1]);
      }
    }
    EXPECT_NEAR(c.length, length, 0.01 * c.length);
  }

  Renderer r([](ACIS::File& f) { f.CreateSphere(1); });
  EXPECT_FALSE(r.renderer.drawSilhouettes(nullptr));
  OdBrepRendererImpl empty;
  OdGiCaptureViewportDraw draw;
  EXPECT_FALSE(empty.drawSilhouettes(&draw));
  EXPECT_TRUE(draw.capture.curves.empty());
}

#ifdef MORV_HAVE_OCCT_CHECK
namespace
{
// A body of the test data (relative to its folder) or of the SAT corpus (by its path).
struct MeshedBody
{
  std::string name;
  std::function<void(ACIS::File&)> make;
};

void PrintTo(const MeshedBody& b, std::ostream* os) { *os << b.name; }

std::vector<MeshedBody> realBodies()
{
  std::vector<MeshedBody> bodies = {
      {"Cylinder", pinned("builds/Cylinder.sat")},
      {"ReversedCylinder", pinned("builds/ReversedCylinder.sat")},
      {"ReversedCone", pinned("builds/ReversedCone.sat")},
      {"Cone600SenseWord", pinned("Cone600SenseWord.sat")},
      // A cylinder of radius 2 less a rod of radius 1 across it, as the modeler gives it back: the side face's
      // holes lie where its seam was.
      {"CylinderLessRod", pinned("CylinderLessRod.sat")},
      {"TwoBlocksPlacedApart", pinned("TwoBlocksPlacedApart.sat")},
  };
  const char* corpus = std::getenv("MORV_CORPUS");
  for (const std::string& path : acistest::corpusFiles())
    bodies.push_back({path.substr(std::string(corpus).size() + 1), satFile(path)});
  return bodies;
}

// Each body of the draw's file, in the order of the file's records: the uses of the edges of its triangles that no
// use the other way by a triangle of the same body answers (bodies that touch or nest share the points where they
// meet, so the whole mesh is not closed over them; where four faces of a body meet at an edge, it is used twice each
// way), and the volume its triangles enclose.
struct BodyMesh
{
  const ACIS::Body* body = nullptr;
  size_t holes = 0;
  double volume = 0;
};

std::vector<BodyMesh> meshPerBody(const OdGiCaptureDraw& draw, const ACIS::File& file)
{
  std::vector<BodyMesh> out;
  std::map<const ACIS::Body*, size_t> at;
  for (ACIS::Entity* e : file.entities())
    if (const ACIS::Body* b = dynamic_cast<const ACIS::Body*>(e))
    {
      at.emplace(b, out.size());
      out.push_back({b, 0, 0});
    }
  OdArray<OdIBrFace*> faces;
  file.brFaces(faces);
  std::map<std::tuple<double, double, double>, int> index;
  std::map<std::tuple<size_t, int, int>, int> uses;
  for (const OdGiCaptureDraw::Shell& s : draw.shells)
  {
    const OdGsMarker i = s.marker / 4 - 1;
    const ACIS::Face* face =
        i >= 0 && i < OdGsMarker(faces.size()) ? dynamic_cast<const ACIS::Face*>(faces[unsigned(i)]) : nullptr;
    const ACIS::Body* body = face && face->GetShell() && face->GetShell()->GetLump()
                                 ? face->GetShell()->GetLump()->GetBody() : nullptr;
    const auto found = at.find(body);
    EXPECT_NE(found, at.end()) << "a face of marker " << s.marker << " in no body of the file";
    if (found == at.end())
      continue;
    BodyMesh& mesh = out[found->second];
    std::vector<int> ids;
    for (const OdGePoint3d& p : s.vertices)
      ids.push_back(index.emplace(std::make_tuple(p.x, p.y, p.z), int(index.size())).first->second);
    for (unsigned k = 0; k + 3 < s.faces.size(); k += 4)
    {
      const OdGePoint3d& a = s.vertices[s.faces[k + 1]];
      const OdGePoint3d& b = s.vertices[s.faces[k + 2]];
      const OdGePoint3d& c = s.vertices[s.faces[k + 3]];
      mesh.volume += a.asVector().dotProduct(b.asVector().crossProduct(c.asVector())) / 6;
      const int t[3] = {ids[s.faces[k + 1]], ids[s.faces[k + 2]], ids[s.faces[k + 3]]};
      if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0])
        continue;
      for (int j = 0; j < 3; ++j)
        ++uses[std::make_tuple(found->second, t[j], t[(j + 1) % 3])];
    }
  }
  for (const auto& u : uses)
  {
    const auto back = uses.find(std::make_tuple(std::get<0>(u.first), std::get<2>(u.first), std::get<1>(u.first)));
    const int answered = back == uses.end() ? 0 : back->second;
    if (u.second > answered)
      out[std::get<0>(u.first)].holes += size_t(u.second - answered);
  }
  return out;
}
}  // namespace

// Every real body's shaded mesh, the corpus of other producers' files included: triangles on every face and each body
// closed in the mesh of the whole file; and each body read alone and meshed at its own size closed and of the volume
// of OpenCASCADE's mass properties of that body (checked apart from this library's geometry) within 1 %; and (for
// files of 150 faces at most) the area of the file's faces meshed alone.
class RealBody : public ::testing::TestWithParam<MeshedBody>
{
};

TEST_P(RealBody, MeshesWholeClosedAndOfItsVolume)
{
  const MeshedBody& body = GetParam();
  ACIS::File source;
  body.make(source);
  // Each body of the file read apart, in the order of the file's records.
  OdMemoryStreamPtr written = OdMemoryStream::createNew();
  source.Out(written.get(), 0, false, nullptr);
  written->rewind();
  OdArray<ACIS::File*> parts;
  ASSERT_TRUE(ACIS::File::In(written.get(), nullptr, false, parts, nullptr));
  std::vector<std::unique_ptr<ACIS::File>> held(parts.begin(), parts.end());
  OdGeExtents3d box;
  ASSERT_TRUE(source.getExtents(box));
  const double deflection = box.diagonal().length() * 1e-3;
  Renderer r(body.make, deflection);
  OdGiCaptureDraw draw;
  ASSERT_TRUE(r.renderer.draw(&draw, OdBrepRendererImpl::kShaded, nullptr));
  OdArray<OdIBrFace*> faces;
  r.file.brFaces(faces);
  std::set<OdGsMarker> drawn;
  for (const OdGiCaptureDraw::Shell& s : draw.shells)
    if (!s.faces.empty())
      drawn.insert(s.marker);
  for (unsigned i = 0; i < faces.size(); ++i)
    EXPECT_TRUE(drawn.count(OdGsMarker((i + 1) * 4 + 1))) << "face " << i + 1 << " has no triangles";
  expectNoTriangleJoinsAPointToItself(draw);
  const Mesh mesh(draw);
  const std::vector<BodyMesh> meshes = meshPerBody(draw, r.file);
  ASSERT_EQ(held.size(), meshes.size());
  for (size_t i = 0; i < held.size(); ++i)
  {
    SCOPED_TRACE("body " + std::to_string(i + 1));
    EXPECT_EQ(0u, meshes[i].holes) << "edges open in the body, in the mesh of the file";
    const acistest::OcctCheck occt = acistest::checkWithOcct(*held[i]);
    EXPECT_TRUE(occt.converted) << occt.problem;
    // Faces that OpenCASCADE does not sew into a solid (a healed file's gaps) bound their volume all the same.
    const double volume = occt.solid ? occt.volume : occt.facesVolume;
    // Meshed alone, at a deflection of its own size, and fine enough that the mesh, within it of every point of the
    // surface, bounds a volume within half a percent of the body's (a thin body, a small one of a large file).
    OdGeExtents3d own;
    ASSERT_TRUE(held[i]->getExtents(own));
    double ownDeflection = own.diagonal().length() * 1e-3;
    if (occt.area > 0 && std::fabs(volume) > 0)
      ownDeflection = std::min(ownDeflection, 0.005 * std::fabs(volume) / occt.area);
    Renderer alone(
        [&](ACIS::File& f) {
          OdArray<ACIS::File*> one;
          one.push_back(held[i].get());
          ASSERT_TRUE(f.appendFiles(one, false));
        },
        ownDeflection);
    OdGiCaptureDraw aloneDraw;
    ASSERT_TRUE(alone.renderer.draw(&aloneDraw, OdBrepRendererImpl::kShaded, nullptr));
    const std::vector<BodyMesh> single = meshPerBody(aloneDraw, alone.file);
    ASSERT_EQ(1u, single.size());
    EXPECT_EQ(0u, single[0].holes) << "edges open in the body meshed alone";
    EXPECT_NEAR(volume, single[0].volume, std::fabs(volume) * 0.01);
  }
  if (faces.size() > 150)
    return;
  // Each face alone, as a body of its own.
  double alone = 0;
  for (unsigned i = 0; i < faces.size(); ++i)
  {
    Renderer one(
        [&](ACIS::File& f) {
          ACIS::File* piece = nullptr;
          ASSERT_TRUE(r.file.copyFace(OdDbSubentId(OdDb::kFaceSubentType, OdGsMarker(i + 1)), piece));
          std::unique_ptr<ACIS::File> held(piece);
          OdArray<ACIS::File*> pieces;
          pieces.push_back(piece);
          ASSERT_TRUE(f.appendFiles(pieces, false));
        },
        deflection);
    OdGiCaptureDraw faceDraw;
    ASSERT_TRUE(one.renderer.draw(&faceDraw, OdBrepRendererImpl::kShaded, nullptr));
    alone += Mesh(faceDraw).area();
  }
  EXPECT_NEAR(alone, mesh.area(), mesh.area() * 0.005);
}

INSTANTIATE_TEST_SUITE_P(Corpus, RealBody, ::testing::ValuesIn(realBodies()),
                         caseName<MeshedBody>);

// A sheet of four double-sided spline faces whose writer gave the first one a sense against its loop's turn: every
// face is drawn, and the sheet has the area OpenCASCADE gives the same sheet with its faces along their loops.
TEST(BrepRenderer, DoubleSidedSplineFacesOfASheetAreDrawnWhicheverWayTheyFace)
{
  ACIS::File consistent;
  pinned("builds/NurbsGrid2.sat")(consistent);
  const acistest::OcctCheck occt = acistest::checkWithOcct(consistent);
  ASSERT_TRUE(occt.converted) << occt.problem;
  ASSERT_EQ(4u, occt.faceAreas.size());
  double area = 0;
  for (double a : occt.faceAreas)
    area += a;
  Renderer r(pinned("SplineSheetDoubleSided.sat"), 1e-4);
  OdGiCaptureDraw draw;
  ASSERT_TRUE(r.renderer.draw(&draw, OdBrepRendererImpl::kShaded, nullptr));
  ASSERT_EQ(4u, draw.shells.size());
  for (const OdGiCaptureDraw::Shell& s : draw.shells)
    EXPECT_FALSE(s.faces.empty()) << "face " << s.marker / 4;
  EXPECT_NEAR(area, Mesh(draw).area(), area * 1e-3);
}

// Bodies placed apart are meshed each where its own placement puts it: the whole mesh has the volume, the box and the
// centre of the bodies read alone and measured by OpenCASCADE each in its own placement, and the two blocks those of
// their closed form.
TEST(BrepRenderer, BodiesPlacedApartAreMeshedEachWhereItsPlacementPutsIt)
{
  struct Case
  {
    std::string name, path;
    double volume;  // negative: no closed form
    OdGeExtents3d box;
    OdGePoint3d centre;
  };
  const char* data = std::getenv("MORV_TEST_DATA");
  // 4 x 4 x 2 moved to (10, 0, 0), and doubled and turned a quarter about x at (0, 20, 5).
  std::vector<Case> cases = {{"two blocks", std::string(data ? data : ".") + "/acis/TwoBlocksPlacedApart.sat", 288,
                              OdGeExtents3d(OdGePoint3d(-4, -2, -1), OdGePoint3d(12, 22, 9)),
                              OdGePoint3d(10.0 / 9, 160.0 / 9, 40.0 / 9)}};
  const char* corpus = std::getenv("MORV_CORPUS");
  const std::string mallet = std::string(corpus ? corpus : "") + "/sat/mallet.hh.f.sat";
  if (corpus && std::ifstream(mallet))
    cases.push_back({"mallet", mallet, -1, OdGeExtents3d(), OdGePoint3d()});
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<ACIS::File>> parts = acistest::readEachBody(acistest::readFileBytes(c.path));
    ASSERT_EQ(2u, parts.size());
    double volume = 0;
    OdGeVector3d moment;
    OdGeExtents3d box;
    for (const std::unique_ptr<ACIS::File>& part : parts)
    {
      const acistest::OcctCheck occt = acistest::checkWithOcct(*part);
      ASSERT_TRUE(occt.converted && occt.solid) << occt.problem;
      volume += occt.volume;
      moment += OdGeVector3d(occt.centre[0], occt.centre[1], occt.centre[2]) * occt.volume;
      box.addPoint(OdGePoint3d(occt.box[0], occt.box[1], occt.box[2]));
      box.addPoint(OdGePoint3d(occt.box[3], occt.box[4], occt.box[5]));
    }
    const OdGePoint3d centre = OdGePoint3d::kOrigin + moment / volume;
    const double size = box.diagonal().length(), deflection = size * 1e-3;
    if (c.volume > 0)
    {
      EXPECT_NEAR(c.volume, volume, c.volume * 1e-9);
      EXPECT_TRUE(c.centre.isEqualTo(centre, OdGeTol(size * 1e-9)));
      EXPECT_TRUE(c.box.isEqualTo(box, OdGeTol(size * 1e-6)));
    }
    Renderer r(satFile(c.path), deflection);
    OdGiCaptureDraw draw;
    ASSERT_TRUE(r.renderer.draw(&draw, OdBrepRendererImpl::kShaded, nullptr));
    const Mesh mesh(draw);
    EXPECT_NEAR(volume, mesh.volume(), mesh.area() * deflection);
    EXPECT_TRUE(centre.isEqualTo(mesh.centre(), OdGeTol(deflection)));
    // OpenCASCADE's box is the shape's, widened by its tolerances.
    EXPECT_TRUE(box.isEqualTo(mesh.box(), OdGeTol(deflection)));
  }
}
#endif
