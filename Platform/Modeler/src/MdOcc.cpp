// OdMdBody <-> OpenCASCADE shape. Our bodies have no seams and no degenerate edges; OpenCASCADE's faces on periodic
// and singular surfaces need them, so they are made on the way there (shape healing of each face) and dropped on
// the way back, where each wire is split into the closed loops that remain.
#include "MdOcc.h"

#include "BrOcc.h"
#include "GeOccConvert.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeSurface.h"
#include "OdError.h"

#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <vector>

void MdOccMap::bind(const OdMdTopology* md, const TopoDS_Shape& shape)
{
  toOcc[md] = shape;
  toMd.Bind(shape, const_cast<OdMdTopology*>(md));
}

OdMdTopology* MdOccMap::find(const TopoDS_Shape& shape) const
{
  OdMdTopology* const* p = toMd.Seek(shape);
  return p ? *p : nullptr;
}

namespace
{
  TopoDS_Edge makeEdge(const OdMdEdge& e, const std::unordered_map<const OdMdVertex*, TopoDS_Vertex>& vertices,
                       double tol, GeOcc::CurveMap& cm)
  {
    if (!e.curve())
      throw OdError(eInvalidInput);
    auto vertex = [&](const OdMdVertex* v) { return v ? &vertices.at(v) : nullptr; };
    return BrOcc::makeEdge(*e.curve(), e.interval(), vertex(e.startVertex()), vertex(e.endVertex()), tol, cm);
  }

  // The face with its loops on the edges made; a coedge's parameter curve goes along unless its edge is used by
  // the face twice (a seam's two sides need two curves).
  TopoDS_Face makeFace(const OdMdFace* f, const std::unordered_map<const OdMdEdge*, TopoDS_Edge>& edges,
                       const std::unordered_map<const OdMdEdge*, GeOcc::CurveMap>& edgeMaps,
                       const Handle(ShapeBuild_ReShape)& context, double tol)
  {
    if (!f->surface())
      throw OdError(eInvalidInput);
    std::vector<BrOcc::LoopUses> loops;
    for (const OdMdLoop* l : f->getLoops())
    {
      BrOcc::LoopUses loop;
      for (const OdMdCoedge* c : l->coedges())
      {
        bool single = std::count_if(c->edge()->coedges().begin(), c->edge()->coedges().end(),
                                    [&](const OdMdCoedge* o) { return o->loop()->face() == f; }) == 1;
        loop.push_back({edges.at(c->edge()), c->isReversed(), single ? c->curve2d() : nullptr,
                        &edgeMaps.at(c->edge())});
      }
      loops.push_back(loop);
    }
    return BrOcc::makeFace(*f->surface(), f->isReversed(), loops, context, tol);
  }
}

TopoDS_Shape mdBodyToOcc(const OdMdBody& body, MdOccMap* map, double tol)
{
  MdOccMap local;
  MdOccMap& m = map ? *map : local;
  BRep_Builder bb;
  try
  {
    std::unordered_map<const OdMdVertex*, TopoDS_Vertex> vertices;
    for (const OdMdVertex* v : body.getVertices())
    {
      vertices[v] = BrOcc::makeVertex(v->point(), tol);
    }
    std::unordered_map<const OdMdEdge*, TopoDS_Edge> edges;
    std::unordered_map<const OdMdEdge*, GeOcc::CurveMap> edgeMaps;
    for (const OdMdEdge* e : body.getEdges())
      edges[e] = makeEdge(*e, vertices, tol, edgeMaps[e]);

    Handle(ShapeBuild_ReShape) context = new ShapeBuild_ReShape;
    std::unordered_map<const OdMdFace*, TopoDS_Face> faces;
    for (const OdMdFace* f : body.getFaces())
      faces[f] = makeFace(f, edges, edgeMaps, context, tol);

    TopoDS_Compound result;
    bb.MakeCompound(result);
    for (const OdMdComplex* cx : body.complexes())
    {
      bool solid = !cx->shells().isEmpty();
      std::vector<TopoDS_Shell> shells;
      for (const OdMdShell* s : cx->shells())
      {
        TopoDS_Shell Sh;
        bb.MakeShell(Sh);
        for (const OdMdFace* f : s->faces())
          bb.Add(Sh, faces.at(f));
        bool closed = s->isClosed();
        Sh.Closed(closed);
        solid = solid && closed;
        shells.push_back(Sh);
        m.bind(s, Sh);
      }
      if (solid)
      {
        TopoDS_Solid So;
        bb.MakeSolid(So);
        for (const TopoDS_Shell& Sh : shells)
          bb.Add(So, Sh);
        bb.Add(result, So);
        m.bind(cx, So);
      }
      else
        for (const TopoDS_Shell& Sh : shells)
          bb.Add(result, Sh);
    }
    for (const OdMdEdge* e : body.getFreeEdges())
      bb.Add(result, edges.at(e));
    for (const OdMdVertex* v : body.getFreeVertices())
      bb.Add(result, vertices.at(v));

    TopoDS_Shape out = context->Apply(result);
    for (const auto& f : faces)
      m.bind(f.first, context->Value(f.second));
    for (const auto& e : edges)
      m.bind(e.first, context->Value(e.second));
    for (const auto& v : vertices)
      m.bind(v.first, context->Value(v.second));
    m.bind(&body, out);
    return out;
  }
  catch (const Standard_Failure&)
  {
    throw OdError(eInvalidInput);
  }
}

TopoDS_Face mdFaceToOcc(const OdMdFace& face, double tol)
{
  try
  {
    std::unordered_map<const OdMdVertex*, TopoDS_Vertex> vertices;
    std::unordered_map<const OdMdEdge*, TopoDS_Edge> edges;
    std::unordered_map<const OdMdEdge*, GeOcc::CurveMap> edgeMaps;
    for (const OdMdLoop* l : face.getLoops())
      for (const OdMdCoedge* c : l->coedges())
      {
        const OdMdEdge* e = c->edge();
        for (const OdMdVertex* v : {e->startVertex(), e->endVertex()})
          if (v && !vertices.count(v))
            vertices[v] = BrOcc::makeVertex(v->point(), tol);
        if (!edges.count(e))
          edges[e] = makeEdge(*e, vertices, tol, edgeMaps[e]);
      }
    return makeFace(&face, edges, edgeMaps, new ShapeBuild_ReShape, tol);
  }
  catch (const Standard_Failure&)
  {
    throw OdError(eInvalidInput);
  }
}

namespace
{
  class FromOcc
  {
  public:
    FromOcc(OdMdBody& body, MdOccMap& map) : m_body(body), m_map(map) {}

    OdMdVertex* vertex(const TopoDS_Vertex& V)
    {
      if (OdMdTopology* t = m_map.find(V))
        return static_cast<OdMdVertex*>(t);
      gp_Pnt p = BRep_Tool::Pnt(V);
      OdMdVertex* v = m_body.addVertex(OdGePoint3d(p.X(), p.Y(), p.Z()));
      m_map.bind(v, V);
      return v;
    }

    OdMdEdge* edge(const TopoDS_Edge& E)
    {
      if (OdMdTopology* t = m_map.find(E))
        return static_cast<OdMdEdge*>(t);
      double f, l;
      Handle(Geom_Curve) c = BRep_Tool::Curve(E, f, l);
      if (c.IsNull())
        throw OdError(eInvalidInput);
      OdGeCurve3d* gc = GeOcc::curveFromOcc(c, f, l);
      if (!gc)
        throw OdError(eInvalidInput);
      TopoDS_Vertex v0, v1;
      TopExp::Vertices(TopoDS::Edge(E.Oriented(TopAbs_FORWARD)), v0, v1);
      OdMdEdge* e = m_body.addEdge(gc, OdGeInterval(f, l), v0.IsNull() ? nullptr : vertex(v0),
                                   v1.IsNull() ? nullptr : vertex(v1));
      m_map.bind(e, E);
      return e;
    }

    void face(OdMdShell* shell, const TopoDS_Face& F)
    {
      Handle(Geom_Surface) s = BRep_Tool::Surface(F);
      GeOcc::SurfaceMap sm;
      // Only a surface that becomes a spline needs the face's part of it, which costs a projection of each edge
      // on planes.
      Handle(Geom_Surface) basis = s;
      while (basis->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface)))
        basis = Handle(Geom_RectangularTrimmedSurface)::DownCast(basis)->BasisSurface();
      double uv[4];
      const bool elementary = basis->IsKind(STANDARD_TYPE(Geom_ElementarySurface));
      if (!elementary)
        BRepTools::UVBounds(F, uv[0], uv[1], uv[2], uv[3]);
      OdGeSurface* gs = GeOcc::surfaceFromOcc(s, &sm, elementary ? nullptr : uv);
      if (!gs)
        throw OdError(eInvalidInput);
      bool reversed = (F.Orientation() == TopAbs_REVERSED) != !sm.sameNormal;
      OdMdFace* mf = shell->addFace(gs, reversed);
      m_map.bind(mf, F);
      // A seam is an edge the face uses twice. An edge between two faces that OpenCASCADE split at the seam of the
      // same surface is closed on that surface too, but each face uses it once: it stays.
      TopTools_IndexedDataMapOfShapeListOfShape uses;
      for (TopExp_Explorer e(F, TopAbs_EDGE); e.More(); e.Next())
      {
        if (!uses.Contains(e.Current()))
          uses.Add(e.Current(), TopTools_ListOfShape());
        uses.ChangeFromKey(e.Current()).Append(e.Current());
      }
      auto isSeam = [&](const TopoDS_Edge& E) { return BRep_Tool::IsClosed(E, F) && uses.FindFromKey(E).Extent() > 1; };
      for (TopExp_Explorer w(F, TopAbs_WIRE); w.More(); w.Next())
      {
        struct Use
        {
          TopoDS_Edge edge;
          TopoDS_Vertex first, last;
        };
        std::vector<Use> chain;
        for (BRepTools_WireExplorer x(TopoDS::Wire(w.Current()), F); x.More(); x.Next())
        {
          const TopoDS_Edge& E = x.Current();
          if (BRep_Tool::Degenerated(E) || isSeam(E))
            continue;
          chain.push_back({E, TopExp::FirstVertex(E, true), TopExp::LastVertex(E, true)});
        }
        // Closed chains in order; whatever remains at the end forms the last loop.
        OdMdLoop* loop = nullptr;
        TopoDS_Vertex chainStart;
        for (const Use& u : chain)
        {
          if (!loop)
          {
            loop = mf->addLoop();
            chainStart = u.first;
          }
          double pf, pl;
          Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(u.edge, F, pf, pl);
          OdGeCurve2d* gpc = GeOcc::pcurveFromOcc(pc, pf, pl, sm);
          loop->addCoedge(edge(u.edge), u.edge.Orientation() == TopAbs_REVERSED, gpc);
          if (u.last.IsSame(chainStart))
            loop = nullptr;
        }
      }
    }

    void shell(OdMdComplex* complex, const TopoDS_Shape& Sh)
    {
      OdMdShell* ms = complex->addShell();
      m_map.bind(ms, Sh);
      for (TopExp_Explorer f(Sh, TopAbs_FACE); f.More(); f.Next())
        face(ms, TopoDS::Face(f.Current()));
    }

  private:
    OdMdBody& m_body;
    MdOccMap& m_map;
  };
}

std::unique_ptr<OdMdBody> mdBodyFromOcc(const TopoDS_Shape& shape, MdOccMap* map)
{
  MdOccMap local;
  MdOccMap& m = map ? *map : local;
  std::unique_ptr<OdMdBody> body(new OdMdBody);
  if (shape.IsNull())
    return body;
  try
  {
    FromOcc conv(*body, m);
    for (TopExp_Explorer so(shape, TopAbs_SOLID); so.More(); so.Next())
    {
      OdMdComplex* cx = body->addComplex();
      m.bind(cx, so.Current());
      for (TopExp_Explorer sh(so.Current(), TopAbs_SHELL); sh.More(); sh.Next())
        conv.shell(cx, sh.Current());
    }
    for (TopExp_Explorer sh(shape, TopAbs_SHELL, TopAbs_SOLID); sh.More(); sh.Next())
      conv.shell(body->addComplex(), sh.Current());
    for (TopExp_Explorer f(shape, TopAbs_FACE, TopAbs_SHELL); f.More(); f.Next())
    {
      OdMdShell* ms = body->addComplex()->addShell();
      conv.face(ms, TopoDS::Face(f.Current()));
    }
    for (TopExp_Explorer e(shape, TopAbs_EDGE, TopAbs_FACE); e.More(); e.Next())
      if (!BRep_Tool::Degenerated(TopoDS::Edge(e.Current())))
        conv.edge(TopoDS::Edge(e.Current()));
    for (TopExp_Explorer v(shape, TopAbs_VERTEX, TopAbs_EDGE); v.More(); v.Next())
      conv.vertex(TopoDS::Vertex(v.Current()));
  }
  catch (const Standard_Failure&)
  {
    throw OdError(eInvalidInput);
  }
  m.bind(body.get(), shape);
  return body;
}
