// OdBrLoop: a loop of a face.
#pragma once

#include "BrEntity.h"

class OdBrFace;

class OdBrLoop : public OdBrEntity
{
public:
  OdBrLoop() = default;
  bool getFace(OdBrFace& face) const;

protected:
  int handleType() const override { return -1; }
  friend class OdBrImplAccess;
};
