// The common cuts (openings and clippings by half spaces out of plane-faced closed meshes) made on the meshes'
// polygons by a BSP tree, a few hundred times cheaper than OpenCASCADE's Boolean of the same solids, and declined
// where the result cannot be trusted, for OpenCASCADE to make.
#pragma once

#include <memory>
#include <vector>

#include <ifcpp/geometry/Carve/GeometryConverter.h>

#include "frontend/OpenCascadeCut.h"

namespace IfcFrontEnd {

// result = first minus every closed mesh of tools and what every half space cuts away, as one mesh set of closed
// meshes of triangles whose faces on one plane are joined and triangulated from their points alone: the same mesh
// to the last bit for the same operands, whatever their storage and thread. Tolerances are a small part of first's
// size; meshes of first are cut one by one. False, result untouched, when the cut is declined: an operation other
// than A_MINUS_B, a first operand of no mesh or of meshes whose boxes meet, a face not flat, an operand not closed or too large, or a result that does not
// close, whose volume disagrees with its pieces' or exceeds first's, or that leaves nothing.
bool CutPolyhedra(const carve::mesh::MeshSet<3>& first, const std::vector<std::shared_ptr<carve::mesh::MeshSet<3>>>& tools,
                  const std::vector<HalfSpaceCut>& halfSpaces, carve::csg::CSG::OP operation,
                  std::shared_ptr<carve::mesh::MeshSet<3>>& result);

// The closed meshes rebuilt as CutPolyhedra builds its results, with points within a millionth of their size
// made one: faces left without area (the slivers some cuts leave, a few hundred-millionths of the shape wide)
// are dropped, points lying on a side are put into it and faces of one plane joined. Null when they do not close
// so, or enclose another volume than they did.
std::shared_ptr<carve::mesh::MeshSet<3>> HealedMeshSet(const carve::mesh::MeshSet<3>& meshes);

}  // namespace IfcFrontEnd
