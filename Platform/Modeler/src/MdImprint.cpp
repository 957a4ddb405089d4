// Imprinting on OpenCASCADE: the body split by the edges where the tool meets it (a tool with faces: the section
// with the body; a wire: its own edges), which lays those edges into its faces and keeps every solid whole. An
// edge that ends inside a face stays in it, run along both ways by a loop.
#include "MdImprint.h"

#include "MdHistory.h"
#include "MdOcc.h"
#include "MdResultCheck.h"
#include "MdTestHooks.h"
#include "OdError.h"
#include "Ge/GeCircArc3d.h"

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <vector>

namespace
{
size_t faceEdgeCount(const OdMdBody& body)
{
  return body.getEdges().size() - body.getFreeEdges().size();
}

// Whole circles of the body whose vertex is theirs alone start where an end of the tool's edges lies on them: a line
// from circle to circle along a cylinder then runs between their vertices, along the side's seam, and splits
// neither circle (the vertex of a whole circle may be anywhere on it).
void startCirclesAtToolEnds(OdMdBody& body, const OdMdBody& tool, double tol)
{
  std::vector<OdGePoint3d> ends;
  for (const OdMdEdge* e : tool.getEdges())
    for (const OdMdVertex* v : {e->startVertex(), e->endVertex()})
      if (v)
        ends.push_back(v->point());
  for (OdMdEdge* e : body.getEdges())
  {
    OdMdVertex* v = e->startVertex();
    if (!v || v != e->endVertex() || e->isFree() || !e->curve() || e->curve()->type() != OdGe::kCircArc3d ||
        std::fabs(e->interval().length() - 2 * M_PI) > 1e-9)
      continue;
    const OdGeCircArc3d& circle = static_cast<const OdGeCircArc3d&>(*e->curve());
    int uses = 0;
    for (const OdMdEdge* o : body.getEdges())
      uses += (o->startVertex() == v) + (o->endVertex() == v);
    if (uses != 2)
      continue;
    for (const OdGePoint3d& p : ends)
    {
      const OdGeVector3d out = p - circle.center();
      const double along = out.dotProduct(circle.normal());
      if (p.distanceTo(v->point()) <= tol || std::fabs(along) > tol ||
          std::fabs((out - circle.normal() * along).length() - circle.radius()) > tol)
        continue;
      e->setCurve(new OdGeCircArc3d(circle.center(), circle.normal(), out - circle.normal() * along, circle.radius(),
                                    0, 2 * M_PI),
                  OdGeInterval(0.0, 2 * M_PI));
      v->setPoint(p);
      for (OdMdCoedge* c : e->coedges())
        c->setCurve2d(nullptr);
      break;
    }
  }
}

// Seams of the split shape that run along the tool's edges: OpenCASCADE lays a line along a seam onto the seam,
// which our bodies have not, so the imprinted edge is that seam.
TopTools_MapOfShape seamsAlong(const TopoDS_Shape& shape, const TopoDS_Shape& toolEdges, double tol)
{
  TopTools_MapOfShape kept;
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next())
    for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next())
    {
      const TopoDS_Edge& E = TopoDS::Edge(e.Current());
      if (kept.Contains(E) || BRep_Tool::Degenerated(E) || !BRep_Tool::IsClosed(E, TopoDS::Face(f.Current())))
        continue;
      std::vector<gp_Pnt> along;
      mdAddPointsAlongEdges(E, along);
      bool on = !along.empty();
      for (const gp_Pnt& p : along)
        on = on && BRepExtrema_DistShapeShape(BRepBuilderAPI_MakeVertex(p).Vertex(), toolEdges).Value() <= tol;
      if (on)
        kept.Add(E);
    }
  return kept;
}
}  // namespace

bool OdMdImprint::run()
{
  MdTestHooks::record("imprint", {m_settings.tolerance().equalPoint(), m_settings.validation() ? 1.0 : 0.0,
                                  m_dbMode ? 1.0 : 0.0});
  if (MdTestHooks::startRun("imprint", m_error, m_result))
    return m_error == 0;
  if (!m_inputs[0] || !m_inputs[1] || m_inputs[0]->isEmpty() || m_inputs[1]->isEmpty())
  {
    m_error = 2;
    return false;
  }
  const double tol = std::max(m_settings.tolerance().equalPoint(), 1e-7);
  const bool ran = mdRunOccStep(m_error, [&] {
    if (m_inputs[1]->getFaces().isEmpty())
      startCirclesAtToolEnds(*m_inputs[0], *m_inputs[1], tol);
    MdOccMap map;
    TopoDS_Shape body = mdBodyToOcc(*m_inputs[0], &map, tol * 0.1);
    TopoDS_Shape tool = mdBodyToOcc(*m_inputs[1], nullptr, tol * 0.1);
    TopTools_ListOfShape objects, tools;
    objects.Append(body);
    if (TopExp_Explorer(tool, TopAbs_FACE).More())
    {
      BRepAlgoAPI_Section section(body, tool);
      if (!section.IsDone())
      {
        m_error = 7;
        return false;
      }
      tools.Append(section.Shape());
    }
    else
      tools.Append(tool);
    BRepAlgoAPI_Splitter split;
    split.SetArguments(objects);
    split.SetTools(tools);
    split.SetFuzzyValue(tol * 0.1);
    split.Build();
    if (!split.IsDone() || split.HasErrors())
    {
      m_error = 7;
      return false;
    }
    if (m_settings.validation() && !BRepCheck_Analyzer(split.Shape()).IsValid())
    {
      m_error = 8;
      return false;
    }
    MdOccMap out;
    const TopTools_MapOfShape seams = seamsAlong(split.Shape(), tools.First(), tol);
    m_result = mdBodyFromOcc(split.Shape(), &out, false, nullptr, &seams);
    // Edges the tool runs along over the body's faces must be in the body handed back (a segment ending inside a
    // face is an internal edge of it, a line along a seam that seam); else the imprint did nothing it could answer
    // for. Splitting only adds edges: a result without a new one on its faces marked nothing either (a tool beside
    // the body, or inside the solid, which comes back as a loose edge the body does not keep).
    if (faceEdgeCount(*m_result) <= faceEdgeCount(*m_inputs[0]) ||
        !mdImprintLaysEdges(body, tools.First(), mdBodyToOcc(*m_result, nullptr, tol * 0.1), tol))
    {
      m_error = 7;
      return false;
    }
    mdCopyAttributesByHistory(map, split, out);
    return true;
  });
  if (!ran)
    m_result.reset();
  return ran;
}
