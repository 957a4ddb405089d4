// Mesh export: every carve mesh of every product, placed in model coordinates, with normals, edge flags and material.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "IfcPlusPlusBackend/ContextData.h"
#include "frontend/ModelConverter.h"

namespace IFCPP {

namespace {

using Mesh = carve::mesh::Mesh<3>;
using Face = carve::mesh::Face<3>;
using Edge = carve::mesh::Edge<3>;
using Vertex = carve::mesh::Vertex<3>;

constexpr IFCDATA::material kDefaultMaterial{0.78, 0.78, 0.78, 1.0, 0};
constexpr double kCoplanarDot = 0.9995;

// The first appearance that applies to surfaces or to any geometry.
const AppearanceData* firstCountingAppearance(const std::vector<shared_ptr<AppearanceData>>& appearances) {
  for (const auto& appearance : appearances) {
    if (!appearance) continue;
    if (appearance->m_apply_to_geometry_type == AppearanceData::GEOM_TYPE_SURFACE ||
        appearance->m_apply_to_geometry_type == AppearanceData::GEOM_TYPE_ANY)
      return appearance.get();
  }
  return nullptr;
}

IFCDATA::material toMaterial(const AppearanceData& appearance) {
  const vec4& colour = appearance.m_color_diffuse;
  return {colour.r(), colour.g(), colour.b(), appearance.m_transparency, appearance.m_step_style_id};
}

// Pushes the material of the first counting appearance; answers whether it pushed.
bool pushMaterial(std::deque<IFCDATA::material>& stack, const std::vector<shared_ptr<AppearanceData>>& appearances) {
  const AppearanceData* appearance = firstCountingAppearance(appearances);
  if (!appearance) return false;
  stack.push_back(toMaterial(*appearance));
  return true;
}

// An item whose colour is black keeps the colour it inherits and takes only opacity and style id.
bool pushItemMaterial(std::deque<IFCDATA::material>& stack, const std::vector<shared_ptr<AppearanceData>>& appearances) {
  const AppearanceData* appearance = firstCountingAppearance(appearances);
  if (!appearance) return false;
  IFCDATA::material material = toMaterial(*appearance);
  if (material.r + material.g + material.b < 1e-6) {
    material.r = stack.back().r;
    material.g = stack.back().g;
    material.b = stack.back().b;
  }
  stack.push_back(material);
  return true;
}

// Position of edge in its face's ring, found from the face's first edge.
size_t positionInFace(const Face* face, const Edge* edge) {
  const Edge* walk = face->edge;
  for (size_t k = 0; k < face->n_edges; ++k, walk = walk->next)
    if (walk == edge) return k;
  return face->n_edges;
}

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

inline size_t mixPointer(const void* pointer) {
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
  return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20);
}

struct PointerHash {
  size_t operator()(const void* pointer) const { return mixPointer(pointer); }
};

struct VertexPairHash {
  size_t operator()(const std::pair<const Vertex*, const Vertex*>& pair) const {
    return mixPointer(pair.first) ^ (mixPointer(pair.second) * 31);
  }
};

// Rows of three doubles, the form the host takes points and normals in; rows are kept from mesh to mesh so
// that each is allocated once.
class Rows {
 public:
  std::vector<std::vector<double>>& resize(size_t count) {
    while (rows_.size() > count) {
      spare_.push_back(std::move(rows_.back()));
      rows_.pop_back();
    }
    while (rows_.size() < count) {
      if (spare_.empty()) {
        rows_.emplace_back(3);
      } else {
        rows_.push_back(std::move(spare_.back()));
        spare_.pop_back();
        rows_.back().resize(3);
      }
    }
    return rows_;
  }

  std::vector<std::vector<double>>& rows() { return rows_; }

 private:
  std::vector<std::vector<double>> rows_, spare_;
};

void setRow(std::vector<double>& row, double x, double y, double z) {
  if (row.size() != 3) row.resize(3);
  row[0] = x;
  row[1] = y;
  row[2] = z;
}

// Builds the host's buffers of one mesh after another. Its tables and buffers are kept across the meshes of an
// export, so that their memory is reused; vertices are numbered through their place in the mesh set's vertex
// storage.
class MeshBuilder {
 public:
  void exportMesh(const Mesh& mesh, const std::vector<Vertex>& storage, const IFCDATA::material& material,
                  int productId, IFCDATA::MeshCallback callback, void* user) {
    const size_t faceCount = mesh.faces.size();
    // Each face's edge flags lie from its offset on, in face order: the flat vector the host receives.
    offsets_.clear();
    size_t flagCount = 0;
    for (const Face* face : mesh.faces) {
      offsets_.push_back(flagCount);
      flagCount += face->n_edges;
    }
    edgeFlags_.assign(flagCount, 1);
    faceIndex_.reset(faceCount);
    for (size_t f = 0; f < faceCount; ++f) faceIndex_.insert(mesh.faces[f], f);
    // The first closed edge of each direction, as the list is searched from its start.
    closed_.reset(mesh.closed_edges.size());
    for (const Edge* closed : mesh.closed_edges) closed_.insert({closed->v1(), closed->v2()}, closed);
    if (slots_.size() < storage.size()) slots_.resize(storage.size(), -1);

    vertexList_.clear();
    faceList_.clear();
    faceList_.reserve(faceCount + flagCount);
    std::vector<std::vector<double>>& normals = normals_.resize(faceCount);

    for (size_t f = 0; f < faceCount; ++f) {
      const Face* face = mesh.faces[f];
      faceList_.push_back(static_cast<long>(face->n_edges));
      setRow(normals[f], face->plane.N.x, face->plane.N.y, face->plane.N.z);
      const Edge* edge = face->edge;
      for (size_t k = 0; k < face->n_edges; ++k, edge = edge->next) {
        // Vertices are told apart by identity; two at equal coordinates stay two.
        faceList_.push_back(static_cast<long>(indexOf(edge->vert, storage)));

        // A shared edge is looked at once, from the half that is not in the closed-edge list, and is hidden on
        // both sides when its two faces are coplanar and face the same way.
        const Vertex* start = edge->v1();
        const Vertex* end = edge->v2();
        if (closed_.find({start, end})) continue;
        const Edge* const* opposite = closed_.find({end, start});
        if (!opposite) continue;
        const Edge* other = *opposite;
        const Face* otherFace = other->face;
        if (carve::geom::dot(face->plane.N, otherFace->plane.N) <= kCoplanarDot) continue;
        edgeFlags_[offsets_[f] + k] = 0;
        const size_t* found = faceIndex_.find(otherFace);
        if (!found) continue;
        const size_t position = positionInFace(otherFace, other);
        if (position < otherFace->n_edges) edgeFlags_[offsets_[*found] + position] = 0;
      }
    }

    std::vector<std::vector<double>>& vertices = vertices_.resize(vertexList_.size());
    for (size_t i = 0; i < vertexList_.size(); ++i)
      setRow(vertices[i], vertexList_[i]->v.x, vertexList_[i]->v.y, vertexList_[i]->v.z);
    // The slots are left as they were found for the next mesh of the set.
    for (const Vertex* vertex : vertexList_)
      if (inStorage(vertex, storage)) slots_[static_cast<size_t>(vertex - storage.data())] = -1;
    others_.clear();

    callback(static_cast<long>(vertices.size()), vertices, faceList_, edgeFlags_, normals, material, productId, user);
  }

 private:
  static bool inStorage(const Vertex* vertex, const std::vector<Vertex>& storage) {
    return !storage.empty() && vertex >= storage.data() && vertex < storage.data() + storage.size();
  }

  // The vertex's position in the mesh's vertex list, appended when it is not there yet.
  size_t indexOf(const Vertex* vertex, const std::vector<Vertex>& storage) {
    long* slot;
    if (inStorage(vertex, storage)) {
      slot = &slots_[static_cast<size_t>(vertex - storage.data())];
    } else {
      slot = &others_.try_emplace(vertex, -1).first->second;
    }
    if (*slot < 0) {
      *slot = static_cast<long>(vertexList_.size());
      vertexList_.push_back(vertex);
    }
    return static_cast<size_t>(*slot);
  }

  std::vector<size_t> offsets_;
  ReusedTable<const Face*, size_t, PointerHash> faceIndex_;
  ReusedTable<std::pair<const Vertex*, const Vertex*>, const Edge*, VertexPairHash> closed_;
  std::vector<long> slots_;  // for each vertex of the storage, its index in the mesh's list, or -1
  std::unordered_map<const Vertex*, long> others_;  // vertices outside the storage, which carve does not make
  std::vector<const Vertex*> vertexList_;
  // The buffers handed to the host.
  Rows vertices_, normals_;
  std::vector<long> faceList_;
  std::vector<unsigned char> edgeFlags_;
};

}  // namespace

void ExportIFC(void* handle, IFCDATA::MeshCallback callback, void* user) {
  std::deque<IFCDATA::material> materials{kDefaultMaterial};
  auto* data = static_cast<ContextData*>(handle);
  if (!data || !data->converter) return;
  auto* converter = static_cast<ModelConverter*>(data->converter.get());
  auto& products = converter->getShapeInputData();
  if (products.empty()) return;

  // The load moved the geometry into model coordinates for good; copies share that.
  converter->placeGeometryOnce();

  MeshBuilder builder;
  const size_t count = products.size();
  size_t position = 0;
  for (auto& [id, product] : products) {
    data->progress = 0.8 + 0.2 * static_cast<double>(position++) / static_cast<double>(count);
    if (!product) continue;
    const bool productMaterial = pushMaterial(materials, product->getAppearances());
    for (const auto& representation : product->m_vec_representations) {
      if (!representation) continue;
      const bool representationMaterial = pushMaterial(materials, representation->m_vec_representation_appearances);
      for (const auto& item : representation->m_vec_item_data) {
        if (!item) continue;
        const bool itemMaterial = pushItemMaterial(materials, item->m_vec_item_appearances);
        if (callback) {
          for (const auto* sets : {&item->m_meshsets, &item->m_meshsets_open})
            for (const auto& meshSet : *sets)
              if (meshSet)
                for (const Mesh* mesh : meshSet->meshes)
                  builder.exportMesh(*mesh, meshSet->vertex_storage, materials.back(), id, callback, user);
        }
        if (itemMaterial) materials.pop_back();
      }
      if (representationMaterial) materials.pop_back();
    }
    if (productMaterial) materials.pop_back();
  }
}

}  // namespace IFCPP
