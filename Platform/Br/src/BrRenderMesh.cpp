// The renderer's tessellation: the Br view as an OpenCASCADE shape meshed by BRepMesh, one triangle mesh per face
// (faces share their edges' points, so a closed body gives a closed mesh), a polyline per edge and isolines cut to
// each face.
#include "BrRenderMesh.h"

#include "BrEdge.h"
#include "BrFace.h"
#include "BrImplAccess.h"
#include "BrOcc.h"
#include "GiCommonDraw.h"
#include "OdError.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepMesh_Context.hxx>
// Complete types the mesher templates use, which clang wants before their headers.
#include <BRepMesh_DataStructureOfDelaun.hxx>
#include <BRepMesh_Delaun.hxx>
#include <BRepMesh_CustomDelaunayBaseMeshAlgo.hxx>
#include <BRepMesh_DelabellaBaseMeshAlgo.hxx>
#include <BRepMesh_DelabellaMeshAlgoFactory.hxx>
#include <BRepMesh_DelaunayBaseMeshAlgo.hxx>
#include <BRepMesh_DelaunayDeflectionControlMeshAlgo.hxx>
#include <BRepMesh_FaceDiscret.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepMesh_MeshAlgoFactory.hxx>
#include <BRepMesh_NURBSRangeSplitter.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

namespace
{
const double kPi = 3.14159265358979323846;
// Deflection of a draw that names none, relative to the body's diagonal.
const double kRelativeDeflection = 1e-3;
// Samples along an isoline before it is cut to the face.
const int kIsolineSamples = 64;

OdGePoint3d toGe(const gp_Pnt& p)
{
  return OdGePoint3d(p.X(), p.Y(), p.Z());
}

// Triangles with an edge longer than the limit are cut at the midpoints of their long edges until none is left (or
// a bound on the rounds is reached); an edge is cut by its own length only, so the faces on both sides of a body
// edge cut it alike and the mesh stays closed.
void splitLongEdges(BrFaceMesh& face, double limit)
{
  if (limit <= 0.0)
    return;
  for (int round = 0; round < 16; ++round)
  {
    std::map<std::pair<OdInt32, OdInt32>, OdInt32> midpoints;
    auto midpoint = [&](OdInt32 a, OdInt32 b) -> OdInt32 {
      if (face.points[a].distanceTo(face.points[b]) <= limit)
        return -1;
      auto key = std::make_pair(std::min(a, b), std::max(a, b));
      auto found = midpoints.find(key);
      if (found != midpoints.end())
        return found->second;
      face.points.append(face.points[a] + (face.points[b] - face.points[a]) * 0.5);
      return midpoints[key] = OdInt32(face.points.size() - 1);
    };
    OdArray<OdInt32> out;
    bool cut = false;
    for (unsigned i = 0; i + 3 < face.faceList.size(); i += 4)
    {
      const OdInt32 v[3] = {face.faceList[i + 1], face.faceList[i + 2], face.faceList[i + 3]};
      const OdInt32 m[3] = {midpoint(v[0], v[1]), midpoint(v[1], v[2]), midpoint(v[2], v[0])};
      auto add = [&](OdInt32 a, OdInt32 b, OdInt32 c) {
        out.append(3);
        out.append(a);
        out.append(b);
        out.append(c);
      };
      const int cuts = (m[0] >= 0) + (m[1] >= 0) + (m[2] >= 0);
      cut = cut || cuts > 0;
      if (cuts == 0)
        add(v[0], v[1], v[2]);
      else if (cuts == 3)
      {
        add(v[0], m[0], m[2]);
        add(m[0], v[1], m[1]);
        add(m[2], m[1], v[2]);
        add(m[0], m[1], m[2]);
      }
      else
      {
        // Turn the triangle so that its first edge is cut; with two cuts the second is cut too.
        int k = 0;
        while (m[k] < 0 || (cuts == 2 && m[(k + 1) % 3] < 0))
          ++k;
        const OdInt32 a = v[k], b = v[(k + 1) % 3], c = v[(k + 2) % 3];
        const OdInt32 ab = m[k], bc = m[(k + 1) % 3];
        if (cuts == 1)
        {
          add(a, ab, c);
          add(ab, b, c);
        }
        else
        {
          add(a, ab, c);
          add(ab, b, bc);
          add(ab, bc, c);
        }
      }
    }
    face.faceList = out;
    if (!cut)
      return;
  }
}

// The length past which facet edges are cut: the one asked for, but no less than a 64th of the body's size, so that
// the rounds of cutting (and the triangles they make, at most 4^6 of each) stay bounded however far apart the body's
// points lie; every face of the body cuts at the same length, so a shared edge is cut alike on both sides.
double longEdgeLimit(const TopoDS_Shape& shape, double asked)
{
  if (!(asked > 0.0))
    return 0.0;
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  if (box.IsVoid())
    return asked;
  const double size = std::sqrt(box.SquareExtent());
  return std::isfinite(size) ? std::max(asked, size / 64) : std::numeric_limits<double>::infinity();
}

OdGiMapper mapperOf(const OdGeMatrix3d& transform, OdUInt8 projection, OdUInt8 tiling, OdUInt8 autoTransform)
{
  OdGiMapper mapper;
  mapper.setProjection(OdGiMapper::Projection(projection));
  mapper.setUTiling(OdGiMapper::Tiling(tiling));
  mapper.setVTiling(OdGiMapper::Tiling(tiling));
  mapper.setAutoTransform(OdGiMapper::AutoTransform(autoTransform));
  mapper.setTransform(transform);
  return mapper;
}

// The face's triangles as BRepMesh left them, turned with the face.
void meshFace(const TopoDS_Face& F, BrFaceMesh& face)
{
  TopLoc_Location loc;
  Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(F, loc);
  if (tri.IsNull())
    return;
  const gp_Trsf place = loc.Transformation();
  face.points.reserve(tri->NbNodes());
  for (Standard_Integer i = 1; i <= tri->NbNodes(); ++i)
    face.points.append(toGe(tri->Node(i).Transformed(place)));
  const bool reversed = F.Orientation() == TopAbs_REVERSED;
  face.faceList.reserve(4 * tri->NbTriangles());
  for (Standard_Integer i = 1; i <= tri->NbTriangles(); ++i)
  {
    Standard_Integer a, b, c;
    tri->Triangle(i).Get(a, b, c);
    // Triangles on a degenerate edge (a pole, an apex) join points that lie on one another: no surface, and the
    // nodes of the pole would count as an edge the mesh does not close over.
    const OdGePoint3d& pa = face.points[a - 1];
    const OdGePoint3d& pb = face.points[b - 1];
    const OdGePoint3d& pc = face.points[c - 1];
    auto same = [](const OdGePoint3d& p, const OdGePoint3d& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    if (same(pa, pb) || same(pb, pc) || same(pc, pa))
      continue;
    if (reversed)
      std::swap(b, c);
    face.faceList.append(3);
    face.faceList.append(a - 1);
    face.faceList.append(b - 1);
    face.faceList.append(c - 1);
  }
}
}  // namespace

// The shape's faces by their Br faces, kept for the isolines.
struct BrIsolineSource
{
  struct Face
  {
    TopoDS_Face face;
    OdGsMarker marker;
    bool hasColor;
    OdCmEntityColor color;
  };
  std::vector<Face> faces;
};

OdGeExtents3d BrRenderCache::extents() const
{
  OdGeExtents3d box;
  for (const BrFaceMesh& face : faces)
    box.addPoints(face.points);
  for (const BrEdgeLine& line : edges)
    box.addPoints(line.points);
  return box;
}

void BrRenderCache::transformBy(const OdGeMatrix3d& xform)
{
  auto move = [&](OdGePoint3dArray& points) {
    for (OdGePoint3d& p : points)
      p.transformBy(xform);
  };
  for (BrFaceMesh& face : faces)
    move(face.points);
  for (BrEdgeLine& line : edges)
    move(line.points);
  for (BrEdgeLine& line : isolines)
    move(line.points);
  placement.preMultBy(xform);
}

BrMeshSettings brMeshSettings(const TessellationParams& params, double lazyDeviation, const OdGiCommonDraw* pDraw,
                              const OdGePoint3d& near)
{
  BrMeshSettings settings;
  // Normal tolerances of 90 degrees or more (the drawing default is 360) leave the facets to the deflection.
  if (params.normalTolerance > 0.0)
    settings.angle = std::min(params.normalTolerance, 90.0) * kPi / 180.0;
  if (params.surfaceTolerance > 0.0)
    settings.deflection = params.surfaceTolerance;
  else if (lazyDeviation > 0.0 && pDraw)
  {
    const double deviation = pDraw->deviation(kOdGiMaxDevForFacet, near);
    if (deviation > 0.0)
      settings.deflection = deviation / lazyDeviation;
  }
  if (params.maxFacetEdgeLength > 0.0)
    settings.maxEdgeLength = params.maxFacetEdgeLength;
  return settings;
}

namespace
{
// BRepMesh starts the grid of a spline face from the surface's knots where it is less than C3 (and from none on a
// surface periodic over the whole face), then refines it along its isolines. On a spline of one span round a closed
// direction (a tube swept round a helix) that leaves the seam alone: the first triangles join the seam to itself,
// are flat, are never checked for deflection, and strips of the face go missing. A few even cuts each way give the
// refinement isolines to work on.
class SeededSplineSplitter : public BRepMesh_NURBSRangeSplitter
{
protected:
  Standard_Boolean initParameters() const override
  {
    if (!BRepMesh_NURBSRangeSplitter::initParameters())
      return Standard_False;
    seed(const_cast<IMeshData::IMapOfReal&>(GetParametersU()), GetRangeU());
    seed(const_cast<IMeshData::IMapOfReal&>(GetParametersV()), GetRangeV());
    return Standard_True;
  }

private:
  static const int kCuts = 4;

  static void seed(IMeshData::IMapOfReal& params, const std::pair<double, double>& range)
  {
    if (params.Extent() > kCuts)
      return;
    for (int i = 0; i <= kCuts; ++i)
      params.Add(range.first + (range.second - range.first) * i / kCuts);
  }
};

// OpenCASCADE's factory of face meshers (Delabella's or the classic Delaunay), with the seeded grid for splines.
class SeededSplineFactory : public IMeshTools_MeshAlgoFactory
{
public:
  explicit SeededSplineFactory(bool delabella) : m_delabella(delabella)
  {
    if (delabella)
      m_others = new BRepMesh_DelabellaMeshAlgoFactory;
    else
      m_others = new BRepMesh_MeshAlgoFactory;
  }

  Handle(IMeshTools_MeshAlgo) GetAlgo(const GeomAbs_SurfaceType type,
                                      const IMeshTools_Parameters& parameters) const override
  {
    if (type != GeomAbs_BSplineSurface && type != GeomAbs_BezierSurface)
      return m_others->GetAlgo(type, parameters);
    if (!m_delabella)
      return new BRepMesh_DelaunayDeflectionControlMeshAlgo<SeededSplineSplitter, BRepMesh_DelaunayBaseMeshAlgo>;
    auto* algo = new BRepMesh_DelaunayDeflectionControlMeshAlgo<
        SeededSplineSplitter, BRepMesh_CustomDelaunayBaseMeshAlgo<BRepMesh_DelabellaBaseMeshAlgo>>;
    algo->SetPreProcessSurfaceNodes(Standard_True);
    return algo;
  }

private:
  bool m_delabella;
  Handle(IMeshTools_MeshAlgoFactory) m_others;
};

bool meshWith(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters, bool delabella)
{
  Handle(BRepMesh_Context) context = new BRepMesh_Context;
  context->SetFaceDiscret(new BRepMesh_FaceDiscret(new SeededSplineFactory(delabella)));
  BRepMesh_IncrementalMesh mesher;
  mesher.SetShape(shape);
  mesher.ChangeParameters() = parameters;
  mesher.Perform(context);
  return mesher.IsDone();
}
}  // namespace

// Faces are meshed by Delabella's Delaunay, whose time grows about as n log n in the face's points where the
// classic mesher's grows with their square (a face of thousands of boundary points took minutes); a face it leaves
// without triangles gets the classic mesher.
// The classic mesher starts again from nothing: faces kept from the first run would keep the points that run gave
// their edges, and the faces meshed anew would get others along the same edges, leaving the mesh open there.
static bool meshShape(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters, bool& classicRun)
{
  classicRun = false;
  auto unmeshed = [&shape]() {
    int n = 0;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next())
    {
      TopLoc_Location location;
      n += BRep_Tool::Triangulation(TopoDS::Face(f.Current()), location).IsNull();
    }
    return n;
  };
  const bool first = meshWith(shape, parameters, true);
  if (const int bare = brFirstMesherLeavesFace())
  {
    int n = 0;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next())
      if (++n == bare)
        BRep_Builder().UpdateFace(TopoDS::Face(f.Current()), Handle(Poly_Triangulation)());
  }
  const int left = unmeshed();
  if (first && left == 0)
    return true;
  BRepTools::Clean(shape);
  const bool classic = meshWith(shape, parameters, false);
  if (classic && unmeshed() <= left)
    return classicRun = true;
  // The classic mesher left more faces without triangles than the first: the first one's mesh again.
  BRepTools::Clean(shape);
  return meshWith(shape, parameters, true);
}

std::unique_ptr<BrRenderCache> brTessellate(const OdBrBrep& brep, const BrMeshSettings& settings)
{
  const OdIBrFile* file = OdBrImplAccess::file(brep);
  if (!file)
    return nullptr;
  try
  {
    BrOcc::Map map;
    // A face OpenCASCADE cannot take is left without triangles, to be named, and the others are drawn.
    const TopoDS_Shape shape = BrOcc::brepToOcc(brep, &map, 1e-7, true);
    double deflection = settings.deflection;
    if (deflection <= 0.0)
    {
      Bnd_Box box;
      BRepBndLib::Add(shape, box);
      deflection = box.IsVoid() ? 1.0 : std::max(std::sqrt(box.SquareExtent()) * kRelativeDeflection, 1e-9);
    }
    IMeshTools_Parameters mesh;
    mesh.Deflection = deflection;
    mesh.Angle = settings.angle;
    mesh.Relative = Standard_False;
    mesh.InParallel = Standard_False;
    bool classic = false;
    if (!meshShape(shape, mesh, classic))
      return nullptr;

    std::unique_ptr<BrRenderCache> cache(new BrRenderCache);
    cache->settings = settings;
    cache->classic = classic;
    auto source = std::make_shared<BrIsolineSource>();
    OdArray<OdIBrFace*> faces;
    file->brFaces(faces);
    cache->faces.resize(faces.size());
    const double edgeLimit = longEdgeLimit(shape, settings.maxEdgeLength);
    for (unsigned i = 0; i < faces.size(); ++i)
    {
      OdIBrFace* f = faces[i];
      BrFaceMesh& face = cache->faces[i];
      face.marker = file->brSubIndex(f) * 4 + 1;
      face.hasColor = OdBrImplAccess::make<OdBrFace>(f).getColor(face.color);
      face.hasMaterial = f->getMaterial(face.materialId);
      OdGeMatrix3d transform;
      OdUInt8 projection, tiling, autoTransform;
      if (f->getMaterialMapper(transform, projection, tiling, autoTransform))
      {
        face.hasMapper = true;
        face.mapper = mapperOf(transform, projection, tiling, autoTransform);
      }
      auto found = map.toOcc.find(f);
      if (found == map.toOcc.end() || found->second.ShapeType() != TopAbs_FACE)
        continue;
      const TopoDS_Face& F = TopoDS::Face(found->second);
      meshFace(F, face);
      splitLongEdges(face, edgeLimit);
      source->faces.push_back({F, face.marker, face.hasColor, face.color});
    }
    OdArray<OdIBrEdge*> edges;
    file->brEdges(edges);
    for (OdIBrEdge* e : edges)
    {
      auto found = map.toOcc.find(e);
      if (found == map.toOcc.end() || found->second.ShapeType() != TopAbs_EDGE)
        continue;
      BrEdgeLine line;
      line.marker = file->brSubIndex(e) * 4 + 2;
      line.hasColor = OdBrImplAccess::make<OdBrEdge>(e).getColor(line.color);
      BRepAdaptor_Curve curve(TopoDS::Edge(found->second));
      GCPnts_TangentialDeflection points(curve, settings.angle, deflection);
      for (Standard_Integer k = 1; k <= points.NbPoints(); ++k)
        line.points.append(toGe(points.Value(k)));
      cache->edges.push_back(line);
    }
    cache->isolineSource = source;
    return cache;
  }
  catch (const OdError&)
  {
    return nullptr;
  }
  catch (const Standard_Failure&)
  {
    return nullptr;
  }
}

std::vector<BrEdgeLine> brSilhouettes(const BrRenderCache& cache, const OdGeVector3d& viewDir)
{
  std::vector<BrEdgeLine> lines;
  if (viewDir.isZeroLength())
    return lines;
  const OdGeVector3d view = viewDir.normal();
  typedef std::pair<OdInt32, OdInt32> Edge;
  for (const BrFaceMesh& face : cache.faces)
  {
    // Nodes welded by position: a closed surface's mesh repeats the nodes of its seam.
    std::map<std::tuple<double, double, double>, OdInt32> byPosition;
    std::vector<OdInt32> node(face.points.size());
    for (OdUInt32 i = 0; i < face.points.size(); ++i)
    {
      const OdGePoint3d& p = face.points[i];
      node[i] = byPosition.emplace(std::make_tuple(p.x, p.y, p.z), OdInt32(i)).first->second;
    }
    std::vector<std::array<OdInt32, 3>> triangles;
    std::vector<OdGeVector3d> normals(face.points.size(), OdGeVector3d());
    for (OdUInt32 at = 0; at + 3 < face.faceList.size(); at += 4)
    {
      const std::array<OdInt32, 3> t = {node[face.faceList[at + 1]], node[face.faceList[at + 2]],
                                        node[face.faceList[at + 3]]};
      const OdGeVector3d n = (face.points[t[1]] - face.points[t[0]]).crossProduct(face.points[t[2]] - face.points[t[0]]);
      for (OdInt32 v : t)
        normals[v] += n;  // weighted by the triangle's area
      triangles.push_back(t);
    }
    // How much each node faces the viewer; the silhouette is where that changes sign, cut linearly along the
    // mesh edges. Nodes seen exactly edge on count as facing away, so that a crossing is never lost.
    std::vector<double> facing(face.points.size(), 0.0);
    for (size_t v = 0; v < normals.size(); ++v)
      if (!normals[v].isZeroLength())
        facing[v] = -normals[v].normal().dotProduct(view);
    auto front = [&](OdInt32 v) { return facing[v] > 1e-9; };
    auto crossing = [&](const Edge& e) {
      const double a = facing[e.first], b = facing[e.second];
      const double t = a / (a - b);
      return face.points[e.first] + (face.points[e.second] - face.points[e.first]) * t;
    };
    // Each triangle that the sign change runs through gives a piece between two of its edges.
    std::multimap<Edge, Edge> next;
    for (const auto& t : triangles)
    {
      Edge cut[2];
      int n = 0;
      for (int k = 0; k < 3; ++k)
      {
        const OdInt32 a = t[k], b = t[(k + 1) % 3];
        if (a != b && front(a) != front(b) && n < 2)
          cut[n++] = std::minmax(a, b);
      }
      if (n == 2)
      {
        next.emplace(cut[0], cut[1]);
        next.emplace(cut[1], cut[0]);
      }
    }
    // Chains walked from their ends first, then the closed ones.
    auto takeFrom = [&](Edge start) {
      BrEdgeLine line;
      line.marker = face.marker;
      line.hasColor = face.hasColor;
      line.color = face.color;
      line.points.append(crossing(start));
      for (Edge at = start;;)
      {
        auto it = next.find(at);
        if (it == next.end())
          break;
        const Edge to = it->second;
        next.erase(it);
        for (auto back = next.lower_bound(to); back != next.end() && back->first == to; ++back)
          if (back->second == at)
          {
            next.erase(back);
            break;
          }
        line.points.append(crossing(to));
        at = to;
      }
      lines.push_back(std::move(line));
    };
    for (auto it = next.begin(); it != next.end();)
    {
      if (next.count(it->first) == 1)
      {
        takeFrom(it->first);
        it = next.begin();
      }
      else
        ++it;
    }
    while (!next.empty())
      takeFrom(next.begin()->first);
  }
  return lines;
}

void brMakeIsolines(BrRenderCache& cache, const OdBrepRendererImpl::NumIsolines& counts)
{
  cache.hasIsolines = true;
  cache.isolineCounts = counts;
  cache.isolines.clear();
  if (!cache.isolineSource)
    return;
  try
  {
    for (const BrIsolineSource::Face& face : cache.isolineSource->faces)
    {
      BRepAdaptor_Surface surface(face.face, Standard_False);
      // Planar faces show their edges only.
      if (surface.GetType() == GeomAbs_Plane)
        continue;
      double u0, u1, v0, v1;
      BRepTools::UVBounds(face.face, u0, u1, v0, v1);
      BRepTopAdaptor_FClass2d inside(face.face, 1e-9);
      // constantV: the lines of constant v (the first count), else of constant u.
      auto lines = [&](bool constantV, OdUInt32 count) {
        const double fixedLo = constantV ? v0 : u0, fixedHi = constantV ? v1 : u1;
        const double runLo = constantV ? u0 : v0, runHi = constantV ? u1 : v1;
        for (OdUInt32 i = 1; i <= count; ++i)
        {
          const double fixed = fixedLo + (fixedHi - fixedLo) * i / (count + 1);
          BrEdgeLine line;
          line.marker = face.marker;
          line.hasColor = face.hasColor;
          line.color = face.color;
          auto flush = [&]() {
            if (line.points.size() > 1)
              cache.isolines.push_back(line);
            line.points.clear();
          };
          for (int k = 0; k <= kIsolineSamples; ++k)
          {
            const double run = runLo + (runHi - runLo) * k / kIsolineSamples;
            const gp_Pnt2d uv = constantV ? gp_Pnt2d(run, fixed) : gp_Pnt2d(fixed, run);
            if (inside.Perform(uv) == TopAbs_OUT)
            {
              flush();
              continue;
            }
            OdGePoint3d p = toGe(surface.Value(uv.X(), uv.Y()));
            p.transformBy(cache.placement);
            line.points.append(p);
          }
          flush();
        }
      };
      lines(true, counts.first);
      lines(false, counts.second);
    }
  }
  catch (const Standard_Failure&)
  {
    cache.isolines.clear();
  }
}
