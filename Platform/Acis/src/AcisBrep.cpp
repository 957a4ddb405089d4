// The ACIS entities seen through the B-rep traversal interfaces.
#include "AcisFileImpl.h"

#include "Ge/GeCurve3d.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeSurface.h"

#include <unordered_map>
#include <unordered_set>

namespace ACIS
{

// Bodies placed alike share their placement; bodies placed apart have none in common, and the view gives out their
// geometry placed.
bool File::brGetTransformation(OdGeMatrix3d& xfm) const
{
  // When bodies are placed apart no shared matrix is reported and xfm is left unchanged; the
  // faces, edges and vertices then apply their own placement through ownPlacement.
  if (FileImpl::placedPerBody(*this))
    return false;
  Body* b = GetBody();
  // A file without a body, or a body without a transform, also gives false with xfm unchanged.
  if (!b || !b->GetTransform())
    return false;
  xfm = b->GetTransform()->matrix();
  return true;
}

void File::brFaces(OdArray<OdIBrFace*>& faces) const
{
  // The output is cleared and refilled on each call, in the order of FileImpl's sub-entity list.
  const FileImpl::SubEntities& subs = FileImpl::subIds(*this);
  faces.clear();
  for (Face* f : subs.faces)
    faces.push_back(f);
}

void File::brEdges(OdArray<OdIBrEdge*>& edges) const
{
  const FileImpl::SubEntities& subs = FileImpl::subIds(*this);
  edges.clear();
  for (Edge* e : subs.edges)
    edges.push_back(e);
}

// Faces are grouped by shell in the order each shell is first met, and complexOf[i] is the index
// of shell i's lump, also numbered by first appearance. Example: faces f1 (shell A, lump L), f2
// (shell B, lump L), f3 (shell A) give shells [[f1, f3], [f2]] and complexOf [0, 0]. Faces with no
// shell fall into one group keyed by null, with a null lump.
void File::brShells(std::vector<OdArray<OdIBrFace*> >& shells, std::vector<int>& complexOf) const
{
  const FileImpl::SubEntities& subs = FileImpl::subIds(*this);
  shells.clear();
  complexOf.clear();
  std::unordered_map<const Shell*, size_t> shellIndex;
  std::unordered_map<const Lump*, int> lumpIndex;
  for (Face* f : subs.faces)
  {
    const Shell* shell = f->GetShell();
    auto found = shellIndex.find(shell);
    if (found == shellIndex.end())
    {
      const Lump* lump = shell ? shell->GetLump() : nullptr;
      auto l = lumpIndex.find(lump);
      if (l == lumpIndex.end())
        l = lumpIndex.emplace(lump, int(lumpIndex.size())).first;
      // shells.size() before emplace_back is the index the new shell takes.
      found = shellIndex.emplace(shell, shells.size()).first;
      shells.emplace_back();
      complexOf.push_back(l->second);
    }
    shells[found->second].push_back(f);
  }
}

OdIBrEntity* File::brSubEntity(int type, OdGsMarker index) const
{
  // Type 1 is a face, 2 an edge and 3 a vertex; any other type gives null.
  Entity* e = GetEntBySubId(type, OdInt64(index));
  switch (type)
  {
  case 1: return static_cast<Face*>(e);
  case 2: return static_cast<Edge*>(e);
  case 3: return static_cast<Vertex*>(e);
  default: return nullptr;
  }
}

OdGsMarker File::brSubIndex(const OdIBrEntity* pEntity) const
{
  // A null entity gives 0.
  return pEntity ? FileImpl::subIndex(*this, pEntity) : 0;
}

namespace
{
// One more than the file's entity count, or 100000 without a file, caps the walks over linked
// loops and coedges so that a chain that never closes cannot loop forever.
size_t limitOf(const Entity* e)
{
  return e->file() ? e->file()->entities().size() + 1 : 100000;
}
} // namespace

// The topology's B-rep view belongs to the file that holds it.
OdIBrFile* Face::brFile() const
{
  return file();
}

OdIBrFile* Loop::brFile() const
{
  return file();
}

OdIBrFile* Edge::brFile() const
{
  return file();
}

OdIBrFile* Vertex::brFile() const
{
  return file();
}

void Face::brLoops(OdArray<OdIBrLoop*>& loops) const
{
  loops.clear();
  size_t n = 0, limit = limitOf(this);
  // Loops follow GetNext until null, and at most limit of them are taken.
  for (Loop* l = m_pLoop; l && n < limit; l = l->GetNext(), ++n)
    loops.push_back(l);
}

OdGeSurface* Face::brSurface() const
{
  OdGeSurface* surface = getGeSurface();
  OdGeMatrix3d own;
  // ownPlacement fills own only when the entity carries its own placement; the surface is then
  // moved in place before it is returned.
  if (surface && file() && FileImpl::ownPlacement(*file(), this, own))
    surface->transformBy(own);
  return surface;
}

bool Face::brOrientToSurface() const
{
  // m_bReversed set means the face runs against its surface's normal.
  return !m_bReversed;
}

OdIBrFace* Loop::brFace() const
{
  return m_pFace;
}

void Loop::brEdges(OdArray<OdIBrEdge*>& edges, OdArray<bool>& orientToLoop) const
{
  edges.clear();
  orientToLoop.clear();
  size_t n = 0, limit = limitOf(this);
  Coedge* c = m_pStart;
  // The coedges are walked by GetNext until the ring returns to m_pStart, ends in null or reaches
  // the limit; coedges without an edge are skipped, so edges and orientToLoop stay the same
  // length.
  while (c && n++ < limit)
  {
    if (c->GetEdge())
    {
      edges.push_back(c->GetEdge());
      orientToLoop.push_back(!c->isReversed());
    }
    c = c->GetNext();
    if (c == m_pStart)
      break;
  }
}

OdGeCurve3d* Edge::brCurve() const
{
  OdGeCurve3d* curve = getGeCurve();
  OdGeMatrix3d own;
  if (curve && file() && FileImpl::ownPlacement(*file(), this, own))
    curve->transformBy(own);
  return curve;
}

bool Edge::brOrientToCurve() const
{
  return !m_bReversed;
}

OdIBrVertex* Edge::brVertex(bool start) const
{
  return start ? m_pStart : m_pEnd;
}

void Edge::brLoops(OdArray<OdIBrLoop*>& loops) const
{
  loops.clear();
  size_t n = 0, limit = limitOf(this);
  Coedge* c = m_pCoedge;
  // The partner ring gives one loop per coedge that has one; the walk ends back at m_pCoedge, at
  // null or at the limit.
  while (c && n++ < limit)
  {
    if (Loop* l = c->GetLoop())
      loops.push_back(l);
    c = c->GetPartner();
    if (c == m_pCoedge)
      break;
  }
}

bool Vertex::brPoint(OdGePoint3d& point) const
{
  // A vertex without a position gives false and is not transformed.
  if (!getPosition(point))
    return false;
  OdGeMatrix3d own;
  if (file() && FileImpl::ownPlacement(*file(), this, own))
    point.transformBy(own);
  return true;
}

} // namespace ACIS
