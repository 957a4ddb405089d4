/*
 * Turns flat faces into triangles and then into one carve mesh set, so that the result depends
 * only on the faces' points. TrianglesOfFlatFace projects each loop into the face's plane and
 * keeps the corners where the loop turns. It triangulates those corners through carve and then
 * puts the straight-run points back by fanning each triangle with fanOfTriangle.
 * SplitSidesAtCorners fans triangles again wherever another triangle's corner lies on a side that
 * is not matched once each way. MeshSetOfFaces sorts everything before numbering the points, then
 * builds the set through MakeMeshSet.
 */
#include "frontend/FlatFaces.h"

#include "frontend/MeshBuilding.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <carve/triangulator.hpp>

namespace IfcFrontEnd {

namespace {

// A triangle with points on its sides (sides[e] from corner e towards the next) as triangles added in its turn:
// itself when none has points, else fanned from the corner opposite the one side that has points, or from its
// centre.
template <typename Add>
void fanOfTriangle(const FaceTriangle& corners, const std::vector<FacePoint> (&sides)[3], Add&& add) {
  using Point = FacePoint;
  // side ends as the last side that has points, which is the only such side when withPoints is 1.
  size_t withPoints = 0, side = 0;
  for (size_t e = 0; e < 3; ++e)
    if (!sides[e].empty()) ++withPoints, side = e;
  if (withPoints == 0) return add(corners[0], corners[1], corners[2]);
  if (withPoints == 1) {
    // Example: only side 0 (c0 to c1) has a point m, so apex is c2 and base is c0, m, c1, giving
    // (c0, m, c2) and (m, c1, c2), both turning as the triangle does.
    const Point apex = corners[(side + 2) % 3];
    std::vector<Point> base{corners[side]};
    base.insert(base.end(), sides[side].begin(), sides[side].end());
    base.push_back(corners[(side + 1) % 3]);
    for (size_t i = 0; i + 1 < base.size(); ++i) add(base[i], base[i + 1], apex);
    return;
  }
  std::vector<Point> outline;
  for (size_t e = 0; e < 3; ++e) {
    outline.push_back(corners[e]);
    outline.insert(outline.end(), sides[e].begin(), sides[e].end());
  }
  // With two or three sides holding points, each consecutive pair of outline points is fanned to
  // the centroid of the three corners, a point that is not among the inputs.
  Point centre{0, 0, 0};
  for (size_t e = 0; e < 3; ++e)
    for (size_t k = 0; k < 3; ++k) centre[k] += corners[e][k] / 3;
  for (size_t i = 0; i < outline.size(); ++i) add(outline[i], outline[(i + 1) % outline.size()], centre);
}

}  // namespace

void TrianglesOfFlatFace(std::vector<std::vector<FacePoint>>& loops, const FacePoint& shift, const FacePoint& origin,
                         const FacePoint& x, const FacePoint& y, const FacePoint& normal,
                         std::vector<FaceTriangle>& triangles) {
  using Point = FacePoint;
  if (loops.empty()) return;
  // Holes are sorted so that their order in the file does not change the polygon carve builds; a
  // single hole needs no sorting, and the outer loop stays first.
  if (loops.size() > 2) std::sort(loops.begin() + 1, loops.end());

  // Each loop in the plane, the outer one turning left, holes right; its corners, and the points on the straight
  // run from each corner to the next.
  auto flatOf = [&](const Point& p) {
    const double d[3] = {p[0] - shift[0] - origin[0], p[1] - shift[1] - origin[1], p[2] - shift[2] - origin[2]};
    return carve::geom::VECTOR(d[0] * x[0] + d[1] * x[1] + d[2] * x[2], d[0] * y[0] + d[1] * y[1] + d[2] * y[2]);
  };
  struct Loop {
    std::vector<Point> corners;
    std::vector<carve::geom2d::P2> flat;
    std::vector<std::vector<Point>> runs;  // after each corner
  };
  std::vector<Loop> kept;
  for (size_t l = 0; l < loops.size(); ++l) {
    std::vector<Point>& loop = loops[l];
    std::vector<carve::geom2d::P2> flat;
    double area = 0, size = 0;
    for (const Point& p : loop) flat.push_back(flatOf(p));
    // The shoelace sum gives twice the signed area, with j trailing i round the loop; size is the
    // longest side, the scale for the straightness test below.
    for (size_t i = 0, j = flat.size() - 1; i < flat.size(); j = i++) {
      area += flat[j].x * flat[i].y - flat[i].x * flat[j].y;
      size = std::max(size, std::hypot(flat[i].x - flat[j].x, flat[i].y - flat[j].y));
    }
    // An outer loop with negative area, or a hole with non-negative area, is reversed from its
    // second point on, so each loop keeps its first (least) point first.
    if ((area < 0) == (l == 0)) {
      std::reverse(loop.begin() + 1, loop.end());
      std::reverse(flat.begin() + 1, flat.end());
    }
    // A point lies on the straight run between its neighbours when it turns by nothing to speak of.
    const size_t n = loop.size();
    std::vector<bool> corner(n);
    for (size_t i = 0; i < n; ++i) {
      const auto& a = flat[(i + n - 1) % n];
      const auto& b = flat[i];
      const auto& c = flat[(i + 1) % n];
      const double turn = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      const double along = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
      // turn is the cross product of b - a and c - a, and along is the dot product of the sides in
      // and out. Example: a (0,0), b (1,0), c (2,0) gives turn 0 and along 1, so b is a run point;
      // a loop doubling back (along <= 0) keeps b as a corner.
      corner[i] = std::abs(turn) > 1e-12 * size * size || along <= 0;
    }
    // first equals n when no point is a corner, and the loop below then makes nothing; starting at
    // a corner guarantees that runs.back() exists for every run point.
    const size_t first = static_cast<size_t>(std::find(corner.begin(), corner.end(), true) - corner.begin());
    Loop out;
    for (size_t k = 0; k < n && first < n; ++k) {
      const size_t i = (first + k) % n;
      if (corner[i]) {
        out.corners.push_back(loop[i]);
        out.flat.push_back(flat[i]);
        out.runs.emplace_back();
      } else {
        out.runs.back().push_back(loop[i]);
      }
    }
    // A hole with fewer than three corners is dropped on its own.
    if (out.corners.size() >= 3) kept.push_back(std::move(out));
    else if (l == 0) return;  // an outer loop of no area leaves nothing
  }
  if (kept.empty()) return;

  // The corners as one polygon, holes joined to the outer loop; each of its points told by loop and corner.
  std::vector<std::pair<size_t, size_t>> polygon;
  std::vector<carve::geom2d::P2> polygon2;
  if (kept.size() == 1) {
    for (size_t k = 0; k < kept[0].corners.size(); ++k) polygon.emplace_back(0, k);
  } else {
    std::vector<std::vector<carve::geom2d::P2>> flats;
    for (const Loop& loop : kept) flats.push_back(loop.flat);
    // Entries of polygon are (loop, corner) pairs, so each triangle found maps back to its 3D
    // corners and their runs.
    polygon = carve::triangulate::incorporateHolesIntoPolygon(flats);
  }
  for (const auto& [l, k] : polygon) polygon2.push_back(kept[l].flat[k]);
  std::vector<carve::triangulate::tri_idx> found;
  // Three corners need no triangulation.
  if (polygon2.size() == 3) {
    found.emplace_back(0, 1, 2);
  } else {
    carve::triangulate::triangulate(polygon2, found);
    carve::triangulate::improve(polygon2, found);
  }
  // The points of a loop's run between two corners of a triangle, in the triangle's direction.
  auto runBetween = [&](const std::pair<size_t, size_t>& from, const std::pair<size_t, size_t>& to) {
    std::vector<Point> run;
    // Corners of different loops, or corners of one loop that are not neighbours, meet along a
    // diagonal, which carries no run points.
    if (from.first != to.first) return run;
    const Loop& loop = kept[from.first];
    const size_t n = loop.corners.size();
    // The run is taken forward when to follows from, and reversed when from follows to, so that
    // its points always go from from towards to.
    if (to.second == (from.second + 1) % n) {
      run = loop.runs[from.second];
    } else if (from.second == (to.second + 1) % n) {
      run = loop.runs[to.second];
      std::reverse(run.begin(), run.end());
    }
    return run;
  };
  auto add = [&](const Point& a, const Point& b, const Point& c) {
    FaceTriangle triangle{a, b, c};
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    // facing is the triple product ((b - a) x (c - a)) . normal; when it is negative the triangle
    // turns against normal, which swapping two corners fixes.
    const double facing = (u[1] * v[2] - u[2] * v[1]) * normal[0] + (u[2] * v[0] - u[0] * v[2]) * normal[1] +
                          (u[0] * v[1] - u[1] * v[0]) * normal[2];
    if (facing < 0) std::swap(triangle[1], triangle[2]);
    triangles.push_back(triangle);
  };
  for (const auto& t : found) {
    const std::pair<size_t, size_t> ends[3] = {polygon[t.a], polygon[t.b], polygon[t.c]};
    std::vector<Point> sides[3];
    for (size_t e = 0; e < 3; ++e) sides[e] = runBetween(ends[e], ends[(e + 1) % 3]);
    auto cornerAt = [&](size_t e) { return kept[ends[e].first].corners[ends[e].second]; };
    fanOfTriangle({cornerAt(0), cornerAt(1), cornerAt(2)}, sides, add);
  }
}

bool SplitSidesAtCorners(std::vector<std::vector<FaceTriangle>>& faces) {
  using Point = FacePoint;
  std::vector<Point> points;
  for (const auto& triangles : faces)
    for (const FaceTriangle& triangle : triangles) points.insert(points.end(), triangle.begin(), triangle.end());
  // Exact duplicates are removed so that each candidate corner is tested once per side.
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  if (points.empty()) return false;
  Point low = points[0], high = points[0];
  for (const Point& p : points)
    for (size_t k = 0; k < 3; ++k) low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
  // The tolerance is a billionth of the bounding box diagonal: for a 10 m diagonal, 1e-8 m.
  const double tolerance = 1e-9 * std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);

  bool split = false;
  // A side split may leave another side to split: a few rounds, each over the sides not yet met once each way.
  for (int round = 0; round < 4; ++round) {
    // uses counts each directed side over all faces; it is recounted each round because fanning
    // changes the sides.
    std::map<std::pair<Point, Point>, int> uses;
    for (const auto& triangles : faces)
      for (const FaceTriangle& t : triangles)
        for (size_t k = 0; k < 3; ++k) ++uses[{t[k], t[(k + 1) % 3]}];
    auto paired = [&](const Point& a, const Point& b) {
      auto there = uses.find({a, b}), back = uses.find({b, a});
      // A side met exactly once in each direction already meets its neighbour point for point and
      // is not split.
      return there != uses.end() && back != uses.end() && there->second == 1 && back->second == 1;
    };
    // The corners on the side from a to b, in order along it.
    auto cornersOn = [&](const Point& a, const Point& b) {
      std::vector<std::pair<double, Point>> on;
      const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double length = std::hypot(d[0], d[1], d[2]);
      // Sides no longer than the tolerance are not split.
      if (length <= tolerance) return on;
      for (const Point& p : points) {
        const double e[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        const double along = (e[0] * d[0] + e[1] * d[1] + e[2] * d[2]) / length;
        // Points within the tolerance of either end, measured along the side, count as its ends
        // rather than as corners on it.
        if (along <= tolerance || along >= length - tolerance) continue;
        const double off = std::hypot(e[0] - along * d[0] / length, e[1] - along * d[1] / length,
                                      e[2] - along * d[2] / length);
        if (off <= tolerance) on.emplace_back(along, p);
      }
      std::sort(on.begin(), on.end());
      return on;
    };
    bool changed = false;
    for (auto& triangles : faces) {
      std::vector<FaceTriangle> out;
      for (const FaceTriangle& t : triangles) {
        std::vector<Point> sides[3];
        for (size_t k = 0; k < 3; ++k) {
          if (paired(t[k], t[(k + 1) % 3])) continue;
          for (const auto& [along, p] : cornersOn(t[k], t[(k + 1) % 3])) sides[k].push_back(p);
          // changed records any split in this round; with none the rounds stop, otherwise at most
          // four run.
          changed = changed || !sides[k].empty();
        }
        fanOfTriangle(t, sides, [&out](const Point& a, const Point& b, const Point& c) {
          out.push_back(FaceTriangle{a, b, c});
        });
      }
      triangles = std::move(out);
    }
    if (!changed) break;
    split = true;
  }
  return split;
}

bool MeshSetOfFaces(std::vector<std::vector<FaceTriangle>>& faces, std::shared_ptr<carve::mesh::MeshSet<3>>& result) {
  // Sorting the triangles within each face, and then the faces, makes the numbering below
  // independent of storage order.
  for (auto& triangles : faces) std::sort(triangles.begin(), triangles.end());
  faces.erase(std::remove_if(faces.begin(), faces.end(), [](const auto& triangles) { return triangles.empty(); }),
              faces.end());
  std::sort(faces.begin(), faces.end());
  // With no triangles at all, result is cleared and the call counts as a success.
  if (faces.empty()) {
    result.reset();
    return true;
  }
  carve::input::PolyhedronData data;
  std::map<FacePoint, int> numbers;
  auto numberOf = [&](const FacePoint& p) {
    // Points are numbered as first met in this sorted order; the map merges only bit-equal
    // coordinates.
    auto [slot, fresh] = numbers.try_emplace(p, static_cast<int>(data.points.size()));
    if (fresh) data.addVertex(carve::geom::VECTOR(p[0], p[1], p[2]));
    return slot->second;
  };
  for (const auto& triangles : faces)
    for (const auto& triangle : triangles) {
      const int a = numberOf(triangle[0]), b = numberOf(triangle[1]), c = numberOf(triangle[2]);
      // Triangles with two equal corners are left out of the data.
      if (a != b && b != c && a != c) data.addFace(a, b, c);
    }
  std::shared_ptr<carve::mesh::MeshSet<3>> meshes = MakeMeshSet(data);
  // On an open mesh, result keeps its earlier value and false is returned.
  for (const auto* mesh : meshes->meshes)
    if (!mesh->isClosed()) return false;
  result = std::move(meshes);
  return true;
}

}  // namespace IfcFrontEnd
