// IFC++'s steps one for one, so that the meshes come out as IFC++ makes them.
#include "frontend/FaceLists.h"

#include "frontend/ClassSieve.h"
#include "frontend/MeshBuilding.h"
#include "frontend/NotedItems.h"

#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcCartesianPointList3D.h>
#include <ifcpp/IFC4/include/IfcEdge.h>
#include <ifcpp/IFC4/include/IfcEdgeLoop.h>
#include <ifcpp/IFC4/include/IfcFaceOuterBound.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcIndexedPolygonalFaceWithVoids.h>
#include <ifcpp/IFC4/include/IfcOrientedEdge.h>
#include <ifcpp/IFC4/include/IfcPolyLoop.h>
#include <ifcpp/IFC4/include/IfcPolygonalFaceSet.h>
#include <ifcpp/IFC4/include/IfcPositiveInteger.h>
#include <ifcpp/IFC4/include/IfcTriangulatedFaceSet.h>
#include <ifcpp/IFC4/include/IfcVertexPoint.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>

namespace IfcFrontEnd {

namespace {

double rounded(double value) { return round(value * ROUND_POLY_COORDINATES_UP) * ROUND_POLY_COORDINATES_DOWN; }

std::uint64_t bitsOf(double value) {
  if (value == 0) value = 0;  // -0 and 0 are one key, as IFC++'s trees compare them
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

size_t PointNumbers::KeyHash::operator()(const Key& key) const {
  std::uint64_t hash = bitsOf(key.x) * 0x9E3779B97F4A7C15ull;
  hash = (hash ^ (hash >> 29) ^ bitsOf(key.y)) * 0xBF58476D1CE4E5B9ull;
  hash = (hash ^ (hash >> 31) ^ bitsOf(key.z)) * 0x94D049BB133111EBull;
  return static_cast<size_t>(hash ^ (hash >> 32));
}

size_t PointNumbers::add(const vec3& point) {
  if (trees_) return cache_.addPoint(point);
  const Key key{rounded(point.x), rounded(point.y), rounded(point.z)};
  if (std::isnan(key.x) || std::isnan(key.y) || std::isnan(key.z)) {
    // The trees as PolyInputCache3D::addPoint would have grown them from the same points.
    for (const auto& [added, number] : order_) {
      auto& ys = cache_.m_existing_vertices_coords.insert(std::make_pair(added.x, std::map<double, std::map<double, size_t>>())).first->second;
      auto& zs = ys.insert(std::make_pair(added.y, std::map<double, size_t>())).first->second;
      zs[added.z] = number;
    }
    trees_ = true;
    return cache_.addPoint(point);
  }
  Slot& slot = slotOf(key);
  if (!slot.used) {
    slot = Slot{key, static_cast<size_t>(cache_.m_poly_data->addVertex(point)), true};
    ++used_;
    order_.emplace_back(key, slot.number);
  }
  return slot.number;
}

PointNumbers::Slot& PointNumbers::slotOf(const Key& key) {
  if (2 * (used_ + 1) > numbers_.size()) {
    std::vector<Slot> old(std::max<size_t>(64, 2 * numbers_.size()), Slot{Key{0, 0, 0}, 0, false});
    old.swap(numbers_);
    const size_t mask = numbers_.size() - 1;
    for (const Slot& slot : old) {
      if (!slot.used) continue;
      size_t at = KeyHash()(slot.key) & mask;
      while (numbers_[at].used) at = (at + 1) & mask;
      numbers_[at] = slot;
    }
  }
  const size_t mask = numbers_.size() - 1;
  size_t at = KeyHash()(key) & mask;
  while (numbers_[at].used && !(numbers_[at].key == key)) at = (at + 1) & mask;
  return numbers_[at];
}

namespace {

using Loop3 = std::vector<vec3>;
using Loop2 = std::vector<vec2>;

// What Sweeper::createTriangulated3DFace does with one face's bounds, the first its outer one.
void triangulateFace(Sweeper& sweeper, const Loop3* first, size_t count, BuildingEntity* entity, PointNumbers& points,
                     carve::input::PolyhedronData& polyhedron) {
  struct {
    const Loop3 *first, *last;
    const Loop3* begin() const { return first; }
    const Loop3* end() const { return last; }
    size_t size() const { return static_cast<size_t>(last - first); }
  } bounds{first, first + count};
  const char* const function = "createTriangulated3DFace";
  std::vector<Loop2> loops2d;
  std::vector<Loop3> loops3d;
  bool reversed = false;
  bool smallLoop = false;
  GeomUtils::ProjectionPlane plane = GeomUtils::UNDEFINED;

  for (auto bound = bounds.begin(); bound != bounds.end(); ++bound) {
    const Loop3& loop = *bound;
    if (loop.size() < 3) {
      if (bound == bounds.begin()) break;
      continue;
    }

    if (loop.size() == 3 && bounds.size() == 1) {
      size_t corners[3];
      for (size_t i = 0; i < 3; ++i) corners[i] = points.add(loop[i]);
      polyhedron.addFace(corners[0], corners[1], corners[2]);
      continue;
    }

    const carve::geom3d::Vector normal = GeomUtils::computePolygonNormal(loop);
    if (bound == bounds.begin()) {
      const double nx = std::abs(normal.x), ny = std::abs(normal.y), nz = std::abs(normal.z);
      if (nz > nx && nz >= ny) {
        plane = GeomUtils::XY_PLANE;
      } else if (nx >= ny && nx >= nz) {
        plane = GeomUtils::YZ_PLANE;
      } else if (ny > nx && ny >= nz) {
        plane = GeomUtils::XZ_PLANE;
      } else {
        std::stringstream error;
        error << "unable to project to plane: nx" << nx << " ny " << ny << " nz " << nz << std::endl;
        sweeper.messageCallback(error.str().c_str(), StatusCallback::MESSAGE_TYPE_WARNING, function, entity);
        continue;
      }
    }

    // The face projected on the plane it is most nearly parallel to.
    Loop2 path2d;
    Loop3 path3d(loop);
    path2d.reserve(loop.size());
    for (const vec3& point : loop) {
      if (plane == GeomUtils::XY_PLANE) path2d.push_back(carve::geom::VECTOR(point.x, point.y));
      else if (plane == GeomUtils::YZ_PLANE) path2d.push_back(carve::geom::VECTOR(point.y, point.z));
      else if (plane == GeomUtils::XZ_PLANE) path2d.push_back(carve::geom::VECTOR(point.x, point.z));
    }

    if (loop.size() == 4 && bounds.size() == 1 &&
        carve::geom2d::quadIsConvex(path2d[0], path2d[1], path2d[2], path2d[3])) {
      size_t corners[4];
      for (size_t i = 0; i < 4; ++i) corners[i] = points.add(loop[i]);
      polyhedron.addFace(corners[0], corners[1], corners[2]);
      polyhedron.addFace(corners[2], corners[3], corners[0]);
      continue;
    }

    // The outer bound turns counterclockwise in the plane, the others clockwise.
    const carve::geom3d::Vector normal2d = GeomUtils::computePolygon2DNormal(path2d);
    if (bound == bounds.begin() ? normal2d.z < 0 : normal2d.z > 0) {
      std::reverse(path2d.begin(), path2d.end());
      std::reverse(path3d.begin(), path3d.end());
      if (bound == bounds.begin()) reversed = true;
    }
    if (path2d.size() < 3) continue;
    if (std::abs(carve::geom2d::signedArea(path2d)) < 1.e-10) {
      smallLoop = true;
      continue;
    }
    loops2d.push_back(std::move(path2d));
    loops3d.push_back(std::move(path3d));
  }

  if (smallLoop) {
    std::stringstream error;
    error << "abs( signed_area ) < 1.e-10";
    sweeper.messageCallback(error.str().c_str(), StatusCallback::MESSAGE_TYPE_MINOR_WARNING, function, entity);
  }
  if (loops2d.empty()) return;

  Loop2 merged2d;
  Loop3 merged3d;
  std::vector<carve::triangulate::tri_idx> triangles;
  try {
    const std::vector<std::pair<size_t, size_t>> merged = carve::triangulate::incorporateHolesIntoPolygon(loops2d);
    merged2d.reserve(merged.size());
    merged3d.reserve(merged.size());
    for (const auto& [loop, index] : merged) {
      merged2d.push_back(loops2d[loop][index]);
      merged3d.push_back(loops3d[loop][index]);
    }
    carve::triangulate::triangulate(merged2d, triangles);
    carve::triangulate::improve(merged2d, triangles);
  } catch (...) {
    sweeper.messageCallback("carve::triangulate::incorporateHolesIntoPolygon failed ", StatusCallback::MESSAGE_TYPE_WARNING,
                            function, entity);
    return;
  }

  // The points merged with those of earlier faces at the same place.
  std::vector<size_t> numbers(merged3d.size());
  for (size_t i = 0; i < merged3d.size(); ++i) numbers[i] = points.add(merged3d[i]);
  auto number = [&](size_t corner) { return corner < numbers.size() ? numbers[corner] : 0; };
  for (const carve::triangulate::tri_idx& triangle : triangles) {
    const size_t a = number(triangle.a), b = number(triangle.b), c = number(triangle.c);
    if (a == b || a == c || b == c) continue;
    if (reversed) polyhedron.addFace(a, c, b);
    else polyhedron.addFace(a, b, c);
  }
}

// The points of an edge loop, which CurveConverter::convertIfcLoop leaves to do: the loop's vertices in the order
// its oriented edges run, each edge from its start, converted as the points of a poly loop are. None where a vertex
// is not a cartesian point.
void convertEdgeLoop(const CurveConverter& curves, const IfcEdgeLoop& edges, Loop3& points) {
  auto loop = std::make_shared<IfcPolyLoop>();
  for (const shared_ptr<IfcOrientedEdge>& oriented : edges.m_EdgeList) {
    const IfcEdge* edge = oriented ? oriented->m_EdgeElement.get() : nullptr;
    if (!edge) return;
    const bool forward = !oriented->m_Orientation || oriented->m_Orientation->m_value;
    auto vertex = dynamic_cast<const IfcVertexPoint*>((forward ? edge->m_EdgeStart : edge->m_EdgeEnd).get());
    auto point = vertex ? dynamic_pointer_cast<IfcCartesianPoint>(vertex->m_VertexGeometry) : nullptr;
    if (!point) return;
    loop->m_Polygon.push_back(point);
  }
  curves.convertIfcLoop(loop, points);
}

// The area a poly loop encloses, from its points as the file gives them (zero where one is unreadable).
double areaOf(const IfcPolyLoop& loop) {
  std::vector<std::array<double, 3>> corners;
  for (const shared_ptr<IfcCartesianPoint>& point : loop.m_Polygon) {
    std::array<double, 3> corner{0, 0, 0};
    const auto& coordinates = point ? point->m_Coordinates : std::vector<shared_ptr<IfcLengthMeasure>>();
    if (coordinates.size() < 2) return 0;
    for (size_t k = 0; k < coordinates.size() && k < 3; ++k) {
      if (!coordinates[k]) return 0;
      corner[k] = coordinates[k]->m_value;
    }
    corners.push_back(corner);
  }
  double normal[3] = {0, 0, 0};
  for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
    const auto &a = corners[j], &b = corners[i];
    normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
    normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
    normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  return std::hypot(normal[0], normal[1], normal[2]) / 2;
}

// Which of a face's bounds is its outer one: the one the file marks as such, else the one enclosing the largest
// area (a face need not mark it, nor list it first).
size_t outerBoundOf(const std::vector<shared_ptr<IfcFaceBound>>& bounds) {
  for (size_t at = 0; at < bounds.size(); ++at)
    if (dynamic_cast<const IfcFaceOuterBound*>(bounds[at].get())) return at;
  size_t largest = 0;
  double most = -1;
  for (size_t at = 0; at < bounds.size(); ++at) {
    auto loop = bounds[at] ? dynamic_cast<const IfcPolyLoop*>(bounds[at]->m_Bound.get()) : nullptr;
    if (!loop) continue;
    const double area = areaOf(*loop);
    if (area > most) most = area, largest = at;
  }
  return largest;
}

}  // namespace

void ConvertFaceList(FaceConverter& converter, const std::vector<shared_ptr<IfcFace>>& faces,
                     const shared_ptr<ItemShapeData>& item, FaceConverter::ShellType shell, NotedItems* leftOut) {
  PolyInputCache3D cache;
  PointNumbers points(cache);
  BuildingEntity* reported = nullptr;
  std::vector<Loop3> bounds;  // kept from face to face with what they hold, bounds[0, count) the face's
  for (const shared_ptr<IfcFace>& face : faces) {
    if (!face) continue;
    const std::vector<shared_ptr<IfcFaceBound>>& faceBounds = face->m_Bounds;
    reported = face.get();
    // The outer bound is triangulated first, the others as its holes, in whatever order the file lists them.
    const size_t outerAt = faceBounds.size() > 1 ? outerBoundOf(faceBounds) : 0;
    size_t count = 0, outer = std::string::npos;
    bool lost = faceBounds.empty(), outerLost = false;
    for (size_t at = 0; at < faceBounds.size(); ++at) {
      const shared_ptr<IfcFaceBound>& bound = faceBounds[at];
      if (!bound) continue;
      const shared_ptr<IfcLoop>& loop = bound->m_Bound;
      if (!loop) {
        lost = true;
        if ((outerLost = at == outerAt)) break;
        continue;
      }
      if (count == bounds.size()) bounds.emplace_back();
      Loop3& points3d = bounds[count];
      points3d.clear();
      converter.m_curve_converter->convertIfcLoop(loop, points3d);
      if (points3d.size() < 3)
        if (auto edges = dynamic_cast<const IfcEdgeLoop*>(loop.get()))
          convertEdgeLoop(*converter.m_curve_converter, *edges, points3d);
      if (points3d.size() < 3) {
        lost = true;
        if ((outerLost = at == outerAt)) break;
        continue;
      }
      if (bound->m_Orientation && !bound->m_Orientation->m_value) std::reverse(points3d.begin(), points3d.end());
      if (at == outerAt) outer = count;
      ++count;
    }
    if (outerLost) count = 0;
    else if (outer != std::string::npos && outer > 0)
      std::rotate(bounds.begin(), bounds.begin() + static_cast<std::ptrdiff_t>(outer),
                  bounds.begin() + static_cast<std::ptrdiff_t>(outer + 1));
    if (lost && leftOut) leftOut->add(face->m_entity_id);
    triangulateFace(*converter.m_sweeper, bounds.data(), count, reported, points, *cache.m_poly_data);
  }

  // A list of faces may be a closed or an open shell.
  if (shell == FaceConverter::SHELL_TYPE_UNKONWN) {
    AddOpenOrClosedPolyhedron(*item, *cache.m_poly_data);
  } else if (shell == FaceConverter::OPEN_SHELL) {
    AddOpenPolyhedron(*item, *cache.m_poly_data);
  } else if (shell == FaceConverter::CLOSED_SHELL) {
    try {
      AddClosedPolyhedron(*item, *cache.m_poly_data);
    } catch (BuildingException& e) {
      // Not closed: kept as an open mesh.
      converter.messageCallback(e.what(), StatusCallback::MESSAGE_TYPE_MINOR_WARNING, "", reported);
    }
  }
}

namespace {

using Indices = std::vector<shared_ptr<IfcPositiveInteger>>;

// The corners of a face (or a hole) as numbers of the points, through the point index map when there is one;
// false when one is outside the points.
bool cornersOf(const Indices& indices, const Indices& pnIndex, size_t pointCount, std::vector<int>& corners) {
  corners.clear();
  for (const shared_ptr<IfcPositiveInteger>& index : indices) {
    if (!index) return false;
    long long value = index->m_value;
    if (!pnIndex.empty()) {
      if (value < 1 || static_cast<size_t>(value) > pnIndex.size() || !pnIndex[static_cast<size_t>(value) - 1])
        return false;
      value = pnIndex[static_cast<size_t>(value) - 1]->m_value;
    }
    if (value < 1 || static_cast<size_t>(value) > pointCount) return false;
    corners.push_back(static_cast<int>(value - 1));
  }
  return true;
}

// A loop of a polygonal face as numbers of the points, a point repeated at once taken once; false when an index
// is outside the points or fewer than three points are left (carve cannot stitch such a loop to its neighbours).
bool loopOf(const Indices& indices, const Indices& pnIndex, size_t pointCount, std::vector<int>& corners) {
  if (!cornersOf(indices, pnIndex, pointCount, corners)) return false;
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  while (corners.size() > 1 && corners.front() == corners.back()) corners.pop_back();
  return corners.size() >= 3;
}

// A flat face with holes, turned as its outline runs: the loops projected on the plane the face is most nearly
// parallel to, the outline turned left and the holes right there, joined and ear-clipped by carve into triangles;
// where carve cannot, or its triangles do not cover the face once (loops that cross or share points), one polygon
// as IFC++ makes it.
void addFaceWithHoles(const std::vector<int>& outline, const std::vector<std::vector<int>>& holes,
                      carve::input::PolyhedronData& data) {
  const std::vector<vec3>& points = data.points;
  Loop3 outline3d;
  for (int corner : outline) outline3d.push_back(points[static_cast<size_t>(corner)]);
  const carve::geom3d::Vector normal = GeomUtils::computePolygonNormal(outline3d);
  const double nx = std::abs(normal.x), ny = std::abs(normal.y), nz = std::abs(normal.z);
  const int across = nz >= nx && nz >= ny ? 2 : nx >= ny ? 0 : 1;
  auto flat = [&](const std::vector<int>& loop) {
    Loop2 out;
    for (int corner : loop) {
      const vec3& p = points[static_cast<size_t>(corner)];
      out.push_back(across == 2 ? carve::geom::VECTOR(p.x, p.y) : across == 0 ? carve::geom::VECTOR(p.y, p.z)
                                                                               : carve::geom::VECTOR(p.x, p.z));
    }
    return out;
  };
  std::vector<Loop2> loops2d{flat(outline)};
  std::vector<std::vector<int>> loops{outline};
  const bool reversed = GeomUtils::computePolygon2DNormal(loops2d[0]).z < 0;
  for (const std::vector<int>& hole : holes) {
    loops2d.push_back(flat(hole));
    loops.push_back(hole);
  }
  // Each loop turned as carve wants it: the outline left, the holes right.
  for (size_t l = 0; l < loops.size(); ++l)
    if ((GeomUtils::computePolygon2DNormal(loops2d[l]).z < 0) == (l == 0)) {
      std::reverse(loops2d[l].begin(), loops2d[l].end());
      std::reverse(loops[l].begin(), loops[l].end());
    }
  std::vector<carve::triangulate::tri_idx> triangles;
  std::vector<std::pair<size_t, size_t>> merged;
  std::vector<std::array<int, 3>> made;
  try {
    merged = carve::triangulate::incorporateHolesIntoPolygon(loops2d);
    Loop2 merged2d;
    for (const auto& [loop, index] : merged) merged2d.push_back(loops2d[loop][index]);
    carve::triangulate::triangulate(merged2d, triangles);
    carve::triangulate::improve(merged2d, triangles);
    auto corner = [&](size_t at) { return loops[merged[at].first][merged[at].second]; };
    for (const carve::triangulate::tri_idx& triangle : triangles) {
      const int a = corner(triangle.a), b = corner(triangle.b), c = corner(triangle.c);
      if (a != b && a != c && b != c) made.push_back({a, b, c});
    }
    // The triangles must cover the face once: each loop's sides met once as the loop runs, the others once each
    // way. Loops that share points or cross give no such cover.
    std::map<std::pair<int, int>, int> sides;
    for (const auto& t : made)
      for (size_t k = 0; k < 3; ++k) ++sides[{t[k], t[(k + 1) % 3]}];
    for (const std::vector<int>& loop : loops)
      for (size_t i = 0; i < loop.size(); ++i)
        if (--sides[{loop[i], loop[(i + 1) % loop.size()]}] != 0 || sides.count({loop[(i + 1) % loop.size()], loop[i]}))
          throw std::runtime_error("loops that do not bound one face");
    for (const auto& [side, count] : sides) {
      const auto back = sides.find({side.second, side.first});
      if (count != 0 && (count != 1 || back == sides.end() || back->second != 1))
        throw std::runtime_error("triangles that do not cover the face once");
    }
  } catch (...) {
    // As IFC++ joins them: each hole, as the file runs it, appended after the outline turned to start at its
    // corner nearest the hole, and the hole's first point and the outline's last repeated.
    std::vector<int> polygon = outline;
    for (std::vector<int> hole : holes) {
      size_t from = 0, to = 0;
      double nearest = std::numeric_limits<double>::max();
      for (size_t i = 0; i < polygon.size(); ++i)
        for (size_t j = 0; j < hole.size(); ++j) {
          const double distance = (points[static_cast<size_t>(hole[j])] - points[static_cast<size_t>(polygon[i])]).length2();
          if (distance < nearest) nearest = distance, from = i, to = j;
        }
      std::rotate(polygon.begin(), polygon.begin() + static_cast<std::ptrdiff_t>(from), polygon.end());
      std::rotate(hole.begin(), hole.begin() + static_cast<std::ptrdiff_t>(to), hole.end());
      hole.push_back(hole.front());
      hole.push_back(polygon.back());
      polygon.insert(polygon.end(), hole.begin(), hole.end());
    }
    data.addFace(polygon.begin(), polygon.end());
    return;
  }
  for (const auto& [a, b, c] : made) {
    if (reversed) data.addFace(a, c, b);
    else data.addFace(a, b, c);
  }
}

}  // namespace

void ConvertPolygonalFaces(const IfcPolygonalFaceSet& faceSet, size_t coordinates, carve::input::PolyhedronData& data) {
  ClassSieve<IfcIndexedPolygonalFaceWithVoids> withVoidsOf;
  std::vector<int> outline, hole;
  std::vector<std::vector<int>> holes;
  for (const shared_ptr<IfcIndexedPolygonalFace>& face : faceSet.m_Faces) {
    if (!face || !loopOf(face->m_CoordIndex, faceSet.m_PnIndex, coordinates, outline)) continue;
    holes.clear();
    if (auto withVoids = withVoidsOf(face.get()))
      for (const Indices& inner : withVoids->m_InnerCoordIndices)
        if (loopOf(inner, faceSet.m_PnIndex, coordinates, hole)) holes.push_back(hole);
    if (holes.empty()) data.addFace(outline.begin(), outline.end());
    else addFaceWithHoles(outline, holes, data);
  }
}

void NoteUnusableIndexedFaces(const IfcTessellatedFaceSet& faceSet, NotedItems& leftOut) {
  // Without points IFC++ draws nothing of the set, which is told as an item without a shape.
  if (!faceSet.m_Coordinates) return;
  const size_t pointCount = faceSet.m_Coordinates->m_CoordList.size();
  if (auto polygons = dynamic_cast<const IfcPolygonalFaceSet*>(&faceSet)) {
    const Indices& pnIndex = polygons->m_PnIndex;
    ClassSieve<IfcIndexedPolygonalFaceWithVoids> withVoidsOf;
    std::vector<int> corners;
    for (const shared_ptr<IfcIndexedPolygonalFace>& face : polygons->m_Faces) {
      if (!face) continue;
      bool usable = loopOf(face->m_CoordIndex, pnIndex, pointCount, corners);
      if (auto withVoids = withVoidsOf(face.get()))
        for (const Indices& hole : withVoids->m_InnerCoordIndices)
          usable = usable && loopOf(hole, pnIndex, pointCount, corners);
      if (!usable) leftOut.add(face->m_entity_id);
    }
  } else if (auto triangles = dynamic_cast<const IfcTriangulatedFaceSet*>(&faceSet)) {
    std::vector<int> corners;
    for (const Indices& triangle : triangles->m_CoordIndex)
      if (triangle.size() != 3 || !cornersOf(triangle, triangles->m_PnIndex, pointCount, corners))
        return leftOut.add(triangles->m_entity_id);
  }
}

size_t PolygonalFaceIndices(const IfcPolygonalFaceSet& faceSet) {
  size_t count = 0;
  ClassSieve<IfcIndexedPolygonalFaceWithVoids> withVoidsOf;
  for (const shared_ptr<IfcIndexedPolygonalFace>& face : faceSet.m_Faces) {
    if (!face) continue;
    size_t corners = face->m_CoordIndex.size(), holes = 0;
    if (auto withVoids = withVoidsOf(face.get()))
      for (const Indices& hole : withVoids->m_InnerCoordIndices) corners += hole.size(), ++holes;
    // A face with holes comes as triangles: as many as its corners and twice its holes, less two.
    count += holes ? 4 * (corners + 2 * holes) : corners + 1;
  }
  return count;
}

}  // namespace IfcFrontEnd
