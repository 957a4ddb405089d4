// The host's ARX error status; 0 is success. The statuses the automation server names by number have names here.
#pragma once

#include <cstdint>

namespace Acad
{
enum ErrorStatus : int32_t
{
  eOk = 0,
  eNotApplicable = 2,
  eNullObjectPointer = 15,
  eNullObjectId = 16,
  eNoDatabase = 124,
  eNoDocument = 330,
};
}
