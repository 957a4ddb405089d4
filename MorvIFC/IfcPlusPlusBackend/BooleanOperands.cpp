// Face sets used as operands of Boolean results turned into faceted breps.
#include "IfcPlusPlusBackend/BooleanOperands.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcBooleanResult.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcCartesianPointList3D.h>
#include <ifcpp/IFC4/include/IfcClosedShell.h>
#include <ifcpp/IFC4/include/IfcFace.h>
#include <ifcpp/IFC4/include/IfcFaceBound.h>
#include <ifcpp/IFC4/include/IfcFaceOuterBound.h>
#include <ifcpp/IFC4/include/IfcFacetedBrep.h>
#include <ifcpp/IFC4/include/IfcIndexedPolygonalFace.h>
#include <ifcpp/IFC4/include/IfcIndexedPolygonalFaceWithVoids.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcPolyLoop.h>
#include <ifcpp/IFC4/include/IfcPolygonalFaceSet.h>
#include <ifcpp/IFC4/include/IfcPositiveInteger.h>
#include <ifcpp/IFC4/include/IfcTriangulatedFaceSet.h>
#include <ifcpp/model/BuildingModel.h>

namespace IFCPP {

namespace {

using Indices = std::vector<shared_ptr<IfcPositiveInteger>>;

// Builds the faces of a face set over its point list, each point made once.
class BrepBuilder {
 public:
  // One empty slot per coordinate tuple, filled on first use, so faces that share an index share
  // one IfcCartesianPoint. With no coordinate list there are no slots, and every index fails.
  // pnIndex_ is a reference to the face set's own vector, so a builder lives only within brepOf.
  BrepBuilder(const IfcTessellatedFaceSet& faceSet, const Indices& pnIndex)
      : list_(faceSet.m_Coordinates), pnIndex_(pnIndex) {
    if (list_) points_.resize(list_->m_CoordList.size());
  }

  // A loop over the indices; false when one is out of range or the loop has fewer than three points.
  bool loop(const Indices& indices, shared_ptr<IfcPolyLoop>& out) {
    // Each call makes a new loop, so bounds never share one. On failure the partly filled loop is
    // left in out, and the callers drop it by answering nothing. A null index entry is read as 0,
    // which fails.
    out = std::make_shared<IfcPolyLoop>();
    for (const auto& index : indices) {
      shared_ptr<IfcCartesianPoint> point = pointAt(index ? index->m_value : 0);
      if (!point) return false;
      out->m_Polygon.push_back(point);
    }
    // A two-index loop, for example, is refused even when both points resolve.
    return out->m_Polygon.size() >= 3;
  }

 private:
  // Indices count from 1; through the point index map when there is one.
  shared_ptr<IfcCartesianPoint> pointAt(long long index) {
    // With a PnIndex, an index k picks the PnIndex entry k, whose value then indexes the
    // coordinate list. For example, CoordIndex 2 with PnIndex (5,7,9) reads pnIndex_[1] = 7 and
    // reaches the seventh tuple.
    if (!pnIndex_.empty()) {
      if (index < 1 || static_cast<size_t>(index) > pnIndex_.size() || !pnIndex_[static_cast<size_t>(index) - 1])
        return nullptr;
      index = pnIndex_[static_cast<size_t>(index) - 1]->m_value;
    }
    if (index < 1 || static_cast<size_t>(index) > points_.size()) return nullptr;
    shared_ptr<IfcCartesianPoint>& point = points_[static_cast<size_t>(index) - 1];
    if (!point) {
      const auto& coordinates = list_->m_CoordList[static_cast<size_t>(index) - 1];
      // Only tuples of exactly three values become points; any other length answers nothing and
      // leaves the slot empty.
      if (coordinates.size() != 3) return nullptr;
      point = std::make_shared<IfcCartesianPoint>();
      for (const auto& value : coordinates) {
        if (!value) return nullptr;
        point->m_Coordinates.push_back(std::make_shared<IfcLengthMeasure>(value->m_value));
      }
    }
    return point;
  }

  shared_ptr<IfcCartesianPointList3D> list_;
  const Indices& pnIndex_;
  std::vector<shared_ptr<IfcCartesianPoint>> points_;
};

// The outer loop becomes the outer bound and each hole an inner bound, all with orientation true.
// One unusable loop refuses the whole face.
shared_ptr<IfcFace> faceOf(BrepBuilder& builder, const Indices& outer, const std::vector<Indices>& inner) {
  auto face = std::make_shared<IfcFace>();
  shared_ptr<IfcPolyLoop> loop;
  if (!builder.loop(outer, loop)) return nullptr;
  auto bound = std::make_shared<IfcFaceOuterBound>();
  bound->m_Bound = loop;
  bound->m_Orientation = std::make_shared<IfcBoolean>(true);
  face->m_Bounds.push_back(bound);
  for (const Indices& hole : inner) {
    if (!builder.loop(hole, loop)) return nullptr;
    auto innerBound = std::make_shared<IfcFaceBound>();
    innerBound->m_Bound = loop;
    innerBound->m_Orientation = std::make_shared<IfcBoolean>(true);
    face->m_Bounds.push_back(innerBound);
  }
  return face;
}

// The faceted brep of a closed face set, or nothing when it cannot stand for a solid.
shared_ptr<IfcFacetedBrep> brepOf(const IfcTessellatedFaceSet& faceSet) {
  auto shell = std::make_shared<IfcClosedShell>();
  // Only triangulated and polygonal sets are converted, and only when their Closed flag is present
  // and true. Any other tessellated type leaves the shell empty, which is refused below.
  if (auto triangles = dynamic_cast<const IfcTriangulatedFaceSet*>(&faceSet)) {
    if (!triangles->m_Closed || !triangles->m_Closed->m_value) return nullptr;
    BrepBuilder builder(faceSet, triangles->m_PnIndex);
    // Each triangle becomes one face, and one bad triangle refuses the whole set.
    for (const Indices& triangle : triangles->m_CoordIndex) {
      shared_ptr<IfcFace> face = faceOf(builder, triangle, {});
      if (!face) return nullptr;
      shell->m_CfsFaces.push_back(face);
    }
  } else if (auto polygons = dynamic_cast<const IfcPolygonalFaceSet*>(&faceSet)) {
    if (!polygons->m_Closed || !polygons->m_Closed->m_value) return nullptr;
    BrepBuilder builder(faceSet, polygons->m_PnIndex);
    for (const auto& polygon : polygons->m_Faces) {
      if (!polygon) return nullptr;
      // Only the with-voids subtype brings holes, and its inner index lists become inner bounds.
      auto withVoids = dynamic_cast<const IfcIndexedPolygonalFaceWithVoids*>(polygon.get());
      shared_ptr<IfcFace> face =
          faceOf(builder, polygon->m_CoordIndex, withVoids ? withVoids->m_InnerCoordIndices : std::vector<Indices>());
      if (!face) return nullptr;
      shell->m_CfsFaces.push_back(face);
    }
  }
  // A closed set with no faces, for example, gives no brep.
  if (shell->m_CfsFaces.empty()) return nullptr;
  auto brep = std::make_shared<IfcFacetedBrep>();
  brep->m_Outer = shell;
  // Messages about the brep name the face set it stands for.
  brep->m_entity_id = faceSet.m_entity_id;
  return brep;
}

}  // namespace

// Walks every entity of the model. `made` is keyed by face-set pointer, so a set used by several
// results is converted once and every result gets the same brep. `refused` counts operand slots,
// not sets: one unclosed set used by two results gives a count of 2.
std::wstring FaceSetOperandsAsBreps(BuildingModel& model) {
  size_t refused = 0;
  std::string first;
  std::map<const IfcTessellatedFaceSet*, shared_ptr<IfcFacetedBrep>> made;
  for (const auto& [id, entity] : model.getMapIfcEntities()) {
    auto* result = dynamic_cast<IfcBooleanResult*>(entity.get());
    if (!result) continue;
    // Through pointers to the two members, so the brep is written into the Boolean result itself.
    for (shared_ptr<IfcBooleanOperand>* operand : {&result->m_FirstOperand, &result->m_SecondOperand}) {
      auto faceSet = dynamic_pointer_cast<IfcTessellatedFaceSet>(*operand);
      if (!faceSet) continue;
      auto found = made.find(faceSet.get());
      // Failures are cached as null too, so a refused set is not rebuilt on its next use.
      if (found == made.end()) found = made.emplace(faceSet.get(), brepOf(*faceSet)).first;
      if (found->second) {
        *operand = found->second;
      } else if (!refused++) {
        first = "#" + std::to_string(faceSet->m_entity_id) + "=" + faceSet->className();
      }
    }
  }
  // An empty answer means every face-set operand was replaced.
  if (!refused) return {};
  const std::string text = std::to_string(refused) +
                           " face set(s) used as Boolean operands are not closed or refer to points they lack and "
                           "cut nothing; the first " + first;
  // Each byte becomes one wide character.
  return std::wstring(text.begin(), text.end());
}

}  // namespace IFCPP
