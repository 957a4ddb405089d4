// Building topology in a file: vertices, edges on lines and ellipses, faces with loops and partnered coedges.
#pragma once

#include "AcisArena.h"
#include "AcisFile.h"

class OdGeCurve3d;

#include <unordered_map>
#include <utility>
#include <vector>

namespace ACIS
{

class AcisBuilder
{
public:
  explicit AcisBuilder(File& f) : m_file(f) {}

  // A body with one lump and one shell; faces made afterwards go into that shell.
  Body* startBody();
  Vertex* vertex(double x, double y, double z);
  // A straight edge from a to b, running with its line.
  Edge* lineEdge(Vertex* a, Vertex* b);
  // A closed edge around an ellipse, starting and ending at one vertex on the major axis.
  Edge* ellipseEdge(const double centre[3], const double normal[3], const double major[3], double ratio);
  // An edge from a to b along any curve (ellipses and lines kept as such, others as exact NURBS).
  Edge* curveEdge(const OdGeCurve3d& curve, Vertex* a, Vertex* b);
  Face* face(Surface* s, bool reversed);
  // A loop of coedges (edge, reversed against it) on the face; partners are linked across faces.
  Loop* loop(Face* f, const std::vector<std::pair<Edge*, bool>>& coedges);
  // A planar face through the points (in loop order, counterclockwise seen from outside).
  Face* planarFace(const std::vector<Vertex*>& ring);

  Shell* shell() const { return m_pShell; }

private:
  Edge* sharedLine(Vertex* a, Vertex* b, bool& reversed);

  File& m_file;
  // The entities made lie together, in the order made (written in that order too).
  EntityArena m_arena{0, true};
  Body* m_pBody = nullptr;
  Shell* m_pShell = nullptr;
  Face* m_pLastFace = nullptr;
  std::unordered_map<const Edge*, Coedge*> m_lastCoedge;
  struct PairHash
  {
    size_t operator()(const std::pair<Vertex*, Vertex*>& p) const
    {
      return std::hash<Vertex*>()(p.first) * 31 + std::hash<Vertex*>()(p.second);
    }
  };
  std::unordered_map<std::pair<Vertex*, Vertex*>, Edge*, PairHash> m_lines;
};

} // namespace ACIS
