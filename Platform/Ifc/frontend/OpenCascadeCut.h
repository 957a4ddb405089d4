// Booleans of closed meshes through OpenCASCADE: the meshes become polyhedral solids, the result's faces are
// triangulated in an order and from starting points told by their coordinates alone, so that equal operands give
// the same mesh to the last bit whatever their storage and thread.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <ifcpp/geometry/Carve/GeometryConverter.h>

class TopoDS_Face;
class TopoDS_Wire;

namespace IfcFrontEnd {

// What a half space cuts away: beyond its plane and, when bounded, inside the prism its boundary polygon spans
// along its frame's z.
struct HalfSpaceCut {
  std::array<double, 3> point{}, normal{};  // the plane, its normal pointing into what is cut away
  bool bounded = false;
  std::array<double, 3> origin{}, x{}, y{}, z{};  // the boundary's frame
  std::vector<std::array<double, 2>> boundary;
};

// result = first `operation` (every closed mesh of the tools, and what every half space cuts away), as one mesh
// set of closed meshes, null when nothing is left. False, result untouched, when an operand is not closed, when
// OpenCASCADE's Boolean fails or when the result does not come out closed. A_MINUS_B, UNION and INTERSECTION.
bool BooleanThroughOpenCascade(const carve::mesh::MeshSet<3>& first,
                               const std::vector<std::shared_ptr<carve::mesh::MeshSet<3>>>& tools,
                               const std::vector<HalfSpaceCut>& halfSpaces, carve::csg::CSG::OP operation,
                               std::shared_ptr<carve::mesh::MeshSet<3>>& result);

// The closed meshes with what every cut cuts away taken off, as one mesh set; null when a mesh is not closed,
// when OpenCASCADE's cut fails or when what stays does not come out closed.
std::shared_ptr<carve::mesh::MeshSet<3>> CutThroughOpenCascade(
    const std::vector<std::shared_ptr<carve::mesh::MeshSet<3>>>& shapes, const std::vector<HalfSpaceCut>& cuts);

// How PlaneFaceOf did.
enum class PlaneFace { made, notFlat, unsure };

// What BRepBuilderAPI_MakeFace(wire, true) makes of the closed wire of straight edges between corners, to the same
// bits, without its two classifications of a point at infinity: the signed area of the corners on the plane found
// for the wire tells which way the plane is to face, where it leaves no doubt. notFlat where no plane is found;
// unsure where the area leaves a doubt or the wire is one the classification takes other ways with (corners met
// twice, sides of next to no length, a surface already on its edges), for the caller to make the face as
// OpenCASCADE does.
PlaneFace PlaneFaceOf(const std::vector<std::array<double, 3>>& corners, TopoDS_Wire& wire, TopoDS_Face& face);

}  // namespace IfcFrontEnd
