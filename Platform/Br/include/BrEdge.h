// OdBrEdge: an edge of a brep.
#pragma once

#include "BrEntity.h"
#include "CmColorBase.h"

class OdBrVertex;
class OdGeCurve3d;
class OdGeNurbCurve3d;

class OdBrEdge : public OdBrEntity
{
public:
  OdBrEdge() = default;
  // The edge's curve bounded to the edge, running with the curve; the caller deletes it. Null without a curve.
  OdGeCurve3d* getCurve() const;
  // The edge's curve as a NURBS curve.
  bool getCurveAsNurb(OdGeNurbCurve3d& nurb) const;
  // False when the edge runs against its curve.
  bool getOrientToCurve() const;
  // The colour: by colour for a true colour, else by its colour index; false without one.
  bool getColor(OdCmEntityColor& color) const;
  // The vertex where the edge starts (1) and ends (2).
  bool getVertex1(OdBrVertex& vertex) const;
  bool getVertex2(OdBrVertex& vertex) const;

protected:
  int handleType() const override { return 2; }
  friend class OdBrImplAccess;
};
