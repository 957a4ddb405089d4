// Entities of one kind picked out of a whole model, with one cast per class instead of one per entity.
#pragma once

#include <unordered_map>

#include <ifcpp/model/BuildingObject.h>

namespace IfcFrontEnd {

// Answers an entity as a T when its class is T or derives from it. Whether a class does is told by a cast of its
// first entity and remembered by the class's name (one string per class) for the thread's later loads: a failed
// cast across IFC++'s deep, multiply inherited classes costs, for each of a model's many entities, as much as
// reading the entity, and a small file's classes are mostly met once.
template <typename T>
class ClassSieve {
 public:
  T* operator()(BuildingEntity* entity) {
    if (!entity) return nullptr;
    thread_local std::unordered_map<const char*, bool> kinds;
    auto [slot, fresh] = kinds.try_emplace(entity->className(), false);
    if (fresh) slot->second = dynamic_cast<T*>(entity) != nullptr;
    return slot->second ? dynamic_cast<T*>(entity) : nullptr;
  }
};

}  // namespace IfcFrontEnd
