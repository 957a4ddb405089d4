// Extrusion, revolution and Boolean operations on OpenCASCADE. Attributes follow OpenCASCADE's history: each face
// or edge of an operand hands its attributes to the pieces it became (as the attributes' split policy says);
// elements made where faces meet carry none.
#include "MdOperators.h"

#include "GeOccConvert.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeSurface.h"
#include "MdHistory.h"
#include "MdOcc.h"
#include "MdTestHooks.h"
#include "OdError.h"

#include <functional>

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
#include <BRep_Builder.hxx>
#include <Geom_Plane.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Wire.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

namespace
{
// The profile's loops as wires and, for a region, the face they bound on the plane. False when they do not make one.
bool profileShapes(const OdGeSurface* pPlane, const OdMdProfileLoops& loops, double tol, std::vector<TopoDS_Wire>& wires,
                   TopoDS_Face& face)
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
      BRepBuilderAPI_MakeEdge me(oc, map.toOcc(iv.lowerBound()), map.toOcc(iv.upperBound()));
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

// What a sweep of the profile makes, as a body: the region's solid or the loops' sheet.
OdResult sweepProfile(const char* op, const OdGeSurface* pPlane, const OdMdProfileLoops& loops, bool solid, double tol,
                      const std::function<TopoDS_Shape(const TopoDS_Shape&)>& sweep, OdMdBody*& pBody)
{
  pBody = nullptr;
  int forced;
  if (MdTestHooks::takeForcedCode(op, forced))
    return OdResult(forced);
  bool empty;
  if (MdTestHooks::takeForcedBody(op, empty))
  {
    pBody = empty ? new OdMdBody : nullptr;
    return eOk;
  }
  try
  {
    std::vector<TopoDS_Wire> wires;
    TopoDS_Face face;
    if (!profileShapes(pPlane, loops, tol, wires, face))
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
    TopoDS_Shape result = sweep(profile);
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

gp_Vec vec(const OdGeVector3d& v) { return gp_Vec(v.x, v.y, v.z); }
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
                      pBody);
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
  m_result.reset();
  m_error = 0;
  int forced;
  if (MdTestHooks::takeForcedCode("boolean", forced))
  {
    m_error = forced;
    return false;
  }
  bool empty;
  if (MdTestHooks::takeForcedBody("boolean", empty))
  {
    m_result.reset(empty ? new OdMdBody : nullptr);
    return true;
  }
  if (!m_inputs[0] || !m_inputs[1])
  {
    m_error = 2;
    return false;
  }
  try
  {
    MdOccMap map0, map1;
    TopoDS_Shape a = mdBodyToOcc(*m_inputs[0], &map0, std::max(s.m_tol.equalPoint() * 0.1, 1e-7));
    TopoDS_Shape b = mdBodyToOcc(*m_inputs[1], &map1, std::max(s.m_tol.equalPoint() * 0.1, 1e-7));
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> op;
    switch (s.m_type)
    {
    case 0:
      op.reset(new BRepAlgoAPI_Fuse(a, b));
      break;
    case 1:
      op.reset(new BRepAlgoAPI_Cut(a, b));
      break;
    default:
      op.reset(new BRepAlgoAPI_Common(a, b));
      break;
    }
    if (!op->IsDone() || op->HasErrors())
    {
      m_error = 7;
      return false;
    }
    TopoDS_Shape result = op->Shape();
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
    m_result = mdBodyFromOcc(result, &out);
    mdCopyAttributesByHistory(map0, *op, out);
    mdCopyAttributesByHistory(map1, *op, out);
    return true;
  }
  catch (const OdError&)
  {
    m_error = 5;
  }
  catch (const Standard_Failure&)
  {
    m_error = 7;
  }
  return false;
}
