// OdBrFace: a face of a brep.
#pragma once

#include "BrEntity.h"
#include "CmColorBase.h"
#include "Ge/Ge.h"

class OdGeSurface;

class OdBrFace : public OdBrEntity
{
public:
  OdBrFace() = default;
  // The face's surface (an external bounded surface over the face's own surface); the caller deletes it.
  OdGeSurface* getSurface() const;
  // The kind of the face's own surface (25 plane, 29 sphere ...).
  OdBrErrorStatus getSurfaceType(OdGe::EntityId& type) const;
  // False when the face's normal is opposite to its surface's.
  bool getOrientToSurface() const;
  // The colour: by colour for a true colour, else by its colour index; false without one.
  bool getColor(OdCmEntityColor& color) const;

protected:
  int handleType() const override { return 1; }
  friend class OdBrImplAccess;
};
