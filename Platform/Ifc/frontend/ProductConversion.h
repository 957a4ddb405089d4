// Products converted as IFC++ converts them, their Booleans made through OpenCASCADE, with two stores that spare
// repeated work: one hands out again the result of a cut it has seen twice (walls of one type with the same window
// cut the same opening out of the same shape in their own coordinates, and the Boolean is the dearest step of
// their conversion), the other the shape of a representation map several mapped items use (windows, doors,
// furniture), converted once.
#pragma once

#include <atomic>
#include <cstddef>
#include <condition_variable>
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
#include "frontend/OpenCascadeCut.h"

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

// Results of shape minus openings for one conversion, shared by its threads.
class CutStore {
 public:
  // result = shape minus every opening, as ComputeBoolean makes it; a copy of an earlier result for equal
  // operands. A result is kept once its operands have come twice. False when the cut could not be made: result
  // is then the shape, uncut.
  bool subtract(shared_ptr<carve::mesh::MeshSet<3>>& shape,
                const std::vector<shared_ptr<carve::mesh::MeshSet<3>>>& openings,
                shared_ptr<carve::mesh::MeshSet<3>>& result);

  size_t reused() const { return reused_; }

 private:
  struct Cut {
    MeshSetDescription shape;
    std::vector<MeshSetDescription> openings;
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
    const size_t uses = map.m_MapUsage_inverse.size();
    Turn turn(*this, representation, uses);
    if (turn.kept)
      if (shared_ptr<RepresentationData> kept = find(representation)) return kept;
    auto data = std::make_shared<RepresentationData>();
    const size_t before = errors;
    convert(data);
    if (turn.converts && errors == before) keep(representation, *data, uses - 1);
    return data;
  }

  // The shape for a use that shares its mesh sets instead of copying them: the kept one (kept), which no use may
  // change, or what convert(data) makes, kept itself as above (kept) or not (the caller's own). last: the map has no
  // use after this one, and the kept shape is let go.
  struct SharedShape {
    shared_ptr<RepresentationData> shape;
    bool kept = false, last = false;
  };
  template <typename Convert>
  SharedShape sharedShapeOf(const IfcRepresentationMap& map, const IfcRepresentation& representation,
                            const size_t& errors, Convert&& convert) {
    const size_t uses = map.m_MapUsage_inverse.size();
    Turn turn(*this, representation, uses);
    if (turn.kept)
      if (SharedShape found = findShared(representation); found.shape) return found;
    auto data = std::make_shared<RepresentationData>();
    const size_t before = errors;
    convert(data);
    if (!turn.converts || errors != before) return {data, false, false};
    std::lock_guard<std::mutex> guard(lock_);
    kept_.emplace(&representation, Kept{data, uses - 1, true});
    return {data, true, false};
  }

  size_t reused() const { return reused_; }

 private:
  shared_ptr<RepresentationData> find(const IfcRepresentation& representation);
  SharedShape findShared(const IfcRepresentation& representation);
  void keep(const IfcRepresentation& representation, RepresentationData& data, size_t usesLeft);

  struct Kept {
    shared_ptr<RepresentationData> shape;
    size_t usesLeft;
    bool shared = false;  // uses hold its mesh sets: it is never handed out to be changed
  };

  // A use's turn at a map of several uses: one thread converts its shape while the others wait for it, so that
  // uses on other threads at the same time take the kept shape instead of converting it again. kept: a shape is
  // kept for this use; converts: this use converts the shape to keep it. With neither (a map of one use, or one
  // whose conversion reported an error), the use converts a shape of its own.
  class Turn {
   public:
    Turn(MappedShapes& shapes, const IfcRepresentation& representation, size_t uses);
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    bool kept = false, converts = false;

   private:
    MappedShapes& shapes_;
    const IfcRepresentation& representation_;
  };

  std::mutex lock_;
  std::condition_variable converted_;
  std::unordered_map<const IfcRepresentation*, Kept> kept_;
  // Representations a thread converts now, and those whose conversion reported an error: never kept.
  std::unordered_set<const IfcRepresentation*> converting_, unkept_;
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
  // Surface curve swept solids of parts not read here, left to IFC++.
  NotedItems sweptAsIfcpp;
  // Cuts that could not be made, by product and operand: the shape was kept uncut.
  NotedCuts uncut;
  // Items the file makes closed solids of that came out open or inside out and could not be healed, by product.
  NotedFaults openSolids;
  // The error reports the calling thread has made, counted by whoever receives the conversion's messages.
  static size_t& errorsOnThisThread();
};

// result = op1 `operation` (every mesh set of tools, and what every half space cuts away), through OpenCASCADE
// on the closed meshes, the same to the last bit for equal operands. Meshes of op1 and the tools turned inside
// out are turned back; operands an earlier cut left open, and shapes whose slivers defeat the cut, are healed
// (HealedMeshSet) and taken so. False when the Boolean could not be made (an operand not closed even so,
// OpenCASCADE failing): result is then op1, healed where that closed it. No tool, or for A_MINUS_B none whose
// box meets op1's, leaves op1 as it is; a result of nothing is null.
bool ComputeBoolean(shared_ptr<carve::mesh::MeshSet<3>>& op1, const std::vector<shared_ptr<carve::mesh::MeshSet<3>>>& tools,
                    const std::vector<HalfSpaceCut>& halfSpaces, carve::csg::CSG::OP operation,
                    shared_ptr<carve::mesh::MeshSet<3>>& result);

// Whether ComputeBoolean makes the cuts CutPolyhedra takes on the polygons (on) or every cut through OpenCASCADE:
// for a test that compares the two on whole files.
std::atomic<bool>& CutsOnPolygons();

// A deep copy of converted representation data whose items keep their open and closed mesh sets apart.
shared_ptr<RepresentationData> CopyOf(RepresentationData& data);

// What GeometryConverter::subtractOpeningsInRelatedObjects does: the openings of the product's element cut out of
// the parts it is made of (found among products by id), through the stores.
void SubtractOpeningsFromParts(GeometryConverter& converter, const shared_ptr<ProductShapeData>& product,
                               const std::map<int, shared_ptr<ProductShapeData>>& products, ConversionStores& stores);

// Whether the set holds a complex property, the only kind GeometryConverter::readAppearanceFromPropertySet takes a
// colour from: it reads nothing from the others.
bool HasComplexProperty(const IfcPropertySet& properties);

// An item of a product's mapped item that holds the mesh sets of its map's kept shape, shared with the map's other
// uses, unmoved: `mapping` (the mapped item's target times origin, when `moves`) is still to be applied to them, as
// ItemShapeData::applyTransformToItem applies it, before the product's placement. The item has no points, curves or
// text of its own.
struct SharedMeshes {
  ItemShapeData* item = nullptr;
  carve::math::Matrix mapping;
  bool moves = false;
  bool lastUse = false;  // the map's last use: what was kept to move its mesh sets may go once it is flattened
};

// Gives each item copies of its shared mesh sets, moved as they were to be: for a product whose meshes a later step
// changes, or whose placement mirrors them. Empties shared.
void Unshare(std::vector<SharedMeshes>& shared);

// What GeometryConverter::convertIfcProductShape does, openings cut and mapped shapes taken through stores. With
// shared, the items of the product's own mapped items that may share their map's mesh sets do, listed there; the
// caller moves and flattens them (MeshFlattener) or unshares them.
void ConvertProductShape(GeometryConverter& converter, shared_ptr<ProductShapeData>& product, ConversionStores& stores,
                         std::vector<SharedMeshes>* shared = nullptr);

}  // namespace IfcFrontEnd
