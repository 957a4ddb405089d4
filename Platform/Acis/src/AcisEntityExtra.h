// What an entity keeps beyond its typed fields: the type name as read, the fields after the known ones, pattern fields.
#pragma once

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
    if (ownsName)
      delete typeName;
  }

  std::string_view name() const { return typeName ? std::string_view(*typeName) : std::string_view(); }
  void setTypeName(std::string_view name, const std::string* shared)
  {
    const std::string* named = shared ? shared : new std::string(name);
    if (ownsName)
      delete typeName;
    ownsName = !shared;
    typeName = named;
  }

  // The type name as read: shared by the entities of that type, or owned here.
  const std::string* typeName = nullptr;
  PackedTokens tail;
  // The pattern fields of geometry and topology, when they are not the default.
  Entity* pattern = nullptr;
  int patternIndex = -1;
  bool ownsName = false;
};

// The one copy of a type name that entities share; null once enough names are kept (the rest are held per entity).
const std::string* sharedTypeName(std::string_view name);

} // namespace io

struct SubtypeData::Tokens
{
  io::PackedTokens list;
};

} // namespace ACIS
