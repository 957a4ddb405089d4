// Input that IFC++ would not survive: damaged files and nesting deeper than its recursion goes. A valid file
// has no such damage; IFC++ reads the entities named here without checking, or recurses over them.
#include "IfcPlusPlusBackend/ModelChecks.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <ifcpp/IFC4/EntityFactory.h>
#include <ifcpp/IFC4/include/IfcAxis1Placement.h>
#include <ifcpp/IFC4/include/IfcBSplineCurveWithKnots.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcCartesianTransformationOperator3D.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcFace.h>
#include <ifcpp/IFC4/include/IfcFeatureElementSubtraction.h>
#include <ifcpp/IFC4/include/IfcInteger.h>
#include <ifcpp/IFC4/include/IfcObjectDefinition.h>
#include <ifcpp/IFC4/include/IfcObjectPlacement.h>
#include <ifcpp/IFC4/include/IfcOrientedEdge.h>
#include <ifcpp/IFC4/include/IfcPolyLoop.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcRationalBSplineCurveWithKnots.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcSpatialStructureElement.h>
#include <ifcpp/model/AttributeObject.h>
#include <ifcpp/model/BuildingModel.h>

namespace IFCPP {

namespace {

const std::string kDamaged = "the file is damaged: ";

using Attributes = std::vector<std::pair<std::string, shared_ptr<BuildingObject>>>;

std::string named(const BuildingEntity& entity) {
  return "#" + std::to_string(entity.m_entity_id) + "=" + entity.className();
}

// IFC++'s reader leaves an empty entry in a list when an entry refers to a missing instance or to one of the
// wrong type.
bool hasEmptyEntry(const AttributeObjectVector& list) {
  return std::any_of(list.m_vec.begin(), list.m_vec.end(), [](const shared_ptr<BuildingObject>& item) {
    if (!item) return true;
    auto inner = dynamic_cast<const AttributeObjectVector*>(item.get());
    return inner && hasEmptyEntry(*inner);
  });
}

template <typename T>
bool anyEmpty(const std::vector<shared_ptr<T>>& list) {
  return std::any_of(list.begin(), list.end(), [](const shared_ptr<T>& item) { return !item; });
}

// The list attribute with an empty entry of the most numerous kinds of entity, read directly: listing the
// attributes of every entity costs as much as reading the file. Nothing to say for the other kinds.
std::optional<const char*> emptyEntryOfCommonKind(const BuildingEntity& entity) {
  using Check = const char* (*)(const BuildingEntity&);
  static const std::unordered_map<std::string_view, Check> checks = {
      {"IfcCartesianPoint",
       [](const BuildingEntity& e) {
         return anyEmpty(static_cast<const IfcCartesianPoint&>(e).m_Coordinates) ? "Coordinates" : nullptr;
       }},
      {"IfcDirection",
       [](const BuildingEntity& e) {
         return anyEmpty(static_cast<const IfcDirection&>(e).m_DirectionRatios) ? "DirectionRatios" : nullptr;
       }},
      {"IfcPolyLoop",
       [](const BuildingEntity& e) {
         return anyEmpty(static_cast<const IfcPolyLoop&>(e).m_Polygon) ? "Polygon" : nullptr;
       }},
      {"IfcFace",
       [](const BuildingEntity& e) { return anyEmpty(static_cast<const IfcFace&>(e).m_Bounds) ? "Bounds" : nullptr; }},
      // Kinds without list attributes.
      {"IfcFaceOuterBound", [](const BuildingEntity&) -> const char* { return nullptr; }},
      {"IfcFaceBound", [](const BuildingEntity&) -> const char* { return nullptr; }},
      {"IfcPropertySingleValue", [](const BuildingEntity&) -> const char* { return nullptr; }},
      {"IfcAxis2Placement3D", [](const BuildingEntity&) -> const char* { return nullptr; }},
      {"IfcLocalPlacement", [](const BuildingEntity&) -> const char* { return nullptr; }}};
  auto found = checks.find(entity.className());
  if (found == checks.end()) return std::nullopt;
  return found->second(entity);
}

bool findEmptyListEntry(const BuildingModel& model, std::string& where) {
  Attributes attributes;
  for (const auto& [id, entity] : model.getMapIfcEntities()) {
    if (!entity) continue;
    if (const auto common = emptyEntryOfCommonKind(*entity)) {
      if (!*common) continue;
      where = kDamaged + named(*entity) + ", attribute " + *common +
              " refers to an instance that is missing or of the wrong type";
      return true;
    }
    attributes.clear();
    entity->getAttributes(attributes);
    for (const auto& [name, value] : attributes) {
      auto list = dynamic_cast<const AttributeObjectVector*>(value.get());
      if (!list || !hasEmptyEntry(*list)) continue;
      where = kDamaged + named(*entity) + ", attribute " + name +
              " refers to an instance that is missing or of the wrong type";
      return true;
    }
  }
  return false;
}

// IFC++ converts shapes and builds the spatial structure by recursion, one level per reference or part; deeper
// nesting than this overflows the stack of a thread. Files met in practice nest a few dozen levels.
constexpr size_t kMaxNesting = 1000;

// What a walk over `next` (a node's successors) from each root in turn finds first: a node on a cycle, or one
// from which a chain of more than kMaxNesting nodes starts.
template <typename Node>
struct Walk {
  Node* cycle = nullptr;
  Node* tooDeep = nullptr;
};

template <typename Node, typename Next>
Walk<Node> walk(const std::vector<Node*>& roots, Next&& next) {
  struct State {
    bool open = false;
    size_t depth = 0;  // the longest chain from the node once it is done; 0 before
  };
  std::unordered_map<const Node*, State> states;
  struct Step {
    Node* node;
    std::vector<Node*> next;
    size_t at = 0;
  };
  Walk<Node> found;
  for (Node* root : roots) {
    if (states[root].depth) continue;
    std::vector<Step> path{{root, next(*root)}};
    states[root].open = true;
    while (!path.empty()) {
      Step& step = path.back();
      if (step.at == step.next.size()) {
        size_t depth = 0;
        for (Node* successor : step.next) depth = std::max(depth, states[successor].depth);
        State& state = states[step.node];
        state = {false, depth + 1};
        if (state.depth > kMaxNesting) {
          found.tooDeep = step.node;
          return found;
        }
        path.pop_back();
        continue;
      }
      Node* successor = step.next[step.at++];
      State& state = states[successor];
      if (state.open) {
        found.cycle = successor;
        return found;
      }
      if (!state.depth) {
        state.open = true;
        path.push_back({successor, next(*successor)});
      }
    }
  }
  return found;
}

// The parts and contents of an object, as IFC++ walks them when it builds the spatial structure.
std::vector<IfcObjectDefinition*> partsOf(IfcObjectDefinition& object) {
  std::vector<IfcObjectDefinition*> parts;
  for (const auto& weak : object.m_IsDecomposedBy_inverse)
    if (auto relation = weak.lock())
      for (const auto& part : relation->m_RelatedObjects)
        if (part) parts.push_back(part.get());
  if (auto* spatial = dynamic_cast<IfcSpatialStructureElement*>(&object))
    for (const auto& weak : spatial->m_ContainsElements_inverse)
      if (auto relation = weak.lock())
        for (const auto& element : relation->m_RelatedElements)
          if (element) parts.push_back(element.get());
  return parts;
}

// IFC++ builds the spatial structure by recursion over the parts and contents of each object.
bool findBadDecomposition(const BuildingModel& model, std::string& where) {
  std::vector<IfcObjectDefinition*> objects;
  for (const auto& [id, entity] : model.getMapIfcEntities())
    if (auto* object = dynamic_cast<IfcObjectDefinition*>(entity.get())) objects.push_back(object);
  const Walk<IfcObjectDefinition> found = walk(objects, partsOf);
  if (found.cycle) where = kDamaged + named(*found.cycle) + " is a part or content of itself";
  else if (found.tooDeep)
    where = "the file nests parts more than " + std::to_string(kMaxNesting) + " deep, from " + named(*found.tooDeep);
  return found.cycle || found.tooDeep;
}

// IFC++ reads as many knots as the degree and the control points ask for.
bool knotsFit(const IfcBSplineCurveWithKnots& curve) {
  if (!curve.m_Degree) return false;
  const long long degree = curve.m_Degree->m_value;
  const long long points = static_cast<long long>(curve.m_ControlPointsList.size());
  if (degree < 1 || points <= degree || curve.m_KnotMultiplicities.size() != curve.m_Knots.size()) return false;
  long long sum = 0;
  for (const auto& multiplicity : curve.m_KnotMultiplicities) {
    if (!multiplicity || multiplicity->m_value < 1 || multiplicity->m_value > degree + 1) return false;
    sum += multiplicity->m_value;
  }
  if (sum != points + degree + 1) return false;
  auto rational = dynamic_cast<const IfcRationalBSplineCurveWithKnots*>(&curve);
  return !rational || static_cast<long long>(rational->m_WeightsData.size()) == points;
}

// The entities the geometry checks look at, told by IFC++'s class names: a dynamic_cast of every entity across
// IFC++'s library costs as much as reading the file.
enum class Checked { none, bspline, voids, axis, operator3d, orientedEdge };

Checked checkedKind(const BuildingEntity& entity) {
  static const std::unordered_map<std::string_view, Checked> kinds = {
      {"IfcBSplineCurveWithKnots", Checked::bspline},
      {"IfcRationalBSplineCurveWithKnots", Checked::bspline},
      {"IfcRelVoidsElement", Checked::voids},
      {"IfcAxis1Placement", Checked::axis},
      {"IfcCartesianTransformationOperator3D", Checked::operator3d},
      {"IfcCartesianTransformationOperator3DnonUniform", Checked::operator3d},
      {"IfcOrientedEdge", Checked::orientedEdge}};
  auto found = kinds.find(entity.className());
  return found == kinds.end() ? Checked::none : found->second;
}

// IFC++ reads three ratios of these directions without looking at how many there are.
std::vector<const IfcDirection*> spatialDirectionsOf(const BuildingEntity& entity, Checked kind) {
  if (kind == Checked::axis) return {static_cast<const IfcAxis1Placement&>(entity).m_Axis.get()};
  if (kind != Checked::operator3d) return {};
  const auto& op = static_cast<const IfcCartesianTransformationOperator3D&>(entity);
  return {op.m_Axis1.get(), op.m_Axis2.get(), op.m_Axis3.get()};
}

bool findBadGeometry(const BuildingModel& model, std::string& where) {
  for (const auto& [id, entity] : model.getMapIfcEntities()) {
    if (!entity) continue;
    const Checked kind = checkedKind(*entity);
    if (kind == Checked::none) continue;
    if (kind == Checked::bspline && !knotsFit(static_cast<const IfcBSplineCurveWithKnots&>(*entity))) {
      where = kDamaged + named(*entity) + " has knots that do not fit its degree and control points";
      return true;
    }
    // IFC++ reads the ends of the edge of every oriented edge in a loop.
    if (kind == Checked::orientedEdge && !static_cast<const IfcOrientedEdge&>(*entity).m_EdgeElement) {
      where = kDamaged + named(*entity) + " has no edge";
      return true;
    }
    // IFC++ places the shape of an opening by the opening's placement.
    if (kind == Checked::voids) {
      const auto& opening = static_cast<const IfcRelVoidsElement&>(*entity).m_RelatedOpeningElement;
      if (opening && opening->m_Representation && !opening->m_ObjectPlacement) {
        where = kDamaged + named(*opening) + " has a shape but no placement";
        return true;
      }
    }
    for (const IfcDirection* direction : spatialDirectionsOf(*entity, kind)) {
      if (!direction || direction->m_DirectionRatios.size() == 3) continue;
      where = kDamaged + named(*entity) + " has a direction that is not three-dimensional";
      return true;
    }
  }
  return false;
}

std::vector<const StepInstance*> referencedBy(const StepInstance& instance, const std::string& content,
                                             const std::unordered_map<long long, const StepInstance*>& byId) {
  const std::string_view arguments =
      std::string_view(content).substr(instance.argumentsBegin, instance.argumentsEnd - instance.argumentsBegin);
  std::vector<const StepInstance*> out;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const size_t past = SkipStringOrComment(arguments, i, arguments.size());
    if (past == std::string::npos) break;
    if (past != i) {
      i = past - 1;
      continue;
    }
    if (arguments[i] != '#') continue;
    size_t end = i + 1;
    while (end < arguments.size() && std::isdigit(static_cast<unsigned char>(arguments[end]))) ++end;
    auto found = byId.find(StepReferenceId(arguments.substr(i, end - i)));
    if (found != byId.end()) out.push_back(found->second);
    i = end - 1;
  }
  return out;
}

}  // namespace

std::wstring FindBadReferences(const std::string& content, const StepLayout& layout) {
  const std::vector<StepInstance> instances = ReadStepInstances(content, layout);
  std::unordered_map<long long, const StepInstance*> byId;
  std::vector<const StepInstance*> roots;
  for (const StepInstance& instance : instances) {
    if (instance.id < 0 || !byId.emplace(instance.id, &instance).second) continue;
    roots.push_back(&instance);
  }
  const Walk<const StepInstance> found =
      walk(roots, [&](const StepInstance& instance) { return referencedBy(instance, content, byId); });
  const StepInstance* named = found.cycle ? found.cycle : found.tooDeep;
  if (!named) return {};
  std::unique_ptr<BuildingEntity> prototype(EntityFactory::createEntityObject(named->type));
  const std::string name =
      "#" + std::to_string(named->id) + "=" + (prototype ? prototype->className() : named->type);
  const std::string text = found.cycle ? kDamaged + name + " refers to itself through the instances it refers to"
                                       : "the file nests references more than " + std::to_string(kMaxNesting) +
                                             " deep, from " + name;
  return std::wstring(text.begin(), text.end());
}

std::wstring FindDamage(const BuildingModel& model) {
  std::string where;
  if (findEmptyListEntry(model, where) || findBadDecomposition(model, where) ||
      findBadGeometry(model, where))
    return std::wstring(where.begin(), where.end());
  return {};
}

}  // namespace IFCPP
