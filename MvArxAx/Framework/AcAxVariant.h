// A VARIANT owned by a scope (internal).
#pragma once

#include "OleAuto.h"

// Cleared when it goes.
struct OwnedVariant
{
  OwnedVariant() { VariantInit(&v); }
  ~OwnedVariant() { VariantClear(&v); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
  VARIANT v;
};
