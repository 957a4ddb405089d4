// Carve meshes flattened into the lists a host takes: vertices in first-use order, each face's corner count
// followed by its vertex numbers, an edge flag per face corner, a normal per face. The load keeps them so in
// place of carve's meshes, and both backends hand them out, with the same numbering and the same hidden edges.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <ifcpp/geometry/Carve/GeometryConverter.h>

#include "frontend/ReusedTable.h"

#include "frontend/HostRows.h"

namespace IfcFrontEnd {

template <typename T>
struct PointerPairHash {
  size_t operator()(const std::pair<const T*, const T*>& pair) const {
    return MixPointer(pair.first) ^ (MixPointer(pair.second) * 31);
  }
};

// A mesh as hosts take it, kept in place of carve's half-edge mesh once the geometry is final: carve's takes
// several times the memory.
struct FlatMesh {
  std::vector<double> points;            // x, y, z of each vertex, in first-use order
  std::vector<int> faces;                // per face its corner count, then its vertex numbers
  std::vector<unsigned char> edgeFlags;  // per face corner, 1 when the edge from it is shown
  std::vector<double> normals;           // x, y, z of each face's normal
  bool negative = false;                 // turned inside out: the surface of a void
};

// An item's meshes, those of its closed mesh sets and then those of its open ones, and the box carve gives each
// of its sets.
struct FlatItem {
  std::vector<FlatMesh> meshes;
  std::vector<carve::geom::aabb<3>> closedBoxes, openBoxes;
};

class MeshFlattener {
 public:
  using Mesh = carve::mesh::Mesh<3>;
  using Face = carve::mesh::Face<3>;
  using Edge = carve::mesh::Edge<3>;
  using Vertex = carve::mesh::Vertex<3>;

  // The item's meshes flattened, to stand in for its mesh sets. Two vertices at equal coordinates stay two; an
  // edge shared by two faces that are coplanar and face the same way is hidden on both sides.
  FlatItem flatten(const ItemShapeData& item);

 private:
  // Flattens mesh into the lists below, numbering its vertices through their place in its mesh set's vertex
  // storage.
  void flatten(const Mesh& mesh);
  size_t indexOf(const Vertex* vertex);

  const std::vector<Vertex>* storage_ = nullptr;
  std::vector<size_t> offsets_;
  ReusedTable<const Face*, size_t, PointerHash> faceIndex_;
  ReusedTable<std::pair<const Vertex*, const Vertex*>, const Edge*, PointerPairHash<Vertex>> closed_;
  std::vector<long> slots_;  // for each vertex of the storage, its index in the mesh's list, or -1
  std::unordered_map<const Vertex*, long> others_;  // vertices outside the storage, which carve does not make
  std::vector<const Vertex*> vertexList_;  // in first-use order
  std::vector<long> faceList_;             // per face its corner count, then its vertex numbers
  std::vector<unsigned char> edgeFlags_;   // per face corner, 1 when the edge from it is shown
};

}  // namespace IfcFrontEnd
