// B-rep data -> OpenCASCADE shape. Our bodies have no seams and no degenerate edges; OpenCASCADE's faces on periodic
// and singular surfaces need them, so each face is healed on the way (planes excepted: OpenCASCADE projects edges
// onto them as it needs).
#include "BrOcc.h"

#include "BrBrep.h"
#include "BrImplAccess.h"
#include "IBrEntities.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeCone.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeCylinder.h"
#include "Ge/GeExternalBoundedSurface.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint2d.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeSurface.h"
#include "OdError.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <TopExp.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Circle.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <GProp_GProps.hxx>
#include <BRepGProp.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Wire.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

TopoDS_Vertex BrOcc::makeVertex(const OdGePoint3d& p, double tol)
{
  TopoDS_Vertex V;
  BRep_Builder().MakeVertex(V, gp_Pnt(p.x, p.y, p.z), tol);
  return V;
}

TopoDS_Edge BrOcc::makeEdge(const OdGeCurve3d& curve, OdGeInterval iv, const TopoDS_Vertex* start,
                            const TopoDS_Vertex* end, double tol, GeOcc::CurveMap& cm)
{
  Handle(Geom_Curve) c = GeOcc::curveToOcc(curve, &cm);
  if (c.IsNull())
    throw OdError(eInvalidInput);
  if (!iv.isBounded())
    curve.getInterval(iv);
  if (!iv.isBounded())
    throw OdError(eInvalidInput);
  double f = cm.toOcc(iv.lowerBound()), l = cm.toOcc(iv.upperBound());
  if (f > l)
    std::swap(f, l);
  BRep_Builder bb;
  TopoDS_Edge E;
  bb.MakeEdge(E, c, tol);
  auto vertexAt = [&](const TopoDS_Vertex* given, double t) {
    gp_Pnt onCurve = c->Value(t);
    TopoDS_Vertex V;
    if (given)
      V = *given;
    else
      bb.MakeVertex(V, onCurve, tol);
    // The vertex tolerance covers the distance to the curve's end.
    double gap = BRep_Tool::Pnt(V).Distance(onCurve);
    if (gap > BRep_Tool::Tolerance(V))
      bb.UpdateVertex(V, gap * 1.001);
    return V;
  };
  TopoDS_Vertex v0 = vertexAt(start, f), v1 = vertexAt(end, l);
  bb.Add(E, v0.Oriented(TopAbs_FORWARD));
  bb.Add(E, v1.Oriented(TopAbs_REVERSED));
  bb.Range(E, f, l);
  return E;
}

namespace
{
// The box of the loops' points in the surface's parameters, for surfaces whose OpenCASCADE form needs bounds that
// the surface lacks (elliptic cones); false for others.
bool loopBounds(const OdGeSurface& surface, const std::vector<BrOcc::LoopUses>& loops, double uv[4])
{
  const OdGeSurface* s = &surface;
  std::unique_ptr<OdGeSurface> base;
  if (surface.type() == OdGe::kExternalBoundedSurface)
  {
    OdGeSurface* b = nullptr;
    static_cast<const OdGeExternalBoundedSurface&>(surface).getBaseSurface(b);
    base.reset(b);
    s = b;
  }
  if (!s || s->type() != OdGe::kEllipCone || loops.empty())
    return false;
  uv[0] = uv[2] = 1e300;
  uv[1] = uv[3] = -1e300;
  for (const BrOcc::LoopUses& loop : loops)
    for (const BrOcc::CoedgeUse& use : loop)
    {
      double f, l;
      Handle(Geom_Curve) c = BRep_Tool::Curve(use.edge, f, l);
      if (c.IsNull())
        continue;
      for (int k = 0; k <= 8; ++k)
      {
        const gp_Pnt p = c->Value(f + (l - f) * k / 8);
        const OdGePoint2d q = s->paramOf(OdGePoint3d(p.X(), p.Y(), p.Z()));
        uv[0] = std::min(uv[0], q.x);
        uv[1] = std::max(uv[1], q.x);
        uv[2] = std::min(uv[2], q.y);
        uv[3] = std::max(uv[3], q.y);
      }
    }
  return uv[0] <= uv[1];
}
// A spline surface that closes on itself (a tube swept round a path) made periodic there: our faces on it have no
// seam, and OpenCASCADE adds the missing seam only on a periodic surface; left without one, the face bounded by
// its two end circles meshed to a sliver. The surface keeps its shape and parameters.
void periodicWhereClosed(Handle(Geom_Surface)& surface)
{
  Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(surface);
  if (spline.IsNull())
    return;
  const bool u = spline->IsUClosed() && !spline->IsUPeriodic(), v = spline->IsVClosed() && !spline->IsVPeriodic();
  if (!u && !v)
    return;
  Handle(Geom_BSplineSurface) periodic = Handle(Geom_BSplineSurface)::DownCast(spline->Copy());
  try
  {
    if (u)
      periodic->SetUPeriodic();
    if (v)
      periodic->SetVPeriodic();
    surface = periodic;
  }
  catch (const Standard_Failure&)
  {
  }
}

// The sphere turned to have a pole amid the loop, its seam through the loop's first vertex: a face that holds both
// poles of the sphere as it was holds one at most on it. False where the loop gives no such direction.
bool turnSphereToLoop(Handle(Geom_Surface)& surface, const BrOcc::LoopUses& loop, double tol)
{
  Handle(Geom_SphericalSurface) sphere = Handle(Geom_SphericalSurface)::DownCast(surface);
  if (sphere.IsNull() || loop.empty())
    return false;
  const gp_Pnt centre = sphere->Location();
  gp_XYZ sum(0, 0, 0);
  int n = 0;
  for (const BrOcc::CoedgeUse& use : loop)
  {
    double f, l;
    Handle(Geom_Curve) curve = BRep_Tool::Curve(use.edge, f, l);
    if (curve.IsNull())
      return false;
    for (int k = 0; k < 8; ++k, ++n)
      sum += curve->Value(f + (l - f) * k / 8).XYZ();
  }
  const gp_Vec toMiddle(centre.XYZ(), sum / n);
  const TopoDS_Vertex start = TopExp::FirstVertex(loop.front().edge);
  if (toMiddle.Magnitude() <= tol || start.IsNull())
    return false;
  const gp_Dir axis(toMiddle);
  gp_Vec out(centre, BRep_Tool::Pnt(start));
  out -= gp_Vec(axis) * out.Dot(gp_Vec(axis));
  gp_Ax3 frame = out.Magnitude() > tol ? gp_Ax3(centre, axis, gp_Dir(out)) : gp_Ax3(gp_Ax2(centre, axis));
  if (!sphere->Position().Direct())
    frame.YReverse();
  surface = new Geom_SphericalSurface(frame, sphere->Radius());
  return true;
}

// A face on a surface of revolution whose arc ends on the axis (an apple or a lemon), with a loop that goes once round
// the axis: healing adds the seam and the pole of a sphere, not of such a surface, and leaves the face without area.
// The seam (the meridian through the loop's first vertex) and the pole go in here, toward the end of the arc that
// gives the face its area.
TopoDS_Face closeAtPole(const TopoDS_Face& face, double tol)
{
  TopLoc_Location loc;
  Handle(Geom_Surface) s = BRep_Tool::Surface(face, loc);
  if (s.IsNull() || !s->IsKind(STANDARD_TYPE(Geom_SurfaceOfRevolution)))
    return face;
  auto area = [](const TopoDS_Face& f) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(f, props);
    return props.Mass();
  };
  if (area(face) > 0)
    return face;
  // Loops as the surface sees them; the face's own turn goes on at the end.
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  double u1, u2, v1, v2;
  s->Bounds(u1, u2, v1, v2);
  const double period = u2 - u1;
  std::vector<TopoDS_Edge> loop;  // the loop that goes round, as the face runs along it
  std::vector<TopoDS_Shape> others;
  double run = 0, u0 = 0, vStart = 0;
  TopoDS_Vertex start;
  for (TopoDS_Iterator it(forward); it.More(); it.Next())
  {
    if (it.Value().ShapeType() != TopAbs_WIRE)
      continue;
    double du = 0, firstU = 0, firstV = 0;
    TopoDS_Vertex first;
    std::vector<TopoDS_Edge> edges;
    for (BRepTools_WireExplorer ex(TopoDS::Wire(it.Value()), forward); ex.More(); ex.Next())
    {
      double f, l;
      Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(ex.Current(), forward, f, l);
      if (pc.IsNull())
        return face;
      gp_Pnt2d a = pc->Value(f), b = pc->Value(l);
      if (ex.Current().Orientation() == TopAbs_REVERSED)
        std::swap(a, b);
      if (edges.empty())
      {
        firstU = a.X();
        firstV = a.Y();
        first = ex.CurrentVertex();
      }
      du += b.X() - a.X();
      edges.push_back(ex.Current());
    }
    if (loop.empty() && !edges.empty() && std::fabs(std::fabs(du) - period) < 1e-6 * period)
    {
      loop = edges;
      run = du;
      u0 = firstU;
      vStart = firstV;
      start = first;
    }
    else
      others.push_back(it.Value());
  }
  if (loop.empty() || start.IsNull())
    return face;
  BRep_Builder bb;
  const double uEnd = u0 + run;
  for (double vPole : {v2, v1})
  {
    TopoDS_Face F;
    bb.MakeFace(F, s, loc, tol);
    const bool up = vPole > vStart;
    TopoDS_Vertex P;
    bb.MakeVertex(P, s->Value(u0, vPole).Transformed(loc.Transformation()), tol);
    // The seam runs up the arc's parameter; the face goes along it at the loop's end and back at its start.
    TopoDS_Edge seam;
    bb.MakeEdge(seam, s->UIso(u0), loc, tol);
    bb.Add(seam, (up ? start : P).Oriented(TopAbs_FORWARD));
    bb.Add(seam, (up ? P : start).Oriented(TopAbs_REVERSED));
    Handle(Geom2d_Curve) atEnd = new Geom2d_Line(gp_Pnt2d(uEnd, 0), gp_Dir2d(0, 1));
    Handle(Geom2d_Curve) atStart = new Geom2d_Line(gp_Pnt2d(u0, 0), gp_Dir2d(0, 1));
    bb.UpdateEdge(seam, up ? atEnd : atStart, up ? atStart : atEnd, F, tol);
    bb.Range(seam, std::min(vStart, vPole), std::max(vStart, vPole));
    TopoDS_Edge pole;
    bb.MakeEdge(pole);
    bb.Add(pole, P.Oriented(TopAbs_FORWARD));
    bb.Add(pole, P.Oriented(TopAbs_REVERSED));
    bb.Degenerated(pole, Standard_True);
    bb.UpdateEdge(pole, new Geom2d_Line(gp_Pnt2d(uEnd, vPole), gp_Dir2d(u0 > uEnd ? 1 : -1, 0)), F, tol);
    bb.Range(pole, F, 0, std::fabs(run));
    TopoDS_Wire W;
    bb.MakeWire(W);
    for (const TopoDS_Edge& e : loop)
      bb.Add(W, e);
    bb.Add(W, seam.Oriented(up ? TopAbs_FORWARD : TopAbs_REVERSED));
    bb.Add(W, pole);
    bb.Add(W, seam.Oriented(up ? TopAbs_REVERSED : TopAbs_FORWARD));
    W.Closed(true);
    bb.Add(F, W);
    for (const TopoDS_Shape& w : others)
      bb.Add(F, w);
    F.Orientation(face.Orientation());
    if (area(F) > 0)
      return F;
  }
  return face;
}
}  // namespace

TopoDS_Face BrOcc::makeFace(const OdGeSurface& surface, bool reversed, const std::vector<LoopUses>& loops,
                            const Handle(ShapeBuild_ReShape)& context, double tol)
{
  BRep_Builder bb;
  GeOcc::SurfaceMap sm;
  double uv[4];
  Handle(Geom_Surface) s = GeOcc::surfaceToOcc(surface, &sm, loopBounds(surface, loops, uv) ? uv : nullptr);
  if (s.IsNull())
    throw OdError(eInvalidInput);
  periodicWhereClosed(s);
  // Wires go into the face as seen from the surface's normal, then the face turns when ours points the other way.
  bool flip = reversed != !sm.sameNormal;
  // An edge a loop runs along and straight back (an edge inside the face, ending within it) is an internal edge
  // of the face to OpenCASCADE, in a wire of such edges.
  std::vector<LoopUses> bounds;
  LoopUses inside;
  bounds.reserve(loops.size());
  for (const LoopUses& loop : loops)
  {
    LoopUses kept;
    kept.reserve(loop.size());
    auto backAgain = [](const CoedgeUse& a, const CoedgeUse& b) {
      return a.reversed != b.reversed && a.edge.IsSame(b.edge);
    };
    for (const CoedgeUse& use : loop)
      if (!kept.empty() && backAgain(kept.back(), use))
      {
        inside.push_back(kept.back());
        kept.pop_back();
      }
      else
        kept.push_back(use);
    size_t from = 0;
    while (kept.size() - from >= 2 && backAgain(kept[from], kept.back()))
    {
      inside.push_back(kept.back());
      kept.pop_back();
      ++from;
    }
    kept.erase(kept.begin(), kept.begin() + from);
    if (!kept.empty())
      bounds.push_back(std::move(kept));
  }
  // The face on the surface (turned: the given parameter curves are in the parameters it had), healed through
  // the context.
  auto build = [&](const Handle(Geom_Surface)& surf, bool turned, const Handle(ShapeBuild_ReShape)& ctx,
                   bool loopsTurned = false) {
    TopoDS_Face F;
    bb.MakeFace(F, surf, tol);
    for (const LoopUses& loop : bounds)
    {
      TopoDS_Wire W;
      bb.MakeWire(W);
      for (const CoedgeUse& use : loop)
        bb.Add(W, use.reversed ? TopoDS_Shape(use.edge.Reversed()) : TopoDS_Shape(use.edge));
      W.Closed(true);
      bb.Add(F, flip != loopsTurned ? TopoDS_Shape(W.Reversed()) : TopoDS_Shape(W));
    }
    // Internal edges go in once the face is whole, with parameter curves of their own: healing reads each wire as
    // a boundary.
    auto addInside = [&](TopoDS_Face face) {
      if (inside.empty())
        return face;
      TopoDS_Wire W;
      bb.MakeWire(W);
      for (const CoedgeUse& use : inside)
      {
        if (!s->IsKind(STANDARD_TYPE(Geom_Plane)))
          ShapeFix_Edge().FixAddPCurve(use.edge, face, Standard_False, tol);
        bb.Add(W, use.edge.Oriented(TopAbs_INTERNAL));
      }
      bb.Add(face, W);
      return face;
    };
    // The given parameter curves where they convert exactly; OpenCASCADE computes the others.
    for (const LoopUses& loop : loops)
      for (const CoedgeUse& use : loop)
        if (use.pcurve && use.edgeMap && !turned)
        {
          Handle(Geom2d_Curve) pc = GeOcc::pcurveToOcc(*use.pcurve, sm, *use.edgeMap);
          if (!pc.IsNull())
            bb.UpdateEdge(use.edge, pc, F, tol);
        }
    if (flip)
      F.Reverse();
    if (surf->IsKind(STANDARD_TYPE(Geom_Plane)) && !bounds.empty())
      return addInside(F);
    // An edge a loop runs along both ways apart (a line imprinted along a closed surface) is a seam of the face.
    for (const LoopUses& loop : bounds)
      for (size_t i = 0; i < loop.size(); ++i)
        for (size_t j = i + 1; j < loop.size(); ++j)
          if (loop[i].edge.IsSame(loop[j].edge) && loop[i].reversed != loop[j].reversed)
            ShapeFix_Edge().FixAddPCurve(loop[i].edge, F, Standard_True, tol);
    // Parameter curves, seams of periodic surfaces, degenerate edges at poles, the natural bounds of closed
    // surfaces without loops.
    Handle(ShapeFix_Face) fix = new ShapeFix_Face;
    fix->Init(F);
    fix->SetContext(ctx);
    fix->SetPrecision(tol);
    fix->SetMaxTolerance(std::max(tol * 1e4, 1e-3));
    fix->FixOrientationMode() = 0;
    fix->FixSplitFaceMode() = 0;
    fix->FixIntersectingWiresMode() = 0;
    fix->FixLoopWiresMode() = 0;
    fix->FixSmallAreaWireMode() = 0;
    fix->FixPeriodicDegeneratedMode() = 1;
    fix->FixMissingSeamMode() = 1;
    fix->FixAddNaturalBoundMode() = loops.empty() ? 1 : 0;
    Handle(ShapeFix_Wire) wfix = fix->FixWireTool();
    wfix->FixReorderMode() = 0;
    wfix->FixSmallMode() = 0;
    wfix->FixConnectedMode() = 0;
    wfix->FixEdgeCurvesMode() = 1;
    wfix->FixDegeneratedMode() = 1;
    wfix->FixSelfIntersectionMode() = 0;
    wfix->FixLackingMode() = 0;
    wfix->FixGaps3dMode() = 0;
    wfix->FixGaps2dMode() = 0;
    wfix->FixNotchedEdgesMode() = 0;
    wfix->FixTailMode() = 0;
    wfix->ModifyTopologyMode() = Standard_True;
    fix->Perform();
    // The context may hold a later form of the healed face, which is the one the shape gets.
    if (inside.empty())
      return closeAtPole(fix->Face(), tol);
    const TopoDS_Shape healed = ctx->Value(fix->Face());
    return addInside(closeAtPole(healed.ShapeType() == TopAbs_FACE ? TopoDS::Face(healed) : fix->Face(), tol));
  };
  // The area of the face built as it is, apart from the shape.
  auto trialArea = [&]() {
    Handle(ShapeBuild_ReShape) trial = new ShapeBuild_ReShape;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(trial->Value(build(s, false, trial)), props);
    return props.Mass();
  };
  // Healing takes a face on a sphere that holds both of its poles for the other side of its loops, which gives it a
  // negative area: such a face goes onto the sphere turned to its first loop.
  if (s->IsKind(STANDARD_TYPE(Geom_SphericalSurface)) && !bounds.empty())
  {
    Handle(Geom_Surface) turned = s;
    if (trialArea() < 0 && turnSphereToLoop(turned, bounds.front(), tol))
      return build(turned, true, context);
  }
  // A face on a surface closed in neither direction is the part its loops enclose. Writers that take a face of a
  // sheet (double-sided) for both of its sides give some such faces a sense against their loops' turn, which would
  // leave them the surface outside their loops, nothing of a bounded spline: the loops are taken the other way.
  if (!bounds.empty() && !s->IsUClosed() && !s->IsVClosed() && !s->IsKind(STANDARD_TYPE(Geom_Plane)) &&
      trialArea() <= 0)
    return build(s, false, context, true);
  return build(s, false, context);
}

void BrOcc::Map::bind(const OdIBrEntity* entity, const TopoDS_Shape& shape)
{
  toOcc[entity] = shape;
  toBr.Bind(shape, entity);
}

const OdIBrEntity* BrOcc::Map::find(const TopoDS_Shape& shape) const
{
  const OdIBrEntity* const* p = toBr.Seek(shape);
  return p ? *p : nullptr;
}

namespace
{
const double kTwoPi = 6.28318530717958647692;

// The base surface of a face's surface, owned by the caller.
OdGeSurface* baseOf(OdGeSurface* surface)
{
  if (surface && surface->type() == OdGe::kExternalBoundedSurface)
  {
    OdGeSurface* base = nullptr;
    static_cast<OdGeExternalBoundedSurface*>(surface)->getBaseSurface(base);
    delete surface;
    return base;
  }
  return surface;
}

// Where the seam of a face on a cylinder or cone goes. OpenCASCADE's face has a seam along its surface through
// the vertices of the circles that bound it; a hole the seam would cross cannot be a loop of its own there. Such a
// face gets its seam, and the vertices of its circles, at the angle in the middle of the widest stretch that no hole
// reaches (the circles' vertices are theirs alone: moved along them, they stay on their edges and faces).
class SeamPlacement
{
public:
  void plan(const OdIBrFile& file)
  {
    OdArray<OdIBrEdge*> edges;
    file.brEdges(edges);
    for (const OdIBrEdge* e : edges)
      for (bool start : {true, false})
        if (const OdIBrVertex* v = e->brVertex(start))
          if (start || e->brVertex(true) != v)
            ++m_vertexUses[v];
    OdArray<OdIBrFace*> faces;
    file.brFaces(faces);
    for (const OdIBrFace* f : faces)
      planFace(f);
  }

  // The angle of the face's seam about its axis, when it is moved.
  const double* seamOf(const OdIBrFace* f) const
  {
    auto found = m_seams.find(f);
    return found == m_seams.end() ? nullptr : &found->second;
  }
  // Where a circle's vertex goes, when it is moved.
  const gp_Pnt* startOf(const OdIBrEdge* e) const
  {
    auto found = m_starts.find(e);
    return found == m_starts.end() ? nullptr : &found->second;
  }

private:
  void planFace(const OdIBrFace* f)
  {
    std::unique_ptr<OdGeSurface> surface(baseOf(f->brSurface()));
    if (!surface || (surface->type() != OdGe::kCylinder && surface->type() != OdGe::kCone))
      return;
    OdArray<OdIBrLoop*> loops;
    f->brLoops(loops);
    std::vector<const OdIBrEdge*> rings;
    std::vector<std::vector<double>> holes;  // the angles of each hole's points
    for (const OdIBrLoop* l : loops)
    {
      OdArray<OdIBrEdge*> edges;
      OdArray<bool> withLoop;
      l->brEdges(edges, withLoop);
      if (edges.size() == 1 && edges[0]->brVertex(true) == edges[0]->brVertex(false) &&
          edges[0]->brVertex(true) && m_vertexUses[edges[0]->brVertex(true)] == 1)
      {
        std::unique_ptr<OdGeCurve3d> c(edges[0]->brCurve());
        if (c && c->type() == OdGe::kCircArc3d)
        {
          rings.push_back(edges[0]);
          continue;
        }
      }
      std::vector<double> angles;
      for (const OdIBrEdge* e : edges)
      {
        std::unique_ptr<OdGeCurve3d> c(e->brCurve());
        OdGeInterval iv;
        if (!c)
          continue;
        c->getInterval(iv);
        if (!iv.isBounded())
          return;
        for (int k = 0; k <= 32; ++k)
          angles.push_back(surface->paramOf(c->evalPoint(iv.lowerBound() + iv.length() * k / 32)).y);
      }
      holes.push_back(angles);
    }
    if (rings.empty())
    {
      planAwayFromEdges(f, holes);
      return;
    }
    if (holes.empty())
      return;
    // Each hole reaches round all but the widest gap between its points' angles.
    std::vector<std::pair<double, double>> reached;  // from, length
    for (std::vector<double>& angles : holes)
    {
      std::sort(angles.begin(), angles.end());
      if (angles.empty())
        continue;
      double widest = angles.front() + kTwoPi - angles.back(), from = angles.front();
      for (size_t i = 1; i < angles.size(); ++i)
        if (angles[i] - angles[i - 1] > widest)
          widest = angles[i] - angles[i - 1], from = angles[i];
      reached.emplace_back(from, kTwoPi - widest);
    }
    // The turn in bins of a quarter degree: those no hole reaches, and the longest run of them round the turn.
    const int kBins = 1440;
    std::vector<bool> taken(kBins, false);
    auto binOf = [&](double a) { return int(std::fmod(std::fmod(a, kTwoPi) + kTwoPi, kTwoPi) / kTwoPi * kBins) % kBins; };
    for (const auto& r : reached)
      for (int k = binOf(r.first), n = int(std::ceil(r.second / kTwoPi * kBins)) + 1; n >= 0; --n, k = (k + 1) % kBins)
        taken[size_t(k)] = true;
    bool crossed = false;
    for (const OdIBrEdge* e : rings)
    {
      OdGePoint3d p;
      crossed = crossed || (e->brVertex(true)->brPoint(p) && taken[size_t(binOf(surface->paramOf(p).y))]);
    }
    if (!crossed)
      return;
    int bestStart = -1, bestLength = 0;
    for (int start = 0; start < kBins; ++start)
    {
      if (taken[size_t(start)] || !taken[size_t((start + kBins - 1) % kBins)])
        continue;
      int length = 0;
      while (length < kBins && !taken[size_t((start + length) % kBins)])
        ++length;
      if (length > bestLength)
        bestStart = start, bestLength = length;
    }
    if (bestStart < 0)
      return;
    const double seam = (bestStart + bestLength / 2.0) * kTwoPi / kBins;
    m_seams[f] = seam;
    for (const OdIBrEdge* e : rings)
    {
      std::unique_ptr<OdGeCurve3d> c(e->brCurve());
      OdGePoint3d p;
      if (!e->brVertex(true)->brPoint(p))
        continue;
      // The point of the circle at the seam's angle: the vertex's point turned about the axis.
      const OdGePoint2d uv = surface->paramOf(p);
      const OdGePoint3d q = surface->evalPoint(OdGePoint2d(uv.x, seam));
      m_starts[e] = gp_Pnt(q.x, q.y, q.z);
    }
  }

  // A face whose loops run along the surface's seam (a face split there by another modeler) leaves healing to
  // guess on which side of the seam those edges lie. Its seam goes to the middle of the widest stretch round the
  // axis that its loops do not reach.
  void planAwayFromEdges(const OdIBrFace* f, const std::vector<std::vector<double>>& loops)
  {
    std::vector<double> angles;
    bool onSeam = false;
    for (const std::vector<double>& loop : loops)
      for (double a : loop)
      {
        const double turned = std::fmod(std::fmod(a, kTwoPi) + kTwoPi, kTwoPi);
        onSeam = onSeam || std::min(turned, kTwoPi - turned) < 1e-7;
        angles.push_back(turned);
      }
    if (!onSeam || angles.size() < 2)
      return;
    std::sort(angles.begin(), angles.end());
    double widest = angles.front() + kTwoPi - angles.back(), from = angles.back();
    for (size_t i = 1; i < angles.size(); ++i)
      if (angles[i] - angles[i - 1] > widest)
        widest = angles[i] - angles[i - 1], from = angles[i - 1];
    if (widest > 1e-3)
      m_seams[f] = from + widest / 2;
  }

  std::unordered_map<const OdIBrVertex*, int> m_vertexUses;
  std::unordered_map<const OdIBrFace*, double> m_seams;
  std::unordered_map<const OdIBrEdge*, gp_Pnt> m_starts;
};

class BrepToOcc
{
public:
  BrepToOcc(const OdGeMatrix3d* placement, double tol) : m_placement(placement), m_tol(tol) {}

  SeamPlacement& seams() { return m_seams; }

  const TopoDS_Vertex* vertex(const OdIBrVertex* v)
  {
    if (!v)
      return nullptr;
    auto found = m_vertices.find(v);
    if (found != m_vertices.end())
      return &found->second;
    OdGePoint3d p;
    if (!v->brPoint(p))
      return nullptr;
    if (m_placement)
      p.transformBy(*m_placement);
    return &(m_vertices[v] = BrOcc::makeVertex(p, m_tol));
  }

  // The edge runs from its start vertex to its end vertex: its curve is turned when the edge runs against it.
  const TopoDS_Edge& edge(const OdIBrEdge* e)
  {
    auto found = m_edges.find(e);
    if (found != m_edges.end())
      return found->second;
    std::unique_ptr<OdGeCurve3d> curve(e->brCurve());
    if (!curve)
      throw OdError(eInvalidInput);
    if (!e->brOrientToCurve())
      curve->reverseParam();
    if (m_placement)
      curve->transformBy(*m_placement);
    const TopoDS_Vertex* v0 = vertex(e->brVertex(true));
    const TopoDS_Vertex* v1 = vertex(e->brVertex(false));
    GeOcc::CurveMap cm;
    TopoDS_Edge E = BrOcc::makeEdge(*curve, OdGeInterval(), v0, v1, m_tol, cm);
    if (const gp_Pnt* start = m_seams.startOf(e))
    {
      E = startingAt(E, *start);
      m_vertices[e->brVertex(true)] = TopExp::FirstVertex(E);
    }
    return m_edges[e] = E;
  }

  // A closed circle's edge again, its vertex (its own) moved along it to the point.
  TopoDS_Edge startingAt(const TopoDS_Edge& E, gp_Pnt start) const
  {
    double f, l;
    Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(BRep_Tool::Curve(E, f, l));
    if (circle.IsNull() || std::fabs(l - f - kTwoPi) > 1e-9)
      return E;
    if (m_placement)
    {
      OdGePoint3d p(start.X(), start.Y(), start.Z());
      p.transformBy(*m_placement);
      start.SetCoord(p.x, p.y, p.z);
    }
    double t = ElCLib::InPeriod(ElCLib::Parameter(circle->Circ(), start), f, f + kTwoPi);
    BRep_Builder bb;
    TopoDS_Edge moved;
    bb.MakeEdge(moved, circle, BRep_Tool::Tolerance(E));
    TopoDS_Vertex V;
    bb.MakeVertex(V, circle->Value(t), m_tol);
    bb.Add(moved, V.Oriented(TopAbs_FORWARD));
    bb.Add(moved, V.Oriented(TopAbs_REVERSED));
    bb.Range(moved, t, t + kTwoPi);
    return moved;
  }

  TopoDS_Face face(const OdIBrFace* f)
  {
    std::unique_ptr<OdGeSurface> surface(baseOf(f->brSurface()));
    if (!surface)
      throw OdError(eInvalidInput);
    // The seam where the plan put it: the surface turned about its axis onto itself.
    if (const double* seam = m_seams.seamOf(f))
    {
      if (surface->type() == OdGe::kCylinder)
      {
        const OdGeCylinder& c = static_cast<const OdGeCylinder&>(*surface);
        surface->transformBy(OdGeMatrix3d::rotation(*seam, c.axisOfSymmetry(), c.origin()));
      }
      else if (surface->type() == OdGe::kCone)
      {
        const OdGeCone& c = static_cast<const OdGeCone&>(*surface);
        surface->transformBy(OdGeMatrix3d::rotation(*seam, c.axisOfSymmetry(), c.baseCenter()));
      }
    }
    if (m_placement)
      surface->transformBy(*m_placement);
    OdArray<OdIBrLoop*> loops;
    f->brLoops(loops);
    std::vector<BrOcc::LoopUses> uses;
    for (const OdIBrLoop* l : loops)
    {
      OdArray<OdIBrEdge*> edges;
      OdArray<bool> withLoop;
      l->brEdges(edges, withLoop);
      BrOcc::LoopUses loop;
      for (unsigned i = 0; i < edges.size(); ++i)
        if (!brIsPointEdge(edges[i]))
          loop.push_back({edge(edges[i]), !withLoop[i], nullptr, nullptr});
      if (!loop.empty())
        uses.push_back(loop);
    }
    return BrOcc::makeFace(*surface, !f->brOrientToSurface(), uses, m_context, m_tol);
  }

  const Handle(ShapeBuild_ReShape)& context() const { return m_context; }
  const std::unordered_map<const OdIBrVertex*, TopoDS_Vertex>& vertices() const { return m_vertices; }
  const std::unordered_map<const OdIBrEdge*, TopoDS_Edge>& edges() const { return m_edges; }

private:
  const OdGeMatrix3d* m_placement;
  double m_tol;
  SeamPlacement m_seams;
  Handle(ShapeBuild_ReShape) m_context = new ShapeBuild_ReShape;
  std::unordered_map<const OdIBrVertex*, TopoDS_Vertex> m_vertices;
  std::unordered_map<const OdIBrEdge*, TopoDS_Edge> m_edges;
};
}  // namespace

TopoDS_Shape BrOcc::brepToOcc(const OdBrBrep& brep, Map* map, double tol, bool skipFaces)
{
  const OdIBrFile* file = OdBrImplAccess::file(brep);
  if (!file)
    throw OdError(eInvalidInput);
  Map local;
  Map& m = map ? *map : local;
  OdGeMatrix3d placement;
  const bool placed = file->brGetTransformation(placement) && !placement.isEqualTo(OdGeMatrix3d::kIdentity);
  try
  {
    BrepToOcc conv(placed ? &placement : nullptr, tol);
    conv.seams().plan(*file);
    BRep_Builder bb;
    TopoDS_Compound result;
    bb.MakeCompound(result);
    OdArray<OdIBrFace*> faces;
    file->brFaces(faces);
    std::vector<std::pair<const OdIBrFace*, TopoDS_Face>> made;
    for (const OdIBrFace* f : faces)
    {
      TopoDS_Face F;
      try
      {
        F = conv.face(f);
      }
      catch (const OdError&)
      {
        if (!skipFaces)
          throw;
        continue;
      }
      catch (const Standard_Failure&)
      {
        if (!skipFaces)
          throw;
        continue;
      }
      made.emplace_back(f, F);
      bb.Add(result, F);
    }
    if (made.empty() && !faces.isEmpty())
      throw OdError(eInvalidInput);
    OdArray<OdIBrEdge*> edges;
    file->brEdges(edges);
    for (const OdIBrEdge* e : edges)
    {
      OdArray<OdIBrLoop*> users;
      e->brLoops(users);
      if (users.isEmpty() && !brIsPointEdge(e))
        bb.Add(result, conv.edge(e));
    }
    // The faces of the healed compound, in the order they went in: a face whose edges the healing of another face
    // replaced is a new face there, which is the one that gets meshed.
    TopoDS_Shape out = conv.context()->Apply(result);
    TopoDS_Iterator healed(out);
    for (const auto& f : made)
    {
      const bool kept = healed.More() && healed.Value().ShapeType() == TopAbs_FACE;
      m.bind(f.first, kept ? healed.Value() : conv.context()->Value(f.second));
      if (kept)
        healed.Next();
    }
    for (const auto& e : conv.edges())
      m.bind(e.first, conv.context()->Value(e.second));
    for (const auto& v : conv.vertices())
      m.bind(v.first, conv.context()->Value(v.second));
    return out;
  }
  catch (const Standard_Failure&)
  {
    throw OdError(eInvalidInput);
  }
}
