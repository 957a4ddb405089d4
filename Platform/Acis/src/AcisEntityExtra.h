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
  std::string typeName;
  PackedTokens tail;
};

} // namespace io

struct SubtypeData::Tokens
{
  io::PackedTokens list;
};

} // namespace ACIS
