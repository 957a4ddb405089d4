// The cheap test that spares a Boolean result the merging of faces on one surface when there is nothing to merge:
// faces on one surface have one normal line all along the edge they share, and edges on one curve go on smoothly
// through a vertex that joins only the two of them.
#include "MdSameDomain.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <vector>

namespace
{
// Far looser than the merging's own tolerances, so that every pair it could merge counts.
const double kParallel = 1e-4;

bool parallel(const gp_Vec& a, const gp_Vec& b)
{
  const double la = a.Magnitude(), lb = b.Magnitude();
  if (la < 1e-12 || lb < 1e-12)
    return true;  // no direction to tell them apart by
  return a.Crossed(b).Magnitude() <= kParallel * la * lb;
}

// The surface's normal where the edge's middle lies on the face; false when it has none there.
bool normalAt(const TopoDS_Edge& edge, const TopoDS_Face& face, gp_Vec& normal)
{
  // A plane's is the same everywhere; asking for the edge's parameter curve would have OpenCASCADE project the edge.
  TopLoc_Location location;
  if (Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face, location)))
  {
    const gp_Ax3& frame = plane->Position();
    normal = gp_Vec(frame.XDirection()).Crossed(gp_Vec(frame.YDirection()));
    normal.Transform(location.Transformation());
    return true;
  }
  double first, last;
  Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, first, last);
  if (pcurve.IsNull())
    return false;
  const gp_Pnt2d uv = pcurve->Value(0.5 * (first + last));
  BRepAdaptor_Surface surface(face, false);
  gp_Pnt p;
  gp_Vec du, dv;
  surface.D1(uv.X(), uv.Y(), p, du, dv);
  normal = du.Crossed(dv);
  return normal.Magnitude() > 1e-12;
}

// Some pair of different faces meeting at an edge may lie on one surface, or an edge runs inside a face.
bool mayMergeFaces(const TopTools_IndexedDataMapOfShapeListOfShape& facesOfEdge)
{
  for (int i = 1; i <= facesOfEdge.Extent(); ++i)
  {
    const TopoDS_Edge& edge = TopoDS::Edge(facesOfEdge.FindKey(i));
    if (BRep_Tool::Degenerated(edge))
      continue;
    const TopTools_ListOfShape& faces = facesOfEdge(i);
    if (faces.Extent() > 2)
      return true;
    if (faces.Extent() < 2)
    {
      // One face on both sides: a seam, or an edge inside the face that the merging would take out.
      if (faces.Extent() == 1 && !BRep_Tool::IsClosed(edge, TopoDS::Face(faces.First())))
      {
        int uses = 0;
        for (TopExp_Explorer e(faces.First(), TopAbs_EDGE); e.More(); e.Next())
          uses += e.Current().IsSame(edge) ? 1 : 0;
        if (uses > 1 || edge.Orientation() == TopAbs_INTERNAL)
          return true;
      }
      continue;
    }
    const TopoDS_Face& a = TopoDS::Face(faces.First());
    const TopoDS_Face& b = TopoDS::Face(faces.Last());
    TopLoc_Location la, lb;
    if (BRep_Tool::Surface(a, la) == BRep_Tool::Surface(b, lb) && la == lb)
    {
      if (mdSplitAtSeam(edge, a, b))
        continue;
      return true;
    }
    gp_Vec na, nb;
    if (!normalAt(edge, a, na) || !normalAt(edge, b, nb) || parallel(na, nb))
      return true;
  }
  return false;
}

// The edge's direction where it reaches the vertex.
gp_Vec tangentAt(const TopoDS_Edge& edge, const TopoDS_Vertex& vertex)
{
  BRepAdaptor_Curve curve(edge);
  const double t = vertex.IsSame(TopExp::FirstVertex(edge)) ? curve.FirstParameter() : curve.LastParameter();
  gp_Pnt p;
  gp_Vec d;
  curve.D1(t, p, d);
  return d;
}

// Whether the two edges go on smoothly through the vertex they share; true when that cannot be told.
bool smoothAt(const TopoDS_Vertex& vertex, const TopoDS_Edge& a, const TopoDS_Edge& b)
{
  double first, last;
  if (BRep_Tool::Degenerated(a) || BRep_Tool::Degenerated(b) || BRep_Tool::Curve(a, first, last).IsNull() ||
      BRep_Tool::Curve(b, first, last).IsNull())
    return true;
  return parallel(tangentAt(a, vertex), tangentAt(b, vertex));
}

// Some vertex joins exactly two edges that go on smoothly through it. The edges are those of facesOfEdge unless
// the shape has edges outside its faces.
bool mayMergeEdges(const TopoDS_Shape& shape, const TopTools_IndexedDataMapOfShapeListOfShape& facesOfEdge)
{
  if (TopExp_Explorer(shape, TopAbs_EDGE, TopAbs_FACE).More())
  {
    TopTools_IndexedDataMapOfShapeListOfShape edgesOfVertex;
    TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_VERTEX, TopAbs_EDGE, edgesOfVertex);
    for (int i = 1; i <= edgesOfVertex.Extent(); ++i)
    {
      const TopTools_ListOfShape& edges = edgesOfVertex(i);
      if (edges.Extent() == 2 && smoothAt(TopoDS::Vertex(edgesOfVertex.FindKey(i)), TopoDS::Edge(edges.First()),
                                          TopoDS::Edge(edges.Last())))
        return true;
    }
    return false;
  }
  // Each end of each edge by its vertex (the vertex's own shape and placement), sorted so that the ends at one vertex
  // come together: a list of plain values, where a map of vertices to lists of edges costs a node and a handle
  // count for every end.
  struct End
  {
    const void* vertex;
    int location;
    int edge;
    bool operator<(const End& o) const
    {
      return vertex != o.vertex ? vertex < o.vertex : location != o.location ? location < o.location : edge < o.edge;
    }
    bool sameVertex(const End& o) const { return vertex == o.vertex && location == o.location; }
  };
  std::vector<End> ends;
  ends.reserve(2 * size_t(facesOfEdge.Extent()));
  std::vector<TopLoc_Location> locations;
  for (int i = 1; i <= facesOfEdge.Extent(); ++i)
    for (TopoDS_Iterator v(facesOfEdge.FindKey(i)); v.More(); v.Next())
    {
      const TopLoc_Location& l = v.Value().Location();
      int location = 0;
      if (!l.IsIdentity())
      {
        location = int(std::find(locations.begin(), locations.end(), l) - locations.begin()) + 1;
        if (location > int(locations.size()))
          locations.push_back(l);
      }
      ends.push_back({v.Value().TShape().get(), location, i});
    }
  std::sort(ends.begin(), ends.end());
  for (size_t at = 0; at < ends.size();)
  {
    // The distinct edges at this vertex (a closed edge holds its vertex twice).
    size_t next = at + 1, count = 1;
    int second = 0;
    for (; next < ends.size() && ends[next].sameVertex(ends[at]); ++next)
      if (ends[next].edge != ends[next - 1].edge && ++count == 2)
        second = ends[next].edge;
    if (count == 2)
    {
      const TopoDS_Edge& a = TopoDS::Edge(facesOfEdge.FindKey(ends[at].edge));
      const TopoDS_Edge& b = TopoDS::Edge(facesOfEdge.FindKey(second));
      // The vertex as the first edge holds it.
      const int location = ends[at].location;
      for (TopoDS_Iterator v(a); v.More(); v.Next())
        if (v.Value().TShape().get() == ends[at].vertex &&
            (location ? v.Value().Location() == locations[location - 1] : v.Value().Location().IsIdentity()))
        {
          if (smoothAt(TopoDS::Vertex(v.Value()), a, b))
            return true;
          break;
        }
    }
    at = next;
  }
  return false;
}
}  // namespace

void mdMapFacesOfEdges(const TopoDS_Shape& shape, TopTools_IndexedDataMapOfShapeListOfShape& facesOfEdge)
{
  const TopTools_ListOfShape none(facesOfEdge.Allocator());
  auto add = [&](const TopoDS_Shape& edge, const TopoDS_Shape& face) {
    int index = facesOfEdge.FindIndex(edge);
    if (!index)
      index = facesOfEdge.Add(edge, none);
    TopTools_ListOfShape& faces = facesOfEdge(index);
    for (TopTools_ListOfShape::Iterator it(faces); it.More(); it.Next())
      if (it.Value().IsSame(face))
        return;
    faces.Append(face);
  };
  // A face's edges are its wires' children.
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next())
    for (TopoDS_Iterator w(f.Current()); w.More(); w.Next())
    {
      if (w.Value().ShapeType() == TopAbs_EDGE)
        add(w.Value(), f.Current());
      else if (w.Value().ShapeType() == TopAbs_WIRE)
        for (TopoDS_Iterator e(w.Value()); e.More(); e.Next())
          if (e.Value().ShapeType() == TopAbs_EDGE)
            add(e.Value(), f.Current());
    }
  for (TopExp_Explorer e(shape, TopAbs_EDGE, TopAbs_FACE); e.More(); e.Next())
    if (!facesOfEdge.FindIndex(e.Current()))
      facesOfEdge.Add(e.Current(), none);
}

bool mdMayMergeSameDomain(const TopoDS_Shape& shape, const TopTools_IndexedDataMapOfShapeListOfShape& facesOfEdge)
{
  return mayMergeFaces(facesOfEdge) || mayMergeEdges(shape, facesOfEdge);
}

bool mdSplitAtSeam(const TopoDS_Edge& edge, const TopoDS_Face& a, const TopoDS_Face& b)
{
  if (a.IsSame(b) || a.Orientation() != b.Orientation() || !BRep_Tool::IsClosed(edge, a))
    return false;
  TopLoc_Location la, lb;
  Handle(Geom_Surface) surface = BRep_Tool::Surface(a, la);
  if (surface != BRep_Tool::Surface(b, lb) || la != lb)
    return false;
  while (surface->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface)))
    surface = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)->BasisSurface();
  return surface->IsKind(STANDARD_TYPE(Geom_ElementarySurface));
}

void mdUnifySameDomain(ShapeUpgrade_UnifySameDomain& unify, const TopoDS_Shape& shape,
                       const TopTools_IndexedDataMapOfShapeListOfShape* mapped)
{
  unify.Initialize(shape, Standard_True, Standard_True, Standard_True);
  TopTools_IndexedDataMapOfShapeListOfShape own;
  if (!mapped)
    TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_EDGE, TopAbs_FACE, own);
  const TopTools_IndexedDataMapOfShapeListOfShape& facesOfEdge = mapped ? *mapped : own;
  TopTools_MapOfShape seams;
  for (int i = 1; i <= facesOfEdge.Extent(); ++i)
  {
    const TopTools_ListOfShape& faces = facesOfEdge(i);
    const TopoDS_Edge& edge = TopoDS::Edge(facesOfEdge.FindKey(i));
    if (faces.Extent() == 2 && mdSplitAtSeam(edge, TopoDS::Face(faces.First()), TopoDS::Face(faces.Last())))
      seams.Add(edge);
  }
  unify.KeepShapes(seams);
  unify.Build();
}
