// ACIS entities to OpenCASCADE shapes: analytic and spline surfaces, lines, conics and exact spline curves, loops
// as wires; then check and measure.
#include "AcisOcctCheck.h"

#include "AcisFile.h"

#include <algorithm>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomProjLib.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Shell.hxx>
#include <ShapeFix_Solid.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>
#include <TColStd_HArray1OfInteger.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <map>
#include <stdexcept>

namespace acistest
{
namespace
{
gp_Pnt pnt(const double p[3])
{
  return gp_Pnt(p[0], p[1], p[2]);
}

gp_Dir dir(const double v[3])
{
  return gp_Dir(v[0], v[1], v[2]);
}

// A full knot vector as OpenCASCADE's distinct knots and multiplicities.
void knotsOf(const std::vector<double>& full, Handle(TColStd_HArray1OfReal) & knots,
             Handle(TColStd_HArray1OfInteger) & mults)
{
  std::vector<double> distinct;
  std::vector<int> counts;
  for (double k : full)
  {
    if (!distinct.empty() && std::fabs(k - distinct.back()) < 1e-12)
      ++counts.back();
    else
      distinct.push_back(k), counts.push_back(1);
  }
  knots = new TColStd_HArray1OfReal(1, int(distinct.size()));
  mults = new TColStd_HArray1OfInteger(1, int(distinct.size()));
  for (size_t i = 0; i < distinct.size(); ++i)
  {
    knots->SetValue(int(i) + 1, distinct[i]);
    mults->SetValue(int(i) + 1, counts[i]);
  }
}

double len(const double v[3])
{
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

struct Converter
{
  std::map<const ACIS::Vertex*, TopoDS_Vertex> vertices;
  std::map<const ACIS::Edge*, TopoDS_Edge> edges;

  Handle(Geom_Surface) surface(const ACIS::Surface* s)
  {
    if (auto* p = dynamic_cast<const ACIS::PlaneSurface*>(s))
      return new Geom_Plane(gp_Ax3(pnt(p->root), dir(p->normal), dir(p->uDir)));
    if (auto* c = dynamic_cast<const ACIS::ConeSurface*>(s))
    {
      if (std::fabs(c->ratio - 1) > 1e-12)
        throw std::runtime_error("elliptic cone");
      gp_Ax3 ax(pnt(c->centre), dir(c->normal), dir(c->major));
      // A negative cosine turns the surface toward its axis; the slant is sine over cosine.
      const double sense = c->cosine < 0 ? -1 : 1;
      Handle(Geom_Surface) g;
      if (std::fabs(c->sine) < 1e-15)
        g = new Geom_CylindricalSurface(ax, len(c->major));
      else
        g = new Geom_ConicalSurface(ax, std::atan2(sense * c->sine, sense * c->cosine), len(c->major));
      return sense < 0 ? g->UReversed() : g;
    }
    if (auto* sp = dynamic_cast<const ACIS::SphereSurface*>(s))
    {
      Handle(Geom_Surface) g = new Geom_SphericalSurface(gp_Ax3(pnt(sp->centre), dir(sp->pole), dir(sp->uDir)),
                                                         std::fabs(sp->radius));
      return sp->radius < 0 ? g->UReversed() : g;
    }
    if (auto* t = dynamic_cast<const ACIS::TorusSurface*>(s))
    {
      Handle(Geom_Surface) g = new Geom_ToroidalSurface(gp_Ax3(pnt(t->centre), dir(t->normal), dir(t->uDir)),
                                                        t->majorRadius, std::fabs(t->minorRadius));
      return t->minorRadius < 0 ? g->UReversed() : g;
    }
    if (auto* sp = dynamic_cast<const ACIS::SplineSurface*>(s))
    {
      ACIS::NurbsSurfaceData d;
      if (!sp->nurbs(d))
        throw std::runtime_error("spline surface without exact NURBS data");
      TColgp_Array2OfPnt poles(1, d.count[0], 1, d.count[1]);
      TColStd_Array2OfReal weights(1, d.count[0], 1, d.count[1]);
      for (int i = 0; i < d.count[0]; ++i)
        for (int j = 0; j < d.count[1]; ++j)
        {
          size_t k = size_t(i) * size_t(d.count[1]) + size_t(j);
          poles.SetValue(i + 1, j + 1, pnt(&d.points[3 * k]));
          weights.SetValue(i + 1, j + 1, d.weights.empty() ? 1.0 : d.weights[k]);
        }
      Handle(TColStd_HArray1OfReal) uKnots, vKnots;
      Handle(TColStd_HArray1OfInteger) uMults, vMults;
      knotsOf(d.knots[0], uKnots, uMults);
      knotsOf(d.knots[1], vKnots, vMults);
      Handle(Geom_BSplineSurface) b = new Geom_BSplineSurface(poles, weights, uKnots->Array1(), vKnots->Array1(),
                                                              uMults->Array1(), vMults->Array1(), d.degree[0],
                                                              d.degree[1]);
      // A surface closed round a direction (a tube) is made periodic there, so that the seam fix can join the
      // loops that go round it.
      try
      {
        if (b->IsUClosed() && !b->IsUPeriodic())
          b->SetUPeriodic();
        if (b->IsVClosed() && !b->IsVPeriodic())
          b->SetVPeriodic();
      }
      catch (const Standard_Failure&)
      {
      }
      Handle(Geom_Surface) g = b;
      return sp->reversed ? g->UReversed() : g;
    }
    throw std::runtime_error("surface " + (s ? s->fullTypeName() : std::string("missing")));
  }

  Handle(Geom_Curve) curve(const ACIS::Curve* c)
  {
    if (auto* l = dynamic_cast<const ACIS::StraightCurve*>(c))
      return new Geom_Line(pnt(l->root), dir(l->dir));
    if (auto* e = dynamic_cast<const ACIS::EllipseCurve*>(c))
    {
      gp_Ax2 ax(pnt(e->centre), dir(e->normal), dir(e->major));
      double r = len(e->major);
      if (std::fabs(e->ratio - 1) < 1e-12)
        return new Geom_Circle(ax, r);
      return new Geom_Ellipse(ax, r, r * e->ratio);
    }
    if (auto* ic = dynamic_cast<const ACIS::IntCurve*>(c))
    {
      ACIS::NurbsCurveData d;
      // A procedural curve (a surface intersection) by the spline the file carries with it, within its fit.
      if (!ic->nurbs(d) && !ic->approximation(d))
        throw std::runtime_error("intcurve without NURBS data");
      const int n = d.numPoints();
      TColgp_Array1OfPnt poles(1, n);
      TColStd_Array1OfReal weights(1, n);
      for (int i = 0; i < n; ++i)
      {
        poles.SetValue(i + 1, pnt(&d.points[size_t(d.dim) * size_t(i)]));
        weights.SetValue(i + 1, d.weights.empty() ? 1.0 : d.weights[size_t(i)]);
      }
      Handle(TColStd_HArray1OfReal) knots;
      Handle(TColStd_HArray1OfInteger) mults;
      knotsOf(d.knots, knots, mults);
      Handle(Geom_Curve) g = new Geom_BSplineCurve(poles, weights, knots->Array1(), mults->Array1(), d.degree);
      return ic->reversed ? g->Reversed() : g;
    }
    throw std::runtime_error("curve " + (c ? c->fullTypeName() : std::string("missing")));
  }

  TopoDS_Vertex vertex(const ACIS::Vertex* v)
  {
    auto it = vertices.find(v);
    if (it != vertices.end())
      return it->second;
    TopoDS_Vertex tv = BRepBuilderAPI_MakeVertex(pnt(v->GetPoint()->pos));
    vertices[v] = tv;
    return tv;
  }

  double paramOf(const Handle(Geom_Curve) & c, const ACIS::Vertex* v)
  {
    GeomAPI_ProjectPointOnCurve proj(pnt(v->GetPoint()->pos), c);
    if (proj.NbPoints() == 0)
      throw std::runtime_error("vertex off its curve");
    return proj.LowerDistanceParameter();
  }

  // The edge oriented from its start vertex to its end vertex.
  TopoDS_Edge edge(const ACIS::Edge* e)
  {
    auto it = edges.find(e);
    if (it != edges.end())
      return it->second;
    Handle(Geom_Curve) c = curve(e->GetCurve());
    const ACIS::Vertex* a = e->isReversed() ? e->GetEnd() : e->GetStart();
    const ACIS::Vertex* b = e->isReversed() ? e->GetStart() : e->GetEnd();
    double t0 = paramOf(c, a), t1 = paramOf(c, b);
    // A spline that passes its end vertex twice (where cylinders of one radius meet, the two ellipses they share
    // cross there) can have the vertex projected to the wrong pass: the edge's own parameters tell which.
    if (e->hasParams() && dynamic_cast<const ACIS::IntCurve*>(e->GetCurve()) && !c->IsPeriodic())
    {
      double at[2] = {t0, t1};
      const ACIS::Vertex* ends[2] = {a, b};
      for (int i = 0; i < 2; ++i)
      {
        const gp_Pnt p = pnt(ends[i]->GetPoint()->pos);
        double best = c->Value(at[i]).Distance(p) + 1e-3 * (1 + p.XYZ().Modulus());
        for (double q : {e->startParam(), e->endParam(), -e->startParam(), -e->endParam()})
          if (q >= c->FirstParameter() && q <= c->LastParameter() && c->Value(q).Distance(p) < best)
          {
            best = c->Value(q).Distance(p);
            at[i] = q;
          }
      }
      if (at[0] < at[1])
      {
        t0 = at[0];
        t1 = at[1];
      }
    }
    if (a == b && !c->IsPeriodic() && c->IsClosed())
    {
      // A closed curve that is not periodic (a whole NURBS circle) is used from end to end.
      t0 = c->FirstParameter();
      t1 = c->LastParameter();
    }
    else if (c->IsPeriodic())
    {
      double period = c->Period();
      while (t1 <= t0 + 1e-12)
        t1 += period;
    }
    // The vertices' tolerances cover their gaps to the curve's ends (healed files leave some).
    for (const auto& end : {std::make_pair(a, t0), std::make_pair(b, t1)})
    {
      const TopoDS_Vertex v = vertex(end.first);
      const double gap = BRep_Tool::Pnt(v).Distance(c->Value(end.second));
      if (gap > BRep_Tool::Tolerance(v))
        BRep_Builder().UpdateVertex(v, gap * 1.001);
    }
    BRepBuilderAPI_MakeEdge me(c, vertex(a), vertex(b), t0, t1);
    if (!me.IsDone())
      throw std::runtime_error("edge not made");
    TopoDS_Edge te = me.Edge();
    if (e->isReversed())
      te.Reverse();
    edges[e] = te;
    return te;
  }

  // The u of two loops that go once round a torus along v (the ends of a partial torus): the one with the face
  // above it in u, then the one with the face below it, within a period above the first. False for other faces.
  static bool wrappingEnds(const Handle(Geom_Surface) & s, const TopoDS_Face& onSurface,
                           const std::vector<TopoDS_Wire>& wires, double& lower, double& upper)
  {
    if (wires.size() != 2 || !s->IsUPeriodic() || !s->IsVPeriodic())
      return false;
    double at[2], run[2];
    for (size_t i = 0; i < 2; ++i)
    {
      run[i] = at[i] = 0;
      int n = 0;
      for (TopExp_Explorer ex(wires[i], TopAbs_EDGE); ex.More(); ex.Next())
      {
        const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
        double f, l;
        Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, onSurface, f, l);
        if (pc.IsNull())
          return false;
        gp_Pnt2d a = pc->Value(f), b = pc->Value(l);
        if (e.Orientation() == TopAbs_REVERSED)
          std::swap(a, b);
        run[i] += b.Y() - a.Y();
        at[i] += a.X() + b.X();
        n += 2;
      }
      if (n == 0 || std::fabs(std::fabs(run[i]) - s->VPeriod()) > 1e-6)
        return false;
      at[i] /= n;
    }
    // The face lies to the left of a loop: below one running up in v, above one running down.
    if ((run[0] > 0) == (run[1] > 0))
      return false;
    lower = run[0] < 0 ? at[0] : at[1];
    upper = run[0] < 0 ? at[1] : at[0];
    while (upper <= lower + 1e-9)
      upper += s->UPeriod();
    while (upper > lower + s->UPeriod() + 1e-9)
      upper -= s->UPeriod();
    return true;
  }

  // Shape healing's parameter curve of an edge off the iso-lines of a sphere, torus or cone interpolates a few
  // points of it: a circle across a sphere's meridians strayed by parts in ten thousand of the radius, and so did the
  // area it bounds. A projection to a tight tolerance replaces it, moved by whole periods to where healing put it.
  static void preciseCurveOnSurface(const TopoDS_Edge& edge, const TopoDS_Face& onSurface,
                                    const Handle(Geom_Surface) & s)
  {
    Handle(Geom_Surface) basis = s;
    if (auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(s))
      basis = trimmed->BasisSurface();
    if (!basis->IsKind(STANDARD_TYPE(Geom_ElementarySurface)) || BRep_Tool::IsClosed(edge, onSurface))
      return;
    double f, l, cf, cl;
    Handle(Geom2d_Curve) healed = BRep_Tool::CurveOnSurface(edge, onSurface, f, l);
    Handle(Geom_Curve) c = BRep_Tool::Curve(edge, cf, cl);
    if (healed.IsNull() || healed->IsKind(STANDARD_TYPE(Geom2d_Line)) || c.IsNull() || std::fabs(cf - f) > 1e-12 ||
        std::fabs(cl - l) > 1e-12)
      return;
    double tolerance = 1e-10;
    Handle(Geom2d_Curve) precise = GeomProjLib::Curve2d(c, f, l, s, tolerance);
    if (precise.IsNull() || tolerance > 1e-7)
      return;
    const gp_Vec2d offset(precise->Value(f), healed->Value(f));
    auto periods = [](double d, bool periodic, double period) { return periodic ? period * std::round(d / period) : 0; };
    precise->Translate(gp_Vec2d(periods(offset.X(), s->IsUPeriodic(), s->IsUPeriodic() ? s->UPeriod() : 0),
                                periods(offset.Y(), s->IsVPeriodic(), s->IsVPeriodic() ? s->VPeriod() : 0)));
    for (double t : {f, 0.5 * (f + l), l})
      if (healed->Value(t).Distance(precise->Value(t)) > 1e-3)
        return;
    BRep_Builder().UpdateEdge(edge, precise, onSurface, BRep_Tool::Tolerance(edge));
  }

  static TopoDS_Face curvesOnSurface(const Handle(Geom_Surface) & s, const std::vector<TopoDS_Wire>& wires)
  {
    TopoDS_Face onSurface = BRepBuilderAPI_MakeFace(s, 1e-7).Face();
    ShapeFix_Edge fixEdge;
    for (const TopoDS_Wire& w : wires)
      for (TopExp_Explorer ex(w, TopAbs_EDGE); ex.More(); ex.Next())
      {
        fixEdge.FixAddPCurve(TopoDS::Edge(ex.Current()), onSurface, false);
        preciseCurveOnSurface(TopoDS::Edge(ex.Current()), onSurface, s);
      }
    return onSurface;
  }

  TopoDS_Face face(const ACIS::Face* f)
  {
    Handle(Geom_Surface) s = surface(f->GetSurface());
    if (f->isReversed())
      s = s->UReversed();
    std::vector<TopoDS_Wire> wires;
    int guard = 0;
    for (const ACIS::Loop* l = f->GetLoop(); l && guard < 100000; l = l->GetNext(), ++guard)
    {
      BRepBuilderAPI_MakeWire mw;
      const ACIS::Coedge* start = l->GetStart();
      const ACIS::Coedge* c = start;
      int n = 0;
      bool any = false;
      do
      {
        // An edge without a curve (the apex of a cone) is a point: the face's fixing makes it again.
        if (c->GetEdge()->GetCurve())
        {
          TopoDS_Edge te = edge(c->GetEdge());
          mw.Add(c->isReversed() ? TopoDS::Edge(te.Reversed()) : te);
          any = true;
        }
        c = c->GetNext();
      } while (c && c != start && ++n < 100000);
      if (!any)
        continue;
      if (!mw.IsDone())
        throw std::runtime_error("wire not made");
      wires.push_back(mw.Wire());
    }
    TopoDS_Face tf;
    // On a closed surface a loop alone bounds two areas, both finite: the face is the one to the loop's left, as
    // the file says. Only a plane's single loop may be turned to bound the finite side: of several, the first may be
    // a hole, which turned would bound the area its outer loop then takes away.
    const bool planar = s->DynamicType() == STANDARD_TYPE(Geom_Plane) && wires.size() == 1;
    if (wires.empty())
      return BRepBuilderAPI_MakeFace(s, 1e-7).Face();  // the whole surface, seams and poles included
    {
      // Off planes the edges need their curves on the surface before the face can tell inside from outside.
      if (s->DynamicType() != STANDARD_TYPE(Geom_Plane))
      {
        TopoDS_Face onSurface = curvesOnSurface(s, wires);
        // The seam fix takes a partial torus for the rest of the torus: cut to a little more than the face's
        // turn about the axis, the torus leaves it no other side.
        double lower, upper;
        if (s->DynamicType() == STANDARD_TYPE(Geom_ToroidalSurface) &&
            wrappingEnds(s, onSurface, wires, lower, upper))
        {
          const double margin = std::min(0.1, (s->UPeriod() - (upper - lower)) / 4);
          s = new Geom_RectangularTrimmedSurface(s, lower - margin, upper + margin, Standard_True);
          curvesOnSurface(s, wires);
        }
      }
      BRepBuilderAPI_MakeFace mf(s, wires[0], planar);
      for (size_t i = 1; i < wires.size(); ++i)
        mf.Add(wires[i]);
      if (!mf.IsDone())
        throw std::runtime_error("face not made");
      tf = mf.Face();
    }
    ShapeFix_Face fix(tf);
    fix.FixMissingSeamMode() = 1;
    fix.FixPeriodicDegeneratedMode() = 0;
    fix.Perform();
    return fix.Face();
  }
};
// Fixed Gauss points miss the area and volume of faces on or bounded by NURBS by a part in a thousand: shapes with
// one are integrated adaptively.
bool hasNurbs(const TopoDS_Shape& shape)
{
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
    if (BRep_Tool::Surface(TopoDS::Face(ex.Current()))->DynamicType() == STANDARD_TYPE(Geom_BSplineSurface))
      return true;
  for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next())
  {
    double first, last;
    Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(ex.Current()), first, last);
    if (!c.IsNull() && c->DynamicType() == STANDARD_TYPE(Geom_BSplineCurve))
      return true;
  }
  return false;
}

enum Measure
{
  kArea,
  kVolume
};

double measureOf(const TopoDS_Shape& shape, Measure measure, double* centre = nullptr)
{
  GProp_GProps props;
  const bool adaptive = hasNurbs(shape);
  if (measure == kVolume && adaptive)
    BRepGProp::VolumeProperties(shape, props, 1e-10);
  else if (measure == kVolume)
    BRepGProp::VolumeProperties(shape, props);
  else if (adaptive)
    BRepGProp::SurfaceProperties(shape, props, 1e-10);
  else
    BRepGProp::SurfaceProperties(shape, props);
  if (centre)
    for (int i = 0; i < 3; ++i)
      centre[i] = props.CentreOfMass().Coord(i + 1);
  return props.Mass();
}
} // namespace

OcctCheck checkWithOcct(const ACIS::File& file)
{
  OcctCheck out;
  try
  {
    const ACIS::Body* body = file.GetBody();
    if (!body)
      throw std::runtime_error("no body");
    Converter conv;
    BRepBuilderAPI_Sewing sewing(1e-6);
    int faces = 0;
    std::vector<TopoDS_Face> faceShapes;
    std::vector<size_t> lumpEnds;  // the index after each lump's last face
    std::vector<const ACIS::Edge*> edgeOrder;
    std::map<const ACIS::Edge*, int> edgeIndex;
    for (const ACIS::Lump* l = body->GetLump(); l; l = l->GetNext(), lumpEnds.push_back(faceShapes.size()))
      for (const ACIS::Shell* s = l->GetShell(); s; s = s->GetNext())
        for (const ACIS::Face* f = s->GetFace(); f; f = f->GetNext())
        {
          faceShapes.push_back(conv.face(f));
          sewing.Add(faceShapes.back());
          ++faces;
          std::vector<int> used;
          for (const ACIS::Loop* loop = f->GetLoop(); loop; loop = loop->GetNext())
          {
            const ACIS::Coedge* start = loop->GetStart();
            const ACIS::Coedge* c = start;
            int guard = 0;
            while (c && guard++ < 1000000)
            {
              if (const ACIS::Edge* e = c->GetEdge())
              {
                auto found = edgeIndex.emplace(e, int(edgeOrder.size()) + 1);
                if (found.second)
                  edgeOrder.push_back(e);
                used.push_back(found.first->second);
              }
              c = c->GetNext();
              if (c == start)
                break;
            }
          }
          out.faceEdges.push_back(used);
        }
    out.converted = true;
    if (faces == 0)
      throw std::runtime_error("no faces");
    TopoDS_Shape shape;
    std::vector<TopoDS_Shell> shellShapes;
    bool allClosed = false;
    auto sew = [&](BRepBuilderAPI_Sewing& sewing) {
      sewing.Perform();
      shape = sewing.SewedShape();
      shellShapes.clear();
      for (TopExp_Explorer ex(shape, TopAbs_SHELL); ex.More(); ex.Next())
        shellShapes.push_back(TopoDS::Shell(ex.Current()));
      // Sewing leaves a face that shares no edge (a sphere, a void of one face) outside any shell.
      for (TopExp_Explorer ex(shape, TopAbs_FACE, TopAbs_SHELL); ex.More(); ex.Next())
      {
        TopoDS_Shell shell;
        BRep_Builder bb;
        bb.MakeShell(shell);
        bb.Add(shell, ex.Current());
        shellShapes.push_back(shell);
      }
      // Only closed shells bound a solid (voids included); a sheet is checked as it is.
      allClosed = !shellShapes.empty();
      for (const TopoDS_Shell& shell : shellShapes)
        allClosed = allClosed && BRep_Tool::IsClosed(shell);
    };
    sew(sewing);
    // Healed files of other producers leave gaps (to a ten-thousandth of their size) between faces that should meet:
    // sewn again within a thousandth of the size, they close.
    if (!allClosed)
    {
      Bnd_Box extent;
      for (const TopoDS_Face& f : faceShapes)
        BRepBndLib::Add(f, extent);
      if (!extent.IsVoid())
      {
        BRepBuilderAPI_Sewing wider(std::sqrt(extent.SquareExtent()) * 1e-3);
        for (const TopoDS_Face& f : faceShapes)
          wider.Add(f);
        sew(wider);
      }
    }
    if (allClosed)
    {
      BRepBuilderAPI_MakeSolid ms;
      for (TopoDS_Shell shell : shellShapes)
      {
        shell.Closed(true);
        ms.Add(shell);
      }
      if (ms.IsDone())
      {
        ShapeFix_Solid fixSolid(ms.Solid());
        fixSolid.Perform();
        shape = fixSolid.Solid();
        out.solid = shape.ShapeType() == TopAbs_SOLID;
      }
    }
    {
      TopTools_IndexedMapOfShape vertexMap, edgeMap, faceMap, wireMap, shellMap;
      for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next())
      {
        const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
        if (BRep_Tool::Degenerated(e))
          continue;
        edgeMap.Add(e);
        TopExp::MapShapes(e, TopAbs_VERTEX, vertexMap);
      }
      TopExp::MapShapes(shape, TopAbs_FACE, faceMap);
      TopExp::MapShapes(shape, TopAbs_WIRE, wireMap);
      TopExp::MapShapes(shape, TopAbs_SHELL, shellMap);
      out.vertices = vertexMap.Extent();
      out.edges = edgeMap.Extent();
      out.faces = faceMap.Extent();
      out.loops = wireMap.Extent();
      out.shells = std::max(shellMap.Extent(), int(shellShapes.size()));
    }
    gp_Trsf placement;
    bool placed = false;
    if (const ACIS::Transform* t = body->GetTransform())
    {
      gp_Trsf trsf;
      double m[3][4];
      for (int r = 0; r < 3; ++r)
      {
        for (int c = 0; c < 3; ++c)
          m[r][c] = t->affine[c][r] * t->scale;
        m[r][3] = t->translation[r];
      }
      trsf.SetValues(m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3], m[2][0], m[2][1],
                     m[2][2], m[2][3]);
      shape = BRepBuilderAPI_Transform(shape, trsf, true).Shape();
      for (TopoDS_Face& f : faceShapes)
        f = TopoDS::Face(BRepBuilderAPI_Transform(f, trsf, true).Shape());
      placement = trsf;
      placed = true;
    }
    for (const TopoDS_Face& f : faceShapes)
    {
      out.faceAreas.push_back(measureOf(f, kArea));
      out.facesVolume += measureOf(f, kVolume);
    }
    for (const ACIS::Edge* e : edgeOrder)
    {
      GProp_GProps props;
      if (e->GetCurve())
      {
        TopoDS_Shape edge = conv.edge(e);
        if (placed)
          edge = BRepBuilderAPI_Transform(edge, placement, true).Shape();
        BRepGProp::LinearProperties(edge, props);
      }
      out.edgeLengths.push_back(e->GetCurve() ? props.Mass() : 0.0);
    }
    Bnd_Box bounds;
    BRepBndLib::AddOptimal(shape, bounds, false, false);
    if (!bounds.IsVoid())
      bounds.Get(out.box[0], out.box[1], out.box[2], out.box[3], out.box[4], out.box[5]);
    out.valid = BRepCheck_Analyzer(shape).IsValid();
    if (out.solid)
      out.volume = measureOf(shape, kVolume, out.centre);
    out.lumpsVolume = lumpEnds.size() < 2 ? (out.solid ? out.volume : -1) : 0;
    for (size_t k = 0; k < lumpEnds.size() && lumpEnds.size() > 1 && out.lumpsVolume >= 0; ++k)
    {
      BRepBuilderAPI_Sewing lump(1e-6);
      for (size_t i = k == 0 ? 0 : lumpEnds[k - 1]; i < lumpEnds[k]; ++i)
        lump.Add(faceShapes[i]);
      lump.Perform();
      BRepBuilderAPI_MakeSolid ms;
      bool closed = false;
      for (TopExp_Explorer ex(lump.SewedShape(), TopAbs_SHELL); ex.More(); ex.Next())
      {
        TopoDS_Shell shell = TopoDS::Shell(ex.Current());
        closed = BRep_Tool::IsClosed(shell);
        if (!closed)
          break;
        shell.Closed(true);
        ms.Add(shell);
      }
      if (!closed || !ms.IsDone())
      {
        out.lumpsVolume = -1;
        break;
      }
      ShapeFix_Solid fixLump(ms.Solid());
      fixLump.Perform();
      out.lumpsVolume += measureOf(fixLump.Solid(), kVolume);
    }
    out.area = measureOf(shape, kArea);
  }
  catch (const Standard_Failure& e)
  {
    out.problem = std::string("OpenCASCADE: ") + (e.GetMessageString() ? e.GetMessageString() : "failure");
  }
  catch (const std::exception& e)
  {
    out.problem = e.what();
  }
  return out;
}

} // namespace acistest
