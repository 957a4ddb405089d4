// Slicing on OpenCASCADE: by volume (cut and common with a solid cutter) or by the side of a sheet (the body split
// by the sheet, each piece placed by where it lies against the sheet's normal).
#include "MdSlice.h"

#include "MdHistory.h"
#include "MdOcc.h"
#include "MdResultCheck.h"
#include "MdTestHooks.h"
#include "OdError.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepLib_CheckCurveOnSurface.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

namespace
{
bool hasSolid(const TopoDS_Shape& s)
{
  return TopExp_Explorer(s, TopAbs_SOLID).More();
}

// The pieces a split gives: its solids, or its faces (and edges) where the body has no solid.
std::vector<TopoDS_Shape> pieces(const TopoDS_Shape& split, bool solids)
{
  std::vector<TopoDS_Shape> out;
  for (TopExp_Explorer ex(split, solids ? TopAbs_SOLID : TopAbs_FACE); ex.More(); ex.Next())
    out.push_back(ex.Current());
  if (!solids)
    for (TopExp_Explorer ex(split, TopAbs_EDGE, TopAbs_FACE); ex.More(); ex.Next())
      out.push_back(ex.Current());
  return out;
}

// +1 when the piece lies on the side the sheet's normal points to, -1 on the other, 0 when it cannot be told (the
// piece lies in the sheet). Judged at the point of the piece farthest from the sheet.
int sideOf(const TopoDS_Shape& piece, const TopoDS_Shape& sheet, double tol)
{
  std::vector<gp_Pnt> samples;
  for (TopExp_Explorer ex(piece, TopAbs_VERTEX); ex.More(); ex.Next())
    samples.push_back(BRep_Tool::Pnt(TopoDS::Vertex(ex.Current())));
  mdAddPointsAlongEdges(piece, samples);
  // Points inside the faces: a curved piece may have all its edges in the sheet.
  mdAddPointsInsideFaces(piece, samples);
  double best = tol;
  int side = 0;
  for (const gp_Pnt& p : samples)
  {
    BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(p).Vertex(), sheet);
    if (!dist.IsDone() || dist.NbSolution() == 0 || dist.Value() <= best)
      continue;
    gp_Pnt q = dist.PointOnShape2(1);
    gp_Vec n;
    if (dist.SupportTypeShape2(1) == BRepExtrema_IsInFace)
    {
      double u, v;
      dist.ParOnFaceS2(1, u, v);
      BRepGProp_Face face(TopoDS::Face(dist.SupportOnShape2(1)));
      gp_Pnt at;
      face.Normal(u, v, at, n);
    }
    else
    {
      // Nearest to the sheet's boundary: the normal of a face there.
      for (TopExp_Explorer fx(sheet, TopAbs_FACE); fx.More() && n.SquareMagnitude() == 0; fx.Next())
      {
        BRepExtrema_DistShapeShape onFace(BRepBuilderAPI_MakeVertex(q).Vertex(), fx.Current());
        if (!onFace.IsDone() || onFace.NbSolution() == 0 || onFace.Value() > tol ||
            onFace.SupportTypeShape2(1) != BRepExtrema_IsInFace)
          continue;
        double u, v;
        onFace.ParOnFaceS2(1, u, v);
        gp_Pnt at;
        BRepGProp_Face(TopoDS::Face(fx.Current())).Normal(u, v, at, n);
      }
    }
    if (n.SquareMagnitude() == 0)
      continue;
    double d = gp_Vec(q, p).Dot(n);
    if (std::abs(d) <= tol)
      continue;
    best = dist.Value();
    side = d > 0 ? 1 : -1;
  }
  return side;
}

// A sheet that meets no face of the body yet lies in its volume.
bool insideSolid(const TopoDS_Shape& sheet, const TopoDS_Shape& body, double tol)
{
  TopExp_Explorer v(sheet, TopAbs_VERTEX);
  if (!v.More())
    return false;
  gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(v.Current()));
  for (TopExp_Explorer ex(body, TopAbs_SOLID); ex.More(); ex.Next())
  {
    BRepClass3d_SolidClassifier c(ex.Current(), p, tol);
    if (c.State() == TopAbs_IN)
      return true;
  }
  return false;
}

TopoDS_Compound compoundOf(const std::vector<TopoDS_Shape>& shapes)
{
  TopoDS_Compound c;
  BRep_Builder bb;
  bb.MakeCompound(c);
  for (const TopoDS_Shape& s : shapes)
    bb.Add(c, s);
  return c;
}

// The farthest an edge of the shape runs from a face beyond its own tolerance, 0 where none does: the parameter
// curves OpenCASCADE computes for a file's approximation of an intersection curve may stray farther from it than the
// tolerance healing gives the edge, and a cut that grazes such an edge then misses it.
double strayBeyondTolerance(const TopoDS_Shape& s)
{
  double most = 0, first, last;
  for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next())
    for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next())
    {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
      if (BRep_Tool::Degenerated(edge))
        continue;
      // An edge without a curve on the face (a spline face's, left to the Boolean to make) tells nothing.
      if (BRep_Tool::CurveOnSurface(edge, TopoDS::Face(f.Current()), first, last).IsNull())
        continue;
      BRepLib_CheckCurveOnSurface check(edge, TopoDS::Face(f.Current()));
      check.Perform();
      if (check.IsDone() && check.MaxDistance() > BRep_Tool::Tolerance(edge))
        most = std::max(most, check.MaxDistance());
    }
  return most;
}

bool valid(const TopoDS_Shape& s)
{
  return !TopExp_Explorer(s, TopAbs_EDGE).More() || BRepCheck_Analyzer(s).IsValid();
}

// A half of the body by a solid cutter: the Boolean's shape, checked when asked, as a body with the attributes of the
// body's elements it came from.
int halfOf(BRepAlgoAPI_BooleanOperation& boolean, const MdOccMap& bodyMap, bool validate,
           std::unique_ptr<OdMdBody>& half)
{
  if (validate && !valid(boolean.Shape()))
    return SliceErrorCode::eInvalidResult;
  MdOccMap halfMap;
  half = mdBodyFromOcc(boolean.Shape(), &halfMap);
  if (!mdBodyKeepsVolume(boolean.Shape(), *half))
  {
    mdRefuse("a half of the slice lost a part of its volume on its way back from OpenCASCADE");
    half.reset();
    return SliceErrorCode::eFailed;
  }
  mdCopyAttributesByHistory(bodyMap, boolean, halfMap);
  return SliceErrorCode::eOk;
}
}  // namespace

OdMdSlice::OdMdSlice(const OdMdSliceSettings& settings) : m_pImpl(new OdMdSliceImpl)
{
  m_pImpl->m_settings = settings;
}

OdMdSlice::~OdMdSlice() = default;

void OdMdSlice::setInputBodies(OdMdBody* pBody, OdMdBody* pCutter, bool takeBody, bool takeCutter)
{
  m_pImpl->m_pBody = pBody;
  m_pImpl->m_pCutter = pCutter;
  m_pImpl->m_ownBody.reset(takeBody ? pBody : nullptr);
  m_pImpl->m_ownCutter.reset(takeCutter ? pCutter : nullptr);
}

int OdMdSlice::run()
{
  return m_pImpl->run();
}

OdMdBody* OdMdSlice::releasePositiveResult()
{
  return m_pImpl->m_positive.release();
}

OdMdBody* OdMdSlice::releaseNegativeResult()
{
  return m_pImpl->m_negative.release();
}

int OdMdSliceImpl::makeHalves(bool negative, bool solidCutter, double tol)
{
  MdOccMap bodyMap;
  TopoDS_Shape body = mdBodyToOcc(*m_pBody, &bodyMap, tol * 0.1);
  TopoDS_Shape cutter = mdBodyToOcc(*m_pCutter, nullptr, tol * 0.1);
  if (solidCutter)
  {
    // Solids of the body that overlap make halves that count the shared part twice.
    const std::string overlap = mdOverlappingSolids(body);
    if (!overlap.empty())
    {
      mdRefuse("the body cannot be sliced: " + overlap);
      return SliceErrorCode::eFailed;
    }
    // The body outside the cutter, and inside it when asked, both made to check that they add up to the body. A
    // half that the body's boundary contradicts (the whole body, or nothing, where the cutter crosses it) is a
    // failed cut too.
    std::string why;
    const std::unique_ptr<MdCheckedBoolean> parts =
      negative ? mdCheckedBooleanOrHealed(body, cutter, strayBeyondTolerance(body), {1, 2}, &bodyMap, why)
               : mdCheckedBooleanOrHealed(body, cutter, strayBeyondTolerance(body), {1}, &bodyMap, why);
    if (!why.empty())
    {
      mdRefuse("the slice is refused: " + why);
      return SliceErrorCode::eFailed;
    }
    if (const int status = halfOf(*parts->part(1), bodyMap, m_settings.validation(), m_positive))
      return status;
    if (negative)
      return halfOf(*parts->part(2), bodyMap, m_settings.validation(), m_negative);
  }
  else
  {
    BRepAlgoAPI_Section section(body, cutter);
    if (!section.IsDone())
      return SliceErrorCode::eFailed;
    if (!TopExp_Explorer(section.Shape(), TopAbs_EDGE).More())
      return insideSolid(cutter, body, tol) ? SliceErrorCode::eNotDivided : SliceErrorCode::eNoIntersections;
    BRepAlgoAPI_Splitter split;
    TopTools_ListOfShape objects, tools;
    objects.Append(body);
    tools.Append(cutter);
    split.SetArguments(objects);
    split.SetTools(tools);
    split.SetFuzzyValue(tol * 0.1);
    split.Build();
    if (!split.IsDone() || split.HasErrors())
      return SliceErrorCode::eFailed;
    std::vector<TopoDS_Shape> sides[2];
    for (const TopoDS_Shape& p : pieces(split.Shape(), hasSolid(body)))
    {
      int side = sideOf(p, cutter, tol);
      if (side == 0)
        return SliceErrorCode::eNotDivided;
      sides[side > 0 ? 0 : 1].push_back(p);
    }
    if (sides[0].empty() || sides[1].empty())
      return SliceErrorCode::eNotDivided;
    const TopoDS_Shape pos = compoundOf(sides[0]), neg = compoundOf(sides[1]);
    if (m_settings.validation() && (!valid(pos) || !valid(neg)))
      return SliceErrorCode::eInvalidResult;
    MdOccMap posMap, negMap;
    m_positive = mdBodyFromOcc(pos, &posMap);
    mdCopyAttributesByHistory(bodyMap, split, posMap);
    if (negative)
    {
      m_negative = mdBodyFromOcc(neg, &negMap);
      mdCopyAttributesByHistory(bodyMap, split, negMap);
    }
  }
  return SliceErrorCode::eOk;
}

int OdMdSliceImpl::run()
{
  m_positive.reset();
  m_negative.reset();
  mdClearRefusal();
  const bool negative = m_settings.negativeResult();
  bool solidCutter = false;
  if (m_pCutter)
    for (const OdMdShell* s : m_pCutter->getShells())
      solidCutter = solidCutter || s->isClosed();
  MdTestHooks::record("slice", {m_settings.tolerance().equalPoint(), m_settings.validation() ? 1.0 : 0.0,
                                negative ? 1.0 : 0.0, m_dbMode ? 1.0 : 0.0, solidCutter ? 1.0 : 0.0});
  int forced;
  if (MdTestHooks::takeForcedCode("slice", forced))
    return forced;
  bool forcedEmpty;
  const bool forceBody = MdTestHooks::takeForcedBody("slice", forcedEmpty);
  if (!m_pBody || !m_pCutter || m_pBody->isEmpty() || m_pCutter->getFaces().isEmpty())
    return SliceErrorCode::eInvalidInput;
  const double tol = std::max(m_settings.tolerance().equalPoint(), 1e-7);
  // The step answers false only where it threw: then it leaves no halves.
  int status = SliceErrorCode::eOk;
  const bool ran = mdRunOccStep(
    status,
    [&] {
      status = makeHalves(negative, solidCutter, tol);
      return true;
    },
    SliceErrorCode::eInvalidInput, SliceErrorCode::eFailed);
  if (!ran)
  {
    m_positive.reset();
    m_negative.reset();
  }
  if (status != SliceErrorCode::eOk)
    return status;
  if (forceBody)
    m_positive.reset(forcedEmpty ? new OdMdBody : nullptr);
  return SliceErrorCode::eOk;
}
