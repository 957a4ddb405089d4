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

#include "frontend/HostRows.h"

namespace IfcFrontEnd {

// A table from keys to values by open addressing, emptied in constant time between meshes: a slot counts only
// when it was written in the current round.
template <typename Key, typename Value, typename Hash>
class ReusedTable {
 public:
  // Starts a round for up to `count` keys.
  void reset(size_t count) {
    size_t wanted = 16;
    while (wanted < 2 * count) wanted <<= 1;
    if (wanted > slots_.size() || round_ == ~0u) {
      slots_.assign(std::max(wanted, slots_.size()), Slot{});
      round_ = 0;
    }
    ++round_;
  }

  // Stores value under key unless the key is there already.
  void insert(const Key& key, const Value& value) {
    Slot& slot = slotOf(key);
    if (slot.round == round_) return;
    slot = Slot{key, value, round_};
  }

  const Value* find(const Key& key) const {
    const Slot& slot = const_cast<ReusedTable*>(this)->slotOf(key);
    return slot.round == round_ ? &slot.value : nullptr;
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    unsigned round = 0;
  };

  // The slot holding key, or the empty one where it would go.
  Slot& slotOf(const Key& key) {
    const size_t mask = slots_.size() - 1;
    for (size_t at = Hash()(key) & mask;; at = (at + 1) & mask)
      if (slots_[at].round != round_ || slots_[at].key == key) return slots_[at];
  }

  std::vector<Slot> slots_;
  unsigned round_ = 0;
};

inline size_t MixPointer(const void* pointer) {
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
  return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20);
}

struct PointerHash {
  size_t operator()(const void* pointer) const { return MixPointer(pointer); }
};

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
