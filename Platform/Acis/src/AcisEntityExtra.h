// What an entity keeps beyond its typed fields: the type name as read and the fields after the known ones.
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

  // The type name as read: shared by the entities of that type, or held here.
  std::string_view typeName;
  std::string ownTypeName;
  PackedTokens tail;

  void setTypeName(std::string_view name, const std::string* shared)
  {
    if (shared)
      typeName = *shared;
    else
    {
      ownTypeName.assign(name);
      typeName = ownTypeName;
    }
  }
};

// The one copy of a type name that entities share; null once enough names are kept (the rest are held per entity).
const std::string* sharedTypeName(std::string_view name);

} // namespace io

struct SubtypeData::Tokens
{
  io::PackedTokens list;
};

} // namespace ACIS
