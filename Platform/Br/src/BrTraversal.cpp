// The B-rep handles and traversers over the interfaces of the data library.
#include "BrTraversers.h"

#include "DbBaseFullSubentPath.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeExternalBoundedSurface.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeSurface.h"
#include "OdError.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "BrImplAccess.h"

OdBrEntity::~OdBrEntity() {}

// Handles are equal only when both point at the same implementation object, so two empty handles
// compare unequal, and so does a null pOther.
bool OdBrEntity::isEqualTo(const OdBrEntity* pOther) const
{
  return pOther && m_pImp && m_pImp == pOther->m_pImp;
}

bool OdBrEntity::getBrep(OdBrBrep& brep) const
{
  // The body of any handle is the file that its implementation belongs to, and the call fails only
  // when there is no such file.
  OdIBrFile* pFile = file();
  if (!pFile)
    return false;
  brep.set(pFile);
  return true;
}

OdBrErrorStatus OdBrEntity::getSubentPath(OdDbBaseFullSubentPath& path) const
{
  OdIBrFile* pFile = file();
  if (!pFile)
    return odbrUninitialisedObject;
  // Handle type 0 stands for the whole body and maps to a null subentity with index 0; a negative
  // type has no subentity kind.
  int type = handleType();
  if (type == 0)
  {
    path.subentId() = OdDbSubentId(OdDb::kNullSubentType, 0);
    return odbrOK;
  }
  if (type < 1)
    return odbrWrongSubentityType;
  // The index comes from the file and must be at least 1; 0 or below means the file cannot place
  // this entity.
  OdGsMarker index = pFile->brSubIndex(m_pImp);
  if (index < 1)
    return odbrInvalidInput;
  path.subentId() = OdDbSubentId(OdDb::SubentType(type), index);
  return odbrOK;
}

OdBrErrorStatus OdBrEntity::setSubentPath(OdBrBrep& brep, OdDbBaseFullSubentPath& path)
{
  OdIBrFile* file = OdBrImplAccess::file(brep);
  if (!file)
    return odbrUninitialisedObject;
  const OdDbSubentId& id = path.subentId();
  int type = handleType();
  // The path's type must match this handle's kind, so a face path cannot be put into an edge
  // handle.
  if (type < 0 || int(id.type()) != type)
    return odbrWrongSubentityType;
  if (type == 0)
  {
    m_pImp = file;
    return odbrOK;
  }
  // The entity found by index is checked for the same type again, so an index that names another
  // kind of subentity fails with odbrInvalidInput and leaves the handle unchanged.
  OdIBrEntity* e = file->brSubEntity(type, id.index());
  if (!e || e->brSubentType() != type)
    return odbrInvalidInput;
  m_pImp = e;
  return odbrOK;
}

// ---------------------------------------------------------------------------------------------

void OdBrBrep::set(OdIBrFile* pFile)
{
  m_pImp = pFile;
}

bool OdBrBrep::getTransformation(OdGeMatrix3d& xfm) const
{
  OdIBrFile* pFile = file();
  return pFile && pFile->brGetTransformation(xfm);
}

OdGeSurface* OdBrFace::getSurface() const
{
  // The surface returned belongs to the caller, who deletes it as getSurfaceType does; an empty
  // handle gives null.
  auto* f = static_cast<OdIBrFace*>(m_pImp);
  return f ? f->brSurface() : nullptr;
}

OdBrErrorStatus OdBrFace::getSurfaceType(OdGe::EntityId& type) const
{
  std::unique_ptr<OdGeSurface> s(getSurface());
  // A set handle without a surface is a topology error, and an empty handle is an uninitialised
  // one.
  if (!s)
    return m_pImp ? odbrUnsuitableTopology : odbrUninitialisedObject;
  type = s->type();
  // A bounded wrapper reports the type of the surface it bounds; when it gives no base surface,
  // the wrapper's own type stays.
  if (type == OdGe::kExternalBoundedSurface)
  {
    OdGeSurface* base = nullptr;
    static_cast<OdGeExternalBoundedSurface*>(s.get())->getBaseSurface(base);
    std::unique_ptr<OdGeSurface> owned(base);
    if (base)
      type = base->type();
  }
  return odbrOK;
}

bool OdBrFace::getOrientToSurface() const
{
  auto* f = static_cast<OdIBrFace*>(m_pImp);
  // An empty handle counts as running with its surface.
  return f ? f->brOrientToSurface() : true;
}

namespace
{
// A true colour wins over a colour index; the result is false, with color untouched, when the
// entity is null or has neither.
template <class I> bool colorOf(const I* e, OdCmEntityColor& color)
{
  if (!e)
    return false;
  OdUInt32 packed = 0;
  OdUInt16 index = 0;
  if (e->getTrueColor(packed))
  {
    color.setColor(packed);
    return true;
  }
  if (e->getColorIndex(index))
  {
    color.setColorIndex(OdInt16(index));
    return true;
  }
  return false;
}
} // namespace

bool OdBrFace::getColor(OdCmEntityColor& color) const
{
  return colorOf(static_cast<OdIBrFace*>(m_pImp), color);
}

bool OdBrEdge::getColor(OdCmEntityColor& color) const
{
  return colorOf(static_cast<OdIBrEdge*>(m_pImp), color);
}

bool OdBrLoop::getFace(OdBrFace& face) const
{
  auto* l = static_cast<OdIBrLoop*>(m_pImp);
  OdIBrFace* f = l ? l->brFace() : nullptr;
  if (!f)
    return false;
  face = OdBrImplAccess::make<OdBrFace>(f);
  return true;
}

namespace
{
// Points of the loop in the face's parameters, in the loop's direction: each edge use from its start, without its
// end (the next use starts there); straight edges by their start alone.
bool loopParamPolygon(const OdIBrLoop& loop, const OdGeSurface& surface, OdGePoint2dArray& polygon)
{
  OdArray<OdIBrEdge*> edges;
  OdArray<bool> withLoop;
  loop.brEdges(edges, withLoop);
  // Edges and orientation flags must pair up one to one, and an empty loop gives no polygon.
  if (edges.isEmpty() || edges.size() != withLoop.size())
    return false;
  const int kSamples = 16;
  for (unsigned i = 0; i < edges.size(); ++i)
  {
    std::unique_ptr<OdGeNurbCurve2d> pcurve(loop.brParamCurve(i));
    // A parameter curve is already in the face's parameters and is sampled as it runs, without
    // reversing; degree 1 with c control points takes c-1 evenly spaced parameters (3 control
    // points sample the range's start and middle), other degrees take 16.
    if (pcurve)
    {
      OdGeInterval range;
      pcurve->getInterval(range);
      const int n = pcurve->degree() == 1 ? pcurve->numControlPoints() - 1 : kSamples;
      for (int k = 0; k < n; ++k)
        polygon.append(pcurve->evalPoint(range.lowerBound() + range.length() * k / n));
      continue;
    }
    // Without a parameter curve, the 3D curve is sampled and each point is projected into the
    // face's parameters with paramOf; an unbounded curve cannot be sampled.
    std::unique_ptr<OdGeCurve3d> curve(edges[i] ? edges[i]->brCurve() : nullptr);
    if (!curve)
      return false;
    OdGeInterval range;
    curve->getInterval(range);
    if (!range.isBounded())
      return false;
    // The use runs along the curve when the edge's own orientation and its orientation in the loop
    // agree; otherwise sampling starts at the curve's upper end (k = 0 gives f = 1).
    const bool forward = edges[i]->brOrientToCurve() == withLoop[i];
    const int n = curve->isKindOf(OdGe::kLinearEnt3d) ? 1 : kSamples;
    for (int k = 0; k < n; ++k)
    {
      const double f = forward ? double(k) / n : 1.0 - double(k) / n;
      polygon.append(surface.paramOf(curve->evalPoint(range.lowerBound() + range.length() * f)));
    }
  }
  // An area needs at least three points; a loop of two straight edges yields only two and fails.
  return polygon.size() > 2;
}
} // namespace

BrLoopType OdBrLoop::getType() const
{
  auto* l = static_cast<OdIBrLoop*>(m_pImp);
  OdIBrFace* f = l ? l->brFace() : nullptr;
  if (!f)
    return odbrLoopUnclassified;
  std::unique_ptr<OdGeSurface> surface(f->brSurface());
  OdGePoint2dArray polygon;
  if (!surface || !loopParamPolygon(*l, *surface, polygon))
    return odbrLoopUnclassified;
  double area = 0.0, extent = 0.0;
  // Shoelace sum over the closed polygon, with extent as the distance of the farthest point from
  // the first; the unit square (0,0),(1,0),(1,1),(0,1) sums to 2, so area = 1, positive for a
  // counter-clockwise loop.
  for (unsigned i = 0; i < polygon.size(); ++i)
  {
    const OdGePoint2d& a = polygon[i];
    const OdGePoint2d& b = polygon[(i + 1) % polygon.size()];
    area += a.x * b.y - b.x * a.y;
    extent = std::max(extent, a.distanceTo(polygon[0]));
  }
  area *= 0.5;
  // Areas within 1e-12 times the squared extent (and never less than 1e-12) count as degenerate;
  // the negated comparison also sends a NaN area to unclassified.
  if (!(std::fabs(area) > 1e-12 * std::max(1.0, extent * extent)))
    return odbrLoopUnclassified;
  // A counter-clockwise loop bounds the outside of a face that runs with its surface; on a
  // reversed face the sense flips.
  return (area > 0) == f->brOrientToSurface() ? odbrLoopExterior : odbrLoopInterior;
}

OdGeCurve3d* OdBrEdge::getCurve() const
{
  auto* e = static_cast<OdIBrEdge*>(m_pImp);
  return e ? e->brCurve() : nullptr;
}

bool OdBrEdge::getCurveAsNurb(OdGeNurbCurve3d& nurb) const
{
  std::unique_ptr<OdGeCurve3d> c(getCurve());
  if (!c)
    return false;
  try
  {
    // Conversion can throw OdError; both that and a null result report false and leave nurb
    // unchanged.
    std::unique_ptr<OdGeNurbCurve3d> n(OdGeNurbCurve3d::convertFrom(c.get()));
    if (!n)
      return false;
    nurb = *n;
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
}

bool OdBrEdge::getOrientToCurve() const
{
  auto* e = static_cast<OdIBrEdge*>(m_pImp);
  return e ? e->brOrientToCurve() : true;
}

bool OdBrEdge::getVertex1(OdBrVertex& vertex) const
{
  auto* e = static_cast<OdIBrEdge*>(m_pImp);
  // brVertex(true) gives the start vertex, and getVertex2 asks with false for the end.
  OdIBrVertex* v = e ? e->brVertex(true) : nullptr;
  if (!v)
    return false;
  vertex = OdBrImplAccess::make<OdBrVertex>(v);
  return true;
}

bool OdBrEdge::getVertex2(OdBrVertex& vertex) const
{
  auto* e = static_cast<OdIBrEdge*>(m_pImp);
  OdIBrVertex* v = e ? e->brVertex(false) : nullptr;
  if (!v)
    return false;
  vertex = OdBrImplAccess::make<OdBrVertex>(v);
  return true;
}

OdGePoint3d OdBrVertex::getPoint() const
{
  OdGePoint3d p;
  // An empty handle yields a default-constructed point.
  if (auto* v = static_cast<OdIBrVertex*>(m_pImp))
    v->brPoint(p);
  return p;
}

// ---------------------------------------------------------------------------------------------

OdBrErrorStatus OdBrTraverser::next()
{
  // Before any set call this gives odbrUninitialisedObject; at the end it gives odbrOutOfData and
  // keeps its position.
  if (!m_bSet)
    return odbrUninitialisedObject;
  if (done())
    return odbrOutOfData;
  ++m_pos;
  return odbrOK;
}

OdBrErrorStatus OdBrTraverser::restart()
{
  if (!m_bSet)
    return odbrUninitialisedObject;
  m_pos = 0;
  return odbrOK;
}

namespace
{
template <class T> void takeItems(OdArray<OdIBrEntity*>& items, const OdArray<T*>& from)
{
  // Items are replaced by the source's pointers, upcast to the common entity interface so that one
  // traverser base can hold any kind.
  items.clear();
  for (T* t : from)
    items.push_back(t);
}
} // namespace

OdBrErrorStatus OdBrBrepFaceTraverser::setBrep(const OdBrBrep& brep)
{
  OdIBrFile* file = OdBrImplAccess::file(brep);
  if (!file)
    return odbrUninitialisedObject;
  OdArray<OdIBrFace*> faces;
  // All faces are read at once; the traverser starts at the first and is marked set even when
  // there are none.
  file->brFaces(faces);
  takeItems(m_items, faces);
  m_pos = 0;
  m_bSet = true;
  return odbrOK;
}

OdBrFace OdBrBrepFaceTraverser::getFace() const
{
  // Past the end an empty handle is returned instead of reading out of range.
  return done() ? OdBrFace() : OdBrImplAccess::make<OdBrFace>(m_items[m_pos]);
}

OdBrErrorStatus OdBrBrepEdgeTraverser::setBrep(const OdBrBrep& brep)
{
  OdIBrFile* file = OdBrImplAccess::file(brep);
  if (!file)
    return odbrUninitialisedObject;
  OdArray<OdIBrEdge*> edges;
  file->brEdges(edges);
  takeItems(m_items, edges);
  m_pos = 0;
  m_bSet = true;
  return odbrOK;
}

OdBrEdge OdBrBrepEdgeTraverser::getEdge() const
{
  return done() ? OdBrEdge() : OdBrImplAccess::make<OdBrEdge>(m_items[m_pos]);
}

OdBrErrorStatus OdBrFaceLoopTraverser::setFace(const OdBrFace& face)
{
  auto* f = static_cast<OdIBrFace*>(OdBrImplAccess::imp(face));
  if (!f)
    return odbrUninitialisedObject;
  OdArray<OdIBrLoop*> loops;
  f->brLoops(loops);
  takeItems(m_items, loops);
  m_pos = 0;
  m_bSet = true;
  return odbrOK;
}

OdBrLoop OdBrFaceLoopTraverser::getLoop() const
{
  return done() ? OdBrLoop() : OdBrImplAccess::make<OdBrLoop>(m_items[m_pos]);
}

OdBrErrorStatus OdBrLoopEdgeTraverser::setLoop(const OdBrLoop& loop)
{
  auto* l = static_cast<OdIBrLoop*>(OdBrImplAccess::imp(loop));
  if (!l)
    return odbrUninitialisedObject;
  OdArray<OdIBrEdge*> edges;
  m_orient.clear();
  // The orientation flags stay in m_orient, indexed like the items, for getEdgeOrientToLoop.
  l->brEdges(edges, m_orient);
  // A count mismatch fails before m_items or m_pLoop change, though m_orient already holds the new
  // flags.
  if (m_orient.size() != edges.size())
    return odbrUnsuitableTopology;
  takeItems(m_items, edges);
  // The loop is kept so that the parameter curve at the current position can be asked for.
  m_pLoop = l;
  m_pos = 0;
  m_bSet = true;
  return odbrOK;
}

bool OdBrLoopEdgeTraverser::getParamCurveAsNurb(OdGeNurbCurve2d& nurb) const
{
  if (done() || !m_pLoop)
    return false;
  // The curve at the traverser's position is copied into nurb; null means that coedge has none.
  std::unique_ptr<OdGeNurbCurve2d> c(m_pLoop->brParamCurve(m_pos));
  if (!c)
    return false;
  nurb = *c;
  return true;
}

OdBrEdge OdBrLoopEdgeTraverser::getEdge() const
{
  return done() ? OdBrEdge() : OdBrImplAccess::make<OdBrEdge>(m_items[m_pos]);
}

bool OdBrLoopEdgeTraverser::getEdgeOrientToLoop() const
{
  // At the end the edge counts as running with the loop.
  return done() ? true : m_orient[m_pos];
}

OdBrErrorStatus OdBrEdgeLoopTraverser::setEdge(const OdBrEdge& edge)
{
  auto* e = static_cast<OdIBrEdge*>(OdBrImplAccess::imp(edge));
  if (!e)
    return odbrUninitialisedObject;
  OdArray<OdIBrLoop*> loops;
  // Every loop that uses the edge is listed, one item each.
  e->brLoops(loops);
  takeItems(m_items, loops);
  m_pos = 0;
  m_bSet = true;
  return odbrOK;
}

OdBrLoop OdBrEdgeLoopTraverser::getLoop() const
{
  return done() ? OdBrLoop() : OdBrImplAccess::make<OdBrLoop>(m_items[m_pos]);
}
