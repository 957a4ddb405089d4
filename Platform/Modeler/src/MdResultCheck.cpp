// Checks of an operator's result against its operands, by points of the operands' boundaries classified against
// the other operand and against the result.
#include "MdResultCheck.h"

#include "BrOcc.h"
#include "MdOcc.h"
#include "MdRefusal.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Shape.hxx>
#include <memory>
#include <vector>

namespace
{
thread_local std::string tLastRefusal;

bool hasSolid(const TopoDS_Shape& s)
{
  return TopExp_Explorer(s, TopAbs_SOLID).More();
}

std::string number(double value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

double diagonalOf(const TopoDS_Shape& s)
{
  Bnd_Box box;
  BRepBndLib::Add(s, box);
  return box.IsVoid() ? 0 : std::sqrt(box.SquareExtent());
}

// How far apart elements of the shape may lie and still meet: its largest tolerance or the fuzzy value, at least a
// ten-millionth of its size and at most a thousandth.
double apartOf(const TopoDS_Shape& s, double fuzzy)
{
  const double size = diagonalOf(s);
  double apart = fuzzy;
  for (TopAbs_ShapeEnum kind : {TopAbs_VERTEX, TopAbs_EDGE, TopAbs_FACE})
    if (TopExp_Explorer(s, kind).More())
      apart = std::max(apart, BRep_Tool::MaxTolerance(s, kind));
  return std::min(std::max(apart, 1e-7 * size), 1e-3 * size);
}

const char* const kOperationNames[3] = {"union", "difference", "common"};

// Samples of a boundary: enough to meet every part of a real body, few enough to classify quickly.
const size_t kSampleLimit = 240;

// Points of the shape's boundary inside its faces, away from their edges, seams and poles (where the classifier
// is least sure); at most kSampleLimit of them, spread evenly over the lot.
std::vector<gp_Pnt> boundarySamples(const TopoDS_Shape& shape)
{
  std::vector<gp_Pnt> all;
  mdAddPointsInsideFaces(shape, all);
  if (all.size() <= kSampleLimit)
    return all;
  std::vector<gp_Pnt> spread;
  for (size_t k = 0; k < kSampleLimit; ++k)
    spread.push_back(all[k * all.size() / kSampleLimit]);
  return spread;
}

// Samples of the boundary of a body's solids that lie on no other of its solids: where two solids touch (a solid in
// another's void) the face they share bounds neither side of the body.
std::vector<gp_Pnt> bodyBoundarySamples(const TopoDS_Shape& shape, double margin)
{
  std::vector<TopoDS_Shape> solids;
  for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next())
    solids.push_back(ex.Current());
  if (solids.size() < 2)
    return boundarySamples(shape);
  std::vector<Bnd_Box> boxes(solids.size());
  for (size_t k = 0; k < solids.size(); ++k)
  {
    BRepBndLib::Add(solids[k], boxes[k]);
    boxes[k].Enlarge(margin);
  }
  std::vector<gp_Pnt> out;
  for (size_t k = 0; k < solids.size(); ++k)
    for (const gp_Pnt& p : boundarySamples(solids[k]))
    {
      bool shared = false;
      for (size_t m = 0; m < solids.size() && !shared; ++m)
        shared = m != k && !boxes[m].IsOut(p) &&
                 BRepClass3d_SolidClassifier(solids[m], p, margin).State() != TopAbs_OUT;
      if (!shared)
        out.push_back(p);
    }
  return out;
}

// Points a little inside the solid: points inside its faces moved against their outward normal by the depth,
// those that the solid holds (a thin part may have none).
std::vector<gp_Pnt> pointsJustInside(const TopoDS_Shape& solid, double depth)
{
  std::vector<gp_Pnt> out;
  BRepClass3d_SolidClassifier within(solid);
  size_t faces = 0;
  for (TopExp_Explorer ex(solid, TopAbs_FACE); ex.More(); ex.Next())
    ++faces;
  const size_t perFace = std::max<size_t>(1, kSampleLimit / std::max<size_t>(1, faces));
  for (TopExp_Explorer ex(solid, TopAbs_FACE); ex.More(); ex.Next())
  {
    const TopoDS_Face& f = TopoDS::Face(ex.Current());
    BRepAdaptor_Surface s(f, false);
    double u0, u1, v0, v1;
    BRepTools::UVBounds(f, u0, u1, v0, v1);
    BRepTopAdaptor_FClass2d inFace(f, 1e-9);
    size_t taken = 0;
    for (double fu : {0.5, 0.3, 0.7})
      for (double fv : {0.5, 0.3, 0.7})
      {
        const double u = u0 + fu * (u1 - u0), v = v0 + fv * (v1 - v0);
        if (taken >= perFace || inFace.Perform(gp_Pnt2d(u, v)) != TopAbs_IN)
          continue;
        gp_Pnt p;
        gp_Vec du, dv;
        s.D1(u, v, p, du, dv);
        gp_Vec n = du.Crossed(dv);
        if (n.Magnitude() < 1e-12)
          continue;
        n.Normalize();
        if (f.Orientation() == TopAbs_REVERSED)
          n.Reverse();
        const gp_Pnt q = p.Translated(-depth * n);
        within.Perform(q, depth / 10);
        if (within.State() == TopAbs_IN)
        {
          out.push_back(q);
          ++taken;
        }
      }
  }
  return out;
}

// The shape's elements of one kind, alone in a compound.
TopoDS_Compound elementsOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind)
{
  TopoDS_Compound elements;
  BRep_Builder bb;
  bb.MakeCompound(elements);
  for (TopExp_Explorer ex(shape, kind); ex.More(); ex.Next())
    bb.Add(elements, ex.Current());
  return elements;
}

// The distance from the point to the shape; far away for an empty shape.
double distanceTo(const gp_Pnt& p, const TopoDS_Shape& shape)
{
  if (!TopExp_Explorer(shape, TopAbs_VERTEX).More())
    return 1e300;
  BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(p).Vertex(), shape);
  return dist.IsDone() && dist.NbSolution() > 0 ? dist.Value() : 1e300;
}

// The distance from the point to the faces of the shape (a solid's inside is not near its boundary).
double distanceToFaces(const gp_Pnt& p, const TopoDS_Shape& shape)
{
  return distanceTo(p, elementsOf(shape, TopAbs_FACE));
}

enum State
{
  kIn,
  kOn,
  kOut
};

// Where points lie against the solids of a shape: inside one, on one's boundary (within the tolerance), or
// outside all.
class Solids
{
public:
  explicit Solids(const TopoDS_Shape& shape)
  {
    for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next())
      m_classifiers.emplace_back(new BRepClass3d_SolidClassifier(ex.Current()));
  }
  bool empty() const { return m_classifiers.empty(); }
  State state(const gp_Pnt& p, double tol)
  {
    bool on = false;
    for (const std::unique_ptr<BRepClass3d_SolidClassifier>& c : m_classifiers)
    {
      c->Perform(p, tol);
      if (c->State() == TopAbs_IN)
        return kIn;
      on = on || c->State() == TopAbs_ON;
    }
    return on ? kOn : kOut;
  }

private:
  std::vector<std::unique_ptr<BRepClass3d_SolidClassifier>> m_classifiers;
};

// Where a point of an operand's boundary lies against the result, by where it lies against the other operand
// (inside or outside), for the operation (0 union, 1 first less second, 2 common) and the operand (0 or 1).
State expected(int operation, int operand, State againstOther)
{
  const bool inside = againstOther == kIn;
  switch (operation)
  {
  case 0:
    return inside ? kIn : kOn;
  case 1:
    if (operand == 0)
      return inside ? kOut : kOn;
    return inside ? kOn : kOut;
  default:
    return inside ? kOn : kOut;
  }
}
}  // namespace

void mdAddPointsInsideFaces(const TopoDS_Shape& shape, std::vector<gp_Pnt>& points)
{
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
  {
    const TopoDS_Face& f = TopoDS::Face(ex.Current());
    double u0, u1, v0, v1;
    BRepTools::UVBounds(f, u0, u1, v0, v1);
    BRepTopAdaptor_FClass2d inside(f, 1e-9);
    BRepAdaptor_Surface s(f, false);
    for (double fu : {0.3, 0.5, 0.7})
      for (double fv : {0.3, 0.5, 0.7})
      {
        const gp_Pnt2d uv(u0 + fu * (u1 - u0), v0 + fv * (v1 - v0));
        if (inside.Perform(uv) == TopAbs_IN)
          points.push_back(s.Value(uv.X(), uv.Y()));
      }
  }
}

double mdVolume(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

double mdArea(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props);
  return props.Mass();
}

double mdVolumeTolerance(double volume, double area, double apart)
{
  return 1e-4 * std::abs(volume) + std::abs(area) * apart;
}

void mdRefuse(const std::string& why)
{
  tLastRefusal = why;
}

void mdClearRefusal()
{
  tLastRefusal.clear();
}

const std::string& mdLastRefusal()
{
  return tLastRefusal;
}

std::string mdOverlappingSolids(const TopoDS_Shape& shape)
{
  std::vector<TopoDS_Shape> solids;
  std::vector<Bnd_Box> boxes;
  for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next())
  {
    solids.push_back(ex.Current());
    boxes.emplace_back();
    BRepBndLib::Add(ex.Current(), boxes.back());
  }
  if (solids.size() < 2)
    return std::string();
  const double margin = 1e-4 * diagonalOf(shape);
  for (size_t i = 0; i < solids.size(); ++i)
  {
    std::vector<gp_Pnt> inside;
    bool inspected = false;
    for (size_t j = 0; j < solids.size(); ++j)
    {
      if (i == j || boxes[i].IsOut(boxes[j]))
        continue;
      // Points just inside the solid, off its faces: they lie outside a solid that only touches it or holds it in
      // a void, and inside one that overlaps it (even one lying on it face for face).
      if (!inspected)
      {
        inside = pointsJustInside(solids[i], 10 * margin);
        inspected = true;
      }
      BRepClass3d_SolidClassifier other(solids[j]);
      for (const gp_Pnt& p : inside)
      {
        if (boxes[j].IsOut(p))
          continue;
        other.Perform(p, margin);
        // The classifier can take a point on a face for one inside (a void's sphere): the distance decides.
        if (other.State() == TopAbs_IN && distanceToFaces(p, solids[j]) > margin)
          return "its solids " + std::to_string(i + 1) + " and " + std::to_string(j + 1) + " of " +
                 std::to_string(solids.size()) + " overlap";
      }
    }
  }
  return std::string();
}

namespace
{
// The shape's solids one by one, and the rest of it (faces, edges) as one compound: solids of one body that touch
// or nest go to OpenCASCADE as arguments of their own, which it intersects with each other too.
TopTools_ListOfShape argumentsOf(const TopoDS_Shape& shape)
{
  TopTools_ListOfShape out;
  TopoDS_Compound rest;
  BRep_Builder bb;
  bb.MakeCompound(rest);
  bool any = false;
  for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next())
    out.Append(ex.Current());
  for (TopAbs_ShapeEnum kind : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX})
  {
    const TopAbs_ShapeEnum outside = kind == TopAbs_FACE ? TopAbs_SOLID : kind == TopAbs_EDGE ? TopAbs_FACE : TopAbs_EDGE;
    for (TopExp_Explorer ex(shape, kind, outside); ex.More(); ex.Next())
    {
      bb.Add(rest, ex.Current());
      any = true;
    }
  }
  if (any || out.IsEmpty())
    out.Append(rest);
  return out;
}
}  // namespace

MdCheckedBoolean::MdCheckedBoolean(const TopoDS_Shape& a, const TopoDS_Shape& b, double fuzzy)
  : m_a(a), m_b(b), m_objects(argumentsOf(a)), m_tools(argumentsOf(b)), m_fuzzy(fuzzy)
{
  TopTools_ListOfShape arguments;
  for (const TopoDS_Shape& s : m_objects)
    arguments.Append(s);
  for (const TopoDS_Shape& s : m_tools)
    arguments.Append(s);
  m_filler.SetArguments(arguments);
  if (fuzzy > 0)
    m_filler.SetFuzzyValue(fuzzy);
  m_filler.Perform();
}

BRepAlgoAPI_BooleanOperation* MdCheckedBoolean::part(int operation)
{
  if (m_filler.HasErrors() || operation < 0 || operation > 2)
    return nullptr;
  std::unique_ptr<BRepAlgoAPI_BooleanOperation>& made = m_parts[operation];
  if (!made)
  {
    if (operation == 0)
      made.reset(new BRepAlgoAPI_Fuse(m_filler));
    else if (operation == 1)
      made.reset(new BRepAlgoAPI_Cut(m_filler));
    else
      made.reset(new BRepAlgoAPI_Common(m_filler));
    made->SetArguments(m_objects);
    made->SetTools(m_tools);
    made->Build();
  }
  return made->IsDone() && !made->HasErrors() ? made.get() : nullptr;
}

std::string MdCheckedBoolean::fault(std::initializer_list<int> operations)
{
  for (int op : operations)
  {
    BRepAlgoAPI_BooleanOperation* made = part(op);
    const std::string name = kOperationNames[op];
    if (!made)
      return "OpenCASCADE's " + name + " of the operands failed";
    // An operand handed back, or nothing, where the solids overlap.
    if (!mdBooleanResultFits(m_a, m_b, op, made->Shape()))
      return "the " + name + " leaves points of the operands' boundaries where it cannot have them";
    if (TopExp_Explorer(made->Shape(), TopAbs_EDGE).More() && !BRepCheck_Analyzer(made->Shape()).IsValid())
      return "OpenCASCADE's checker finds the " + name + " invalid";
    const std::string overlap = mdOverlappingSolids(made->Shape());
    if (!overlap.empty())
      return "the " + name + " is no body: " + overlap;
  }
  if (!hasSolid(m_a) || !hasSolid(m_b))
    return std::string();
  BRepAlgoAPI_BooleanOperation* difference = part(1);
  BRepAlgoAPI_BooleanOperation* common = part(2);
  if (!difference || !common)
    return "OpenCASCADE's difference or common of the operands failed";
  const double va = mdVolume(m_a), vb = mdVolume(m_b), vd = mdVolume(difference->Shape()),
               vc = mdVolume(common->Shape());
  const double apart = std::max(apartOf(m_a, m_fuzzy), apartOf(m_b, m_fuzzy));
  const double tol = mdVolumeTolerance(va + vb, mdArea(m_a) + mdArea(m_b), apart);
  if (std::abs(vd + vc - va) > tol)
    return "the difference (volume " + number(vd) + ") and the common (" + number(vc) +
           ") do not add up to the first operand (" + number(va) + ")";
  for (int op : operations)
  {
    if (op != 0)
      continue;
    const double vu = mdVolume(part(0)->Shape());
    if (std::abs(vu + vc - va - vb) > tol)
      return "the union (volume " + number(vu) + ") and the common (" + number(vc) +
             ") do not add up to the operands (" + number(va) + " and " + number(vb) + ")";
  }
  return std::string();
}

bool mdBooleanResultFits(const TopoDS_Shape& a, const TopoDS_Shape& b, int operation, const TopoDS_Shape& result)
{
  Solids operands[2] = {Solids(a), Solids(b)};
  if (operands[0].empty() || operands[1].empty())
    return true;
  // A solid whose faces enclose no volume, or enclose it inside out, gives the classifier nothing to go by.
  if (!(mdVolume(a) > 0) || !(mdVolume(b) > 0))
    return false;
  Bnd_Box box;
  BRepBndLib::Add(a, box);
  BRepBndLib::Add(b, box);
  if (box.IsVoid())
    return true;
  // Well inside or outside: farther than this from the other's boundary; the result is told at half of it.
  const double margin = 1e-4 * std::sqrt(box.SquareExtent());
  Solids made(result);
  const TopoDS_Shape* shapes[2] = {&a, &b};
  for (int i = 0; i < 2; ++i)
    for (const gp_Pnt& p : bodyBoundarySamples(*shapes[i], margin))
    {
      const State against = operands[1 - i].state(p, margin);
      if (against == kOn)
        continue;
      const State want = expected(operation, i, against);
      const State got = made.state(p, margin / 2);
      // The classifier can miss a point that lies on a face (a void's sphere): the distance decides.
      if (got != want && !(want == kOn && distanceToFaces(p, result) <= margin / 2))
        return false;
    }
  return true;
}

bool mdBodyKeepsVolume(const TopoDS_Shape& result, const OdMdBody& body)
{
  if (!TopExp_Explorer(result, TopAbs_SOLID).More())
    return true;
  const double made = mdVolume(result);
  const double kept = mdVolume(mdBodyToOcc(body));
  // The parameter curves made again on the way back may stray from the result's own as far as its edges'
  // tolerance, which moves the volume the faces enclose by up to their area times it; a lost face moves it more.
  const double slack = std::min(1e-4 * std::abs(made), mdArea(result) * apartOf(result, 0));
  return std::abs(made - kept) <= 1e-5 * std::abs(made) + slack;
}

bool mdImprintLaysEdges(const TopoDS_Shape& body, const TopoDS_Shape& toolEdges, const TopoDS_Shape& result,
                        double tol)
{
  const TopoDS_Compound faces = elementsOf(body, TopAbs_FACE), edges = elementsOf(body, TopAbs_EDGE),
                        made = elementsOf(result, TopAbs_EDGE);
  std::vector<gp_Pnt> along;
  mdAddPointsAlongEdges(toolEdges, along);
  for (const gp_Pnt& p : along)
    if (distanceTo(p, faces) <= tol && distanceTo(p, edges) > tol && distanceTo(p, made) > tol)
      return false;
  return true;
}

void mdAddPointsAlongEdges(const TopoDS_Shape& shape, std::vector<gp_Pnt>& points)
{
  for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next())
  {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(e))
      continue;
    BRepAdaptor_Curve c(e);
    for (double f : {0.25, 0.5, 0.75})
      points.push_back(c.Value(c.FirstParameter() + f * (c.LastParameter() - c.FirstParameter())));
  }
}


std::unique_ptr<MdCheckedBoolean> mdCheckedBooleanOrHealed(const TopoDS_Shape& a, const TopoDS_Shape& b, double fuzzy,
                                                           std::initializer_list<int> operations, MdOccMap* mapA,
                                                           std::string& why)
{
  std::unique_ptr<MdCheckedBoolean> parts(new MdCheckedBoolean(a, b, fuzzy));
  why = parts->fault(operations);
  if (why.empty() || !hasSolid(a))
    return parts;
  ShapeFix_Shape fix(a);
  fix.Perform();
  const TopoDS_Shape healed = fix.Shape();
  if (healed.IsSame(a) || !hasSolid(healed))
    return parts;
  std::unique_ptr<MdCheckedBoolean> again(new MdCheckedBoolean(healed, b, fuzzy));
  if (!again->fault(operations).empty())
    return parts;
  if (mapA)
    for (auto& element : mapA->toOcc)
      element.second = fix.Context()->Value(element.second);
  why.clear();
  return again;
}

std::string mdBrepHoldsBody(const OdBrBrep& brep, const OdMdBody& body)
{
  std::string why;
  try
  {
    const TopoDS_Shape made = mdBodyToOcc(body);
    if (!hasSolid(made))
      return std::string();
    const double want = mdVolume(made), got = mdVolume(BrOcc::brepToOcc(brep));
    // Healing's parameter curves off the iso-lines of curved faces stray by parts in ten thousand of the size, and so
    // does the volume the faces enclose.
    if (std::abs(got - want) > mdVolumeTolerance(want, mdArea(made), std::max(apartOf(made, 0), 1e-4 * diagonalOf(made))))
      why = "the solid handed back encloses a volume of " + number(got) + " where the modeler made " + number(want);
  }
  catch (const OdError&)
  {
    why = "the solid handed back cannot be read back";
  }
  catch (const Standard_Failure&)
  {
    why = "the solid handed back cannot be read back";
  }
  if (!why.empty())
    mdRefuse(why);
  return why;
}
