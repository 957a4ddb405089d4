// Cuts that carve could not compute, done again by OpenCASCADE on the closed meshes.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <ifcpp/geometry/Carve/GeometryConverter.h>

namespace IfcFrontEnd {

// What a half space cuts away: beyond its plane and, when bounded, inside the prism its boundary polygon spans
// along its frame's z.
struct HalfSpaceCut {
  std::array<double, 3> point{}, normal{};  // the plane, its normal pointing into what is cut away
  bool bounded = false;
  std::array<double, 3> origin{}, x{}, y{}, z{};  // the boundary's frame
  std::vector<std::array<double, 2>> boundary;
};

// The closed meshes with what every cut cuts away taken off, as one mesh set; null when a mesh is not closed,
// when OpenCASCADE's cut fails or when what stays does not come out closed.
std::shared_ptr<carve::mesh::MeshSet<3>> CutThroughOpenCascade(
    const std::vector<std::shared_ptr<carve::mesh::MeshSet<3>>>& shapes, const std::vector<HalfSpaceCut>& cuts);

}  // namespace IfcFrontEnd
