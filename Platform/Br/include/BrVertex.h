// OdBrVertex: a vertex of a brep.
#pragma once

#include "BrEntity.h"
#include "Ge/GePoint3d.h"

class OdBrVertex : public OdBrEntity
{
public:
  OdBrVertex() = default;
  OdGePoint3d getPoint() const;

protected:
  int handleType() const override { return 3; }
  friend class OdBrImplAccess;
};
