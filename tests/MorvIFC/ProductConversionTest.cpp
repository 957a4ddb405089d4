// The stores of the product conversion: a cut met again is handed out as a copy of the first result, never for
// operands that differ; a representation map's shape is converted once and each use gets its own copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcBooleanResult.h>
#include <ifcpp/IFC4/include/IfcClosedShell.h>
#include <ifcpp/IFC4/include/IfcComplexProperty.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/IFC4/include/IfcFacetedBrep.h>
#include <ifcpp/IFC4/include/IfcHalfSpaceSolid.h>
#include <ifcpp/IFC4/include/IfcLocalPlacement.h>
#include <ifcpp/IFC4/include/IfcMappedItem.h>
#include <ifcpp/IFC4/include/IfcPropertyEnumeratedValue.h>
#include <ifcpp/IFC4/include/IfcPropertySingleValue.h>
#include <ifcpp/IFC4/include/IfcReal.h>

#include "IfcTestSupport.h"
#include "frontend/EntityCast.h"
#include "frontend/Extrusions.h"
#include "frontend/FaceLists.h"
#include "frontend/HostRows.h"
#include "frontend/MeshBuilding.h"
#include "frontend/ModelConverter.h"
#include "frontend/ProductConversion.h"
#include "frontend/Reading.h"

namespace {

using MeshSet = carve::mesh::MeshSet<3>;

// The faces of a box from low to high added to data; without its top, an open box.
void addBox(carve::input::PolyhedronData& data, std::array<double, 3> low, std::array<double, 3> high, bool top = true) {
  // Indices start at the vertex count so far, so a second box added to the same data numbers its
  // own eight corners. In "two boxes apart" the second box's corners are 8 to 15.
  const int base = static_cast<int>(data.getVertexCount());
  // Corner k takes x from bit 0, y from bit 1 and z from bit 2. For example, k = 5 (binary 101) is
  // (high x, low y, high z).
  for (int k = 0; k < 8; ++k)
    data.addVertex(carve::geom::VECTOR(k & 1 ? high[0] : low[0], k & 2 ? high[1] : low[1], k & 4 ? high[2] : low[2]));
  // The bottom's corners all have bit 2 clear, and the order 0, 2, 3, 1 winds it so its normal is
  // -z, out of the box; each of the other five faces is wound outward the same way.
  data.addFace(base + 0, base + 2, base + 3, base + 1);
  // Without the top, the four side faces each keep an edge that has no partner, so the mesh comes
  // out open.
  if (top) data.addFace(base + 4, base + 5, base + 7, base + 6);
  data.addFace(base + 0, base + 1, base + 5, base + 4);
  data.addFace(base + 2, base + 6, base + 7, base + 3);
  data.addFace(base + 0, base + 4, base + 6, base + 2);
  data.addFace(base + 1, base + 3, base + 7, base + 5);
}

// Builds the mesh set with carve's default options and hands ownership of the raw result to the
// shared pointer.
shared_ptr<MeshSet> box(std::array<double, 3> low, std::array<double, 3> high, bool top = true) {
  carve::input::PolyhedronData data;
  addBox(data, low, high, top);
  return shared_ptr<MeshSet>(data.createMesh(carve::input::opts()));
}

// Adds up the volume of each mesh in the set. The wall of 4 x 0.2 x 3 gives 2.4, and after a 1 x
// 0.2 x 1 opening it gives 2.2.
double volume(const MeshSet& meshes) {
  double sum = 0;
  for (const auto* mesh : meshes.meshes) sum += mesh->volume();
  return sum;
}

// Holds every stored vertex, including any that no face uses, sorted lexicographically. Two sets
// compare equal whatever order their storage is in, but faces are never looked at.
std::vector<std::array<double, 3>> sortedPoints(const MeshSet& meshes) {
  std::vector<std::array<double, 3>> points;
  for (const auto& vertex : meshes.vertex_storage) points.push_back({vertex.v.x, vertex.v.y, vertex.v.z});
  std::sort(points.begin(), points.end());
  return points;
}

// A wall of 4 x 0.2 x 3 minus an opening through it of the given width and 1 high.
shared_ptr<MeshSet> cut(IfcFrontEnd::CutStore& cuts, double width) {
  // The wall runs x 0 to 4, y -0.1 to 0.1 and z 0 to 3.
  shared_ptr<MeshSet> wall = box({0, -0.1, 0}, {4, 0.1, 3});
  // The opening is centred on x = 2 and is 0.4 deep against the wall's 0.2, so it passes through
  // both faces. With width 1 it spans x 1.5 to 2.5 and removes 1 x 0.2 x 1 = 0.2.
  shared_ptr<MeshSet> opening = box({2 - width / 2, -0.2, 1}, {2 + width / 2, 0.2, 2});
  shared_ptr<MeshSet> result;
  // subtract answers whether it produced a result. The result pointer is only filled through the
  // out parameter.
  EXPECT_TRUE(cuts.subtract(wall, {opening}, result));
  return result;
}

TEST(OpeningCuts, ACutMetAgainIsACopyOfTheFirstResult) {
  // The epsilon is set before any cut, so all results in the test are computed under the same
  // carve tolerance.
  carve::setEpsilon(1.5e-5);
  IfcFrontEnd::CutStore cuts;
  const shared_ptr<MeshSet> first = cut(cuts, 1);
  const shared_ptr<MeshSet> second = cut(cuts, 1);
  // The second identical cut is computed again, not handed out. Only from the third time on is a
  // copy counted.
  EXPECT_EQ(cuts.reused(), 0u) << "kept only once met twice";
  const shared_ptr<MeshSet> third = cut(cuts, 1);
  EXPECT_EQ(cuts.reused(), 1u);
  for (const auto& result : {first, second, third}) {
    ASSERT_TRUE(result);
    // 2.4 - 0.2 = 2.2 for every one of the three results.
    EXPECT_NEAR(volume(*result), 2.2, 1e-9);
    EXPECT_EQ(sortedPoints(*result), sortedPoints(*first));
  }
  // The copy is the caller's own: the load moves each product's meshes into place.
  EXPECT_NE(third.get(), second.get());
  // Every later meeting gets a fresh copy too, so reused() rises to 2 here.
  const shared_ptr<MeshSet> fourth = cut(cuts, 1);
  EXPECT_NE(fourth.get(), third.get());

  // A wider opening makes the operands differ, so it is computed anew and the count stays at 2.
  // Its volume is 2.4 - 2 x 0.2 x 1 = 2.0.
  const shared_ptr<MeshSet> wider = cut(cuts, 2);
  EXPECT_EQ(cuts.reused(), 2u);
  ASSERT_TRUE(wider);
  EXPECT_NEAR(volume(*wider), 2.0, 1e-9);
}

TEST(OpeningCuts, OperandsAreEqualOnlyInEveryPointAndFace) {
  using IfcFrontEnd::MeshSetDescription;
  const shared_ptr<MeshSet> a = box({0, 0, 0}, {1, 1, 1});
  // Two boxes built alike describe alike, even though they are separate objects.
  EXPECT_TRUE(MeshSetDescription(*a) == MeshSetDescription(*box({0, 0, 0}, {1, 1, 1})));
  // One coordinate 1e-12 higher is enough to make the descriptions differ: equality has no
  // tolerance.
  EXPECT_FALSE(MeshSetDescription(*a) == MeshSetDescription(*box({0, 0, 0}, {1, 1, 1 + 1e-12})));
  // The same points, the bottom split into two triangles.
  carve::input::PolyhedronData data;
  // The same eight corners as addBox with low 0 and high 1, in the same storage order.
  for (int k = 0; k < 8; ++k) data.addVertex(carve::geom::VECTOR(k & 1 ? 1 : 0, k & 2 ? 1 : 0, k & 4 ? 1 : 0));
  // The bottom quad 0, 2, 3, 1 is cut along its diagonal 0-3 into two triangles, and both keep the
  // quad's winding.
  data.addFace(0, 2, 3);
  data.addFace(0, 3, 1);
  data.addFace(4, 5, 7, 6);
  data.addFace(0, 1, 5, 4);
  data.addFace(2, 6, 7, 3);
  data.addFace(0, 4, 6, 2);
  data.addFace(1, 3, 7, 5);
  const shared_ptr<MeshSet> split(data.createMesh(carve::input::opts()));
  // Sorted points cannot tell the two sets apart. Only the face comparison in the description can.
  EXPECT_EQ(sortedPoints(*split), sortedPoints(*a));
  EXPECT_FALSE(MeshSetDescription(*split) == MeshSetDescription(*a));
}

// A mesh set told apart from its storage: per mesh whether it is inside out, and its faces as loops of points,
// each loop started at its least point, the faces sorted.
using Loop = std::vector<std::array<double, 3>>;
// Each face loop is read by following next from the face's first edge until the walk returns to
// that edge. The loop keeps its direction, so a reversed face still differs.
std::vector<std::pair<bool, std::vector<Loop>>> shapeOf(const MeshSet& meshes) {
  std::vector<std::pair<bool, std::vector<Loop>>> shape;
  for (const auto* mesh : meshes.meshes) {
    std::vector<Loop> loops;
    for (const auto* face : mesh->faces) {
      Loop loop;
      const auto* edge = face->edge;
      do {
        loop.push_back({edge->vert->v.x, edge->vert->v.y, edge->vert->v.z});
        edge = edge->next;
      } while (edge != face->edge);
      // The loop is rotated so its least point comes first, which makes the face's starting edge
      // irrelevant. For example, (1,0,0),(0,0,0),(0,1,0) becomes (0,0,0),(0,1,0),(1,0,0).
      std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
      loops.push_back(loop);
    }
    // Sorting the loops makes face order irrelevant. The sort on the next lines does the same for
    // mesh order, with the inside-out flag sorted first in each pair.
    std::sort(loops.begin(), loops.end());
    shape.emplace_back(mesh->isNegative(), loops);
  }
  std::sort(shape.begin(), shape.end());
  return shape;
}

// The same box with its corners stored in another order and its faces listed from other corners.
shared_ptr<MeshSet> boxStoredOtherwise(std::array<double, 3> low, std::array<double, 3> high) {
  carve::input::PolyhedronData data;
  // Corners are added from 7 down to 0, so corner k lands at storage index 7 - k. The lambda at
  // below maps a corner number to that index.
  for (int k = 7; k >= 0; --k)
    data.addVertex(carve::geom::VECTOR(k & 1 ? high[0] : low[0], k & 2 ? high[1] : low[1], k & 4 ? high[2] : low[2]));
  auto at = [](int k) { return 7 - k; };
  // Each face is addBox's loop started at another corner but in the same cyclic order. For
  // example, 0, 2, 3, 1 becomes 2, 3, 1, 0, so the winding is kept.
  data.addFace(at(2), at(3), at(1), at(0));
  data.addFace(at(5), at(7), at(6), at(4));
  data.addFace(at(1), at(5), at(4), at(0));
  data.addFace(at(6), at(7), at(3), at(2));
  data.addFace(at(4), at(6), at(2), at(0));
  data.addFace(at(3), at(7), at(5), at(1));
  return shared_ptr<MeshSet>(data.createMesh(carve::input::opts()));
}

TEST(Booleans, LeaveTheVolumeTheyShouldOrKeepTheFirstOperandAndSaySo) {
  using carve::csg::CSG;
  using Make = std::function<shared_ptr<MeshSet>()>;
  // made is what ComputeBoolean is expected to return for the case. volume is only checked when
  // made is true.
  struct Case {
    const char* name;
    Make first, second;
    CSG::OP operation;
    bool made;
    double volume;  // of the result; -1 for nothing left
  };
  // A large offset added to both operands of one case.
  const std::array<double, 3> far{20000, 30000, 100};
  // at adds the offset to a point component by component.
  auto at = [](std::array<double, 3> p, std::array<double, 3> by) {
    return std::array<double, 3>{p[0] + by[0], p[1] + by[1], p[2] + by[2]};
  };
  // Notch: 8 - 1 = 7. Union: 8 + 8 - 1 = 15. The millimetre wall's 4000 x 200 x 3000 minus 1000 x
  // 200 x 1000 gives 2.2e9. B_MINUS_A and any case with an open operand are refused, and the first
  // operand is kept whole.
  const std::vector<Case> cases{
      {"wall minus opening", [] { return box({0, -0.1, 0}, {4, 0.1, 3}); }, [] { return box({1, -0.2, 1}, {2, 0.2, 2}); }, CSG::A_MINUS_B, true, 2.2},
      {"opening flush with the wall's faces", [] { return box({0, -0.1, 0}, {4, 0.1, 3}); }, [] { return box({1, -0.1, 1}, {2, 0.1, 2}); }, CSG::A_MINUS_B, true, 2.2},
      {"notch", [] { return box({0, 0, 0}, {2, 2, 2}); }, [] { return box({1, 1, 1}, {3, 3, 3}); }, CSG::A_MINUS_B, true, 7},
      {"union", [] { return box({0, 0, 0}, {2, 2, 2}); }, [] { return box({1, 1, 1}, {3, 3, 3}); }, CSG::UNION, true, 15},
      {"intersection", [] { return box({0, 0, 0}, {2, 2, 2}); }, [] { return box({1, 1, 1}, {3, 3, 3}); }, CSG::INTERSECTION, true, 1},
      {"apart", [] { return box({0, 0, 0}, {1, 1, 1}); }, [] { return box({5, 5, 5}, {6, 6, 6}); }, CSG::A_MINUS_B, true, 1},
      {"all cut away", [] { return box({1, 1, 1}, {2, 2, 2}); }, [] { return box({0, 0, 0}, {3, 3, 3}); }, CSG::A_MINUS_B, true, -1},
      {"far from the origin", [&] { return box(at({0, -0.1, 0}, far), at({4, 0.1, 3}, far)); },
       [&] { return box(at({1, -0.2, 1}, far), at({2, 0.2, 2}, far)); }, CSG::A_MINUS_B, true, 2.2},
      {"a millimetre wall", [] { return box({0, -100, 0}, {4000, 100, 3000}); }, [] { return box({1000, -200, 1000}, {2000, 200, 2000}); }, CSG::A_MINUS_B, true, 2.2e9},
      {"opening minus wall, not offered", [] { return box({0, -0.1, 0}, {4, 0.1, 3}); }, [] { return box({1, -0.2, 1}, {2, 0.2, 2}); }, CSG::B_MINUS_A, false, 2.4},
      {"open first", [] { return box({0, 0, 0}, {2, 2, 2}, false); }, [] { return box({1, 1, 1}, {3, 3, 3}); }, CSG::UNION, false, 0},
      {"open second", [] { return box({0, 0, 0}, {2, 2, 2}); }, [] { return box({1, 1, 1}, {3, 3, 3}, false); }, CSG::A_MINUS_B, false, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shared_ptr<MeshSet> first = c.first(), second = c.second(), result;
    // The address is saved so a refusal can be checked to hand back the very same first object,
    // not a copy of it.
    const MeshSet* firstObject = first.get();
    // The third argument is the list of half-space cuts, empty here. The second operands go in the
    // list before it.
    EXPECT_EQ(IfcFrontEnd::ComputeBoolean(first, {second}, {}, c.operation, result), c.made);
    if (!c.made) {
      EXPECT_EQ(result.get(), firstObject) << "the first operand is kept";
      continue;
    }
    // "all cut away" reports success but leaves the result null, since nothing remains.
    if (c.volume < 0) {
      EXPECT_FALSE(result);
      continue;
    }
    ASSERT_TRUE(result);
    // Each mesh of a produced result must be closed before its volume means anything.
    for (const auto* mesh : result->meshes) EXPECT_TRUE(mesh->isClosed());
    // The tolerance is relative to the volume, so the 2.2e9 case allows an error of 2.2 and the
    // others about 1e-9.
    EXPECT_NEAR(volume(*result), c.volume, 1e-9 * c.volume);
  }
}

TEST(Booleans, EqualOperandsStoredOtherwiseGiveTheSameMeshToTheLastBit) {
  using carve::csg::CSG;
  shared_ptr<MeshSet> wall = box({0, -0.1, 0}, {4, 0.1, 3}), otherWall = boxStoredOtherwise({0, -0.1, 0}, {4, 0.1, 3});
  shared_ptr<MeshSet> result, other;
  // The two openings are listed in the opposite order to the call below, which also uses the
  // differently stored boxes.
  ASSERT_TRUE(IfcFrontEnd::ComputeBoolean(wall, {box({1, -0.2, 1}, {2, 0.2, 2}), box({2.5, -0.2, 0.5}, {3.5, 0.2, 2.5})}, {},
                                          CSG::A_MINUS_B, result));
  ASSERT_TRUE(IfcFrontEnd::ComputeBoolean(otherWall, {boxStoredOtherwise({2.5, -0.2, 0.5}, {3.5, 0.2, 2.5}),
                                                      boxStoredOtherwise({1, -0.2, 1}, {2, 0.2, 2})}, {},
                                          CSG::A_MINUS_B, other));
  ASSERT_TRUE(result && other);
  // The first opening removes 1 x 0.2 x 1 = 0.2 and the second removes 1 x 0.2 x 2 = 0.4.
  EXPECT_NEAR(volume(*result), 2.4 - 0.2 - 0.4, 1e-12);
  // The counts are checked first, so the point and description comparisons below run on storage of
  // equal length.
  ASSERT_EQ(result->vertex_storage.size(), other->vertex_storage.size());
  EXPECT_EQ(sortedPoints(*result), sortedPoints(*other));
  IfcFrontEnd::MeshSetDescription ours(*result), theirs(*other);
  EXPECT_TRUE(ours == theirs) << "the same points in the same order, the same faces";
}

TEST(Booleans, HalfSpacesCutAsTheirValuesSay) {
  using carve::csg::CSG;
  // A wall 4 long, 0.2 thick, 6 high, its top cut by a plane through (0, 0, 5) rising by 1 over 4 along x: a
  // gable side, and a bounded half space that cuts a 1 x 1 corner notch out of what the plane leaves.
  IfcFrontEnd::HalfSpaceCut slope;
  // hypot(1, 4) = sqrt(17), about 4.123. Dividing by it gives (-1, 0, 4) unit length.
  const double n = std::hypot(1.0, 4.0);
  // The plane meets x = 0 at z = 5 and x = 4 at z = 6, so the part the test expects to be kept is
  // on average 5.5 high.
  slope.point = {0, 0, 5};
  slope.normal = {-1 / n, 0, 4 / n};
  IfcFrontEnd::HalfSpaceCut notch;
  notch.point = {0, 0, 1};
  notch.normal = {0, 0, -1};
  notch.bounded = true;
  notch.origin = {0, 0, 0};
  notch.x = {1, 0, 0};
  notch.y = {0, 1, 0};
  notch.z = {0, 0, 1};
  // The boundary is a 2 x 2 square about the notch's origin in its x-y axes. The wall starts at x
  // = 0, so only x 0 to 1 of it meets the wall, and y ±1 covers the whole 0.2 thickness.
  notch.boundary = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  shared_ptr<MeshSet> wall = box({0, -0.1, 0}, {4, 0.1, 6}), result;
  // No mesh operands are given, only the two half-space cuts, applied to the wall in list order.
  ASSERT_TRUE(IfcFrontEnd::ComputeBoolean(wall, {}, {slope, notch}, CSG::A_MINUS_B, result));
  ASSERT_TRUE(result);
  // Under the slope 5.5 high on average; the notch takes x from 0 to 1 below z = 1 through the whole thickness.
  EXPECT_NEAR(volume(*result), 4 * 0.2 * 5.5 - 1 * 0.2 * 1, 1e-9);
}

// Two mesh sets made alike: the same storage, meshes of the same faces in the same order, each face with the same
// corners from the same first edge, the same plane to the last bit, the same projections, each edge joined to the
// same edge of the same face, and the same open and closed edges and orientation; copies also list the same edges
// as open and closed, in the same order (a new mesh chooses the half of a closed edge it lists by address).
void expectMadeAlike(const MeshSet& ours, const MeshSet& theirs, bool sameEdgeLists = false) {
  // Vertex storage is compared position by position with == on each coordinate, so -0 and 0 pass
  // but any other difference in the last bit fails.
  ASSERT_EQ(ours.vertex_storage.size(), theirs.vertex_storage.size());
  for (size_t i = 0; i < ours.vertex_storage.size(); ++i) {
    const auto &a = ours.vertex_storage[i].v, &b = theirs.vertex_storage[i].v;
    EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << "vertex " << i;
  }
  // Where an edge lies: its face's number in the set and its place in the face's loop.
  auto placesOf = [](const MeshSet& meshes) {
    std::map<const carve::mesh::Edge<3>*, std::pair<size_t, size_t>> places;
    size_t f = 0;
    for (const auto* mesh : meshes.meshes)
      for (const auto* face : mesh->faces) {
        const auto* edge = face->edge;
        // The walk is bounded by n_edges, not by returning to the first edge, so every face gets
        // exactly n_edges entries.
        for (size_t k = 0; k < face->n_edges; ++k, edge = edge->next) places[edge] = {f, k};
        ++f;
      }
    return places;
  };
  auto ourPlaces = placesOf(ours), theirPlaces = placesOf(theirs);
  ASSERT_EQ(ours.meshes.size(), theirs.meshes.size());
  for (size_t m = 0; m < ours.meshes.size(); ++m) {
    const auto &a = *ours.meshes[m], &b = *theirs.meshes[m];
    SCOPED_TRACE("mesh " + std::to_string(m));
    // A set's meshes must point back to that set itself; for a copy, that is the copy, not its
    // source.
    EXPECT_EQ(a.meshset, &ours);
    EXPECT_EQ(a.is_negative, b.is_negative);
    ASSERT_EQ(a.open_edges.size(), b.open_edges.size());
    ASSERT_EQ(a.closed_edges.size(), b.closed_edges.size());
    // Edge lists are compared entry by entry only when sameEdgeLists is set. Otherwise only their
    // sizes are checked.
    for (size_t i = 0; sameEdgeLists && i < a.open_edges.size(); ++i)
      EXPECT_EQ(ourPlaces[a.open_edges[i]], theirPlaces[b.open_edges[i]]) << "open edge " << i;
    for (size_t i = 0; sameEdgeLists && i < a.closed_edges.size(); ++i)
      EXPECT_EQ(ourPlaces[a.closed_edges[i]], theirPlaces[b.closed_edges[i]]) << "closed edge " << i;
    ASSERT_EQ(a.faces.size(), b.faces.size());
    for (size_t f = 0; f < a.faces.size(); ++f) {
      const auto &x = *a.faces[f], &y = *b.faces[f];
      SCOPED_TRACE("face " + std::to_string(f));
      EXPECT_EQ(x.mesh, &a);
      EXPECT_EQ(x.id, y.id);
      ASSERT_EQ(x.n_edges, y.n_edges);
      EXPECT_TRUE(x.plane.N.x == y.plane.N.x && x.plane.N.y == y.plane.N.y && x.plane.N.z == y.plane.N.z && x.plane.d == y.plane.d);
      // Projections are compared only for faces of at least three corners.
      if (x.n_edges >= 3) {
        EXPECT_EQ(x.project, y.project);
        EXPECT_EQ(x.unproject, y.unproject);
      }
      const auto *e = x.edge, *g = y.edge;
      for (size_t k = 0; k < x.n_edges; ++k, e = e->next, g = g->next) {
        // Vertices are compared by their index in their own set's storage, found by pointer
        // difference from the storage's start.
        EXPECT_EQ(e->vert - ours.vertex_storage.data(), g->vert - theirs.vertex_storage.data());
        EXPECT_EQ(e->face, &x);
        // Both edges have a partner or neither does, and a partner is compared by its place, not
        // its address.
        ASSERT_EQ(!e->rev, !g->rev);
        if (e->rev) {
          EXPECT_EQ(ourPlaces[e->rev], theirPlaces[g->rev]);
        }
      }
    }
  }
}

TEST(MeshBuilding, MeshSetsComeOutAsCarveMakesThem) {
  using Data = carve::input::PolyhedronData;
  struct Case {
    const char* name;
    std::function<void(Data&)> make;
  };
  // Point k lies at x = (k % 3) x 1.5, y = (k / 3 % 3) x 0.7 + k x 0.01 and z = (k / 9) x 2.1. For
  // example, k = 4 gives (1.5, 0.74, 0).
  auto points = [](Data& data, int count) {
    for (int k = 0; k < count; ++k) data.addVertex(carve::geom::VECTOR(k % 3 * 1.5, k / 3 % 3 * 0.7 + k * 0.01, k / 9 * 2.1));
  };
  const std::vector<Case> cases{
      {"closed box", [](Data& data) { addBox(data, {0, 0, 0}, {1, 2, 3}); }},
      {"open box", [](Data& data) { addBox(data, {0, 0, 0}, {1, 2, 3}, false); }},
      {"two boxes apart", [](Data& data) {
         addBox(data, {0, 0, 0}, {1, 1, 1});
         addBox(data, {5, 0, 0}, {6, 1, 1}, false);
       }},
      {"a face turned against its neighbours", [](Data& data) {
         addBox(data, {0, 0, 0}, {1, 1, 1});
         // Each face is stored as its corner count followed by its corners, so positions 6 to 9
         // are the corners of the second face, the top. Reversing them turns the top against the
         // sides.
         std::reverse(data.faceIndices.begin() + 6, data.faceIndices.begin() + 10);
       }},
      {"boxes sharing an edge (left to carve)", [](Data& data) {
         addBox(data, {0, 0, 0}, {1, 1, 1});
         addBox(data, {1, 1, 0}, {2, 2, 1});
         // Index 8 is the second box's corner (1,1,0) and index 12 its corner (1,1,1). Replacing
         // them with the first box's corners 3 and 7 makes the boxes share that edge.
         for (int& index : data.faceIndices) index = index == 8 ? 3 : index == 12 ? 7 : index;
       }},
      {"a face of two corners (left to carve)", [&](Data& data) {
         addBox(data, {0, 0, 0}, {1, 1, 1});
         const int two[] = {0, 1};
         data.addFace(std::begin(two), std::end(two));
       }},
      {"a face with a corner twice", [&](Data& data) {
         points(data, 5);
         // Corner 1 appears twice in the face.
         const int corners[] = {0, 1, 2, 1, 3};
         data.addFace(std::begin(corners), std::end(corners));
         data.addFace(0, 3, 4);
       }},
      {"triangles, a pentagon and a sliver", [&](Data& data) {
         points(data, 12);
         data.addFace(0, 1, 4);
         data.addFace(4, 1, 5);
         std::vector<int> pentagon{5, 1, 2, 8, 7};
         data.addFace(pentagon.begin(), pentagon.end());
         data.addFace(9, 10, 11);
         // A face whose first two corners are the same point.
         data.addFace(6, 6, 7);
       }},
      {"no faces", [&](Data& data) { points(data, 4); }},
      {"faces facing every way, far from the origin", [](Data& data) {
         // An octahedron turned off the axes, and over it a prism whose hexagons are twisted out of their planes.
         const carve::math::Matrix turn = carve::math::Matrix::TRANS(123456.789, -98765.4321, 4321.0123) *
                                          carve::math::Matrix::ROT(0.3, 1, 0, 0) * carve::math::Matrix::ROT(0.7, 0, 1, 0) *
                                          carve::math::Matrix::ROT(1.1, 0, 0, 1);
         // Point k lies on axis k / 2, at +2.5 for even k and -2.5 for odd. For example, k = 3 is
         // -2.5 on y. Indices 0 to 5 are therefore +x, -x, +y, -y, +z, -z.
         for (int k = 0; k < 6; ++k) {
           std::array<double, 3> at{0, 0, 0};
           at[static_cast<size_t>(k / 2)] = k % 2 ? -2.5 : 2.5;
           data.addVertex(turn * carve::geom::VECTOR(at[0], at[1], at[2]));
         }
         const int octahedron[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
         for (const auto& face : octahedron) data.addFace(face[0], face[1], face[2]);
         for (int k = 0; k < 12; ++k) {
           // The first six points (indices 6 to 11) sit at heights 4 to 4.05, so the bottom
           // hexagon is not planar. The other six sit at 5.5 with their angles shifted by 0.2,
           // 0.25 or 0.3.
           const double angle = (k % 6) * 1.0471975511965976 + (k < 6 ? 0.0 : 0.2 + 0.05 * (k % 3));
           data.addVertex(turn * carve::geom::VECTOR(std::cos(angle), std::sin(angle), 4 + (k < 6 ? 0.01 * k : 1.5)));
         }
         // The bottom ring is listed in descending order and the top in ascending, so the two
         // faces wind opposite ways.
         const std::vector<int> bottom{11, 10, 9, 8, 7, 6}, top{12, 13, 14, 15, 16, 17};
         data.addFace(bottom.begin(), bottom.end());
         data.addFace(top.begin(), top.end());
         for (int k = 0; k < 6; ++k) {
           const std::vector<int> side{6 + k, 6 + (k + 1) % 6, 12 + (k + 1) % 6, 12 + k};
           data.addFace(side.begin(), side.end());
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data data;
    c.make(data);
    // carve's own construction is the reference. The next line builds the same data through
    // MakeMeshSet.
    std::unique_ptr<MeshSet> theirs(data.createMesh(carve::input::opts()));
    const std::shared_ptr<MeshSet> ours = IfcFrontEnd::MakeMeshSet(data);
    expectMadeAlike(*ours, *theirs);
    // Whether the set counts as closed must also agree, including for the open and odd cases.
    EXPECT_EQ(ours->isClosed(), theirs->isClosed());
  }
}

TEST(MeshBuilding, PolyhedraAreAddedToItemsAsIfcPlusPlusAddsThem) {
  carve::input::PolyhedronData closed, open, points;
  addBox(closed, {0, 0, 0}, {1, 1, 1});
  addBox(open, {0, 0, 0}, {1, 1, 1}, false);
  points.addVertex(carve::geom::VECTOR(0, 0, 0));
  points.addVertex(carve::geom::VECTOR(1, 0, 0));
  using Add = void (*)(ItemShapeData&, const carve::input::PolyhedronData&);
  using Theirs = void (ItemShapeData::*)(const shared_ptr<carve::input::PolyhedronData>&);
  const std::vector<std::pair<Add, Theirs>> ways{
      {IfcFrontEnd::AddClosedPolyhedron, &ItemShapeData::addClosedPolyhedron},
      {IfcFrontEnd::AddOpenPolyhedron, &ItemShapeData::addOpenPolyhedron},
      {IfcFrontEnd::AddOpenOrClosedPolyhedron, &ItemShapeData::addOpenOrClosedPolyhedron}};
  for (size_t w = 0; w < ways.size(); ++w)
    for (const auto* data : {&closed, &open, &points}) {
      SCOPED_TRACE("way " + std::to_string(w) + ", data of " + std::to_string(data->getFaceCount()) + " faces");
      ItemShapeData ours, theirs;
      std::string ourError, theirError;
      try {
        // Errors are compared by message. Both strings stay empty when neither side throws.
        ways[w].first(ours, *data);
      } catch (BuildingException& e) {
        ourError = e.what();
      }
      try {
        (theirs.*ways[w].second)(std::make_shared<carve::input::PolyhedronData>(*data));
      } catch (BuildingException& e) {
        theirError = e.what();
      }
      EXPECT_EQ(ourError, theirError);
      // Closed and open sets are counted separately, so a set placed in the wrong list shows here.
      ASSERT_EQ(ours.m_meshsets.size(), theirs.m_meshsets.size());
      ASSERT_EQ(ours.m_meshsets_open.size(), theirs.m_meshsets_open.size());
      for (size_t i = 0; i < ours.m_meshsets.size(); ++i) expectMadeAlike(*ours.m_meshsets[i], *theirs.m_meshsets[i]);
      for (size_t i = 0; i < ours.m_meshsets_open.size(); ++i)
        expectMadeAlike(*ours.m_meshsets_open[i], *theirs.m_meshsets_open[i]);
    }
}

TEST(MeshBuilding, CopiesComeOutAsCarveCopies) {
  // A box, an open box, a box turned inside out, two meshes in one set, and a Boolean result (faces of many
  // corners, vertices of the storage no face uses).
  std::vector<std::pair<const char*, shared_ptr<MeshSet>>> sets{
      {"box", box({0, 0, 0}, {1, 2, 3})}, {"open box", box({0, 0, 0}, {1, 2, 3}, false)}, {"inside out", box({0, 0, 0}, {1, 1, 1})}};
  // Inverting the only mesh marks it inside out, which the copy must keep.
  sets[2].second->meshes[0]->invert();
  carve::input::PolyhedronData two;
  addBox(two, {0, 0, 0}, {1, 1, 1});
  addBox(two, {3, 0, 0}, {4, 1, 1}, false);
  sets.emplace_back("two meshes", shared_ptr<MeshSet>(two.createMesh(carve::input::opts())));
  carve::setEpsilon(1.5e-5);
  shared_ptr<MeshSet> wall = box({0, -0.1, 0}, {4, 0.1, 3}), opening = box({1, -0.2, 1}, {2, 0.2, 2});
  // carve computes this Boolean directly, and the shared pointer takes ownership of the result.
  sets.emplace_back("wall minus opening",
                    shared_ptr<MeshSet>(carve::csg::CSG().compute(wall.get(), opening.get(), carve::csg::CSG::A_MINUS_B, nullptr,
                                                                  carve::csg::CSG::CLASSIFY_EDGE)));
  for (const auto& [name, meshes] : sets) {
    SCOPED_TRACE(name);
    std::unique_ptr<MeshSet> theirs(meshes->clone());
    const std::shared_ptr<MeshSet> ours = IfcFrontEnd::CopyMeshSet(*meshes);
    // Copies are also checked for the same lists of open and closed edges, since both sides copy
    // an existing set rather than choosing halves by address.
    expectMadeAlike(*ours, *theirs, true);
    EXPECT_EQ(ours->meshes[0]->isNegative(), meshes->meshes[0]->isNegative());
  }
}

TEST(MappedShapes, CopiesHoldWhatIfcPlusPlusCopies) {
  auto data = std::make_shared<RepresentationData>();
  data->m_representation_identifier = L"Body";
  data->m_representation_type = L"Brep";
  auto item = std::make_shared<ItemShapeData>();
  item->m_meshsets.push_back(box({0, 0, 0}, {1, 1, 1}));
  item->m_meshsets_open.push_back(box({2, 0, 0}, {3, 1, 1}, false));
  item->addPoint(carve::geom::VECTOR(7, 8, 9));
  auto polylines = std::make_shared<carve::input::PolylineSetData>();
  polylines->beginPolyline();
  polylines->addVertex(carve::geom::VECTOR(0, 0, 0));
  polylines->addVertex(carve::geom::VECTOR(1, 0, 0));
  polylines->addPolylineIndex(0);
  polylines->addPolylineIndex(1);
  item->m_polylines.push_back(polylines);
  auto text = std::make_shared<TextItemData>();
  text->m_text = L"A";
  item->m_vec_text_literals.push_back(text);
  // The appearances are created once and must end up as the same objects in both copies, not as
  // copies of them.
  item->m_vec_item_appearances.push_back(std::make_shared<AppearanceData>(5));
  data->m_vec_item_data.push_back(item);
  data->m_vec_representation_appearances.push_back(std::make_shared<AppearanceData>(6));

  shared_ptr<RepresentationData> ours = IfcFrontEnd::CopyOf(*data), theirs = data->getRepresentationDataDeepCopy();
  EXPECT_EQ(ours->m_representation_identifier, L"Body");
  EXPECT_EQ(ours->m_representation_type, L"Brep");
  // Comparing vectors of shared pointers compares addresses, so the lists must hold the same
  // appearance objects.
  EXPECT_EQ(ours->m_vec_representation_appearances, theirs->m_vec_representation_appearances);
  ASSERT_EQ(ours->m_vec_item_data.size(), 1u);
  ItemShapeData &mine = *ours->m_vec_item_data[0], &its = *theirs->m_vec_item_data[0];
  // IFC++ lists the copies of open mesh sets first among the closed ones.
  ASSERT_EQ(its.m_meshsets.size(), 2u);
  ASSERT_EQ(mine.m_meshsets.size(), 1u);
  ASSERT_EQ(mine.m_meshsets_open.size(), 1u);
  // The copy holds a new mesh set, not the source's.
  EXPECT_NE(mine.m_meshsets[0], item->m_meshsets[0]);
  // The open copy is matched against IFC++'s first closed entry and the closed copy against its
  // second.
  expectMadeAlike(*mine.m_meshsets_open[0], *its.m_meshsets[0], true);
  expectMadeAlike(*mine.m_meshsets[0], *its.m_meshsets[1], true);
  ASSERT_EQ(mine.getVertexPoints().size(), 1u);
  // The point set is new, but its points equal those of IFC++'s copy.
  EXPECT_NE(mine.getVertexPoints()[0], item->getVertexPoints()[0]);
  EXPECT_EQ(mine.getVertexPoints()[0]->points, its.getVertexPoints()[0]->points);
  ASSERT_EQ(mine.m_polylines.size(), 1u);
  EXPECT_NE(mine.m_polylines[0], polylines);
  EXPECT_EQ(mine.m_polylines[0]->points, its.m_polylines[0]->points);
  EXPECT_EQ(mine.m_polylines[0]->polylines, its.m_polylines[0]->polylines);
  ASSERT_EQ(mine.m_vec_text_literals.size(), 1u);
  EXPECT_NE(mine.m_vec_text_literals[0], text);
  EXPECT_EQ(mine.m_vec_text_literals[0]->m_text, L"A");
  EXPECT_EQ(mine.m_vec_item_appearances, its.m_vec_item_appearances);
}

TEST(Extrusions, ComeOutAsIfcPlusPlusMakesThem) {
  // Every extruded area solid of fixtures of both schemas (millimetres, profiles of curves and of indexed points,
  // solids without a profile) and of the corpus house, with the messages of their conversion.
  std::vector<std::wstring> files;
  for (const char* name : {"ifc4/walls.ifc", "ifc2x3/box_millimetre.ifc", "ifc4/bspline_profile.ifc", "ifc4/indexed_profile.ifc",
                           "ifc2x3/half_space_hip_roof.ifc", "bad/items_without_shape.ifc"})
    files.push_back(morvtest::dataFile(name));
  const std::string house = morvtest::corpusDir() + "/IfcOpenHouse_IFC4.ifc";
  // The corpus house is added only when the corpus directory is set and the file opens.
  if (FILE* file = morvtest::corpusDir().empty() ? nullptr : std::fopen(house.c_str(), "rb")) {
    std::fclose(file);
    files.push_back(morvtest::wide(house));
  }
  // A report sink that drops every error, so reading does not depend on where errors go.
  struct : IfcFrontEnd::Reports {
    void error(const std::wstring&) override {}
  } ignored;
  std::vector<std::string> messages;
  // The callback receives its target vector as void*. The wide text is narrowed one character at a
  // time, and the reporting function's name is appended so messages from the two converters can be
  // told apart.
  auto collect = [](void* to, shared_ptr<StatusCallback::Message> message) {
    static_cast<std::vector<std::string>*>(to)->push_back(std::string(message->m_message_text.begin(), message->m_message_text.end()) +
                                                          " in " + message->m_reporting_function);
  };
  size_t solids = 0;
  for (const std::wstring& file : files) {
    SCOPED_TRACE(std::string(file.begin(), file.end()));
    IfcFrontEnd::ReadModel read;
    ASSERT_TRUE(IfcFrontEnd::ReadIfcModel(file, 1, ignored, read));
    SolidModelConverter& converter = *read.converter->getRepresentationConverter()->getSolidConverter();
    converter.setMessageCallBack(&messages, collect);
    // Messages from both the solid converter and its sweeper go into the same vector.
    converter.m_sweeper->setMessageCallBack(&messages, collect);
    for (const auto& [id, entity] : read.model->getMapIfcEntities()) {
      auto solid = dynamic_pointer_cast<IfcExtrudedAreaSolid>(entity);
      if (!solid) continue;
      ++solids;
      SCOPED_TRACE(id);
      // IFC++ scales the depth by the direction's length, ours does not (the house has (0, -0.707107, 0.707107)):
      // both are given the direction normalised, which ours then takes as it stands.
      if (solid->m_ExtrudedDirection && GeomUtils::allPointersValid(solid->m_ExtrudedDirection->m_DirectionRatios)) {
        double length2 = 0;
        for (const auto& ratio : solid->m_ExtrudedDirection->m_DirectionRatios) length2 += ratio->m_value * ratio->m_value;
        // A zero or non-finite length leaves the ratios as they are.
        if (length2 > 0 && std::isfinite(length2))
          for (const auto& ratio : solid->m_ExtrudedDirection->m_DirectionRatios) ratio->m_value /= std::sqrt(length2);
      }
      auto theirs = std::make_shared<ItemShapeData>(), ours = std::make_shared<ItemShapeData>();
      messages.clear();
      std::string theirError, ourError;
      try {
        converter.convertIfcSolidModel(solid, theirs);
      } catch (std::exception& e) {
        theirError = e.what();
      }
      // IFC++'s messages are saved and the vector is cleared before ours runs, so each side is
      // compared only with its own messages.
      const std::vector<std::string> theirMessages = messages;
      messages.clear();
      try {
        IfcFrontEnd::ConvertExtrudedAreaSolid(converter, solid, ours);
      } catch (std::exception& e) {
        ourError = e.what();
      }
      EXPECT_EQ(ourError, theirError);
      EXPECT_EQ(messages, theirMessages);
      ASSERT_EQ(ours->m_meshsets.size(), theirs->m_meshsets.size());
      ASSERT_EQ(ours->m_meshsets_open.size(), theirs->m_meshsets_open.size());
      for (size_t i = 0; i < ours->m_meshsets.size(); ++i) expectMadeAlike(*ours->m_meshsets[i], *theirs->m_meshsets[i]);
      for (size_t i = 0; i < ours->m_meshsets_open.size(); ++i)
        expectMadeAlike(*ours->m_meshsets_open[i], *theirs->m_meshsets_open[i]);
    }
  }
  // A floor on the number of solids seen, so the comparisons cannot pass on files that hold too
  // few extrusions.
  EXPECT_GE(solids, 10u);
}

TEST(MeshBuilding, ItemsAreMovedAsIfcPlusPlusMovesThem) {
  // A turn and a mirroring, each applied to open and closed meshes, points, polylines and texts.
  carve::math::Matrix turn = carve::math::Matrix::ROT(0.3, 0.2, 0.9, 0.1) * carve::math::Matrix::TRANS(1, -2, 3);
  // The x scale of -1 makes this matrix mirror, which reverses face orientation.
  carve::math::Matrix mirror = carve::math::Matrix::SCALE(-1, 1, 1) * turn;
  for (const auto& [name, matrix] : {std::make_pair("turn", turn), std::make_pair("mirror", mirror)}) {
    SCOPED_TRACE(name);
    // Each side builds its own item from the same recipe. Only the two mesh sets are then made
    // identical by cloning.
    auto make = [] {
      ItemShapeData item;
      item.m_meshsets.push_back(box({0, 0, 0}, {1, 2, 3}));
      item.m_meshsets_open.push_back(box({2, 0, 0}, {3, 1, 1}, false));
      item.addPoint(carve::geom::VECTOR(7, 8, 9));
      auto polylines = std::make_shared<carve::input::PolylineSetData>();
      polylines->addVertex(carve::geom::VECTOR(1, 2, 3));
      item.m_polylines.push_back(polylines);
      item.m_vec_text_literals.push_back(std::make_shared<TextItemData>());
      return item;
    };
    ItemShapeData ours = make(), theirs = make();
    // Clones, so that both list the same half of each closed edge (a mesh made apart chooses it by address).
    theirs.m_meshsets[0].reset(ours.m_meshsets[0]->clone());
    theirs.m_meshsets_open[0].reset(ours.m_meshsets_open[0]->clone());
    // TransformItem needs a vector of points as its third argument; the test does not read it
    // afterwards.
    std::vector<vec3> points;
    IfcFrontEnd::TransformItem(ours, matrix, points);
    theirs.applyTransformToItem(matrix);
    expectMadeAlike(*ours.m_meshsets[0], *theirs.m_meshsets[0], true);
    expectMadeAlike(*ours.m_meshsets_open[0], *theirs.m_meshsets_open[0], true);
    EXPECT_EQ(ours.getVertexPoints()[0]->points, theirs.getVertexPoints()[0]->points);
    EXPECT_EQ(ours.m_polylines[0]->points, theirs.m_polylines[0]->points);
    // All 16 entries of the text position matrix must match exactly.
    for (int k = 0; k < 16; ++k)
      EXPECT_EQ(ours.m_vec_text_literals[0]->m_text_position.v[k], theirs.m_vec_text_literals[0]->m_text_position.v[k]);
  }
}

TEST(FaceLists, PointsAreNumberedAsIfcPlusPlusNumbersThem) {
  // Points a tenth of a micrometre apart are one, -0 and 0 are one; after a point that is not a number, IFC++'s
  // own trees go on, grown from the points before.
  const double nan = std::nan("");
  // By the comment above, entries 2 and 3 should come back as the numbers of entries 0 and 1, and
  // 3.000002 as a new point. The test checks only that both numberings agree.
  const std::vector<vec3> points{
      carve::geom::VECTOR(0, 0, 0),    carve::geom::VECTOR(1, 2, 3),        carve::geom::VECTOR(-0.0, 0, -0.0),
      carve::geom::VECTOR(1, 2, 3.0000001), carve::geom::VECTOR(1, 2, 3.000002), carve::geom::VECTOR(5, 2, 3),
      carve::geom::VECTOR(nan, 0, 0),  carve::geom::VECTOR(1, 2, 3),        carve::geom::VECTOR(5, 2, 3),
      carve::geom::VECTOR(7, 7, 7),    carve::geom::VECTOR(7, 7, 7.00000001)};
  PolyInputCache3D theirs, ours;
  IfcFrontEnd::PointNumbers numbers(ours);
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    // IFC++'s cache numbers each point first, and PointNumbers must give the same number for it.
    const size_t expected = theirs.addPoint(points[i]);
    EXPECT_EQ(numbers.add(points[i]), expected);
  }
  ASSERT_EQ(ours.m_poly_data->points.size(), theirs.m_poly_data->points.size());
  for (size_t i = 0; i < ours.m_poly_data->points.size(); ++i) {
    const vec3 &a = ours.m_poly_data->points[i], &b = theirs.m_poly_data->points[i];
    // Only x can be NaN here, so only x accepts two NaNs as equal.
    EXPECT_TRUE((a.x == b.x || (std::isnan(a.x) && std::isnan(b.x))) && a.y == b.y && a.z == b.z) << i;
  }
}

TEST(FaceLists, ComeOutAsIfcPlusPlusMakesThem) {
  // The faceted breps of the fixtures and of the corpus house (a roof of many faces), as each kind of shell.
  std::vector<std::wstring> files{morvtest::dataFile("ifc4/walls.ifc")};
  const std::string house = morvtest::corpusDir() + "/IfcOpenHouse_IFC4.ifc";
  if (FILE* file = morvtest::corpusDir().empty() ? nullptr : std::fopen(house.c_str(), "rb")) {
    std::fclose(file);
    files.push_back(morvtest::wide(house));
  }
  size_t lists = 0;
  struct : IfcFrontEnd::Reports {
    void error(const std::wstring&) override {}
  } ignored;
  for (const std::wstring& file : files) {
    IfcFrontEnd::ReadModel read;
    ASSERT_TRUE(IfcFrontEnd::ReadIfcModel(file, 1, ignored, read));
    FaceConverter& faces = *read.converter->getRepresentationConverter()->getFaceConverter();
    for (const auto& [id, entity] : read.model->getMapIfcEntities()) {
      auto brep = dynamic_pointer_cast<IfcFacetedBrep>(entity);
      // Breps without an outer shell are skipped and not counted.
      if (!brep || !brep->m_Outer) continue;
      ++lists;
      // The same faces are converted as a closed shell, as an open shell and with an unknown shell
      // type, which can sort the results into different lists.
      for (auto shell : {FaceConverter::CLOSED_SHELL, FaceConverter::OPEN_SHELL, FaceConverter::SHELL_TYPE_UNKONWN}) {
        SCOPED_TRACE(id);
        auto theirs = std::make_shared<ItemShapeData>(), ours = std::make_shared<ItemShapeData>();
        faces.convertIfcFaceList(brep->m_Outer->m_CfsFaces, theirs, shell);
        IfcFrontEnd::ConvertFaceList(faces, brep->m_Outer->m_CfsFaces, ours, shell);
        for (const auto& [mine, its] : {std::make_pair(&ours->m_meshsets, &theirs->m_meshsets),
                                        std::make_pair(&ours->m_meshsets_open, &theirs->m_meshsets_open)}) {
          ASSERT_EQ(mine->size(), its->size());
          for (size_t i = 0; i < mine->size(); ++i) {
            std::vector<std::array<double, 3>> a, b;
            for (const auto& v : (*mine)[i]->vertex_storage) a.push_back({v.v.x, v.v.y, v.v.z});
            for (const auto& v : (*its)[i]->vertex_storage) b.push_back({v.v.x, v.v.y, v.v.z});
            // Storage order is compared as well as shape, so the two sides must number their
            // points alike.
            EXPECT_EQ(a, b) << "the points in the same order";
            EXPECT_EQ(shapeOf(*(*mine)[i]), shapeOf(*(*its)[i]));
            expectMadeAlike(*(*mine)[i], *(*its)[i]);
          }
        }
      }
    }
  }
  EXPECT_GE(lists, 3u);
}

TEST(PropertyColours, OnlySetsWithAComplexPropertyAreRead) {
  auto set = std::make_shared<IfcPropertySet>();
  // An empty set has no complex property.
  EXPECT_FALSE(IfcFrontEnd::HasComplexProperty(*set));
  // A null entry, a single value and an enumerated value do not count as complex.
  set->m_HasProperties.push_back(nullptr);
  set->m_HasProperties.push_back(std::make_shared<IfcPropertySingleValue>());
  set->m_HasProperties.push_back(std::make_shared<IfcPropertyEnumeratedValue>());
  EXPECT_FALSE(IfcFrontEnd::HasComplexProperty(*set));
  set->m_HasProperties.push_back(std::make_shared<IfcComplexProperty>());
  EXPECT_TRUE(IfcFrontEnd::HasComplexProperty(*set));
  // Each class has its own answer.
  set->m_HasProperties.pop_back();
  EXPECT_FALSE(IfcFrontEnd::HasComplexProperty(*set));
}

// The files of both schemas whose products are placed in chains, drawn with curve items and held in a spatial
// structure; the corpus files when the corpus is there.
std::vector<std::wstring> structuredFiles() {
  std::vector<std::wstring> files;
  for (const char* name : {"ifc2x3/queries.ifc", "ifc4/queries.ifc", "ifc4/walls.ifc", "ifc2x3/half_space_hip_roof.ifc",
                           "ifc4/opening_in_part.ifc", "ifc4/repeated_mapped_items.ifc", "bad/items_without_shape.ifc"})
    files.push_back(morvtest::dataFile(name));
  for (const char* name : {"SmallModelIfc2x3.ifc", "IfcOpenHouse_IFC4.ifc"}) {
    const std::string path = morvtest::corpusDir() + "/" + name;
    if (FILE* file = morvtest::corpusDir().empty() ? nullptr : std::fopen(path.c_str(), "rb")) {
      std::fclose(file);
      files.push_back(morvtest::wide(path));
    }
  }
  return files;
}

// The product's polylines as bits: their number, then each one's points.
std::vector<std::uint64_t> polylinePoints(const ProductShapeData& product) {
  std::vector<std::uint64_t> points;
  auto add = [&](double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    points.push_back(bits);
  };
  for (const auto& representation : product.m_vec_representations)
    for (const auto& item : representation->m_vec_item_data)
      for (const auto& polyline : item->m_polylines) {
        points.push_back(polyline->polylines.size());
        for (const auto& point : polyline->points) {
          add(point.x);
          add(point.y);
          add(point.z);
        }
      }
  return points;
}

// Children ids are kept in the product's own order, so a different order also fails.
std::vector<int> childIds(ProductShapeData& product) {
  std::vector<int> ids;
  for (const auto& child : product.getChildren()) ids.push_back(child->m_entity_id);
  return ids;
}

TEST(ProductShapes, PlacementsCurvesAndStructureComeOutAsIfcPlusPlusMakesThem) {
  struct : IfcFrontEnd::Reports {
    void error(const std::wstring&) override {}
  } ignored;
  size_t placed = 0, curves = 0, children = 0;
  for (const std::wstring& file : structuredFiles()) {
    SCOPED_TRACE(std::string(file.begin(), file.end()));
    IfcFrontEnd::ReadModel read;
    ASSERT_TRUE(IfcFrontEnd::ReadIfcModel(file, 1, ignored, read));
    // Ours converts on one thread. The next lines run a separate IFC++ converter over the same
    // read model.
    read.converter->convertGeometryParallel(1);
    GeometryConverter theirs(read.model);
    theirs.convertGeometry();
    const auto& ours = read.converter->getShapeInputData();
    ASSERT_EQ(ours.size(), theirs.getShapeInputData().size());
    for (const auto& [id, their] : theirs.getShapeInputData()) {
      SCOPED_TRACE(id);
      auto found = ours.find(id);
      ASSERT_NE(found, ours.end());
      ProductShapeData& our = *found->second;
      // Placements to the last bit, in their order.
      ASSERT_EQ(our.m_vec_transforms.size(), their->m_vec_transforms.size());
      for (size_t i = 0; i < our.m_vec_transforms.size(); ++i) {
        ASSERT_TRUE(our.m_vec_transforms[i] && their->m_vec_transforms[i]);
        // Whole matrices are compared byte for byte, so each placement must match to the last bit.
        EXPECT_EQ(0, std::memcmp(our.m_vec_transforms[i]->m_matrix.m, their->m_vec_transforms[i]->m_matrix.m,
                                 sizeof our.m_vec_transforms[i]->m_matrix.m));
        ++placed;
      }
      const std::vector<std::uint64_t> ourPoints = polylinePoints(our);
      EXPECT_EQ(ourPoints, polylinePoints(*their));
      // Counts products that have at least one polyline, for the floor at the end.
      curves += !ourPoints.empty();
      EXPECT_EQ(our.m_added_to_spatial_structure, their->m_added_to_spatial_structure);
      EXPECT_EQ(childIds(our), childIds(*their));
      children += our.getChildren().size();
    }
    std::vector<int> ourOutside, theirOutside;
    // Ids follow each map's iteration order, so the two sides must agree on order as well as
    // membership.
    for (const auto& [id, definition] : read.converter->getObjectsOutsideSpatialStructure()) ourOutside.push_back(id);
    for (const auto& [id, definition] : theirs.getObjectsOutsideSpatialStructure()) theirOutside.push_back(id);
    EXPECT_EQ(ourOutside, theirOutside);
  }
  // Floors that keep the comparisons from passing on files with too few placements, curves or
  // children.
  EXPECT_GE(placed, 30u);
  EXPECT_GE(curves, 5u);
  EXPECT_GE(children, 10u);
}

// EntityCast<T> answers as dynamic_cast<T*> does, the first time and from its table, const or not, also from a
// part of an object that is not its first (a select type, which IFC++'s classes inherit virtually).
template <typename T, typename S>
size_t expectCastsAlike(const std::vector<S*>& objects) {
  size_t cast = 0;
  // The second round repeats every cast, so answers given from EntityCast's table are checked as
  // well as the first answers.
  for (int round = 0; round < 2; ++round)
    for (S* object : objects) {
      T* expected = dynamic_cast<T*>(object);
      EXPECT_EQ(IfcFrontEnd::EntityCast<T>(object), expected);
      EXPECT_EQ(IfcFrontEnd::EntityCast<const T>(static_cast<const S*>(object)), expected);
      // The aliasing constructor with an empty owner gives a shared pointer to object that owns
      // nothing, so the cast can be tried without taking ownership of the model's entities.
      EXPECT_EQ(IfcFrontEnd::EntityPointerCast<T>(shared_ptr<S>(shared_ptr<S>(), object)).get(), expected);
      // Counts successful casts so the caller can require that some happened.
      cast += expected != nullptr;
    }
  return cast;
}

TEST(EntityCasts, AnswerAsDynamicCastDoes) {
  struct : IfcFrontEnd::Reports {
    void error(const std::wstring&) override {}
  } ignored;
  std::vector<BuildingEntity*> entities;
  std::vector<IfcAxis2Placement*> placements;
  std::vector<IfcBooleanOperand*> operands;
  // The reads live for the whole test, since entities, placements and operands are raw pointers
  // into their models.
  std::vector<IfcFrontEnd::ReadModel> reads(3);
  const char* names[] = {"ifc4/walls.ifc", "ifc2x3/half_space_hip_roof.ifc", "ifc4/boolean_triangulated_face_set.ifc"};
  for (size_t i = 0; i < reads.size(); ++i) {
    ASSERT_TRUE(IfcFrontEnd::ReadIfcModel(morvtest::dataFile(names[i]), 1, ignored, reads[i]));
    for (const auto& [id, entity] : reads[i].model->getMapIfcEntities()) {
      entities.push_back(entity.get());
      // The relative placements are reached through the IfcAxis2Placement select, which is not the
      // object's first base.
      if (auto* local = dynamic_cast<IfcLocalPlacement*>(entity.get()); local && local->m_RelativePlacement)
        placements.push_back(local->m_RelativePlacement.get());
      if (auto* result = dynamic_cast<IfcBooleanResult*>(entity.get()))
        for (const auto& operand : {result->m_FirstOperand, result->m_SecondOperand})
          if (operand) operands.push_back(operand.get());
    }
  }
  // A null pointer must cast to null, as dynamic_cast does.
  entities.push_back(nullptr);
  EXPECT_GT(expectCastsAlike<IfcProduct>(entities), 0u);
  EXPECT_GT(expectCastsAlike<IfcElement>(entities), 0u);
  EXPECT_GT(expectCastsAlike<IfcRepresentationItem>(entities), 0u);
  EXPECT_GT(expectCastsAlike<IfcBooleanOperand>(entities), 0u);
  EXPECT_GT(expectCastsAlike<IfcAxis2Placement>(entities), 0u);
  EXPECT_GT(expectCastsAlike<IfcPlacement>(placements), 0u);
  EXPECT_GT(expectCastsAlike<IfcAxis2Placement3D>(placements), 0u);
  EXPECT_GT(expectCastsAlike<BuildingEntity>(operands), 0u);
  EXPECT_GT(expectCastsAlike<IfcBooleanResult>(operands), 0u);
  EXPECT_GT(expectCastsAlike<IfcHalfSpaceSolid>(operands), 0u);
}

using IfcFrontEnd::ConversionStores;

// A map with the given number of uses, as the reader links them.
struct MapOfUses {
  // uses holds the mapped items for as long as the map lists them. The length of the map's usage
  // list is the count of uses shapeOf is tested against.
  shared_ptr<IfcRepresentationMap> map = std::make_shared<IfcRepresentationMap>();
  shared_ptr<IfcRepresentation> representation = std::make_shared<IfcRepresentation>();
  std::vector<shared_ptr<IfcMappedItem>> uses;
  explicit MapOfUses(size_t count) {
    for (size_t i = 0; i < count; ++i) {
      uses.push_back(std::make_shared<IfcMappedItem>());
      map->m_MapUsage_inverse.push_back(uses.back());
    }
  }
};

TEST(MappedShapes, AMapOfSeveralUsesIsConvertedOnceAndCopiedForEach) {
  MapOfUses source(3);
  IfcFrontEnd::MappedShapes shapes;
  size_t errors = 0;
  int conversions = 0;
  // Each call counts one conversion and fills the representation with a closed and an open box.
  auto convert = [&](shared_ptr<RepresentationData>& data) {
    ++conversions;
    auto item = std::make_shared<ItemShapeData>();
    item->m_meshsets.push_back(box({0, 0, 0}, {1, 1, 1}));
    item->m_meshsets_open.push_back(box({2, 0, 0}, {3, 1, 1}));
    data->m_vec_item_data.push_back(item);
  };
  std::vector<shared_ptr<RepresentationData>> shapesOfUses;
  for (size_t i = 0; i < source.uses.size(); ++i)
    shapesOfUses.push_back(shapes.shapeOf(*source.map, *source.representation, errors, convert));
  EXPECT_EQ(conversions, 1);
  // One conversion and two handed-out copies for three uses.
  EXPECT_EQ(shapes.reused(), 2u);
  const ItemShapeData& converted = *shapesOfUses[0]->m_vec_item_data[0];
  // Addresses already handed out, starting with the converted shape's own mesh set, so no copy may
  // reuse it.
  std::vector<const MeshSet*> seen{converted.m_meshsets[0].get()};
  for (size_t i = 1; i < shapesOfUses.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(shapesOfUses[i]->m_vec_item_data.size(), 1u);
    const ItemShapeData& copy = *shapesOfUses[i]->m_vec_item_data[0];
    ASSERT_EQ(copy.m_meshsets.size(), 1u);
    ASSERT_EQ(copy.m_meshsets_open.size(), 1u);
    EXPECT_EQ(std::find(seen.begin(), seen.end(), copy.m_meshsets[0].get()), seen.end()) << "each use its own";
    seen.push_back(copy.m_meshsets[0].get());
    EXPECT_EQ(sortedPoints(*copy.m_meshsets[0]), sortedPoints(*converted.m_meshsets[0]));
    EXPECT_EQ(sortedPoints(*copy.m_meshsets_open[0]), sortedPoints(*converted.m_meshsets_open[0]));
  }
  // The last use took the kept shape: a use past the map's count converts anew.
  shapes.shapeOf(*source.map, *source.representation, errors, convert);
  EXPECT_EQ(conversions, 2);
}

TEST(MappedShapes, AConversionThatReportedAnErrorIsDoneAgainForEachUse) {
  // Each use then reports the error, as a conversion of its own would.
  MapOfUses source(2);
  IfcFrontEnd::MappedShapes shapes;
  size_t errors = 0;
  int conversions = 0;
  // Each conversion raises errors, so the result is not kept and the next use converts again.
  auto failing = [&](shared_ptr<RepresentationData>&) { ++conversions, ++errors; };
  shapes.shapeOf(*source.map, *source.representation, errors, failing);
  shapes.shapeOf(*source.map, *source.representation, errors, failing);
  EXPECT_EQ(conversions, 2);

  // A map of one use is not kept either.
  MapOfUses single(1);
  auto fine = [&](shared_ptr<RepresentationData>&) { ++conversions; };
  // With a single use the result is never kept, so both calls convert and reused() stays 0.
  shapes.shapeOf(*single.map, *single.representation, errors, fine);
  shapes.shapeOf(*single.map, *single.representation, errors, fine);
  EXPECT_EQ(conversions, 4);
  EXPECT_EQ(shapes.reused(), 0u);
}

TEST(MappedShapes, UsesOnSeveralThreadsAtOnceWaitForOneConversion) {
  // The conversion lingers until every use has asked for the shape, so that the others ask while it runs.
  constexpr size_t kUses = 4;
  for (const bool sharing : {false, true}) {
    SCOPED_TRACE(sharing ? "shared" : "copied");
    MapOfUses source(kUses);
    IfcFrontEnd::MappedShapes shapes;
    std::atomic<size_t> asked{0};
    std::atomic<int> conversions{0};
    auto convert = [&](shared_ptr<RepresentationData>& data) {
      ++conversions;
      // Bounds the wait, so the conversion still ends if the other threads never all arrive.
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (asked < kUses && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
      // The short sleep after everyone has asked gives the other threads time to enter the call
      // while the conversion is still running.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      auto item = std::make_shared<ItemShapeData>();
      item->m_meshsets.push_back(box({0, 0, 0}, {1, 1, 1}));
      data->m_vec_item_data.push_back(item);
    };
    // SharedShape carries the shape and the kept and last flags. Copying threads fill only shape
    // and leave the flags at their defaults.
    std::vector<IfcFrontEnd::MappedShapes::SharedShape> found(kUses);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < kUses; ++i)
      threads.emplace_back([&, i] {
        size_t errors = 0;
        // Each thread is counted before it calls, and the converting thread waits on this count.
        ++asked;
        if (sharing) found[i] = shapes.sharedShapeOf(*source.map, *source.representation, errors, convert);
        else found[i].shape = shapes.shapeOf(*source.map, *source.representation, errors, convert);
      });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(conversions, 1);
    // One thread converts and the other three are served from it, whichever thread converts first.
    EXPECT_EQ(shapes.reused(), kUses - 1);
    size_t last = 0;
    for (const auto& use : found) {
      ASSERT_TRUE(use.shape);
      ASSERT_EQ(use.shape->m_vec_item_data.size(), 1u);
      EXPECT_EQ(sortedPoints(*use.shape->m_vec_item_data[0]->m_meshsets[0]),
                sortedPoints(*found[0].shape->m_vec_item_data[0]->m_meshsets[0]));
      if (sharing) {
        EXPECT_TRUE(use.kept);
      }
      last += use.last;
    }
    // When sharing, exactly one use is marked last. When copying, none is.
    EXPECT_EQ(last, sharing ? 1u : 0u);
  }
}

TEST(MappedShapes, EachUseIsPlacedAndStyledOnItsOwn) {
  // A blue unit cube mapped at x = 0, 3 and 6 (the third's mapped item styled red) and at x = 9 scaled by 2.
  morvtest::Handle handle;
  ASSERT_TRUE(handle.load(morvtest::dataFile("ifc4/repeated_mapped_items.ifc")));
  EXPECT_EQ(handle.error(), L"");
  const morvtest::Meshes meshes = handle.meshes();
  struct Use {
    int product;
    double x, size;
    bool red;
  };
  for (const Use& use : {Use{100, 0, 1, false}, Use{200, 3, 1, false}, Use{301, 6, 1, true}, Use{400, 9, 2, false}}) {
    SCOPED_TRACE(use.product);
    const auto found = meshes.ofProduct(use.product);
    ASSERT_EQ(found.size(), 1u);
    // Only the third use's item is red, with no blue. The others are pure blue.
    EXPECT_EQ(found[0]->material.r, use.red ? 1.0 : 0.0);
    EXPECT_EQ(found[0]->material.b, use.red ? 0.0 : 1.0);
    // Use 400 must span x 9 to 11 with its top at z 2, and its base at x = 9 shows the scaling is
    // applied before the move.
    const auto [low, high] = morvtest::Solid(meshes, use.product).box();
    EXPECT_NEAR(low[0], use.x, 1e-9);
    EXPECT_NEAR(high[0], use.x + use.size, 1e-9);
    EXPECT_NEAR(high[2], use.size, 1e-9);
  }
}

// Every flat mesh of every item of the last conversion, product by product, as bits: points, face lists, edge
// flags, normals, the inside-out mark and the boxes of the mesh sets.
std::map<int, std::vector<std::uint64_t>> flatBits(const IfcFrontEnd::ModelConverter& converter) {
  std::map<int, std::vector<std::uint64_t>> bits;
  // getShapeInputData is called through a non-const reference, so the const is cast away for a
  // read.
  for (const auto& [id, product] : const_cast<IfcFrontEnd::ModelConverter&>(converter).getShapeInputData()) {
    std::vector<std::uint64_t>& out = bits[id];
    auto add = [&](double value) {
      std::uint64_t word;
      std::memcpy(&word, &value, sizeof word);
      out.push_back(word);
    };
    for (const auto& representation : product->m_vec_representations)
      for (const auto& item : representation->m_vec_item_data) {
        const IfcFrontEnd::FlatItem* flat = converter.flatItem(*item);
        // An all-ones word marks an item with no flat form, which stays distinct from a flat item
        // with zero meshes.
        out.push_back(flat ? flat->meshes.size() : ~std::uint64_t(0));
        if (!flat) continue;
        for (const auto* boxes : {&flat->closedBoxes, &flat->openBoxes}) {
          out.push_back(boxes->size());
          for (const auto& box : *boxes)
            for (int k = 0; k < 3; ++k) add(box.pos.v[k]), add(box.extent.v[k]);
        }
        for (const IfcFrontEnd::FlatMesh& mesh : flat->meshes) {
          out.push_back(mesh.points.size());
          for (double value : mesh.points) add(value);
          out.insert(out.end(), mesh.faces.begin(), mesh.faces.end());
          out.insert(out.end(), mesh.edgeFlags.begin(), mesh.edgeFlags.end());
          for (double value : mesh.normals) add(value);
          out.push_back(mesh.negative);
        }
      }
  }
  return bits;
}

TEST(MappedShapes, SharedMeshesFlattenToTheBitsOfMovedCopies) {
  // Mapped items flattened at once share their map's mesh sets and move them as they flatten; the load that moves
  // copies of them and flattens afterwards is the reference, on one thread and on several. The fixture has turned,
  // scaled, mirrored, nested and styled uses and a use beside an item of its own product, and its variant mirrors
  // them all (but the styled one): unplaced, turned and scaled, beside an item, nested in a mirrored map; the corpus
  // house maps its windows and doors.
  struct : IfcFrontEnd::Reports {
    void error(const std::wstring&) override {}
  } ignored;
  // Each replacement turns a uniform transformation operator into a non-uniform one with exactly
  // one negative factor, so each of those uses is mirrored.
  const std::wstring mirrored = morvtest::fixtureVariant(
      "ifc4/mapped_faceted_breps.ifc", "mirrored_mapped_faceted_breps",
      {{"#56=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#57,1.,$);",
        "#56=IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM($,$,#57,1.,$,-1.,1.);"},
       {"#104=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#22,1.,$);",
        "#104=IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM($,$,#22,1.,$,1.,-1.);"},
       {"#204=IFCCARTESIANTRANSFORMATIONOPERATOR3D(#26,#27,#209,1.5,$);",
        "#204=IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM(#26,#27,#209,1.5,$,1.5,-1.5);"},
       {"#404=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#405,1.,$);",
        "#404=IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM($,$,#405,-1.,$,1.,1.);"},
       {"#704=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#22,1.,$);",
        "#704=IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM($,$,#22,1.,$,1.,-1.);"}});
  std::vector<std::wstring> files{morvtest::dataFile("ifc4/mapped_faceted_breps.ifc"), mirrored,
                                  morvtest::dataFile("ifc4/repeated_mapped_items.ifc"),
                                  morvtest::dataFile("ifc4/advanced_brep_mapped.ifc")};
  const std::string house = morvtest::corpusDir() + "/IfcOpenHouse_IFC4.ifc";
  if (FILE* file = morvtest::corpusDir().empty() ? nullptr : std::fopen(house.c_str(), "rb")) {
    std::fclose(file);
    files.push_back(morvtest::wide(house));
  }
  for (const std::wstring& file : files) {
    SCOPED_TRACE(std::string(file.begin(), file.end()));
    IfcFrontEnd::ReadModel read;
    ASSERT_TRUE(IfcFrontEnd::ReadIfcModel(file, 1, ignored, read));
    IfcFrontEnd::ModelConverter& converter = *read.converter;
    converter.convertGeometryParallel(1);
    // The reference is built on one thread: convert, place, then flatten.
    converter.placeGeometryOnce(1);
    converter.flattenGeometry(1);
    const auto copied = flatBits(converter);
    // The reference must hold products, so the comparisons below cannot pass on empty maps.
    ASSERT_FALSE(copied.empty());
    for (unsigned threads : {1u, 3u}) {
      SCOPED_TRACE(threads);
      IfcFrontEnd::ReadModel again;
      ASSERT_TRUE(IfcFrontEnd::ReadIfcModel(file, 1, ignored, again));
      // Here conversion runs with its third argument set, on one and then three threads, and the
      // flat bits must still equal the reference.
      again.converter->convertGeometryParallel(threads, nullptr, true);
      again.converter->placeGeometryOnce(threads);
      again.converter->flattenGeometry(threads);
      EXPECT_TRUE(flatBits(*again.converter) == copied);
    }
  }

  // The uses of the fixture's maps share their meshes, the mirrored one too; the use inside the map of two uses
  // takes a copy into that map's shape, which its two uses share.
  IfcFrontEnd::ReadModel read;
  ASSERT_TRUE(IfcFrontEnd::ReadIfcModel(morvtest::dataFile("ifc4/mapped_faceted_breps.ifc"), 1, ignored, read));
  IfcFrontEnd::ConversionStores stores;
  std::map<int, size_t> sharedItems;
  // Each product is converted on its own with a fresh product record, sharing one set of stores
  // across all seven.
  for (int id : {100, 200, 300, 400, 501, 600, 700}) {
    auto product = std::make_shared<ProductShapeData>(id);
    product->m_ifc_object_definition = IfcFrontEnd::EntityPointerCast<IfcObjectDefinition>(read.model->getMapIfcEntities().at(id));
    std::vector<IfcFrontEnd::SharedMeshes> shared;
    IfcFrontEnd::ConvertProductShape(*read.converter, product, stores, &shared);
    sharedItems[id] = shared.size();
    // Each product's shared meshes are undone right after it is converted, before the next
    // product.
    IfcFrontEnd::Unshare(shared);
  }
  // Each of the seven products comes out with exactly one shared entry, including the nested and
  // mirrored uses.
  EXPECT_EQ(sharedItems, (std::map<int, size_t>{{100, 1}, {200, 1}, {300, 1}, {400, 1}, {501, 1}, {600, 1}, {700, 1}}));
}

TEST(HostRows, HoldTheNextMeshsPointsWhateverTheHostDidToThem) {
  // A host is handed the rows of a mesh and may change them, the list and any row in it; the rows of the next mesh
  // are its points all the same, three doubles each, as the count goes down and up again.
  IfcFrontEnd::Rows rows;
  // Point i's coordinates are from + 3i, from + 3i + 1 and from + 3i + 2. For example, count 4
  // from 100 gives rows 100 to 102 up to 109 to 111.
  auto pointsOf = [](size_t count, double from) {
    std::vector<double> xyz(3 * count);
    for (size_t i = 0; i < xyz.size(); ++i) xyz[i] = from + static_cast<double>(i);
    return xyz;
  };
  auto expectRows = [](const std::vector<std::vector<double>>& handed, const std::vector<double>& xyz) {
    ASSERT_EQ(handed.size(), xyz.size() / 3);
    for (size_t i = 0; i < handed.size(); ++i)
      EXPECT_EQ(handed[i], (std::vector<double>{xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]})) << i;
  };
  // The counts go 4, 2, 5, 3, 6, so the list shrinks and grows between meshes.
  const struct {
    size_t count;
    std::function<void(std::vector<std::vector<double>>&)> host;
  } meshes[] = {
      {4, [](auto& handed) { handed[0].clear(); handed[2].assign(7, -1.0); }},
      {2, [](auto& handed) { handed.pop_back(); }},
      {5, [](auto& handed) { handed.push_back({1.0}); handed[4].resize(1); }},
      {3, [](auto& handed) { handed.clear(); }},
      {6, [](auto&) {}},
  };
  double from = 0;
  for (const auto& mesh : meshes) {
    SCOPED_TRACE(mesh.count);
    // Each mesh starts 100 above the last, so a row left over from a previous mesh cannot pass for
    // the current one.
    const std::vector<double> xyz = pointsOf(mesh.count, from += 100);
    std::vector<std::vector<double>>& handed = rows.assign(xyz);
    expectRows(handed, xyz);
    mesh.host(handed);
  }
  // Resizing after the last host still yields rows of three values each.
  std::vector<std::vector<double>>& sized = rows.resize(2);
  ASSERT_EQ(sized.size(), 2u);
  for (const std::vector<double>& row : sized) EXPECT_EQ(row.size(), 3u);
}

}  // namespace
