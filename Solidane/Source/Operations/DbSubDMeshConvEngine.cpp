// Polygon meshes to bodies, in three steps: face records with their loops, coedges and shared edges; faces grouped
// into shells; the body built through the creator's brep builder, turned inside out when the mesh's volume is
// negative.
#include "DbSubDMeshConvEngine.h"

#include "BrepBuilder.h"
#include "Ge/GeMesh.h"
#include "Ge/GePoint2dArray.h"
#include "Ge/GeUtils.h"
#include "ModelerGeometryCreator.h"

#include <algorithm>
#include <cmath>
#include <deque>

// Splices this coedge out of its edge's singly linked list by walking pointers to the links, so
// the head and inner links are rewritten the same way. Both fields are cleared even when the
// coedge is not found on the list.
void DbSubDMeshConvEngine::Coedge::unlink()
{
  if (!m_edge)
    return;
  for (Coedge** p = &m_edge->m_firstCoedge; *p; p = &(*p)->m_nextOnEdge)
    if (*p == this)
    {
      *p = m_nextOnEdge;
      break;
    }
  m_edge = nullptr;
  m_nextOnEdge = nullptr;
}

// A loop that goes takes its coedges off their edges, so that no walk over an edge reaches a freed face.
DbSubDMeshConvEngine::Loop::~Loop()
{
  for (std::unique_ptr<Coedge>& c : m_coedges)
    c->unlink();
}

namespace
{
  // The vertex a coedge leaves from: the edge's end point when the coedge is reversed, else its
  // start point.
  OdGePoint3d firstPointOf(const DbSubDMeshConvEngine::Coedge& c)
  {
    return c.m_reversed ? c.m_edge->m_endPoint : c.m_edge->m_startPoint;
  }
}

// The face takes ownership of the loop before the fit. The plane is fitted to the loop's first
// points with a 1e-6 tolerance; when that fails, the loop stays attached but the face's surface is
// left unchanged. Only the origin of a given plane is used, and the normal always comes from the
// fit.
void DbSubDMeshConvEngine::Face::attachLoop(Face* pFace, const OdGePlane* pGiven, Loop* pLoop)
{
  pFace->m_arrpLoop.emplace_back(pLoop);
  pLoop->m_face = pFace;
  OdGePoint3dArray points;
  points.reserve(OdUInt32(pLoop->m_coedges.size()));
  for (const std::unique_ptr<Coedge>& c : pLoop->m_coedges)
    points.append(firstPointOf(*c));
  OdGePlane plane;
  if (geCalculatePlane(points, plane, OdGeTol(1e-6), false) != OdGe::kOk)
    return;
  // The plane follows this loop's winding; a hole runs against the outer loop.
  OdGeVector3d normal = plane.normal();
  if (pFace->m_arrpLoop.size() > 1)
    normal = -normal;
  const OdGePoint3d origin = pGiven ? pGiven->pointOnPlane() : points[0];
  // Each attached loop replaces the surface, so a face with holes ends with the plane of its last
  // loop, its normal turned back by the negation above.
  pFace->m_surface = std::make_shared<OdGePlane>(origin, normal);
}

// Only stores the inputs; nothing is checked or built until convert.
DbSubDMeshConvEngine::DbSubDMeshConvEngine(const OdArray<OdGePoint3d>& points, const OdArray<OdInt32>& faces,
                                           const OdArray<OdArray<OdInt32> >& faceLoops,
                                           const OdGiFaceData& faceData, const OdArray<bool>& faceHasColor,
                                           const OdArray<bool>& faceHasMaterial)
  : m_points(points), m_faces(faces), m_faceLoops(faceLoops), m_faceData(faceData), m_faceHasColor(faceHasColor),
    m_faceHasMaterial(faceHasMaterial)
{
}

DbSubDMeshConvEngine::~DbSubDMeshConvEngine()
{
  // Face records must go first: their loops' destructors unlink coedges from edges, which must
  // still be alive, so the edge map is cleared only afterwards.
  m_faceRecords.clear();
  m_edgeMap.clear();
}

// The caller owns the returned edge. It and its line segment hold copies of both points taken at
// creation.
DbSubDMeshConvEngine::Edge* DbSubDMeshConvEngine::makeEdge(int a, int b) const
{
  Edge* e = new Edge;
  e->m_startIndex = a;
  e->m_endIndex = b;
  e->m_startPoint = m_points[a];
  e->m_endPoint = m_points[b];
  e->m_curve = std::make_shared<OdGeLineSeg3d>(e->m_startPoint, e->m_endPoint);
  return e;
}

DbSubDMeshConvEngine::Coedge* DbSubDMeshConvEngine::getCoedge(int a, int b)
{
  // The product key is shared by unrelated pairs (2·6 and 3·4 both give 12, and every edge
  // touching vertex 0 gives 0), so the bucket is scanned for an edge with the same two indices in
  // either order.
  std::vector<std::unique_ptr<Edge> >& candidates = m_edgeMap[OdInt64(a) * OdInt64(b)];
  Edge* edge = nullptr;
  for (const std::unique_ptr<Edge>& e : candidates)
    if ((e->m_startIndex == a && e->m_endIndex == b) || (e->m_startIndex == b && e->m_endIndex == a))
    {
      edge = e.get();
      break;
    }
  if (!edge)
  {
    candidates.emplace_back(makeEdge(a, b));
    edge = candidates.back().get();
  }
  Coedge* c = new Coedge;
  c->m_edge = edge;
  // Direction is decided by comparing points, not indices: asking for b to a on an edge made as a
  // to b compares m_points[b] with the start point and comes out reversed.
  c->m_reversed = !edge->m_startPoint.isEqualTo(m_points[a]);
  // Linked in as head of an empty list, else right after the head.
  if (!edge->m_firstCoedge)
    edge->m_firstCoedge = c;
  else
  {
    // The list order is therefore not the creation order; groupShells only counts the coedges and
    // visits their faces.
    c->m_nextOnEdge = edge->m_firstCoedge->m_nextOnEdge;
    edge->m_firstCoedge->m_nextOnEdge = c;
  }
  return c;
}

// Only the loop's first directed edge, i1 to i2, is the reference. If any triangle holds it as i2
// to i1, swapping the first and third corners of every triangle reverses them all: with loop 4,7,…
// the triangle (7,4,9) becomes (9,4,7). A loop under two vertices leaves the triangles unchanged.
void DbSubDMeshConvEngine::orientTriangles(const OdInt32* loop, int n, OdArray<OdInt32>& triangles)
{
  if (n < 2)
    return;
  const OdInt32 i1 = loop[0], i2 = loop[1];
  bool backwards = false;
  for (unsigned t = 0; t + 2 < triangles.size() && !backwards; t += 3)
    for (int k = 0; k < 3; ++k)
      if (triangles[t + k] == i2 && triangles[t + (k + 1) % 3] == i1)
        backwards = true;
  if (backwards)
    for (unsigned t = 0; t + 2 < triangles.size(); t += 3)
      std::swap(triangles[t], triangles[t + 2]);
}

bool DbSubDMeshConvEngine::validInput() const
{
  // A face's loop list is a run of records, each a vertex count followed by that many indices:
  // [3,0,1,2,4,2,3,5,6] is a triangle and then a quad.
  const unsigned nFaces = m_faceLoops.size();
  if (nFaces == 0 || m_faceHasColor.size() < nFaces || m_faceHasMaterial.size() < nFaces)
    return false;
  for (const OdGePoint3d& p : m_points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return false;
  const OdInt64 nPoints = m_points.size();
  for (unsigned f = 0; f < nFaces; ++f)
  {
    // A face flagged as coloured or with a material needs the matching array in the face data,
    // because makeFaceRecords indexes that array by face number.
    if ((m_faceHasColor[f] && !m_faceData.trueColors()) || (m_faceHasMaterial[f] && !m_faceData.materials()))
      return false;
    const OdArray<OdInt32>& loops = m_faceLoops[f];
    for (OdInt64 p = 0; p < OdInt64(loops.size());)
    {
      const OdInt64 n = loops[unsigned(p)];
      // 64-bit arithmetic keeps p + 1 + n from overflowing for a huge count. A count below 3, or
      // one that runs past the list, rejects the whole mesh.
      if (n < 3 || p + 1 + n > OdInt64(loops.size()))
        return false;
      for (OdInt64 k = 1; k <= n; ++k)
        if (loops[unsigned(p + k)] < 0 || loops[unsigned(p + k)] >= nPoints)
          return false;
      p += 1 + n;
    }
  }
  return true;
}

void DbSubDMeshConvEngine::makeFaceRecords()
{
  // Each loop takes at least four entries (a count plus three indices), so size/4 is an upper
  // bound on the number of loops.
  size_t loopCount = 0;
  for (const OdArray<OdInt32>& loops : m_faceLoops)
    loopCount += loops.size() / 4;
  m_faceRecords.reserve(loopCount);
  // Holds 2D coordinates per vertex, shared by all loops. Each loop writes its own vertices'
  // parameters in its own plane, and triangulateProfile reads them through the vertex indices
  // right after.
  OdGePoint2dArray arrPt2d;
  arrPt2d.resize(m_points.size());
  const OdGeTol& tol = OdGeContext::gTol;
  for (unsigned f = 0; f < m_faceLoops.size(); ++f)
  {
    std::unique_ptr<Face> record(new Face);
    auto takeTraits = [&](Face& face) {
      if (m_faceHasColor[f])
      {
        face.m_faceColor = m_faceData.trueColors()[f];
        face.m_hasColor = true;
      }
      if (m_faceHasMaterial[f])
        face.m_material = m_faceData.materials()[f];
    };
    const OdArray<OdInt32>& loops = m_faceLoops[f];
    // Starts at a failure value, so a face with an empty loop list produces no record.
    OdGe::ErrorCondition planeRes = OdGe::kSingularPoint;
    for (unsigned p = 0; p < loops.size(); p += 1 + unsigned(loops[p]))
    {
      const int n = loops[p];
      const OdInt32* idx = loops.getPtr() + p + 1;
      OdGePoint3dArray points;
      points.reserve(n);
      for (int k = 0; k < n; ++k)
        points.append(m_points[idx[k]]);
      OdGePlane plane;
      // The fit is allowed to report kNonCoplanarGeometry. Any other failure skips the loop.
      planeRes = geCalculatePlane(points, plane, tol, true);
      if (planeRes != OdGe::kOk && planeRes != OdGe::kNonCoplanarGeometry)
        continue;
      OdGePoint2dArray params;
      for (const OdGePoint3d& pt : points)
        params.append(plane.paramOf(pt, tol));
      // Flipping the normal turns a loop with non-positive signed area in plane coordinates into
      // one with positive area before its parameters are stored.
      if (getSignedArea(params) <= 0.0)
      {
        plane.set(plane.pointOnPlane(), -plane.normal());
        for (int k = 0; k < n; ++k)
          params[k] = plane.paramOf(points[k], tol);
      }
      for (int k = 0; k < n; ++k)
        arrPt2d[idx[k]] = params[k];
      // A planar loop joins the face's record with the plane found here. The traits are taken
      // again for each loop and set the same values.
      if (planeRes == OdGe::kOk)
      {
        Loop* loop = new Loop;
        for (int k = 0; k < n; ++k)
        {
          loop->m_coedges.emplace_back(getCoedge(idx[k], idx[(k + 1) % n]));
          loop->m_coedges.back()->m_loop = loop;
        }
        Face::attachLoop(record.get(), &plane, loop);
        takeTraits(*record);
        continue;
      }
      // A non-planar loop is triangulated in its fitted plane's coordinates. Each triangle becomes
      // a Face record of its own with its own fitted plane and the source face's colour and
      // material. A loop whose triangulation fails is dropped.
      OdArray<OdInt32> profile;
      for (int k = 0; k < n; ++k)
        profile.append(idx[k]);
      OdArray<GeMesh::OdGeTriangle> triangles;
      if (!GeMesh::triangulateProfile(arrPt2d, profile, triangles, tol.equalPoint()))
        continue;
      OdArray<OdInt32> corners;
      for (const GeMesh::OdGeTriangle& t : triangles)
        for (OdInt32 c : t.tr)
          corners.append(c);
      orientTriangles(idx, n, corners);
      m_faceRecords.reserve(m_faceRecords.size() + triangles.size());
      for (unsigned t = 0; t < corners.size(); t += 3)
      {
        std::unique_ptr<Face> triangle(new Face);
        Loop* loop = new Loop;
        for (int k = 0; k < 3; ++k)
        {
          loop->m_coedges.emplace_back(getCoedge(corners[t + k], corners[t + (k + 1) % 3]));
          loop->m_coedges.back()->m_loop = loop;
        }
        Face::attachLoop(triangle.get(), nullptr, loop);
        takeTraits(*triangle);
        m_faceRecords.push_back(std::move(triangle));
      }
    }
    // A face keeps only what its last loop allows; a dropped record takes its coedges off their edges.
    if (planeRes == OdGe::kOk)
      m_faceRecords.push_back(std::move(record));
  }
}

bool DbSubDMeshConvEngine::groupShells(std::map<int, std::vector<Face*> >& shells, bool makeSolid)
{
  // Breadth-first walk: each pass starts at the first face record without a shell and floods over
  // shared edges, so every face reachable that way gets the same shell number.
  int nShellId = 0;
  size_t firstUnvisited = 0;
  for (;;)
  {
    while (firstUnvisited < m_faceRecords.size() && m_faceRecords[firstUnvisited]->m_ShellId != -1)
      ++firstUnvisited;
    if (firstUnvisited == m_faceRecords.size())
      return true;
    std::deque<Face*> processTo{m_faceRecords[firstUnvisited].get()};
    std::vector<Face*>& arranged = shells[nShellId];
    while (!processTo.empty())
    {
      Face* pFace = processTo.front();
      processTo.pop_front();
      // A face can be queued through several edges before it is reached, so the visited check
      // happens when it is taken off the queue.
      if (pFace->m_ShellId != -1)
        continue;
      pFace->m_ShellId = nShellId;
      arranged.push_back(pFace);
      for (const std::unique_ptr<Loop>& loop : pFace->m_arrpLoop)
        for (const std::unique_ptr<Coedge>& c : loop->m_coedges)
        {
          // uses counts every coedge on the edge, this one included. An edge with a single coedge
          // is a free border; for a solid this stops the grouping, and shells already filled stay
          // in the map.
          int uses = 0;
          for (Coedge* other = c->m_edge->m_firstCoedge; other; other = other->m_nextOnEdge)
          {
            ++uses;
            Face* pOther = other->m_loop->m_face;
            if (pOther != pFace && pOther->m_ShellId == -1)
              processTo.push_back(pOther);
          }
          if (makeSolid && uses < 2)
            return false;
        }
    }
    ++nShellId;
  }
}

// Fan-triangulates every input loop from its first vertex, holes included: a five-vertex loop
// gives corners (0,1,2), (0,2,3) and (0,3,4). The reference point is the component-wise minimum of
// the origin and all corners.
OdResult DbSubDMeshConvEngine::calcSignedVolume(double& volume) const
{
  OdGePoint3dArray triangles;
  OdGePoint3d base = OdGePoint3d::kOrigin;
  for (const OdArray<OdInt32>& loops : m_faceLoops)
    for (unsigned p = 0; p < loops.size(); p += 1 + unsigned(loops[p]))
    {
      const int n = loops[p];
      const OdInt32* idx = loops.getPtr() + p + 1;
      for (int k = 1; k + 1 < n; ++k)
        for (OdInt32 i : {idx[0], idx[k], idx[k + 1]})
        {
          const OdGePoint3d& pt = m_points[i];
          triangles.append(pt);
          base.set(std::min(base.x, pt.x), std::min(base.y, pt.y), std::min(base.z, pt.z));
        }
    }
  return geSolidSignedVolume(triangles, volume, &base) == eOk ? eOk : eDegenerateGeometry;
}

void DbSubDMeshConvEngine::buildCoedge(OdBrepBuilder& builder, const Face& face, Coedge& coedge,
                                       BRepBuilderGeometryId loopId, bool flip)
{
  // One builder edge per mesh edge: its id is stored on the edge at first use, so all faces around
  // the edge share that builder edge.
  Edge* e = coedge.m_edge;
  if (e->m_builderEdgeId < 0)
    e->m_builderEdgeId = builder.addEdge(e->m_curve.get());
  const BRepBuilderGeometryId edgeId = BRepBuilderGeometryId(e->m_builderEdgeId);
  // The last coloured face round an edge gives it its colour.
  if (face.m_hasColor)
    builder.setEdgeColor(edgeId, face.m_faceColor);
  // The direction is the coedge's own, toggled by flip: a reversed coedge in a flipped body goes
  // forward, and an unreversed one goes reversed.
  builder.addCoedge(loopId, edgeId, coedge.m_reversed != flip ? OdBrepBuilder::kReversed : OdBrepBuilder::kForward,
                    nullptr);
}

OdResult DbSubDMeshConvEngine::convert(OdRxObjectPtr& result, bool makeSolid)
{
  try
  {
    // Steps in order: check input, build face records and edges, group shells, measure volume,
    // then build. Open shells are never measured, so they are never flipped.
    if (!validInput())
      return eInvalidInput;
    makeFaceRecords();
    if (m_faceRecords.empty())
      return eInvalidInput;
    std::map<int, std::vector<Face*> > shells;
    if (!groupShells(shells, makeSolid))
      return eNotClosedBody;

    double dVol = 0.0;
    if (makeSolid)
      calcSignedVolume(dVol);
    // A flip reverses each face and walks each loop backwards with each coedge's direction
    // toggled: a loop a→b→c becomes c→b→a.
    const bool flip = dVol < 0.0;

    OdBrepBuilder builder;
    OdRxClass* pService = odrxGetModelerGeometryCreatorService();
    OdModelerGeometryCreatorPtr creator;
    if (pService)
      creator = OdModelerGeometryCreator::cast(pService->create().get());
    if (creator.isNull())
      return eInvalidIndex;
    const OdResult init = creator->initBrepBuilder(builder, makeSolid ? kSolid : kOpenShell);
    if (init != eOk)
      return init;
    builder.enableValidator(false);
    const BRepBuilderGeometryId complex = builder.addComplex();
    const OdBrepBuilder::EntityDirection faceDir = flip ? OdBrepBuilder::kReversed : OdBrepBuilder::kForward;
    // Shells are built in ascending shell number, which is the map's order.
    for (const auto& shellFaces : shells)
    {
      const BRepBuilderGeometryId shell = builder.addShell(complex);
      for (Face* pFace : shellFaces.second)
      {
        const BRepBuilderGeometryId face = builder.addFace(pFace->m_surface.get(), faceDir, shell);
        if (pFace->m_hasColor)
          builder.setFaceColor(face, pFace->m_faceColor);
        // A material is set for every face, null when the face has none.
        builder.setFacesMaterial(face, pFace->m_material);
        for (const std::unique_ptr<Loop>& loop : pFace->m_arrpLoop)
        {
          const BRepBuilderGeometryId loopId = builder.addLoop(face);
          const size_t n = loop->m_coedges.size();
          for (size_t k = 0; k < n; ++k)
            buildCoedge(builder, *pFace, *loop->m_coedges[flip ? n - 1 - k : k], loopId, flip);
          builder.finishLoop(loopId);
        }
        builder.finishFace(face);
      }
      builder.finishShell(shell);
    }
    builder.finishComplex(complex);
    result = builder.finish();
    return eOk;
  }
  catch (...)
  {
    // Any exception from the steps above, including the builder's, becomes eInvalidInput.
    return eInvalidInput;
  }
}
