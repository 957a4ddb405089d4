// Products converted as IFC++ converts them, with two stores that spare repeated work: one hands out again the
// result of a cut it has seen twice (walls of one type with the same window cut the same opening out of the same
// shape in their own coordinates, and carve's Boolean is the dearest step of their conversion), the other the shape
// of a representation map several mapped items use (windows, doors, furniture), converted once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <ifcpp/IFC4/include/IfcPropertySet.h>
#include <ifcpp/IFC4/include/IfcRepresentationMap.h>
#include <ifcpp/geometry/Carve/GeometryConverter.h>

#include "frontend/NotedItems.h"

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
  // result = shape minus opening, as ComputeBoolean makes it (shape's and opening's pointers may be replaced as it
  // replaces them); a copy of an earlier result for equal operands. A result is kept once its operands have come
  // twice, and only when the Boolean left the opening as it was, since a later cut reads it.
  void subtract(shared_ptr<carve::mesh::MeshSet<3>>& shape, shared_ptr<carve::mesh::MeshSet<3>>& opening,
                shared_ptr<carve::mesh::MeshSet<3>>& result);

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

// Shapes of representation maps for one conversion, shared by its threads.
class MappedShapes {
 public:
  // The shape of a mapped representation for one mapped item: a copy of the one kept for it (the kept one itself
  // for the map's last use), otherwise what convert(data) makes. What convert makes is kept (as a copy) when the
  // map has several uses and the conversion reported no error (errors tells how many this thread has reported), so
  // that every use reports what it would.
  template <typename Convert>
  shared_ptr<RepresentationData> shapeOf(const IfcRepresentationMap& map, const IfcRepresentation& representation,
                                         const size_t& errors, Convert&& convert) {
    if (shared_ptr<RepresentationData> kept = find(representation)) return kept;
    auto data = std::make_shared<RepresentationData>();
    const size_t before = errors;
    convert(data);
    if (map.m_MapUsage_inverse.size() > 1 && errors == before) keep(representation, *data, map.m_MapUsage_inverse.size() - 1);
    return data;
  }

  size_t reused() const { return reused_; }

 private:
  shared_ptr<RepresentationData> find(const IfcRepresentation& representation);
  void keep(const IfcRepresentation& representation, RepresentationData& data, size_t usesLeft);

  struct Kept {
    shared_ptr<RepresentationData> shape;
    size_t usesLeft;
  };
  std::mutex lock_;
  std::unordered_map<const IfcRepresentation*, Kept> kept_;
  size_t reused_ = 0;
};

// The stores of one conversion, and how the messages of the conversion are counted.
struct ConversionStores {
  CutStore cuts;
  MappedShapes mapped;
  // Items that came out without a shape though their kind has one.
  NotedItems shapeless;
  // Faces of face lists and face sets left out, or drawn without one of their bounds.
  NotedItems facesLeftOut;
  // Profiles of extrusions with a curve that gave no loop to sweep.
  NotedItems incompleteProfiles;
  // Faceted breps whose voids IFC++ leaves out: it draws the outer shell only.
  NotedItems voidsLeftOut;
  // The error reports the calling thread has made, counted by whoever receives the conversion's messages.
  static size_t& errorsOnThisThread();
};

// What CSG_Adapter::computeCSG makes of op1 `operation` op2 (op1's and op2's pointers replaced as it replaces
// them), without the copies of the operands and the result it keeps to go back to while simplifying them.
void ComputeBoolean(shared_ptr<carve::mesh::MeshSet<3>>& op1, shared_ptr<carve::mesh::MeshSet<3>>& op2,
                    carve::csg::CSG::OP operation, shared_ptr<carve::mesh::MeshSet<3>>& result);

// A deep copy of converted representation data whose items keep their open and closed mesh sets apart.
shared_ptr<RepresentationData> CopyOf(RepresentationData& data);

// What GeometryConverter::subtractOpeningsInRelatedObjects does: the openings of the product's element cut out of
// the parts it is made of (found among products by id), through the stores.
void SubtractOpeningsFromParts(GeometryConverter& converter, const shared_ptr<ProductShapeData>& product,
                               const std::map<int, shared_ptr<ProductShapeData>>& products, ConversionStores& stores);

// Whether the set holds a complex property, the only kind GeometryConverter::readAppearanceFromPropertySet takes a
// colour from: it reads nothing from the others.
bool HasComplexProperty(const IfcPropertySet& properties);

// What GeometryConverter::convertIfcProductShape does, openings cut and mapped shapes taken through stores.
void ConvertProductShape(GeometryConverter& converter, shared_ptr<ProductShapeData>& product, ConversionStores& stores);

}  // namespace IfcFrontEnd
