// The geometry simplifier's default handling of primitives.
#include "GiGeometrySimplifier.h"

#include "Ge/GeMesh.h"
#include "Ge/GePoint2dArray.h"
#include "Ge/GePlane.h"
#include "Ge/GeUtils.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Only the points reach polylineOut; the normal, extrusion and marker are dropped.
void OdGiGeometrySimplifier::polylineProc(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d*,
                                          const OdGeVector3d*, OdGsMarker) {
  polylineOut(numPoints, vertexList);
}

void OdGiGeometrySimplifier::shellProc(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                                       const OdInt32* faceList, const OdGiEdgeData*, const OdGiFaceData* faceData,
                                       const OdGiVertexData*) {
  // Without vertices or a face list nothing is output.
  if (!vertexList || !faceList) return;
  // From render mode 3 upwards, faces are cut into triangles with their holes. Below that, each
  // outer face goes out whole as one polygon and its holes are ignored.
  if (m_renderMode >= 3) {
    // triangleOut, fanConvex and triangulateFace read vertices only through these members. They
    // are cleared afterwards so that no pointer to the caller's array outlives this call.
    m_vertices = vertexList;
    m_numVertices = numVertices;
    OdInt32 entry = 0;
    // Counting in 64 bits means neither the absolute value of the most negative count nor at +
    // length can overflow.
    for (OdInt64 at = 0; at < faceListSize; ++entry) {
      const OdInt64 length = std::abs(OdInt64(faceList[at]));
      if (at + length >= faceListSize) break;
      // Negative counts are holes and are taken in with the face before them. A hole reached on
      // its own is passed over, though it still takes up a normal entry.
      if (faceList[at] > 0) {
        // The face runs on over the holes that follow it.
        OdInt64 end = at + length + 1;
        // Each hole adds its count word plus its indices. With {4,0,1,2,3, -3,4,5,6}, end goes
        // from 5 to 9. A hole whose indices would run past the list ends the run.
        while (end < faceListSize && faceList[end] < 0 && end - OdInt64(faceList[end]) < faceListSize)
          end += 1 - OdInt64(faceList[end]);
        // entry counts every loop, holes included, so a face's normal is the one at its own
        // position in the face list.
        const OdGeVector3d* normal = faceData && faceData->normals() ? &faceData->normals()[entry] : nullptr;
        triangulateFace(faceList, OdInt32(at), OdInt32(end), normal);
      }
      at += length + 1;
    }
    m_vertices = nullptr;
    m_numVertices = 0;
    return;
  }
  std::vector<OdGePoint3d> polygon;
  OdInt32 entry = 0;
  for (OdInt32 at = 0; at < faceListSize; ++entry) {
    const OdInt32 count = faceList[at];
    const OdInt32 length = std::abs(count);
    if (at + length >= faceListSize) return;  // a count that runs past the list ends it
    if (count > 0) {
      polygon.clear();
      for (OdInt32 k = 1; k <= length; ++k) {
        const OdInt32 index = faceList[at + k];
        // Out-of-range indices are dropped from the polygon, so it can come out with fewer corners
        // than its count says.
        if (index >= 0 && index < numVertices) polygon.push_back(vertexList[index]);
      }
      const OdGeVector3d* normal = faceData && faceData->normals() ? &faceData->normals()[entry] : nullptr;
      polygonOut(static_cast<OdInt32>(polygon.size()), polygon.data(), normal);
    }
    at += length + 1;
  }
}

void OdGiGeometrySimplifier::polylineOut(OdInt32, const OdGePoint3d*) {}

void OdGiGeometrySimplifier::polygonOut(OdInt32, const OdGePoint3d*, const OdGeVector3d*) {}

// The three values are indices into m_vertices, so this works only while shellProc has it set.
void OdGiGeometrySimplifier::triangleOut(const OdInt32* vertices, const OdGeVector3d* normal) {
  const OdGePoint3d points[3] = {m_vertices[vertices[0]], m_vertices[vertices[1]], m_vertices[vertices[2]]};
  polygonOut(3, points, normal);
}

namespace {
  // This is the shoelace sum, positive for a counter-clockwise loop. The unit square
  // (0,0),(1,0),(1,1),(0,1) gives 0+1+1+0 = 2 as the doubled area, so the result is 1.
  double signedArea(const std::vector<OdGePoint2d>& ring, const std::vector<OdInt32>& loop) {
    double twice = 0.0;
    for (size_t i = 0; i < loop.size(); ++i) {
      const OdGePoint2d &a = ring[loop[i]], &b = ring[loop[(i + 1) % loop.size()]];
      twice += a.x * b.y - b.x * a.y;
    }
    return 0.5 * twice;
  }

  // Whether the segments ab and cd cross away from their ends.
  bool crosses(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& c, const OdGePoint2d& d) {
    auto side = [](const OdGePoint2d& o, const OdGePoint2d& p, const OdGePoint2d& q) {
      return (p - o).crossProduct(q - o);
    };
    const double d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
    // The tests are strict, so segments that only touch at a corner or lie along one another do
    // not cross. A bridge that ends on a loop corner is therefore not blocked by that loop's
    // edges.
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
  }
}

bool OdGiGeometrySimplifier::fanConvex(const OdInt32* loop, size_t n, const OdGeVector3d* normal) {
  // A convex face without holes is a fan from its first corner: every corner turns the same way about the face's
  // own normal (Newell's), and no corner is flat.
  OdGeVector3d newell;
  // Newell's sum gives a normal that follows the loop's winding, whether the loop turns clockwise
  // or counter-clockwise.
  for (size_t i = 0; i < n; ++i) {
    const OdGePoint3d &a = m_vertices[loop[i]], &b = m_vertices[loop[(i + 1) % n]];
    newell += OdGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  // A zero normal means the loop encloses no area, and it is left to the general path.
  if (newell.isZeroLength()) return false;
  for (size_t i = 0; i < n; ++i) {
    const OdGePoint3d &a = m_vertices[loop[i]], &b = m_vertices[loop[(i + 1) % n]], &c = m_vertices[loop[(i + 2) % n]];
    // A reflex corner gives a negative product and a flat one gives zero; either sends the face to
    // the general path.
    if ((b - a).crossProduct(c - b).dotProduct(newell) <= 0.0) return false;
  }
  // The fan gives n−2 triangles: a square 0,1,2,3 gives (0,1,2) and (0,2,3).
  for (size_t i = 1; i + 1 < n; ++i) {
    const OdInt32 vertices[3] = {loop[0], loop[i], loop[i + 1]};
    triangleOut(vertices, normal);
  }
  return true;
}

void OdGiGeometrySimplifier::triangulateFace(const OdInt32* faceList, OdInt32 at, OdInt32 end,
                                             const OdGeVector3d* normal) {
  // A face without holes, as most are, is checked and cut straight from the list: no copies per face.
  const OdInt32 length = faceList[at];
  // The face's entry ends exactly at end only when no holes follow it.
  if (at + 1 + length == end) {
    const OdInt32* loop = faceList + at + 1;
    // One out-of-range index drops the whole face.
    for (OdInt32 k = 0; k < length; ++k)
      if (loop[k] < 0 || loop[k] >= m_numVertices) return;
    // A triangle is output as it stands, without the convexity test.
    if (length == 3) {
      triangleOut(loop, normal);
      return;
    }
    if (fanConvex(loop, size_t(length), normal)) return;
  }
  // Loops as vertex indices, the outer one first; a face with an index outside the vertices is skipped.
  std::vector<std::vector<OdInt32> > loops;
  for (OdInt32 p = at; p < end; p += 1 + std::abs(faceList[p])) {
    // Hole counts are negative, so their absolute value gives the loop length.
    loops.emplace_back(faceList + p + 1, faceList + p + 1 + std::abs(faceList[p]));
    for (OdInt32 index : loops.back())
      if (index < 0 || index >= m_numVertices) return;
  }
  // The face in its own plane, counter-clockwise about the outer loop's winding.
  OdGePoint3dArray outer;
  for (OdInt32 index : loops[0]) outer.append(m_vertices[index]);
  OdGePlane plane;
  // If no plane fits the outer loop, as with collinear corners, the face is dropped.
  if (geCalculatePlane(outer, plane, OdGeContext::gTol, false) != OdGe::kOk) return;
  // u and v are perpendicular unit axes in the face's plane, with the first outer corner as
  // origin.
  const OdGeVector3d n = plane.normal(), u = n.perpVector().normal(), v = n.crossProduct(u);
  const OdGePoint3d origin = outer[0];
  // Every loop corner gets its own 2D point; a ring position keeps its vertex index.
  std::vector<OdGePoint2d> points;
  std::vector<OdInt32> indexOf;
  std::vector<std::vector<OdInt32> > rings;
  for (std::vector<OdInt32>& loop : loops) {
    rings.emplace_back();
    for (OdInt32 index : loop) {
      const OdGeVector3d d = m_vertices[index] - origin;
      rings.back().push_back(OdInt32(points.size()));
      points.push_back(OdGePoint2d(d.dotProduct(u), d.dotProduct(v)));
      indexOf.push_back(index);
    }
  }
  std::vector<OdInt32> ring = rings[0];
  // The outer ring is turned counter-clockwise.
  if (signedArea(points, ring) < 0.0) std::reverse(ring.begin(), ring.end());
  // Holes run the other way and join the ring over a bridge from their rightmost corner to the nearest corner it
  // sees, rightmost holes first.
  std::vector<std::vector<OdInt32> > holes(rings.begin() + 1, rings.end());
  for (std::vector<OdInt32>& hole : holes)
    if (signedArea(points, hole) > 0.0) std::reverse(hole.begin(), hole.end());
  auto rightmost = [&](const std::vector<OdInt32>& hole) {
    return size_t(std::max_element(hole.begin(), hole.end(), [&](OdInt32 a, OdInt32 b) {
             return points[a].x < points[b].x;
           }) - hole.begin());
  };
  // Holes are sorted by the x of their rightmost corner, largest first.
  std::sort(holes.begin(), holes.end(), [&](const std::vector<OdInt32>& a, const std::vector<OdInt32>& b) {
    return points[a[rightmost(a)]].x > points[b[rightmost(b)]].x;
  });
  for (size_t h = 0; h < holes.size(); ++h) {
    const std::vector<OdInt32>& hole = holes[h];
    const size_t m = rightmost(hole);
    const OdGePoint2d& from = points[hole[m]];
    std::vector<size_t> order(ring.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Ring corners are tried nearest first to the hole's rightmost corner.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return points[ring[a]].distanceTo(from) < points[ring[b]].distanceTo(from);
    });
    auto blocked = [&](const OdGePoint2d& to, const std::vector<OdInt32>& loop) {
      for (size_t i = 0; i < loop.size(); ++i)
        if (crosses(from, to, points[loop[i]], points[loop[(i + 1) % loop.size()]])) return true;
      return false;
    };
    size_t k = ring.size();
    for (size_t candidate : order) {
      const OdGePoint2d& to = points[ring[candidate]];
      bool seen = !blocked(to, ring);
      // The bridge must clear the ring, which already holds the holes joined so far, and every
      // hole not yet joined, this one included.
      for (size_t other = h; seen && other < holes.size(); ++other) seen = !blocked(to, holes[other]);
      if (seen) {
        k = candidate;
        break;
      }
    }
    // If no corner can be seen, the whole face is dropped.
    if (k == ring.size()) return;
    // ring[k] and hole[m] each appear twice, so the bridge is walked there and back. With ring r0
    // r1 r2 r3, k = 1 and hole h0 h1 h2 with m = 2, the result is r0 r1 h2 h0 h1 h2 r1 r2 r3.
    std::vector<OdInt32> joined(ring.begin(), ring.begin() + k + 1);
    for (size_t i = 0; i <= hole.size(); ++i) joined.push_back(hole[(m + i) % hole.size()]);
    joined.insert(joined.end(), ring.begin() + k, ring.end());
    ring.swap(joined);
  }
  OdGePoint2dArray corners;
  corners.reserve(OdUInt32(points.size()));
  for (const OdGePoint2d& p : points) corners.append(p);
  // The profile holds positions into corners, and the triangles come back as those positions.
  OdArray<OdInt32> profile;
  for (OdInt32 position : ring) profile.append(position);
  OdArray<GeMesh::OdGeTriangle> triangles;
  // If triangulation fails, the face is dropped.
  if (!GeMesh::triangulateProfile(corners, profile, triangles, OdGeContext::gTol.equalPoint())) return;
  for (const GeMesh::OdGeTriangle& t : triangles) {
    // Ring positions are mapped back to the caller's vertex indices before output.
    const OdInt32 vertices[3] = {indexOf[t.tr[0]], indexOf[t.tr[1]], indexOf[t.tr[2]]};
    triangleOut(vertices, normal);
  }
}
