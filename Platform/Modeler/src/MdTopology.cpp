// The modeler's topology: building, walking, copying and moving bodies, and their Br view.
#include "MdTopology.h"

#include "BrBrep.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeCone.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeExternalBoundedSurface.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GeSurface.h"
#include "OdError.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

namespace
{
  // Deletes each element and then empties the array, so the owner holds no pointers to freed
  // elements.
  template <class T>
  void deleteAll(OdArray<T*>& items)
  {
    for (T* p : items)
      delete p;
    items.clear();
  }

  // Only a color given by value counts; any other method, or no color attribute, answers false and
  // leaves color as it was.
  bool colorOf(const OdMdTopology& element, OdUInt32& color)
  {
    OdMdAttribPtr a = element.attributes().find(OdMdColorAttrib::desc());
    if (a.isNull())
      return false;
    const OdCmEntityColor& c = static_cast<const OdMdColorAttrib*>(a.get())->color();
    if (!c.isByColor())
      return false;
    color = c.color();
    return true;
  }

  void collect(const OdMdTopology* e, int mask, OdArray<OdMdTopology*>& out)
  {
    if (e->type() & mask)
      out.push_back(const_cast<OdMdTopology*>(e));
  }
}

// ---- topology base ----

OdArray<OdMdTopology*> OdMdTopology::getDescendantsByTypeMask(int mask) const
{
  // Faces, loops and coedges each belong to one parent and are met once, but an edge is reached
  // from each of its coedges and a vertex from each of its edges. The seen lists make each one
  // appear once, at the cost of a linear search per visit.
  OdArray<OdMdTopology*> out;
  std::vector<const OdMdTopology*> edgesSeen, verticesSeen;
  auto addEdge = [&](const OdMdEdge* e) {
    // When neither edges nor vertices are asked for, edges are not walked at all.
    if ((mask & (kEdge | kVertex)) == 0 || std::find(edgesSeen.begin(), edgesSeen.end(), e) != edgesSeen.end())
      return;
    edgesSeen.push_back(e);
    collect(e, mask, out);
    // A closed edge has the same start and end vertex, and the seen list keeps that vertex from
    // being added twice.
    for (const OdMdVertex* v : {e->startVertex(), e->endVertex()})
      if ((mask & kVertex) && std::find(verticesSeen.begin(), verticesSeen.end(), v) == verticesSeen.end())
      {
        verticesSeen.push_back(v);
        out.push_back(const_cast<OdMdVertex*>(v));
      }
  };
  auto walkFace = [&](const OdMdFace* f) {
    collect(f, mask, out);
    for (const OdMdLoop* l : f->getLoops())
    {
      collect(l, mask, out);
      for (const OdMdCoedge* c : l->coedges())
      {
        collect(c, mask, out);
        addEdge(c->edge());
      }
    }
  };
  auto walkShell = [&](const OdMdShell* s) {
    collect(s, mask, out);
    for (const OdMdFace* f : s->faces())
      walkFace(f);
  };
  auto walkComplex = [&](const OdMdComplex* c) {
    collect(c, mask, out);
    for (const OdMdShell* s : c->shells())
      walkShell(s);
  };
  switch (type())
  {
  case kBody:
  {
    const OdMdBody* b = static_cast<const OdMdBody*>(this);
    collect(b, mask, out);
    for (const OdMdComplex* c : b->complexes())
      walkComplex(c);
    for (const OdMdEdge* e : b->getFreeEdges())
      addEdge(e);
    // Free vertices have no edges and so cannot be reached through addEdge, so they are added
    // without the seen check.
    if (mask & kVertex)
      for (const OdMdVertex* v : b->getFreeVertices())
        out.push_back(const_cast<OdMdVertex*>(v));
    break;
  }
  case kComplex:
    walkComplex(static_cast<const OdMdComplex*>(this));
    break;
  case kShell:
    walkShell(static_cast<const OdMdShell*>(this));
    break;
  case kFace:
    walkFace(static_cast<const OdMdFace*>(this));
    break;
  case kLoop:
    collect(this, mask, out);
    for (const OdMdCoedge* c : static_cast<const OdMdLoop*>(this)->coedges())
    {
      collect(c, mask, out);
      addEdge(c->edge());
    }
    break;
  case kCoedge:
    collect(this, mask, out);
    addEdge(static_cast<const OdMdCoedge*>(this)->edge());
    break;
  case kEdge:
    addEdge(static_cast<const OdMdEdge*>(this));
    break;
  case kVertex:
    collect(this, mask, out);
    break;
  }
  return out;
}

// ---- vertices and edges ----

bool OdMdVertex::brPoint(OdGePoint3d& point) const
{
  point = m_point;
  return true;
}

// The edge is registered with its vertices. A closed edge is registered once in its single vertex.
OdMdEdge::OdMdEdge(OdMdBody* pBody, OdGeCurve3d* pCurve, const OdGeInterval& interval, OdMdVertex* pStart,
                   OdMdVertex* pEnd)
  : OdMdTopology(pBody), m_pCurve(pCurve), m_interval(interval), m_pStart(pStart), m_pEnd(pEnd)
{
  if (pStart)
    pStart->m_edges.push_back(this);
  if (pEnd && pEnd != pStart)
    pEnd->m_edges.push_back(this);
}

// The edge owns its curve.
OdMdEdge::~OdMdEdge()
{
  delete m_pCurve;
}

// Passing the current curve again keeps it; any other pointer deletes the old curve and takes
// ownership of the new one.
void OdMdEdge::setCurve(OdGeCurve3d* pCurve, const OdGeInterval& interval)
{
  if (pCurve != m_pCurve)
    delete m_pCurve;
  m_pCurve = pCurve;
  m_interval = interval;
}

bool OdMdEdge::getTrueColor(OdUInt32& color) const
{
  return colorOf(*this, color);
}

// The caller gets a new copy, trimmed to the edge's interval when that is bounded and left with
// the curve's own interval otherwise.
OdGeCurve3d* OdMdEdge::brCurve() const
{
  if (!m_pCurve)
    return nullptr;
  OdGeCurve3d* c = static_cast<OdGeCurve3d*>(m_pCurve->copy());
  if (m_interval.isBounded())
    c->setInterval(m_interval);
  return c;
}

// There is one entry per coedge, so a loop that uses the edge twice appears twice.
void OdMdEdge::brLoops(OdArray<OdIBrLoop*>& loops) const
{
  loops.clear();
  for (OdMdCoedge* c : m_coedges)
    loops.push_back(c->loop());
}

// ---- coedges and loops ----

OdMdCoedge::OdMdCoedge(OdMdBody* pBody, OdMdLoop* pLoop, OdMdEdge* pEdge, bool reversed, OdGeCurve2d* pCurve2d)
  : OdMdTopology(pBody), m_pLoop(pLoop), m_pEdge(pEdge), m_bReversed(reversed), m_pCurve2d(pCurve2d)
{
}

OdMdCoedge::~OdMdCoedge()
{
  delete m_pCurve2d;
}

// A coedge has no interval of its own, so its parameter curve is read over the edge's interval.
const OdGeInterval& OdMdCoedge::interval() const
{
  return m_pEdge->interval();
}

void OdMdCoedge::setCurve2d(OdGeCurve2d* pCurve)
{
  if (pCurve != m_pCurve2d)
    delete m_pCurve2d;
  m_pCurve2d = pCurve;
}

// A reversed coedge runs from the edge's end to its start.
OdMdVertex* OdMdCoedge::startVertex() const
{
  return m_bReversed ? m_pEdge->endVertex() : m_pEdge->startVertex();
}

OdMdVertex* OdMdCoedge::endVertex() const
{
  return m_bReversed ? m_pEdge->startVertex() : m_pEdge->endVertex();
}

OdArray<OdMdCoedge*> OdMdCoedge::partners() const
{
  OdArray<OdMdCoedge*> out;
  for (OdMdCoedge* c : m_pEdge->coedges())
    if (c != this)
      out.push_back(c);
  return out;
}

// Each coedge is removed from its edge's list before it is deleted, so the edge keeps no pointer
// to it. The body deletes its edges after its complexes for this reason.
OdMdLoop::~OdMdLoop()
{
  for (OdMdCoedge* c : m_coedges)
  {
    OdArray<OdMdCoedge*>& onEdge = c->edge()->m_coedges;
    for (unsigned i = 0; i < onEdge.size(); ++i)
      if (onEdge[i] == c)
      {
        onEdge.removeAt(i);
        break;
      }
  }
  deleteAll(m_coedges);
}

// The 2D curve passes to the coedge, so it is deleted when the edge is null or belongs to another
// body.
OdMdCoedge* OdMdLoop::addCoedge(OdMdEdge* pEdge, bool reversed, OdGeCurve2d* pCurve2d)
{
  if (!pEdge || pEdge->body() != body())
  {
    delete pCurve2d;
    throw OdError(eInvalidInput);
  }
  OdMdCoedge* c = new (*body()) OdMdCoedge(body(), this, pEdge, reversed, pCurve2d);
  m_coedges.push_back(c);
  pEdge->m_coedges.push_back(c);
  return c;
}

OdIBrFace* OdMdLoop::brFace() const
{
  return m_pFace;
}

// orientToLoop is true for a coedge that runs the same way as its edge.
void OdMdLoop::brEdges(OdArray<OdIBrEdge*>& edges, OdArray<bool>& orientToLoop) const
{
  edges.clear();
  orientToLoop.clear();
  for (OdMdCoedge* c : m_coedges)
  {
    edges.push_back(c->edge());
    orientToLoop.push_back(!c->isReversed());
  }
}

// The caller owns the result. It is null for an index past the coedges, for a coedge without a
// parameter curve, or when the conversion throws. The curve of a reversed coedge is reversed so
// that it runs in the loop's direction.
OdGeNurbCurve2d* OdMdLoop::brParamCurve(unsigned index) const
{
  const OdMdCoedge* c = index < m_coedges.size() ? m_coedges[index] : nullptr;
  if (!c || !c->curve2d())
    return nullptr;
  OdGeNurbCurve2d* nurb = nullptr;
  try
  {
    nurb = OdGeNurbCurve2d::convertFrom(c->curve2d(), c->interval(), OdGeContext::gTol, true);
  }
  catch (const OdError&)
  {
    return nullptr;
  }
  if (nurb && c->isReversed())
    nurb->reverseParam();
  return nurb;
}

// ---- faces, shells, complexes ----

OdMdFace::OdMdFace(OdMdBody* pBody, OdMdShell* pShell, OdGeSurface* pSurface, bool reversed)
  : OdMdTopology(pBody), m_pShell(pShell), m_pSurface(pSurface), m_bReversed(reversed)
{
}

OdMdFace::~OdMdFace()
{
  deleteAll(m_loops);
  delete m_pSurface;
}

OdMdLoop* OdMdFace::addLoop()
{
  OdMdLoop* l = new (*body()) OdMdLoop(body(), this);
  m_loops.push_back(l);
  return l;
}

void OdMdFace::setSurface(OdGeSurface* pSurface)
{
  if (pSurface != m_pSurface)
    delete m_pSurface;
  m_pSurface = pSurface;
}

// A domain set explicitly wins. Otherwise the box bounds 17 points on each bounded parameter
// curve, at steps of a sixteenth: over [0,2] these are 0, 0.125, up to 2.
OdGeUvBox OdMdFace::domain() const
{
  if (m_bDomainSet)
    return m_domain;
  OdGeUvBox box;
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  bool any = false;
  for (const OdMdLoop* l : m_loops)
    for (const OdMdCoedge* c : l->coedges())
    {
      const OdGeCurve2d* pc = c->curve2d();
      if (!pc)
        continue;
      OdGeInterval i = c->interval();
      if (!i.isBounded())
        continue;
      for (int k = 0; k <= 16; ++k)
      {
        OdGePoint2d p = pc->evalPoint(i.lowerBound() + (i.upperBound() - i.lowerBound()) * k / 16.0);
        lo[0] = std::min(lo[0], p.x);
        lo[1] = std::min(lo[1], p.y);
        hi[0] = std::max(hi[0], p.x);
        hi[1] = std::max(hi[1], p.y);
        any = true;
      }
    }
  if (any)
    return OdGeUvBox(OdGeInterval(lo[0], hi[0]), OdGeInterval(lo[1], hi[1]));
  // With no samples and no surface, the default box is returned.
  if (!m_pSurface)
    return box;
  m_pSurface->getEnvelope(box.intervals[0], box.intervals[1]);
  // Loops without parameter curves (as bodies read from files often are): a direction the surface leaves open
  // (a cylinder's height) is bounded by the parameters of the loops' edges.
  if (box.isBounded())
    return box;
  auto extend = [&](const OdGePoint3d& point) {
    const OdGePoint2d p = m_pSurface->paramOf(point);
    lo[0] = std::min(lo[0], p.x);
    lo[1] = std::min(lo[1], p.y);
    hi[0] = std::max(hi[0], p.x);
    hi[1] = std::max(hi[1], p.y);
    any = true;
  };
  // The surface's envelope is kept where it is bounded, and only an open direction is filled in
  // from the surface parameters of the edges' vertices and of 17 points along each bounded edge
  // curve.
  for (const OdMdLoop* l : m_loops)
    for (const OdMdCoedge* c : l->coedges())
    {
      const OdMdEdge* e = c->edge();
      if (!e)
        continue;
      // Vertices too: an apex is a vertex without a curve.
      for (const OdMdVertex* v : {e->startVertex(), e->endVertex()})
        if (v)
          extend(v->point());
      const OdGeInterval& i = e->interval();
      if (e->curve() && i.isBounded())
        for (int k = 0; k <= 16; ++k)
          extend(e->curve()->evalPoint(i.lowerBound() + (i.upperBound() - i.lowerBound()) * k / 16.0));
    }
  // A cone's face may close at its apex, where no edge runs.
  if (any && m_pSurface->type() == OdGe::kCone)
    extend(static_cast<const OdGeCone*>(m_pSurface)->apex());
  // For a cylinder, the angle keeps the envelope's bounds and the height is taken from the edges,
  // for example. When no point was found, the open direction stays open.
  for (int d = 0; any && d < 2; ++d)
    if (!box.intervals[d].isBounded())
      box.intervals[d] = OdGeInterval(lo[d], hi[d]);
  return box;
}

bool OdMdFace::getTrueColor(OdUInt32& color) const
{
  return colorOf(*this, color);
}

bool OdMdFace::getMaterial(OdUInt64& materialId) const
{
  OdMdAttribPtr a = attributes().find(OdMdMaterialAttrib::desc());
  if (a.isNull())
    return false;
  materialId = static_cast<const OdMdMaterialAttrib*>(a.get())->materialId();
  return true;
}

void OdMdFace::brLoops(OdArray<OdIBrLoop*>& loops) const
{
  loops.clear();
  for (OdMdLoop* l : m_loops)
    loops.push_back(l);
}

// Each call returns a new bounded wrapper around the face's surface, which the caller owns.
OdGeSurface* OdMdFace::brSurface() const
{
  if (!m_pSurface)
    return nullptr;
  return new OdGeExternalBoundedSurface(*m_pSurface);
}

OdMdShell::~OdMdShell()
{
  deleteAll(m_faces);
}

OdMdFace* OdMdShell::addFace(OdGeSurface* pSurface, bool reversed)
{
  OdMdFace* f = new (*body()) OdMdFace(body(), this, pSurface, reversed);
  m_faces.push_back(f);
  return f;
}

// Each edge gets +1 for a forward use and -1000 for a reversed use, so -999 means exactly one use
// each way. A second forward use sums to 2, and a single use to 1 or -1000, so either makes the
// shell open. Faces with no coedges at all count as closed; a shell without faces does not.
bool OdMdShell::isClosed() const
{
  std::unordered_map<const OdMdEdge*, int> uses;
  for (const OdMdFace* f : m_faces)
    for (const OdMdLoop* l : f->getLoops())
      for (const OdMdCoedge* c : l->coedges())
        uses[c->edge()] += c->isReversed() ? -1000 : 1;
  for (const auto& u : uses)
    if (u.second != -999)
      return false;
  return !uses.empty() || !m_faces.isEmpty();
}

OdMdComplex::~OdMdComplex()
{
  deleteAll(m_shells);
}

OdMdShell* OdMdComplex::addShell()
{
  OdMdShell* s = new (*body()) OdMdShell(body(), this);
  m_shells.push_back(s);
  return s;
}

// ---- bodies ----

void* OdMdTopology::operator new(size_t size, OdMdBody& body)
{
  return body.allocateElement(size);
}

OdMdBody::OdMdBody() : OdMdTopology(this) {}

// The complexes go first, since deleting their loops edits the edges' coedge lists, then the
// edges, then the vertices. The blocks are freed last, each reached through the link stored in the
// first word of the newer one.
OdMdBody::~OdMdBody()
{
  deleteAll(m_complexes);
  deleteAll(m_edges);
  deleteAll(m_vertices);
  while (m_pBlock)
  {
    void* previous = *static_cast<void**>(m_pBlock);
    ::operator delete(m_pBlock);
    m_pBlock = previous;
  }
}

// The size is rounded up to max_align_t's alignment: with an alignment of 16, a size of 40 becomes
// 48. The header is one alignment wide, so the first element stays aligned, and it holds the link
// to the previous block. A request larger than the planned block gets a block of its own size plus
// the header.
void* OdMdBody::allocateElement(size_t size)
{
  const size_t align = alignof(std::max_align_t);
  size = (size + align - 1) & ~(align - 1);
  if (size_t(m_pEnd - m_pNext) < size)
  {
    // Blocks double up to 64 KB: a small body takes one, a large one few.
    const size_t header = align;
    const size_t blockSize = std::max(m_nextBlockSize, size + header);
    // Each new block plans the next at double the size, up to 65536 bytes.
    m_nextBlockSize = std::min<size_t>(m_nextBlockSize * 2, 64 << 10);
    char* block = static_cast<char*>(::operator new(blockSize));
    *reinterpret_cast<void**>(block) = m_pBlock;
    m_pBlock = block;
    m_pNext = block + header;
    m_pEnd = block + blockSize;
  }
  void* p = m_pNext;
  m_pNext += size;
  return p;
}

// Only complexes, edges and vertices are checked, so a body holding any one of these is not empty.
bool OdMdBody::isEmpty() const
{
  return m_complexes.isEmpty() && m_edges.isEmpty() && m_vertices.isEmpty();
}

OdArray<OdMdShell*> OdMdBody::getShells() const
{
  OdArray<OdMdShell*> out;
  for (OdMdComplex* c : m_complexes)
    for (OdMdShell* s : c->shells())
      out.push_back(s);
  return out;
}

OdArray<OdMdFace*> OdMdBody::getFaces() const
{
  OdArray<OdMdFace*> out;
  for (OdMdComplex* c : m_complexes)
    for (OdMdShell* s : c->shells())
      for (OdMdFace* f : s->faces())
        out.push_back(f);
  return out;
}

OdArray<OdMdEdge*> OdMdBody::getFreeEdges() const
{
  OdArray<OdMdEdge*> out;
  for (OdMdEdge* e : m_edges)
    if (e->isFree())
      out.push_back(e);
  return out;
}

OdArray<OdMdVertex*> OdMdBody::getFreeVertices() const
{
  OdArray<OdMdVertex*> out;
  for (OdMdVertex* v : m_vertices)
    if (v->edges().isEmpty())
      out.push_back(v);
  return out;
}

OdMdComplex* OdMdBody::addComplex()
{
  OdMdComplex* c = new (*this) OdMdComplex(this);
  m_complexes.push_back(c);
  return c;
}

OdMdVertex* OdMdBody::addVertex(const OdGePoint3d& point)
{
  OdMdVertex* v = new (*this) OdMdVertex(this, point);
  m_vertices.push_back(v);
  return v;
}

// Vertices of another body are refused, and the curve, which passes to the edge, is deleted then.
OdMdEdge* OdMdBody::addEdge(OdGeCurve3d* pCurve, const OdGeInterval& interval, OdMdVertex* pStart,
                            OdMdVertex* pEnd)
{
  if ((pStart && pStart->body() != this) || (pEnd && pEnd->body() != this))
  {
    delete pCurve;
    throw OdError(eInvalidInput);
  }
  OdMdEdge* e = new (*this) OdMdEdge(this, pCurve, interval, pStart, pEnd);
  m_edges.push_back(e);
  return e;
}

// The check is exact, with zero tolerance. Vertices, edge curves and face surfaces are moved in
// place; parameter curves and any domain set are left as they are.
void OdMdBody::transformBy(const OdGeMatrix3d& xfm)
{
  // Bodies read from data without a placement come with the identity: nothing moves.
  if (xfm.isIdentity(OdGeTol(0.0, 0.0)))
    return;
  for (OdMdVertex* v : m_vertices)
    v->setPoint(xfm * v->point());
  for (OdMdEdge* e : m_edges)
    if (e->m_pCurve)
      e->m_pCurve->transformBy(xfm);
  for (OdMdFace* f : getFaces())
    if (f->m_pSurface)
    {
      // Surfaces keep their parameterisation, so the parameter curves stay valid.
      f->m_pSurface->transformBy(xfm);
    }
}

// Vertices are copied before edges and edges before coedges, because each new element is found
// through vmap or emap from the one it refers to. An attribute is copied only when its copy policy
// is set.
std::unique_ptr<OdMdBody> OdMdBody::copy() const
{
  std::unique_ptr<OdMdBody> b(new OdMdBody);
  auto copyAttribs = [](const OdMdTopology& from, OdMdTopology& to) {
    for (const OdMdAttribPtr& a : from.attributes().all())
    {
      if (!a->copyPolicy())
        continue;
      to.attributes().add(odMdCopyAttrib(a.get()));
    }
  };
  copyAttribs(*this, *b);
  std::unordered_map<const OdMdVertex*, OdMdVertex*> vmap;
  std::unordered_map<const OdMdEdge*, OdMdEdge*> emap;
  for (const OdMdVertex* v : m_vertices)
  {
    OdMdVertex* nv = b->addVertex(v->point());
    copyAttribs(*v, *nv);
    vmap[v] = nv;
  }
  for (const OdMdEdge* e : m_edges)
  {
    OdGeCurve3d* c = e->curve() ? static_cast<OdGeCurve3d*>(e->curve()->copy()) : nullptr;
    OdMdEdge* ne = b->addEdge(c, e->interval(), e->startVertex() ? vmap[e->startVertex()] : nullptr,
                              e->endVertex() ? vmap[e->endVertex()] : nullptr);
    copyAttribs(*e, *ne);
    emap[e] = ne;
  }
  for (const OdMdComplex* c : m_complexes)
  {
    OdMdComplex* nc = b->addComplex();
    copyAttribs(*c, *nc);
    for (const OdMdShell* s : c->shells())
    {
      OdMdShell* ns = nc->addShell();
      copyAttribs(*s, *ns);
      for (const OdMdFace* f : s->faces())
      {
        OdGeSurface* sf = f->surface() ? static_cast<OdGeSurface*>(f->surface()->copy()) : nullptr;
        OdMdFace* nf = ns->addFace(sf, f->isReversed());
        copyAttribs(*f, *nf);
        // A domain is copied only when it was set; otherwise the copy computes its own domain in
        // the same way.
        if (f->m_bDomainSet)
          nf->setDomain(f->m_domain);
        for (const OdMdLoop* l : f->getLoops())
        {
          OdMdLoop* nl = nf->addLoop();
          copyAttribs(*l, *nl);
          for (const OdMdCoedge* ce : l->coedges())
          {
            OdGeCurve2d* pc = ce->curve2d() ? static_cast<OdGeCurve2d*>(ce->curve2d()->copy()) : nullptr;
            OdMdCoedge* nce = nl->addCoedge(emap[ce->edge()], ce->isReversed(), pc);
            copyAttribs(*ce, *nce);
          }
        }
      }
    }
  }
  return b;
}

void OdMdBody::brep(OdBrBrep& brep) const
{
  brep.set(const_cast<OdMdBody*>(this));
}

void OdMdBody::brFaces(OdArray<OdIBrFace*>& faces) const
{
  faces.clear();
  for (OdMdFace* f : getFaces())
    faces.push_back(f);
}

// Shells without faces are skipped, and the complex index counts only complexes that gave a shell.
// A first complex with only empty shells and a second with two shells give complexOf = [0, 0].
void OdMdBody::brShells(std::vector<OdArray<OdIBrFace*> >& shells, std::vector<int>& complexOf) const
{
  shells.clear();
  complexOf.clear();
  int complex = 0;
  for (const OdMdComplex* c : m_complexes)
  {
    bool used = false;
    for (const OdMdShell* s : c->shells())
    {
      if (s->faces().isEmpty())
        continue;
      shells.emplace_back();
      for (OdMdFace* f : s->faces())
        shells.back().push_back(f);
      complexOf.push_back(complex);
      used = true;
    }
    complex += used ? 1 : 0;
  }
}

void OdMdBody::brEdges(OdArray<OdIBrEdge*>& edges) const
{
  edges.clear();
  for (OdMdEdge* e : m_edges)
    edges.push_back(e);
}

// The index is 1-based over getFaces order for type 1, edges for type 2 and vertices for type 3.
// An index below 1 or past the count, or any other type, gives null.
OdIBrEntity* OdMdBody::brSubEntity(int type, OdGsMarker index) const
{
  if (index < 1)
    return nullptr;
  switch (type)
  {
  case 1:
  {
    OdArray<OdMdFace*> faces = getFaces();
    return index <= (OdGsMarker)faces.size() ? faces[(unsigned)index - 1] : nullptr;
  }
  case 2:
    return index <= (OdGsMarker)m_edges.size() ? m_edges[(unsigned)index - 1] : nullptr;
  case 3:
    return index <= (OdGsMarker)m_vertices.size() ? m_vertices[(unsigned)index - 1] : nullptr;
  default:
    return nullptr;
  }
}

// This is the inverse of brSubEntity, with the same numbering, and answers 0 when the entity is
// not found.
OdGsMarker OdMdBody::brSubIndex(const OdIBrEntity* pEntity) const
{
  if (!pEntity)
    return 0;
  switch (pEntity->brSubentType())
  {
  case 1:
  {
    OdArray<OdMdFace*> faces = getFaces();
    for (unsigned i = 0; i < faces.size(); ++i)
      if (static_cast<const OdIBrEntity*>(faces[i]) == pEntity)
        return i + 1;
    return 0;
  }
  case 2:
    for (unsigned i = 0; i < m_edges.size(); ++i)
      if (static_cast<const OdIBrEntity*>(m_edges[i]) == pEntity)
        return i + 1;
    return 0;
  case 3:
    for (unsigned i = 0; i < m_vertices.size(); ++i)
      if (static_cast<const OdIBrEntity*>(m_vertices[i]) == pEntity)
        return i + 1;
    return 0;
  default:
    return 0;
  }
}

// The B-rep views of the topology belong to the body that holds it.
OdIBrFile* OdMdVertex::brFile() const
{
  return body();
}

OdIBrFile* OdMdEdge::brFile() const
{
  return body();
}

OdIBrFile* OdMdLoop::brFile() const
{
  return body();
}

OdIBrFile* OdMdFace::brFile() const
{
  return body();
}
