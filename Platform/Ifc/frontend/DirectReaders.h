// The arguments of the most numerous kinds of entity, read straight from the file's text into IFC++'s entities.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include <ifcpp/model/BuildingObject.h>

namespace IfcFrontEnd {

class EntityArena;

using EntityMap = std::map<int, shared_ptr<BuildingEntity>>;

// The entities references name: IFC++'s map and, when the ids are about as many as the entities (as files
// number them), a table of the same entities by id, looked up in one step instead of down the map's tree.
class EntityIndex {
 public:
  explicit EntityIndex(const EntityMap& map);
  // The table given instead of one made from the map: the entity of each id at its place, null for none.
  EntityIndex(const EntityMap& map, std::vector<const shared_ptr<BuildingEntity>*> byId);

  const EntityMap& map() const { return map_; }
  // The entity with the id; null for none.
  const shared_ptr<BuildingEntity>* find(long long id) const;
  // The table of entities by id, taken away (empty when there was none): find then looks in the map.
  std::vector<const shared_ptr<BuildingEntity>*> takeTable() { return std::exchange(byId_, {}); }

 private:
  const EntityMap& map_;
  std::vector<const shared_ptr<BuildingEntity>*> byId_;
};

// What one thread's reading keeps from entity to entity: the entities references name, the arena the values it
// makes go to (null for the heap), and where the classes references are cast to lie in the entities they name,
// which a dynamic cast through IFC++'s virtual bases finds at a cost above reading the rest of an entity.
class DirectReading {
 public:
  DirectReading(const EntityIndex& entities, EntityArena* arena);
  DirectReading(const DirectReading&) = delete;
  DirectReading& operator=(const DirectReading&) = delete;

  const EntityIndex& entities() const { return entities_; }
  EntityArena* arena() const { return arena_; }

  // Where `to` lies in an object of class `from`, found by `cast` (the offset, or kNoCast) when the pair is new.
  static constexpr std::ptrdiff_t kNoCast = PTRDIFF_MIN;
  template <typename Cast>
  std::ptrdiff_t offset(const std::type_info& to, const std::type_info& from, Cast&& cast) {
    const uint64_t key = (reinterpret_cast<uintptr_t>(&to) * 0x9E3779B97F4A7C15ull) ^
                         (reinterpret_cast<uintptr_t>(&from) * 0xC2B2AE3D27D4EB4Full);
    Offset& slot = offsets_[key >> 56];
    if (slot.to != &to || slot.from != &from) slot = {&to, &from, cast()};
    return slot.offset;
  }

 private:
  struct Offset {
    const std::type_info* to = nullptr;
    const std::type_info* from = nullptr;
    std::ptrdiff_t offset = 0;
  };
  // The offsets are the same in every load: each thread keeps one table of them for all its readings. A
  // file's pairs of classes are a few dozen; one that meets another's slot is only cast again.
  using Offsets = std::array<Offset, 256>;
  static Offsets& threadOffsets();

  const EntityIndex& entities_;
  EntityArena* const arena_;
  Offsets& offsets_;
};

// Reads an entity's arguments, given without their parentheses and `count` of them, into what IFC++'s class
// would make of them. With fitCount, as for files of the IFC2X schemas, missing arguments are unset and extra
// ones dropped, as IFC++ has them; otherwise the count must be the class's. False, leaving the entity as it
// was, for any text it does not take exactly as it stands (unset or odd values, missing references,
// malformed strings, references of the wrong type, other argument counts): IFC++ then reads that entity itself,
// with its own results and reports.
using DirectReader = bool (*)(BuildingEntity& entity, std::string_view arguments, size_t count, bool fitCount,
                              DirectReading& reading);

// Whether a list attribute of the entity holds an empty entry, as IFC++'s reader leaves for a reference to a
// missing instance or to one of the wrong type.
using EmptyEntryCheck = bool (*)(const BuildingEntity& entity);

// What is known of a class whose arguments are read straight from the text.
struct DirectKind {
  DirectReader read;
  EmptyEntryCheck emptyEntry;
  // Takes the empty entries out of the entity's lists.
  void (*dropEmpty)(BuildingEntity& entity);
  // A new entity of the class, with its count of owners in one block, in the arena (null: on the heap); the
  // readers make the values they read in their reading's arena too.
  shared_ptr<BuildingEntity> (*make)(EntityArena* arena);
};

// The kind of the entity's class; null for the classes only IFC++ reads.
const DirectKind* DirectKindOf(const BuildingEntity& entity);

// The kind of the class a file names in capitals, where IFC++ makes that class of the name; null otherwise.
const DirectKind* DirectKindNamed(std::string_view upperName);

}  // namespace IfcFrontEnd
