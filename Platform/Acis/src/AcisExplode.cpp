// Taking bodies apart (copies of faces, explosion into pieces) and making planar regions from curves.
#include "AcisBuilder.h"
#include "AcisEntityExtra.h"
#include "AcisFileImpl.h"

#include "Ge/GeCircArc3d.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeInterval.h"
#include "Ge/GeKnotVector.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve3d.h"
#include "OdError.h"

#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace ACIS
{
namespace
{
// Shifts ellipse parameters by a quarter turn when the axes are swapped.
const double kHalfPi = 1.57079632679489661923;

// Maps each source entity to its position in the list being copied; cloneIndex reads it through
// the writer's context pointer.
struct CloneMap
{
  std::unordered_map<const Entity*, int64_t> index;
};

int64_t cloneIndex(const Entity* e, const void* ctx)
{
  const CloneMap* m = static_cast<const CloneMap*>(ctx);
  auto it = m->index.find(e);
  // Entities outside the copied list get -1. adoptFace later fills the links this leaves empty.
  return it == m->index.end() ? -1 : it->second;
}
} // namespace

std::vector<Entity*> FileImpl::cloneEntities(const std::vector<Entity*>& src, File& dst)
{
  CloneMap map;
  std::vector<Entity*> copies;
  // Every copy is created before any record is read, so each index a pointer can carry already has
  // a target.
  for (size_t i = 0; i < src.size(); ++i)
  {
    map.index[src[i]] = int64_t(i);
    copies.push_back(dst.add(createEntity(src[i]->fullTypeName())));
  }
  for (size_t i = 0; i < src.size(); ++i)
  {
    io::TokenList tokens;
    // Writing at kMaxVersion carries every versioned field, and the token reader reads back at the
    // same version.
    std::unique_ptr<io::Writer> w(io::newTokenWriter(io::kMaxVersion, tokens, &cloneIndex, &map, false));
    src[i]->write(*w);
    io::TokenReader r(tokens, io::kMaxVersion);
    copies[i]->read(r);
    r.endRecord();
    // The resolver hands back the copy at the written index and reports its kinds for the pointer
    // kind check.
    r.resolvePointers(nullptr, [&](int64_t index, int64_t, uint32_t& kinds) {
      kinds = copies[size_t(index)]->kinds();
      return copies[size_t(index)];
    });
  }
  return copies;
}

namespace
{
void addWithAttribs(Entity* e, std::vector<Entity*>& out, std::unordered_set<Entity*>& seen, size_t limit)
{
  // Entities already seen, and null, are skipped, so shared edges, vertices and geometry are
  // copied once. Attributes follow their owner, capped at limit.
  if (!e || !seen.insert(e).second)
    return;
  out.push_back(e);
  size_t n = 0;
  for (Attrib* a = e->GetAttrib(); a && n++ < limit; a = a->GetNext())
    if (seen.insert(a).second)
      out.push_back(a);
}

// The face with its loops, coedges, edges, vertices and geometry (attributes included).
std::vector<Entity*> faceParts(Face* face, size_t limit)
{
  // The face is always the first entry; copyFace relies on this when it takes copies.front().
  std::vector<Entity*> out;
  std::unordered_set<Entity*> seen;
  addWithAttribs(face, out, seen, limit);
  addWithAttribs(face->GetSurface(), out, seen, limit);
  size_t nl = 0;
  for (Loop* l = face->GetLoop(); l && nl++ < limit; l = l->GetNext())
  {
    addWithAttribs(l, out, seen, limit);
    Coedge* c = l->GetStart();
    size_t nc = 0;
    while (c && nc++ < limit)
    {
      addWithAttribs(c, out, seen, limit);
      addWithAttribs(c->GetPCurve(), out, seen, limit);
      if (Edge* e = c->GetEdge())
      {
        addWithAttribs(e, out, seen, limit);
        addWithAttribs(e->GetCurve(), out, seen, limit);
        for (Vertex* v : {e->GetStart(), e->GetEnd()})
          if (v)
          {
            addWithAttribs(v, out, seen, limit);
            addWithAttribs(v->GetPoint(), out, seen, limit);
          }
      }
      c = c->GetNext();
      // Coedges form a ring, so the walk stops on returning to the start. The count limit ends it
      // otherwise.
      if (c == l->GetStart())
        break;
    }
  }
  return out;
}

// Gives a copied face a body of its own and mends the links that pointed outside the copy.
void adoptFace(File& dst, Face* face)
{
  // startBody gives a new body whose shell takes the face as its only face.
  AcisBuilder b(dst);
  b.startBody();
  Shell* shell = b.shell();
  face->SetNext(nullptr);
  face->SetShell(shell);
  shell->SetFace(face);
  face->setDoubleSided(true);
  face->clearBox();
  // Collects the coedges that use each edge inside the copy, and one edge per vertex.
  std::unordered_map<Edge*, std::vector<Coedge*>> uses;
  std::unordered_map<Vertex*, Edge*> edgeOfVertex;
  size_t limit = dst.entities().size() + 1, nl = 0;
  for (Loop* l = face->GetLoop(); l && nl++ < limit; l = l->GetNext())
  {
    Coedge* c = l->GetStart();
    size_t nc = 0;
    while (c && nc++ < limit)
    {
      if (Edge* e = c->GetEdge())
      {
        uses[e].push_back(c);
        for (Vertex* v : {e->GetStart(), e->GetEnd()})
          if (v)
            edgeOfVertex.emplace(v, e);
      }
      c = c->GetNext();
      if (c == l->GetStart())
        break;
    }
  }
  for (auto& u : uses)
  {
    std::vector<Coedge*>& list = u.second;
    for (size_t i = 0; i < list.size(); ++i)
      list[i]->SetPartner(list.size() > 1 ? list[(i + 1) % list.size()] : nullptr);
    // An edge whose coedge link was left empty by the copy takes its first use.
    if (!u.first->GetCoedge())
      u.first->SetCoedge(list.front());
  }
  // emplace keeps the first edge seen for each vertex. Only vertices without an edge link take it.
  for (auto& v : edgeOfVertex)
    if (!v.first->GetEdge())
      v.first->SetEdge(v.second);
}
} // namespace

bool File::copyFace(const OdDbSubentId& id, File*& pNewFile) const
{
  // pNewFile is null on every failure path.
  pNewFile = nullptr;
  if (id.type() != OdDb::kFaceSubentType)
    return false;
  Face* face = static_cast<Face*>(GetEntBySubId(1, OdInt64(id.index())));
  if (!face)
    return false;
  std::unique_ptr<File> out(new File);
  // The copy keeps the source's version and units.
  out->m_version = m_version;
  out->m_mmPerUnit = m_mmPerUnit;
  std::vector<Entity*> copies = FileImpl::cloneEntities(faceParts(face, m_entities.size() + 1), *out);
  adoptFace(*out, static_cast<Face*>(copies.front()));
  // Bodies placed apart give out their faces placed.
  OdGeMatrix3d own;
  if (FileImpl::ownPlacement(*this, face, own) && out->GetBody())
    out->GetBody()->TransformBy(own);
  // The file is handed to the caller only after it is complete.
  pNewFile = out.release();
  return true;
}

bool File::Explode(OdArray<File*>& pieces, OdArray<OdGeCurve3d*>& curves, OdArray<OdGePoint3d>& points) const
{
  if (!GetBody())
    return false;
  FileImpl::SubEntities subs;
  FileImpl::collectSubEntities(*this, subs);
  const int kind = bodyType();
  std::unordered_set<const Edge*> inFaces(subs.edges.begin(), subs.edges.end());
  // A single face of a body kind other than 2 yields its edge curves instead of pieces.
  if (subs.faces.size() == 1 && kind != 2)
  {
    for (Edge* e : subs.edges)
      if (OdGeCurve3d* c = e->brCurve())
        curves.push_back(c);
  }
  else
  {
    for (size_t i = 0; i < subs.faces.size(); ++i)
    {
      File* piece = nullptr;
      // Face markers are passed from 1 up to the face count.
      if (copyFace(OdDbSubentId(OdDb::kFaceSubentType, OdGsMarker(i + 1)), piece))
        pieces.push_back(piece);
    }
  }
  // Wire edges and lone vertices.
  std::unordered_set<const Vertex*> used;
  // Edges outside every face become curves. All edge ends are noted so that only lone vertices
  // become points.
  for (Entity* e : m_entities)
  {
    Edge* edge = dynamic_cast<Edge*>(e);
    if (!edge || edge->isDeleted())
      continue;
    used.insert(edge->GetStart());
    used.insert(edge->GetEnd());
    if (!inFaces.count(edge))
      if (OdGeCurve3d* c = edge->getGeCurve())
        curves.push_back(c);
  }
  for (Entity* e : m_entities)
  {
    Vertex* v = dynamic_cast<Vertex*>(e);
    OdGePoint3d p;
    if (v && !v->isDeleted() && !used.count(v) && v->getPosition(p))
      points.push_back(p);
  }
  // Returns true even when nothing was produced.
  return true;
}

// ---------------------------------------------------------------------------------------------

Edge* AcisBuilder::curveEdge(const OdGeCurve3d& curve, Vertex* a, Vertex* b)
{
  OdGeInterval range;
  curve.getInterval(range);
  double t0 = range.lowerBound(), t1 = range.upperBound();
  Curve* made = nullptr;
  const OdGe::EntityId type = curve.type();
  // Line segments become a line edge between a and b, without the curve's parameters.
  if (type == OdGe::kLineSeg3d)
    return lineEdge(a, b);
  if (type == OdGe::kCircArc3d || type == OdGe::kEllipArc3d)
  {
    OdGeEllipArc3d arc = type == OdGe::kCircArc3d ? OdGeEllipArc3d(static_cast<const OdGeCircArc3d&>(curve))
                                                   : static_cast<const OdGeEllipArc3d&>(curve);
    OdGeVector3d major = arc.majorAxis() * arc.majorRadius(), minor = arc.minorAxis() * arc.minorRadius();
    double ratio = arc.minorRadius() / arc.majorRadius();
    // When the minor radius is larger, the axes swap. Radii 1 and 2 give a ratio of 2, which
    // becomes 0.5 with the longer axis as major. A start of pi/2 then becomes 0.
    if (ratio > 1)
    {
      // The larger axis becomes the major one; parameters move back a quarter turn.
      major = minor;
      ratio = 1 / ratio;
      t0 -= kHalfPi;
      t1 -= kHalfPi;
    }
    EllipseCurve* e = m_file.add(new EllipseCurve);
    OdGeVector3d n = arc.normal().normal();
    for (int i = 0; i < 3; ++i)
    {
      e->centre[i] = arc.center()[i];
      e->normal[i] = n[i];
      e->major[i] = major[i];
    }
    e->ratio = ratio;
    made = e;
  }
  else
  {
    // Other curve types go through NURBS. A curve that cannot be converted gives no edge.
    std::unique_ptr<OdGeNurbCurve3d> n(OdGeNurbCurve3d::convertFrom(&curve));
    if (!n)
      return nullptr;
    int degree;
    bool rational, periodic;
    OdGeKnotVector knots;
    OdGePoint3dArray cps;
    OdGeDoubleArray weights;
    n->getDefinitionData(degree, rational, periodic, knots, cps, weights);
    NurbsCurveData data;
    data.degree = degree;
    data.rational = rational;
    data.periodic = periodic;
    for (int i = 0; i < knots.length(); ++i)
      data.knots.push_back(knots[i]);
    for (const OdGePoint3d& p : cps)
      data.points.insert(data.points.end(), {p.x, p.y, p.z});
    if (rational)
      for (double w : weights)
        data.weights.push_back(w);
    IntCurve* ic = m_file.add(new IntCurve);
    ic->setNurbs(data);
    // The edge's parameters come from the NURBS curve, not from the source interval.
    t0 = n->startParam();
    t1 = n->endParam();
    made = ic;
  }
  Edge* e = m_file.add(new Edge);
  e->SetVertices(a, b);
  e->setParams(t0, t1);
  e->SetCurve(made);
  // Vertices without an edge link take this edge.
  if (!a->GetEdge())
    a->SetEdge(e);
  if (!b->GetEdge())
    b->SetEdge(e);
  return e;
}

bool File::CreateFromCurves(const OdArray<OdGeCurve3d*>& curves, bool bFlag)
{
  (void)bFlag;
  // An empty list or a null curve is refused before anything changes.
  if (curves.isEmpty())
    return false;
  for (const OdGeCurve3d* c : curves)
    if (!c)
      return false;
  const double tol = 1e-6;
  // Follow the chain: each curve runs from where the previous one ended, either way round.
  std::vector<bool> backwards;
  std::vector<OdGePoint3d> starts;
  OdGePoint3d first, here;
  for (unsigned i = 0; i < curves.size(); ++i)
  {
    OdGeInterval range;
    curves[i]->getInterval(range);
    // Unbounded curves have no end points to chain.
    if (!range.isBounded())
      return false;
    OdGePoint3d s = curves[i]->evalPoint(range.lowerBound()), e = curves[i]->evalPoint(range.upperBound());
    bool back = false;
    if (i == 0)
    {
      // The first curve's direction follows from the second.
      if (curves.size() > 1)
      {
        OdGeInterval r2;
        curves[1]->getInterval(r2);
        OdGePoint3d s2 = curves[1]->evalPoint(r2.lowerBound()), e2 = curves[1]->evalPoint(r2.upperBound());
        // The first curve is reversed only when its end touches neither end of the second and its
        // start does. With (0,0) to (1,0) followed by (0,0) to (0,1), the start matches, so back
        // is true and first is (1,0).
        back = !(e.distanceTo(s2) < tol || e.distanceTo(e2) < tol) && (s.distanceTo(s2) < tol || s.distanceTo(e2) < tol);
      }
      first = back ? e : s;
    }
    else if (s.distanceTo(here) < tol)
      back = false;
    else if (e.distanceTo(here) < tol)
      back = true;
    else
      return false;
    backwards.push_back(back);
    starts.push_back(back ? e : s);
    here = back ? s : e;
  }
  // The chain must close within the tolerance.
  if (here.distanceTo(first) >= tol)
    return false;
  // The plane through sampled points; its normal makes the chain run counterclockwise.
  std::vector<OdGePoint3d> ring;
  for (unsigned i = 0; i < curves.size(); ++i)
  {
    OdGeInterval range;
    curves[i]->getInterval(range);
    // Sixteen samples per curve, f running from 0 to 15/16, so each curve's end, which is the next
    // curve's start, is not repeated. Reversed curves are sampled from 1 down to 1/16.
    for (int k = 0; k < 16; ++k)
    {
      double f = double(k) / 16;
      if (backwards[i])
        f = 1 - f;
      ring.push_back(curves[i]->evalPoint(range.lowerBound() + f * (range.upperBound() - range.lowerBound())));
    }
  }
  OdGeVector3d n(0, 0, 0);
  OdGePoint3d centre(0, 0, 0);
  for (size_t i = 0; i < ring.size(); ++i)
  {
    const OdGePoint3d& p = ring[i];
    const OdGePoint3d& q = ring[(i + 1) % ring.size()];
    // Newell's method: the summed vector is normal to the sampled polygon, and its length is twice
    // the enclosed area.
    n.x += (p.y - q.y) * (p.z + q.z);
    n.y += (p.z - q.z) * (p.x + q.x);
    n.z += (p.x - q.x) * (p.y + q.y);
    centre += p.asVector() / double(ring.size());
  }
  double area = n.length();
  // Also refuses NaN, as the comparison is false.
  if (!(area > 1e-12))
    return false;
  n /= area;
  double size = 0;
  for (const OdGePoint3d& p : ring)
    size = std::max(size, p.distanceTo(centre));
  // Every sample must lie within tol of the plane, scaled by the ring's radius when that exceeds
  // 1.
  for (const OdGePoint3d& p : ring)
    if (std::fabs((p - centre).dotProduct(n)) > tol * std::max(1.0, size))
      return false;

  // The old contents are deleted only after every check has passed.
  for (Entity* e : m_entities)
    e->markDeleted();
  EraseDeletedEntities();
  AcisBuilder b(*this);
  b.startBody();
  std::vector<Vertex*> vertices;
  for (const OdGePoint3d& p : starts)
    vertices.push_back(b.vertex(p.x, p.y, p.z));
  std::vector<std::pair<Edge*, bool>> coedges;
  for (unsigned i = 0; i < curves.size(); ++i)
  {
    Vertex* a = vertices[i];
    // The last curve ends at the first vertex.
    Vertex* z = vertices[(i + 1) % vertices.size()];
    // A reversed curve runs its edge from z to a, so the curve's parameters increase along the
    // edge; the coedge flag records the reversal.
    Edge* e = backwards[i] ? b.curveEdge(*curves[i], z, a) : b.curveEdge(*curves[i], a, z);
    if (!e)
    {
      // A curve that cannot become an edge leaves the file with no entities.
      for (Entity* x : m_entities)
        x->markDeleted();
      EraseDeletedEntities();
      return false;
    }
    coedges.push_back({e, backwards[i]});
  }
  PlaneSurface* plane = add(new PlaneSurface);
  // The u direction is the first sample step projected onto the plane, or any perpendicular of n
  // when that step is too short.
  OdGeVector3d u = ring[1] - ring[0];
  u -= n * u.dotProduct(n);
  u = u.length() > 1e-12 ? u.normal() : n.perpVector();
  for (int i = 0; i < 3; ++i)
  {
    plane->root[i] = centre[i];
    plane->normal[i] = n[i];
    plane->uDir[i] = u[i];
  }
  Face* face = b.face(plane, false);
  face->setDoubleSided(true);
  b.loop(face, coedges);
  return true;
}

} // namespace ACIS
