// Entities of one kind picked out of a whole model, with one cast per class instead of one per entity.
#pragma once

#include <unordered_map>

#include <ifcpp/model/BuildingObject.h>

#include "frontend/EntityCast.h"

namespace IfcFrontEnd {

// Answers an entity as a T when its class is T or derives from it. Whether a class does is told by a cast of its
// first entity and remembered by the class's name (one string per class) for the thread's later loads: a failed
// cast across IFC++'s deep, multiply inherited classes costs, for each of a model's many entities, as much as
// reading the entity, and a small file's classes are mostly met once.
// A sieve is used on the thread that made it; models list entities of one class in runs, so the last class's
// answer is kept at hand.
template <typename T>
class ClassSieve {
 public:
  T* operator()(BuildingEntity* entity) {
    if (!entity) return nullptr;
    const char* name = entity->className();
    if (name != lastName_) {
      auto [slot, fresh] = kinds_.try_emplace(name, false);
      if (fresh) slot->second = dynamic_cast<T*>(entity) != nullptr;
      lastName_ = name;
      lastAnswer_ = slot->second;
    }
    return lastAnswer_ ? EntityCast<T>(entity) : nullptr;
  }

 private:
  static std::unordered_map<const char*, bool>& threadKinds() {
    thread_local std::unordered_map<const char*, bool> kinds;
    return kinds;
  }

  std::unordered_map<const char*, bool>& kinds_ = threadKinds();
  const char* lastName_ = nullptr;
  bool lastAnswer_ = false;
};

}  // namespace IfcFrontEnd
