// Allocation shared by the OLE stand-in, under the fault-injection hook.
#pragma once

#include <cstddef>

#include "OleFaults.h"

namespace OleDetail {
// Null when the hook makes allocations fail or memory runs out.
void* allocate(size_t bytes);
void release(void* p);
}  // namespace OleDetail
