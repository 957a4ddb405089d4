// Kind hierarchy of the entity enumeration: which kinds each kind counts as.
#pragma once
#include "Ge/Ge.h"

namespace GeKinds
{
  // Whether an entity of kind type is also of kind kind (itself or one of its bases).
  bool isKindOf(OdGe::EntityId type, OdGe::EntityId kind);
}
