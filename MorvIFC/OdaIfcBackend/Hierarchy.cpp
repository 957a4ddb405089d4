// The backend on the IFC SDK: spatial hierarchy, property groups and the project's length unit, read through
// the SDAI model.
#include <charconv>
#include <cwctype>

#include "IfcEntity.h"
#include "OdaIfcBackend/MyServices.h"

namespace ODAIFC {

namespace {

std::wstring wide(const OdString& text) { return text.str(); }

// Each byte of the ANSI text becomes one wide character of the same value; no multi-byte decoding
// takes place.
std::wstring wide(const OdAnsiString& text) { return std::wstring(text.str().begin(), text.str().end()); }

// The id the host sees: the low 32 bits of the handle.
int reportedId(const OdDAIObjectId& id) { return static_cast<int>(static_cast<OdUInt32>(id.getHandle())); }

// The attribute as text; empty when unset or not text.
OdString textOf(const OdDAI::ApplicationInstance& instance, const char* attribute) {
  OdString text;
  const OdRxValue value = instance.getAttr(attribute);
  if (value != OdRxValue::empty()) value >> text;
  return text;
}

// The type name is compared exactly and case-sensitively. Every caller in this file passes an
// all-lower-case name, and a missing instance type answers false.
bool isEntity(const OdDAI::ApplicationInstance& instance, const char* name) {
  return instance.getInstanceType() && instance.getInstanceType()->name().str() == name;
}

// Opens an id as an IFC entity: null when it does not open; an instance of another class throws
// OdError_NotThatKindOfClass.
OdIfc::OdIfcEntityPtr openEntity(const OdDAIObjectId& id) {
  OdDAI::ApplicationInstancePtr instance = id.openObject();
  if (instance.isNull()) return OdIfc::OdIfcEntityPtr();
  return OdIfc::OdIfcEntityPtr(instance.get());
}

// Answers an empty list for an unset value or one that does not extract as an aggregate. Members
// that do not extract as object ids are dropped silently, and the rest keep the aggregate's order.
std::vector<OdDAIObjectId> idsOf(const OdRxValue& value) {
  std::vector<OdDAIObjectId> ids;
  OdDAI::Aggr* aggr = nullptr;
  if (value == OdRxValue::empty() || !(value >> aggr)) return ids;
  OdDAI::ConstIteratorPtr iterator = aggr->createConstIterator();
  while (iterator->next()) {
    OdDAIObjectId id;
    if (iterator->getCurrentMember() >> id) ids.push_back(id);
  }
  return ids;
}

// Declared ahead because reportRelated and exportRecursive call each other to walk the tree.
void exportRecursive(const OdDAIObjectId& objectId, IFCDATA::HierarchyCallback callback, void* user);

// Reports the children that every relation in `relations` relates (attribute `related`), each followed by its
// own subtree. Every relation counts: a storey often holds its elements through several.
void reportRelated(const OdIfc::OdIfcEntity& object, OdIfc::OdIfcAttribute relations, OdIfc::OdIfcAttribute related,
                   int parentId, IFCDATA::HierarchyCallback callback, void* user) {
  // Null, erased or unopenable relations and children are skipped, so one broken link costs only
  // that branch.
  for (const OdDAIObjectId& relationId : idsOf(object.getAttr(relations))) {
    if (relationId.isNull() || relationId.isErased()) continue;
    OdIfc::OdIfcEntityPtr relation = openEntity(relationId);
    if (relation.isNull()) continue;
    const OdRxValue children = relation->getAttr(related);
    if (children == OdRxValue::empty()) continue;
    OdArray<OdDAIObjectId> childIds;
    // The extraction's result is not checked. When it fails, childIds stays empty and this
    // relation reports nothing.
    children >> childIds;
    for (const OdDAIObjectId& childId : childIds) {
      if (childId.isNull() || childId.isErased()) continue;
      OdIfc::OdIfcEntityPtr child = openEntity(childId);
      if (child.isNull()) continue;
      // The child is reported before its subtree is walked, so every parent reaches the callback
      // ahead of its descendants.
      callback(parentId, reportedId(childId), wide(child->typeName()), wide(textOf(*child, "name")), user);
      exportRecursive(childId, callback, user);
    }
  }
}

void exportRecursive(const OdDAIObjectId& objectId, IFCDATA::HierarchyCallback callback, void* user) {
  if (objectId.isNull() || objectId.isErased()) return;
  OdIfc::OdIfcEntityPtr object = openEntity(objectId);
  if (object.isNull()) return;
  // Decomposition is reported before containment, so a storey's parts come before the elements it
  // contains. Both use the same parent id, the low 32 bits of the handle.
  reportRelated(*object, OdIfc::kIsDecomposedBy, OdIfc::kRelatedObjects, reportedId(objectId), callback, user);
  reportRelated(*object, OdIfc::kContainsElements, OdIfc::kRelatedElements, reportedId(objectId), callback, user);
}

std::wstring fixedSix(double value) {
  // 400 characters hold any finite double in fixed notation with six decimals: at most 309 integer
  // digits, a sign, a point and six decimals. For example, 1.5 gives "1.000000"-style text, here
  // "1.500000".
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  // A failed conversion gives an empty text rather than a partial one.
  return result.ec == std::errc() ? std::wstring(buffer, result.ptr) : std::wstring();
}

// A nominal value as text: reals with six decimals, integers and booleans as integers, the rest as text.
std::wstring nominalText(const OdRxValue& value) {
  // The SDK's type names are matched in lower case here.
  const std::string& type = value.typeName().str();
  if (type == "ifcreal") {
    double number = 0.0;
    // The extraction's result is ignored: a real that does not extract stays 0.0 and reads
    // "0.000000".
    value >> number;
    return fixedSix(number);
  }
  if (type == "ifcinteger" || type == "ifcboolean") {
    int number = 0;
    // A boolean is written as the integer it extracts to, and as 0 when it extracts to none.
    if (!(value >> number)) number = 0;
    return std::to_wstring(number);
  }
  OdString text;
  return value >> text ? wide(text) : std::wstring();
}

// The instance of a host id, opened; null when the handle names none.
OdDAI::ApplicationInstancePtr openById(const MyServices& services, int id) {
  if (services.ifcFile.isNull()) return OdDAI::ApplicationInstancePtr();
  OdDAI::ModelPtr model = services.ifcFile->getModel(1);
  if (model.isNull()) return OdDAI::ApplicationInstancePtr();
  // The host id is widened through a signed 64-bit value and looked up as an entity handle.
  const OdDAIObjectId instance = model->getEntityInstance(static_cast<OdUInt64>(static_cast<OdInt64>(id)));
  return instance.isNull() ? OdDAI::ApplicationInstancePtr() : instance.openObject();
}

// The instance that a relation of the given entity names in `attribute`; null when any link is missing.
OdDAI::ApplicationInstancePtr relatedBy(const OdDAIObjectId& relationId, const char* relationEntity,
                                        const char* attribute) {
  if (relationId.isNull()) return OdDAI::ApplicationInstancePtr();
  OdDAI::ApplicationInstancePtr relation = relationId.openObject();
  // The relation must be exactly of the named entity. A subtype fails the isEntity name test and
  // counts as a missing link.
  if (relation.isNull() || !isEntity(*relation, relationEntity)) return OdDAI::ApplicationInstancePtr();
  const OdRxValue value = relation->getAttr(attribute);
  OdDAIObjectId id;
  if (value == OdRxValue::empty() || !(value >> id) || id.isNull()) return OdDAI::ApplicationInstancePtr();
  return id.openObject();
}

void addPropertySets(const std::vector<OdDAIObjectId>& relations, IFC::PropertyGroups& groups) {
  for (const OdDAIObjectId& relationId : relations) {
    OdDAI::ApplicationInstancePtr set = relatedBy(relationId, "ifcreldefinesbyproperties", "relatingpropertydefinition");
    // Only IfcPropertySet instances are read, and only their IfcPropertySingleValue members. Other
    // property kinds are skipped.
    if (set.isNull() || !isEntity(*set, "ifcpropertyset")) continue;
    const OdRxValue properties = set->getAttr("hasproperties");
    // A set without a name or without properties is skipped entirely.
    if (properties == OdRxValue::empty() || set->getAttr("name") == OdRxValue::empty()) continue;
    std::map<std::wstring, std::wstring> entries;
    OdArray<OdDAIObjectId> propertyIds;
    properties >> propertyIds;
    for (const OdDAIObjectId& propertyId : propertyIds) {
      OdDAI::ApplicationInstancePtr property = propertyId.openObject();
      if (property.isNull() || !isEntity(*property, "ifcpropertysinglevalue")) continue;
      const OdRxValue name = property->getAttr("name");
      const OdRxValue nominal = property->getAttr("nominalvalue");
      if (name == OdRxValue::empty() || nominal == OdRxValue::empty()) continue;
      OdString entry;
      name >> entry;
      // emplace keeps the first value when two properties share a name.
      entries.emplace(wide(entry), nominalText(nominal));
    }
    // A set left with no readable entries adds no group. Because groups.emplace does not replace,
    // an earlier group of the same name wins.
    if (!entries.empty()) groups.emplace(wide(textOf(*set, "name")), std::move(entries));
  }
}

void addTypeGroup(const std::vector<OdDAIObjectId>& relations, IFC::PropertyGroups& groups) {
  for (const OdDAIObjectId& relationId : relations) {
    OdDAI::ApplicationInstancePtr type = relatedBy(relationId, "ifcreldefinesbytype", "relatingtype");
    if (type.isNull() || !type->getInstanceType()) continue;
    std::map<std::wstring, std::wstring> entries;
    // An attribute is entered only when it is set. An unset one leaves no entry, rather than an
    // empty text.
    auto addText = [&](const char* attribute, const wchar_t* entry) {
      if (type->getAttr(attribute) != OdRxValue::empty()) entries[entry] = wide(textOf(*type, attribute));
    };
    auto addFlag = [&](const char* attribute, const wchar_t* entry) {
      const OdRxValue value = type->getAttr(attribute);
      if (value == OdRxValue::empty()) return;
      bool flag = false;
      // "T" only when the value extracts as a bool and is true. A value that fails to extract
      // reads "F".
      entries[entry] = (value >> flag) && flag ? L"T" : L"F";
    };
    addText("constructiontype", L"Construction type");
    addText("operationtype", L"Operation type");
    addFlag("parametertakesprecedence", L"Parameter takes precedence");
    addFlag("sizeable", L"Sizeable");
    // The group is named by the type's class name as originalName gives it, and is added only when
    // at least one of the four attributes is set.
    if (!entries.empty()) groups.emplace(wide(type->getInstanceType()->originalName()), std::move(entries));
  }
}

// Unit code of a length unit's name and prefix; 0 for a name without one.
int unitCode(const OdString& name, const OdString& prefix, bool hasPrefix) {
  // Names and prefixes are compared case-insensitively. The codes are those of Units.cpp: 4, 5 and
  // 14 are 0.001, 0.01 and 0.1 metres, 1 is the inch and 2 the foot.
  auto is = [](const OdString& text, const wchar_t* word) { return text.iCompare(word) == 0; };
  if (is(name, L"METRE")) {
    if (hasPrefix && is(prefix, L"MILLI")) return 4;
    if (hasPrefix && is(prefix, L"CENTI")) return 5;
    if (hasPrefix && is(prefix, L"DECI")) return 14;
    // METRE with no prefix, or with any other prefix such as KILO, answers 6.
    return 6;
  }
  if (is(name, L"INCH")) return 1;
  if (is(name, L"FOOT") || is(name, L"FEET")) return 2;
  return 0;
}

}  // namespace

void ExportHierarchy(void* handle, IFCDATA::HierarchyCallback callback, void* user) {
  auto* services = static_cast<MyServices*>(handle);
  // A missing callback, file or project ends the walk before anything is reported.
  if (!services || services->ifcFile.isNull() || !callback) return;
  const OdDAIObjectId projectId = services->ifcFile->getProjectId();
  if (projectId.isNull()) return;
  OdIfc::OdIfcEntityPtr project = openEntity(projectId);
  if (project.isNull()) return;
  // The project itself is not reported. Its direct children get parent id 0, and everything below
  // them gets the real id of its parent.
  reportRelated(*project, OdIfc::kIsDecomposedBy, OdIfc::kRelatedObjects, 0, callback, user);
  reportRelated(*project, OdIfc::kContainsElements, OdIfc::kRelatedElements, 0, callback, user);
}

// groups is added to, never cleared, so groups from an earlier call remain. Groups whose names are
// already present keep their old entries.
void GetProductProperties(void* handle, int id, std::map<std::wstring, std::map<std::wstring, std::wstring>>& groups) {
  auto* services = static_cast<MyServices*>(handle);
  if (!services) return;
  OdDAI::ApplicationInstancePtr product = openById(*services, id);
  if (product.isNull()) return;
  const OdRxValue definedBy = product->getInverseAttr("isdefinedby");
  // When IsDefinedBy is unset the call ends here, before IsTypedBy is read.
  if (definedBy == OdRxValue::empty()) return;
  const std::vector<OdDAIObjectId> relations = idsOf(definedBy);
  addPropertySets(relations, groups);
  // IFC2X3 has no IsTypedBy: its type relations are among those of IsDefinedBy.
  const OdRxValue typedBy = product->getAttr("istypedby");
  // relatedBy keeps only IfcRelDefinesByType relations, so the property relations passed here for
  // IFC2X3 are skipped.
  addTypeGroup(typedBy == OdRxValue::empty() ? relations : idsOf(typedBy), groups);
}

int GetProjectUnits(void* handle) {
  auto* services = static_cast<MyServices*>(handle);
  if (!services || services->ifcFile.isNull()) return 0;
  OdDAI::ApplicationInstancePtr project = services->ifcFile->getProjectId().openObject();
  if (project.isNull()) return 0;
  const OdRxValue unitsInContext = project->getAttr("unitsincontext");
  OdDAIObjectId assignmentId;
  // UnitsInContext is read as a single reference to the unit assignment. An unset or non-reference
  // value answers 0.
  if (unitsInContext == OdRxValue::empty() || !(unitsInContext >> assignmentId) || assignmentId.isNull()) return 0;
  OdDAI::ApplicationInstancePtr assignment = assignmentId.openObject();
  if (assignment.isNull()) return 0;
  const OdRxValue units = assignment->getAttr("units");
  OdDAI::Aggr* aggr = nullptr;
  if (units == OdRxValue::empty() || !(units >> aggr)) return 0;
  int siCode = 0, conversionCode = 0;
  for (const OdDAIObjectId& unitId : idsOf(units)) {
    // Invalid ids, non-IFC entities and units other than SI or conversion-based ones are skipped.
    if (!unitId.isValid()) continue;
    OdDAI::ApplicationInstancePtr instance = unitId.openObject();
    OdIfc::OdIfcEntityPtr unit = OdIfc::OdIfcEntity::cast(instance.get());
    if (unit.isNull()) continue;
    const OdIfc::OdIfcEntityType type = unit->type();
    const bool si = type == OdIfc::kIfcSIUnit;
    if (!si && type != OdIfc::kIfcConversionBasedUnit && type != OdIfc::kIfcConversionBasedUnitWithOffset) continue;
    OdString unitType, prefix, name;
    // Only units whose UnitType is exactly LENGTHUNIT are considered.
    if (!(unit->getAttr("unittype") >> unitType) || unitType != OdString(L"LENGTHUNIT")) continue;
    // Prefix is optional. Its absence is passed on as hasPrefix so that a plain METRE answers 6.
    const bool hasPrefix = static_cast<bool>(unit->getAttr("prefix") >> prefix);
    if (!(unit->getAttr("name") >> name)) continue;
    // A name that maps to code 0 is not recorded. A later length unit of the same kind overwrites
    // an earlier one.
    if (const int code = unitCode(name, prefix, hasPrefix)) (si ? siCode : conversionCode) = code;
  }
  // A conversion-based unit wins over the SI one. For example, SI METRE (6) together with a
  // conversion-based FOOT (2) answers 2.
  return conversionCode != 0 ? conversionCode : siCode;
}

}  // namespace ODAIFC
