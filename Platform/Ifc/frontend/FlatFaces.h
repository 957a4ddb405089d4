// Flat faces that cuts leave, triangulated from their points alone and gathered into one mesh set in an order told
// by their points, so that equal faces give the same mesh to the last bit however they were stored or made.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <ifcpp/geometry/Carve/GeometryConverter.h>

namespace IfcFrontEnd {

using FacePoint = std::array<double, 3>;
using FaceTriangle = std::array<FacePoint, 3>;

// The triangles of a flat face added to triangles, each turned to face along normal. loops: the outer one and
// then the holes, each started at its least point; the plane's frame: origin (less shift), axes x and y. The
// corners where the loops turn are triangulated by carve's ear clipping, holes joined to the outer loop, and the
// points where a loop runs straight on are put into the triangles along those sides, so that the same face gives
// the same triangles however its loops were stored.
void TrianglesOfFlatFace(std::vector<std::vector<FacePoint>>& loops, const FacePoint& shift, const FacePoint& origin,
                         const FacePoint& x, const FacePoint& y, const FacePoint& normal,
                         std::vector<FaceTriangle>& triangles);

// Triangles whose sides pass through corners of other triangles (one face's side split where its neighbour's is
// not) split there, so that faces meet point for point: a side used other than once each way is split at the
// corners within a billionth of the faces' size of it, a triangle so split fanned from its opposite corner (from
// its centre when more than one side is). False when no side was split.
bool SplitSidesAtCorners(std::vector<std::vector<FaceTriangle>>& faces);

// The faces' triangles as one carve mesh set, each face's triangles and the faces sorted, points numbered as
// first met; false when its meshes do not close. No triangle leaves result null.
bool MeshSetOfFaces(std::vector<std::vector<FaceTriangle>>& faces, std::shared_ptr<carve::mesh::MeshSet<3>>& result);

}  // namespace IfcFrontEnd
