// What an entity keeps beyond its typed fields: the type name as read, the fields after the known ones, pattern fields.
#pragma once

#include "AcisArena.h"
#include "AcisGeometry.h"
#include "AcisIO.h"

namespace ACIS
{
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
    EntityArena::release(pattern);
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
  // The pattern fields of geometry and topology, when they are not the default.
  struct Pattern
  {
    Entity* holder = nullptr;
    int index = -1;
  };
  Pattern* pattern = nullptr;
  Pattern& makePattern(EntityArena* arena)
  {
    if (!pattern)
      pattern = new (EntityArena::allocateFrom(arena, sizeof(Pattern))) Pattern;
    return *pattern;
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
