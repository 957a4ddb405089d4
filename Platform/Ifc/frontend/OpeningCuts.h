// Products converted as IFC++ converts them, their openings cut through a store that hands out again the result of
// a cut it has seen twice: walls of one type with the same window cut the same opening out of the same shape in
// their own coordinates, and carve's Boolean is the dearest step of their conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <ifcpp/geometry/Carve/GeometryConverter.h>

namespace IfcFrontEnd {

// A mesh set as carve's Boolean sees it: its vertices in storage order and each mesh's faces as loops of vertex
// numbers; equal descriptions give equal Boolean results.
struct MeshSetDescription {
  std::vector<double> points;
  std::vector<std::int64_t> loops;
  size_t hash = 0;

  explicit MeshSetDescription(const carve::mesh::MeshSet<3>& meshes);
  bool operator==(const MeshSetDescription& other) const {
    return hash == other.hash && points == other.points && loops == other.loops;
  }
};

// Results of shape minus opening for one conversion, shared by its threads.
class CutStore {
 public:
  // result = shape minus opening, as CSG_Adapter::computeCSG makes it (shape's and opening's pointers may be
  // replaced as it replaces them); a copy of an earlier result for equal operands. A result is kept once its
  // operands have come twice, and only when the Boolean left the opening as it was, since a later cut reads it.
  void subtract(shared_ptr<carve::mesh::MeshSet<3>>& shape, shared_ptr<carve::mesh::MeshSet<3>>& opening,
                shared_ptr<carve::mesh::MeshSet<3>>& result, StatusCallback* reporter, BuildingEntity* entity);

  size_t reused() const { return reused_; }

 private:
  struct Cut {
    MeshSetDescription shape, opening;
    shared_ptr<carve::mesh::MeshSet<3>> result;
  };

  std::mutex lock_;
  std::unordered_set<size_t> seen_;
  std::unordered_map<size_t, std::vector<Cut>> cuts_;
  size_t reused_ = 0;
};

// What GeometryConverter::convertIfcProductShape does, the element's openings cut through cuts.
void ConvertProductShape(GeometryConverter& converter, shared_ptr<ProductShapeData>& product, CutStore& cuts);

}  // namespace IfcFrontEnd
