// Allocation under the fault-injection hook and string copies, shared by the OLE stand-in.
#pragma once

#include <cstddef>

#include "OleFaults.h"
#include "OleTypes.h"

namespace OleDetail {
// Null when the hook makes allocations fail or memory runs out.
void* allocate(size_t bytes);
void release(void* p);
// A copy of the string with all its bytes, null for null; E_OUTOFMEMORY when it cannot be made.
HRESULT copyString(BSTR from, BSTR& to);
}  // namespace OleDetail
