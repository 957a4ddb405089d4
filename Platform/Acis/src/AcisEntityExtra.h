// What an entity keeps beyond its typed fields: the type name as read, the fields after the known ones, pattern fields.
#pragma once

#include "AcisArena.h"
#include "AcisGeometry.h"
#include "AcisIO.h"

namespace ACIS
{
struct Box;

namespace io
{

struct EntityExtra
{
  EntityExtra() = default;
  EntityExtra(const EntityExtra&) = delete;
  EntityExtra& operator=(const EntityExtra&) = delete;
  // From the heap, or from the arena of a read; delete frees either.
  static void* operator new(size_t size);
  static void* operator new(size_t size, EntityArena& arena);
  static void operator delete(void* p);
  static void operator delete(void* p, EntityArena& arena);

  ~EntityExtra()
  {
    if (m_name & kOwned)
      delete typeName();
    if (rare)
      EntityArena::release(rare->box);
    EntityArena::release(rare);
  }

  // The type name as read (empty: the class's own).
  std::string_view name() const
  {
    const std::string* n = typeName();
    return n ? std::string_view(*n) : std::string_view();
  }
  // Shares the name, or holds a copy of it when shared is null.
  void setTypeName(std::string_view name, const std::string* shared)
  {
    const std::string* named = shared ? shared : new std::string(name);
    if (m_name & kOwned)
      delete typeName();
    m_name = reinterpret_cast<uintptr_t>(named) | (shared ? 0 : kOwned);
  }

  PackedTokens tail;
  // Fields nearly always at their defaults, kept here rather than in every entity: the pattern fields of geometry and
  // topology, the history id, the box of a topological entity (from the arena when read; freed with the extras).
  struct Rare
  {
    Entity* holder = nullptr;
    int index = -1;
    int histId = -1;
    Box* box = nullptr;
  };
  Rare* rare = nullptr;
  Rare& makeRare(EntityArena* arena)
  {
    if (!rare)
      rare = new (EntityArena::allocateFrom(arena, sizeof(Rare))) Rare;
    return *rare;
  }
  // The pattern fields back at their defaults.
  void clearPattern()
  {
    if (rare)
    {
      rare->holder = nullptr;
      rare->index = -1;
    }
  }

private:
  static constexpr uintptr_t kOwned = 1;  // the name is a copy held here
  const std::string* typeName() const { return reinterpret_cast<const std::string*>(m_name & ~kOwned); }
  uintptr_t m_name = 0;
};

// The one copy of a type name that entities share; null once enough names are kept (the rest are held per entity).
const std::string* sharedTypeName(std::string_view name);

} // namespace io

struct SubtypeData::Tokens
{
  io::PackedTokens list;
};

} // namespace ACIS
