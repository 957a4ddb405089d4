// The traversers of a brep: faces and edges of the brep, loops of a face, edges of a loop, loops of an edge.
#pragma once

#include "BrBrep.h"
#include "BrEdge.h"
#include "BrFace.h"
#include "BrLoop.h"
#include "BrVertex.h"

// Common walking state: a list taken when the traverser is set, and a position in it.
class OdBrTraverser
{
public:
  virtual ~OdBrTraverser() {}
  bool isNull() const { return !m_bSet; }
  bool done() const { return m_pos >= m_items.size(); }
  OdBrErrorStatus next();
  OdBrErrorStatus restart();

protected:
  OdArray<OdIBrEntity*> m_items;
  unsigned int m_pos = 0;
  bool m_bSet = false;
};

class OdBrBrepFaceTraverser : public OdBrTraverser
{
public:
  OdBrErrorStatus setBrep(const OdBrBrep& brep);
  OdBrFace getFace() const;
};

class OdBrBrepEdgeTraverser : public OdBrTraverser
{
public:
  OdBrErrorStatus setBrep(const OdBrBrep& brep);
  OdBrEdge getEdge() const;
};

class OdBrFaceLoopTraverser : public OdBrTraverser
{
public:
  OdBrErrorStatus setFace(const OdBrFace& face);
  OdBrLoop getLoop() const;
};

class OdBrLoopEdgeTraverser : public OdBrTraverser
{
public:
  OdBrErrorStatus setLoop(const OdBrLoop& loop);
  OdBrEdge getEdge() const;
  // Whether the current edge runs with the loop.
  bool getEdgeOrientToLoop() const;
  // The current edge's curve in the face's parameters as a NURBS curve running with the loop; false when the data
  // keeps no parameter curve for it.
  bool getParamCurveAsNurb(OdGeNurbCurve2d& nurb) const;

private:
  OdIBrLoop* m_pLoop = nullptr;
  OdArray<bool> m_orient;
};

class OdBrEdgeLoopTraverser : public OdBrTraverser
{
public:
  OdBrErrorStatus setEdge(const OdBrEdge& edge);
  OdBrLoop getLoop() const;
};
