// SDAI access over IFC++'s model: instances by handle, attributes by lower-case name, entity definitions.
#include "DaiModel.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include <ifcpp/model/BuildingModel.h>

#include "IfcEntity.h"
#include "IfcFaultHooks.h"
#include "IfcppSchema.h"
#include "RxObjectImpl.h"
#include "frontend/ReadValues.h"

// The three classes are registered without constructors; instances are made through OdRxObjectImpl
// in makeModel and openInstance.
ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdDAI::ApplicationInstance, OdGiDrawable)
ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdDAI::Model, OdRxObject)
ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdIfc::OdIfcEntity, OdDAI::ApplicationInstance)

OdIfcFaultHooks& odIfcFaultHooks() {
  // A function-local static, so the hooks exist from the first call on and every caller reads and
  // sets the same flags.
  static OdIfcFaultHooks hooks;
  return hooks;
}

namespace OdIfcStandIn {

// Takes the value's STEP text and strips one pair of surrounding dots, so a parameter written
// .ELEMENT. yields ELEMENT; text that is not wrapped in dots, or is shorter than two characters,
// is kept as it is.
OdRxValue enumerationValue(const BuildingObject& object, const OdAnsiString& typeName) {
  std::stringstream text;
  object.getStepParameter(text, false);
  std::string name = text.str();
  if (name.size() >= 2 && name.front() == '.' && name.back() == '.') name = name.substr(1, name.size() - 2);
  return OdRxValue::fromEnum(OdAnsiString(name), typeName);
}

// Takes over the parsed model and the class names recorded per handle, and keeps the schema name
// as given.
OdDAI::ModelPtr makeModel(std::shared_ptr<BuildingModel> model, std::unordered_map<int, std::string> fileClasses,
                          const std::string& schema) {
  auto data = std::make_shared<ModelData>();
  data->model = std::move(model);
  data->fileClasses = std::move(fileClasses);
  data->schema = OdAnsiString(schema);
  // The schema name is upper-cased only for this test, so "Ifc2x3" and "IFC2X3_TC1" both set
  // ifc2x3 while "IFC4" does not; getInverseAttr reads the flag.
  std::string upper = schema;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  data->ifc2x3 = upper.rfind("IFC2X3", 0) == 0;
  // The model is attached, so the returned pointer holds its reference.
  OdDAI::ModelPtr result(new OdRxObjectImpl<OdDAI::Model>, kOdRxObjAttach);
  result->setData(std::move(data));
  return result;
}

}  // namespace OdIfcStandIn

namespace {

using namespace OdIfcStandIn;

// Null reads as the empty string; bytes go through unsigned char so that values above 127 never
// reach tolower as negative numbers.
std::string lowerCase(const char* text) {
  std::string lower = text ? text : "";
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Checks the length first and then compares exactly bLength bytes, so b need not end at bLength;
// "GlobalId" matches "globalid" with bLength 8.
bool equalsIgnoringCase(const std::string& a, const char* b, size_t bLength) {
  if (a.size() != bLength) return false;
  for (size_t i = 0; i < bLength; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Built once, on the first call, from the kValueReaders table and keyed by class name as IFC++
// spells it; if a name appears twice, emplace keeps the first entry.
const std::unordered_map<std::string, ValueReaderFunction>& valueReaders() {
  static const std::unordered_map<std::string, ValueReaderFunction> readers = [] {
    std::unordered_map<std::string, ValueReaderFunction> map;
    for (size_t i = 0; i < kValueReaderCount; ++i) map.emplace(kValueReaders[i].className, kValueReaders[i].read);
    return map;
  }();
  return readers;
}

OdRxValue toValue(const shared_ptr<BuildingObject>& object, const OdDAI::Model* model);

// The id is narrowed to 32 bits before it is widened, so a negative IFC++ id turns into a handle
// above 0x7FFFFFFF, which holds() rejects.
OdRxValue idOf(const BuildingEntity& entity, const OdDAI::Model* model) {
  return OdRxValue::fromId(OdDAIObjectId(model, static_cast<OdUInt64>(static_cast<OdUInt32>(entity.m_entity_id))));
}

// Picks the conversion in a fixed order: null, entity reference, list (converted member by
// member), fractional count, the reader table, the plain IFC++ attribute classes, and STEP text
// last. The table comes before the generic casts, so a class it lists gets its lower-cased class
// name as type name.
OdRxValue toValue(const shared_ptr<BuildingObject>& object, const OdDAI::Model* model) {
  if (!object) return OdRxValue();
  if (auto* entity = dynamic_cast<const BuildingEntity*>(object.get())) return idOf(*entity, model);
  if (auto* list = dynamic_cast<const AttributeObjectVector*>(object.get())) {
    std::vector<OdRxValue> members;
    members.reserve(list->m_vec.size());
    for (const auto& member : list->m_vec) members.push_back(toValue(member, model));
    return OdRxValue::fromAggr(std::make_shared<OdDAI::Aggr>(std::move(members)));
  }
  // A count with a fraction, which IFC++'s class would read as an int.
  if (const double* number = IfcFrontEnd::CountNumberOf(*object)) return OdRxValue::fromReal(*number, "ifccountmeasure");
  const char* className = object->className();
  auto reader = valueReaders().find(className);
  if (reader != valueReaders().end()) return reader->second(*object, OdAnsiString(lowerCase(className)), model);
  if (auto* b = dynamic_cast<const BoolAttribute*>(object.get())) return OdRxValue::fromBoolean(b->m_value);
  // LOGICAL_TRUE maps to 1, LOGICAL_FALSE to 0 and any other value to 2, the same encoding
  // fromLogical stores.
  if (auto* l = dynamic_cast<const LogicalAttribute*>(object.get()))
    return OdRxValue::fromLogical(l->m_value == LOGICAL_TRUE ? 1 : l->m_value == LOGICAL_FALSE ? 0 : 2);
  if (auto* i = dynamic_cast<const IntegerAttribute*>(object.get())) return OdRxValue::fromInteger(i->m_value);
  if (auto* r = dynamic_cast<const RealAttribute*>(object.get())) return OdRxValue::fromReal(r->m_value);
  if (auto* s = dynamic_cast<const StringAttribute*>(object.get())) return OdRxValue::fromString(OdString(s->m_value));
  // A kind the table does not know: its STEP text.
  std::stringstream text;
  object->getStepParameter(text, false);
  // The text is tagged with the lower-cased class name, so callers can still tell which type it
  // came from.
  return OdRxValue::fromString(OdString(text.str().c_str()), OdAnsiString(lowerCase(className)));
}

// Answers the comma-separated inverse names of a class from kInverseNames, or the empty string for
// a class the table does not list.
const char* inverseNamesOf(const char* className) {
  static const std::unordered_map<std::string, const char*> names = [] {
    std::unordered_map<std::string, const char*> map;
    for (size_t i = 0; i < kInverseNameCount; ++i) map.emplace(kInverseNames[i].className, kInverseNames[i].names);
    return map;
  }();
  auto found = names.find(className);
  return found == names.end() ? "" : found->second;
}

}  // namespace

namespace OdDAI {

// Keeps the lower-cased name, which lookups compare against, and also the name as given.
Entity::Entity(const OdAnsiString& originalName, std::vector<OdAnsiString> inverseNames)
    : m_name(lowerCase(originalName.c_str())), m_originalName(originalName), m_inverse(std::move(inverseNames)) {}

// Exact, case-sensitive match; entityDefinition stores the names lower-cased, and getInverseAttr
// passes a lower-cased name.
bool Entity::hasInverse(const char* name) const {
  return std::any_of(m_inverse.begin(), m_inverse.end(), [&](const OdAnsiString& n) { return n.str() == name; });
}

// Builds one definition per class name on first request and keeps it for the life of the process.
// The mutex lets concurrent opens share the cache, and the returned pointer stays valid because
// the unique_ptr's target never moves. A null class name counts as empty.
const Entity* entityDefinition(const char* className) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<Entity>> definitions;
  std::lock_guard<std::mutex> guard(lock);
  auto& slot = definitions[className ? className : ""];
  if (!slot) {
    std::vector<OdAnsiString> inverse;
    std::string names = inverseNamesOf(className ? className : "");
    // Splits on commas: "IsDefinedBy,HasAssignments" gives "isdefinedby" and then
    // "hasassignments". An empty string gives no names, and a trailing comma adds no empty entry
    // because the loop ends once at passes the size.
    for (size_t at = 0; at < names.size();) {
      size_t comma = std::min(names.find(',', at), names.size());
      inverse.emplace_back(lowerCase(names.substr(at, comma - at).c_str()));
      at = comma + 1;
    }
    slot = std::make_unique<Entity>(OdAnsiString(className ? className : ""), std::move(inverse));
  }
  return slot.get();
}

// Every accessor answers empty until this binds an object.
void ApplicationInstance::attach(const Model* model, std::shared_ptr<BuildingEntity> entity, const Entity* definition) {
  m_model = model;
  m_object = std::move(entity);
  m_entity = definition;
}

OdAnsiString ApplicationInstance::typeName() const { return m_object ? OdAnsiString(m_object->className()) : OdAnsiString(); }

// The handle is the IFC++ entity id narrowed to 32 bits, as in idOf.
OdDAIObjectId ApplicationInstance::id() const {
  return m_object ? OdDAIObjectId(m_model, static_cast<OdUInt32>(m_object->m_entity_id)) : OdDAIObjectId();
}

// Scans the direct attributes in IFC++ order for a case-insensitive match and converts the first
// one that matches. Only when no direct attribute has the name does it fall back to the inverse
// attributes.
OdRxValue ApplicationInstance::getAttr(const char* name) const {
  if (!m_object || !name) return OdRxValue();
  const size_t length = std::strlen(name);
  std::vector<std::pair<std::string, shared_ptr<BuildingObject>>> attributes;
  m_object->getAttributes(attributes);
  for (const auto& [attribute, value] : attributes)
    if (equalsIgnoringCase(attribute, name, length)) return toValue(value, m_model);
  return getInverseAttr(name);
}

// Answers an aggregate of ids in ascending order. It answers empty when the name is not an inverse
// of the instance's definition; that check comes before IFC++ is asked for its inverse list.
OdRxValue ApplicationInstance::getInverseAttr(const char* name) const {
  if (!m_object || !name || !m_entity || !m_model) return OdRxValue();
  const std::string lower = lowerCase(name);
  // IFC2X3 has no IsTypedBy: its IsDefinedBy holds the type relations as well.
  const bool ifc2x3 = m_model->data().ifc2x3;
  if (ifc2x3 && lower == "istypedby") return OdRxValue();
  if (!m_entity->hasInverse(lower.c_str())) return OdRxValue();
  std::vector<std::pair<std::string, shared_ptr<BuildingObject>>> inverse;
  // IFC++ throws for an entity whose single inverse (an opening's VoidsElements, a material layer's set) is
  // unset, as a damaged file leaves it; the inverses listed before it are still answered.
  try {
    m_object->getAttributesInverse(inverse);
  } catch (const std::bad_weak_ptr&) {
  }
  std::vector<OdRxValue> members;
  for (const auto& [attribute, value] : inverse) {
    // IFC++ gives inverse attributes an _inverse suffix; cutting at its last occurrence turns
    // IsDefinedBy_inverse into IsDefinedBy, and a name without the suffix stays whole because
    // rfind answers npos.
    const std::string own = attribute.substr(0, attribute.rfind("_inverse"));
    // In IFC2X3, a request for IsDefinedBy also gathers the IsTypedBy entries; this matches the
    // empty answer to istypedby above.
    const bool wanted = equalsIgnoringCase(own, lower.c_str(), lower.size()) ||
                        (ifc2x3 && lower == "isdefinedby" && own == "IsTypedBy");
    auto* list = wanted ? dynamic_cast<const AttributeObjectVector*>(value.get()) : nullptr;
    if (!list) continue;
    for (const auto& member : list->m_vec)
      if (auto* entity = dynamic_cast<const BuildingEntity*>(member.get())) members.push_back(idOf(*entity, m_model));
  }
  // Sorting by id makes the order of the result fixed, whatever order IFC++ lists the links in.
  std::sort(members.begin(), members.end(), [](const OdRxValue& a, const OdRxValue& b) {
    OdDAIObjectId x, y;
    a >> x;
    b >> y;
    return x < y;
  });
  return OdRxValue::fromAggr(std::make_shared<Aggr>(std::move(members)));
}

// A handle the model does not hold answers the null id.
OdDAIObjectId Model::getEntityInstance(OdUInt64 handle) const {
  return holds(handle) ? OdDAIObjectId(this, handle) : OdDAIObjectId();
}

OdAnsiString Model::underlyingSchemaName() const { return m_data ? m_data->schema : OdAnsiString(); }

bool Model::holds(OdUInt64 handle) const {
  // Handles above 0x7FFFFFFF cannot be IFC++ int ids, so they are rejected before the narrowing
  // cast; handle 0 is never held.
  if (!m_data || !m_data->model || handle == 0 || handle > 0x7FFFFFFF) return false;
  const auto& entities = m_data->model->getMapIfcEntities();
  return entities.find(static_cast<int>(handle)) != entities.end();
}

// Order follows the IFC++ entity map; ids that are not positive and null entries are skipped.
std::vector<OdUInt64> Model::handles() const {
  std::vector<OdUInt64> all;
  if (!m_data || !m_data->model) return all;
  for (const auto& [id, entity] : m_data->model->getMapIfcEntities())
    if (id > 0 && entity) all.push_back(static_cast<OdUInt64>(id));
  return all;
}

// Every call makes a new instance object. The definition follows the class name recorded for the
// handle in the file when there is one, and falls back to the IFC++ class name otherwise.
ApplicationInstancePtr Model::openInstance(OdUInt64 handle) const {
  if (!holds(handle)) return ApplicationInstancePtr();
  const auto& entity = m_data->model->getMapIfcEntities().find(static_cast<int>(handle))->second;
  if (!entity) return ApplicationInstancePtr();
  auto fileClass = m_data->fileClasses.find(static_cast<int>(handle));
  const Entity* definition =
      entityDefinition(fileClass == m_data->fileClasses.end() ? entity->className() : fileClass->second.c_str());
  ApplicationInstancePtr instance;
  // With the plainInstances hook on, the instance is a bare ApplicationInstance, so casts to
  // OdIfcEntity fail for callers.
  if (odIfcFaultHooks().plainInstances)
    instance = ApplicationInstancePtr(new OdRxObjectImpl<ApplicationInstance>, kOdRxObjAttach);
  else
    instance = ApplicationInstancePtr(new OdRxObjectImpl<OdIfc::OdIfcEntity>, kOdRxObjAttach);
  instance->attach(this, entity, definition);
  return instance;
}

}  // namespace OdDAI

// A non-null id whose handle the model does not hold counts as erased; isValid is its opposite for
// non-null ids, and both are false for a null id.
bool OdDAIObjectId::isErased() const { return !isNull() && !m_model->holds(m_handle); }

bool OdDAIObjectId::isValid() const { return !isNull() && m_model->holds(m_handle); }

// The mode arguments are ignored; a null id opens nothing.
OdDAI::ApplicationInstancePtr OdDAIObjectId::openObject(int, bool) const {
  return isNull() ? OdDAI::ApplicationInstancePtr() : m_model->openInstance(m_handle);
}

namespace OdIfc {

namespace {

// Pairs each OdIfcAttribute code with the lower-case name that getAttr looks up.
const std::pair<OdIfcAttribute, const char*> kAttributeNames[] = {
    {kContainsElements, "containselements"},
    {kIsDecomposedBy, "isdecomposedby"},
    {kRelatedElements, "relatedelements"},
    {kRelatedObjects, "relatedobjects"},
};

const std::pair<OdIfcEntityType, const char*> kEntityNames[] = {
    {kIfcConversionBasedUnit, "ifcconversionbasedunit"},
    {kIfcConversionBasedUnitWithOffset, "ifcconversionbasedunitwithoffset"},
    {kIfcSIUnit, "ifcsiunit"},
};

}  // namespace

// A code missing from the table answers empty instead of failing.
OdRxValue OdIfcEntity::getAttr(OdIfcAttribute code) const {
  for (const auto& [known, name] : kAttributeNames)
    if (known == code) return getAttr(name);
  return OdRxValue();
}

// The instance type's name must equal a table entry exactly, so a subtype of a listed unit answers
// kOtherEntity.
OdIfcEntityType OdIfcEntity::type() const {
  if (!getInstanceType()) return kOtherEntity;
  for (const auto& [code, name] : kEntityNames)
    if (getInstanceType()->name().str() == name) return code;
  return kOtherEntity;
}

}  // namespace OdIfc
