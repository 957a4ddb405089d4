// ACIS::File::audit: consistency of the entity graph (owners, loops, partners, vertices), with fixes where allowed.
#include "AcisFileImpl.h"

#include <unordered_map>
#include <unordered_set>

namespace ACIS
{
namespace
{

// run first indexes coedges by their edge and edges by their vertices. It then finds and, when
// fixing, drops unused edges before checking each live entity in turn, and finally adds the
// geometry gaps. m_found and m_fixed count what problem reported.
class Auditor
{
public:
  // Fixing needs an info object that asks for it; without one, problems are only counted.
  Auditor(File& f, ABAuditInfo* info) : m_file(f), m_info(info), m_fix(info && info->fixErrors()) {}

  bool run();

private:
  // One problem: fixed when the fix is known and allowed.
  void problem(const Entity* e, const char* what, bool fixable, const std::function<void()>& fix = {})
  {
    // A problem counts as fixed only when it is fixable, fixing is allowed and a fix is given. The
    // empty lambda given for unused edges is a non-empty std::function, so those count as fixed
    // while dropOrphans does the work.
    bool fixed = fixable && m_fix && fix;
    if (fixed)
      fix();
    ++m_found;
    m_fixed += fixed;
    if (m_info)
    {
      // An entity the fix drops is named by its type alone: it is erased when the audit ends.
      const Entity* named = fixed && m_orphans.count(e) ? nullptr : e;
      reportAuditError(m_info, named, OdString(e ? e->fullTypeName().c_str() : "ACIS data"), OdString(what),
                       OdString("Invalid"), OdString(fixed ? "Fixed" : "Not fixed"));
      m_info->addErrorsFound(1);
      if (fixed)
        m_info->addErrorsFixed(1);
    }
  }
  // An entity passes only when it belongs to this file and is not marked deleted.
  bool inFile(const Entity* e) const { return e && e->file() == &m_file && !e->isDeleted(); }
  void checkPointers(Entity* e);
  void checkLoop(Loop* loop);
  void checkCoedge(Coedge* c);
  void checkEdge(Edge* e);
  void checkVertex(Vertex* v);
  void checkAttribs(Entity* e);
  void dropOrphans(const std::vector<Edge*>& orphans);

  File& m_file;
  ABAuditInfo* m_info;
  bool m_fix;
  int m_found = 0;
  int m_fixed = 0;
  // This caps every walk along a chain. A chain that loops without returning to its start stops
  // after the entity count plus one steps. It is set at the top of run.
  size_t m_limit = 0;
  std::unordered_map<const Edge*, std::vector<Coedge*>> m_coedgesOfEdge;
  std::unordered_map<const Vertex*, std::vector<Edge*>> m_edgesOfVertex;
  std::unordered_set<const Entity*> m_orphans;
  // Set by dropOrphans so that run erases the deleted entities once, at its end.
  bool m_dropped = false;
};

// Kinds of entity that exist only for those that use them: dropped with the last of their users.
bool servesItsUsers(const Entity* e)
{
  return e->isKind(Vertex::kKind) || e->isKind(Point::kKind) || e->isKind(Curve::kKind) || e->isKind(PCurve::kKind);
}

Vertex* startOf(const Coedge* c)
{
  const Edge* e = c->GetEdge();
  // A reversed coedge runs from its edge's end to its start. For example, on an edge from A to B a
  // reversed coedge starts at B, and endOf gives A.
  return e ? (c->isReversed() ? e->GetEnd() : e->GetStart()) : nullptr;
}

Vertex* endOf(const Coedge* c)
{
  const Edge* e = c->GetEdge();
  return e ? (c->isReversed() ? e->GetStart() : e->GetEnd()) : nullptr;
}

void Auditor::checkPointers(Entity* e)
{
  std::vector<Entity*> ptrs;
  FileImpl::pointersOf(e, ptrs);
  for (Entity* p : ptrs)
    if (p && !inFile(p))
      problem(e, "points to an entity outside the data", false);
}

void Auditor::checkAttribs(Entity* e)
{
  Attrib* prev = nullptr;
  size_t n = 0;
  // The n <= m_limit bound ends the walk on an attribute chain that cycles.
  for (Attrib* a = e->GetAttrib(); a && n <= m_limit; a = a->GetNext(), ++n)
  {
    if (a->GetOwner() != e)
      problem(a, "attribute owner does not hold it", true, [a, e] { a->setLinks(a->GetNext(), a->GetPrev(), e); });
    // prev follows the walk, so the first attribute's back pointer must be null and each later one
    // must name the attribute before it.
    if (a->GetPrev() != prev)
      problem(a, "attribute chain back pointer wrong", true, [a, prev] { a->setLinks(a->GetNext(), prev, a->GetOwner()); });
    prev = a;
  }
}

void Auditor::checkLoop(Loop* loop)
{
  Coedge* start = loop->GetStart();
  if (!start)
  {
    problem(loop, "loop without coedges", false);
    return;
  }
  Coedge* c = start;
  size_t n = 0;
  do
  {
    Coedge* next = c->GetNext();
    if (!next)
    {
      problem(c, "loop is not closed", false);
      return;
    }
    // The fix sets the previous pointer, which GetNext(true) is compared against here.
    if (next->GetNext(true) != c)
      problem(next, "coedge previous pointer does not match", true, [next, c] { next->SetPrev(c); });
    if (c->GetOwner() != loop)
      problem(c, "coedge does not belong to its loop", true, [c, loop] { c->SetOwner(loop); });
    Vertex* a = endOf(c);
    Vertex* b = startOf(next);
    // Ends are compared only when both vertices are known, and a mismatch has no fix.
    if (a && b && a != b)
      problem(c, "coedge end vertex does not match the start of the next coedge", false);
    c = next;
    // Running past m_limit means the next pointers enter a cycle that never returns to the loop's
    // first coedge.
    if (++n > m_limit)
    {
      problem(loop, "loop is not closed", false);
      return;
    }
  } while (c != start);
}

void Auditor::checkCoedge(Coedge* c)
{
  Edge* e = c->GetEdge();
  if (!e)
  {
    problem(c, "coedge without edge", false);
    return;
  }
  Coedge* p = c->GetPartner();
  // A coedge with no partner is accepted.
  if (!p)
    return;
  if (p->GetEdge() != e)
  {
    problem(c, "coedge partner lies on another edge", false);
    return;
  }
  // Partners form a ring around their edge.
  Coedge* q = p;
  size_t n = 0;
  // The walk starts at the partner and must come back to c. For two coedges, c→p→c ends with q ==
  // c. A null partner, or hitting the limit, leaves q != c.
  while (q && q != c && ++n <= m_limit)
    q = q->GetPartner();
  if (q != c)
    problem(c, "coedge partners do not form a ring", false);
}

void Auditor::checkEdge(Edge* e)
{
  // The lookup creates an empty list for an edge that no coedge uses. The fix is offered only when
  // some coedge uses the edge, and it points the edge at the first such coedge.
  const std::vector<Coedge*>& users = m_coedgesOfEdge[e];
  Coedge* c = e->GetCoedge();
  if (!c || c->GetEdge() != e)
  {
    Coedge* use = users.empty() ? nullptr : users.front();
    problem(e, "edge coedge pointer does not use the edge", use != nullptr, [e, use] { e->SetCoedge(use); });
  }
  // An edge without a curve is accepted only when its start and end are the same vertex.
  if (!e->GetCurve() && e->GetStart() != e->GetEnd())
    problem(e, "edge without curve between distinct vertices", false);
  if (!e->GetStart() || !e->GetEnd())
    problem(e, "edge without vertex", false);
}

void Auditor::checkVertex(Vertex* v)
{
  const std::vector<Edge*>& edges = m_edgesOfVertex[v];
  Edge* e = v->GetEdge();
  // An edge pointer to a deleted edge counts as none, so the vertex is pointed at a live edge that
  // ends at it.
  if (e && e->isDeleted())
    e = nullptr;
  if (!e || (e->GetStart() != v && e->GetEnd() != v))
  {
    Edge* use = edges.empty() ? nullptr : edges.front();
    problem(v, "vertex edge pointer does not end at the vertex", use != nullptr, [v, use] { v->SetEdge(use); });
  }
  if (!v->GetPoint())
    problem(v, "vertex without point", false);
}

// Edges that no coedge uses (left behind by some writers) go, with the curves, vertices, points and attributes that
// nothing else uses; a vertex that stays and pointed at one of them points at an edge it keeps.
void Auditor::dropOrphans(const std::vector<Edge*>& orphans)
{
  std::unordered_set<Entity*> dropped;
  std::vector<Entity*> ptrs;
  auto drop = [&](Entity* e) {
    // Each entity is marked once. Its attributes are marked with it, within the chain limit.
    if (!dropped.insert(e).second)
      return;
    e->markDeleted();
    size_t n = 0;
    for (Attrib* a = e->GetAttrib(); a && n <= m_limit; a = a->GetNext(), ++n)
      if (dropped.insert(a).second)
        a->markDeleted();
  };
  for (Edge* e : orphans)
    drop(e);
  // What the dropped entities use goes when nothing that stays uses it, round by round (a vertex, then its point).
  for (size_t round = 0; round < 4; ++round)
  {
    std::unordered_set<Entity*> candidates;
    for (Entity* d : dropped)
    {
      ptrs.clear();
      FileImpl::pointersOf(d, ptrs);
      for (Entity* p : ptrs)
        if (p && !dropped.count(p) && inFile(p) && servesItsUsers(p))
          candidates.insert(p);
    }
    if (candidates.empty())
      break;
    std::unordered_set<Entity*> used;
    // Any live entity outside the dropped set that points at a candidate keeps it, except an
    // attribute owned by that candidate.
    for (Entity* e : m_file.entities())
    {
      if (e->isDeleted() || dropped.count(e))
        continue;
      // A candidate's own attributes do not keep it.
      const Attrib* a = kind_cast<Attrib>(e);
      ptrs.clear();
      FileImpl::pointersOf(e, ptrs);
      for (Entity* p : ptrs)
        if (p && p != e && candidates.count(p) && !(a && a->GetOwner() == p))
          used.insert(p);
    }
    bool any = false;
    for (Entity* c : candidates)
      if (!used.count(c))
      {
        drop(c);
        any = true;
      }
    if (!any)
      break;
  }
  // A vertex that survives but still names a dropped edge is pointed at another live edge that
  // ends at it. With none left, it is left as is.
  for (Edge* e : orphans)
    for (Vertex* v : {e->GetStart(), e->GetEnd()})
      if (v && !v->isDeleted() && v->GetEdge() == e)
        for (Edge* other : m_edgesOfVertex[v])
          if (!other->isDeleted())
          {
            v->SetEdge(other);
            break;
          }
  m_dropped = true;
}

bool Auditor::run()
{
  // The limit is set before any walk that uses it.
  m_limit = m_file.entities().size() + 1;
  for (Entity* e : m_file.entities())
  {
    if (e->isDeleted())
      continue;
    if (Coedge* c = dynamic_cast<Coedge*>(e))
    {
      if (c->GetEdge())
        m_coedgesOfEdge[c->GetEdge()].push_back(c);
    }
    else if (Edge* ed = dynamic_cast<Edge*>(e))
    {
      for (Vertex* v : {ed->GetStart(), ed->GetEnd()})
        if (v)
          m_edgesOfVertex[v].push_back(ed);
    }
  }
  // Edges that no coedge uses and nothing else names but their own attributes and vertices.
  std::vector<Edge*> orphans;
  std::unordered_set<const Entity*> unused;
  for (Entity* e : m_file.entities())
    if (Edge* ed = kind_cast<Edge>(e))
      if (!ed->isDeleted() && m_coedgesOfEdge.find(ed) == m_coedgesOfEdge.end())
        unused.insert(ed);
  if (!unused.empty())
  {
    std::vector<Entity*> ptrs;
    std::unordered_set<const Entity*> named;
    for (Entity* e : m_file.entities())
    {
      // Vertices are skipped so that an unused edge's own end vertices pointing back at it do not
      // count as naming it.
      if (e->isDeleted() || e->isKind(Vertex::kKind))
        continue;
      const Attrib* a = kind_cast<Attrib>(e);
      ptrs.clear();
      FileImpl::pointersOf(e, ptrs);
      for (Entity* p : ptrs)
        if (p != e && unused.count(p) && !(a && a->GetOwner() == p))
          named.insert(p);
    }
    for (Entity* e : m_file.entities())
      if (unused.count(e) && !named.count(e))
        orphans.push_back(static_cast<Edge*>(e));
  }
  for (Edge* ed : orphans)
  {
    m_orphans.insert(ed);
    // Each unused edge is reported first. When fixing is off, the edge is still skipped by
    // checkEdge below, so it is reported only once.
    problem(ed, "edge that no coedge uses", true, [] {});
  }
  if (m_fix && !orphans.empty())
    dropOrphans(orphans);
  // Entities dropped above are marked deleted and are passed over in this pass.
  for (Entity* e : m_file.entities())
  {
    if (e->isDeleted())
      continue;
    checkPointers(e);
    checkAttribs(e);
    if (Body* b = dynamic_cast<Body*>(e))
    {
      size_t n = 0;
      for (Lump* l = b->GetLump(); l && n <= m_limit; l = l->GetNext(), ++n)
        if (l->GetBody() != b)
          problem(l, "lump does not point to its body", true, [l, b] { l->SetBody(b); });
    }
    else if (Lump* l = dynamic_cast<Lump*>(e))
    {
      size_t n = 0;
      for (Shell* s = l->GetShell(); s && n <= m_limit; s = s->GetNext(), ++n)
        if (s->GetLump() != l)
          problem(s, "shell does not point to its lump", true, [s, l] { s->SetLump(l); });
    }
    else if (Shell* s = dynamic_cast<Shell*>(e))
    {
      size_t n = 0;
      for (Face* f = s->GetFace(); f && n <= m_limit; f = f->GetNext(), ++n)
        if (f->GetShell() != s)
          problem(f, "face does not point to its shell", true, [f, s] { f->SetShell(s); });
    }
    else if (Face* f = dynamic_cast<Face*>(e))
    {
      if (!f->GetSurface())
        problem(f, "face without surface", false);
      size_t n = 0;
      for (Loop* l = f->GetLoop(); l && n <= m_limit; l = l->GetNext(), ++n)
        if (l->GetFace() != f)
          problem(l, "loop does not point to its face", true, [l, f] { l->SetFace(f); });
    }
    else if (Loop* l = dynamic_cast<Loop*>(e))
      checkLoop(l);
    else if (Coedge* c = dynamic_cast<Coedge*>(e))
      checkCoedge(c);
    else if (Edge* ed = dynamic_cast<Edge*>(e))
    {
      if (!m_orphans.count(ed))
        checkEdge(ed);
    }
    else if (Vertex* v = dynamic_cast<Vertex*>(e))
      checkVertex(v);
  }
  // Geometry gaps are reported with no fix.
  std::vector<FileImpl::GeometryGap> gaps;
  FileImpl::findGeometryGaps(m_file, gaps);
  for (const FileImpl::GeometryGap& gap : gaps)
    problem(gap.entity, gap.what.c_str(), false);
  // Deleted entities are erased once, after every check has run.
  if (m_dropped)
    m_file.EraseDeletedEntities();
  if (m_info && m_found > m_fixed)
    m_info->setDiscard(true);
  // The result is true only when every problem found was fixed; for example, 3 found with 2 fixed
  // gives false, and the info is set to discard.
  return m_found == m_fixed;
}

} // namespace

bool File::audit(ABAuditInfo* pAuditInfo)
{
  // Fixes may relink the topology.
  ++m_generation;
  Auditor a(*this, pAuditInfo);
  bool clean = a.run();
  // A generation read during the audit differs from the one that holds after it.
  ++m_generation;
  return clean;
}

} // namespace ACIS
