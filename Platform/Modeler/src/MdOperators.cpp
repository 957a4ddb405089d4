// Extrusion, revolution and Boolean operations on OpenCASCADE. Attributes follow OpenCASCADE's history: each face
// or edge of an operand hands its attributes to the pieces it became (as the attributes' split policy says);
// elements made where faces meet carry none.
#include "MdOperators.h"

#include "GeOccConvert.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeSurface.h"
#include "MdHistory.h"
#include "MdSameDomain.h"
#include "MdOcc.h"
#include "MdResultCheck.h"
#include "MdTestHooks.h"
#include "OdError.h"

#include <functional>

#include <BOPTools_AlgoTools.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS_Iterator.hxx>
#include <NCollection_IncAllocator.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepAdaptor_CompCurve.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Law_Linear.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Precision.hxx>
#include <gp.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <cmath>
#include <BRep_Builder.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Plane.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Wire.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

namespace
{
// OpenCASCADE turns a circle about an axis in its plane into a torus only when the circle's parameters start on its
// side away from the axis; else it keeps a surface of revolution, whose spline form covers the whole turn whatever
// part of it the face covers. The circle's frame is turned so that it starts there, its range shifted with it.
void startAwayFromAxis(const gp_Ax1& axis, Handle(Geom_Curve)& curve, double& first, double& last)
{
  Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(curve);
  if (circle.IsNull())
    return;
  gp_Ax2 frame = circle->Position();
  gp_Vec away(axis.Location(), frame.Location());
  away -= gp_Vec(axis.Direction()) * away.Dot(gp_Vec(axis.Direction()));
  if (away.Magnitude() < Precision::Confusion() || !frame.Direction().IsNormal(axis.Direction(), Precision::Angular()) ||
      !frame.Direction().IsNormal(gp_Dir(away), Precision::Angular()))
    return;
  const double shift = frame.XDirection().AngleWithRef(gp_Dir(away), frame.Direction());
  frame.SetXDirection(gp_Dir(away));
  curve = new Geom_Circle(frame, circle->Radius());
  first -= shift;
  last -= shift;
}

// The profile's loops as wires and, for a region, the face they bound on the plane. False when they do not make one.
// With the axis of a turn, circles start on their side away from it.
bool profileShapes(const OdGeSurface* pPlane, const OdMdProfileLoops& loops, double tol, std::vector<TopoDS_Wire>& wires,
                   TopoDS_Face& face, const gp_Ax1* turnAxis = nullptr)
{
  if (!pPlane || loops.isEmpty())
    return false;
  Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(GeOcc::surfaceToOcc(*pPlane));
  if (plane.IsNull())
    return false;
  for (const OdArray<OdGeCurve3d*>& loop : loops)
  {
    BRepBuilderAPI_MakeWire mw;
    for (const OdGeCurve3d* c : loop)
    {
      if (!c)
        return false;
      GeOcc::CurveMap map;
      Handle(Geom_Curve) oc = GeOcc::curveToOcc(*c, &map);
      OdGeInterval iv;
      c->getInterval(iv);
      if (oc.IsNull() || !iv.isBounded())
        return false;
      double first = map.toOcc(iv.lowerBound()), last = map.toOcc(iv.upperBound());
      if (turnAxis)
        startAwayFromAxis(*turnAxis, oc, first, last);
      BRepBuilderAPI_MakeEdge me(oc, first, last);
      if (!me.IsDone())
        return false;
      mw.Add(me.Edge());
      if (!mw.IsDone())
        return false;
    }
    TopoDS_Wire w = mw.Wire();
    if (!w.Closed())
    {
      // Ends within the tolerance close the loop.
      Handle(ShapeFix_Wire) fix = new ShapeFix_Wire(w, TopoDS_Face(), tol);
      fix->ClosedWireMode() = Standard_True;
      fix->FixConnected(tol * 10);
      w = fix->Wire();
    }
    wires.push_back(w);
  }
  BRepBuilderAPI_MakeFace mf(plane, wires.front(), Standard_True);
  if (!mf.IsDone())
    return false;
  for (size_t i = 1; i < wires.size(); ++i)
    mf.Add(wires[i]);
  Handle(ShapeFix_Face) fix = new ShapeFix_Face(mf.Face());
  fix->FixOrientation();
  fix->Perform();
  face = fix->Face();
  return BRepCheck_Analyzer(face).IsValid();
}

// An operator's run on OpenCASCADE: the shape it makes (or its code for input it cannot use), checked and turned
// into a new body; 5 for a shape that is not valid and for a failure on the way.
OdResult bodyOfOccRun(const std::function<OdResult(TopoDS_Shape&)>& make, OdMdBody*& pBody)
{
  pBody = nullptr;
  try
  {
    TopoDS_Shape result;
    if (OdResult res = make(result))
      return res;
    if (result.IsNull() || !BRepCheck_Analyzer(result).IsValid())
      return eInvalidContext;
    pBody = mdBodyFromOcc(result).release();
    return eOk;
  }
  catch (const Standard_Failure&)
  {
    return eInvalidContext;
  }
  catch (const OdError&)
  {
    return eInvalidContext;
  }
}

// What a sweep of the profile makes, as a body: the region's solid or the loops' sheet.
OdResult sweepProfile(const char* op, const OdGeSurface* pPlane, const OdMdProfileLoops& loops, bool solid, double tol,
                      const std::function<TopoDS_Shape(const TopoDS_Shape&)>& sweep, OdMdBody*& pBody,
                      const gp_Ax1* turnAxis = nullptr)
{
  OdResult forced;
  if (MdTestHooks::startRun(op, forced, pBody))
    return forced;
  auto make = [&](TopoDS_Shape& result) -> OdResult {
    std::vector<TopoDS_Wire> wires;
    TopoDS_Face face;
    if (!profileShapes(pPlane, loops, tol, wires, face, turnAxis))
      return eInvalidInput;
    TopoDS_Shape profile = face;
    if (!solid)
    {
      TopoDS_Compound c;
      BRep_Builder bb;
      bb.MakeCompound(c);
      for (const TopoDS_Wire& w : wires)
        bb.Add(c, w);
      profile = c;
    }
    result = sweep(profile);
    return eOk;
  };
  return bodyOfOccRun(make, pBody);
}

gp_Vec vec(const OdGeVector3d& v) { return gp_Vec(v.x, v.y, v.z); }

// A sheet operand as its loose faces: OpenCASCADE's fuse of shells keeps the part they share twice, its fuse of
// faces once. Solids, wires and points stay as they are.
TopoDS_Shape sheetsAsFaces(const TopoDS_Shape& shape)
{
  TopoDS_Compound c;
  BRep_Builder bb;
  bb.MakeCompound(c);
  for (TopoDS_Iterator it(shape); it.More(); it.Next())
  {
    if (it.Value().ShapeType() == TopAbs_SHELL)
      for (TopExp_Explorer f(it.Value(), TopAbs_FACE); f.More(); f.Next())
        bb.Add(c, f.Current());
    else
      bb.Add(c, it.Value());
  }
  return c;
}

// Loose faces of a result grouped into shells of faces that share edges.
TopoDS_Shape looseFacesInShells(const TopoDS_Shape& shape)
{
  TopoDS_Compound loose, c;
  BRep_Builder bb;
  bb.MakeCompound(loose);
  bb.MakeCompound(c);
  bool any = false;
  for (TopoDS_Iterator it(shape); it.More(); it.Next())
  {
    if (it.Value().ShapeType() == TopAbs_FACE)
    {
      bb.Add(loose, it.Value());
      any = true;
    }
    else
      bb.Add(c, it.Value());
  }
  if (!any)
    return shape;
  TopTools_ListOfShape blocks;
  BOPTools_AlgoTools::MakeConnexityBlocks(loose, TopAbs_EDGE, TopAbs_FACE, blocks);
  for (const TopoDS_Shape& block : blocks)
  {
    TopoDS_Shell shell;
    bb.MakeShell(shell);
    for (TopExp_Explorer f(block, TopAbs_FACE); f.More(); f.Next())
      bb.Add(shell, f.Current());
    shell.Closed(BRep_Tool::IsClosed(shell));
    bb.Add(c, shell);
  }
  return c;
}

// The post-processing option that merges faces lying on one surface (and edges on one curve) of a result.
const int kMergeSameDomain = 13;

// An operation's history followed by a merge's: what each input element became in the merged result.
template <class First>
struct MergedHistory
{
  First& first;
  Handle(BRepTools_History) merge;

  TopTools_ListOfShape Modified(const TopoDS_Shape& shape)
  {
    TopTools_ListOfShape made = first.Modified(shape);
    if (made.IsEmpty())
      made.Append(shape);
    TopTools_ListOfShape result;
    for (const TopoDS_Shape& piece : made)
    {
      if (merge->IsRemoved(piece))
        continue;
      const TopTools_ListOfShape& merged = merge->Modified(piece);
      if (merged.IsEmpty())
        result.Append(piece);
      else
        for (const TopoDS_Shape& m : merged)
          result.Append(m);
    }
    return result;
  }
  bool IsDeleted(const TopoDS_Shape& shape) { return first.IsDeleted(shape) || Modified(shape).IsEmpty(); }
};
}  // namespace

OdMdExtrusion::OdMdExtrusion(const OdGeSurface* pPlane, const OdMdProfileLoops& loops, const OdGeVector3d& direction,
                             double start, double end, bool solid, bool flag, const OdGeTol& tol)
  : m_pPlane(pPlane), m_loops(loops), m_direction(direction), m_start(start), m_end(end), m_solid(solid), m_flag(flag),
    m_tol(tol)
{
}

OdResult OdMdExtrusion::makeExtrusion(OdMdBody*& pBody)
{
  MdTestHooks::record("extrusion", {m_direction.x, m_direction.y, m_direction.z, m_start, m_end, m_solid ? 1.0 : 0.0,
                                    m_flag ? 1.0 : 0.0, double(m_loops.size())});
  gp_Vec d = vec(m_direction);
  double start = m_start, end = m_end;
  return sweepProfile("extrusion", m_pPlane, m_loops, m_solid, m_tol.equalPoint(),
                      [&](const TopoDS_Shape& profile) {
                        gp_Trsf move;
                        move.SetTranslation(d * start);
                        TopoDS_Shape placed = BRepBuilderAPI_Transform(profile, move, true).Shape();
                        return BRepPrimAPI_MakePrism(placed, d * (end - start)).Shape();
                      },
                      pBody);
}

OdMdRevolution::OdMdRevolution(const OdGeSurface* pPlane, const OdMdProfileLoops& loops, const OdGePoint3d& axisPoint,
                               const OdGeVector3d& axisDir, double startAngle, double endAngle, int mode,
                               const OdGeTol& tol)
  : m_pPlane(pPlane), m_loops(loops), m_axisPoint(axisPoint), m_axisDir(axisDir), m_startAngle(startAngle),
    m_endAngle(endAngle), m_mode(mode), m_tol(tol)
{
}

OdResult OdMdRevolution::makeRevolution(OdMdBody*& pBody)
{
  MdTestHooks::record("revolution", {m_axisPoint.x, m_axisPoint.y, m_axisPoint.z, m_axisDir.x, m_axisDir.y,
                                     m_axisDir.z, m_startAngle, m_endAngle, double(m_mode)});
  gp_Ax1 axis(gp_Pnt(m_axisPoint.x, m_axisPoint.y, m_axisPoint.z), gp_Dir(vec(m_axisDir)));
  double start = m_startAngle, sweep = m_endAngle - m_startAngle;
  return sweepProfile("revolution", m_pPlane, m_loops, m_mode == 0, m_tol.equalPoint(),
                      [&](const TopoDS_Shape& profile) {
                        gp_Trsf turn;
                        turn.SetRotation(axis, start);
                        TopoDS_Shape placed = BRepBuilderAPI_Transform(profile, turn, true).Shape();
                        return BRepPrimAPI_MakeRevol(placed, axis, sweep).Shape();
                      },
                      pBody, &axis);
}

bool OdMdBoolean::run()
{
  const OdMdBooleanSettings& s = m_settings;
  std::vector<double> values{double(s.m_type), s.m_tol.equalPoint(), s.m_nonRegularized ? 1.0 : 0.0,
                             double(s.m_runMode), s.m_validateInput[0] ? 1.0 : 0.0, s.m_validateInput[1] ? 1.0 : 0.0,
                             s.m_validateOutput ? 1.0 : 0.0, s.m_validateSubdivided ? 1.0 : 0.0,
                             s.m_validateGraph ? 1.0 : 0.0};
  for (int i = 0; i < 2; ++i)
  {
    values.push_back(-1);
    for (int o : s.m_pre[i].options())
      values.push_back(o);
  }
  values.push_back(-1);
  for (int o : s.m_post.options())
    values.push_back(o);
  MdTestHooks::record("boolean", values);
  // Which inputs the operator owns (1) and which it was only lent (0).
  MdTestHooks::record("booleanInputs", {m_owned[0] ? 1.0 : 0.0, m_owned[1] ? 1.0 : 0.0});
  mdClearRefusal();
  if (MdTestHooks::startRun("boolean", m_error, m_result))
    return m_error == 0;
  if (!m_inputs[0] || !m_inputs[1])
  {
    m_error = 2;
    return false;
  }
  int input;
  if (MdTestHooks::takeForcedInputAsResult("boolean", input))
  {
    m_result = m_inputs[input & 1]->copy();
    return true;
  }
  // A result body that does not hold what OpenCASCADE made is no result.
  auto lost = [&] {
    mdRefuse("the Boolean is refused: its result lost a part of its volume on its way back from OpenCASCADE");
    m_result.reset();
    m_error = 7;
    return false;
  };
  return mdRunOccStep(m_error, [&] {
    // An operand's elements are mapped only when it has attributes for the history to hand on.
    MdOccMap map0, map1;
    map0.keepToMd = map1.keepToMd = false;
    const double tol = std::max(s.m_tol.equalPoint() * 0.1, 1e-7);
    TopoDS_Shape a = mdBodyToOcc(*m_inputs[0], mdHasAttributes(*m_inputs[0]) ? &map0 : nullptr, tol);
    TopoDS_Shape b = mdBodyToOcc(*m_inputs[1], mdHasAttributes(*m_inputs[1]) ? &map1 : nullptr, tol);
    a = sheetsAsFaces(a);
    b = sheetsAsFaces(b);
    // Solids of an operand that overlap count the shared part twice: no Boolean of it adds up.
    for (const TopoDS_Shape* operand : {&a, &b})
    {
      const std::string overlap = mdOverlappingSolids(*operand);
      if (!overlap.empty())
      {
        mdRefuse(std::string("the Boolean is refused: the ") + (operand == &a ? "first" : "second") +
                 " operand is no body: " + overlap);
        m_error = 7;
        return false;
      }
    }
    const int type = s.m_type == 0 || s.m_type == 1 ? s.m_type : 2;
    // A result that the operands contradict (an operand handed back, or nothing, where the solids overlap; parts
    // that do not add up to the operands) is a failure, not an answer.
    std::string why;
    const std::unique_ptr<MdCheckedBoolean> parts = mdCheckedBooleanOrHealed(a, b, 0, {type}, &map0, why);
    BRepAlgoAPI_BooleanOperation* op = parts->part(type);
    if (!op)
    {
      mdRefuse("the Boolean is refused: OpenCASCADE could not intersect the operands");
      m_error = 7;
      return false;
    }
    if (!why.empty())
    {
      mdRefuse("the Boolean is refused: " + why);
      m_error = 7;
      return false;
    }
    TopoDS_Shape result = looseFacesInShells(op->Shape());
    bool hasFaces = TopExp_Explorer(result, TopAbs_FACE).More();
    if (!hasFaces && s.m_nonRegularized && s.m_type == 2)
    {
      // Where the bodies only touch: the edges and vertices they share.
      BRepAlgoAPI_Section section(a, b);
      if (!section.IsDone())
      {
        m_error = 7;
        return false;
      }
      m_result = mdBodyFromOcc(section.Shape());
      return true;
    }
    MdOccMap out;
    out.keepToOcc = false;
    // Its nodes live as long as the run: one allocator's blocks hold them.
    TopTools_IndexedDataMapOfShapeListOfShape facesOfEdge(64, new NCollection_IncAllocator);
    mdMapFacesOfEdges(result, facesOfEdge);
    // The merge is skipped where it could only hand the result back as it is.
    if (s.m_post.has(kMergeSameDomain) && hasFaces && mdMayMergeSameDomain(result, facesOfEdge))
    {
      ShapeUpgrade_UnifySameDomain unify;
      mdUnifySameDomain(unify, result, &facesOfEdge);
      MergedHistory<BRepAlgoAPI_BooleanOperation> history{*op, unify.History()};
      m_result = mdBodyFromOcc(unify.Shape(), &out, true);
      if (!mdBodyKeepsVolume(unify.Shape(), *m_result))
        return lost();
      mdCopyAttributesByHistory(map0, history, out);
      mdCopyAttributesByHistory(map1, history, out);
      return true;
    }
    m_result = mdBodyFromOcc(result, &out, true, &facesOfEdge);
    if (!mdBodyKeepsVolume(result, *m_result))
      return lost();
    mdCopyAttributesByHistory(map0, *op, out);
    mdCopyAttributesByHistory(map1, *op, out);
    return true;
  });
}

OdMdSweep::OdMdSweep(const OdGeSurface* pPlane, const OdMdProfileLoops& loops, const OdArray<OdGeCurve3d*>& path,
                     const OdMdSweepInput& input)
  : m_pPlane(pPlane), m_loops(loops), m_path(path), m_input(input)
{
}

namespace
{
// The path's curves as one wire, gaps within the tolerance closed; a null wire when they do not chain.
TopoDS_Wire spineOf(const OdArray<OdGeCurve3d*>& path, double tol)
{
  BRepBuilderAPI_MakeWire mw;
  for (const OdGeCurve3d* c : path)
  {
    GeOcc::CurveMap map;
    Handle(Geom_Curve) oc = c ? GeOcc::curveToOcc(*c, &map) : Handle(Geom_Curve)();
    OdGeInterval iv;
    if (c)
      c->getInterval(iv);
    if (oc.IsNull() || !iv.isBounded())
      return TopoDS_Wire();
    BRepBuilderAPI_MakeEdge me(oc, map.toOcc(iv.lowerBound()), map.toOcc(iv.upperBound()));
    if (!me.IsDone())
      return TopoDS_Wire();
    mw.Add(me.Edge());
    if (!mw.IsDone())
    {
      // Ends apart by more than OpenCASCADE's own tolerance but within ours.
      Handle(ShapeFix_Wire) fix = new ShapeFix_Wire(mw.Wire(), TopoDS_Face(), tol);
      fix->FixConnected(tol * 10);
      mw = BRepBuilderAPI_MakeWire(fix->Wire());
      mw.Add(me.Edge());
      if (!mw.IsDone())
        return TopoDS_Wire();
    }
  }
  return mw.Wire();
}

// An auxiliary spine that winds round the path by the twist, for MakePipeShell's normal: in the plane normal to the
// path at each sample, a point at a small distance along a direction carried along the path (its part along the
// tangent removed, so it turns no more than the path does) and turned by the share of the twist reached there.
// Positive twists turn counterclockwise seen against the path's direction (right hand about the tangent).
TopoDS_Wire twistSpine(const TopoDS_Wire& spine, double twist)
{
  BRepAdaptor_CompCurve along(spine);
  const double length = GCPnts_AbscissaPoint::Length(along);
  if (!(length > 0))
    return TopoDS_Wire();
  const int n = std::max(32, int(std::ceil(std::fabs(twist) / (M_PI / 32.0))));
  const double radius = length / 100.0;
  gp_Pnt p;
  gp_Vec t;
  along.D1(along.FirstParameter(), p, t);
  t.Normalize();
  gp_Vec normal = std::fabs(t.Z()) < 0.9 ? gp_Vec(0, 0, 1).Crossed(t) : gp_Vec(1, 0, 0).Crossed(t);
  Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, n + 1);
  for (int i = 0; i <= n; ++i)
  {
    double u = along.FirstParameter();
    if (i == n)
      u = along.LastParameter();
    else if (i > 0)
    {
      GCPnts_AbscissaPoint at(along, length * i / n, along.FirstParameter());
      if (!at.IsDone())
        return TopoDS_Wire();
      u = at.Parameter();
    }
    along.D1(u, p, t);
    if (t.Magnitude() < gp::Resolution())
      return TopoDS_Wire();
    t.Normalize();
    normal -= t * normal.Dot(t);
    if (normal.Magnitude() < gp::Resolution())
      return TopoDS_Wire();
    normal.Normalize();
    const double angle = twist * i / n;
    const gp_Vec dir = normal * std::cos(angle) + t.Crossed(normal) * std::sin(angle);
    points->SetValue(i + 1, p.Translated(dir * radius));
  }
  GeomAPI_Interpolate fit(points, Standard_False, Precision::Confusion());
  fit.Perform();
  if (!fit.IsDone())
    return TopoDS_Wire();
  BRepBuilderAPI_MakeEdge edge(fit.Curve());
  if (!edge.IsDone())
    return TopoDS_Wire();
  return BRepBuilderAPI_MakeWire(edge.Edge()).Wire();
}
}  // namespace

OdResult OdMdSweep::makeSweep(OdMdBody*& pBody)
{
  const OdMdSweepInput& in = m_input;
  const OdMdSweepInput::InterpolationMethod& method = in.interpolationMethod();
  const OdGePoint3d contour = in.contourOrigin() ? *in.contourOrigin() : OdGePoint3d::kOrigin;
  const OdGePoint3d pathOrigin = in.pathOrigin() ? *in.pathOrigin() : OdGePoint3d::kOrigin;
  MdTestHooks::record("sweep", {in.isSolid() ? 1.0 : 0.0, in.contourOrigin() ? 1.0 : 0.0, contour.x, contour.y,
                                contour.z, in.pathOrigin() ? 1.0 : 0.0, pathOrigin.x, pathOrigin.y, pathOrigin.z,
                                double(method.kind()), method.vector().x, method.vector().y, method.vector().z,
                                method.endScaling(), method.endTwist(), method.isKeepAngleMode() ? 1.0 : 0.0,
                                double(m_loops.size()), double(m_path.size())});
  OdResult forced;
  if (MdTestHooks::startRun("sweep", forced, pBody))
    return forced;
  if (m_path.isEmpty() || !(method.endScaling() > 0) || !std::isfinite(method.endTwist()))
    return eInvalidInput;
  const bool twisted = std::fabs(method.endTwist()) > in.tolerance().equalVector();
  const double tol = in.tolerance().equalPoint();
  auto sweepShape = [&](TopoDS_Shape& result) -> OdResult {
    std::vector<TopoDS_Wire> wires;
    TopoDS_Face face;
    if (!profileShapes(m_pPlane, m_loops, tol, wires, face))
      return eInvalidInput;
    TopoDS_Wire spine = spineOf(m_path, tol);
    if (spine.IsNull())
      return eInvalidInput;
    TopoDS_Wire aux;
    if (twisted)
    {
      aux = twistSpine(spine, method.endTwist());
      if (aux.IsNull())
        return eInvalidInput;
    }
    // The profile carried so that its contour origin sits on the path origin.
    gp_Trsf carry;
    if (in.contourOrigin() && in.pathOrigin())
      carry.SetTranslation(gp_Vec(pathOrigin.x - contour.x, pathOrigin.y - contour.y, pathOrigin.z - contour.z));
    // The outer loop is the one reaching farthest.
    size_t outer = 0;
    double widest = -1;
    for (size_t i = 0; i < wires.size(); ++i)
    {
      Bnd_Box box;
      BRepBndLib::Add(wires[i], box);
      if (!box.IsVoid() && box.SquareExtent() > widest)
      {
        widest = box.SquareExtent();
        outer = i;
      }
    }
    std::vector<TopoDS_Shape> pieces;
    TopoDS_Shape outerPiece;
    for (size_t i = 0; i < wires.size(); ++i)
    {
      const TopoDS_Wire& loop = wires[i];
      TopoDS_Wire w = TopoDS::Wire(BRepBuilderAPI_Transform(loop, carry, true).Shape());
      BRepOffsetAPI_MakePipeShell pipe(spine);
      if (twisted)
        pipe.SetMode(aux, Standard_False, BRepFill_NoContact);
      else if (method.kind() == 0 && !method.vector().isZeroLength())
        pipe.SetMode(gp_Dir(method.vector().x, method.vector().y, method.vector().z));
      else
        pipe.SetMode(method.kind() == 2);
      const bool scaled = std::fabs(method.endScaling() - 1.0) > in.tolerance().equalVector();
      // A path origin other than the path's start places the profile there on the path.
      OdGePoint3d spineStart;
      m_path.first()->hasStartPoint(spineStart);
      if (in.pathOrigin() && !pathOrigin.isEqualTo(spineStart, in.tolerance()))
      {
        if (scaled)
          return eNotImplemented;
        TopoDS_Vertex at = BRepBuilderAPI_MakeVertex(gp_Pnt(pathOrigin.x, pathOrigin.y, pathOrigin.z));
        pipe.Add(w, at, Standard_False, Standard_False);
      }
      else if (scaled)
      {
        // The law runs over the spine's own parameters.
        BRepAdaptor_CompCurve along(spine);
        Handle(Law_Linear) law = new Law_Linear;
        law->Set(along.FirstParameter(), 1, along.LastParameter(), method.endScaling());
        pipe.SetLaw(w, law, Standard_False, Standard_False);
      }
      else
        pipe.Add(w, Standard_False, Standard_False);
      pipe.Build();
      if (!pipe.IsDone())
        return eInvalidContext;
      if (in.isSolid() && !pipe.MakeSolid())
        return eInvalidContext;
      if (i == outer)
        outerPiece = pipe.Shape();
      else
        pieces.push_back(pipe.Shape());
    }
    if (in.isSolid())
    {
      result = outerPiece;
      for (const TopoDS_Shape& hole : pieces)
      {
        BRepAlgoAPI_Cut cut(result, hole);
        if (!cut.IsDone() || cut.HasErrors())
          return eInvalidContext;
        result = cut.Shape();
      }
    }
    else
    {
      TopoDS_Compound c;
      BRep_Builder bb;
      bb.MakeCompound(c);
      bb.Add(c, outerPiece);
      for (const TopoDS_Shape& p : pieces)
        bb.Add(c, p);
      result = c;
    }
    return eOk;
  };
  return bodyOfOccRun(sweepShape, pBody);
}
