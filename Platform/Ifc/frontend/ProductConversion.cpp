// A product's conversion, its representations and its openings' cuts follow IFC++'s own steps one for one, so that
// the meshes come out as IFC++ makes them; only the Booleans and the mapped shapes go through the stores.
#include "frontend/ProductConversion.h"

#include "frontend/BooleanOperands.h"
#include "frontend/ClosedSolids.h"
#include "frontend/EntityCast.h"
#include "frontend/Extrusions.h"
#include "frontend/FaceLists.h"
#include "frontend/MeshBuilding.h"
#include "frontend/PolyhedralCut.h"
#include "frontend/SurfaceSweeps.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>

#include <ifcpp/IFC4/include/IfcAdvancedBrep.h>
#include <ifcpp/IFC4/include/IfcAxis1Placement.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement2D.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcBooleanOperator.h>
#include <ifcpp/IFC4/include/IfcBooleanResult.h>
#include <ifcpp/IFC4/include/IfcComplexProperty.h>
#include <ifcpp/IFC4/include/IfcClosedShell.h>
#include <ifcpp/IFC4/include/IfcConnectedFaceSet.h>
#include <ifcpp/IFC4/include/IfcCsgPrimitive3D.h>
#include <ifcpp/IFC4/include/IfcCurve.h>
#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/IFC4/include/IfcFace.h>
#include <ifcpp/IFC4/include/IfcFaceBasedSurfaceModel.h>
#include <ifcpp/IFC4/include/IfcFacetedBrep.h>
#include <ifcpp/IFC4/include/IfcFacetedBrepWithVoids.h>
#include <ifcpp/IFC4/include/IfcFeatureElementSubtraction.h>
#include <ifcpp/IFC4/include/IfcGeometricSet.h>
#include <ifcpp/IFC4/include/IfcGridPlacement.h>
#include <ifcpp/IFC4/include/IfcHalfSpaceSolid.h>
#include <ifcpp/IFC4/include/IfcCartesianTransformationOperator.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLocalPlacement.h>
#include <ifcpp/IFC4/include/IfcMappedItem.h>
#include <ifcpp/IFC4/include/IfcOpenShell.h>
#include <ifcpp/IFC4/include/IfcObjectPlacement.h>
#include <ifcpp/IFC4/include/IfcPlacement.h>
#include <ifcpp/IFC4/include/IfcPoint.h>
#include <ifcpp/IFC4/include/IfcPresentationLayerWithStyle.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcPropertySet.h>
#include <ifcpp/IFC4/include/IfcPropertySetDefinitionSet.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByProperties.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcSectionedSpine.h>
#include <ifcpp/IFC4/include/IfcShellBasedSurfaceModel.h>
#include <ifcpp/IFC4/include/IfcSolidModel.h>
#include <ifcpp/IFC4/include/IfcSurface.h>
#include <ifcpp/IFC4/include/IfcTessellatedFaceSet.h>
#include <ifcpp/IFC4/include/IfcTessellatedItem.h>
#include <ifcpp/IFC4/include/IfcTopologicalRepresentationItem.h>
#include <ifcpp/IFC4/include/IfcVertex.h>

namespace IfcFrontEnd {

namespace {

void mix(size_t& hash, std::uint64_t value) {
  hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
}

}  // namespace

MeshSetDescription::MeshSetDescription(const carve::mesh::MeshSet<3>& meshes) {
  points.reserve(3 * meshes.vertex_storage.size());
  for (const auto& vertex : meshes.vertex_storage) {
    points.push_back(vertex.v.x);
    points.push_back(vertex.v.y);
    points.push_back(vertex.v.z);
  }
  const carve::mesh::Vertex<3>* first = meshes.vertex_storage.data();
  for (const carve::mesh::Mesh<3>* mesh : meshes.meshes) {
    loops.push_back(-static_cast<std::int64_t>(mesh->faces.size()) - 1);
    for (const carve::mesh::Face<3>* face : mesh->faces) {
      loops.push_back(static_cast<std::int64_t>(face->n_edges));
      const carve::mesh::Edge<3>* edge = face->edge;
      if (!edge) continue;
      do {
        loops.push_back(edge->vert - first);
        edge = edge->next;
      } while (edge && edge != face->edge);
    }
  }
  for (double value : points) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    mix(hash, bits);
  }
  for (std::int64_t value : loops) mix(hash, static_cast<std::uint64_t>(value));
}

namespace {

using MeshSet = carve::mesh::MeshSet<3>;

// CSG_Adapter::checkMeshSetValidAndClosed without the text it writes for messages it never sends: the set has
// meshes, every face's edges are linked, every mesh is closed and none has a negative volume. Meshes turned inside
// out are turned back on the way, every mesh looked at as there.
bool validAndClosed(const shared_ptr<MeshSet>& meshes) {
  if (!meshes || meshes->meshes.empty() || !CSG_Adapter::checkFaceIntegrity(meshes)) return false;
  if (!CSG_Adapter::checkMeshSetNonNegativeAndClosed(meshes)) return false;
  bool valid = true;
  for (carve::mesh::Mesh<3>* mesh : meshes->meshes) {
    double volume = mesh->volume();
    if (volume < 0) {
      mesh->invert();
      if (mesh->isNegative()) {
        mesh->recalc();
        mesh->calcOrientation();
      }
      volume = mesh->volume();
    }
    if (volume < 0) valid = false;
  }
  return valid;
}

// Whether two boxes do not meet.
bool apart(const carve::geom::aabb<3>& a, const carve::geom::aabb<3>& b) {
  for (int k = 0; k < 3; ++k)
    if (std::abs(a.pos[k] - b.pos[k]) > a.extent[k] + b.extent[k]) return true;
  return false;
}

// The meshes as they are when valid and closed, otherwise healed (HealedMeshSet) when that makes them so; null
// when neither.
shared_ptr<MeshSet> solidOf(const shared_ptr<MeshSet>& meshes) {
  if (validAndClosed(meshes)) return meshes;
  shared_ptr<MeshSet> healed = meshes && !meshes->meshes.empty() ? HealedMeshSet(*meshes) : nullptr;
  return healed && validAndClosed(healed) ? healed : nullptr;
}

}  // namespace

bool ComputeBoolean(shared_ptr<MeshSet>& op1, const std::vector<shared_ptr<MeshSet>>& tools,
                    const std::vector<HalfSpaceCut>& halfSpaces, carve::csg::CSG::OP operation,
                    shared_ptr<MeshSet>& result) {
  result = op1;
  if (!op1) return true;
  // A shape an earlier cut left open, or with slivers, is still a solid once healed.
  const shared_ptr<MeshSet> shape = solidOf(op1);
  if (!shape) return false;
  std::vector<shared_ptr<MeshSet>> closed;
  bool whole = true;
  const carve::geom::aabb<3> box = shape->getAABB();
  for (const shared_ptr<MeshSet>& given : tools) {
    if (!given) continue;
    const shared_ptr<MeshSet> tool = solidOf(given);
    if (!tool) {
      whole = false;
      continue;
    }
    // A tool apart from what it would cut away from leaves it as it is.
    if (operation == carve::csg::CSG::A_MINUS_B && apart(box, tool->getAABB())) continue;
    closed.push_back(tool);
  }
  result = shape;
  if (closed.empty() && halfSpaces.empty()) return whole;
  // The common cuts are made on the polygons; OpenCASCADE makes those the polygons decline.
  auto cut = [&](const MeshSet& from, shared_ptr<MeshSet>& made) {
    return (CutsOnPolygons() && CutPolyhedra(from, closed, halfSpaces, operation, made)) ||
           BooleanThroughOpenCascade(from, closed, halfSpaces, operation, made);
  };
  shared_ptr<MeshSet> made;
  if (!cut(*shape, made)) {
    // Slivers an earlier cut left (faces a few hundred-millionths of the shape wide) defeat both: welded away,
    // the shape is cut again.
    const shared_ptr<MeshSet> healed = HealedMeshSet(*shape);
    if (!healed || !validAndClosed(healed) || !cut(*healed, made)) return false;
  }
  result = std::move(made);
  return whole;
}

std::atomic<bool>& CutsOnPolygons() {
  static std::atomic<bool> on{true};
  return on;
}

bool CutStore::subtract(shared_ptr<carve::mesh::MeshSet<3>>& shape,
                        const std::vector<shared_ptr<carve::mesh::MeshSet<3>>>& openings,
                        shared_ptr<carve::mesh::MeshSet<3>>& result) {
  if (!shape) return ComputeBoolean(shape, openings, {}, carve::csg::CSG::A_MINUS_B, result);
  MeshSetDescription shapeBefore(*shape);
  std::vector<MeshSetDescription> openingsBefore;
  size_t key = shapeBefore.hash;
  for (const auto& opening : openings)
    if (opening) {
      openingsBefore.emplace_back(*opening);
      mix(key, openingsBefore.back().hash);
    }
  bool again = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (auto found = cuts_.find(key); found != cuts_.end())
      for (const Cut& cut : found->second)
        if (cut.shape == shapeBefore && cut.openings == openingsBefore) {
          result = cut.result ? CopyMeshSet(*cut.result) : nullptr;
          ++reused_;
          return true;
        }
    again = !seen_.insert(key).second;
  }
  if (!ComputeBoolean(shape, openings, {}, carve::csg::CSG::A_MINUS_B, result)) return false;
  if (!again) return true;
  Cut cut{std::move(shapeBefore), std::move(openingsBefore),
          result ? CopyMeshSet(*result) : nullptr};
  std::lock_guard<std::mutex> guard(lock_);
  cuts_[key].push_back(std::move(cut));
  return true;
}

size_t& ConversionStores::errorsOnThisThread() {
  thread_local size_t errors = 0;
  return errors;
}

namespace {

// An item's points, a protected member of IFC++'s items, reached as its derived classes may.
struct ItemPoints : ItemShapeData {
  static constexpr auto points = &ItemPoints::m_vertex_points;
};

// New representation data naming the same representation as data, without items.
shared_ptr<RepresentationData> itemlessCopy(const RepresentationData& data) {
  auto copy = std::make_shared<RepresentationData>();
  copy->m_ifc_representation = data.m_ifc_representation;
  copy->m_ifc_representation_context = data.m_ifc_representation_context;
  copy->m_representation_identifier = data.m_representation_identifier;
  copy->m_representation_type = data.m_representation_type;
  return copy;
}

}  // namespace

shared_ptr<RepresentationData> CopyOf(RepresentationData& data) {
  // What RepresentationData::getRepresentationDataDeepCopy does, its mesh sets copied by CopyMeshSet and the open
  // ones kept apart from the closed ones.
  shared_ptr<RepresentationData> copy = itemlessCopy(data);
  for (const shared_ptr<ItemShapeData>& item : data.m_vec_item_data) {
    auto itemCopy = std::make_shared<ItemShapeData>();
    for (const auto& points : (*item).*ItemPoints::points)
      ((*itemCopy).*ItemPoints::points).push_back(std::make_shared<carve::input::VertexData>(*points));
    for (const auto& polylines : item->m_polylines)
      itemCopy->m_polylines.push_back(std::make_shared<carve::input::PolylineSetData>(*polylines));
    for (const auto& meshes : item->m_meshsets_open) itemCopy->m_meshsets_open.emplace_back(CopyMeshSet(*meshes));
    for (const auto& meshes : item->m_meshsets) itemCopy->m_meshsets.emplace_back(CopyMeshSet(*meshes));
    for (const auto& text : item->m_vec_text_literals) {
      auto textCopy = std::make_shared<TextItemData>();
      textCopy->m_text = text->m_text.c_str();
      textCopy->m_text_position = text->m_text_position;
      itemCopy->m_vec_text_literals.push_back(textCopy);
    }
    itemCopy->m_vec_item_appearances = item->m_vec_item_appearances;
    copy->m_vec_item_data.push_back(itemCopy);
  }
  copy->m_vec_representation_appearances = data.m_vec_representation_appearances;
  return copy;
}

shared_ptr<RepresentationData> MappedShapes::find(const IfcRepresentation& representation) {
  std::lock_guard<std::mutex> guard(lock_);
  auto found = kept_.find(&representation);
  if (found == kept_.end()) return nullptr;
  ++reused_;
  if (--found->second.usesLeft > 0) return CopyOf(*found->second.shape);
  // Uses that share the kept shape's mesh sets still hold them.
  shared_ptr<RepresentationData> last =
      found->second.shared ? CopyOf(*found->second.shape) : std::move(found->second.shape);
  kept_.erase(found);
  return last;
}

MappedShapes::SharedShape MappedShapes::findShared(const IfcRepresentation& representation) {
  std::lock_guard<std::mutex> guard(lock_);
  auto found = kept_.find(&representation);
  if (found == kept_.end()) return {};
  ++reused_;
  found->second.shared = true;
  SharedShape shape{found->second.shape, true, --found->second.usesLeft == 0};
  if (shape.last) kept_.erase(found);
  return shape;
}

MappedShapes::Turn::Turn(MappedShapes& shapes, const IfcRepresentation& representation, size_t uses)
    : shapes_(shapes), representation_(representation) {
  if (uses <= 1) return;
  std::unique_lock<std::mutex> guard(shapes.lock_);
  shapes.converted_.wait(guard, [&] { return !shapes.converting_.count(&representation); });
  if (shapes.kept_.count(&representation)) kept = true;
  else if (!shapes.unkept_.count(&representation)) converts = shapes.converting_.insert(&representation).second;
}

MappedShapes::Turn::~Turn() {
  if (!converts) return;
  {
    std::lock_guard<std::mutex> guard(shapes_.lock_);
    shapes_.converting_.erase(&representation_);
    if (!shapes_.kept_.count(&representation_)) shapes_.unkept_.insert(&representation_);
  }
  shapes_.converted_.notify_all();
}

void MappedShapes::keep(const IfcRepresentation& representation, RepresentationData& data, size_t usesLeft) {
  shared_ptr<RepresentationData> copy = CopyOf(data);
  std::lock_guard<std::mutex> guard(lock_);
  kept_.emplace(&representation, Kept{std::move(copy), usesLeft});
}

namespace {

// Runs a step of a conversion, its failures told as IFC++ tells them: an exception of its own without a function
// name, others with `function`'s; running out of memory ends the conversion.
template <typename Step>
void tellingFailures(StatusCallback& to, const char* function, BuildingEntity* entity, Step&& step) {
  try {
    step();
  } catch (OutOfMemoryException&) {
    throw;
  } catch (BuildingException& e) {
    to.messageCallback(e.what(), StatusCallback::MESSAGE_TYPE_ERROR, "", entity);
  } catch (std::exception& e) {
    to.messageCallback(e.what(), StatusCallback::MESSAGE_TYPE_ERROR, function, entity);
  }
}

void convertRepresentation(RepresentationConverter& converter, const shared_ptr<IfcRepresentation>& representation,
                           shared_ptr<RepresentationData>& data, ConversionStores& stores,
                           std::vector<SharedMeshes>* shared = nullptr);

bool hasShape(ItemShapeData& item) {
  for (const auto* sets : {&item.m_meshsets, &item.m_meshsets_open})
    for (const auto& meshes : *sets)
      if (meshes && !meshes->meshes.empty()) return true;
  for (const auto& polyline : item.m_polylines)
    if (polyline && !polyline->points.empty()) return true;
  return !item.getVertexPoints().empty() || !item.m_vec_text_literals.empty();
}

// Whether an item has a shape when it is sound: solids (advanced breps that could not be built have a line of the
// error text of their own), Booleans, CSG primitives, surface models, surfaces, curves, sectioned spines,
// tessellated items, geometric sets of more than points, and the topology of faces, edges and loops. Text (which
// the settings leave out), points, vertices, placements, directions, bounding boxes, half spaces standing alone and
// annotations' fill areas rightly give none.
bool shouldHaveShape(const IfcRepresentationItem& item) {
  enum Kind { none, shape, set };
  thread_local std::unordered_map<const char*, Kind> kinds;
  auto [slot, fresh] = kinds.try_emplace(item.className(), none);
  if (fresh) {
    const IfcRepresentationItem* p = &item;
    if (dynamic_cast<const IfcGeometricSet*>(p)) slot->second = set;
    else if ((dynamic_cast<const IfcSolidModel*>(p) && !dynamic_cast<const IfcAdvancedBrep*>(p)) ||
             dynamic_cast<const IfcBooleanResult*>(p) || dynamic_cast<const IfcCsgPrimitive3D*>(p) ||
             dynamic_cast<const IfcFaceBasedSurfaceModel*>(p) || dynamic_cast<const IfcShellBasedSurfaceModel*>(p) ||
             dynamic_cast<const IfcSurface*>(p) || dynamic_cast<const IfcCurve*>(p) ||
             dynamic_cast<const IfcSectionedSpine*>(p) || dynamic_cast<const IfcTessellatedItem*>(p) ||
             (dynamic_cast<const IfcTopologicalRepresentationItem*>(p) && !dynamic_cast<const IfcVertex*>(p)))
      slot->second = shape;
  }
  if (slot->second != set) return slot->second == shape;
  for (const shared_ptr<IfcGeometricSetSelect>& element : static_cast<const IfcGeometricSet&>(item).m_Elements)
    if (element && !EntityPointerCast<IfcPoint>(element)) return true;
  return false;
}

// Notes an item that came out of its conversion without a shape though it should have one.
void noteIfShapeless(NotedItems& shapeless, const BuildingEntity* entity, ItemShapeData& data) {
  auto item = EntityCast<const IfcRepresentationItem>(entity);
  if (item && !hasShape(data) && shouldHaveShape(*item)) shapeless.add(item->m_entity_id);
}

void convertBooleanResult(SolidModelConverter& solids, const shared_ptr<IfcBooleanResult>& boolean,
                          const shared_ptr<ItemShapeData>& into, ConversionStores& stores);

// The product this thread converts, which cuts that cannot be made are noted against.
int& currentProduct() {
  thread_local int id = -1;
  return id;
}

// Notes a cut that could not be made, counted as an error of this thread: a mapped shape that holds it is not
// kept for the map's other uses, each of which notes it against its own product.
void noteUncut(ConversionStores& stores, int product, int operand) {
  stores.uncut.add(product, operand);
  ++ConversionStores::errorsOnThisThread();
}

// What PlacementConverter::convertIfcPlacement does.
void convertPlacement(PlacementConverter& placements, const shared_ptr<IfcPlacement>& placement,
                      shared_ptr<TransformData>& matrix, bool onlyRotation = false) {
  const char* const function = "convertIfcPlacement";
  // Read as IFC++ reads it: a model without a length unit is warned about on every placement.
  placements.m_unit_converter->getLengthInMeterFactor();
  if (EntityCast<IfcAxis1Placement>(placement.get())) {
    placements.messageCallback("IfcAxis1Placement not implemented", StatusCallback::MESSAGE_TYPE_ERROR, function,
                               placement.get());
  } else if (auto in2d = EntityPointerCast<IfcAxis2Placement2D>(placement)) {
    placements.convertIfcAxis2Placement2D(in2d, matrix, onlyRotation);
  } else if (auto in3d = EntityPointerCast<IfcAxis2Placement3D>(placement)) {
    placements.convertIfcAxis2Placement3D(in3d, matrix, onlyRotation);
  } else {
    placements.messageCallback("IfcPlacement is not IfcAxis2Placement2D or IfcAxis2Placement3D",
                               StatusCallback::MESSAGE_TYPE_ERROR, function, placement.get());
  }
}

// What PlacementConverter::convertIfcObjectPlacement does: the product's transforms, the outermost placement's first.
void convertObjectPlacement(PlacementConverter& placements, const shared_ptr<IfcObjectPlacement>& placement,
                            shared_ptr<ProductShapeData>& product, std::vector<IfcObjectPlacement*>& applied) {
  const char* const function = "convertIfcObjectPlacement";
  if (!placement || !product) return;
  // A placement relative to itself, through others, is applied once.
  if (std::find(applied.begin(), applied.end(), placement.get()) != applied.end()) return;
  applied.push_back(placement.get());
  if (auto* local = EntityCast<IfcLocalPlacement>(placement.get())) {
    if (local->m_PlacementRelTo) {
      shared_ptr<IfcObjectPlacement> relativeTo = local->m_PlacementRelTo;
      convertObjectPlacement(placements, relativeTo, product, applied);
    }
    if (shared_ptr<IfcAxis2Placement> relative = local->m_RelativePlacement) {
      if (auto relativePlacement = EntityPointerCast<IfcPlacement>(relative)) {
        shared_ptr<TransformData> matrix;
        convertPlacement(placements, relativePlacement, matrix);
        product->addTransform(matrix);
      } else {
        placements.messageCallback("unhandled placement", StatusCallback::MESSAGE_TYPE_WARNING, function, local);
      }
    }
  } else if (auto* grid = EntityCast<IfcGridPlacement>(placement.get())) {
    placements.messageCallback("IfcGridPlacement not implemented", StatusCallback::MESSAGE_TYPE_WARNING, function,
                               grid);
  }
}

void convertObjectPlacement(PlacementConverter& placements, const shared_ptr<IfcObjectPlacement>& placement,
                            shared_ptr<ProductShapeData>& product) {
  std::vector<IfcObjectPlacement*> applied;
  convertObjectPlacement(placements, placement, product, applied);
}

// A surface curve swept solid swept as the standard places its profile, or where its parts are not read there
// left to IFC++, noted.
void convertSurfaceCurveSweep(SolidModelConverter& solids, const shared_ptr<IfcSurfaceCurveSweptAreaSolid>& solid,
                              const shared_ptr<ItemShapeData>& into, ConversionStores& stores) {
  std::string why;
  if (SweepSurfaceCurveSolid(solids, solid, into, why)) return;
  stores.sweptAsIfcpp.add(solid->m_entity_id);
  solids.convertIfcSolidModel(solid, into);
}

void convertFixedReferenceSweep(SolidModelConverter& solids, const shared_ptr<IfcFixedReferenceSweptAreaSolid>& solid,
                                const shared_ptr<ItemShapeData>& into, ConversionStores& stores) {
  std::string why;
  if (SweepFixedReferenceSolid(solids, solid, into, why)) return;
  stores.sweptAsIfcpp.add(solid->m_entity_id);
  solids.convertIfcSolidModel(solid, into);
}

// What SolidModelConverter::convertIfcBooleanOperand does, Boolean results and extrusions converted here. An operand without a
// shape is noted: the Boolean goes on without it.
void convertBooleanOperand(SolidModelConverter& solids, const shared_ptr<IfcBooleanOperand>& operand,
                           const shared_ptr<ItemShapeData>& into, const shared_ptr<ItemShapeData>& other,
                           ConversionStores& stores) {
  if (auto boolean = EntityPointerCast<IfcBooleanResult>(operand)) convertBooleanResult(solids, boolean, into, stores);
  else if (auto extruded = EntityPointerCast<IfcExtrudedAreaSolid>(operand))
    ConvertExtrudedAreaSolid(solids, extruded, into, &stores.incompleteProfiles);
  else if (auto revolved = EntityPointerCast<IfcRevolvedAreaSolid>(operand))
    ConvertRevolvedAreaSolid(solids, revolved, into);
  else if (auto swept = EntityPointerCast<IfcSurfaceCurveSweptAreaSolid>(operand))
    convertSurfaceCurveSweep(solids, swept, into, stores);
  else if (auto fixed = EntityPointerCast<IfcFixedReferenceSweptAreaSolid>(operand))
    convertFixedReferenceSweep(solids, fixed, into, stores);
  else solids.convertIfcBooleanOperand(operand, into, other);
  noteIfShapeless(stores.shapeless, EntityCast<const BuildingEntity>(operand.get()), *into);
}

// What SolidModelConverter::convertIfcBooleanResult does, its Booleans made by ComputeBoolean.
void convertBooleanResult(SolidModelConverter& solids, const shared_ptr<IfcBooleanResult>& boolean,
                          const shared_ptr<ItemShapeData>& into, ConversionStores& stores) {
  const char* const function = "convertIfcBooleanResult";
  const shared_ptr<IfcBooleanOperator>& booleanOperator = boolean->m_Operator;
  if (!booleanOperator || !boolean->m_FirstOperand || !boolean->m_SecondOperand) {
    solids.messageCallback("Invalid IfcBooleanOperator or IfcBooleanOperand", StatusCallback::MESSAGE_TYPE_WARNING,
                           function, boolean.get());
    return;
  }
  carve::csg::CSG::OP operation = carve::csg::CSG::A_MINUS_B;
  if (booleanOperator->m_enum == IfcBooleanOperator::ENUM_UNION) operation = carve::csg::CSG::UNION;
  else if (booleanOperator->m_enum == IfcBooleanOperator::ENUM_INTERSECTION) operation = carve::csg::CSG::INTERSECTION;
  else if (booleanOperator->m_enum != IfcBooleanOperator::ENUM_DIFFERENCE) {
    solids.messageCallback("Invalid IfcBooleanOperator", StatusCallback::MESSAGE_TYPE_WARNING, function, boolean.get());
    return;
  }

  // Every mesh set of the first operand loses (or meets) all of the second; a half space is cut as its own values
  // say, not as the box IFC++ makes of it.
  auto first = std::make_shared<ItemShapeData>();
  convertBooleanOperand(solids, boolean->m_FirstOperand, first, nullptr, stores);
  auto second = std::make_shared<ItemShapeData>();
  std::vector<HalfSpaceCut> halfSpaces;
  const auto* halfSpace = EntityCast<IfcHalfSpaceSolid>(boolean->m_SecondOperand.get());
  if (auto cut = halfSpace ? HalfSpaceCutOf(*halfSpace, solids.m_point_converter->getUnitConverter()->getLengthInMeterFactor())
                           : std::nullopt)
    halfSpaces.push_back(*cut);
  else convertBooleanOperand(solids, boolean->m_SecondOperand, second, first, stores);
  for (shared_ptr<MeshSet>& firstMeshes : first->m_meshsets) {
    shared_ptr<MeshSet> result;
    bool made = true;
    tellingFailures(solids, function, boolean.get(), [&] {
      made = ComputeBoolean(firstMeshes, second->m_meshsets, halfSpaces, operation, result);
    });
    if (!made) noteUncut(stores, currentProduct(), EntityCast<const BuildingEntity>(boolean->m_SecondOperand.get())->m_entity_id);
    firstMeshes = result;
  }
  for (const shared_ptr<MeshSet>& meshes : first->m_meshsets)
    if (meshes) into->m_meshsets.push_back(meshes);
}

// What RepresentationConverter::convertIfcGeometricRepresentationItem does, Boolean results, faceted breps, face
// and shell based surface models, extruded area solids and curves converted here; the faces of face sets IFC++
// leaves out are noted.
// The steps of IFC++'s face set conversion and its converter's face set converter, protected members reached as
// their derived classes may.
struct FaceSetSteps : TessellatedItemConverter {
  static constexpr auto copyPoints = &FaceSetSteps::copyVertices;
  static constexpr auto triangulated = &FaceSetSteps::convertTriangulatedFaceSet;
};
struct FaceSetConverter : RepresentationConverter {
  static constexpr auto of = &FaceSetConverter::m_tessel_converter;
};

// What TessellatedItemConverter::convertTessellatedItem does for a face set, its mesh set made by MakeMeshSet and
// the faces of a polygonal one with holes triangulated in their planes.
void convertFaceSet(RepresentationConverter& converter, const shared_ptr<IfcTessellatedFaceSet>& faceSet,
                    const shared_ptr<ItemShapeData>& into) {
  TessellatedItemConverter& faceSets = *(converter.*FaceSetConverter::of);
  if (!faceSet->m_Coordinates) {
    faceSets.messageCallback("Tessellated item does not contain any vertices!", StatusCallback::MESSAGE_TYPE_WARNING,
                             "convertTessellatedItem", faceSet.get());
    return;
  }
  auto data = std::make_shared<carve::input::PolyhedronData>();
  if (!(faceSets.*FaceSetSteps::copyPoints)(faceSet->m_Coordinates, data)) return;
  const size_t coordinates = faceSet->m_Coordinates->m_CoordList.size();
  // carve's addFace reserves room for the one face it adds, so that every face moves all the faces before it:
  // room for all of them is made first.
  if (auto polygonal = dynamic_pointer_cast<IfcPolygonalFaceSet>(faceSet)) {
    data->faceIndices.reserve(PolygonalFaceIndices(*polygonal));
    ConvertPolygonalFaces(*polygonal, coordinates, *data);
  }
  if (auto triangulated = dynamic_pointer_cast<IfcTriangulatedFaceSet>(faceSet)) {
    data->faceIndices.reserve(4 * triangulated->m_CoordIndex.size());
    (faceSets.*FaceSetSteps::triangulated)(triangulated, coordinates, data);
  }
  AddOpenOrClosedPolyhedron(*into, *data);
}

void convertGeometricItem(RepresentationConverter& converter, const shared_ptr<IfcGeometricRepresentationItem>& item,
                          const shared_ptr<ItemShapeData>& into, ConversionStores& stores) {
  // What an item is, told once per class and thread.
  enum Kind { other, boolean, brep, surfaces, shells, extrusion, revolution, surfaceSweep, fixedSweep, faceSet, curve };
  thread_local std::unordered_map<const char*, Kind> kinds;
  auto [slot, fresh] = kinds.try_emplace(item->className(), other);
  if (fresh) {
    if (dynamic_cast<IfcBooleanResult*>(item.get())) slot->second = boolean;
    else if (dynamic_cast<IfcFacetedBrep*>(item.get())) slot->second = brep;
    else if (dynamic_cast<IfcFaceBasedSurfaceModel*>(item.get())) slot->second = surfaces;
    else if (dynamic_cast<IfcShellBasedSurfaceModel*>(item.get())) slot->second = shells;
    else if (dynamic_cast<IfcExtrudedAreaSolid*>(item.get())) slot->second = extrusion;
    else if (dynamic_cast<IfcRevolvedAreaSolid*>(item.get())) slot->second = revolution;
    else if (dynamic_cast<IfcSurfaceCurveSweptAreaSolid*>(item.get())) slot->second = surfaceSweep;
    else if (dynamic_cast<IfcFixedReferenceSweptAreaSolid*>(item.get())) slot->second = fixedSweep;
    else if (dynamic_cast<IfcTessellatedFaceSet*>(item.get())) slot->second = faceSet;
    else if (dynamic_cast<IfcCurve*>(item.get())) slot->second = curve;
  }
  if (slot->second == faceSet)
    NoteUnusableIndexedFaces(static_cast<const IfcTessellatedFaceSet&>(*item), stores.facesLeftOut);
  if (slot->second == other) return converter.convertIfcGeometricRepresentationItem(item, into);

  if (converter.getGeomSettings()->handleStyledItems()) {
    std::vector<shared_ptr<AppearanceData>> appearances;
    converter.convertRepresentationStyle(item, appearances);
    into->m_vec_item_appearances.insert(into->m_vec_item_appearances.end(), appearances.begin(), appearances.end());
  }
  FaceConverter& faces = *converter.getFaceConverter();
  switch (slot->second) {
    case boolean:
      convertBooleanResult(*converter.getSolidConverter(), std::static_pointer_cast<IfcBooleanResult>(item), into, stores);
      break;
    case brep:
      // Of a faceted brep, IFC++ draws the outer shell; its voids are left out, and noted.
      if (const shared_ptr<IfcClosedShell>& shell = std::static_pointer_cast<IfcFacetedBrep>(item)->m_Outer)
        ConvertFaceList(faces, shell->m_CfsFaces, into, FaceConverter::CLOSED_SHELL, &stores.facesLeftOut);
      if (const auto* withVoids = EntityCast<IfcFacetedBrepWithVoids>(item.get()); withVoids && !withVoids->m_Voids.empty())
        stores.voidsLeftOut.add(item->m_entity_id);
      break;
    case surfaces:
      for (const shared_ptr<IfcConnectedFaceSet>& set : std::static_pointer_cast<IfcFaceBasedSurfaceModel>(item)->m_FbsmFaces)
        if (set) ConvertFaceList(faces, set->m_CfsFaces, into, FaceConverter::SHELL_TYPE_UNKONWN, &stores.facesLeftOut);
      break;
    case shells:
      for (const shared_ptr<IfcShell>& shell :
           std::static_pointer_cast<IfcShellBasedSurfaceModel>(item)->m_SbsmBoundary) {
        if (auto closed = dynamic_pointer_cast<IfcClosedShell>(shell))
          ConvertFaceList(faces, closed->m_CfsFaces, into, FaceConverter::CLOSED_SHELL, &stores.facesLeftOut);
        else if (auto open = dynamic_pointer_cast<IfcOpenShell>(shell))
          ConvertFaceList(faces, open->m_CfsFaces, into, FaceConverter::OPEN_SHELL, &stores.facesLeftOut);
      }
      break;
    case extrusion:
      ConvertExtrudedAreaSolid(*converter.getSolidConverter(), std::static_pointer_cast<IfcExtrudedAreaSolid>(item), into,
                               &stores.incompleteProfiles);
      break;
    case revolution:
      ConvertRevolvedAreaSolid(*converter.getSolidConverter(), std::static_pointer_cast<IfcRevolvedAreaSolid>(item), into);
      break;
    case surfaceSweep:
      convertSurfaceCurveSweep(*converter.getSolidConverter(), std::static_pointer_cast<IfcSurfaceCurveSweptAreaSolid>(item),
                               into, stores);
      break;
    case fixedSweep:
      convertFixedReferenceSweep(*converter.getSolidConverter(),
                                 std::static_pointer_cast<IfcFixedReferenceSweptAreaSolid>(item), into, stores);
      break;
    case curve: {
      std::vector<vec3> points, segmentStarts;
      converter.getCurveConverter()->convertIfcCurve(EntityPointerCast<IfcCurve>(item), points, segmentStarts);
      auto polyline = std::make_shared<carve::input::PolylineSetData>();
      polyline->beginPolyline();
      for (size_t i = 0; i < points.size(); ++i) {
        polyline->addVertex(points[i]);
        polyline->addPolylineIndex(static_cast<int>(i));
      }
      into->m_polylines.push_back(polyline);
      break;
    }
    case faceSet:
      convertFaceSet(converter, std::static_pointer_cast<IfcTessellatedFaceSet>(item), into);
      break;
    case other:
      break;
  }
}

// Whether a use may hold the shape's mesh sets unmoved: its items have meshes alone.
bool shareable(const RepresentationData& shape) {
  for (const auto& item : shape.m_vec_item_data)
    if (!item || !item->getVertexPoints().empty() || !item->m_polylines.empty() || !item->m_vec_text_literals.empty())
      return false;
  return true;
}

// A use of the kept shape: items of its own holding the shape's mesh sets, styled as the item or the shape is.
shared_ptr<RepresentationData> shareOf(const RepresentationData& shape,
                                       const std::vector<shared_ptr<AppearanceData>>* appearances,
                                       const carve::math::Matrix* mapping, bool lastUse,
                                       std::vector<SharedMeshes>& shared) {
  shared_ptr<RepresentationData> use = itemlessCopy(shape);
  for (const shared_ptr<ItemShapeData>& item : shape.m_vec_item_data) {
    auto itemUse = std::make_shared<ItemShapeData>();
    itemUse->m_meshsets_open = item->m_meshsets_open;
    itemUse->m_meshsets = item->m_meshsets;
    if (appearances) {
      for (const auto& appearance : *appearances)
        if (appearance) itemUse->m_vec_item_appearances.push_back(appearance);
    } else {
      itemUse->m_vec_item_appearances = item->m_vec_item_appearances;
    }
    const bool moves = mapping && !GeomUtils::isMatrixIdentity(*mapping);
    shared.push_back({itemUse.get(), moves ? *mapping : carve::math::Matrix(), moves, lastUse});
    use->m_vec_item_data.push_back(std::move(itemUse));
  }
  use->m_vec_representation_appearances = shape.m_vec_representation_appearances;
  return use;
}

// What RepresentationConverter::convertIfcRepresentation does for a mapped item: the mapped representation's shape,
// styled as the item is and moved by the mapping, appended to data. An item that maps nothing is noted. With
// shared, a use of a kept shape holds its mesh sets instead of a moved copy and is listed there.
void convertMappedItem(RepresentationConverter& converter, const shared_ptr<IfcMappedItem>& mapped,
                       shared_ptr<RepresentationData>& data, ConversionStores& stores,
                       std::vector<SharedMeshes>* shared) {
  shared_ptr<IfcRepresentationMap> source = mapped->m_MappingSource;
  if (!source) {
    converter.messageCallback("MappingSource not valid", StatusCallback::MESSAGE_TYPE_WARNING, __FUNC__, mapped.get());
    return stores.shapeless.add(mapped->m_entity_id);
  }
  shared_ptr<IfcRepresentation> representation = source->m_MappedRepresentation;
  if (!representation) {
    converter.messageCallback("MappingSource.MappedRepresentation not valid", StatusCallback::MESSAGE_TYPE_WARNING,
                              __FUNC__, mapped.get());
    return stores.shapeless.add(mapped->m_entity_id);
  }
  shared_ptr<TransformData> target;
  if (mapped->m_MappingTarget) {
    shared_ptr<IfcCartesianTransformationOperator> transform = mapped->m_MappingTarget;
    converter.getPlacementConverter()->convertTransformationOperator(transform, target);
  }
  shared_ptr<TransformData> origin;
  if (shared_ptr<IfcAxis2Placement> originSelect = source->m_MappingOrigin) {
    shared_ptr<IfcPlacement> placement = EntityPointerCast<IfcPlacement>(originSelect);
    if (!placement) {
      converter.messageCallback("!dynamic_pointer_cast<IfcPlacement>( mapping_origin )", StatusCallback::MESSAGE_TYPE_ERROR,
                                __FUNC__, nullptr);
      return stores.shapeless.add(mapped->m_entity_id);
    }
    convertPlacement(*converter.getPlacementConverter(), placement, origin);
  }

  auto convert = [&](shared_ptr<RepresentationData>& into) {
    tellingFailures(converter, __FUNC__, nullptr, [&] { convertRepresentation(converter, representation, into, stores); });
  };
  shared_ptr<RepresentationData> shape;
  if (shared) {
    const MappedShapes::SharedShape found =
        stores.mapped.sharedShapeOf(*source, *representation, ConversionStores::errorsOnThisThread(), convert);
    shape = found.shape;
    if (found.kept) {
      std::optional<carve::math::Matrix> mapping;
      if (origin && target) mapping = target->m_matrix * origin->m_matrix;
      if (shareable(*shape)) {
        std::vector<shared_ptr<AppearanceData>> appearances;
        if (converter.getGeomSettings()->handleStyledItems()) converter.convertRepresentationStyle(mapped, appearances);
        shared_ptr<RepresentationData> use =
            shareOf(*shape, appearances.empty() ? nullptr : &appearances, mapping ? &*mapping : nullptr, found.last,
                    *shared);
        data->appendRepresentationData(use, data);
        return;
      }
      shape = CopyOf(*shape);
    }
  } else {
    shape = stores.mapped.shapeOf(*source, *representation, ConversionStores::errorsOnThisThread(), convert);
  }

  if (converter.getGeomSettings()->handleStyledItems()) {
    std::vector<shared_ptr<AppearanceData>> appearances;
    converter.convertRepresentationStyle(mapped, appearances);
    if (!appearances.empty())
      for (auto& item : shape->m_vec_item_data) {
        item->m_vec_item_appearances.clear();
        for (auto& appearance : appearances)
          if (appearance) item->m_vec_item_appearances.push_back(appearance);
      }
  }
  if (origin && target) shape->applyTransformToRepresentation(target->m_matrix * origin->m_matrix);
  data->appendRepresentationData(shape, data);
}

// Whether this thread converts the openings of its product, whose shapes are the product's cuts, not its body.
bool& convertingOpenings() {
  thread_local bool openings = false;
  return openings;
}

// A new item of data made by convert, what it throws reported against the representation's item, the item noted
// in shapeless (when given) when it should have a shape and came out without one. An item the file makes a closed
// solid of comes out closed or healed; otherwise it is noted against the product, counted as an error of this
// thread, so that a mapped shape that holds it is not kept and each use notes its own product.
template <typename Convert>
void convertItem(RepresentationConverter& converter, const shared_ptr<IfcRepresentationItem>& item,
                 shared_ptr<RepresentationData>& data, ConversionStores& stores, bool noteShapeless, Convert&& convert) {
  auto itemData = std::make_shared<ItemShapeData>();
  data->m_vec_item_data.push_back(itemData);
  itemData->m_parent_representation = data;
  tellingFailures(converter, __FUNC__, item.get(), [&] { convert(itemData); });
  if (noteShapeless) noteIfShapeless(stores.shapeless, item.get(), *itemData);
  if (!item || !IsClosedSolid(*item)) return;
  tellingFailures(converter, __FUNC__, item.get(), [&] {
    std::string why = CloseSolid(*itemData);
    if (why.empty() || convertingOpenings()) return;
    stores.openSolids.add(currentProduct(), item->m_entity_id, std::move(why));
    ++ConversionStores::errorsOnThisThread();
  });
}

// What RepresentationConverter::convertIfcRepresentation does, mapped items through the stores.
void convertRepresentation(RepresentationConverter& converter, const shared_ptr<IfcRepresentation>& representation,
                           shared_ptr<RepresentationData>& data, ConversionStores& stores,
                           std::vector<SharedMeshes>* shared) {
  if (representation->m_RepresentationIdentifier)
    data->m_representation_identifier = representation->m_RepresentationIdentifier->m_value;
  if (representation->m_RepresentationType) data->m_representation_type = representation->m_RepresentationType->m_value;
  data->m_ifc_representation = representation;
  data->m_ifc_representation_context = representation->m_ContextOfItems;

  for (const shared_ptr<IfcRepresentationItem>& item : representation->m_Items) {
    if (auto geometric = EntityPointerCast<IfcGeometricRepresentationItem>(item)) {
      convertItem(converter, item, data, stores, true, [&](shared_ptr<ItemShapeData>& into) {
        convertGeometricItem(converter, geometric, into, stores);
      });
      continue;
    }
    if (auto mapped = EntityPointerCast<IfcMappedItem>(item)) {
      convertMappedItem(converter, mapped, data, stores, shared);
      continue;
    }
    if (EntityPointerCast<IfcStyledItem>(item)) continue;
    if (auto topological = EntityPointerCast<IfcTopologicalRepresentationItem>(item)) {
      // The faces of a topology representation are drawn apart, as a body beside it, which tells its failures.
      const bool drawnApart = EntityCast<IfcFace>(item.get()) &&
                              representation->className() == std::string_view("IfcTopologyRepresentation");
      convertItem(converter, item, data, stores, !drawnApart, [&](shared_ptr<ItemShapeData>& into) {
        // A face set is converted here, as IFC++ converts it, to note the faces it leaves out.
        if (auto set = dynamic_pointer_cast<IfcConnectedFaceSet>(topological))
          ConvertFaceList(*converter.getFaceConverter(), set->m_CfsFaces, into, FaceConverter::SHELL_TYPE_UNKONWN,
                          &stores.facesLeftOut);
        else converter.convertTopologicalRepresentationItem(topological, into);
      });
      continue;
    }
    converter.messageCallback("unhandled representation", StatusCallback::MESSAGE_TYPE_WARNING, __FUNC__, item.get());
  }

  if (converter.getGeomSettings()->handleLayerAssignments())
    for (const weak_ptr<IfcPresentationLayerAssignment>& weak : representation->m_LayerAssignments_inverse) {
      shared_ptr<IfcPresentationLayerAssignment> assignment(weak);
      auto styled = EntityPointerCast<IfcPresentationLayerWithStyle>(assignment);
      if (!styled) continue;
      for (shared_ptr<IfcPresentationStyle>& style : styled->m_LayerStyles) {
        if (!style) continue;
        shared_ptr<AppearanceData> appearance;
        converter.getStylesConverter()->convertIfcPresentationStyle(style, appearance);
        if (appearance) data->addAppearance(appearance);
      }
    }
}

// What RepresentationConverter::subtractOpenings does, the cuts made through the store.
void subtractOpenings(RepresentationConverter& converter, const shared_ptr<IfcElement>& element,
                      shared_ptr<ProductShapeData>& product, ConversionStores& stores) {
  CutStore& cuts = stores.cuts;
  std::vector<weak_ptr<IfcRelVoidsElement>> voids(element->m_HasOpenings_inverse);
  if (voids.empty()) return;
  UnitConverter& units = *converter.getUnitConverter();

  // The openings' shapes, each with its own placement.
  std::vector<shared_ptr<ProductShapeData>> openings;
  std::vector<int> openingElementIds;
  for (auto& weak : voids) {
    shared_ptr<IfcRelVoidsElement> relation = weak.lock();
    if (!relation) continue;
    shared_ptr<IfcFeatureElementSubtraction> opening = relation->m_RelatedOpeningElement;
    if (!opening || !opening->m_Representation) continue;
    shared_ptr<IfcObjectPlacement> placement = opening->m_ObjectPlacement;
    auto openingShape = std::make_shared<ProductShapeData>(placement ? placement->m_entity_id : -1);
    if (placement) convertObjectPlacement(*converter.getPlacementConverter(), placement, openingShape);
    for (const shared_ptr<IfcRepresentation>& representation : opening->m_Representation->m_Representations) {
      if (!representation) continue;
      auto data = std::make_shared<RepresentationData>();
      convertingOpenings() = true;
      tellingFailures(converter, "", element.get(),
                      [&] { convertRepresentation(converter, representation, data, stores); });
      convertingOpenings() = false;
      openingShape->m_vec_representations.push_back(data);
    }
    openings.push_back(openingShape);
    openingElementIds.push_back(opening->m_entity_id);
  }

  // Every mesh set of every item of the product loses every opening at once, in the product's coordinates.
  carve::math::Matrix productTransform = product->getTransform();
  carve::math::Matrix productInverse;
  try {
    GeomUtils::computeInverse(productTransform, productInverse, 0.01 / units.getCustomLengthFactor());
  } catch (std::exception& e) {
    converter.messageCallback(e.what(), StatusCallback::MESSAGE_TYPE_ERROR, __FUNC__, element.get());
  }
  std::vector<shared_ptr<carve::mesh::MeshSet<3>>> openingMeshes;
  std::vector<int> openingIds;  // of each mesh set
  for (size_t o = 0; o < openings.size(); ++o) {
    const carve::math::Matrix relative = productInverse * openings[o]->getTransform();
    for (auto& openingRepresentation : openings[o]->m_vec_representations)
      for (auto& openingItem : openingRepresentation->m_vec_item_data) {
        if (!openingItem || openingItem->m_meshsets.empty()) continue;
        openingItem->applyTransformToItem(relative);
        for (const auto& meshes : openingItem->m_meshsets)
          if (meshes && !meshes->meshes.empty()) {
            openingMeshes.push_back(meshes);
            openingIds.push_back(openingElementIds[o]);
          }
      }
  }
  if (openingMeshes.empty()) return;
  for (auto& representation : product->m_vec_representations) {
    if (!representation) continue;
    for (auto& item : representation->m_vec_item_data) {
      if (!item) continue;
      for (shared_ptr<carve::mesh::MeshSet<3>>& shape : item->m_meshsets) {
        if (!CSG_Adapter::checkMeshSetValidAndClosed(shape, &converter, element.get())) {
          for (int id : openingIds) noteUncut(stores, product->m_entity_id, id);
          continue;
        }
        shared_ptr<carve::mesh::MeshSet<3>> result;
        bool made = false;
        tellingFailures(converter, __FUNC__, element.get(), [&] { made = cuts.subtract(shape, openingMeshes, result); });
        if (!made) {
          // Cut one by one, to name the openings that cannot be cut and cut the others.
          result = shape;
          for (size_t k = 0; k < openingMeshes.size(); ++k) {
            shared_ptr<carve::mesh::MeshSet<3>> one;
            bool cut = false;
            tellingFailures(converter, __FUNC__, element.get(), [&] { cut = cuts.subtract(result, {openingMeshes[k]}, one); });
            if (cut) result = one;
            else noteUncut(stores, product->m_entity_id, openingIds[k]);
          }
        }
        shape = result;
      }
      item->m_meshsets.erase(std::remove(item->m_meshsets.begin(), item->m_meshsets.end(), nullptr), item->m_meshsets.end());
    }
  }
}

}  // namespace

void Unshare(std::vector<SharedMeshes>& shared) {
  for (const SharedMeshes& use : shared) {
    for (auto* sets : {&use.item->m_meshsets_open, &use.item->m_meshsets})
      for (auto& meshes : *sets)
        if (meshes) meshes = CopyMeshSet(*meshes);
    if (use.moves) use.item->applyTransformToItem(use.mapping);
  }
  shared.clear();
}

void ConvertProductShape(GeometryConverter& converter, shared_ptr<ProductShapeData>& product, ConversionStores& stores,
                         std::vector<SharedMeshes>* shared) {
  shared_ptr<IfcProduct> ifcProduct = EntityPointerCast<IfcProduct>(product->m_ifc_object_definition.lock());
  if (!ifcProduct || !ifcProduct->m_Representation) return;
  RepresentationConverter& representations = *converter.getRepresentationConverter();
  currentProduct() = ifcProduct->m_entity_id;

  for (const shared_ptr<IfcRepresentation>& representation : ifcProduct->m_Representation->m_Representations) {
    if (!representation) continue;
    tellingFailures(converter, "", nullptr, [&] {
      auto data = std::make_shared<RepresentationData>();
      convertRepresentation(representations, representation, data, stores, shared);
      product->m_vec_representations.push_back(data);
      data->m_parent_product = product;
    });
  }

  product->m_object_placement = ifcProduct->m_ObjectPlacement;
  if (ifcProduct->m_ObjectPlacement)
    convertObjectPlacement(*representations.getPlacementConverter(), ifcProduct->m_ObjectPlacement, product);

  if (auto element = EntityPointerCast<IfcElement>(ifcProduct)) {
    // The cuts work on the product's final meshes.
    if (shared && !element->m_HasOpenings_inverse.empty()) Unshare(*shared);
    subtractOpenings(representations, element, product, stores);
  }

  // Colours a property set gives the product.
  auto readColours = [&](const shared_ptr<IfcPropertySet>& properties) {
    if (properties && HasComplexProperty(*properties)) converter.readAppearanceFromPropertySet(properties, product);
  };
  for (const weak_ptr<IfcRelDefinesByProperties>& weak : ifcProduct->m_IsDefinedBy_inverse) {
    shared_ptr<IfcRelDefinesByProperties> relation(weak);
    shared_ptr<IfcPropertySetDefinitionSelect> definition = relation->m_RelatingPropertyDefinition;
    if (!definition) continue;
    if (auto set = EntityPointerCast<IfcPropertySetDefinition>(definition)) {
      readColours(EntityPointerCast<IfcPropertySet>(set));
      continue;
    }
    if (auto sets = EntityPointerCast<IfcPropertySetDefinitionSet>(definition))
      for (const auto& member : sets->m_vec) readColours(EntityPointerCast<IfcPropertySet>(member));
  }
}

void SubtractOpeningsFromParts(GeometryConverter& converter, const shared_ptr<ProductShapeData>& product,
                               const std::map<int, shared_ptr<ProductShapeData>>& products, ConversionStores& stores) {
  shared_ptr<IfcObjectDefinition> definition = product->m_ifc_object_definition.lock();
  auto element = EntityPointerCast<IfcElement>(definition);
  if (!element || element->m_HasOpenings_inverse.empty()) return;
  for (const weak_ptr<IfcRelAggregates>& weak : element->m_IsDecomposedBy_inverse) {
    shared_ptr<IfcRelAggregates> aggregates = weak.lock();
    if (!aggregates) continue;
    for (const shared_ptr<IfcObjectDefinition>& part : aggregates->m_RelatedObjects) {
      if (!part || part->m_entity_id < 0) continue;
      auto found = products.find(part->m_entity_id);
      if (found == products.end()) continue;
      shared_ptr<ProductShapeData> partShape = found->second;
      subtractOpenings(*converter.getRepresentationConverter(), element, partShape, stores);
    }
  }
}

bool HasComplexProperty(const IfcPropertySet& properties) {
  // Told by the vtable: a cast across IFC++'s classes for each of the many properties of a file costs more than the
  // rest of reading its colours.
  for (const shared_ptr<IfcProperty>& property : properties.m_HasProperties)
    if (EntityCast<IfcComplexProperty>(property.get())) return true;
  return false;
}

}  // namespace IfcFrontEnd
