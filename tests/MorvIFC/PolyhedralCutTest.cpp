// The cuts made on the meshes' polygons, case by case against OpenCASCADE's Boolean of the same solids: the same
// volume, closed meshes, the same bits on a second run; and the cuts they must leave to OpenCASCADE.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <ifcpp/IFC4/include/IfcBooleanResult.h>

#include "IfcPlusPlusBackend/ContextData.h"
#include "IfcPlusPlusBackend/Load.h"
#include "IfcTestSupport.h"
#include "frontend/OpenCascadeCut.h"
#include "frontend/PolyhedralCut.h"
#include "frontend/ProductConversion.h"

namespace {

using MeshSet = carve::mesh::MeshSet<3>;
using Point = std::array<double, 3>;
using carve::csg::CSG;

// A polyhedron of the points and faces (each turning outwards).
shared_ptr<MeshSet> solid(const std::vector<Point>& points, const std::vector<std::vector<int>>& faces) {
  carve::input::PolyhedronData data;
  for (const Point& p : points) data.addVertex(carve::geom::VECTOR(p[0], p[1], p[2]));
  for (const auto& face : faces) data.addFace(face.begin(), face.end());
  return shared_ptr<MeshSet>(data.createMesh(carve::input::opts()));
}

const std::vector<std::vector<int>> boxFaces{{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                            {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// The box from low to high, turned by angle about the z axis through its centre.
shared_ptr<MeshSet> box(Point low, Point high, double angle = 0) {
  const double cx = (low[0] + high[0]) / 2, cy = (low[1] + high[1]) / 2, c = std::cos(angle), s = std::sin(angle);
  std::vector<Point> points;
  for (int k = 0; k < 8; ++k) {
    const double x = (k & 1 ? high[0] : low[0]) - cx, y = (k & 2 ? high[1] : low[1]) - cy;
    points.push_back({cx + c * x - s * y, cy + s * x + c * y, k & 4 ? high[2] : low[2]});
  }
  return solid(points, boxFaces);
}

// An L-shaped extrusion 0.3 thick along y whose caps are single faces that are not convex.
shared_ptr<MeshSet> lWall() {
  const std::vector<std::array<double, 2>> outline{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};
  std::vector<Point> points;
  for (double y : {-0.15, 0.15})
    for (const auto& p : outline) points.push_back({p[0], y, p[1]});
  std::vector<std::vector<int>> faces{{0, 1, 2, 3, 4, 5}, {11, 10, 9, 8, 7, 6}};
  for (int k = 0; k < 6; ++k) faces.push_back({k, k + 6, (k + 1) % 6 + 6, (k + 1) % 6});
  return solid(points, faces);
}

double volume(const MeshSet& meshes) {
  double sum = 0;
  for (const auto* mesh : meshes.meshes) sum += mesh->volume();
  return sum;
}

IfcFrontEnd::HalfSpaceCut plane(Point point, Point normal) {
  IfcFrontEnd::HalfSpaceCut cut;
  const double l = std::hypot(normal[0], normal[1], normal[2]);
  cut.point = point;
  cut.normal = {normal[0] / l, normal[1] / l, normal[2] / l};
  return cut;
}

// Below z = top within the boundary, drawn in the xy plane.
IfcFrontEnd::HalfSpaceCut bounded(double top, std::vector<std::array<double, 2>> boundary) {
  IfcFrontEnd::HalfSpaceCut cut = plane({0, 0, top}, {0, 0, -1});
  cut.bounded = true;
  cut.origin = {0, 0, 0};
  cut.x = {1, 0, 0};
  cut.y = {0, 1, 0};
  cut.z = {0, 0, 1};
  cut.boundary = std::move(boundary);
  return cut;
}

shared_ptr<MeshSet> wall() { return box({0, -0.1, 0}, {4, 0.1, 3}); }

// Two walls 4 long from x = 0 and from x = at as one mesh set.
shared_ptr<MeshSet> twoWalls(double at = 5) {
  carve::input::PolyhedronData data;
  for (double x : {0.0, at}) {
    const int base = static_cast<int>(data.getVertexCount());
    for (int k = 0; k < 8; ++k)
      data.addVertex(carve::geom::VECTOR(x + (k & 1 ? 4 : 0), k & 2 ? 0.1 : -0.1, k & 4 ? 3 : 0));
    for (const auto& face : boxFaces) {
      std::vector<int> shifted;
      for (int index : face) shifted.push_back(base + index);
      data.addFace(shifted.begin(), shifted.end());
    }
  }
  return shared_ptr<MeshSet>(data.createMesh(carve::input::opts()));
}

// The wall with a notch cut from its top: not convex any more.
shared_ptr<MeshSet> notchedWall() {
  shared_ptr<MeshSet> notched;
  EXPECT_TRUE(IfcFrontEnd::CutPolyhedra(*wall(), {box({1, -0.5, 2}, {2, 0.5, 4})}, {}, CSG::A_MINUS_B, notched));
  return notched;
}

struct Case {
  const char* name;
  std::function<shared_ptr<MeshSet>()> first;
  std::function<std::vector<shared_ptr<MeshSet>>()> tools;
  std::vector<IfcFrontEnd::HalfSpaceCut> halfSpaces;
  double volume;  // of the result, where it is known in closed form; 0 where OpenCASCADE alone tells it
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class PolyhedralCuts : public testing::TestWithParam<Case> {};

TEST_P(PolyhedralCuts, EncloseWhatOpenCascadeLeavesClosedAndTheSameOnEveryRun) {
  const Case& c = GetParam();
  const shared_ptr<MeshSet> first = c.first();
  const std::vector<shared_ptr<MeshSet>> tools = c.tools();
  shared_ptr<MeshSet> ours, again, theirs;
  ASSERT_TRUE(IfcFrontEnd::CutPolyhedra(*first, tools, c.halfSpaces, CSG::A_MINUS_B, ours)) << "declined";
  ASSERT_TRUE(IfcFrontEnd::BooleanThroughOpenCascade(*first, tools, c.halfSpaces, CSG::A_MINUS_B, theirs));
  ASSERT_TRUE(ours && theirs);
  for (const auto* mesh : ours->meshes) EXPECT_TRUE(mesh->isClosed());
  EXPECT_NEAR(volume(*ours), volume(*theirs), 1e-9 * volume(*first));
  if (c.volume > 0) {
    EXPECT_NEAR(volume(*ours), c.volume, 1e-9 * c.volume);
  }
  EXPECT_EQ(ours->meshes.size(), theirs->meshes.size());
  // Faces on one plane joined as OpenCASCADE joins them, and triangulated from the same corners.
  auto triangles = [](const MeshSet& meshes) {
    size_t count = 0;
    for (const auto* mesh : meshes.meshes) count += mesh->faces.size();
    return count;
  };
  EXPECT_EQ(triangles(*ours), triangles(*theirs));
  ASSERT_TRUE(IfcFrontEnd::CutPolyhedra(*c.first(), c.tools(), c.halfSpaces, CSG::A_MINUS_B, again));
  EXPECT_TRUE(IfcFrontEnd::MeshSetDescription(*ours) == IfcFrontEnd::MeshSetDescription(*again));
}

const double gable = 4 * 0.2 * 5.5;  // a 4 x 0.2 wall under a slope from 5 to 6 high

INSTANTIATE_TEST_SUITE_P(
    Cases, PolyhedralCuts,
    testing::Values(
        Case{"opening through", wall, [] { return std::vector{box({1, -0.2, 1}, {2, 0.2, 2})}; }, {}, 2.2},
        Case{"opening as thick as the wall", wall, [] { return std::vector{box({1, -0.1, 1}, {2, 0.1, 2})}; }, {}, 2.2},
        Case{"opening flush with one face", wall, [] { return std::vector{box({1, -0.1, 1}, {2, 0.3, 2})}; }, {}, 2.2},
        Case{"recess from one face", wall, [] { return std::vector{box({1, -0.3, 1}, {2, 0, 2})}; }, {}, 2.3},
        Case{"two overlapping openings", wall,
             [] { return std::vector{box({1, -0.2, 1}, {2, 0.2, 2}), box({1.5, -0.2, 1.5}, {2.5, 0.2, 2.5})}; }, {}, 2.05},
        Case{"two openings side by side", wall,
             [] { return std::vector{box({1, -0.1, 1}, {2, 0.1, 2}), box({2, -0.1, 1}, {3, 0.1, 2})}; }, {}, 2.0},
        Case{"door from the bottom edge", wall, [] { return std::vector{box({1, -0.2, 0}, {2, 0.2, 2})}; }, {}, 2.0},
        Case{"opening at the wall's end", wall, [] { return std::vector{box({3.5, -0.1, 1}, {4, 0.1, 2})}; }, {}, 2.3},
        Case{"tool touching the end face", wall, [] { return std::vector{box({4, -0.2, 1}, {5, 0.2, 2})}; }, {}, 2.4},
        Case{"tool touching along an edge", wall, [] { return std::vector{box({4, 0.1, 1}, {5, 0.5, 2})}; }, {}, 2.4},
        Case{"tool missing the shape", wall, [] { return std::vector{box({6, -1, 1}, {7, 1, 2})}; }, {}, 2.4},
        Case{"turned opening", wall, [] { return std::vector{box({1, -0.5, 1}, {2, 0.5, 2}, 0.3)}; }, {}, 0},
        Case{"opening across the notch of a cut wall", notchedWall,
             [] { return std::vector{box({1.5, -0.2, 1.5}, {2.5, 0.2, 2.5})}; }, {}, 2.05},
        Case{"opening in a wall whose caps are not convex", lWall,
             [] { return std::vector{box({0.25, -0.2, 1.5}, {0.75, 0.2, 2.5})}; }, {}, 0.3 * (4 + 2 - 0.5)},
        Case{"two solids, an opening through one and into the other", [] { return twoWalls(); },
             [] { return std::vector{box({1, -0.2, 1}, {2, 0.2, 2}), box({5.5, -0.2, 1}, {6.5, 0, 2})}; }, {}, 4.8 - 0.2 - 0.1},
        Case{"far from the origin", [] { return box({20000, 30000, 100}, {20004, 30000.2, 103}); },
             [] { return std::vector{box({20001, 29999, 101}, {20002, 30001, 102})}; }, {}, 2.2},
        Case{"tilted half space", [] { return box({0, -0.1, 0}, {4, 0.1, 6}); },
             [] { return std::vector<shared_ptr<MeshSet>>(); }, {plane({0, 0, 5}, {-1, 0, 4})}, gable},
        Case{"half space on a face", wall, [] { return std::vector<shared_ptr<MeshSet>>(); },
             {plane({0, 0, 3}, {0, 0, 1})}, 2.4},
        Case{"slope and bounded notch", [] { return box({0, -0.1, 0}, {4, 0.1, 6}); },
             [] { return std::vector<shared_ptr<MeshSet>>(); },
             {plane({0, 0, 5}, {-1, 0, 4}), bounded(1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}})}, gable - 0.2},
        Case{"bounded half space not convex", [] { return box({0, -0.1, 0}, {4, 0.1, 6}); },
             [] { return std::vector<shared_ptr<MeshSet>>(); },
             {bounded(2, {{-1, -1}, {3, -1}, {3, 1}, {1, 1}, {1, 3}, {-1, 3}})}, 4.8 - 0.2 * 2 * 1 - 0.2 * 2 * 2},
        // A square frame cut through a plate leaves an island inside the frame's hole, and a hole through the
        // island: on the plate's top, a hole inside an island inside a hole.
        Case{"hole in an island inside a hole", [] { return box({0, 0, 0}, {6, 6, 1}); },
             [] {
               return std::vector{box({1, 1, -1}, {5, 2, 2}), box({1, 4, -1}, {5, 5, 2}), box({1, 2, -1}, {2, 4, 2}),
                                  box({4, 2, -1}, {5, 4, 2}), box({2.5, 2.5, -1}, {3.5, 3.5, 2})};
             },
             {}, 36 - 12 - 1}));

// The results the polygons must not be trusted with go to OpenCASCADE.
TEST(PolyhedralCuts, DeclineWhatTheyCannotBeSureOf) {
  std::vector<Point> warpedPoints;
  for (int k = 0; k < 8; ++k) warpedPoints.push_back({k & 1 ? 4.0 : 0.0, k & 2 ? 0.1 : -0.1, k & 4 ? 3.0 : 0.0});
  warpedPoints[7][2] = 3.5;  // the top is no longer flat
  carve::input::PolyhedronData open;
  for (int k = 0; k < 8; ++k) open.addVertex(carve::geom::VECTOR(k & 1 ? 4 : 0, k & 2 ? 1 : 0, k & 4 ? 1 : 0));
  for (size_t f = 1; f < boxFaces.size(); ++f) open.addFace(boxFaces[f].begin(), boxFaces[f].end());
  const shared_ptr<MeshSet> openBox(open.createMesh(carve::input::opts()));
  const auto opening = box({1, -0.2, 1}, {2, 0.2, 2});
  // A tool whose faces turn inwards stands for everything outside it: the polygons would keep what it holds.
  std::vector<std::vector<int>> inwards = boxFaces;
  for (auto& face : inwards) std::reverse(face.begin(), face.end());
  std::vector<Point> inner;
  for (int k = 0; k < 8; ++k) inner.push_back({k & 1 ? 2.0 : 1.0, k & 2 ? 0.05 : -0.05, k & 4 ? 2.0 : 1.0});
  struct Refusal {
    const char* name;
    shared_ptr<MeshSet> first;
    std::vector<shared_ptr<MeshSet>> tools;
    CSG::OP operation;
  };
  const std::vector<Refusal> refusals{
      {"union", wall(), {opening}, CSG::UNION},
      {"intersection", wall(), {opening}, CSG::INTERSECTION},
      {"a face not flat", solid(warpedPoints, boxFaces), {opening}, CSG::A_MINUS_B},
      {"an open tool", wall(), {openBox}, CSG::A_MINUS_B},
      {"solids whose boxes meet", twoWalls(2), {opening}, CSG::A_MINUS_B},
      {"everything cut away", box({1, 1, 1}, {2, 2, 2}), {box({0, 0, 0}, {3, 3, 3})}, CSG::A_MINUS_B},
      {"less left than the shape without its tools", wall(), {solid(inner, inwards)}, CSG::A_MINUS_B},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    shared_ptr<MeshSet> result = r.first;
    EXPECT_FALSE(IfcFrontEnd::CutPolyhedra(*r.first, r.tools, {}, r.operation, result));
    EXPECT_EQ(result, r.first) << "the result is left as it was";
  }
}

// The top of a 4 x 0.2 x 3 wall whose front edge an earlier cut left as a chamfer 3e-8 wide, or with its corners
// 2e-8 off the sides' (open): the slivers and gaps some clippings leave, far below any feature of a building.
shared_ptr<MeshSet> slivered(bool open) {
  const double d = 3e-8;
  std::vector<Point> points{{0, -0.1, 0}, {4, -0.1, 0}, {4, 0.1, 0}, {0, 0.1, 0}, {0, -0.1, 3 - d}, {4, -0.1, 3 - d},
                            {4, 0.1, 3}, {0, 0.1, 3}, {0, -0.1 + d, 3}, {4, -0.1 + d, 3}};
  std::vector<std::vector<int>> faces{{0, 3, 2, 1}, {0, 1, 5, 4}, {1, 2, 6, 9, 5}, {2, 3, 7, 6},
                                      {3, 0, 4, 8, 7}, {8, 9, 6, 7}, {4, 5, 9, 8}};
  if (open) {
    // The top's own corners, a little beside those of the sides.
    for (int k : {6, 7, 8, 9}) points.push_back({points[k][0] + (k % 2 ? 2e-8 : -2e-8), points[k][1], points[k][2]});
    faces[5] = {12, 13, 10, 11};
  }
  return solid(points, faces);
}

TEST(HealedMeshes, LoseTheirSliversAndGapsAndKeepTheirVolume) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "chamfered");
    const shared_ptr<MeshSet> given = slivered(open);
    const shared_ptr<MeshSet> healed = IfcFrontEnd::HealedMeshSet(*given);
    ASSERT_TRUE(healed);
    ASSERT_EQ(healed->meshes.size(), 1u);
    EXPECT_TRUE(healed->meshes.front()->isClosed());
    EXPECT_NEAR(volume(*healed), 2.4, 1e-6);
    // A box again: six faces of two triangles, nothing left of the chamfer.
    EXPECT_EQ(healed->meshes.front()->faces.size(), 12u);
    EXPECT_TRUE(IfcFrontEnd::MeshSetDescription(*healed) == IfcFrontEnd::MeshSetDescription(*IfcFrontEnd::HealedMeshSet(*given)));
  }
  // Points too far apart to be one are not made one.
  EXPECT_FALSE(IfcFrontEnd::HealedMeshSet(*solid({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.01, 0, 0}},
                                                 {{0, 2, 1}, {4, 1, 3}, {0, 3, 2}, {1, 2, 3}})));
}

// A shape an earlier cut left open, and one whose sliver defeats both cuts, are healed and cut: an opening and
// the gable's slope (a cut away on the chamfer's top is 0.2 x 0.5 x 2 / 2).
TEST(HealedMeshes, AreCutWhereTheShapesAsGivenAreNot) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "chamfered");
    shared_ptr<MeshSet> shape = slivered(open), result;
    EXPECT_TRUE(IfcFrontEnd::ComputeBoolean(shape, {box({1, -0.2, 1}, {2, 0.2, 2})}, {plane({2, 0, 3}, {-1, 0, 4})},
                                            CSG::A_MINUS_B, result));
    ASSERT_TRUE(result);
    for (const auto* mesh : result->meshes) EXPECT_TRUE(mesh->isClosed());
    EXPECT_NEAR(volume(*result), 2.4 - 0.2 - 0.2 * 0.5 * 2 / 2, 1e-6);
  }
}

// A shape cut again through OpenCASCADE comes back as triangles that all face outwards, also from a mesh that
// faces inwards (as IFC++ leaves some), whose solid OpenCASCADE keeps reversed.
TEST(OpenCascadeRecut, TurnsEveryTriangleOutwards) {
  std::vector<Point> corners;
  for (int k = 0; k < 8; ++k) corners.push_back({k & 1 ? 4.0 : 0.0, k & 2 ? 0.1 : -0.1, k & 4 ? 6.0 : 0.0});
  std::vector<std::vector<int>> inwards = boxFaces;
  for (auto& face : inwards) std::reverse(face.begin(), face.end());
  for (const auto& faces : {boxFaces, inwards}) {
    SCOPED_TRACE(faces == boxFaces ? "outwards" : "inwards");
    const shared_ptr<MeshSet> cut = IfcFrontEnd::CutThroughOpenCascade(
        {solid(corners, faces)}, {plane({0, 0, 5}, {-1, 0, 4}), plane({4, 0, 1}, {1, 0, -1})});
    ASSERT_TRUE(cut);
    // What stays is convex: every triangle faces away from a point inside it.
    carve::geom::vector<3> inside = carve::geom::VECTOR(0, 0, 0);
    for (const auto& vertex : cut->vertex_storage) inside += vertex.v / static_cast<double>(cut->vertex_storage.size());
    size_t triangles = 0;
    for (const auto* mesh : cut->meshes)
      for (const auto* face : mesh->faces) {
        const auto& a = face->edge->vert->v;
        const auto& b = face->edge->next->vert->v;
        const auto& c = face->edge->next->next->vert->v;
        EXPECT_GT(carve::geom::dot(carve::geom::cross(b - a, c - a), (a + b + c) / 3 - inside), 0);
        ++triangles;
      }
    EXPECT_GE(triangles, 2u * 7);
    // The gable less a wedge 1 by 1 across the wall's thickness at its foot.
    EXPECT_NEAR(volume(*cut), gable - 0.2 * 0.5 * 1 * 1, 1e-9 * gable);
  }
}

// Where the two ways part on files of other producers. House's walls #2152 and #4374, clipped by chains of
// polygonal bounded half spaces (#2152's five, two of them the same), come out of OpenCASCADE with nothing left,
// where the cuts on the polygons keep them as web-ifc draws them; other walls of its chains come out of the two
// meshed otherwise, within a millionth of their volumes.
struct Parting {
  std::set<int> lostByOpenCascade, meshedOtherwise;
};
const std::map<std::string, Parting> kPartings = {
    {"House.ifc", {{2152, 4374}, {1362, 4522}}},
};

// Every product of a corpus file, loaded with its cuts made on the polygons and again with all of them made by
// OpenCASCADE: the same volume and the same triangles, but where the table above says otherwise.
class CorpusCuts : public testing::TestWithParam<std::string> {};

TEST_P(CorpusCuts, LeaveEveryProductTheVolumeOpenCascadeLeavesIt) {
  struct Delivered {
    std::map<int, double> volumes;
    std::map<int, size_t> triangles;
  };
  size_t booleans = 0;
  auto load = [&](bool onPolygons) {
    IfcFrontEnd::CutsOnPolygons() = onPolygons;
    IFCPP::ContextData data;
    int units = 6;
    EXPECT_TRUE(IFCPP::LoadModel(morvtest::wide(GetParam()).c_str(), data, units, 0));
    IfcFrontEnd::CutsOnPolygons() = true;
    morvtest::Meshes meshes;
    IFCPP::ExportIFC(&data, &morvtest::Meshes::collect, &meshes);
    Delivered delivered{morvtest::productVolumes(meshes), {}};
    for (const auto& mesh : meshes.meshes) delivered.triangles[mesh.productId] += mesh.faces.size();
    booleans = 0;
    for (const auto& [id, entity] : data.model->getMapIfcEntities())
      booleans += dynamic_cast<const IfcBooleanResult*>(entity.get()) ? 1 : 0;
    return delivered;
  };
  const Delivered ours = load(true);
  // OpenCASCADE takes a quarter of an hour and 20 GB under the sanitizers for the 316 clippings of
  // ISSUE_021_Mini_Project; House's 173 take it 8 s.
  if (booleans > 200) GTEST_SKIP() << booleans << " Boolean results: cut on the polygons alone";
  const Delivered theirs = load(false);
  const std::string name = GetParam().substr(GetParam().find_last_of('/') + 1);
  const auto known = kPartings.find(name);
  const Parting expected = known == kPartings.end() ? Parting{} : known->second;
  Parting found;
  for (const auto& [id, volume] : ours.volumes) {
    SCOPED_TRACE(id);
    const auto other = theirs.volumes.find(id);
    if (other == theirs.volumes.end()) {
      found.lostByOpenCascade.insert(id);
      continue;
    }
    if (std::abs(volume - other->second) > 1e-9 * std::abs(other->second) + 1e-12 ||
        ours.triangles.at(id) != theirs.triangles.at(id))
      found.meshedOtherwise.insert(id);
    EXPECT_NEAR(volume, other->second, 1e-6 * std::abs(other->second) + 1e-12);
  }
  for (const auto& [id, volume] : theirs.volumes) EXPECT_TRUE(ours.volumes.count(id)) << "#" << id << " lost on the polygons";
  EXPECT_EQ(found.lostByOpenCascade, expected.lostByOpenCascade);
  EXPECT_EQ(found.meshedOtherwise, expected.meshedOtherwise);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusCuts, testing::ValuesIn(morvtest::corpusFiles()), morvtest::corpusName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusCuts);

}  // namespace
