// The grid counts of multiple inserts as the expressions of the member table (EntityMembers.txt) take them.
#pragma once

#include "OleTypes.h"
#include "OdaDefs.h"

// A count of columns or rows: 1 to 65535, else E_INVALIDARG (rather than keeping its low 16 bits).
inline OdUInt16 AcAxGridCount(long count)
{
  if (count < 1 || count > 0xFFFF)
    throw HRESULT(E_INVALIDARG);
  return static_cast<OdUInt16>(count);
}
