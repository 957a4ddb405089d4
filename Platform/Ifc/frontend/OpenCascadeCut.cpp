#include "frontend/OpenCascadeCut.h"

#include "frontend/FlatFaces.h"
#include "frontend/MeshBuilding.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <unordered_map>
#include <utility>

#include <BOPAlgo_BOP.hxx>
#include <BOPAlgo_PaveFiller.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepLib.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <ElSLib.hxx>
#include <NCollection_IncAllocator.hxx>
#include <Geom_Plane.hxx>
#include <gp_Pln.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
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

#include "OdHeapRoom.h"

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

// result = the Boolean of the solids as BRepAlgoAPI makes it, with no history and no look for solids turned inside
// out, which the solids made here never are; the bookkeeping of both stages in one arena, given back at once. False
// when OpenCASCADE fails.
bool booleanOf(const TopTools_ListOfShape& arguments, const TopTools_ListOfShape& tools, BOPAlgo_Operation operation,
               TopoDS_Shape& result) {
  Handle(NCollection_BaseAllocator) arena = new NCollection_IncAllocator;
  TopTools_ListOfShape all(arguments);
  for (TopTools_ListOfShape::Iterator tool(tools); tool.More(); tool.Next()) all.Append(tool.Value());
  BOPAlgo_PaveFiller filler(arena);
  filler.SetArguments(all);
  filler.SetRunParallel(false);
  filler.Perform();
  if (filler.HasErrors()) return false;
  BOPAlgo_BOP boolean(arena);
  boolean.SetArguments(arguments);
  boolean.SetTools(tools);
  boolean.SetOperation(operation);
  boolean.SetRunParallel(false);
  boolean.SetCheckInverted(false);
  boolean.SetToFillHistory(false);
  boolean.PerformWithFiller(filler);
  if (boolean.HasErrors()) return false;
  result = boolean.Shape();
  return true;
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
  TopTools_ListOfShape box, prism;
  box.Append(beyond);
  prism.Append(BRepPrimAPI_MakePrism(base.Face(), z * (2 * reach)).Shape());
  TopoDS_Shape tool;
  return booleanOf(box, prism, BOPAlgo_COMMON, tool) ? tool : TopoDS_Shape();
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

using Point = std::array<double, 3>;
using Polygon = std::vector<Point>;

// A face of a solid: its outer loop and then its holes, each started at its least point.
using Face = std::vector<Polygon>;

gp_XYZ newellNormal(const Polygon& loop) {
  gp_XYZ normal(0, 0, 0);
  for (size_t k = 0; k < loop.size(); ++k) {
    const Point& p = loop[k];
    const Point& q = loop[(k + 1) % loop.size()];
    normal += gp_XYZ((p[1] - q[1]) * (p[2] + q[2]), (p[2] - q[2]) * (p[0] + q[0]), (p[0] - q[0]) * (p[1] + q[1]));
  }
  return normal;
}

// A closed carve mesh moved by -shift as the faces of a solid: the mesh's faces that meet on one plane joined into
// one (the caps IFC++ cuts into triangles are whole again, which spares OpenCASCADE most of its work), the faces in
// an order told by their points. The same for the same mesh however its vertices and faces are stored, so that
// OpenCASCADE is given the same solid.
std::vector<Face> facesOf(const carve::mesh::Mesh<3>& mesh, const Vec3& shift) {
  using MeshFace = carve::mesh::Face<3>;
  using Vertex = carve::mesh::Vertex<3>;
  auto pointOf = [&](const Vertex* v) { return Point{v->v.x - shift[0], v->v.y - shift[1], v->v.z - shift[2]}; };
  const size_t count = mesh.faces.size();
  std::vector<Polygon> polygons(count);
  std::vector<gp_XYZ> normals(count);
  std::unordered_map<const MeshFace*, size_t> numbers;
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
  for (size_t f = 0; f < count; ++f) {
    const MeshFace* face = mesh.faces[f];
    numbers.emplace(face, f);
    const auto* edge = face->edge;
    for (size_t k = 0; k < face->n_edges; ++k, edge = edge->next) {
      polygons[f].push_back(pointOf(edge->vert));
      for (int c = 0; c < 3; ++c)
        low[c] = std::min(low[c], polygons[f].back()[static_cast<size_t>(c)]), high[c] = std::max(high[c], polygons[f].back()[static_cast<size_t>(c)]);
    }
    normals[f] = newellNormal(polygons[f]);
    if (normals[f].Modulus() > 0) normals[f].Normalize();
  }
  const double tolerance = 1e-9 * std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
  // Seeds taken in the order of their points.
  std::vector<size_t> order(count);
  for (size_t f = 0; f < count; ++f) {
    order[f] = f;
    std::rotate(polygons[f].begin(), std::min_element(polygons[f].begin(), polygons[f].end()), polygons[f].end());
  }
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return polygons[a] < polygons[b]; });
  // Faces joined to a seed across edges, while they lie on its plane.
  std::vector<long> group(count, -1);
  std::vector<Face> faces;
  std::vector<size_t> members, queue;
  for (size_t seed : order) {
    if (group[seed] >= 0) continue;
    const long id = static_cast<long>(seed);
    group[seed] = id;
    members.assign(1, seed);
    queue.assign(1, seed);
    const gp_XYZ& normal = normals[seed];
    const gp_XYZ origin(polygons[seed][0][0], polygons[seed][0][1], polygons[seed][0][2]);
    while (!queue.empty()) {
      const size_t f = queue.back();
      queue.pop_back();
      const auto* edge = mesh.faces[f]->edge;
      for (size_t k = 0; k < mesh.faces[f]->n_edges; ++k, edge = edge->next) {
        if (!edge->rev) continue;
        auto found = numbers.find(edge->rev->face);
        if (found == numbers.end() || group[found->second] >= 0) continue;
        const size_t g = found->second;
        if (normals[g].Dot(normal) < 1 - 1e-9) continue;
        bool onPlane = true;
        for (const Point& p : polygons[g])
          onPlane = onPlane && std::abs((gp_XYZ(p[0], p[1], p[2]) - origin).Dot(normal)) <= tolerance;
        if (!onPlane) continue;
        group[g] = id;
        members.push_back(g);
        queue.push_back(g);
      }
    }
    if (members.size() == 1) {
      faces.push_back({polygons[seed]});
      continue;
    }
    // The group's outline: its edges that no other of its faces shares, chained from start to end.
    std::unordered_map<const Vertex*, const Vertex*> next;
    bool simple = true;
    for (size_t f : members) {
      const auto* edge = mesh.faces[f]->edge;
      for (size_t k = 0; k < mesh.faces[f]->n_edges; ++k, edge = edge->next) {
        if (edge->rev) {
          auto found = numbers.find(edge->rev->face);
          if (found != numbers.end() && group[found->second] == id) continue;
        }
        simple = simple && next.emplace(edge->vert, edge->next->vert).second;
      }
    }
    Face joined;
    while (simple && !next.empty()) {
      // Loops are started from their least point, so that their order does not follow the table's.
      const Vertex* start = nullptr;
      for (const auto& [from, to] : next)
        if (!start || pointOf(from) < pointOf(start)) start = from;
      Polygon loop;
      for (const Vertex* at = start; simple;) {
        loop.push_back(pointOf(at));
        auto step = next.find(at);
        if (step == next.end()) {
          simple = false;
          break;
        }
        at = step->second;
        next.erase(step);
        if (at == start) break;
      }
      if (loop.size() < 3) simple = false;
      // The outer loop turns about the normal, the holes against it.
      if (newellNormal(loop).Dot(normal) > 0) {
        if (!joined.empty() && !joined[0].empty()) simple = false;
        if (joined.empty()) joined.emplace_back();
        joined[0] = std::move(loop);
      } else {
        if (joined.empty()) joined.emplace_back();
        joined.push_back(std::move(loop));
      }
    }
    if (!simple || joined.empty() || joined[0].empty()) {
      for (size_t f : members) faces.push_back({polygons[f]});
      continue;
    }
    std::sort(joined.begin() + 1, joined.end());
    faces.push_back(std::move(joined));
  }
  std::sort(faces.begin(), faces.end());
  return faces;
}

// The faces of a closed mesh, their loops turning about its outward normals, as a solid of plane faces that share
// their edges; a null shape when a face cannot be made flat or the shell does not close. Edges run from their
// lesser end.
TopoDS_Shape exactSolidOf(const std::vector<Face>& faces) {
  std::map<Point, TopoDS_Vertex> vertices;
  std::map<std::pair<Point, Point>, TopoDS_Edge> edges;
  auto vertexAt = [&](const Point& p) -> const TopoDS_Vertex& {
    auto [slot, fresh] = vertices.try_emplace(p);
    if (fresh) slot->second = BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex();
    return slot->second;
  };
  auto edgeFrom = [&](const Point& a, const Point& b) -> TopoDS_Edge {
    const bool forward = a < b;
    auto [slot, fresh] = edges.try_emplace(forward ? std::pair{a, b} : std::pair{b, a});
    if (fresh) {
      BRepBuilderAPI_MakeEdge made(vertexAt(slot->first.first), vertexAt(slot->first.second));
      if (!made.IsDone()) return TopoDS_Edge();
      slot->second = made.Edge();
    }
    return forward ? slot->second : TopoDS::Edge(slot->second.Reversed());
  };
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  auto wireOf = [&](const Polygon& loop, TopoDS_Wire& wire) {
    builder.MakeWire(wire);
    for (size_t k = 0; k < loop.size(); ++k) {
      TopoDS_Edge edge = edgeFrom(loop[k], loop[(k + 1) % loop.size()]);
      if (edge.IsNull()) return false;
      builder.Add(wire, edge);
    }
    wire.Closed(true);
    return true;
  };
  // A flat face of the loops, turned to face as the outer one turns; false when it cannot be made.
  auto addFace = [&](const Face& loops) {
    const gp_XYZ normal = newellNormal(loops[0]);
    if (normal.Modulus() == 0) return false;
    TopoDS_Wire outer;
    if (!wireOf(loops[0], outer)) return false;
    TopoDS_Face face;
    if (loops.size() == 1) {
      const PlaneFace how = PlaneFaceOf(loops[0], outer, face);
      if (how == PlaneFace::notFlat) return false;
      if (how == PlaneFace::unsure) {
        BRepBuilderAPI_MakeFace made(outer, true);
        if (!made.IsDone()) return false;
        face = made.Face();
      }
    } else {
      // Joined faces lie on their first point's plane.
      const gp_Pln plane(gp_Pnt(loops[0][0][0], loops[0][0][1], loops[0][0][2]), gp_Dir(normal));
      BRepBuilderAPI_MakeFace made(plane, outer, true);
      for (size_t h = 1; h < loops.size() && made.IsDone(); ++h) {
        TopoDS_Wire hole;
        if (!wireOf(loops[h], hole)) return false;
        made.Add(hole);
      }
      if (!made.IsDone()) return false;
      face = made.Face();
    }
    Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));
    if (plane.IsNull()) return false;
    gp_XYZ axis(plane->Position().Direction().XYZ());
    if (face.Orientation() == TopAbs_REVERSED) axis.Reverse();
    if (axis.Dot(normal) < 0) face.Reverse();
    builder.Add(shell, face);
    return true;
  };
  for (const Face& face : faces) {
    if (addFace(face)) continue;
    // A face not flat enough for one plane goes as a fan of triangles.
    if (face.size() != 1 || face[0].size() < 4) return TopoDS_Shape();
    const Polygon& corners = face[0];
    for (size_t k = 1; k + 1 < corners.size(); ++k)
      if (!addFace({{corners[0], corners[k], corners[k + 1]}})) return TopoDS_Shape();
  }
  if (!BRep_Tool::IsClosed(shell)) return TopoDS_Shape();
  shell.Closed(true);
  // Faces turn about the outward normals of the mesh, which the caller turned outwards: no classification needed.
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, shell);
  return solid;
}

Point pointOf(const TopoDS_Vertex& vertex, const Vec3& shift) {
  const gp_Pnt p = BRep_Tool::Pnt(vertex);
  return {p.X() + shift[0], p.Y() + shift[1], p.Z() + shift[2]};
}

// A flat face as triangles of points, each turned to face as the face does, none without area, its loops started at
// their least point (TrianglesOfFlatFace). False for a face that is not flat.
bool trianglesOf(const TopoDS_Face& face, const Vec3& shift, std::vector<std::array<Point, 3>>& triangles) {
  Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));
  if (plane.IsNull()) return false;
  const gp_Ax3 frame = plane->Position();
  gp_Vec normal(frame.Direction());
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
  const TopoDS_Wire outer = BRepTools::OuterWire(face);
  std::vector<std::vector<Point>> loops;
  for (TopExp_Explorer wires(face, TopAbs_WIRE); wires.More(); wires.Next()) {
    const TopoDS_Wire& wire = TopoDS::Wire(wires.Current());
    std::vector<Point> loop;
    for (BRepTools_WireExplorer edges(wire, face); edges.More(); edges.Next())
      loop.push_back(pointOf(edges.CurrentVertex(), shift));
    if (loop.size() < 3) continue;
    std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
    if (wire.IsSame(outer)) loops.insert(loops.begin(), std::move(loop));
    else loops.push_back(std::move(loop));
  }
  const gp_Pnt origin = frame.Location();
  const gp_Dir x = frame.XDirection(), y = frame.YDirection();
  TrianglesOfFlatFace(loops, shift, {origin.X(), origin.Y(), origin.Z()}, {x.X(), x.Y(), x.Z()}, {y.X(), y.Y(), y.Z()},
                      {normal.X(), normal.Y(), normal.Z()}, triangles);
  return true;
}

// The flat faces of shape as one carve mesh set, in an order told by their points; false when a face is not flat
// or the meshes do not close. No face leaves result null.
bool exactMeshSetOf(const TopoDS_Shape& shape, const Vec3& shift, std::shared_ptr<MeshSet>& result) {
  std::vector<std::vector<std::array<Point, 3>>> faces;
  for (TopExp_Explorer explorer(shape, TopAbs_FACE); explorer.More(); explorer.Next()) {
    faces.emplace_back();
    if (!trianglesOf(TopoDS::Face(explorer.Current()), shift, faces.back())) return false;
  }
  if (MeshSetOfFaces(faces, result)) return true;
  // Faces of one plane joined may keep a corner on a side that their neighbour runs straight past.
  return SplitSidesAtCorners(faces) && MeshSetOfFaces(faces, result);
}

}  // namespace

PlaneFace PlaneFaceOf(const std::vector<std::array<double, 3>>& corners, TopoDS_Wire& wire, TopoDS_Face& face) {
  const size_t n = corners.size();
  if (n < 3) return PlaneFace::unsure;
  std::vector<std::array<double, 3>> sorted(corners);
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return PlaneFace::unsure;
  for (size_t k = 0; k < n; ++k) {
    const auto& a = corners[k];
    const auto& b = corners[(k + 1) % n];
    if (std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]) < 1e-6) return PlaneFace::unsure;
  }
  // A wire not marked closed gets a plane not yet turned to it.
  wire.Closed(false);
  BRepLib_FindSurface found(wire, -1, true, true);
  wire.Closed(true);
  if (!found.Found()) return PlaneFace::notFlat;
  if (found.Existed()) return PlaneFace::unsure;
  Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(found.Surface());
  if (plane.IsNull()) return PlaneFace::unsure;
  const gp_Ax3 frame = plane->Position();
  std::vector<gp_XY> flat(n);
  for (size_t k = 0; k < n; ++k) {
    double u = 0, v = 0;
    ElSLib::PlaneParameters(frame, gp_Pnt(corners[k][0], corners[k][1], corners[k][2]), u, v);
    flat[k].SetCoord(u, v);
  }
  double area = 0, perimeter = 0;
  for (size_t k = 0; k < n; ++k) {
    const gp_XY& a = flat[k];
    const gp_XY& b = flat[(k + 1) % n];
    area += a.X() * b.Y() - b.X() * a.Y();
    perimeter += (b - a).Modulus();
  }
  area /= 2;
  if (!(std::abs(area) > 1e-6 * perimeter * perimeter)) return PlaneFace::unsure;
  // A wire turning clockwise on the plane would bound everything but its inside: the plane is turned over.
  if (area < 0) plane = new Geom_Plane(frame.Location(), frame.Direction().Reversed());
  const double tolerance = std::max(1.2 * found.ToleranceReached(), found.Tolerance());
  BRep_Builder builder;
  builder.MakeFace(face, plane, found.Location(), tolerance);
  builder.Add(face, wire);
  builder.NaturalRestriction(face, false);
  BRepLib::UpdateTolerances(face);
  BRepLib::SameParameter(face, tolerance, true);
  return PlaneFace::made;
}

bool BooleanThroughOpenCascade(const MeshSet& first, const std::vector<std::shared_ptr<MeshSet>>& tools,
                               const std::vector<HalfSpaceCut>& halfSpaces, carve::csg::CSG::OP operation,
                               std::shared_ptr<MeshSet>& result) {
  odrxMakeHeapRoom();
  using carve::csg::CSG;
  if (operation != CSG::A_MINUS_B && operation != CSG::UNION && operation != CSG::INTERSECTION) return false;
  try {
    // Worked near the origin: the first operand's box centred on it.
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (const auto& vertex : first.vertex_storage)
      for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], vertex.v[k]), high[k] = std::max(high[k], vertex.v[k]);
    if (low[0] > high[0] || first.meshes.empty()) return false;
    const Vec3 shift{(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    const double size = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);

    // The solids in an order told by their faces, whatever order the meshes come in.
    std::vector<std::vector<Face>> firstFaces, toolFaces;
    for (const auto* mesh : first.meshes) {
      if (!mesh->isClosed()) return false;
      firstFaces.push_back(facesOf(*mesh, shift));
    }
    for (const auto& set : tools)
      for (const auto* mesh : set ? set->meshes : std::vector<carve::mesh::Mesh<3>*>()) {
        if (!mesh->isClosed()) return false;
        toolFaces.push_back(facesOf(*mesh, shift));
      }
    std::sort(firstFaces.begin(), firstFaces.end());
    std::sort(toolFaces.begin(), toolFaces.end());
    TopTools_ListOfShape arguments, toolShapes;
    for (const auto& [faces, list] : {std::pair{&firstFaces, &arguments}, {&toolFaces, &toolShapes}})
      for (const std::vector<Face>& solidFaces : *faces) {
        TopoDS_Shape solid = exactSolidOf(solidFaces);
        if (solid.IsNull()) return false;
        list->Append(solid);
      }
    for (HalfSpaceCut cut : halfSpaces) {
      for (int k = 0; k < 3; ++k) cut.point[k] -= shift[k], cut.origin[k] -= shift[k];
      TopoDS_Shape tool = toolOf(cut, gp_Pnt(0, 0, 0), size);
      if (tool.IsNull()) return false;
      toolShapes.Append(tool);
    }
    if (toolShapes.IsEmpty()) return false;

    const BOPAlgo_Operation how = operation == CSG::A_MINUS_B ? BOPAlgo_CUT
                                  : operation == CSG::UNION   ? BOPAlgo_FUSE
                                                              : BOPAlgo_COMMON;
    TopoDS_Shape shape;
    if (!booleanOf(arguments, toolShapes, how, shape)) return false;
    // Faces of one plane joined, as the operands' meshes cut them into triangles; the shape is changed in place, as
    // nothing else holds it, and no history is kept.
    ShapeUpgrade_UnifySameDomain unify(shape, true, true, false);
    unify.History().Nullify();
    unify.SetSafeInputMode(false);
    unify.Build();
    if (!unify.Shape().IsNull()) shape = unify.Shape();
    return exactMeshSetOf(shape, shift, result);
  } catch (const Standard_Failure&) {
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

std::shared_ptr<MeshSet> CutThroughOpenCascade(const std::vector<std::shared_ptr<MeshSet>>& shapes,
                                               const std::vector<HalfSpaceCut>& cuts) {
  odrxMakeHeapRoom();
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
      TopTools_ListOfShape kept, cutAway;
      kept.Append(result);
      cutAway.Append(tool);
      if (!booleanOf(kept, cutAway, BOPAlgo_CUT, result)) return nullptr;
    }
    return meshSetOf(result, 1e-3 * size);
  } catch (const Standard_Failure&) {
    return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace IfcFrontEnd
