// The arguments of the most numerous kinds of entity, read straight from the file's text into IFC++'s entities.
#pragma once

#include <cstddef>
#include <map>
#include <string_view>

#include <ifcpp/model/BuildingObject.h>

namespace IfcFrontEnd {

using EntityMap = std::map<int, shared_ptr<BuildingEntity>>;

// Reads an entity's arguments, given without their parentheses and `count` of them, into what IFC++'s class
// would make of them. False, leaving the entity as it was, for any text it does not take exactly as it stands
// (unset or odd values, missing references, strings IFC++ decodes, other argument counts): IFC++ then reads
// that entity itself, with its own results and reports.
using DirectReader = bool (*)(BuildingEntity& entity, std::string_view arguments, size_t count, const EntityMap& map);

// The reader of the entity's class; null for the classes only IFC++ reads.
DirectReader DirectReaderOf(const BuildingEntity& entity);

}  // namespace IfcFrontEnd
