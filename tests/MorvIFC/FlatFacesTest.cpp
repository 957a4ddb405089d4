// Faces that meet along a side one of them splits with a corner the other runs straight past.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "frontend/FlatFaces.h"

namespace {

using IfcFrontEnd::FacePoint;
using IfcFrontEnd::FaceTriangle;
using Faces = std::vector<std::vector<FaceTriangle>>;

// A unit cube of triangles facing outwards, its front face's top side split at x = split (lifted by lift), its
// top face's not; with no split, the front face of two triangles.
Faces splitCube(double split, double lift, bool splitFront = true) {
  auto quad = [](FacePoint a, FacePoint b, FacePoint c, FacePoint d) {
    return std::vector<FaceTriangle>{FaceTriangle{a, b, c}, FaceTriangle{a, c, d}};
  };
  const FacePoint corner{split, 0, 1 + lift};
  Faces faces{quad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}),
          quad({0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}),
          quad({0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}),
          quad({1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}),
          quad({0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}),
          {FaceTriangle{{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}}, FaceTriangle{{{0, 0, 0}, {1, 0, 1}, corner}},
           FaceTriangle{{{0, 0, 0}, corner, {0, 0, 1}}}}};
  if (!splitFront) faces.back() = quad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1});
  return faces;
}

double volumeOf(const Faces& faces) {
  double volume = 0;
  for (const auto& triangles : faces)
    for (const FaceTriangle& t : triangles)
      volume += (t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) - t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
                 t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0])) / 6;
  return volume;
}

TEST(FlatFaces, SidesSplitAtANeighboursCornerCloseTheMesh) {
  for (double lift : {0.0, 1e-12}) {
    SCOPED_TRACE(lift);
    Faces faces = splitCube(0.25, lift);
    Faces copy = faces;
    std::shared_ptr<carve::mesh::MeshSet<3>> meshes;
    EXPECT_FALSE(IfcFrontEnd::MeshSetOfFaces(copy, meshes)) << "open where the top runs past the corner";
    ASSERT_TRUE(IfcFrontEnd::SplitSidesAtCorners(faces));
    ASSERT_TRUE(IfcFrontEnd::MeshSetOfFaces(faces, meshes));
    ASSERT_TRUE(meshes);
    for (const auto* mesh : meshes->meshes) EXPECT_TRUE(mesh->isClosed());
    EXPECT_NEAR(volumeOf(faces), 1, 1e-11);
  }
}

TEST(FlatFaces, MeetingPointForPointAreLeftAsTheyAre) {
  Faces faces = splitCube(0, 0, false);
  const Faces before = faces;
  EXPECT_FALSE(IfcFrontEnd::SplitSidesAtCorners(faces));
  EXPECT_EQ(faces, before);
  // A corner off the side by more than a billionth of the size is no corner of it.
  faces = splitCube(0.25, 1e-6);
  EXPECT_FALSE(IfcFrontEnd::SplitSidesAtCorners(faces));
}

}  // namespace
