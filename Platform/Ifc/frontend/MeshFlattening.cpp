#include "frontend/MeshFlattening.h"

#include <cstring>
#include <iterator>

#include "frontend/MeshBuilding.h"

namespace IfcFrontEnd {

namespace {

constexpr double kCoplanarDot = 0.9995;

}  // namespace

void Rows::fit(size_t count) {
  // Rows are moved to and from the spares a stretch at a time, as a mesh's count differs from the last one's.
  if (rows_.size() > count) {
    spare_.insert(spare_.end(), std::make_move_iterator(rows_.begin() + static_cast<std::ptrdiff_t>(count)),
                  std::make_move_iterator(rows_.end()));
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(count), rows_.end());
  } else if (rows_.size() < count) {
    const size_t taken = std::min(count - rows_.size(), spare_.size());
    const auto from = spare_.end() - static_cast<std::ptrdiff_t>(taken);
    rows_.insert(rows_.end(), std::make_move_iterator(from), std::make_move_iterator(spare_.end()));
    spare_.erase(from, spare_.end());
    if (rows_.size() < count) rows_.resize(count, std::vector<double>(3));
  }
}

std::vector<std::vector<double>>& Rows::resize(size_t count) {
  fit(count);
  // The host may have changed the rows it was handed.
  for (std::vector<double>& row : rows_)
    if (row.size() != 3) row.resize(3);
  return rows_;
}

std::vector<std::vector<double>>& Rows::assign(const std::vector<double>& xyz) {
  fit(xyz.size() / 3);
  const double* from = xyz.data();
  for (std::vector<double>& row : rows_) {
    if (row.size() != 3) row.resize(3);
    std::memcpy(row.data(), from, 3 * sizeof(double));
    from += 3;
  }
  return rows_;
}

void Rows::set(std::vector<double>& row, double x, double y, double z) {
  if (row.size() != 3) row.resize(3);
  row[0] = x;
  row[1] = y;
  row[2] = z;
}

bool MeshFlattener::flatten(const Mesh& mesh, Layout* layout) {
  static const std::vector<Vertex> none;
  storage_ = mesh.meshset ? &mesh.meshset->vertex_storage : &none;
  const size_t faceCount = mesh.faces.size();
  size_t flagCount = 0;
  for (const Face* face : mesh.faces) flagCount += face->n_edges;
  edgeFlags_.assign(flagCount, 1);
  if (slots_.size() < storage_->size()) slots_.resize(storage_->size(), -1);

  vertexList_.clear();
  faceList_.clear();
  faceList_.reserve(faceCount + flagCount);
  for (size_t f = 0; f < faceCount; ++f) {
    const Face* face = mesh.faces[f];
    faceList_.push_back(static_cast<long>(face->n_edges));
    if (layout && face->n_edges < 3)
      layout->unfitted.emplace_back(static_cast<std::uint32_t>(f), face->plane.N);
    const Edge* edge = face->edge;
    for (size_t k = 0; k < face->n_edges; ++k, edge = edge->next)
      faceList_.push_back(static_cast<long>(indexOf(edge->vert)));
  }
  hideCoplanarEdges(mesh, layout);
  bool laidOut = true;
  const Vertex* first = storage_->data();
  if (layout) {
    layout->vertices.reserve(vertexList_.size());
    for (const Vertex* vertex : vertexList_) {
      if (vertex < first || vertex >= first + storage_->size()) laidOut = false;
      layout->vertices.push_back(static_cast<std::uint32_t>(vertex - first));
    }
    layout->faces.assign(faceList_.begin(), faceList_.end());
    layout->flagCount = flagCount;
  }
  // The slots are left as they were found for the next mesh of the set.
  for (const Vertex* vertex : vertexList_)
    if (vertex >= first && vertex < first + storage_->size()) slots_[static_cast<size_t>(vertex - first)] = -1;
  others_.clear();
  return laidOut;
}

void MeshFlattener::hideCoplanarEdges(const Mesh& mesh, Layout* layout) {
  // The sides of an edge are found by the numbers of its ends, not through carve's joins: where more than two
  // faces meet at an edge, carve joins them in an order set by where they lie in memory. Each side running one
  // way is put against each side running the other, so the flags hang on the faces alone.
  const size_t vertexCount = vertexList_.size();
  halves_.clear();
  bucketStarts_.assign(vertexCount + 1, 0);
  std::uint32_t flag = 0;
  for (size_t p = 0, f = 0; p < faceList_.size(); ++f) {
    const size_t n = static_cast<size_t>(faceList_[p++]);
    for (size_t k = 0; k < n; ++k, ++flag) {
      const auto start = static_cast<std::uint32_t>(faceList_[p + k]);
      const auto end = static_cast<std::uint32_t>(faceList_[p + (k + 1) % n]);
      if (start == end) continue;
      halves_.push_back({std::min(start, end), std::max(start, end), flag, static_cast<std::uint32_t>(f), start < end});
      ++bucketStarts_[halves_.back().low + 1];
    }
    p += n;
  }
  // Bucketed by their lower end, then each bucket (the edges of one vertex) sorted by the upper end.
  for (size_t v = 0; v < vertexCount; ++v) bucketStarts_[v + 1] += bucketStarts_[v];
  sorted_.resize(halves_.size());
  fillAt_.assign(bucketStarts_.begin(), bucketStarts_.end() - 1);
  for (const Half& half : halves_) sorted_[fillAt_[half.low]++] = half;
  const auto byEnd = [](const Half& a, const Half& b) { return a.high != b.high ? a.high < b.high : a.flag < b.flag; };
  for (size_t v = 0; v < vertexCount; ++v) {
    Half* const bucket = sorted_.data() + bucketStarts_[v];
    Half* const bucketEnd = sorted_.data() + bucketStarts_[v + 1];
    std::sort(bucket, bucketEnd, byEnd);
    for (Half* run = bucket; run != bucketEnd;) {
      Half* runEnd = run + 1;
      while (runEnd != bucketEnd && runEnd->high == run->high) ++runEnd;
      for (const Half* a = run; a != runEnd; ++a) {
        if (!a->forward) continue;
        for (const Half* b = run; b != runEnd; ++b) {
          if (b->forward) continue;
          if (layout) layout->pairs.push_back({a->face, b->face, a->flag, b->flag});
          if (carve::geom::dot(mesh.faces[a->face]->plane.N, mesh.faces[b->face]->plane.N) <= kCoplanarDot) continue;
          edgeFlags_[a->flag] = 0;
          edgeFlags_[b->flag] = 0;
        }
      }
      run = runEnd;
    }
  }
}

void MeshFlattener::append(const MeshSet& meshes, bool closed, FlatItem& flat) {
  (closed ? flat.closedBoxes : flat.openBoxes).push_back(meshes.getAABB());
  bool joined = !closed && meshes.meshes.size() > 1;
  for (const Mesh* mesh : meshes.meshes) joined = joined && mesh && !mesh->isNegative();
  const size_t first = flat.meshes.size();
  FlatMesh part;
  for (const Mesh* mesh : meshes.meshes) {
    if (!mesh) continue;
    flatten(*mesh);
    const bool further = joined && flat.meshes.size() > first;
    FlatMesh& out = further ? part : flat.meshes.emplace_back();
    out.points.clear();
    out.points.reserve(3 * vertexList_.size());
    for (const Vertex* vertex : vertexList_) out.points.insert(out.points.end(), {vertex->v.x, vertex->v.y, vertex->v.z});
    out.faces.assign(faceList_.begin(), faceList_.end());
    out.edgeFlags = edgeFlags_;
    out.normals.clear();
    out.normals.reserve(3 * mesh->faces.size());
    for (const Face* face : mesh->faces)
      out.normals.insert(out.normals.end(), {face->plane.N.x, face->plane.N.y, face->plane.N.z});
    out.negative = mesh->isNegative();
    if (!joined) continue;
    const Vertex* base = storage_->data();
    sources_.clear();
    for (const Vertex* vertex : vertexList_)
      sources_.push_back(vertex >= base && vertex < base + storage_->size() ? static_cast<std::uint32_t>(vertex - base)
                                                                           : kOutside);
    join(flat.meshes[first], further ? &part : nullptr);
  }
  if (joined) endJoin();
}

void MeshFlattener::join(FlatMesh& joined, const FlatMesh* part) {
  // The vertices in the order of their first use over the faces of all parts, as one mesh of those faces lists
  // them: the first part's as they are.
  numbers_.resize(sources_.size());
  for (size_t v = 0; v < sources_.size(); ++v) {
    long* slot = nullptr;
    if (sources_[v] != kOutside) {
      if (joinedAs_.size() <= sources_[v]) joinedAs_.resize(static_cast<size_t>(sources_[v]) + 1, -1);
      slot = &joinedAs_[sources_[v]];
    }
    if (slot && *slot >= 0) {
      numbers_[v] = static_cast<int>(*slot);
      continue;
    }
    numbers_[v] = part ? static_cast<int>(joined.points.size() / 3) : static_cast<int>(v);
    if (slot) {
      *slot = numbers_[v];
      numbered_.push_back(sources_[v]);
    }
    if (part)
      joined.points.insert(joined.points.end(), part->points.begin() + static_cast<std::ptrdiff_t>(3 * v),
                           part->points.begin() + static_cast<std::ptrdiff_t>(3 * v + 3));
  }
  if (!part) return;
  joined.parts.push_back(static_cast<int>(joined.faces.size()));
  for (size_t p = 0; p < part->faces.size();) {
    const int n = part->faces[p++];
    joined.faces.push_back(n);
    for (int k = 0; k < n; ++k) joined.faces.push_back(numbers_[static_cast<size_t>(part->faces[p++])]);
  }
  joined.edgeFlags.insert(joined.edgeFlags.end(), part->edgeFlags.begin(), part->edgeFlags.end());
  joined.normals.insert(joined.normals.end(), part->normals.begin(), part->normals.end());
}

void MeshFlattener::endJoin() {
  for (std::uint32_t source : numbered_) joinedAs_[source] = -1;
  numbered_.clear();
}

bool MeshFlattener::layOut(const MeshSet& meshes, std::vector<Layout>& layouts) {
  layouts.assign(meshes.meshes.size(), Layout());
  for (size_t m = 0; m < meshes.meshes.size(); ++m) {
    Layout& layout = layouts[m];
    if (!meshes.meshes[m] || !flatten(*meshes.meshes[m], &layout)) return false;
    layout.corners.reserve(layout.flagCount);
    for (size_t p = 0; p < layout.faces.size(); ++layout.faceCount) {
      const size_t n = static_cast<size_t>(layout.faces[p++]);
      for (size_t k = 0; k < n; ++k) layout.corners.push_back(layout.vertices[static_cast<size_t>(layout.faces[p + k])]);
      p += n;
    }
  }
  return true;
}

namespace {

// carve's std::min and std::max, written out as the comparisons they make.
template <typename T>
inline T least(T a, T b) {
  return b < a ? b : a;
}
template <typename T>
inline T greatest(T a, T b) {
  return a < b ? b : a;
}

// The x and y of a point in one register, worked on together, each as it would be alone.
using Pair = double __attribute__((vector_size(16)));

inline Pair xyOf(const carve::geom::vector<3>& point) {
  Pair xy;
  std::memcpy(&xy, point.v, sizeof xy);
  return xy;
}

// A box from low to high, x and y paired.
struct Box {
  Pair lowXY, highXY;
  double lowZ, highZ;
};

// The box of the face of the corners moved[corner[0]] to moved[corner[n - 1]], zero without corners.
inline Box faceBox(const carve::geom::vector<3>* moved, const std::uint32_t* corner, size_t n) {
  if (n == 3) {
    const carve::geom::vector<3>&a = moved[corner[0]], &b = moved[corner[1]], &c = moved[corner[2]];
    const Pair ab = xyOf(a), bb = xyOf(b), cb = xyOf(c);
    return {least(least(ab, bb), cb), greatest(greatest(ab, bb), cb), least(least(a.z, b.z), c.z),
            greatest(greatest(a.z, b.z), c.z)};
  }
  if (n == 0) return {Pair{0, 0}, Pair{0, 0}, 0, 0};
  Box box{xyOf(moved[corner[0]]), xyOf(moved[corner[0]]), moved[corner[0]].z, moved[corner[0]].z};
  for (size_t k = 1; k < n; ++k) {
    const carve::geom::vector<3>& point = moved[corner[k]];
    box.lowXY = least(box.lowXY, xyOf(point));
    box.highXY = greatest(box.highXY, xyOf(point));
    box.lowZ = least(box.lowZ, point.z);
    box.highZ = greatest(box.highZ, point.z);
  }
  return box;
}

// Widens the box by a face's box, held as carve holds it, by its centre and half extent; the first face's box
// starts it.
inline void widen(Box& box, const Box& face, bool first) {
  const Pair two{2.0, 2.0};
  const Pair centre = (face.lowXY + face.highXY) / two;
  const Pair extent = greatest(face.highXY - centre, centre - face.lowXY);
  const double centreZ = (face.lowZ + face.highZ) / 2.0;
  const double extentZ = greatest(face.highZ - centreZ, centreZ - face.lowZ);
  if (first) {
    box = {centre - extent, centre + extent, centreZ - extentZ, centreZ + extentZ};
  } else {
    box.lowXY = least(box.lowXY, centre - extent);
    box.highXY = greatest(box.highXY, centre + extent);
    box.lowZ = least(box.lowZ, centreZ - extentZ);
    box.highZ = greatest(box.highZ, centreZ + extentZ);
  }
}

}  // namespace

void MeshFlattener::appendMoved(MovedCopy& kept, const carve::math::Matrix* mapping,
                                const carve::math::Matrix* placement, bool closed, FlatItem& flat) {
  const MeshSet& meshes = *kept.original;
  const bool mirrors = mapping && Mirrors(*mapping);
  bool flatLayouts;
  {
    // Once laid out, a layout is only read: uses on other threads go on through it without waiting.
    std::lock_guard<std::mutex> guard(kept.lock);
    if (!kept.laidOut) {
      kept.flat = layOut(meshes, kept.layouts);
      if (!kept.flat) std::vector<Layout>().swap(kept.layouts);
      kept.laidOut = true;
    }
    if (mirrors && kept.flat && !kept.turnedLaidOut) {
      const shared_ptr<MeshSet> turned = CopyMeshSet(meshes);
      bool negative = false;
      for (Mesh* mesh : turned->meshes) {
        negative = negative || mesh->isNegative();
        mesh->invert();
      }
      kept.turnedFlat = !negative && layOut(*turned, kept.turned);
      for (const Layout& layout : kept.turned) kept.turnedFlat = kept.turnedFlat && layout.unfitted.empty();
      if (!kept.turnedFlat) std::vector<Layout>().swap(kept.turned);
      kept.turnedLaidOut = true;
    }
    flatLayouts = kept.flat && (!mirrors || kept.turnedFlat);
  }
  if (!flatLayouts) {
    // Moved as the unshared meshes are: the mapping's refits carve's own, the placement's ours. Without a
    // mirroring, the placement's refit leaves nothing of the mapping's.
    const shared_ptr<MeshSet> copy = CopyMeshSet(meshes);
    for (auto& vertex : copy->vertex_storage) {
      if (mapping) vertex.v = *mapping * vertex.v;
      if (placement) vertex.v = *placement * vertex.v;
    }
    for (Mesh* mesh : copy->meshes) {
      if (!placement || mirrors) mesh->recalc();
      if (mirrors) {
        mesh->invert();
        if (closed) mesh->calcOrientation();
      }
      if (!placement) continue;
      for (Face* face : mesh->faces) RefitFace(*face, points_);
      mesh->calcOrientation();
    }
    return append(*copy, closed, flat);
  }

  const std::vector<Vertex>& storage = meshes.vertex_storage;
  moved_.resize(storage.size());
  for (size_t i = 0; i < storage.size(); ++i) {
    carve::geom::vector<3> point = storage[i].v;
    if (mapping) point = *mapping * point;
    if (placement) point = *placement * point;
    moved_[i] = point;
  }
  // Each face refitted and boxed as carve refits and boxes the faces of a moved copy, and the mesh boxed as carve
  // boxes the boxes of its faces; carve finds no moved mesh negative. A face of fewer than three corners keeps the
  // plane it had. A mirrored use's faces are turned over and laid out so; the placement refits them turned, but
  // without a placement their planes are the mapping's refit of them as they were, turned.
  const std::vector<Layout>& layouts = mirrors ? kept.turned : kept.layouts;
  const std::vector<Layout>& fitted = mirrors && placement ? kept.turned : kept.layouts;
  const bool negated = mirrors && !placement;
  const bool joined = !closed && layouts.size() > 1;
  const size_t first = flat.meshes.size();
  FlatMesh part;
  meshBoxes_.clear();
  for (size_t m = 0; m < layouts.size(); ++m) {
    const Layout& layout = layouts[m];
    const carve::geom::vector<3>* const moved = moved_.data();
    const std::uint32_t* corner = layout.corners.data();
    Box box{Pair{0, 0}, Pair{0, 0}, 0, 0};
    for (size_t f = 0, p = 0; f < layout.faceCount; ++f) {
      const size_t n = static_cast<size_t>(layout.faces[p]);
      p += n + 1;
      widen(box, faceBox(moved, corner, n), f == 0);
      corner += n;
    }
    normals_.resize(layout.faceCount);
    FittedNormals(moved, fitted[m].corners.data(), layout.faces.data(), layout.faceCount, normals_.data());
    for (const auto& [face, normal] : layout.unfitted) normals_[face] = normal;
    if (negated)
      for (carve::geom::vector<3>& normal : normals_) normal.negate();
    carve::geom::aabb<3>& meshBox = meshBoxes_.emplace_back();
    if (normals_.empty()) {
      meshBox.empty();
    } else {
      const double low[3] = {box.lowXY[0], box.lowXY[1], box.lowZ}, high[3] = {box.highXY[0], box.highXY[1], box.highZ};
      for (int i = 0; i < 3; ++i) {
        meshBox.pos.v[i] = (low[i] + high[i]) / 2.0;
        meshBox.extent.v[i] = greatest(high[i] - meshBox.pos.v[i], meshBox.pos.v[i] - low[i]);
      }
    }
    const bool further = joined && flat.meshes.size() > first;
    FlatMesh& out = further ? part : flat.meshes.emplace_back();
    out.edgeFlags.assign(layout.flagCount, 1);
    for (const Layout::Pair& pair : layout.pairs) {
      if (carve::geom::dot(normals_[pair.face], normals_[pair.other]) <= kCoplanarDot) continue;
      out.edgeFlags[pair.flag] = 0;
      out.edgeFlags[pair.otherFlag] = 0;
    }
    // The lists are gathered in a buffer kept from mesh to mesh and copied out, as a list made to size would be
    // filled with zeros first.
    if (gathered_.size() < 3 * std::max(layout.vertices.size(), normals_.size()))
      gathered_.resize(3 * std::max(layout.vertices.size(), normals_.size()));
    double* point = gathered_.data();
    for (const std::uint32_t vertex : layout.vertices) {
      const carve::geom::vector<3>& at = moved[vertex];
      *point++ = at.x;
      *point++ = at.y;
      *point++ = at.z;
    }
    out.points.assign(gathered_.data(), point);
    out.faces = layout.faces;
    double* normal = gathered_.data();
    for (const carve::geom::vector<3>& at : normals_) {
      *normal++ = at.x;
      *normal++ = at.y;
      *normal++ = at.z;
    }
    out.normals.assign(gathered_.data(), normal);
    if (!joined) continue;
    sources_.assign(layout.vertices.begin(), layout.vertices.end());
    join(flat.meshes[first], further ? &part : nullptr);
  }
  if (joined) endJoin();
  (closed ? flat.closedBoxes : flat.openBoxes).emplace_back(meshBoxes_.begin(), meshBoxes_.end());
}

FlatItem MeshFlattener::flatten(const ItemShapeData& item) {
  FlatItem flat;
  for (const auto* sets : {&item.m_meshsets, &item.m_meshsets_open})
    for (const auto& meshSet : *sets)
      if (meshSet) append(*meshSet, sets == &item.m_meshsets, flat);
  return flat;
}

FlatItem MeshFlattener::flatten(const ItemShapeData& item, const carve::math::Matrix* mapping,
                                const carve::math::Matrix* placement, MovedCopies& copies) {
  if (!mapping && !placement) return flatten(item);
  FlatItem flat;
  for (const auto* sets : {&item.m_meshsets, &item.m_meshsets_open})
    for (const auto& meshSet : *sets)
      if (meshSet) {
        const shared_ptr<MovedCopy> copy = copies.of(meshSet);
        appendMoved(*copy, mapping, placement, sets == &item.m_meshsets, flat);
      }
  return flat;
}

shared_ptr<MeshFlattener::MovedCopy> MeshFlattener::MovedCopies::of(const shared_ptr<MeshSet>& meshes) {
  std::lock_guard<std::mutex> guard(lock_);
  shared_ptr<MovedCopy>& kept = copies_[meshes.get()];
  if (!kept) {
    kept = std::make_shared<MovedCopy>();
    kept->original = meshes;
  }
  return kept;
}

void MeshFlattener::MovedCopies::release(const MeshSet* meshes) {
  std::lock_guard<std::mutex> guard(lock_);
  copies_.erase(meshes);
}

// The vertex's position in the mesh's vertex list, appended when it is not there yet.
size_t MeshFlattener::indexOf(const Vertex* vertex) {
  const Vertex* first = storage_->data();
  long* slot = vertex >= first && vertex < first + storage_->size() ? &slots_[static_cast<size_t>(vertex - first)]
                                                                     : &others_.try_emplace(vertex, -1).first->second;
  if (*slot < 0) {
    *slot = static_cast<long>(vertexList_.size());
    vertexList_.push_back(vertex);
  }
  return static_cast<size_t>(*slot);
}

}  // namespace IfcFrontEnd
