// What the stages of the geometry conveyor read while they draw: the traits in effect.
#ifndef OD_GI_CONVEYOR_CONTEXT_H
#define OD_GI_CONVEYOR_CONTEXT_H

#include "GiSubEntityTraitsData.h"

class OdGiConveyorContext
{
public:
  virtual ~OdGiConveyorContext() = default;
  // Updated at each primitive, before the primitive reaches the next stage.
  virtual const OdGiSubEntityTraitsData& effectiveTraits() const = 0;
};

#endif
