// What the SDAI stand-in knows of IFC++'s classes, from the table generated out of IFC++'s headers, and the
// model behind an OdDAI::Model.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <ifcpp/model/AttributeObject.h>
#include <ifcpp/model/BuildingObject.h>

#include "DaiModel.h"
#include "IfcFile.h"

class BuildingModel;
class GeometryConverter;

namespace IfcFrontEnd {
struct ReadModel;
}

namespace OdIfcStandIn {

struct ModelData {
  std::shared_ptr<BuildingModel> model;
  // The composed geometry of the products, placed in model coordinates; null before the compose.
  std::shared_ptr<GeometryConverter> geometry;
  // The representation contexts drawn (their STEP numbers); empty: all.
  std::vector<int> contexts;
  // Curves the load rewrote: their id and the class the file gave them.
  std::unordered_map<int, std::string> fileClasses;
  OdAnsiString schema;
  bool ifc2x3 = false;
};

// What a read file holds.
struct FileData {
  OdDAI::ModelPtr model;
  // What the front end read, for the compose; null for a file made over a model read elsewhere.
  std::shared_ptr<IfcFrontEnd::ReadModel> read;
  // The services that read the file, while they live: their meter counts the compose.
  std::weak_ptr<OdIfcHostAppServices*> services;
  OdArray<OdDAIObjectId> contexts;
  bool composed = false;
};

// A model over IFC++'s, for the schema the file names.
OdDAI::ModelPtr makeModel(std::shared_ptr<BuildingModel> model, std::unordered_map<int, std::string> fileClasses,
                          const std::string& schema);

// A file over IFC++'s model, as a reading leaves it (not composed).
OdIfcFilePtr makeFile(std::shared_ptr<BuildingModel> model, std::unordered_map<int, std::string> fileClasses,
                      const std::string& schema, std::shared_ptr<GeometryConverter> geometry = nullptr);

// Turns a value of a defined type into an OdRxValue carrying the type's lower-case name.
using ValueReaderFunction = OdRxValue (*)(const BuildingObject& value, const OdAnsiString& typeName,
                                          const OdDAI::Model* model);

struct InverseNames {
  const char* className;
  const char* names;  // in schema order, separated by commas
};

struct ValueReader {
  const char* className;
  ValueReaderFunction read;
};

extern const InverseNames kInverseNames[];
extern const size_t kInverseNameCount;
extern const ValueReader kValueReaders[];
extern const size_t kValueReaderCount;

template <class T>
OdRxValue readValue(const BuildingObject& object, const OdAnsiString& typeName, const OdDAI::Model*) {
  auto* typed = dynamic_cast<const T*>(&object);
  if (!typed) return OdRxValue();
  using V = std::decay_t<decltype(typed->m_value)>;
  if constexpr (std::is_same_v<V, double>) return OdRxValue::fromReal(typed->m_value, typeName);
  else if constexpr (std::is_same_v<V, int>) return OdRxValue::fromInteger(typed->m_value, typeName);
  else if constexpr (std::is_same_v<V, bool>) return OdRxValue::fromBoolean(typed->m_value, typeName);
  else if constexpr (std::is_same_v<V, std::wstring>) return OdRxValue::fromString(OdString(typed->m_value), typeName);
  else return OdRxValue::fromLogical(typed->m_value == LOGICAL_TRUE ? 1 : typed->m_value == LOGICAL_FALSE ? 0 : 2, typeName);
}

// An enumeration by its name, as the file writes it between dots.
OdRxValue enumerationValue(const BuildingObject& object, const OdAnsiString& typeName);

template <class T>
OdRxValue readEnum(const BuildingObject& object, const OdAnsiString& typeName, const OdDAI::Model*) {
  return enumerationValue(object, typeName);
}

template <class T>
OdRxValue readNumberList(const BuildingObject& object, const OdAnsiString& typeName, const OdDAI::Model*) {
  auto* typed = dynamic_cast<const T*>(&object);
  std::vector<OdRxValue> members;
  if (typed)
    for (auto number : typed->m_vec) {
      if constexpr (std::is_same_v<decltype(number), double>) members.push_back(OdRxValue::fromReal(number));
      else members.push_back(OdRxValue::fromInteger(number));
    }
  return OdRxValue::fromAggr(std::make_shared<OdDAI::Aggr>(std::move(members)));
}

template <class T>
OdRxValue readEntityList(const BuildingObject& object, const OdAnsiString&, const OdDAI::Model* model) {
  auto* typed = dynamic_cast<const T*>(&object);
  std::vector<OdRxValue> members;
  if (typed)
    for (const auto& entity : typed->m_vec)
      members.push_back(entity ? OdRxValue::fromId(OdDAIObjectId(model, static_cast<OdUInt64>(entity->m_entity_id)))
                               : OdRxValue());
  return OdRxValue::fromAggr(std::make_shared<OdDAI::Aggr>(std::move(members)));
}

}  // namespace OdIfcStandIn
