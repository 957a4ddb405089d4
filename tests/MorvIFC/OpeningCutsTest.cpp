// The store of opening cuts: a cut met again is handed out as a copy of the first result, never for operands that
// differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "frontend/OpeningCuts.h"

namespace {

using MeshSet = carve::mesh::MeshSet<3>;

shared_ptr<MeshSet> box(std::array<double, 3> low, std::array<double, 3> high) {
  carve::input::PolyhedronData data;
  for (int k = 0; k < 8; ++k)
    data.addVertex(carve::geom::VECTOR(k & 1 ? high[0] : low[0], k & 2 ? high[1] : low[1], k & 4 ? high[2] : low[2]));
  data.addFace(0, 2, 3, 1);
  data.addFace(4, 5, 7, 6);
  data.addFace(0, 1, 5, 4);
  data.addFace(2, 6, 7, 3);
  data.addFace(0, 4, 6, 2);
  data.addFace(1, 3, 7, 5);
  return shared_ptr<MeshSet>(data.createMesh(carve::input::opts()));
}

double volume(const MeshSet& meshes) {
  double sum = 0;
  for (const auto* mesh : meshes.meshes) sum += mesh->volume();
  return sum;
}

std::vector<std::array<double, 3>> sortedPoints(const MeshSet& meshes) {
  std::vector<std::array<double, 3>> points;
  for (const auto& vertex : meshes.vertex_storage) points.push_back({vertex.v.x, vertex.v.y, vertex.v.z});
  std::sort(points.begin(), points.end());
  return points;
}

// A wall of 4 x 0.2 x 3 minus an opening through it of the given width and 1 high.
shared_ptr<MeshSet> cut(IfcFrontEnd::CutStore& cuts, double width) {
  shared_ptr<MeshSet> wall = box({0, -0.1, 0}, {4, 0.1, 3});
  shared_ptr<MeshSet> opening = box({2 - width / 2, -0.2, 1}, {2 + width / 2, 0.2, 2});
  shared_ptr<MeshSet> result;
  cuts.subtract(wall, opening, result, nullptr, nullptr);
  return result;
}

TEST(OpeningCuts, ACutMetAgainIsACopyOfTheFirstResult) {
  carve::setEpsilon(1.5e-5);
  IfcFrontEnd::CutStore cuts;
  const shared_ptr<MeshSet> first = cut(cuts, 1);
  const shared_ptr<MeshSet> second = cut(cuts, 1);
  EXPECT_EQ(cuts.reused(), 0u) << "kept only once met twice";
  const shared_ptr<MeshSet> third = cut(cuts, 1);
  EXPECT_EQ(cuts.reused(), 1u);
  for (const auto& result : {first, second, third}) {
    ASSERT_TRUE(result);
    EXPECT_NEAR(volume(*result), 2.2, 1e-9);
    EXPECT_EQ(sortedPoints(*result), sortedPoints(*first));
  }
  // The copy is the caller's own: the load moves each product's meshes into place.
  EXPECT_NE(third.get(), second.get());
  const shared_ptr<MeshSet> fourth = cut(cuts, 1);
  EXPECT_NE(fourth.get(), third.get());

  const shared_ptr<MeshSet> wider = cut(cuts, 2);
  EXPECT_EQ(cuts.reused(), 2u);
  ASSERT_TRUE(wider);
  EXPECT_NEAR(volume(*wider), 2.0, 1e-9);
}

TEST(OpeningCuts, OperandsAreEqualOnlyInEveryPointAndFace) {
  using IfcFrontEnd::MeshSetDescription;
  const shared_ptr<MeshSet> a = box({0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(MeshSetDescription(*a) == MeshSetDescription(*box({0, 0, 0}, {1, 1, 1})));
  EXPECT_FALSE(MeshSetDescription(*a) == MeshSetDescription(*box({0, 0, 0}, {1, 1, 1 + 1e-12})));
  // The same points, the bottom split into two triangles.
  carve::input::PolyhedronData data;
  for (int k = 0; k < 8; ++k) data.addVertex(carve::geom::VECTOR(k & 1 ? 1 : 0, k & 2 ? 1 : 0, k & 4 ? 1 : 0));
  data.addFace(0, 2, 3);
  data.addFace(0, 3, 1);
  data.addFace(4, 5, 7, 6);
  data.addFace(0, 1, 5, 4);
  data.addFace(2, 6, 7, 3);
  data.addFace(0, 4, 6, 2);
  data.addFace(1, 3, 7, 5);
  const shared_ptr<MeshSet> split(data.createMesh(carve::input::opts()));
  EXPECT_EQ(sortedPoints(*split), sortedPoints(*a));
  EXPECT_FALSE(MeshSetDescription(*split) == MeshSetDescription(*a));
}

}  // namespace
