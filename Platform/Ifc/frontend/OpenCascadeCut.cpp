#include "frontend/OpenCascadeCut.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

namespace IfcFrontEnd {

namespace {

using MeshSet = carve::mesh::MeshSet<3>;
using Vec3 = std::array<double, 3>;

gp_Pnt pointAt(const Vec3& p) { return gp_Pnt(p[0], p[1], p[2]); }

// One closed carve mesh as a solid facing outwards; a null shape when its faces do not sew into a closed shell.
TopoDS_Shape solidOf(const carve::mesh::Mesh<3>& mesh, double tolerance) {
  BRepBuilderAPI_Sewing sewing(tolerance);
  for (const auto* face : mesh.faces) {
    BRepBuilderAPI_MakePolygon polygon;
    const auto* edge = face->edge;
    for (size_t k = 0; k < face->n_edges; ++k, edge = edge->next)
      polygon.Add(gp_Pnt(edge->vert->v.x, edge->vert->v.y, edge->vert->v.z));
    polygon.Close();
    if (!polygon.IsDone()) continue;  // a face without area leaves no gap
    BRepBuilderAPI_MakeFace made(polygon.Wire(), true);
    if (made.IsDone()) sewing.Add(made.Face());
  }
  sewing.Perform();
  TopExp_Explorer shells(sewing.SewedShape(), TopAbs_SHELL);
  if (!shells.More()) return TopoDS_Shape();
  TopoDS_Shell shell = TopoDS::Shell(shells.Current());
  shells.Next();
  if (shells.More() || !BRep_Tool::IsClosed(shell)) return TopoDS_Shape();
  TopoDS_Solid solid = BRepBuilderAPI_MakeSolid(shell).Solid();
  // A solid whose faces point inwards holds the point at infinity.
  BRepClass3d_SolidClassifier classifier(solid);
  classifier.PerformInfinitePoint(Precision::Confusion());
  if (classifier.State() == TopAbs_IN) solid.Reverse();
  return solid;
}

// What cut cuts away, within reach of everything as far as size from centre.
TopoDS_Shape toolOf(const HalfSpaceCut& cut, const gp_Pnt& centre, double size) {
  const gp_Dir normal(cut.normal[0], cut.normal[1], cut.normal[2]);
  const double reach = 4 * (size + centre.Distance(pointAt(cut.point)) + centre.Distance(pointAt(cut.origin)));
  const gp_Ax2 frame(pointAt(cut.point), normal);
  const gp_Pnt corner = pointAt(cut.point)
                            .Translated(gp_Vec(frame.XDirection()) * -reach)
                            .Translated(gp_Vec(frame.YDirection()) * -reach);
  TopoDS_Shape beyond =
      BRepPrimAPI_MakeBox(gp_Ax2(corner, normal, frame.XDirection()), 2 * reach, 2 * reach, reach).Shape();
  if (!cut.bounded) return beyond;
  const gp_Vec x(cut.x[0], cut.x[1], cut.x[2]), y(cut.y[0], cut.y[1], cut.y[2]), z(cut.z[0], cut.z[1], cut.z[2]);
  BRepBuilderAPI_MakePolygon polygon;
  for (const auto& [u, v] : cut.boundary) polygon.Add(pointAt(cut.origin).Translated(x * u + y * v - z * reach));
  polygon.Close();
  if (!polygon.IsDone()) return TopoDS_Shape();
  BRepBuilderAPI_MakeFace base(polygon.Wire(), true);
  if (!base.IsDone()) return TopoDS_Shape();
  TopoDS_Shape prism = BRepPrimAPI_MakePrism(base.Face(), z * (2 * reach)).Shape();
  BRepAlgoAPI_Common common(beyond, prism);
  return common.IsDone() && !common.HasErrors() ? common.Shape() : TopoDS_Shape();
}

// The faces of shape as one carve mesh set; null when a face has no triangulation or the set is not closed.
std::shared_ptr<MeshSet> meshSetOf(const TopoDS_Shape& shape, double deflection) {
  BRepMesh_IncrementalMesh(shape, deflection, false, 0.5, false);
  PolyInputCache3D cache;
  for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
    const TopoDS_Face& face = TopoDS::Face(faces.Current());
    TopLoc_Location location;
    const Handle(Poly_Triangulation) triangles = BRep_Tool::Triangulation(face, location);
    if (triangles.IsNull()) return nullptr;
    const bool reversed = face.Orientation() == TopAbs_REVERSED;
    for (int t = 1; t <= triangles->NbTriangles(); ++t) {
      int n[3];
      triangles->Triangle(t).Get(n[0], n[1], n[2]);
      if (reversed) std::swap(n[1], n[2]);
      int index[3];
      for (int k = 0; k < 3; ++k) {
        const gp_Pnt p = triangles->Node(n[k]).Transformed(location.Transformation());
        index[k] = static_cast<int>(cache.addPoint(carve::geom::VECTOR(p.X(), p.Y(), p.Z())));
      }
      if (index[0] != index[1] && index[1] != index[2] && index[0] != index[2])
        cache.m_poly_data->addFace(index[0], index[1], index[2]);
    }
  }
  if (cache.m_poly_data->faceCount == 0) return nullptr;
  std::shared_ptr<MeshSet> set(cache.m_poly_data->createMesh(carve::input::opts()));
  for (const auto* mesh : set->meshes)
    if (!mesh->isClosed()) return nullptr;
  return set;
}

}  // namespace

std::shared_ptr<MeshSet> CutThroughOpenCascade(const std::vector<std::shared_ptr<MeshSet>>& shapes,
                                               const std::vector<HalfSpaceCut>& cuts) {
  try {
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (const auto& set : shapes)
      for (const auto& vertex : set ? set->vertex_storage : std::vector<carve::mesh::Vertex<3>>())
        for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], vertex.v[k]), high[k] = std::max(high[k], vertex.v[k]);
    if (low[0] > high[0]) return nullptr;
    const double size = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
    const gp_Pnt centre((low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2);

    BRep_Builder builder;
    TopoDS_Compound solids;
    builder.MakeCompound(solids);
    for (const auto& set : shapes)
      for (const auto* mesh : set ? set->meshes : std::vector<carve::mesh::Mesh<3>*>()) {
        if (!mesh->isClosed()) return nullptr;
        TopoDS_Shape solid = solidOf(*mesh, 1e-6 * size + Precision::Confusion());
        if (solid.IsNull()) return nullptr;
        builder.Add(solids, solid);
      }
    TopoDS_Shape result = solids;
    for (const HalfSpaceCut& cut : cuts) {
      const TopoDS_Shape tool = toolOf(cut, centre, size);
      if (tool.IsNull()) return nullptr;
      BRepAlgoAPI_Cut cutting(result, tool);
      if (!cutting.IsDone() || cutting.HasErrors()) return nullptr;
      result = cutting.Shape();
    }
    return meshSetOf(result, 1e-3 * size);
  } catch (const Standard_Failure&) {
    return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace IfcFrontEnd
