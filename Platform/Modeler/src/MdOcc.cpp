// OdMdBody <-> OpenCASCADE shape. Our bodies have no seams and no degenerate edges; OpenCASCADE's faces on periodic
// and singular surfaces need them, so they are made on the way there (shape healing of each face, or directly for
// a band between two circles) and dropped on the way back, where each wire is split into the closed loops that
// remain.
#include "MdOcc.h"

#include "BrOcc.h"
#include "MdSameDomain.h"
#include "GeOccConvert.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeLineSeg2d.h"
#include "Ge/GeSurface.h"
#include "OdError.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_ListIteratorOfListOfCurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Precision.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Shape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <Geom2d_Curve.hxx>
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
#include <cmath>
#include <functional>
#include <vector>

void MdOccMap::bind(const OdMdTopology* md, const TopoDS_Shape& shape)
{
  if (keepToOcc)
    toOcc[md] = shape;
  if (keepToMd)
    toMd.Bind(shape, const_cast<OdMdTopology*>(md));
}

OdMdTopology* MdOccMap::find(const TopoDS_Shape& shape) const
{
  OdMdTopology* const* p = toMd.Seek(shape);
  return p ? *p : nullptr;
}

namespace
{
  // What each element of a body became, in one array sorted by element once all are in: a hash map allocated a
  // node for every element of every operand.
  template <class K, class V> class ByElement
  {
  public:
    explicit ByElement(size_t n) { m_items.reserve(n); }
    // Room is reserved: the value stays where it is while the others go in.
    V& add(const K* k)
    {
      m_items.emplace_back(k, V());
      return m_items.back().second;
    }
    void sort()
    {
      std::sort(m_items.begin(), m_items.end(),
                [](const Item& a, const Item& b) { return std::less<const K*>()(a.first, b.first); });
    }
    const V& at(const K* k) const
    {
      auto it = std::lower_bound(m_items.begin(), m_items.end(), k, [](const Item& a, const K* key) {
        return std::less<const K*>()(a.first, key);
      });
      if (it == m_items.end() || it->first != k)
        throw OdError(eInvalidInput);
      return it->second;
    }
    typename std::vector<std::pair<const K*, V> >::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<std::pair<const K*, V> >::const_iterator end() const { return m_items.end(); }

  private:
    typedef std::pair<const K*, V> Item;
    std::vector<Item> m_items;
  };

  // Drops the repeats of each item, keeping the order in which the items first came.
  template <class T> void keepFirstOfEach(std::vector<const T*>& items)
  {
    std::vector<std::pair<const T*, size_t> > sorted;
    sorted.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
      sorted.emplace_back(items[i], i);
    std::sort(sorted.begin(), sorted.end(), [](const std::pair<const T*, size_t>& a, const std::pair<const T*, size_t>& b) {
      return std::less<const T*>()(a.first, b.first) || (a.first == b.first && a.second < b.second);
    });
    sorted.erase(std::unique(sorted.begin(), sorted.end(),
                             [](const std::pair<const T*, size_t>& a, const std::pair<const T*, size_t>& b) {
                               return a.first == b.first;
                             }),
                 sorted.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const std::pair<const T*, size_t>& a, const std::pair<const T*, size_t>& b) { return a.second < b.second; });
    items.clear();
    for (const auto& s : sorted)
      items.push_back(s.first);
  }

  struct EdgeMade
  {
    TopoDS_Edge edge;
    GeOcc::CurveMap map;
  };

  TopoDS_Edge makeEdge(const OdMdEdge& e, const ByElement<OdMdVertex, TopoDS_Vertex>& vertices, double tol,
                       GeOcc::CurveMap& cm)
  {
    if (!e.curve())
      throw OdError(eInvalidInput);
    auto vertex = [&](const OdMdVertex* v) { return v ? &vertices.at(v) : nullptr; };
    return BrOcc::makeEdge(*e.curve(), e.interval(), vertex(e.startVertex()), vertex(e.endVertex()), tol, cm);
  }

  // A face on a cylinder or cone bounded by two whole circles round its axis (a hole through a plate, a turned side)
  // built with its seam and exact parameter curves, as shape healing would make them at many times the cost. A null
  // face when it is not of that kind.
  TopoDS_Face bandFace(const OdGeSurface& surface, bool reversed, const std::vector<BrOcc::LoopUses>& loops, double tol)
  {
    if (loops.size() != 2 || loops[0].size() != 1 || loops[1].size() != 1 ||
        (surface.type() != OdGe::kCylinder && surface.type() != OdGe::kCone))
      return TopoDS_Face();
    GeOcc::SurfaceMap sm;
    Handle(Geom_Surface) s = GeOcc::surfaceToOcc(surface, &sm);
    Handle(Geom_ElementarySurface) es = Handle(Geom_ElementarySurface)::DownCast(s);
    if (es.IsNull())
      return TopoDS_Face();
    double radius = 0, semiAngle = 0;
    if (Handle(Geom_CylindricalSurface) cylinder = Handle(Geom_CylindricalSurface)::DownCast(es))
      radius = cylinder->Radius();
    else if (Handle(Geom_ConicalSurface) cone = Handle(Geom_ConicalSurface)::DownCast(es))
      radius = cone->RefRadius(), semiAngle = cone->SemiAngle();
    else
      return TopoDS_Face();
    const gp_Ax3 frame = es->Position();
    const gp_Dir axis = frame.Direction();
    // Each circle: its edge, where it lies along the surface (v), the u of its vertex and of its parameter's origin,
    // and whether it runs with u (1) or against it (-1).
    struct Ring
    {
      TopoDS_Edge edge;
      TopoDS_Vertex vertex;
      double v, uStart, uOrigin, sense, first;
    } rings[2];
    for (int i = 0; i < 2; ++i)
    {
      Ring& r = rings[i];
      r.edge = loops[i][0].edge;
      double f, l;
      Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(BRep_Tool::Curve(r.edge, f, l));
      TopoDS_Vertex last;
      TopExp::Vertices(r.edge, r.vertex, last);
      if (circle.IsNull() || std::fabs(l - f - 2 * M_PI) > 1e-12 || r.vertex.IsNull() || !r.vertex.IsSame(last))
        return TopoDS_Face();
      const gp_Ax2& c = circle->Position();
      const double along = c.Direction().Dot(axis);
      const gp_Vec toCentre(frame.Location(), c.Location());
      const double height = toCentre.Dot(gp_Vec(axis));
      r.v = height / std::cos(semiAngle);
      if (std::fabs(std::fabs(along) - 1) > 1e-12 || (toCentre - height * gp_Vec(axis)).Magnitude() > tol ||
          std::fabs(radius + r.v * std::sin(semiAngle) - circle->Radius()) > tol)
        return TopoDS_Face();
      r.sense = along > 0 ? 1 : -1;
      r.uOrigin = std::atan2(c.XDirection().Dot(frame.YDirection()), c.XDirection().Dot(frame.XDirection()));
      r.first = f;
      r.uStart = r.uOrigin + r.sense * f;
    }
    if (rings[0].v > rings[1].v)
      std::swap(rings[0], rings[1]);
    const double gap = std::remainder(rings[1].uStart - rings[0].uStart, 2 * M_PI);
    if (rings[1].v - rings[0].v < tol || std::fabs(gap) * radius > tol)
      return TopoDS_Face();
    // The face spans [lo, lo + 2 pi] in u from the bottom circle's vertex, its seam the ruling through both vertices.
    const double lo = std::min(rings[0].uStart, rings[0].uStart + rings[0].sense * 2 * M_PI);
    BRep_Builder bb;
    TopoDS_Face F;
    bb.MakeFace(F, s, tol);
    gp_Pnt base;
    gp_Vec du, dv;
    s->D1(lo, 0, base, du, dv);
    TopoDS_Edge seam;
    bb.MakeEdge(seam, new Geom_Line(base, gp_Dir(dv)), tol);
    bb.Add(seam, rings[0].vertex.Oriented(TopAbs_FORWARD));
    bb.Add(seam, rings[1].vertex.Oriented(TopAbs_REVERSED));
    bb.Range(seam, rings[0].v, rings[1].v);
    for (const Ring& r : rings)
    {
      const double gapToSeam = BRep_Tool::Pnt(r.vertex).Distance(s->Value(lo, r.v));
      if (gapToSeam > BRep_Tool::Tolerance(r.vertex))
        bb.UpdateVertex(r.vertex, gapToSeam * 1.001);
    }
    // Counterclockwise in (u, v): the bottom circle with u, the seam up at lo + 2 pi, the top circle against u, the
    // seam down at lo.
    TopoDS_Wire W;
    bb.MakeWire(W);
    for (int i = 0; i < 2; ++i)
    {
      const Ring& r = rings[i];
      // The parameter curve starts where u runs from in the face's span.
      const double start = (r.sense > 0) ? lo : lo + 2 * M_PI;
      bb.UpdateEdge(r.edge, new Geom2d_Line(gp_Pnt2d(start - r.sense * r.first, r.v), gp_Dir2d(r.sense, 0)), F, tol);
      const bool withU = i == 0;
      bb.Add(W, (r.sense > 0) == withU ? r.edge.Oriented(TopAbs_FORWARD) : r.edge.Oriented(TopAbs_REVERSED));
      bb.Add(W, i == 0 ? seam.Oriented(TopAbs_FORWARD) : seam.Oriented(TopAbs_REVERSED));
    }
    bb.UpdateEdge(seam, new Geom2d_Line(gp_Pnt2d(lo + 2 * M_PI, 0), gp_Dir2d(0, 1)),
                  new Geom2d_Line(gp_Pnt2d(lo, 0), gp_Dir2d(0, 1)), F, tol);
    W.Closed(true);
    bb.Add(F, W);
    if (reversed != !sm.sameNormal)
      F.Reverse();
    return F;
  }

  // The face on all of a sphere, as OpenCASCADE's face on the whole of a surface makes it (a meridian seam from the
  // south pole to the north pole, a degenerate edge at each pole, parameter lines along the bounds), without that
  // maker's checks of each bound's curve.
  TopoDS_Face wholeSphereFace(const Handle(Geom_SphericalSurface)& s, double tol)
  {
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    BRep_Builder bb;
    TopoDS_Face F;
    bb.MakeFace(F, s, tol);
    TopoDS_Vertex south, north;
    bb.MakeVertex(south, s->Value(u0, v0), tol);
    bb.MakeVertex(north, s->Value(u0, v1), tol);
    TopoDS_Edge seam;
    bb.MakeEdge(seam, s->UIso(u0), tol);
    bb.UpdateEdge(seam, new Geom2d_Line(gp_Pnt2d(u1, 0), gp_Dir2d(0, 1)), new Geom2d_Line(gp_Pnt2d(u0, 0), gp_Dir2d(0, 1)),
                  F, tol);
    bb.Add(seam, south.Oriented(TopAbs_FORWARD));
    bb.Add(seam, north.Oriented(TopAbs_REVERSED));
    bb.Range(seam, v0, v1);
    auto pole = [&](const TopoDS_Vertex& v, double at) {
      TopoDS_Edge E;
      bb.MakeEdge(E);
      bb.UpdateEdge(E, new Geom2d_Line(gp_Pnt2d(0, at), gp_Dir2d(1, 0)), F, tol);
      bb.Degenerated(E, Standard_True);
      bb.Add(E, v.Oriented(TopAbs_FORWARD));
      bb.Add(E, v.Oriented(TopAbs_REVERSED));
      bb.Range(E, u0, u1);
      return E;
    };
    const TopoDS_Edge bottom = pole(south, v0), top = pole(north, v1);
    // Counterclockwise in (u, v): down the seam at u0, along the south pole, up the seam at u1, back along the north.
    TopoDS_Wire W;
    bb.MakeWire(W);
    bb.Add(W, seam.Reversed());
    bb.Add(W, bottom);
    bb.Add(W, seam);
    bb.Add(W, top.Reversed());
    W.Closed(Standard_True);
    bb.Add(F, W);
    bb.NaturalRestriction(F, Standard_True);
    return F;
  }

  // The face with its loops on the edges made; a coedge's parameter curve goes along unless its edge is used by
  // the face twice (a seam's two sides need two curves).
  TopoDS_Face makeFace(const OdMdFace* f, const ByElement<OdMdEdge, EdgeMade>& edges,
                       Handle(ShapeBuild_ReShape)& context, double tol, bool& healed)
  {
    if (!f->surface())
      throw OdError(eInvalidInput);
    std::vector<BrOcc::LoopUses> loops;
    loops.reserve(f->getLoops().size());
    for (const OdMdLoop* l : f->getLoops())
    {
      BrOcc::LoopUses loop;
      loop.reserve(l->coedges().size());
      for (const OdMdCoedge* c : l->coedges())
      {
        bool single = std::count_if(c->edge()->coedges().begin(), c->edge()->coedges().end(),
                                    [&](const OdMdCoedge* o) { return o->loop()->face() == f; }) == 1;
        const EdgeMade& made = edges.at(c->edge());
        loop.push_back({made.edge, c->isReversed(), single ? c->curve2d() : nullptr, &made.map});
      }
      loops.push_back(std::move(loop));
    }
    TopoDS_Face band = bandFace(*f->surface(), f->isReversed(), loops, tol);
    if (!band.IsNull())
      return band;
    // A whole sphere or torus: OpenCASCADE's face on all of it comes with its seams and poles.
    if (loops.empty() && (f->surface()->type() == OdGe::kSphere || f->surface()->type() == OdGe::kTorus))
    {
      GeOcc::SurfaceMap sm;
      Handle(Geom_Surface) s = GeOcc::surfaceToOcc(*f->surface(), &sm);
      // A sphere is not closed in v: it ends at its poles, where OpenCASCADE's face puts degenerate edges.
      if (!s.IsNull() && s->IsUClosed() && (s->IsVClosed() || s->IsKind(STANDARD_TYPE(Geom_SphericalSurface))))
      {
        Handle(Geom_SphericalSurface) sphere = Handle(Geom_SphericalSurface)::DownCast(s);
        TopoDS_Face whole = sphere.IsNull() ? BRepBuilderAPI_MakeFace(s, tol).Face() : wholeSphereFace(sphere, tol);
        return f->isReversed() != !sm.sameNormal ? TopoDS::Face(whole.Reversed()) : whole;
      }
    }
    healed = healed || f->surface()->type() != OdGe::kPlane || loops.empty();
    if (context.IsNull())
      context = new ShapeBuild_ReShape;
    return BrOcc::makeFace(*f->surface(), f->isReversed(), loops, context, tol);
  }
}

namespace
{
  // Whether an edge of a face of the shape has no curve on it.
  bool lacksCurveOnFace(const TopoDS_Shape& shape)
  {
    double f, l;
    for (TopExp_Explorer fx(shape, TopAbs_FACE); fx.More(); fx.Next())
      for (TopExp_Explorer ex(fx.Current(), TopAbs_EDGE); ex.More(); ex.Next())
        if (!BRep_Tool::Degenerated(TopoDS::Edge(ex.Current())) &&
            BRep_Tool::CurveOnSurface(TopoDS::Edge(ex.Current()), TopoDS::Face(fx.Current()), f, l).IsNull())
          return true;
    return false;
  }
}

TopoDS_Shape mdBodyToOcc(const OdMdBody& body, MdOccMap* map, double tol)
{
  MdOccMap local;  // nobody reads it
  local.keepToOcc = local.keepToMd = false;
  MdOccMap& m = map ? *map : local;
  BRep_Builder bb;
  try
  {
    ByElement<OdMdVertex, TopoDS_Vertex> vertices(body.getVertices().size());
    for (const OdMdVertex* v : body.getVertices())
      vertices.add(v) = BrOcc::makeVertex(v->point(), tol);
    vertices.sort();
    ByElement<OdMdEdge, EdgeMade> edges(body.getEdges().size());
    for (const OdMdEdge* e : body.getEdges())
    {
      EdgeMade& made = edges.add(e);
      made.edge = makeEdge(*e, vertices, tol, made.map);
    }
    edges.sort();

    Handle(ShapeBuild_ReShape) context;  // made for the first face that may need healing
    bool healed = false;  // only shape healing puts anything into the context
    const OdArray<OdMdFace*> bodyFaces = body.getFaces();
    ByElement<OdMdFace, TopoDS_Face> faces(bodyFaces.size());
    if (m.keepToOcc)
      m.toOcc.reserve(m.toOcc.size() + body.getVertices().size() + body.getEdges().size() + 3 * bodyFaces.size());
    for (const OdMdFace* f : bodyFaces)
      faces.add(f) = makeFace(f, edges, context, tol, healed);
    faces.sort();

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
      bb.Add(result, edges.at(e).edge);
    for (const OdMdVertex* v : body.getFreeVertices())
      bb.Add(result, vertices.at(v));

    TopoDS_Shape out = healed ? context->Apply(result) : TopoDS_Shape(result);
    // A file's spline fit of where two curved faces meet may stray from a face farther than healing each face
    // projects it: whole-shape healing gives such an edge its curves on the faces and the tolerance its fit needs.
    Handle(ShapeBuild_ReShape) refit;
    if (healed && lacksCurveOnFace(out))
    {
      ShapeFix_Shape fix(out);
      fix.Perform();
      out = fix.Shape();
      refit = fix.Context();
    }
    auto value = [&](const TopoDS_Shape& shape) {
      const TopoDS_Shape made = healed ? context->Value(shape) : shape;
      return refit.IsNull() ? made : refit->Value(made);
    };
    for (const auto& f : faces)
      m.bind(f.first, value(f.second));
    for (const auto& e : edges)
      m.bind(e.first, value(e.second.edge));
    for (const auto& v : vertices)
      m.bind(v.first, value(v.second));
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
    // The face's edges and vertices, each once, in the order the loops meet them.
    std::vector<const OdMdEdge*> faceEdges;
    std::vector<const OdMdVertex*> faceVertices;
    for (const OdMdLoop* l : face.getLoops())
      for (const OdMdCoedge* c : l->coedges())
      {
        faceEdges.push_back(c->edge());
        for (const OdMdVertex* v : {c->edge()->startVertex(), c->edge()->endVertex()})
          if (v)
            faceVertices.push_back(v);
      }
    keepFirstOfEach(faceEdges);
    keepFirstOfEach(faceVertices);
    ByElement<OdMdVertex, TopoDS_Vertex> vertices(faceVertices.size());
    for (const OdMdVertex* v : faceVertices)
      vertices.add(v) = BrOcc::makeVertex(v->point(), tol);
    vertices.sort();
    ByElement<OdMdEdge, EdgeMade> edges(faceEdges.size());
    for (const OdMdEdge* e : faceEdges)
    {
      EdgeMade& made = edges.add(e);
      made.edge = makeEdge(*e, vertices, tol, made.map);
    }
    edges.sort();
    bool healed = false;
    Handle(ShapeBuild_ReShape) context;
    return makeFace(&face, edges, context, tol, healed);
  }
  catch (const Standard_Failure&)
  {
    throw OdError(eInvalidInput);
  }
}

namespace
{
  // Whether the edge keeps a parameter curve of its own on the surface (at the face's location).
  bool hasStoredPcurve(const TopoDS_Edge& E, const Handle(Geom_Surface)& S, const TopLoc_Location& faceLocation)
  {
    const TopLoc_Location l = faceLocation.Predivided(E.Location());
    const BRep_TEdge* te = static_cast<const BRep_TEdge*>(E.TShape().get());
    for (BRep_ListIteratorOfListOfCurveRepresentation it(te->Curves()); it.More(); it.Next())
      if (it.Value()->IsCurveOnSurface(S, l))
        return true;
    return false;
  }

  // The edge's parameter curve on the face in the Ge surface's parameters (sm), null when it cannot be read.
  // OpenCASCADE keeps none for many edges on planes and projects the edge each time one is asked for; a line or a
  // circle parallel to the plane maps to the plane's parameters directly (the curve the projection gives, at the
  // same parameters), a line straight into Ge's form.
  OdGeCurve2d* pcurveOf(const TopoDS_Edge& E, const TopoDS_Face& F, const GeOcc::SurfaceMap& sm)
  {
    double first, last;
    TopLoc_Location faceLocation, curveLocation;
    const Handle(Geom_Surface)& S = BRep_Tool::Surface(F, faceLocation);
    Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(S);
    // CurveOnSurface sets first and last, so it runs before they are passed on.
    auto stored = [&]() {
      Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(E, F, first, last);
      return GeOcc::pcurveFromOcc(c, first, last, sm);
    };
    if (plane.IsNull() || !faceLocation.IsIdentity() || hasStoredPcurve(E, S, faceLocation))
      return stored();
    const Handle(Geom_Curve)& C = BRep_Tool::Curve(E, curveLocation, first, last);
    const gp_Ax3& frame = plane->Position();
    auto uv = [&](const gp_Pnt& p) {
      const gp_XYZ d = p.XYZ() - frame.Location().XYZ();
      return gp_Pnt2d(d.Dot(frame.XDirection().XYZ()), d.Dot(frame.YDirection().XYZ()));
    };
    auto along = [&](const gp_Dir& d) { return gp_Dir2d(d.Dot(frame.XDirection()), d.Dot(frame.YDirection())); };
    const double kParallel = 1e-12;
    if (!C.IsNull() && curveLocation.IsIdentity())
    {
      if (Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(C))
      {
        const gp_Ax1& axis = line->Position();
        if (std::fabs(axis.Direction().Dot(frame.Direction())) <= kParallel && sm.affine)
        {
          // The points at 0 and 1 of the line in the plane, as Ge's segment through them keeps the parameter.
          const gp_Pnt2d o = uv(axis.Location());
          const gp_Dir2d d = along(axis.Direction());
          OdGeLineSeg2d* seg = new OdGeLineSeg2d(sm.toGe(OdGePoint2d(o.X(), o.Y())),
                                                 sm.toGe(OdGePoint2d(o.X() + d.X(), o.Y() + d.Y())));
          seg->setInterval(OdGeInterval(first, last));
          return seg;
        }
      }
      else if (Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(C))
      {
        const gp_Ax2& axes = circle->Position();
        if (axes.Direction().IsParallel(frame.Direction(), kParallel))
          return GeOcc::pcurveFromOcc(
            new Geom2d_Circle(gp_Ax22d(uv(axes.Location()), along(axes.XDirection()), along(axes.YDirection())),
                              circle->Radius()),
            first, last, sm);
      }
    }
    return stored();
  }

  // An edge of a wire as the wire orients it, with its first and last vertex that way.
  struct WireEdge
  {
    TopoDS_Edge edge;
    TopoDS_Vertex first, last;
  };

  // The wire's edges in order into edges (loose, starts and order are room to work in). On a plane they are chained by
  // their vertices, for OpenCASCADE's explorer first reads the face's parameter box, a projection of every edge
  // there. The explorer still orders what one closed chain from the first edge does not cover, and wires where a
  // vertex starts more than one edge.
  void wireEdges(const TopoDS_Wire& W, const TopoDS_Face& F, bool planar, std::vector<WireEdge>& loose,
                 std::vector<const void*>& starts, std::vector<size_t>& order, std::vector<WireEdge>& edges)
  {
    loose.clear();
    starts.clear();
    edges.clear();
    bool chainable = planar;
    for (TopoDS_Iterator it(W); it.More() && chainable; it.Next())
    {
      const TopoDS_Edge& E = TopoDS::Edge(it.Value());
      loose.push_back({E, TopExp::FirstVertex(E, true), TopExp::LastVertex(E, true)});
      chainable = (E.Orientation() == TopAbs_FORWARD || E.Orientation() == TopAbs_REVERSED) &&
                  !loose.back().first.IsNull() && !loose.back().last.IsNull();
      starts.push_back(loose.back().first.TShape().get());
    }
    std::sort(starts.begin(), starts.end());
    chainable = chainable && std::adjacent_find(starts.begin(), starts.end()) == starts.end();
    // Each edge's successor starts where it ends; mostly it is the next one in the wire, which then goes over as
    // it is.
    size_t at = 0;
    bool inOrder = true;
    order.clear();
    for (size_t n = 0; chainable && n < loose.size(); ++n)
    {
      order.push_back(at);
      inOrder = inOrder && at == n;
      const TopoDS_Vertex& end = loose[at].last;
      size_t next = 0;
      while (next < loose.size() && !loose[(at + 1 + next) % loose.size()].first.IsSame(end))
        ++next;
      chainable = next < loose.size();
      at = (at + 1 + next) % loose.size();
      chainable = chainable && (at == 0) == (n + 1 == loose.size());
    }
    if (chainable && !loose.empty())
    {
      if (inOrder)
        edges.swap(loose);
      else
        for (size_t i : order)
          edges.push_back(std::move(loose[i]));
      return;
    }
    for (BRepTools_WireExplorer x(W, F); x.More(); x.Next())
      edges.push_back({x.Current(), TopExp::FirstVertex(x.Current(), true), TopExp::LastVertex(x.Current(), true)});
  }

  // A spline edge whose ends miss its vertices within its tolerance (an intersection's approximation ends where the
  // Boolean put it, its vertices where the cut of the faces did): the spline with its end poles moved to the
  // vertices, so that a reader that takes the curve as exact finds each vertex at its end.
  Handle(Geom_Curve) splineToVertices(const Handle(Geom_Curve)& c, double f, double l, const TopoDS_Vertex& v0,
                                      const TopoDS_Vertex& v1, double tolerance)
  {
    Handle(Geom_BSplineCurve) spline = Handle(Geom_BSplineCurve)::DownCast(c);
    if (spline.IsNull() || spline->IsPeriodic() || v0.IsNull() || v1.IsNull() || v0.IsSame(v1))
      return c;
    const gp_Pnt p0 = BRep_Tool::Pnt(v0), p1 = BRep_Tool::Pnt(v1);
    const double g0 = p0.Distance(c->Value(f)), g1 = p1.Distance(c->Value(l));
    auto moves = [&](double gap, const TopoDS_Vertex& v) {
      return gap > Precision::Confusion() && gap <= std::max(tolerance, BRep_Tool::Tolerance(v));
    };
    if (!moves(g0, v0) && !moves(g1, v1))
      return c;
    Handle(Geom_BSplineCurve) moved = Handle(Geom_BSplineCurve)::DownCast(spline->Copy());
    if (f > moved->FirstParameter() + Precision::PConfusion() || l < moved->LastParameter() - Precision::PConfusion())
      moved->Segment(f, l);
    if (moves(g0, v0))
      moved->SetPole(1, p0);
    if (moves(g1, v1))
      moved->SetPole(moved->NbPoles(), p1);
    return moved;
  }

  class FromOcc
  {
  public:
    FromOcc(OdMdBody& body, MdOccMap& map, const TopTools_MapOfShape* seamsKept)
      : m_body(body), m_map(map), m_seamsKept(seamsKept)
    {
    }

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
      TopoDS_Vertex v0, v1;
      TopExp::Vertices(TopoDS::Edge(E.Oriented(TopAbs_FORWARD)), v0, v1);
      c = splineToVertices(c, f, l, v0, v1, BRep_Tool::Tolerance(E));
      OdGeCurve3d* gc = GeOcc::curveFromOcc(c, f, l);
      if (!gc)
        throw OdError(eInvalidInput);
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
      // same surface is closed on that surface too, but each face uses it once: it stays. Planes have none.
      const bool planar = basis->IsKind(STANDARD_TYPE(Geom_Plane));
      TopTools_IndexedDataMapOfShapeListOfShape uses;
      if (!planar)
        for (TopExp_Explorer e(F, TopAbs_EDGE); e.More(); e.Next())
        {
          if (!uses.Contains(e.Current()))
            uses.Add(e.Current(), TopTools_ListOfShape());
          uses.ChangeFromKey(e.Current()).Append(e.Current());
        }
      auto isSeam = [&](const TopoDS_Edge& E) {
        return !planar && BRep_Tool::IsClosed(E, F) && uses.FindFromKey(E).Extent() > 1 &&
               !(m_seamsKept && m_seamsKept->Contains(E));
      };
      // A face's wires are its children. Edges the face holds inside it (a segment imprinted within it) come as
      // internal edges of a wire and are walked after the loops.
      std::vector<std::vector<WireEdge>> loops;
      std::vector<TopoDS_Edge> inside;
      for (TopoDS_Iterator w(F); w.More(); w.Next())
      {
        if (w.Value().ShapeType() != TopAbs_WIRE)
          continue;
        for (TopoDS_Iterator e(w.Value()); e.More(); e.Next())
          if (e.Value().Orientation() == TopAbs_INTERNAL && !BRep_Tool::Degenerated(TopoDS::Edge(e.Value())))
            inside.push_back(TopoDS::Edge(e.Value().Oriented(TopAbs_FORWARD)));
        std::vector<WireEdge>& chain = m_chain;
        wireEdges(TopoDS::Wire(w.Value()), F, planar, m_loose, m_starts, m_order, chain);
        chain.erase(std::remove_if(chain.begin(), chain.end(),
                                   [&](const WireEdge& u) {
                                     return BRep_Tool::Degenerated(u.edge) || isSeam(u.edge) ||
                                            (u.edge.Orientation() != TopAbs_FORWARD &&
                                             u.edge.Orientation() != TopAbs_REVERSED);
                                   }),
                    chain.end());
        // The seams gone, the rest falls into closed chains: each goes on from where its last edge ends (a hole
        // across the seam comes as two halves with the seam's other pieces between them). A chain that does not
        // close keeps the edges as they follow in the wire.
        std::vector<bool>& taken = m_taken;
        taken.assign(chain.size(), false);
        for (size_t i = 0; i < chain.size(); ++i)
        {
          if (taken[i])
            continue;
          loops.emplace_back();
          const TopoDS_Vertex& chainStart = chain[i].first;
          for (size_t at = i; at < chain.size();)
          {
            const WireEdge& u = chain[at];
            taken[at] = true;
            loops.back().push_back(u);
            size_t next = chain.size();
            // Back at the start, a kept seam from there goes on in the same loop (the bottom circle, up the seam,
            // the top circle, down the seam).
            for (size_t j = 0; j < chain.size() && next == chain.size() && m_seamsKept && u.last.IsSame(chainStart); ++j)
              if (!taken[j] && chain[j].first.IsSame(u.last) && !chain[j].edge.IsSame(u.edge) &&
                  m_seamsKept->Contains(chain[j].edge))
                next = j;
            if (next != chain.size())
            {
              at = next;
              continue;
            }
            if (u.last.IsSame(chainStart))
              break;
            // Straight back along a kept seam only when nothing else goes on from its end.
            for (int back = 0; back < 2 && next == chain.size(); ++back)
              for (size_t k = 1; k < chain.size() && next == chain.size(); ++k)
              {
                const size_t j = (at + k) % chain.size();
                if (!taken[j] && chain[j].first.IsSame(u.last) && (back || !chain[j].edge.IsSame(u.edge)))
                  next = j;
              }
            if (next == chain.size())
              for (size_t j = at + 1; j < chain.size() && next == chain.size(); ++j)
                if (!taken[j])
                  next = j;
            at = next;
          }
        }
      }
      addInsideEdges(inside, loops);
      for (const std::vector<WireEdge>& loop : loops)
      {
        OdMdLoop* ml = mf->addLoop();
        for (const WireEdge& u : loop)
          ml->addCoedge(edge(u.edge), u.edge.Orientation() == TopAbs_REVERSED, pcurveOf(u.edge, F, sm));
      }
    }

    // The edges inside a face, as ACIS keeps them: each connected set is walked round, every edge out and back,
    // from a vertex where a loop of the face reaches it (the walk goes into that loop there) or else from an end
    // of the set, as a loop of its own that encloses nothing.
    static void addInsideEdges(std::vector<TopoDS_Edge> inside, std::vector<std::vector<WireEdge>>& loops)
    {
      for (size_t i = 0; i < inside.size(); ++i)
        for (size_t j = inside.size(); j-- > i + 1;)
          if (inside[j].IsSame(inside[i]))
            inside.erase(inside.begin() + j);
      std::vector<bool> used(inside.size(), false);
      auto ends = [](const TopoDS_Edge& e, TopoDS_Vertex& a, TopoDS_Vertex& b) { TopExp::Vertices(e, a, b); };
      // The walk out from the vertex along every edge not yet walked, and back.
      std::function<void(const TopoDS_Vertex&, std::vector<WireEdge>&)> walk = [&](const TopoDS_Vertex& v,
                                                                                   std::vector<WireEdge>& out) {
        for (size_t i = 0; i < inside.size(); ++i)
        {
          TopoDS_Vertex a, b;
          ends(inside[i], a, b);
          if (used[i] || a.IsNull() || b.IsNull() || !(a.IsSame(v) || b.IsSame(v)))
            continue;
          used[i] = true;
          const bool with = a.IsSame(v);
          const TopoDS_Edge there = TopoDS::Edge(inside[i].Oriented(with ? TopAbs_FORWARD : TopAbs_REVERSED));
          out.push_back({there, with ? a : b, with ? b : a});
          walk(with ? b : a, out);
          out.push_back({TopoDS::Edge(there.Reversed()), with ? b : a, with ? a : b});
        }
      };
      for (size_t i = 0; i < inside.size(); ++i)
      {
        if (used[i])
          continue;
        // The set's vertices, found by walking it on a copy of the marks.
        const std::vector<bool> before = used;
        TopoDS_Vertex a, b;
        ends(inside[i], a, b);
        if (a.IsNull() || b.IsNull())
          continue;
        std::vector<WireEdge> tour;
        walk(a, tour);
        used = before;
        // Where a loop reaches the set, the walk starts there and goes into the loop after the edge ending there.
        std::vector<WireEdge>* into = nullptr;
        size_t after = 0;
        TopoDS_Vertex start = a;
        for (size_t l = 0; l < loops.size() && !into; ++l)
          for (size_t k = 0; k < loops[l].size() && !into; ++k)
            for (const WireEdge& t : tour)
              if (loops[l][k].last.IsSame(t.first))
              {
                into = &loops[l];
                after = k + 1;
                start = t.first;
                break;
              }
        // Else from an end of the set (a vertex of one edge), where the walk reads as the set is drawn.
        if (!into)
          for (const WireEdge& t : tour)
          {
            int n = 0;
            for (const WireEdge& o : tour)
              n += o.first.IsSame(t.first) ? 1 : 0;
            if (n == 1)
            {
              start = t.first;
              break;
            }
          }
        tour.clear();
        walk(start, tour);
        if (into)
          into->insert(into->begin() + after, tour.begin(), tour.end());
        else
          loops.push_back(std::move(tour));
      }
    }

    // Pieces of one face that OpenCASCADE split where it crosses its surface's seam, made one face again: the edges
    // the pieces share drop out, the rest are chained into loops by their vertices, and the parameter curves of each
    // piece move by whole periods to go on from the piece it shares a seam with.
    void joinedFace(OdMdShell* shell, const std::vector<TopoDS_Face>& pieces)
    {
      const TopoDS_Face& first = pieces.front();
      Handle(Geom_Surface) s = BRep_Tool::Surface(first);
      GeOcc::SurfaceMap sm;
      OdGeSurface* gs = GeOcc::surfaceFromOcc(s, &sm, nullptr);
      if (!gs)
        throw OdError(eInvalidInput);
      OdMdFace* mf = shell->addFace(gs, (first.Orientation() == TopAbs_REVERSED) != !sm.sameNormal);
      struct Use
      {
        TopoDS_Edge edge;
        size_t piece;
        TopoDS_Vertex first, last;
      };
      std::vector<Use> uses;
      NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> count;
      for (size_t i = 0; i < pieces.size(); ++i)
      {
        m_map.bind(mf, pieces[i]);
        for (TopExp_Explorer w(pieces[i], TopAbs_WIRE); w.More(); w.Next())
          for (BRepTools_WireExplorer x(TopoDS::Wire(w.Current()), pieces[i]); x.More(); x.Next())
          {
            const TopoDS_Edge& E = x.Current();
            if (BRep_Tool::Degenerated(E))
              continue;
            if (int* n = count.ChangeSeek(E))
              ++*n;
            else
              count.Bind(E, 1);
            uses.push_back({E, i, TopExp::FirstVertex(E, true), TopExp::LastVertex(E, true)});
          }
      }
      auto at = [&](const Use& u) {
        double f, l;
        Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(u.edge, pieces[u.piece], f, l);
        return pc.IsNull() ? gp_Pnt2d() : pc->Value(0.5 * (f + l));
      };
      auto periods = [](double d, bool periodic, double period) {
        return periodic ? period * std::round(d / period) : 0.0;
      };
      std::vector<gp_Vec2d> shift(pieces.size());
      std::vector<bool> placed(pieces.size(), false);
      placed[0] = true;
      for (bool more = true; more;)
      {
        more = false;
        for (const Use& a : uses)
          for (const Use& b : uses)
            if (placed[a.piece] && !placed[b.piece] && a.edge.IsSame(b.edge))
            {
              const gp_Vec2d d(at(b), at(a).Translated(shift[a.piece]));
              shift[b.piece] = gp_Vec2d(periods(d.X(), s->IsUPeriodic(), s->IsUPeriodic() ? s->UPeriod() : 0),
                                        periods(d.Y(), s->IsVPeriodic(), s->IsVPeriodic() ? s->VPeriod() : 0));
              placed[b.piece] = more = true;
            }
      }
      std::vector<const Use*> kept;
      for (const Use& u : uses)
        if (count.Find(u.edge) == 1)
          kept.push_back(&u);
      std::vector<bool> done(kept.size(), false);
      for (size_t i = 0; i < kept.size(); ++i)
      {
        if (done[i])
          continue;
        OdMdLoop* loop = mf->addLoop();
        for (size_t k = i; k < kept.size();)
        {
          done[k] = true;
          const Use& u = *kept[k];
          double pf, pl;
          Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(u.edge, pieces[u.piece], pf, pl);
          if (!pc.IsNull() && shift[u.piece].SquareMagnitude() > 0)
            pc = Handle(Geom2d_Curve)::DownCast(pc->Translated(shift[u.piece]));
          loop->addCoedge(edge(u.edge), u.edge.Orientation() == TopAbs_REVERSED,
                          GeOcc::pcurveFromOcc(pc, pf, pl, sm));
          if (u.last.IsSame(kept[i]->first))
            break;
          size_t next = k;
          for (size_t j = 0; j < kept.size() && next == k; ++j)
            if (!done[j] && kept[j]->first.IsSame(u.last))
              next = j;
          if (next == k)
            break;
          k = next;
        }
      }
    }

    // With joinSplits, faces split at their surface's seam come back as one face.
    void shell(OdMdComplex* complex, const TopoDS_Shape& Sh, bool joinSplits,
               const TopTools_IndexedDataMapOfShapeListOfShape* mapped)
    {
      OdMdShell* ms = complex->addShell();
      m_map.bind(ms, Sh);
      TopTools_IndexedMapOfShape faces;
      TopExp::MapShapes(Sh, TopAbs_FACE, faces);
      std::vector<int> group(faces.Extent() + 1);
      for (size_t i = 0; i < group.size(); ++i)
        group[i] = int(i);
      auto root = [&](int i) {
        while (group[i] != i)
          i = group[i] = group[group[i]];
        return i;
      };
      bool joined = false;
      if (joinSplits)
      {
        // The whole shape's map when given, of which only this shell's faces count.
        TopTools_IndexedDataMapOfShapeListOfShape own;
        if (!mapped)
          TopExp::MapShapesAndUniqueAncestors(Sh, TopAbs_EDGE, TopAbs_FACE, own);
        const TopTools_IndexedDataMapOfShapeListOfShape& facesOfEdge = mapped ? *mapped : own;
        for (int i = 1; i <= facesOfEdge.Extent(); ++i)
        {
          int two[2], n = 0;
          for (const TopoDS_Shape& f : facesOfEdge(i))
            if (const int index = faces.FindIndex(f))
              two[std::min(n++, 1)] = index;
          if (n == 2 && mdSplitAtSeam(TopoDS::Edge(facesOfEdge.FindKey(i)), TopoDS::Face(faces(two[0])),
                                      TopoDS::Face(faces(two[1]))))
          {
            group[root(two[0])] = root(two[1]);
            joined = true;
          }
        }
      }
      if (!joined)
      {
        for (int i = 1; i <= faces.Extent(); ++i)
          face(ms, TopoDS::Face(faces(i)));
        return;
      }
      std::vector<std::vector<TopoDS_Face>> pieces(group.size());
      std::vector<int> order;
      for (int i = 1; i <= faces.Extent(); ++i)
      {
        const int r = root(i);
        if (pieces[r].empty())
          order.push_back(r);
        pieces[r].push_back(TopoDS::Face(faces(i)));
      }
      for (int r : order)
      {
        if (pieces[r].size() == 1)
          face(ms, pieces[r].front());
        else
          joinedFace(ms, pieces[r]);
      }
    }

  private:
    // Room for the edges of a wire, kept from one wire to the next.
    std::vector<WireEdge> m_loose, m_chain;
    std::vector<bool> m_taken;
    std::vector<const void*> m_starts;
    std::vector<size_t> m_order;
    OdMdBody& m_body;
    MdOccMap& m_map;
    const TopTools_MapOfShape* m_seamsKept;
  };
}

std::unique_ptr<OdMdBody> mdBodyFromOcc(const TopoDS_Shape& shape, MdOccMap* map, bool joinSplits,
                                        const TopTools_IndexedDataMapOfShapeListOfShape* facesOfEdge,
                                        const TopTools_MapOfShape* seamsKept)
{
  MdOccMap local;
  MdOccMap& m = map ? *map : local;
  if (!m.keepToMd)
    throw OdError(eInvalidInput);
  std::unique_ptr<OdMdBody> body(new OdMdBody);
  if (shape.IsNull())
    return body;
  try
  {
    FromOcc conv(*body, m, seamsKept);
    // Solids, then shells outside solids, faces outside shells, edges outside faces and vertices outside edges,
    // each kind in the order of the shape's tree: one walk sorts them (a face's wires hold only edges of the face).
    std::vector<TopoDS_Shape> kinds[5];
    std::function<void(const TopoDS_Shape&, bool, bool)> sort = [&](const TopoDS_Shape& S, bool inSolid,
                                                                     bool inShell) {
      const TopAbs_ShapeEnum type = S.ShapeType();
      if (type == TopAbs_SOLID)
        kinds[0].push_back(S);
      else if (type == TopAbs_SHELL && !inSolid)
        kinds[1].push_back(S);
      else if (type == TopAbs_FACE && !inShell)
        kinds[2].push_back(S);
      else if (type == TopAbs_EDGE)
        kinds[3].push_back(S);
      else if (type == TopAbs_VERTEX)
        kinds[4].push_back(S);
      if (type == TopAbs_EDGE || type == TopAbs_VERTEX)
        return;
      for (TopoDS_Iterator it(S); it.More(); it.Next())
        if (type != TopAbs_FACE || it.Value().ShapeType() == TopAbs_VERTEX)
          sort(it.Value(), inSolid || type == TopAbs_SOLID, inShell || type == TopAbs_SHELL);
    };
    sort(shape, false, false);
    for (const TopoDS_Shape& so : kinds[0])
    {
      OdMdComplex* cx = body->addComplex();
      m.bind(cx, so);
      for (TopoDS_Iterator sh(so); sh.More(); sh.Next())
        if (sh.Value().ShapeType() == TopAbs_SHELL)
          conv.shell(cx, sh.Value(), joinSplits, facesOfEdge);
    }
    for (const TopoDS_Shape& sh : kinds[1])
      conv.shell(body->addComplex(), sh, joinSplits, facesOfEdge);
    for (const TopoDS_Shape& f : kinds[2])
    {
      OdMdShell* ms = body->addComplex()->addShell();
      conv.face(ms, TopoDS::Face(f));
    }
    for (const TopoDS_Shape& e : kinds[3])
      if (!BRep_Tool::Degenerated(TopoDS::Edge(e)))
        conv.edge(TopoDS::Edge(e));
    for (const TopoDS_Shape& v : kinds[4])
      conv.vertex(TopoDS::Vertex(v));
  }
  catch (const Standard_Failure&)
  {
    throw OdError(eInvalidInput);
  }
  m.bind(body.get(), shape);
  return body;
}
