// Input that IFC++ would not survive: damaged files and nesting deeper than its recursion goes. A valid file
// has no such damage; IFC++ reads the entities named here without checking, or recurses over them.
#include "frontend/ModelChecks.h"

#include "frontend/ClassSieve.h"
#include "frontend/DirectReaders.h"
#include "frontend/Parallel.h"
#include "frontend/SchemaNames.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <thread>
#include <typeinfo>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <ifcpp/IFC4/EntityFactory.h>
#include <ifcpp/IFC4/include/IfcAxis1Placement.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement2D.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcBSplineCurveWithKnots.h>
#include <ifcpp/IFC4/include/IfcCartesianTransformationOperator3D.h>
#include <ifcpp/IFC4/include/IfcCircleHollowProfileDef.h>
#include <ifcpp/IFC4/include/IfcCylindricalSurface.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcFace.h>
#include <ifcpp/IFC4/include/IfcFaceBound.h>
#include <ifcpp/IFC4/include/IfcFeatureElementSubtraction.h>
#include <ifcpp/IFC4/include/IfcHalfSpaceSolid.h>
#include <ifcpp/IFC4/include/IfcIndexedPolygonalFaceWithVoids.h>
#include <ifcpp/IFC4/include/IfcInteger.h>
#include <ifcpp/IFC4/include/IfcObjectDefinition.h>
#include <ifcpp/IFC4/include/IfcObjectPlacement.h>
#include <ifcpp/IFC4/include/IfcOrientedEdge.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcRationalBSplineCurveWithKnots.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcRepresentationItem.h>
#include <ifcpp/IFC4/include/IfcProperty.h>
#include <ifcpp/IFC4/include/IfcStyledItem.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcSpatialStructureElement.h>
#include <ifcpp/IFC4/include/IfcSweptDiskSolid.h>
#include <ifcpp/IFC4/include/IfcTShapeProfileDef.h>
#include <ifcpp/IFC4/include/IfcVector.h>
#include <ifcpp/model/AttributeObject.h>
#include <ifcpp/model/BuildingModel.h>

namespace IfcFrontEnd {

namespace {

const std::string kDamaged = "the file is damaged: ";

using Attributes = std::vector<std::pair<std::string, shared_ptr<BuildingObject>>>;

std::string named(const BuildingEntity& entity) {
  return "#" + std::to_string(entity.m_entity_id) + "=" + entity.className();
}

// The list of an attribute, told by its exact class, which nothing derives from: a cast costs more than the
// walk over the list.
const AttributeObjectVector* asList(const BuildingObject* object) {
  return object && typeid(*object) == typeid(AttributeObjectVector) ? static_cast<const AttributeObjectVector*>(object)
                                                                   : nullptr;
}

// IFC++'s reader leaves an empty entry in a list when an entry refers to a missing instance or to one of the
// wrong type.
bool hasEmptyEntry(const AttributeObjectVector& list) {
  return std::any_of(list.m_vec.begin(), list.m_vec.end(), [](const shared_ptr<BuildingObject>& item) {
    if (!item) return true;
    const AttributeObjectVector* inner = asList(item.get());
    return inner && hasEmptyEntry(*inner);
  });
}

EmptyEntryCheck emptyEntryCheckOf(const BuildingEntity& entity) {
  const DirectKind* kind = DirectKindOf(entity);
  return kind ? kind->emptyEntry : nullptr;
}

// A list attribute of the entity with an empty entry. Classes read straight from the text are checked by their
// members, and listed only when one holds an empty entry, to name it: listing the attributes of every entity
// costs as much as reading the file. attributes is room for the entity's attribute list.
bool emptyListEntry(const BuildingEntity& entity, EmptyEntryCheck check, Attributes& attributes, std::string& where) {
  if (check && !check(entity)) return false;
  attributes.clear();
  const_cast<BuildingEntity&>(entity).getAttributes(attributes);
  for (const auto& [name, value] : attributes) {
    const AttributeObjectVector* list = asList(value.get());
    if (!list || !hasEmptyEntry(*list)) continue;
    where = kDamaged + named(entity) + ", attribute " + name +
            " refers to an instance that is missing or of the wrong type";
    return true;
  }
  return false;
}

// IFC++ converts shapes and builds the spatial structure by recursion, one level per reference or part; deeper
// nesting than this overflows the stack of a thread. Files met in practice nest a few dozen levels.
constexpr size_t kMaxNesting = 1000;

// Nodes numbered from 0 with the successors of node i at targets[offsets[i]] to targets[offsets[i + 1]].
struct Graph {
  std::vector<size_t> offsets{0};
  std::vector<uint32_t> targets;

  size_t size() const { return offsets.size() - 1; }
};

// What a walk from each root in turn finds first: a node on a cycle, or one from which a chain of more than
// kMaxNesting nodes starts; -1 for none.
struct Walk {
  long long cycle = -1;
  long long tooDeep = -1;
};

Walk walk(const Graph& graph, const std::vector<uint32_t>& roots) {
  // The longest chain from each node once it is done, 0 before, kOpen while it is on the path.
  constexpr uint32_t kOpen = ~0u;
  std::vector<uint32_t> depth(graph.size(), 0);
  struct Step {
    uint32_t node;
    uint32_t longest;  // of the successors done so far
    size_t at, end;
  };
  std::vector<Step> path;
  Walk found;
  for (uint32_t root : roots) {
    if (depth[root]) continue;
    depth[root] = kOpen;
    path.push_back({root, 0, graph.offsets[root], graph.offsets[root + 1]});
    while (!path.empty()) {
      Step& step = path.back();
      if (step.at == step.end) {
        const uint32_t done = step.longest + 1;
        depth[step.node] = done;
        if (done > kMaxNesting) {
          found.tooDeep = step.node;
          return found;
        }
        path.pop_back();
        if (!path.empty()) path.back().longest = std::max(path.back().longest, done);
        continue;
      }
      const uint32_t successor = graph.targets[step.at++];
      const uint32_t reached = depth[successor];
      if (reached == kOpen) {
        found.cycle = successor;
        return found;
      }
      if (reached) {
        step.longest = std::max(step.longest, reached);
        continue;
      }
      depth[successor] = kOpen;
      path.push_back({successor, 0, graph.offsets[successor], graph.offsets[successor + 1]});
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
  ClassSieve<IfcSpatialStructureElement> spatialElements;
  if (auto* spatial = spatialElements(&object))
    for (const auto& weak : spatial->m_ContainsElements_inverse)
      if (auto relation = weak.lock())
        for (const auto& element : relation->m_RelatedElements)
          if (element) parts.push_back(element.get());
  return parts;
}

// IFC++ builds the spatial structure by recursion over the parts and contents of each object.
bool findBadDecomposition(const std::vector<IfcObjectDefinition*>& objects, std::string& where) {
  std::unordered_map<const IfcObjectDefinition*, uint32_t> number;
  number.reserve(objects.size());
  for (IfcObjectDefinition* object : objects) number.emplace(object, static_cast<uint32_t>(number.size()));
  Graph graph;
  graph.offsets.reserve(objects.size() + 1);
  std::vector<uint32_t> roots(objects.size());
  for (uint32_t i = 0; i < roots.size(); ++i) roots[i] = i;
  for (IfcObjectDefinition* object : objects) {
    for (IfcObjectDefinition* part : partsOf(*object)) {
      auto found = number.find(part);
      if (found != number.end()) graph.targets.push_back(found->second);
    }
    graph.offsets.push_back(graph.targets.size());
  }
  const Walk found = walk(graph, roots);
  if (found.cycle >= 0) where = kDamaged + named(*objects[static_cast<size_t>(found.cycle)]) + " is a part or content of itself";
  else if (found.tooDeep >= 0)
    where = "the file nests parts more than " + std::to_string(kMaxNesting) + " deep, from " +
            named(*objects[static_cast<size_t>(found.tooDeep)]);
  return found.cycle >= 0 || found.tooDeep >= 0;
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

// The geometry checks beyond the attributes a class requires.
enum class Checked { none, bspline, voids, axis, operator3d, representation };

// Whether the file gave the attribute `member`, for an entity of its class or one derived from it.
template <typename>
struct MemberClass;
template <typename Class, typename Value>
struct MemberClass<Value Class::*> {
  using type = Class;
};

template <auto member>
bool given(const BuildingEntity& entity) {
  using Class = typename MemberClass<decltype(member)>::type;
  return static_cast<bool>(static_cast<const Class&>(entity).*member);
}

// IFC++ merges each inner boundary into the outer one from the boundary's first index.
bool innerBoundariesGiven(const BuildingEntity& entity) {
  const auto& inner = static_cast<const IfcIndexedPolygonalFaceWithVoids&>(entity).m_InnerCoordIndices;
  return std::none_of(inner.begin(), inner.end(), [](const auto& boundary) { return boundary.empty(); });
}

// What IFC++'s converters read of an entity of the class without looking whether the file gave it; the
// damage is named "has no ..." or as `missing` says.
struct Required {
  std::string_view className;
  bool (*present)(const BuildingEntity&);
  const char* missing;
};

const Required kRequired[] = {
    // The ends of the edge of every oriented edge in a loop.
    {"IfcOrientedEdge", given<&IfcOrientedEdge::m_EdgeElement>, "has no edge"},
    // The name of every simple property of a product's property sets, when IFC++ looks for colours.
    {"IfcPropertySingleValue", given<&IfcProperty::m_Name>, "has no name"},
    {"IfcPropertyEnumeratedValue", given<&IfcProperty::m_Name>, "has no name"},
    {"IfcPropertyBoundedValue", given<&IfcProperty::m_Name>, "has no name"},
    {"IfcPropertyListValue", given<&IfcProperty::m_Name>, "has no name"},
    {"IfcPropertyReferenceValue", given<&IfcProperty::m_Name>, "has no name"},
    {"IfcPropertyTableValue", given<&IfcProperty::m_Name>, "has no name"},
    // Which side of a half space stays.
    {"IfcHalfSpaceSolid", given<&IfcHalfSpaceSolid::m_AgreementFlag>, "has no agreement flag"},
    {"IfcBoxedHalfSpace", given<&IfcHalfSpaceSolid::m_AgreementFlag>, "has no agreement flag"},
    {"IfcPolygonalBoundedHalfSpace", given<&IfcHalfSpaceSolid::m_AgreementFlag>, "has no agreement flag"},
    // The dimensions of profiles whose outline IFC++ draws without checking them.
    {"IfcCircleHollowProfileDef", given<&IfcCircleHollowProfileDef::m_WallThickness>, "has no wall thickness"},
    {"IfcTShapeProfileDef", given<&IfcTShapeProfileDef::m_Depth>, "has no depth"},
    {"IfcTShapeProfileDef", given<&IfcTShapeProfileDef::m_FlangeWidth>, "has no flange width"},
    {"IfcTShapeProfileDef", given<&IfcTShapeProfileDef::m_WebThickness>, "has no web thickness"},
    {"IfcTShapeProfileDef", given<&IfcTShapeProfileDef::m_FlangeThickness>, "has no flange thickness"},
    // The direction and length of the vector of a line.
    {"IfcVector", given<&IfcVector::m_Orientation>, "has no orientation"},
    {"IfcVector", given<&IfcVector::m_Magnitude>, "has no magnitude"},
    // The radius of a cylinder that a surface model's surface lies on.
    {"IfcCylindricalSurface", given<&IfcCylindricalSurface::m_Radius>, "has no radius"},
    {"IfcIndexedPolygonalFaceWithVoids", innerBoundariesGiven, "has an inner boundary without indices"},
};

// What IFC++'s converters take as zero when the file does not give it: the load goes on and says so.
const char* const kNoRadius = "has no radius (drawn as the line of its directrix)";
const Required kTakenAsZero[] = {
    {"IfcAxis2Placement3D", given<&IfcPlacement::m_Location>, "has no location (placed at the origin)"},
    {"IfcAxis2Placement2D", given<&IfcPlacement::m_Location>, "has no location (placed at the origin)"},
    {"IfcSweptDiskSolid", given<&IfcSweptDiskSolid::m_Radius>, kNoRadius},
    {"IfcSweptDiskSolidPolygonal", given<&IfcSweptDiskSolid::m_Radius>, kNoRadius},
};

// The checks of a class: one of the geometry checks and the attributes it requires.
struct ClassRules {
  Checked kind = Checked::none;
  std::vector<const Required*> required;
  const Required* takenAsZero = nullptr;
};

// Told by IFC++'s class names: a dynamic_cast of every entity across IFC++'s library costs as much as reading
// the file.
const ClassRules* rulesOf(const BuildingEntity& entity) {
  static const std::unordered_map<std::string_view, ClassRules> rules = [] {
    std::unordered_map<std::string_view, ClassRules> made;
    for (const auto& [name, kind] : {std::pair<std::string_view, Checked>{"IfcBSplineCurveWithKnots", Checked::bspline},
                                     {"IfcRationalBSplineCurveWithKnots", Checked::bspline},
                                     {"IfcRelVoidsElement", Checked::voids},
                                     {"IfcAxis1Placement", Checked::axis},
                                     {"IfcCartesianTransformationOperator3D", Checked::operator3d},
                                     {"IfcCartesianTransformationOperator3DnonUniform", Checked::operator3d},
                                     {"IfcShapeRepresentation", Checked::representation},
                                     {"IfcTopologyRepresentation", Checked::representation}})
      made[name].kind = kind;
    for (const Required& required : kRequired) made[required.className].required.push_back(&required);
    for (const Required& attribute : kTakenAsZero) made[attribute.className].takenAsZero = &attribute;
    return made;
  }();
  auto found = rules.find(entity.className());
  return found == rules.end() ? nullptr : &found->second;
}

// IFC++ reads three ratios of these directions without looking at how many there are.
std::vector<const IfcDirection*> spatialDirectionsOf(const BuildingEntity& entity, Checked kind) {
  if (kind == Checked::axis) return {static_cast<const IfcAxis1Placement&>(entity).m_Axis.get()};
  if (kind != Checked::operator3d) return {};
  const auto& op = static_cast<const IfcCartesianTransformationOperator3D&>(entity);
  return {op.m_Axis1.get(), op.m_Axis2.get(), op.m_Axis3.get()};
}

// A bound without its orientation of a face, or the bound, that is an item of a representation: IFC++ reads the
// orientation of such bounds, though it takes a missing one as true in a brep.
const IfcFaceBound* unorientedBoundOf(const IfcRepresentationItem& item) {
  static const std::unordered_map<std::string_view, bool> faceOrBound = {
      {"IfcFace", true}, {"IfcFaceSurface", true}, {"IfcAdvancedFace", true},
      {"IfcFaceBound", false}, {"IfcFaceOuterBound", false}};
  auto found = faceOrBound.find(item.className());
  if (found == faceOrBound.end()) return nullptr;
  if (!found->second) {
    const auto& bound = static_cast<const IfcFaceBound&>(item);
    return bound.m_Orientation ? nullptr : &bound;
  }
  for (const auto& bound : static_cast<const IfcFace&>(item).m_Bounds)
    if (bound && bound->m_Bound && !bound->m_Orientation) return bound.get();
  return nullptr;
}

// Entities that lack an attribute IFC++ takes as zero, with the attribute.
using TakenAsZero = std::vector<std::pair<const BuildingEntity*, const Required*>>;

bool badGeometry(const BuildingEntity& entity, const ClassRules* rules, std::string& where, TakenAsZero& takenAsZero) {
  if (!rules) return false;
  if (rules->takenAsZero && !rules->takenAsZero->present(entity)) takenAsZero.emplace_back(&entity, rules->takenAsZero);
  if (rules->kind == Checked::none && rules->required.empty()) return false;
  for (const Required* required : rules->required)
    if (!required->present(entity)) {
      where = kDamaged + named(entity) + " " + required->missing;
      return true;
    }
  const Checked kind = rules->kind;
  if (kind == Checked::bspline && !knotsFit(static_cast<const IfcBSplineCurveWithKnots&>(entity))) {
    where = kDamaged + named(entity) + " has knots that do not fit its degree and control points";
    return true;
  }
  if (kind == Checked::representation)
    for (const auto& item : static_cast<const IfcRepresentation&>(entity).m_Items)
      if (const IfcFaceBound* bound = item ? unorientedBoundOf(*item) : nullptr) {
        where = kDamaged + named(*bound) + " has no orientation";
        return true;
      }
  // IFC++ places the shape of an opening by the opening's placement.
  if (kind == Checked::voids) {
    const auto& opening = static_cast<const IfcRelVoidsElement&>(entity).m_RelatedOpeningElement;
    if (opening && opening->m_Representation && !opening->m_ObjectPlacement) {
      where = kDamaged + named(*opening) + " has a shape but no placement";
      return true;
    }
  }
  for (const IfcDirection* direction : spatialDirectionsOf(entity, kind)) {
    if (!direction || direction->m_DirectionRatios.size() == 3) continue;
    where = kDamaged + named(entity) + " has a direction that is not three-dimensional";
    return true;
  }
  return false;
}

using ReferenceFinder = StepCharacterFinder<'\'', '"', '/', '#'>;

// The ids an instance refers to, in its arguments outside strings and comments. One finder over the whole text
// serves the instances in file order: a block of the text is looked at once, whichever instances share it.
template <typename Found>
void forEachReference(std::string_view text, const StepInstance& instance, ReferenceFinder& finder, Found&& found) {
  const size_t end = instance.argumentsEnd;
  // The stop it takes past the end lies before the next instance's arguments.
  finder.from(instance.argumentsBegin);
  for (size_t i; (i = finder.take()) < end;) {
    if (text[i] != '#') {
      const size_t past = SkipStringOrCommentAt(text, i, end);
      if (past == std::string::npos) break;
      if (past != i) finder.from(past);
      continue;
    }
    // Its digits hold none of the characters looked for.
    long long id = -1;
    ReadStepReferenceAt(text.substr(0, end), i, id);
    found(id);
  }
}

// The graph of the references among the instances, found in the text: those of runs of instances side by side,
// then joined.
Graph referenceGraph(const std::string& content, const std::vector<StepInstance>& instances,
                     const StepInstanceNumbers& numbers, unsigned threads) {
  constexpr size_t kRun = 1024;
  const size_t runs = (instances.size() + kRun - 1) / kRun;
  std::vector<Graph> parts(runs);
  if (threads == 0) threads = CoreCount();
  ForEachOnThreads(runs, static_cast<unsigned>(std::min<size_t>(threads, runs / 4 + 1)), [&](unsigned, size_t r) {
    Graph& part = parts[r];
    // Instances refer to a few others each.
    part.offsets.reserve(kRun + 1);
    part.targets.reserve(4 * kRun);
    ReferenceFinder finder(content.data(), content.size());
    for (size_t i = r * kRun; i < std::min(instances.size(), (r + 1) * kRun); ++i) {
      const StepInstance& instance = instances[i];
      if (instance.id >= 0 && numbers(instance.id) == i)
        forEachReference(content, instance, finder, [&](long long id) {
          const uint32_t target = numbers(id);
          if (target != StepInstanceNumbers::kNone) part.targets.push_back(target);
        });
      part.offsets.push_back(part.targets.size());
    }
  });
  Graph graph;
  if (parts.size() == 1) {
    graph = std::move(parts.front());
  } else {
    for (const Graph& part : parts) {
      const size_t base = graph.targets.size();
      graph.targets.insert(graph.targets.end(), part.targets.begin(), part.targets.end());
      for (size_t k = 1; k < part.offsets.size(); ++k) graph.offsets.push_back(base + part.offsets[k]);
    }
  }
  return graph;
}

// The same from the ids the scan of the instances listed.
Graph listedGraph(const std::vector<StepInstance>& instances, const StepInstanceNumbers& numbers,
                  const std::vector<long long>& references) {
  Graph graph;
  graph.offsets.reserve(instances.size() + 1);
  graph.targets.reserve(references.size());
  const long long* id = references.data();
  for (size_t i = 0; i < instances.size(); ++i) {
    const StepInstance& instance = instances[i];
    const long long* const last = id + instance.references;
    if (instance.id >= 0 && numbers(instance.id) == i)
      for (; id != last; ++id) {
        const uint32_t target = numbers(*id);
        if (target != StepInstanceNumbers::kNone) graph.targets.push_back(target);
      }
    id = last;
    graph.offsets.push_back(graph.targets.size());
  }
  return graph;
}

}  // namespace

std::vector<long long> DependentsOf(const std::string& content, const std::vector<StepInstance>& instances,
                                    const std::vector<long long>& ids, unsigned threads) {
  if (ids.empty()) return {};
  const StepInstanceNumbers numbers(instances);
  const Graph graph = referenceGraph(content, instances, numbers, threads);
  // The graph turned round: who refers to each instance.
  Graph referrers;
  std::vector<size_t> counts(graph.size() + 1, 0);
  for (uint32_t target : graph.targets) ++counts[target + 1];
  for (size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
  referrers.offsets = counts;
  referrers.targets.resize(graph.targets.size());
  for (uint32_t node = 0; node < graph.size(); ++node)
    for (size_t k = graph.offsets[node]; k < graph.offsets[node + 1]; ++k)
      referrers.targets[counts[graph.targets[k]]++] = node;
  std::vector<bool> reached(graph.size(), false);
  std::vector<uint32_t> open;
  for (long long id : ids)
    if (const uint32_t node = numbers(id); node != StepInstanceNumbers::kNone && !reached[node]) {
      reached[node] = true;
      open.push_back(node);
    }
  while (!open.empty()) {
    const uint32_t node = open.back();
    open.pop_back();
    for (size_t k = referrers.offsets[node]; k < referrers.offsets[node + 1]; ++k)
      if (const uint32_t referrer = referrers.targets[k]; !reached[referrer]) {
        reached[referrer] = true;
        open.push_back(referrer);
      }
  }
  std::vector<long long> dependents;
  for (uint32_t node = 0; node < graph.size(); ++node)
    if (reached[node]) dependents.push_back(instances[node].id);
  std::sort(dependents.begin(), dependents.end());
  return dependents;
}

std::wstring FindBadReferences(const std::string& content, const StepLayout& layout,
                               const std::vector<StepInstance>* given, unsigned threads,
                               const std::vector<long long>* references) {
  const std::vector<StepInstance> owned = given ? std::vector<StepInstance>() : ReadStepInstances(content, layout);
  const std::vector<StepInstance>& instances = given ? *given : owned;
  for (const StepInstance& instance : instances)
    if (!instance.closed) {
      const std::string text = kDamaged + StepInstanceName(content, instance) +
                               " does not close its parentheses right before its semicolon, or has none";
      return std::wstring(text.begin(), text.end());
    }
  const StepInstanceNumbers numbers(instances);
  std::vector<uint32_t> roots;
  for (size_t i = 0; i < instances.size(); ++i)
    if (instances[i].id >= 0 && numbers(instances[i].id) == i) roots.push_back(static_cast<uint32_t>(i));

  // The listed references serve only when they are as many as the instances say.
  size_t listed = 0;
  if (given && references)
    for (const StepInstance& instance : instances) listed += instance.references;
  const Graph graph = given && references && listed == references->size()
                          ? listedGraph(instances, numbers, *references)
                          : referenceGraph(content, instances, numbers, threads);

  const Walk found = walk(graph, roots);
  const long long at = found.cycle >= 0 ? found.cycle : found.tooDeep;
  if (at < 0) return {};
  const StepInstance& named = instances[static_cast<size_t>(at)];
  std::unique_ptr<BuildingEntity> prototype(EntityFactory::createEntityObject(named.type.str()));
  const std::string name = "#" + std::to_string(named.id) + "=" + (prototype ? prototype->className() : named.type.str());
  const std::string text = found.cycle >= 0 ? kDamaged + name + " refers to itself through the instances it refers to"
                                            : "the file nests references more than " + std::to_string(kMaxNesting) +
                                                  " deep, from " + name;
  return std::wstring(text.begin(), text.end());
}

namespace {

inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// References whose loss leaves the model unusable: every reference of the project, of a placement and of a
// representation item other than a style's, a product's placement and a representation's items.
bool essential(const BuildingEntity& entity, const std::string& attribute) {
  if (dynamic_cast<const IfcProject*>(&entity) || dynamic_cast<const IfcObjectPlacement*>(&entity)) return true;
  if (dynamic_cast<const IfcRepresentationItem*>(&entity)) return !dynamic_cast<const IfcStyledItem*>(&entity);
  if (attribute == "ObjectPlacement") return dynamic_cast<const IfcProduct*>(&entity) != nullptr;
  if (attribute == "Items") return dynamic_cast<const IfcRepresentation*>(&entity) != nullptr;
  return false;
}

// The objects of a list and of the lists in it, empty entries left out.
void membersOf(const BuildingObject* value, std::vector<const BuildingObject*>& members) {
  const AttributeObjectVector* list = asList(value);
  if (!list) return;
  for (const auto& member : list->m_vec) {
    if (asList(member.get())) membersOf(member.get(), members);
    else if (member) members.push_back(member.get());
  }
}

// The text with the members of its lists that are blank left out, each with a comma beside it, in one pass: IFC++
// reads no blank member of a list of references.
std::string WithoutBlankMembers(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Where the member being copied starts in out, for each list open around it.
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\'' || c == '"') {
      const size_t past = SkipStringOrCommentAt(text, i, text.size());
      const size_t end = past == std::string::npos ? text.size() : past;
      out.append(text, i, end - i);
      i = end;
      continue;
    }
    ++i;
    if (c == '(') {
      out += c;
      starts.push_back(out.size());
      continue;
    }
    if ((c != ',' && c != ')') || starts.empty()) {
      out += c;
      continue;
    }
    const size_t start = starts.back();
    const bool blankMember = std::all_of(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), blank);
    if (blankMember) {
      out.resize(start);
      // The comma after it goes; at the list's end, the one before it.
      if (c == ',') continue;
      if (!out.empty() && out.back() == ',') out.pop_back();
    }
    out += c;
    if (c == ',') starts.back() = out.size();
    else starts.pop_back();
  }
  return out;
}

}  // namespace

std::string_view AttributeNameAt(const BuildingEntity& entity, size_t index, bool* listed) {
  static const std::unordered_map<std::string_view, std::string_view> kNames = [] {
    std::unordered_map<std::string_view, std::string_view> names;
    for (size_t i = 0; i < kExplicitAttributeCount; ++i)
      names.emplace(kExplicitAttributes[i].className, kExplicitAttributes[i].names);
    return names;
  }();
  const auto found = kNames.find(entity.className());
  if (found == kNames.end()) return {};
  std::string_view names = found->second;
  for (; index > 0; --index) {
    const size_t comma = names.find(',');
    if (comma == std::string_view::npos) return {};
    names.remove_prefix(comma + 1);
  }
  names = names.substr(0, names.find(','));
  const bool nested = !names.empty() && names.front() == '!';
  if (listed) *listed = !nested;
  return nested ? names.substr(1) : names;
}

ArgumentReferences TakeOutMissingReferences(std::vector<std::string>& arguments, const EntityIndex& entities) {
  ArgumentReferences found;
  for (size_t k = 0; k < arguments.size(); ++k) {
    std::string& argument = arguments[k];
    if (argument.find('#') == std::string::npos) continue;
    const std::string_view whole = TrimStepSpace(argument);
    if (whole.front() == '#') {
      const long long id = StepReferenceId(whole);
      if (id < 0) {
        found.missing.push_back({k, -1, true, std::string(whole)});
        argument = "$";
      } else if (entities.find(id)) {
        found.present.push_back({k, id, true});
      } else {
        found.missing.push_back({k, id, true});
        argument = "$";
      }
      continue;
    }
    // Members of lists, outside strings: those that name missing ids are blanked, then left out with their commas.
    const size_t missingBefore = found.missing.size();
    for (size_t i = 0; i < argument.size();) {
      const char c = argument[i];
      if (c == '\'' || c == '"') {
        const size_t past = SkipStringOrCommentAt(argument, i, argument.size());
        if (past == std::string::npos) break;
        i = past;
        continue;
      }
      if (c != '#') {
        ++i;
        continue;
      }
      long long id = -1;
      size_t end = ReadStepReferenceAt(argument, i, id);
      if (id >= 0 && entities.find(id)) {
        found.present.push_back({k, id, false});
        i = end;
        continue;
      }
      // A member that names no id (#-5, #x) is left out as one that names a missing one: IFC++ would drop the
      // whole list for it.
      if (id < 0) end = std::min(argument.find_first_of(",()", i + 1), argument.size());
      found.missing.push_back({k, id, false, id < 0 ? argument.substr(i, end - i) : std::string()});
      std::fill(argument.begin() + static_cast<std::ptrdiff_t>(i), argument.begin() + static_cast<std::ptrdiff_t>(end), ' ');
      i = end;
    }
    if (found.missing.size() != missingBefore) argument = WithoutBlankMembers(argument);
  }
  return found;
}

void CheckReadReferences(BuildingEntity& entity, const ArgumentReferences& references, const EntityIndex& entities,
                         void (*dropEmpty)(BuildingEntity&), std::vector<std::string>& told, std::string& refusal) {
  if (references.missing.empty() && references.present.empty()) return;
  Attributes attributes;
  entity.getAttributes(attributes);
  using Reference = ArgumentReferences::Reference;
  // The references lost, with the entity of a reference of the wrong type (null: missing).
  std::vector<std::pair<const Reference*, const BuildingEntity*>> lost;
  for (const Reference& reference : references.missing) lost.emplace_back(&reference, nullptr);
  // The value of an argument, found by its name: IFC++ leaves empty lists out of the attributes, and lists of
  // lists always. Those and unknown names are not checked.
  const auto valueOf = [&](size_t argument, bool& known) -> const BuildingObject* {
    bool listed = false;
    const std::string_view name = AttributeNameAt(entity, argument, &listed);
    known = !name.empty() && listed;
    for (const auto& [attribute, value] : attributes)
      if (attribute == name) return value.get();
    return nullptr;
  };
  std::vector<const BuildingObject*> members;
  const std::vector<Reference>& present = references.present;
  for (size_t at = 0, end = 0; at < present.size(); at = end) {
    // The references of one argument, which come one after the other.
    for (end = at + 1; end < present.size() && present[end].argument == present[at].argument;) ++end;
    bool known = false;
    const BuildingObject* value = valueOf(present[at].argument, known);
    if (!known) continue;
    if (present[at].single) {
      if (!value) lost.emplace_back(&present[at], entities.find(present[at].id)->get());
      continue;
    }
    // A list holds an object for each reference unless some were of the wrong type; only then are they looked
    // for, by address among the sorted objects, so that a long list costs no more than sorting it.
    members.clear();
    membersOf(value, members);
    if (members.size() == end - at) continue;
    std::sort(members.begin(), members.end());
    for (size_t k = at; k < end; ++k) {
      const BuildingEntity* target = entities.find(present[k].id)->get();
      if (!std::binary_search(members.begin(), members.end(), static_cast<const BuildingObject*>(target)))
        lost.emplace_back(&present[k], target);
    }
  }
  if (lost.empty()) return;
  // IFC++ leaves an empty entry for an entity of the wrong type in a list of entities.
  std::vector<bool> emptied(lost.size(), false);
  for (size_t i = 0; i < lost.size(); ++i) {
    bool known = false;
    const AttributeObjectVector* list = asList(valueOf(lost[i].first->argument, known));
    emptied[i] = list && hasEmptyEntry(*list);
  }
  if (dropEmpty) dropEmpty(entity);
  for (size_t i = 0; i < lost.size(); ++i) {
    const auto& [reference, target] = lost[i];
    const std::string_view name = AttributeNameAt(entity, reference->argument);
    const std::string attribute = name.empty() ? "#" + std::to_string(reference->argument + 1) : std::string(name);
    const std::string what = target                 ? named(*target) + ", which is of the wrong type"
                             : reference->id < 0 ? reference->written + ", which names no instance"
                                                 : "#" + std::to_string(reference->id) + ", which the file does not have";
    const bool leftEmpty = emptied[i] && !dropEmpty;
    if (essential(entity, attribute) || leftEmpty) {
      if (refusal.empty())
        refusal = kDamaged + named(entity) + ", attribute " + attribute + " refers to " + what;
      continue;
    }
    told.push_back(named(entity) + ": attribute " + attribute + " refers to " + what +
                   (reference->single ? ", and is left unset" : "; the list keeps its other members"));
  }
}

namespace {

// The line for the attributes taken as zero: their number and the first ten, in id order from run to run.
template <typename Findings>
std::wstring takenAsZeroLine(const std::vector<Findings>& findings) {
  constexpr size_t shown = 10;
  size_t count = 0;
  std::string names;
  for (const Findings& found : findings)
    for (const auto& [entity, attribute] : found.takenAsZero) {
      if (count < shown) names += (count ? ", " : " ") + named(*entity) + " " + attribute->missing;
      else if (count == shown) names += ", ...";
      ++count;
    }
  if (!count) return {};
  const std::string text =
      std::to_string(count) + " instance(s) lack an attribute that IFC++ then takes as zero:" + names;
  return std::wstring(text.begin(), text.end());
}

}  // namespace

std::wstring FindDamage(const BuildingModel& model, unsigned threads, std::wstring* told, bool listsChecked,
                        const std::vector<const shared_ptr<BuildingEntity>*>* inIdOrder) {
  if (told) told->clear();
  std::vector<BuildingEntity*> entities;
  entities.reserve(model.getMapIfcEntities().size());
  if (inIdOrder) {
    for (const shared_ptr<BuildingEntity>* entity : *inIdOrder)
      if (*entity) entities.push_back(entity->get());
  } else {
    for (const auto& [id, entity] : model.getMapIfcEntities())
      if (entity) entities.push_back(entity.get());
  }

  // Runs of entities are checked side by side; the first damage of each kind in id order is told, as a check
  // of one entity after the other would find it.
  constexpr size_t kRun = 1024;
  const size_t runs = (entities.size() + kRun - 1) / kRun;
  struct Findings {
    std::string emptyEntry, geometry;
    std::vector<IfcObjectDefinition*> objects;
    TakenAsZero takenAsZero;
  };
  std::vector<Findings> findings(runs);
  if (threads == 0) threads = CoreCount();
  ForEachOnThreads(runs, static_cast<unsigned>(std::min<size_t>(threads, runs / 4 + 1)), [&](unsigned, size_t r) {
    Findings& found = findings[r];
    Attributes attributes;
    // What each check makes of a class, told once per class by its name on each thread.
    struct ClassChecks {
      EmptyEntryCheck lists;
      const ClassRules* geometry;
      bool object;
    };
    thread_local std::unordered_map<const char*, ClassChecks> threadClasses;
    std::unordered_map<const char*, ClassChecks>& classes = threadClasses;
    // The classes met in the run, by their names in a small table: a model's entities alternate among a few
    // classes, and finding one in the thread's table costs more than checking most entities.
    constexpr size_t kRecent = 64;
    std::pair<const char*, const ClassChecks*> recent[kRecent] = {};
    for (size_t i = r * kRun; i < std::min(entities.size(), (r + 1) * kRun); ++i) {
      BuildingEntity& entity = *entities[i];
      const char* name = entity.className();
      auto& [recentName, last] = recent[(reinterpret_cast<uintptr_t>(name) >> 4) % kRecent];
      if (name != recentName) {
        auto [slot, fresh] = classes.try_emplace(name);
        if (fresh)
          slot->second = {emptyEntryCheckOf(entity), rulesOf(entity),
                          dynamic_cast<const IfcObjectDefinition*>(&entity) != nullptr};
        recentName = name;
        last = &slot->second;
      }
      const ClassChecks& checks = *last;
      if (!listsChecked && found.emptyEntry.empty()) emptyListEntry(entity, checks.lists, attributes, found.emptyEntry);
      if (checks.geometry && found.geometry.empty())
        badGeometry(entity, checks.geometry, found.geometry, found.takenAsZero);
      // An object definition derives from the entity without a virtual base: no cast through IFC++'s classes.
      if (checks.object) found.objects.push_back(static_cast<IfcObjectDefinition*>(&entity));
    }
  });
  std::string where;
  for (const Findings& found : findings)
    if (!found.emptyEntry.empty()) return std::wstring(found.emptyEntry.begin(), found.emptyEntry.end());
  std::vector<IfcObjectDefinition*> objects;
  for (const Findings& found : findings) objects.insert(objects.end(), found.objects.begin(), found.objects.end());
  if (findBadDecomposition(objects, where)) return std::wstring(where.begin(), where.end());
  for (const Findings& found : findings)
    if (!found.geometry.empty()) return std::wstring(found.geometry.begin(), found.geometry.end());
  if (told) *told = takenAsZeroLine(findings);
  return {};
}

}  // namespace IfcFrontEnd
