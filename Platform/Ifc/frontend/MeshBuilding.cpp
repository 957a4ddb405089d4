#include "frontend/MeshBuilding.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>

#include <carve/djset.hpp>

#include "frontend/ReusedTable.h"

namespace IfcFrontEnd {

namespace {

using Vector = carve::geom::vector<3>;
using Vertex = carve::mesh::Vertex<3>;
using Edge = carve::mesh::Edge<3>;
using Face = carve::mesh::Face<3>;
using Mesh = carve::mesh::Mesh<3>;
using MeshSet = carve::mesh::MeshSet<3>;

// The projections a face chooses from, protected members of carve's faces, reached as its derived classes may.
struct FaceProjections : Face {
  static constexpr auto projector = &FaceProjections::getProjector;
  static constexpr auto unprojector = &FaceProjections::getUnprojector;
};

// A face to find carve's projections through.
const Face& prototype() {
  static Vertex corners[3] = {Vertex(carve::geom::VECTOR(0, 0, 0)), Vertex(carve::geom::VECTOR(1, 0, 0)),
                              Vertex(carve::geom::VECTOR(0, 1, 0))};
  static const Face* const face = new Face(&corners[0], &corners[1], &corners[2]);
  return *face;
}

// Faces and their edges made in one block for a whole mesh set, in place of an allocation for each, as carve's
// Face::create makes them (an edge per corner, in order). The block goes with the set through its pointer's
// deleter, which keeps ~Mesh from deleting what the block holds.
class FaceBlock {
 public:
  FaceBlock(size_t faces, size_t edges)
      : bytes_(faces * sizeof(Face) + edges * sizeof(Edge)),
        block_(static_cast<std::byte*>(::operator new(bytes_))),
        faces_(block_),
        edges_(block_ + faces * sizeof(Face)) {
    static_assert(sizeof(Face) % alignof(Edge) == 0 && alignof(Face) <= alignof(std::max_align_t));
  }
  FaceBlock(const FaceBlock&) = delete;
  FaceBlock& operator=(const FaceBlock&) = delete;
  ~FaceBlock() { ::operator delete(block_); }

  // A face of the given corners, its plane and projections left for the caller to set.
  template <typename Iterator>
  Face* face(Iterator begin, Iterator end) {
    Face* face = new (faces_) Made();
    faces_ += sizeof(Face);
    for (; begin != end; ++begin) {
      Edge* edge = new (edges_) Edge(*begin, face);
      edges_ += sizeof(Edge);
      if (face->edge) edge->insertAfter(face->edge->prev);
      else face->edge = edge;
      ++face->n_edges;
    }
    return face;
  }

  // The set, owning the block from now on.
  shared_ptr<MeshSet> own(MeshSet* meshes) {
    const Release release{block_, bytes_};
    block_ = nullptr;
    return shared_ptr<MeshSet>(meshes, release);
  }

 private:
  // A face made through carve's protected constructor, as its derived classes may.
  struct Made : Face {};

  struct Release {
    std::byte* block;
    size_t bytes;

    bool holds(const void* p) const {
      const auto at = reinterpret_cast<std::uintptr_t>(p), from = reinterpret_cast<std::uintptr_t>(block);
      return at >= from && at < from + bytes;
    }

    void operator()(MeshSet* meshes) const {
      // Edges and faces made elsewhere since are deleted as carve deletes them; those of the block go with it.
      for (Mesh* mesh : meshes->meshes) {
        size_t kept = 0;
        for (Face* face : mesh->faces) {
          if (Edge* first = face->edge) {
            Edge* edge = first;
            do {
              Edge* next = edge->next;
              if (!holds(edge)) delete edge;
              edge = next;
            } while (edge != first);
            face->edge = nullptr;
            face->n_edges = 0;
          }
          if (!holds(face)) mesh->faces[kept++] = face;
        }
        mesh->faces.resize(kept);
      }
      delete meshes;
      ::operator delete(block);
    }
  };

  size_t bytes_;
  std::byte* block_;
  std::byte* faces_;
  std::byte* edges_;
};

// carve's projections along each axis (and back) of the faces whose planes face its negative way ([0]) and its
// positive way ([1]), which hang on nothing else; found once. A face's winding is measured in the first.
struct Projections {
  std::array<std::array<Face::project_t, 3>, 2> project;
  std::array<std::array<Face::unproject_t, 3>, 2> unproject;
};
const Projections kProjections = [] {
  Projections projections;
  for (int positive = 0; positive < 2; ++positive)
    for (int axis = 0; axis < 3; ++axis) {
      projections.project[positive][axis] = (prototype().*FaceProjections::projector)(positive, axis);
      projections.unproject[positive][axis] = (prototype().*FaceProjections::unprojector)(positive, axis);
    }
  return projections;
}();
const std::array<Face::project_t, 3>& kBackProjections = kProjections.project[0];

// Each of those projections as the two coordinates it takes, read off the projection of (0, 1, 2): a winding
// measured through them needs no call per corner.
const std::array<std::array<int, 2>, 3> kBackAxes = [] {
  std::array<std::array<int, 2>, 3> axes;
  for (size_t axis = 0; axis < 3; ++axis) {
    const carve::geom2d::P2 taken = kBackProjections[axis](carve::geom::VECTOR(0, 1, 2));
    axes[axis] = {static_cast<int>(taken.x), static_cast<int>(taken.y)};
  }
  return axes;
}();

// Directed edges by their corners' numbers, each with how often it was met and the edge made for it: a table of
// open addressing kept per thread, since carve's stitching allocates a list and a hash node for every edge.
class EdgeTable {
 public:
  struct Slot {
    std::uint64_t key;
    std::uint32_t count;
    Edge* edge;
  };

  void reset(size_t edges) {
    size_t size = 16;
    unsigned bits = 4;
    for (; size < 2 * edges; size *= 2) ++bits;
    mask_ = size - 1;
    shift_ = 64 - bits;
    slots_.assign(size, Slot{kEmpty, 0, nullptr});
  }

  // The slot of from -> to, made empty-handed when it is new.
  Slot& at(std::uint32_t from, std::uint32_t to) {
    const std::uint64_t key = (std::uint64_t{from} << 32) | to;
    size_t i = home(key);
    while (slots_[i].key != kEmpty && slots_[i].key != key) i = (i + 1) & mask_;
    if (slots_[i].key == kEmpty) slots_[i].key = key;
    return slots_[i];
  }

  Slot* find(std::uint32_t from, std::uint32_t to) {
    const std::uint64_t key = (std::uint64_t{from} << 32) | to;
    size_t i = home(key);
    while (slots_[i].key != kEmpty) {
      if (slots_[i].key == key) return &slots_[i];
      i = (i + 1) & mask_;
    }
    return nullptr;
  }

  std::vector<Slot>& slots() { return slots_; }

  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};

 private:
  // The product's top bits, which both corners' numbers reach: its lower bits depend on the end corner alone, so
  // that all edges into one corner would share a slot and pile up.
  size_t home(std::uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  unsigned shift_ = 60;
};

// Whether every face has three corners or more, all numbers in range, and no edge met both ways is met twice in
// either: then carve's stitching only joins each edge met once to its reverse met once, and leaves the others open,
// which is what MakeMeshSet does. The table holds every edge, counted.
bool simpleEdges(const carve::input::PolyhedronData& data, EdgeTable& table) {
  const std::vector<int>& indices = data.faceIndices;
  const size_t points = data.points.size();
  table.reset(indices.size());
  size_t p = 0;
  for (size_t f = 0; f < static_cast<size_t>(data.getFaceCount()); ++f) {
    if (p >= indices.size() || indices[p] < 3) return false;
    const size_t n = static_cast<size_t>(indices[p++]);
    if (p + n > indices.size()) return false;
    for (size_t k = 0; k < n; ++k) {
      const int from = indices[p + k], to = indices[p + (k + 1) % n];
      if (from < 0 || to < 0 || static_cast<size_t>(from) >= points || static_cast<size_t>(to) >= points) return false;
      ++table.at(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to)).count;
    }
    p += n;
  }
  if (p != indices.size()) return false;
  for (const EdgeTable::Slot& slot : table.slots()) {
    if (slot.key == EdgeTable::kEmpty) continue;
    const EdgeTable::Slot* reverse = table.find(static_cast<std::uint32_t>(slot.key), static_cast<std::uint32_t>(slot.key >> 32));
    if (reverse && (slot.count != 1 || reverse->count != 1)) return false;
  }
  return true;
}

// Edges of one mesh to their copies.
class EdgeCopies {
 public:
  void reset(size_t edges) { table_.reset(edges); }
  void add(const Edge* from, Edge* to) { table_.insert(from, to); }
  Edge* find(const Edge* from) const {
    Edge* const* copy = table_.find(from);
    return copy ? *copy : nullptr;
  }

 private:
  ReusedTable<const Edge*, Edge*, PointerHash> table_;
};

// What mesh.clone(from, to) makes, its vertices moved from one storage to the other.
Mesh* copyMesh(const Mesh& mesh, const Vertex* from, Vertex* to, FaceBlock& block, EdgeCopies& copies,
               std::vector<Vertex*>& corners) {
  size_t edges = 0;
  for (const Face* face : mesh.faces) edges += face->n_edges;
  copies.reset(edges);
  std::vector<Face*> faces;
  faces.reserve(mesh.faces.size());
  for (const Face* face : mesh.faces) {
    corners.clear();
    const Edge* edge = face->edge;
    do {
      corners.push_back(edge->vert - from + to);
      edge = edge->next;
    } while (edge != face->edge);
    Face* copy = block.face(corners.begin(), corners.end());
    copy->id = face->id;
    copy->plane = face->plane;
    copy->project = face->project;
    copy->unproject = face->unproject;
    // Each edge joined to the copy of its reverse once both are made, as carve's clone joins them.
    Edge* made = copy->edge;
    do {
      copies.add(edge, made);
      if (edge->rev)
        if (Edge* reverse = copies.find(edge->rev)) {
          made->rev = reverse;
          reverse->rev = made;
        }
      edge = edge->next;
      made = made->next;
    } while (edge != face->edge);
    faces.push_back(copy);
  }
  std::vector<Face*> none;
  Mesh* copy = new Mesh(none);
  copy->faces.swap(faces);
  for (Face* face : copy->faces) face->mesh = copy;
  copy->closed_edges.reserve(mesh.closed_edges.size());
  for (const Edge* edge : mesh.closed_edges) {
    Edge* closed = copies.find(edge);
    closed->rev = copies.find(edge->rev);
    copy->closed_edges.push_back(closed);
  }
  copy->open_edges.reserve(mesh.open_edges.size());
  for (const Edge* edge : mesh.open_edges) copy->open_edges.push_back(copies.find(edge));
  copy->is_negative = mesh.is_negative;
  return copy;
}

}  // namespace

shared_ptr<MeshSet> CopyMeshSet(const MeshSet& meshes) {
  thread_local EdgeCopies copies;
  thread_local std::vector<Vertex*> corners;
  size_t faces = 0, edges = 0;
  for (const Mesh* mesh : meshes.meshes) {
    faces += mesh->faces.size();
    for (const Face* face : mesh->faces) edges += face->n_edges;
  }
  FaceBlock block(faces, edges);
  std::vector<Vertex> storage = meshes.vertex_storage;
  std::vector<Mesh*> copied;
  copied.reserve(meshes.meshes.size());
  for (const Mesh* mesh : meshes.meshes)
    copied.push_back(copyMesh(*mesh, meshes.vertex_storage.data(), storage.data(), block, copies, corners));
  return block.own(new MeshSet(storage, copied));
}

namespace {

// Whether (x, y, z) sorts before the zero vector, as carve's vectors compare.
inline bool belowZero(double x, double y, double z) {
  if (x < 0) return true;
  if (x > 0) return false;
  if (y < 0) return true;
  if (y > 0) return false;
  return z < 0;
}

// The normal carve's fitPlane fits to the corners at(0) to at(n - 1), before it is turned to their winding; the
// centre it fits through is found only when wanted or needed. The arithmetic of carve's vector templates is written
// out coordinate by coordinate in the same order: through the templates it takes several times the instructions.
template <typename At>
[[gnu::always_inline]] inline Vector fittedNormal(const At& at, size_t n, Vector* wanted) {
  double cx = 0.0, cy = 0.0, cz = 0.0;
  if (wanted || n != 3) {
    for (size_t i = 0; i < n; ++i) {
      const Vector& point = at(i);
      cx += point.x;
      cy += point.y;
      cz += point.z;
    }
    const double count = static_cast<double>(static_cast<int>(n));
    cx /= count;
    cy /= count;
    cz /= count;
  }
  double x, y, z;
  // The cross product of the corners a and b taken from o, as carve::geom::cross forms it.
  auto cross = [](double ax, double ay, double az, double bx, double by, double bz, double& rx, double& ry,
                  double& rz) {
    rx = ay * bz - az * by;
    ry = -(ax * bz - az * bx);
    rz = ax * by - ay * bx;
  };
  if (n == 3) {
    const Vector &p0 = at(0), &p1 = at(1), &p2 = at(2);
    cross(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z, p2.x - p0.x, p2.y - p0.y, p2.z - p0.z, x, y, z);
  } else {
    const Vector &last = at(n - 1), &first = at(0);
    cross(last.x - cx, last.y - cy, last.z - cz, first.x - cx, first.y - cy, first.z - cz, x, y, z);
    if (belowZero(x, y, z)) {
      x = -x;
      y = -y;
      z = -z;
    }
    for (size_t i = 1; i < n; ++i) {
      const Vector &a = at(i), &b = at(i - 1);
      double vx, vy, vz;
      cross(a.x - cx, a.y - cy, a.z - cz, b.x - cx, b.y - cy, b.z - cz, vx, vy, vz);
      if (belowZero(vx, vy, vz)) {
        vx = -vx;
        vy = -vy;
        vz = -vz;
      }
      x += vx;
      y += vy;
      z += vz;
    }
  }
  const double length = std::sqrt(0.0 + x * x + y * y + z * z);
  Vector normal;
  if (length == 0.0) {
    normal.x = 1.0;
    normal.y = 0.0;
    normal.z = 0.0;
  } else {
    normal.x = x / length;
    normal.y = y / length;
    normal.z = z / length;
  }
  if (wanted) *wanted = carve::geom::VECTOR(cx, cy, cz);
  return normal;
}

// Whether carve turns the fitted normal over: when the corners wind the other way round it, measured as
// carve::geom2d::signedArea measures it through the face's back projection along the normal's largest axis.
template <typename At>
[[gnu::always_inline]] inline bool turnedOver(const At& at, size_t n, const Vector& normal) {
  const int axis = carve::geom::largestAxis(normal);
  const size_t u = static_cast<size_t>(kBackAxes[static_cast<size_t>(axis)][0]);
  const size_t v = static_cast<size_t>(kBackAxes[static_cast<size_t>(axis)][1]);
  double area = 0.0;
  const Vector* previous = &at(0);
  for (size_t k = 1; k < n; ++k) {
    const Vector& next = at(k);
    area += (next.v[v] + previous->v[v]) * (next.v[u] - previous->v[u]);
    previous = &next;
  }
  const Vector& first = at(0);
  area += (first.v[v] + previous->v[v]) * (first.v[u] - previous->v[u]);
  return (area / 2.0 < 0.0) ^ (normal.v[axis] < 0.0);
}

}  // namespace

void FittedNormals(const Vector* points, const std::uint32_t* corners, const int* faces, size_t faceCount,
                   Vector* normals) {
  for (size_t f = 0, p = 0; f < faceCount; ++f) {
    const size_t n = static_cast<size_t>(faces[p]);
    p += n + 1;
    if (n == 3) {
      // Most faces are triangles: their corners are read once and the loops over them unrolled.
      const Vector* const triangle[3] = {&points[corners[0]], &points[corners[1]], &points[corners[2]]};
      auto at = [&triangle](size_t k) -> const Vector& { return *triangle[k]; };
      Vector normal = fittedNormal(at, 3, nullptr);
      if (turnedOver(at, 3, normal)) normal.negate();
      normals[f] = normal;
    } else if (n > 3) {
      auto at = [points, corners](size_t k) -> const Vector& { return points[corners[k]]; };
      Vector normal = fittedNormal(at, n, nullptr);
      if (turnedOver(at, n, normal)) normal.negate();
      normals[f] = normal;
    }
    corners += n;
  }
}

void RefitFace(Face& face, std::vector<Vector>& points) {
  points.clear();
  const Edge* edge = face.edge;
  for (size_t k = 0; k < face.n_edges; ++k, edge = edge->next) points.push_back(edge->vert->v);
  if (points.size() < 3) return;
  auto at = [&points](size_t k) -> const Vector& { return points[k]; };
  // Triangles, most faces, fitted with their loops unrolled.
  auto fit = [&](size_t n) {
    Vector centre;
    face.plane.N = fittedNormal(at, n, &centre);
    face.plane.d = -dot(face.plane.N, centre);
    if (turnedOver(at, n, face.plane.N)) face.plane.negate();
  };
  if (points.size() == 3) fit(3);
  else fit(points.size());
  const int axis = carve::geom::largestAxis(face.plane.N);
  const bool positive = face.plane.N.v[axis] > 0;
  face.project = kProjections.project[positive][static_cast<size_t>(axis)];
  face.unproject = kProjections.unproject[positive][static_cast<size_t>(axis)];
}

bool Mirrors(const carve::math::Matrix& matrix) {
  return 0 > carve::geom::dotcross(carve::geom::VECTOR(matrix.m[0][0], matrix.m[1][0], matrix.m[2][0]),
                                   carve::geom::VECTOR(matrix.m[0][1], matrix.m[1][1], matrix.m[2][1]),
                                   carve::geom::VECTOR(matrix.m[0][2], matrix.m[1][2], matrix.m[2][2]));
}

void TransformItem(ItemShapeData& item, const carve::math::Matrix& matrix, std::vector<Vector>& points) {
  for (const auto& vertices : item.getVertexPoints())
    for (Vector& point : vertices->points) point = matrix * point;
  for (auto& polylines : item.m_polylines)
    for (Vector& point : polylines->points) point = matrix * point;
  // A mirroring placement turns the meshes inside out; they are turned back.
  const bool mirrored = Mirrors(matrix);
  for (const auto* sets : {&item.m_meshsets_open, &item.m_meshsets})
    for (const auto& meshes : *sets) {
      if (!meshes) continue;
      for (auto& vertex : meshes->vertex_storage) vertex.v = matrix * vertex.v;
      for (carve::mesh::Mesh<3>* mesh : meshes->meshes) {
        for (carve::mesh::Face<3>* face : mesh->faces) RefitFace(*face, points);
        mesh->calcOrientation();
        if (!mirrored) continue;
        mesh->invert();
        if (sets == &item.m_meshsets) mesh->calcOrientation();
      }
    }
  for (auto& text : item.m_vec_text_literals) text->m_text_position = matrix * text->m_text_position;
}

namespace {

// What MakeMeshSet keeps from mesh to mesh on a thread. Reached through a call, which the compiler cannot repeat
// in every loop as it does the look-up of a thread's variable.
struct MakingBuffers {
  EdgeTable table;
  std::vector<Vertex*> corners;
  std::vector<Vector> points;
};

[[gnu::noinline]] MakingBuffers& makingBuffers() {
  thread_local MakingBuffers buffers;
  return buffers;
}

}  // namespace

shared_ptr<MeshSet> MakeMeshSet(const carve::input::PolyhedronData& data) {
  MakingBuffers& buffers = makingBuffers();
  EdgeTable& table = buffers.table;
  if (!simpleEdges(data, table)) return shared_ptr<MeshSet>(data.createMesh(carve::input::opts()));
  const std::vector<int>& indices = data.faceIndices;
  FaceBlock block(static_cast<size_t>(data.getFaceCount()), indices.size() - static_cast<size_t>(data.getFaceCount()));

  std::vector<Vertex> storage;
  storage.reserve(data.points.size());
  for (const Vector& point : data.points) storage.emplace_back(point);

  // The faces in order, each numbered as carve numbers them for its stitching.
  std::vector<Vertex*>& corners = buffers.corners;
  std::vector<Vector>& points = buffers.points;
  std::vector<Face*> faces;
  faces.reserve(data.getFaceCount());
  for (size_t p = 0; p < indices.size();) {
    const size_t n = static_cast<size_t>(indices[p++]);
    corners.clear();
    for (size_t k = 0; k < n; ++k) corners.push_back(&storage[static_cast<size_t>(indices[p + k])]);
    Face* face = block.face(corners.begin(), corners.end());
    face->id = faces.size();
    RefitFace(*face, points);
    Edge* edge = face->edge;
    for (size_t k = 0; k < n; ++k, edge = edge->next)
      table.find(static_cast<std::uint32_t>(indices[p + k]), static_cast<std::uint32_t>(indices[p + (k + 1) % n]))->edge = edge;
    faces.push_back(face);
    p += n;
  }

  // Each edge joined to its reverse, and the faces so joined grouped into meshes, numbered in face order.
  carve::djset::djset groups(faces.size());
  for (EdgeTable::Slot& slot : table.slots()) {
    if (slot.key == EdgeTable::kEmpty) continue;
    if (slot.count != 1) continue;  // open
    Edge* a = slot.edge;
    const EdgeTable::Slot* reverse = table.find(static_cast<std::uint32_t>(slot.key), static_cast<std::uint32_t>(slot.key >> 32));
    if (!reverse) continue;
    Edge* b = reverse->edge;
    if (!(a < b)) continue;
    a->rev = b;
    b->rev = a;
    groups.merge_sets(a->face->id, b->face->id);
  }
  std::vector<size_t> setOf, setSize;
  groups.get_index_to_set(setOf, setSize);
  std::vector<std::vector<Face*>> meshFaces(setSize.size());
  for (size_t i = 0; i < setSize.size(); ++i) meshFaces[i].reserve(setSize[i]);
  for (Face* face : faces) meshFaces[setOf[face->id]].push_back(face);
  std::vector<Mesh*> meshes;
  meshes.reserve(meshFaces.size());
  for (std::vector<Face*>& group : meshFaces) {
    // What Mesh(group) makes, its lists of open and closed edges made to size first.
    size_t open = 0, closed = 0;
    for (const Face* face : group) {
      const Edge* edge = face->edge;
      do {
        if (!edge->rev) ++open;
        else if (edge < edge->rev) ++closed;
        edge = edge->next;
      } while (edge != face->edge);
    }
    std::vector<Face*> none;
    Mesh* mesh = new Mesh(none);
    mesh->faces.swap(group);
    mesh->open_edges.reserve(open);
    mesh->closed_edges.reserve(closed);
    for (Face* face : mesh->faces) {
      face->mesh = mesh;
      Edge* edge = face->edge;
      do {
        if (!edge->rev) mesh->open_edges.push_back(edge);
        else if (edge < edge->rev) mesh->closed_edges.push_back(edge);
        edge = edge->next;
      } while (edge != face->edge);
    }
    mesh->calcOrientation();
    meshes.push_back(mesh);
  }
  return block.own(new MeshSet(storage, meshes));
}

namespace {

// A closed mesh the file winds inwards (its loops turning against the outward normals: face sets and faceted
// breps of some exporters) is turned outwards, but one inside another's box, a void, is kept as it faces.
void turnOutwards(MeshSet& meshes) {
  for (carve::mesh::Mesh<3>* mesh : meshes.meshes) {
    // Told by the volume: carve's orientation at one vertex is not always found.
    if (!(mesh->volume() < 0)) continue;
    const carve::geom::aabb<3> box = mesh->getAABB();
    bool inside = false;
    for (const carve::mesh::Mesh<3>* other : meshes.meshes) {
      if (other == mesh) continue;
      const carve::geom::aabb<3> around = other->getAABB();
      bool within = true;
      for (int k = 0; k < 3; ++k)
        within = within && std::abs(box.pos[k] - around.pos[k]) + box.extent[k] <= around.extent[k];
      inside = inside || within;
    }
    if (inside) continue;
    mesh->invert();
    if (mesh->isNegative()) {
      mesh->recalc();
      mesh->calcOrientation();
    }
  }
}

}  // namespace

void AddClosedPolyhedron(ItemShapeData& item, const carve::input::PolyhedronData& data) {
  if (data.getVertexCount() < 3) return;
  shared_ptr<MeshSet> meshes = MakeMeshSet(data);
  if (meshes->isClosed()) {
    turnOutwards(*meshes);
    item.m_meshsets.push_back(meshes);
    return;
  }
  item.m_meshsets_open.push_back(meshes);
  throw BuildingException("Meshset is not closed", "addClosedPolyhedron");
}

void AddOpenPolyhedron(ItemShapeData& item, const carve::input::PolyhedronData& data) {
  if (data.getVertexCount() < 3) return;
  item.m_meshsets_open.push_back(MakeMeshSet(data));
}

void AddOpenOrClosedPolyhedron(ItemShapeData& item, const carve::input::PolyhedronData& data) {
  if (data.getVertexCount() < 3) return;
  shared_ptr<MeshSet> meshes = MakeMeshSet(data);
  if (!meshes->isClosed()) {
    item.m_meshsets_open.push_back(meshes);
    return;
  }
  turnOutwards(*meshes);
  item.m_meshsets.push_back(meshes);
}

}  // namespace IfcFrontEnd
