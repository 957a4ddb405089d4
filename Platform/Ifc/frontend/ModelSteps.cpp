// IFC++'s steps after reading, with what they do for each class told once.
#include "frontend/ModelSteps.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <ifcpp/IFC4/include/IfcAddress.h>
#include <ifcpp/IFC4/include/IfcAnnotation.h>
#include <ifcpp/IFC4/include/IfcApplication.h>
#include <ifcpp/IFC4/include/IfcComplexProperty.h>
#include <ifcpp/IFC4/include/IfcCompositeCurve.h>
#include <ifcpp/IFC4/include/IfcConnectionGeometry.h>
#include <ifcpp/IFC4/include/IfcContext.h>
#include <ifcpp/IFC4/include/IfcDerivedUnit.h>
#include <ifcpp/IFC4/include/IfcDerivedUnitElement.h>
#include <ifcpp/IFC4/include/IfcDimensionCount.h>
#include <ifcpp/IFC4/include/IfcDimensionalExponents.h>
#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/IFC4/include/IfcFeatureElementSubtraction.h>
#include <ifcpp/IFC4/include/IfcGeometricRepresentationSubContext.h>
#include <ifcpp/IFC4/include/IfcGrid.h>
#include <ifcpp/IFC4/include/IfcIndexedColourMap.h>
#include <ifcpp/IFC4/include/IfcLocalPlacement.h>
#include <ifcpp/IFC4/include/IfcMappedItem.h>
#include <ifcpp/IFC4/include/IfcMaterial.h>
#include <ifcpp/IFC4/include/IfcMaterialConstituentSet.h>
#include <ifcpp/IFC4/include/IfcMaterialDefinitionRepresentation.h>
#include <ifcpp/IFC4/include/IfcMaterialLayer.h>
#include <ifcpp/IFC4/include/IfcMaterialLayerSet.h>
#include <ifcpp/IFC4/include/IfcMaterialProfileSet.h>
#include <ifcpp/IFC4/include/IfcMaterialUsageDefinition.h>
#include <ifcpp/IFC4/include/IfcMeasureWithUnit.h>
#include <ifcpp/IFC4/include/IfcNamedUnit.h>
#include <ifcpp/IFC4/include/IfcObject.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcOrganization.h>
#include <ifcpp/IFC4/include/IfcOwnerHistory.h>
#include <ifcpp/IFC4/include/IfcPerson.h>
#include <ifcpp/IFC4/include/IfcPersonAndOrganization.h>
#include <ifcpp/IFC4/include/IfcPolygonalFaceSet.h>
#include <ifcpp/IFC4/include/IfcPresentationItem.h>
#include <ifcpp/IFC4/include/IfcPresentationLayerAssignment.h>
#include <ifcpp/IFC4/include/IfcPresentationStyle.h>
#include <ifcpp/IFC4/include/IfcPresentationStyleAssignment.h>
#include <ifcpp/IFC4/include/IfcProductDefinitionShape.h>
#include <ifcpp/IFC4/include/IfcProfileDef.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcProperty.h>
#include <ifcpp/IFC4/include/IfcPropertySet.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelAssociatesMaterial.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByProperties.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByType.h>
#include <ifcpp/IFC4/include/IfcRelFillsElement.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcRepresentationMap.h>
#include <ifcpp/IFC4/include/IfcSpatialElement.h>
#include <ifcpp/IFC4/include/IfcStyledItem.h>
#include <ifcpp/IFC4/include/IfcSurfaceStyleWithTextures.h>
#include <ifcpp/IFC4/include/IfcTextureCoordinate.h>
#include <ifcpp/IFC4/include/IfcTypeObject.h>
#include <ifcpp/IFC4/include/IfcUnitAssignment.h>
#include <ifcpp/model/UnitConverter.h>

namespace IfcFrontEnd {

namespace {

// The kinds of entity the steps ask about, each told by a cast of a class's first entity.
enum Kind : unsigned {
  // Each constant is a separate bit, so a class's kinds are the OR of every bit whose test its
  // entity passes. A class passing only the first two tests gets 1|2 = 3. One class usually
  // carries several bits, which the steps test one at a time.
  kObjectDefinition = 1u << 0,
  kObject = 1u << 1,
  kContext = 1u << 2,
  kProduct = 1u << 3,
  kElement = 1u << 4,
  kAnnotation = 1u << 5,
  kGrid = 1u << 6,
  kTypeObject = 1u << 7,
  kProject = 1u << 8,
  kPropertyDefinition = 1u << 9,
  kPropertySetDefinition = 1u << 10,
  kMaterialDefinition = 1u << 11,
  kMaterialUsage = 1u << 12,
  kRepresentation = 1u << 13,
  kRepresentationItem = 1u << 14,
  kProductDefinitionShape = 1u << 15,
  kGeometricContext = 1u << 16,
  kLayerAssignment = 1u << 17,
};

// The test goes by the object's dynamic class, so it holds for T and for every class derived from
// T, including through virtual bases.
template <typename T>
bool is(BuildingEntity& entity) {
  return dynamic_cast<T*>(&entity) != nullptr;
}

// Classes::tell runs every row on the first entity of a class, so a new Kind needs a row here, or
// its bit is never set.
constexpr struct {
  Kind kind;
  bool (*test)(BuildingEntity&);
} kKinds[] = {
    {kObjectDefinition, is<IfcObjectDefinition>},
    {kObject, is<IfcObject>},
    {kContext, is<IfcContext>},
    {kProduct, is<IfcProduct>},
    {kElement, is<IfcElement>},
    {kAnnotation, is<IfcAnnotation>},
    {kGrid, is<IfcGrid>},
    {kTypeObject, is<IfcTypeObject>},
    {kProject, is<IfcProject>},
    {kPropertyDefinition, is<IfcPropertyDefinition>},
    {kPropertySetDefinition, is<IfcPropertySetDefinition>},
    {kMaterialDefinition, is<IfcMaterialDefinition>},
    {kMaterialUsage, is<IfcMaterialUsageDefinition>},
    {kRepresentation, is<IfcRepresentation>},
    {kRepresentationItem, is<IfcRepresentationItem>},
    {kProductDefinitionShape, is<IfcProductDefinitionShape>},
    {kGeometricContext, is<IfcGeometricRepresentationContext>},
    {kLayerAssignment, is<IfcPresentationLayerAssignment>},
};

// Declared ahead because a Step takes a Classes&.
class Classes;

// Sets the inverse attributes an entity of a class gives, as IFC++'s steps for the class do.
using Step = void (*)(Classes& classes, const shared_ptr<BuildingEntity>& entity);

struct ClassSteps {
  Step step = nullptr;  // null when IFC++'s steps for the class set nothing
  // Bits of Kind. They stay 0 for an object that is not a BuildingEntity, so every kind test on it
  // fails.
  unsigned kinds = 0;
  // Where the entity lies from the start of the whole object, to reach it from an attribute of a select type.
  std::ptrdiff_t entityAt = 0;
};

// The steps of each class met, told once per class on each thread and kept for its later loads.
class Classes {
 public:
  // The thread's classes; held apart from the thread's storage, which is costly to reach from a library.
  static Classes& OfThread() {
    // There is one table per thread, so of() and tell() take no lock, and a class met on two
    // threads is told once on each.
    thread_local const std::unique_ptr<Classes> classes = std::make_unique<Classes>();
    return *classes;
  }

  // A model's entities alternate among a few classes: those met lately are kept in a small table by their
  // type, which is found without the hashing and the division of the map's lookup.
  const ClassSteps& of(const BuildingObject& object) {
    // typeid of a polymorphic object names its most derived class. The table is keyed by that
    // type_info's address.
    const std::type_info* type = &typeid(object);
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type));
    // Multiplying spreads the pointer's bits into the high ones. Shifting right by 64 - 8 = 56
    // keeps the top 8 bits, an index from 0 to 255 into recent_.
    Recent& recent = recent_[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kRecentBits)];
    // Two classes that share a slot evict each other. The map stays the only record, so a miss
    // costs a lookup and never a second tell.
    if (recent.type != type) {
      // A fresh entry is a default ClassSteps that tell fills in. unordered_map keeps its elements
      // in place when it rehashes, so the address kept in recent_ stays valid.
      auto [slot, fresh] = classes_.try_emplace(type);
      if (fresh) tell(object, slot->second);
      recent = {type, &slot->second};
    }
    return *recent.steps;
  }

 private:
  static void tell(const BuildingObject& object, ClassSteps& steps);

  // An empty slot has a null type, which never equals a real typeid, so its first use always
  // misses.
  struct Recent {
    const std::type_info* type = nullptr;
    const ClassSteps* steps = nullptr;
  };
  static constexpr unsigned kRecentBits = 8;

  // Each class is told only once per thread; its entry is never erased.
  std::unordered_map<const std::type_info*, ClassSteps> classes_;
  Recent recent_[1u << kRecentBits];
};

// The entity an attribute holds and the kinds of its class; none for an empty attribute.
struct Held {
  BuildingEntity* entity = nullptr;
  unsigned kinds = 0;
};

// An empty attribute gives kinds 0, so the callers' bit tests skip it without a null check of
// their own.
Held held(Classes& classes, const BuildingObject* object) {
  if (!object) return {};
  const ClassSteps& steps = classes.of(*object);
  // The whole object's start costs no cast through the virtual bases the select types are.
  char* whole = static_cast<char*>(const_cast<void*>(dynamic_cast<const void*>(object)));
  // PTRDIFF_MIN is the offset tell leaves for a class that is not a BuildingEntity, so such an
  // attribute yields no entity.
  return {steps.entityAt == PTRDIFF_MIN ? nullptr : reinterpret_cast<BuildingEntity*>(whole + steps.entityAt),
          steps.kinds};
}

// The attribute's entity as a T when its class is of the kind T is.
template <typename T>
T* as(Classes& classes, const BuildingObject* object, Kind kind) {
  const Held found = held(classes, object);
  // The kind bit shows the class derives from T. Only then is the static_cast taken; otherwise the
  // result is null.
  return found.entity && (found.kinds & kind) ? static_cast<T*>(found.entity) : nullptr;
}

// The entity as its class T, sharing the map's count of owners as IFC++'s cast of it does.
template <typename T>
shared_ptr<T> self(const shared_ptr<BuildingEntity>& entity) {
  // The aliasing constructor shares entity's ownership while pointing at its T part, so no new
  // control block or reference-count holder is made.
  return shared_ptr<T>(entity, static_cast<T*>(entity.get()));
}

// IFC++'s steps for one attribute: the entity goes to an inverse list of the entity the attribute names, or of
// each entity of the attribute's list.
template <typename T, auto forward, auto inverse>
void addToReferenced(Classes&, const shared_ptr<BuildingEntity>& entity) {
  // forward points to the entity's shared_ptr attribute and inverse to the list on the entity it
  // names.
  const auto& target = static_cast<T&>(*entity).*forward;
  // An unset attribute adds nothing.
  if (target) ((*target).*inverse).emplace_back(self<T>(entity));
}

template <typename T, auto forward, auto inverse>
void addToListed(Classes&, const shared_ptr<BuildingEntity>& entity) {
  const auto& targets = static_cast<T&>(*entity).*forward;
  // Returning before self avoids one count increment and decrement for each entity with an empty
  // list.
  if (targets.empty()) return;
  // One pointer serves every target, so its count is raised once per list rather than once per
  // target.
  const auto me = self<T>(entity);
  // Null entries are skipped. A target listed twice gets two entries, one per occurrence.
  for (const auto& target : targets)
    if (target) ((*target).*inverse).emplace_back(me);
}

// A class's steps one after the other, from its base down and in the order of its attributes, as IFC++'s.
template <Step... steps>
void inTurn(Classes& classes, const shared_ptr<BuildingEntity>& entity) {
  (steps(classes, entity), ...);
}

// The steps whose attributes hold selects or entities of several kinds, which IFC++ casts to each kind.

void setProduct(Classes& classes, const shared_ptr<BuildingEntity>& entity) {
  auto& product = static_cast<IfcProduct&>(*entity);
  // m_Representation may hold a product representation that is not a product definition shape;
  // only a shape gets the inverse entry.
  IfcProductDefinitionShape* shape =
      as<IfcProductDefinitionShape>(classes, product.m_Representation.get(), kProductDefinitionShape);
  // With neither a placement nor a shape there is nothing to add, so no shared pointer is made.
  if (!product.m_ObjectPlacement && !shape) return;
  const auto me = self<IfcProduct>(entity);
  if (product.m_ObjectPlacement) product.m_ObjectPlacement->m_PlacesObject_inverse.emplace_back(me);
  if (shape) shape->m_ShapeOfProduct_inverse.emplace_back(me);
}

// Related objects may be contexts or objects. The kinds of each decide which inverse list it
// joins, and a null entry has kinds 0 and joins none.
void setDefinesByProperties(Classes& classes, const shared_ptr<BuildingEntity>& entity) {
  auto& relation = static_cast<IfcRelDefinesByProperties&>(*entity);
  const auto me = self<IfcRelDefinesByProperties>(entity);
  for (const auto& object : relation.m_RelatedObjects) {
    const unsigned kinds = held(classes, object.get()).kinds;
    if (kinds & kContext) static_cast<IfcContext&>(*object).m_IsDefinedBy_inverse.emplace_back(me);
    if (kinds & kObject) static_cast<IfcObject&>(*object).m_IsDefinedBy_inverse.emplace_back(me);
  }
  // The relating definition may be of several kinds; only a property set definition records the
  // relation.
  if (auto* set =
          as<IfcPropertySetDefinition>(classes, relation.m_RelatingPropertyDefinition.get(), kPropertySetDefinition))
    set->m_DefinesOccurrence_inverse.emplace_back(me);
}

// Only annotations, elements and grids keep this inverse list. Any other product in the list gets
// no entry.
void setContainedElements(Classes& classes, const shared_ptr<BuildingEntity>& entity) {
  auto& relation = static_cast<IfcRelContainedInSpatialStructure&>(*entity);
  const auto me = self<IfcRelContainedInSpatialStructure>(entity);
  for (const auto& element : relation.m_RelatedElements) {
    const unsigned kinds = held(classes, element.get()).kinds;
    if (kinds & kAnnotation) static_cast<IfcAnnotation&>(*element).m_ContainedInStructure_inverse.emplace_back(me);
    if (kinds & kElement) static_cast<IfcElement&>(*element).m_ContainedInStructure_inverse.emplace_back(me);
    if (kinds & kGrid) static_cast<IfcGrid&>(*element).m_ContainedInStructure_inverse.emplace_back(me);
  }
}

// Both attributes hold select types, so each target is reached through held's offset rather than
// by a static cast of the attribute's pointer.
void setAssociatesMaterial(Classes& classes, const shared_ptr<BuildingEntity>& entity) {
  auto& relation = static_cast<IfcRelAssociatesMaterial&>(*entity);
  const auto me = self<IfcRelAssociatesMaterial>(entity);
  for (const auto& object : relation.m_RelatedObjects) {
    const Held found = held(classes, object.get());
    // The two tests are separate, so a class of both kinds gets an entry in each list.
    if (found.kinds & kObjectDefinition)
      static_cast<IfcObjectDefinition*>(found.entity)->m_HasAssociations_inverse.emplace_back(me);
    if (found.kinds & kPropertyDefinition)
      static_cast<IfcPropertyDefinition*>(found.entity)->m_HasAssociations_inverse.emplace_back(me);
  }
  const Held material = held(classes, relation.m_RelatingMaterial.get());
  if (material.kinds & kMaterialDefinition)
    static_cast<IfcMaterialDefinition*>(material.entity)->m_AssociatedTo_inverse.emplace_back(me);
  if (material.kinds & kMaterialUsage)
    static_cast<IfcMaterialUsageDefinition*>(material.entity)->m_AssociatedTo_inverse.emplace_back(me);
}

// Assigned items may be whole representations or single representation items; each kind has its
// own inverse attribute.
void setLayerAssignment(Classes& classes, const shared_ptr<BuildingEntity>& entity) {
  auto& assignment = static_cast<IfcPresentationLayerAssignment&>(*entity);
  const auto me = self<IfcPresentationLayerAssignment>(entity);
  for (const auto& item : assignment.m_AssignedItems) {
    const Held found = held(classes, item.get());
    if (found.kinds & kRepresentation)
      static_cast<IfcRepresentation*>(found.entity)->m_LayerAssignments_inverse.emplace_back(me);
    if (found.kinds & kRepresentationItem)
      static_cast<IfcRepresentationItem*>(found.entity)->m_LayerAssignment_inverse.emplace_back(me);
  }
}

// The steps that set an inverse reference instead of adding to a list.

void setLayerSet(Classes&, const shared_ptr<BuildingEntity>& entity) {
  // This step sets a single back reference rather than adding to a list. A layer named by two sets
  // points to the one resolved last.
  auto& set = static_cast<IfcMaterialLayerSet&>(*entity);
  // An empty list makes no shared pointer.
  if (set.m_MaterialLayers.empty()) return;
  const auto me = self<IfcMaterialLayerSet>(entity);
  for (const auto& layer : set.m_MaterialLayers)
    if (layer) layer->m_ToMaterialLayerSet_inverse = me;
}

// This is a single reference as well: an opening voiding two elements keeps the relation resolved
// last.
void setVoidedOpening(Classes&, const shared_ptr<BuildingEntity>& entity) {
  auto& relation = static_cast<IfcRelVoidsElement&>(*entity);
  if (relation.m_RelatedOpeningElement)
    relation.m_RelatedOpeningElement->m_VoidsElements_inverse = self<IfcRelVoidsElement>(entity);
}

using Representation = IfcRepresentation;
using ProductRepresentation = IfcProductRepresentation;
using MaterialRepresentation = IfcMaterialDefinitionRepresentation;
using SubContext = IfcGeometricRepresentationSubContext;
using Aggregates = IfcRelAggregates;
using Contained = IfcRelContainedInSpatialStructure;
using ByType = IfcRelDefinesByType;
using Voids = IfcRelVoidsElement;
using Fills = IfcRelFillsElement;
using Both = IfcPersonAndOrganization;

// stepOf uses this for every representation class not matched exactly.
constexpr Step setRepresentation = addToReferenced<Representation, &Representation::m_ContextOfItems,
                                                   &IfcRepresentationContext::m_RepresentationsInContext_inverse>;
// This is shared by the product definition shape and by the material representation, which adds
// its own attribute after it.
constexpr Step setProductRepresentation = addToListed<ProductRepresentation, &ProductRepresentation::m_Representations,
                                                      &Representation::m_OfProductRepresentation_inverse>;
// stepOf uses this for every type object class.
constexpr Step setTypeObject =
    addToListed<IfcTypeObject, &IfcTypeObject::m_HasPropertySets, &IfcPropertySetDefinition::m_DefinesType_inverse>;

// The classes whose steps are set here, by their exact class.
const struct {
  const std::type_info& type;
  Step step;
} kExactSteps[] = {
    {typeid(IfcPropertySet),
     addToListed<IfcPropertySet, &IfcPropertySet::m_HasProperties, &IfcProperty::m_PartOfPset_inverse>},
    {typeid(IfcRelDefinesByProperties), setDefinesByProperties},
    {typeid(IfcProductDefinitionShape), setProductRepresentation},
    {typeid(MaterialRepresentation),
     inTurn<setProductRepresentation, addToReferenced<MaterialRepresentation, &MaterialRepresentation::m_RepresentedMaterial,
                                                      &IfcMaterial::m_HasRepresentation_inverse>>},
    {typeid(IfcStyledItem),
     addToReferenced<IfcStyledItem, &IfcStyledItem::m_Item, &IfcRepresentationItem::m_StyledByItem_inverse>},
    {typeid(IfcLocalPlacement), addToReferenced<IfcLocalPlacement, &IfcLocalPlacement::m_PlacementRelTo,
                                                &IfcObjectPlacement::m_ReferencedByPlacements_inverse>},
    {typeid(Aggregates),
     inTurn<addToListed<Aggregates, &Aggregates::m_RelatedObjects, &IfcObjectDefinition::m_Decomposes_inverse>,
            addToReferenced<Aggregates, &Aggregates::m_RelatingObject, &IfcObjectDefinition::m_IsDecomposedBy_inverse>>},
    {typeid(Contained),
     inTurn<setContainedElements,
            addToReferenced<Contained, &Contained::m_RelatingStructure, &IfcSpatialElement::m_ContainsElements_inverse>>},
    {typeid(IfcRelAssociatesMaterial), setAssociatesMaterial},
    {typeid(ByType), inTurn<addToListed<ByType, &ByType::m_RelatedObjects, &IfcObject::m_IsTypedBy_inverse>,
                            addToReferenced<ByType, &ByType::m_RelatingType, &IfcTypeObject::m_Types_inverse>>},
    {typeid(SubContext), addToReferenced<SubContext, &SubContext::m_ParentContext,
                                         &IfcGeometricRepresentationContext::m_HasSubContexts_inverse>},
    {typeid(IfcMappedItem),
     addToReferenced<IfcMappedItem, &IfcMappedItem::m_MappingSource, &IfcRepresentationMap::m_MapUsage_inverse>},
    {typeid(IfcRepresentationMap), addToReferenced<IfcRepresentationMap, &IfcRepresentationMap::m_MappedRepresentation,
                                                   &Representation::m_RepresentationMap_inverse>},
    {typeid(IfcMaterialLayerSet), setLayerSet},
    {typeid(Voids), inTurn<setVoidedOpening,
                           addToReferenced<Voids, &Voids::m_RelatingBuildingElement, &IfcElement::m_HasOpenings_inverse>>},
    {typeid(Fills), inTurn<addToReferenced<Fills, &Fills::m_RelatedBuildingElement, &IfcElement::m_FillsVoids_inverse>,
                           addToReferenced<Fills, &Fills::m_RelatingOpeningElement, &IfcOpeningElement::m_HasFillings_inverse>>},
    {typeid(Both), inTurn<addToReferenced<Both, &Both::m_TheOrganization, &IfcOrganization::m_Engages_inverse>,
                          addToReferenced<Both, &Both::m_ThePerson, &IfcPerson::m_EngagedIn_inverse>>},
    {typeid(IfcPerson), addToListed<IfcPerson, &IfcPerson::m_Addresses, &IfcAddress::m_OfPerson_inverse>},
    {typeid(IfcOrganization),
     addToListed<IfcOrganization, &IfcOrganization::m_Addresses, &IfcAddress::m_OfOrganization_inverse>},
};

// The classes whose steps set nothing: those derived from a family's class but from none of its exceptions.
using Test = bool (*)(BuildingEntity&);
// Unused exception slots are null, and stepOf's lambda skips them.
struct Family {
  Test test;
  Test except[4];
};
// A class that passes a family's test but also one of its exceptions does not end there. It goes
// on to the later families, and failing those it falls back to setByIfcPlusPlus.
const Family kSettingNothing[] = {
    {is<IfcRepresentationItem>, {is<IfcCompositeCurve>, is<IfcPolygonalFaceSet>, is<IfcStyledItem>, is<IfcMappedItem>}},
    {is<IfcPresentationItem>, {is<IfcTextureCoordinate>, is<IfcSurfaceStyleWithTextures>, is<IfcIndexedColourMap>}},
    {is<IfcProperty>, {is<IfcComplexProperty>}},
    {is<IfcMaterialDefinition>, {is<IfcMaterialLayerSet>, is<IfcMaterialProfileSet>, is<IfcMaterialConstituentSet>}},
    {is<IfcRepresentationContext>, {is<IfcGeometricRepresentationSubContext>}},
    {is<IfcPresentationStyle>, {}},
    {is<IfcPresentationStyleAssignment>, {}},
    {is<IfcNamedUnit>, {}},
    {is<IfcDerivedUnit>, {}},
    {is<IfcDerivedUnitElement>, {}},
    {is<IfcDimensionalExponents>, {}},
    {is<IfcUnitAssignment>, {}},
    {is<IfcMeasureWithUnit>, {}},
    {is<IfcMaterialUsageDefinition>, {}},
    {is<IfcProfileDef>, {}},
    {is<IfcOwnerHistory>, {}},
    {is<IfcApplication>, {}},
    {is<IfcAddress>, {}},
    {is<IfcConnectionGeometry>, {}},
};

// The entity's own virtual method sets its inverses for every one of its bases.
void setByIfcPlusPlus(Classes&, const shared_ptr<BuildingEntity>& entity) { entity->setInverseCounterparts(entity); }

// The steps of an entity's class. Of the products only grids, and of the representations, types and layer
// assignments none, add a step of their own to those of their base.
Step stepOf(BuildingEntity& entity, unsigned kinds) {
  // Exact matches come first, so a listed class that is also of a kind tested below keeps its own
  // step.
  for (const auto& exact : kExactSteps)
    if (typeid(entity) == exact.type) return exact.step;
  // A grid is a product that adds a step of its own, so IFC++ sets all of its inverses.
  if (kinds & kProduct) return kinds & kGrid ? setByIfcPlusPlus : setProduct;
  if (kinds & kTypeObject) return setTypeObject;
  if (kinds & kRepresentation) return setRepresentation;
  if (kinds & kLayerAssignment) return setLayerAssignment;
  // This is reached only by classes that are not products, type objects, representations or layer
  // assignments. A null return makes ResolveReadModel pass the class over and PassedOver report
  // true.
  for (const Family& family : kSettingNothing)
    if (family.test(entity) && std::none_of(std::begin(family.except), std::end(family.except),
                                            [&](Test except) { return except && except(entity); }))
      return nullptr;
  // Any class not covered above is left to IFC++.
  return setByIfcPlusPlus;
}

void Classes::tell(const BuildingObject& object, ClassSteps& steps) {
  // The offset is set first, so a class that is not an entity keeps kinds 0 and a null step when
  // the function returns early.
  steps.entityAt = PTRDIFF_MIN;
  auto* entity = dynamic_cast<BuildingEntity*>(const_cast<BuildingObject*>(&object));
  if (!entity) return;
  for (const auto& kind : kKinds)
    if (kind.test(*entity)) steps.kinds |= kind.kind;
  // This is the BuildingEntity part's offset from the start of the whole object, which held adds
  // back for any later object of the class.
  steps.entityAt = reinterpret_cast<const char*>(entity) - static_cast<const char*>(dynamic_cast<const void*>(&object));
  steps.step = stepOf(*entity, steps.kinds);
}

// As updateCache: the last project before the first 3D context, or the first after it; likewise the context.
void updateCache(Classes& classes, BuildingModel& model, const std::vector<const shared_ptr<BuildingEntity>*>& candidates) {
  // Candidates arrive in resolution order and are only projects or geometric contexts, so anything
  // that is not a project is a context.
  shared_ptr<IfcProject> project;
  shared_ptr<IfcGeometricRepresentationContext> context;
  bool foundProject = false, foundContext = false;
  for (const shared_ptr<BuildingEntity>* entity : candidates) {
    if (classes.of(**entity).kinds & kProject) {
      // A second project reports the earlier one and then replaces it. For the order P1, P2, C3 (a
      // 3D context), P2 is kept and one error is reported. For C3, P1, P2 the walk stops at P1 and
      // P2 is never seen.
      if (project)
        model.messageCallback("More than one IfcProject in model", StatusCallback::MESSAGE_TYPE_ERROR, "updateCache",
                              project.get());
      project = self<IfcProject>(*entity);
      foundProject = true;
      // The walk stops once both are found. Any later project or context is then neither kept nor
      // reported.
      if (foundContext) break;
      continue;
    }
    const auto& candidate = static_cast<const IfcGeometricRepresentationContext&>(**entity);
    // Contexts with no dimension or a dimension other than 3 are skipped. A later 3D context
    // replaces an earlier one until a project has been found: C1, C2, P keeps C2.
    if (candidate.m_CoordinateSpaceDimension && candidate.m_CoordinateSpaceDimension->m_value == 3) {
      context = self<IfcGeometricRepresentationContext>(*entity);
      foundContext = true;
      if (foundProject) break;
    }
  }
  // This is called even when no project was found, which sets a null project.
  model.setIfcProject(project);
  if (foundContext) model.setIfcGeometricRepresentationContext3D(context);
  if (foundProject) model.getUnitConverter()->setIfcProject(project);
}

}  // namespace

// The static copy is built once, with thread-safe initialisation, and each call copies it.
shared_ptr<BuildingModel> NewBuildingModel() {
  static const BuildingModel made;
  auto model = std::make_shared<BuildingModel>(made);
  // Each model gets a fresh converter that reports to that model, so models made here do not share
  // one.
  auto converter = std::make_shared<UnitConverter>();
  converter->setMessageTarget(model.get());
  model->setUnitConverter(converter);
  return model;
}

void ResolveReadModel(BuildingModel& model, const std::vector<const shared_ptr<BuildingEntity>*>* inIdOrder) {
  Classes& classes = Classes::OfThread();
  // These point to the shared_ptrs inside inIdOrder or the model's map, which are not changed
  // until updateCache reads them.
  std::vector<const shared_ptr<BuildingEntity>*> candidates;
  auto resolve = [&](const shared_ptr<BuildingEntity>& entity) {
    // Empty entries are skipped.
    if (!entity) return;
    const ClassSteps& steps = classes.of(*entity);
    // A null step is a class passed over.
    if (steps.step) steps.step(classes, entity);
    // Projects and contexts are gathered during the same walk, so updateCache does not walk every
    // entity again.
    if (steps.kinds & (kProject | kGeometricContext)) candidates.push_back(&entity);
  };
  if (inIdOrder) {
    for (const shared_ptr<BuildingEntity>* entity : *inIdOrder) resolve(*entity);
  } else {
    // The structured binding refers to the map's own values, so the addresses kept in candidates
    // point into the map.
    for (const auto& [id, entity] : model.getMapIfcEntities()) resolve(entity);
  }
  updateCache(classes, model, candidates);
}

// This uses the same per-thread table as ResolveReadModel, so a class told here is already known
// to later loads on this thread.
bool PassedOver(const BuildingEntity& entity) { return !Classes::OfThread().of(entity).step; }

}  // namespace IfcFrontEnd
