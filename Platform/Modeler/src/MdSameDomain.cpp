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

// Some vertex joins exactly two edges that go on smoothly through it. The edges are those of facesOfEdge unless
// the shape has edges outside its faces.
bool mayMergeEdges(const TopoDS_Shape& shape, const TopTools_IndexedDataMapOfShapeListOfShape& facesOfEdge)
{
  TopTools_IndexedDataMapOfShapeListOfShape edgesOfVertex;
  if (TopExp_Explorer(shape, TopAbs_EDGE, TopAbs_FACE).More())
    TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_VERTEX, TopAbs_EDGE, edgesOfVertex);
  else
    for (int i = 1; i <= facesOfEdge.Extent(); ++i)
    {
      const TopoDS_Shape& edge = facesOfEdge.FindKey(i);
      for (TopoDS_Iterator v(edge); v.More(); v.Next())
      {
        int index = edgesOfVertex.FindIndex(v.Value());
        if (!index)
          index = edgesOfVertex.Add(v.Value(), TopTools_ListOfShape());
        // A closed edge holds its vertex twice.
        TopTools_ListOfShape& edges = edgesOfVertex(index);
        if (edges.IsEmpty() || !edges.Last().IsSame(edge))
          edges.Append(edge);
      }
    }
  for (int i = 1; i <= edgesOfVertex.Extent(); ++i)
  {
    const TopTools_ListOfShape& edges = edgesOfVertex(i);
    if (edges.Extent() != 2)
      continue;
    const TopoDS_Vertex& vertex = TopoDS::Vertex(edgesOfVertex.FindKey(i));
    const TopoDS_Edge& a = TopoDS::Edge(edges.First());
    const TopoDS_Edge& b = TopoDS::Edge(edges.Last());
    double first, last;
    if (BRep_Tool::Degenerated(a) || BRep_Tool::Degenerated(b) || BRep_Tool::Curve(a, first, last).IsNull() ||
        BRep_Tool::Curve(b, first, last).IsNull())
      return true;
    if (parallel(tangentAt(a, vertex), tangentAt(b, vertex)))
      return true;
  }
  return false;
}
}  // namespace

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
