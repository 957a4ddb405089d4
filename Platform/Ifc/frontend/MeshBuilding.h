// carve's half-edge meshes made and copied as carve makes and copies them, without the allocations its own
// constructors make for every face (the face and each of its edges, a vector for each face's plane fit, a list
// node and a hash node for each edge while stitching, a hash node for each edge copied): a set's faces and edges
// are made in one block, freed with the set by the deleter of the pointer it comes in.
#pragma once

#include <cstdint>
#include <vector>

#include <ifcpp/geometry/Carve/GeometryInputData.h>

namespace IfcFrontEnd {

// What data.createMesh(carve::input::opts()) makes. Faces are stitched along the edges they share; data whose
// edges are not all simple (an edge met twice in one direction) or that has faces of fewer than three corners is
// left to carve's own constructor.
shared_ptr<carve::mesh::MeshSet<3>> MakeMeshSet(const carve::input::PolyhedronData& data);

// What meshes.clone() makes: the same storage, faces, planes, edges joined alike, open and closed edges in the same
// order; the edges of each mesh mapped through a table kept per thread instead of a hash map of its own.
shared_ptr<carve::mesh::MeshSet<3>> CopyMeshSet(const carve::mesh::MeshSet<3>& meshes);

// ItemShapeData's addClosedPolyhedron, addOpenPolyhedron and addOpenOrClosedPolyhedron, the mesh set made by
// MakeMeshSet; the closed one throws as IFC++'s does when the mesh set comes out open (kept as an open one).
void AddClosedPolyhedron(ItemShapeData& item, const carve::input::PolyhedronData& data);
void AddOpenPolyhedron(ItemShapeData& item, const carve::input::PolyhedronData& data);
void AddOpenOrClosedPolyhedron(ItemShapeData& item, const carve::input::PolyhedronData& data);

// carve::mesh::Face<3>::recalc: the face's plane fitted to its corners and its projections chosen, the same
// arithmetic in the same order, the corners gathered in points (kept by the caller from face to face).
void RefitFace(carve::mesh::Face<3>& face, std::vector<carve::geom::vector<3>>& points);
// The normal RefitFace fits to each face of a face list (per face its corner count, then that many numbers) of
// three corners or more, in normals[face]: the face of the corners points[corners[0]] to points[corners[count - 1]],
// in the order of its ring, corners going on from face to face. The normals of smaller faces are left as they are.
void FittedNormals(const carve::geom::vector<3>* points, const std::uint32_t* corners, const int* faces,
                   size_t faceCount, carve::geom::vector<3>* normals);

// Whether the matrix turns space inside out (a mirroring), as ItemShapeData::applyTransformToItem tells it.
bool Mirrors(const carve::math::Matrix& matrix);

// ItemShapeData::applyTransformToItem for a matrix other than the identity, its faces refitted by RefitFace.
void TransformItem(ItemShapeData& item, const carve::math::Matrix& matrix, std::vector<carve::geom::vector<3>>& points);

}  // namespace IfcFrontEnd
