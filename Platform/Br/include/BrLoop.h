// OdBrLoop: a loop of a face.
#pragma once

#include "BrEntity.h"

class OdBrFace;

class OdBrLoop : public OdBrEntity
{
public:
  OdBrLoop() = default;
  bool getFace(OdBrFace& face) const;
  // Told from the loop's turn in its face's parameters: the face's outer boundary (exterior) runs round the face's
  // normal, a hole (interior) against it; a loop that encloses no area there (one winding round a closed surface)
  // is unclassified.
  BrLoopType getType() const;

protected:
  int handleType() const override { return -1; }
  friend class OdBrImplAccess;
};
