// IFC++'s steps one for one, so that the meshes come out as IFC++ makes them.
#include "frontend/Extrusions.h"

#include <ifcpp/IFC4/include/IfcArbitraryProfileDefWithVoids.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcProfileDef.h>
#include <ifcpp/IFC4/include/IfcReal.h>

#include "frontend/MeshBuilding.h"
#include "frontend/NotedItems.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace IfcFrontEnd {

namespace {

// What Sweeper::extrude does: the profile's loops triangulated for the caps, their points at both ends, a side of
// two triangles for every edge of every loop.
void extrude(Sweeper& sweeper, const std::vector<std::vector<vec2>>& profile, const vec3& extrusion, BuildingEntity* entity,
             ItemShapeData& into) {
  const char* const function = "extrude";
  if (profile.empty()) {
    sweeper.messageCallback("profile_paths.size() == 0", StatusCallback::MESSAGE_TYPE_WARNING, function, entity);
    return;
  }
  std::vector<int> capFaces;
  std::vector<std::vector<vec2>> loops;
  sweeper.triangulateLoops(profile, loops, capFaces, entity);

  size_t count = 0;  // the points of all loops
  for (const std::vector<vec2>& loop : loops) count += loop.size();
  carve::input::PolyhedronData polyhedron;
  polyhedron.points.resize(2 * count);
  std::vector<vec3>& points = polyhedron.points;
  size_t next = 0;
  for (const std::vector<vec2>& loop : loops)
    for (const vec2& point : loop) {
      points[next] = carve::geom::VECTOR(point.x, point.y, 0);
      points[next + count] = carve::geom::VECTOR(point.x, point.y, 0) + extrusion;
      ++next;
    }

  bool flip = false;
  if (!loops.empty()) flip = dot(extrusion, GeomUtils::computePolygon2DNormal(loops[0])) < 0;

  auto invalid = [&] {
    sweeper.messageCallback("invalid triangle index", StatusCallback::MESSAGE_TYPE_WARNING, function, entity);
  };
  const size_t pointCount = points.size();
  size_t offset = 0;
  for (const std::vector<vec2>& loop : loops) {
    for (size_t j = 0; j < loop.size(); ++j) {
      const size_t a = j + offset;
      const size_t b = j == loop.size() - 1 ? a + 1 - loop.size() : a + 1;
      const size_t aUp = a + count, bUp = b + count;
      if (a >= pointCount || b >= pointCount || aUp >= pointCount || bUp >= pointCount) {
        invalid();
        continue;
      }
      const int ia = static_cast<int>(a), ib = static_cast<int>(b), iaUp = static_cast<int>(aUp), ibUp = static_cast<int>(bUp);
      if (flip) {
        polyhedron.addFace(ia, ibUp, ib);
        polyhedron.addFace(ibUp, ia, iaUp);
      } else {
        polyhedron.addFace(ia, ib, ibUp);
        polyhedron.addFace(ibUp, iaUp, ia);
      }
    }
    offset += loop.size();
  }

  // The caps: each triangle at the start and, turned the other way, at the end.
  for (size_t i = 0; i < capFaces.size(); ++i) {
    const size_t corners = static_cast<size_t>(capFaces[i]);
    if (i + corners >= capFaces.size()) {
      sweeper.messageCallback("ii + num_face_vertices >= face_indexes.size()", StatusCallback::MESSAGE_TYPE_WARNING, function, entity);
      break;
    }
    if (corners == 3) {
      const size_t a = static_cast<size_t>(capFaces[i + 1]), b = static_cast<size_t>(capFaces[i + 2]),
                   c = static_cast<size_t>(capFaces[i + 3]);
      if (a < pointCount && b < pointCount && c < pointCount) {
        if (flip) polyhedron.addFace(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c));
        else polyhedron.addFace(static_cast<int>(a), static_cast<int>(c), static_cast<int>(b));
      } else {
        invalid();
      }
      const size_t shift = pointCount - count;
      const size_t aEnd = a + shift, bEnd = b + shift, cEnd = c + shift;
      if (aEnd < pointCount && bEnd < pointCount && cEnd < pointCount) {
        if (flip) polyhedron.addFace(static_cast<int>(aEnd), static_cast<int>(cEnd), static_cast<int>(bEnd));
        else polyhedron.addFace(static_cast<int>(aEnd), static_cast<int>(bEnd), static_cast<int>(cEnd));
      } else {
        invalid();
      }
    } else if (corners != 1 && corners != 2) {
      sweeper.messageCallback("num_face_vertices != 3", StatusCallback::MESSAGE_TYPE_WARNING, function, entity);
    }
    i += corners;
  }

  try {
    AddClosedPolyhedron(into, polyhedron);
  } catch (BuildingException& e) {
    sweeper.messageCallback(e.what(), StatusCallback::MESSAGE_TYPE_WARNING, "", entity);
  }
}

// Whether each curve of the profile gave a loop of three points or more: ProfileConverter leaves out a curve that
// gives no point (a hole then stands first, as the outline), and the sweep a loop of fewer.
bool loopsComplete(const IfcProfileDef& profile, const std::vector<std::vector<vec2>>& loops) {
  if (loops.empty()) return false;
  for (const std::vector<vec2>& loop : loops)
    if (loop.size() < 3) return false;
  // Told by the class's name, which no class derives from: a failed cast for every extrusion costs.
  if (profile.className() != std::string_view("IfcArbitraryProfileDefWithVoids")) return true;
  return loops.size() == 1 + static_cast<const IfcArbitraryProfileDefWithVoids&>(profile).m_InnerCurves.size();
}

// Where a point lies against a loop: 1 inside, -1 outside, 0 on it (within tolerance).
int sideOf(const vec2& point, const std::vector<vec2>& loop, double tolerance) {
  bool in = false;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const vec2 &a = loop[j], &b = loop[i];
    const vec2 along = b - a, to = point - a;
    const double length2 = along.x * along.x + along.y * along.y;
    const double t = length2 > 0 ? std::clamp((to.x * along.x + to.y * along.y) / length2, 0.0, 1.0) : 0.0;
    if (std::hypot(to.x - t * along.x, to.y - t * along.y) <= tolerance) return 0;
    if ((a.y > point.y) != (b.y > point.y) && point.x < a.x + (point.y - a.y) / (b.y - a.y) * along.x) in = !in;
  }
  return in ? 1 : -1;
}

struct LoopBox {
  double area;  // unsigned
  vec2 low, high;
};

// Whether loop a lies inside loop b: none of its points outside, and one inside (or, all on b, its centre).
bool liesInside(const std::vector<vec2>& a, const LoopBox& boxA, const std::vector<vec2>& b, const LoopBox& boxB,
                double tolerance) {
  if (boxA.area >= boxB.area) return false;
  if (boxA.low.x < boxB.low.x - tolerance || boxA.low.y < boxB.low.y - tolerance ||
      boxA.high.x > boxB.high.x + tolerance || boxA.high.y > boxB.high.y + tolerance)
    return false;
  bool inside = false;
  vec2 centre = carve::geom::VECTOR(0.0, 0.0);
  for (const vec2& point : a) {
    const int side = sideOf(point, b, tolerance);
    if (side < 0) return false;
    inside = inside || side > 0;
    centre = centre + point / static_cast<double>(a.size());
  }
  return inside || sideOf(centre, b, tolerance) > 0;
}

// The profile's loops as regions, each an outline followed by the holes straight inside it: a profile made of
// several (a composite one, or one whose outline the file lists after a hole) is swept region by region, where
// IFC++ would take every loop after the first for a hole of the first. Loops in no other are outlines, loops in
// an outline its holes, loops in a hole islands, and so on; the order of the file is kept within each rank.
std::vector<std::vector<std::vector<vec2>>> regionsOf(const std::vector<std::vector<vec2>>& loops) {
  std::vector<std::vector<std::vector<vec2>>> regions;
  std::vector<LoopBox> boxes;
  double size = 0;
  for (const std::vector<vec2>& loop : loops) {
    if (loop.size() < 3) return {loops};  // a curve, swept as IFC++ sweeps it
    LoopBox box{std::abs(carve::geom2d::signedArea(loop)), loop[0], loop[0]};
    for (const vec2& point : loop) {
      box.low = carve::geom::VECTOR(std::min(box.low.x, point.x), std::min(box.low.y, point.y));
      box.high = carve::geom::VECTOR(std::max(box.high.x, point.x), std::max(box.high.y, point.y));
    }
    size = std::max({size, box.high.x - box.low.x, box.high.y - box.low.y});
    boxes.push_back(box);
  }
  const double tolerance = 1e-9 * size;
  const size_t n = loops.size();
  std::vector<std::vector<bool>> within(n, std::vector<bool>(n, false));
  std::vector<size_t> depth(n, 0);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      if (i != j && liesInside(loops[i], boxes[i], loops[j], boxes[j], tolerance)) within[i][j] = true, ++depth[i];
  std::vector<size_t> regionOf(n, n);
  for (size_t i = 0; i < n; ++i)
    if (depth[i] % 2 == 0) regionOf[i] = regions.size(), regions.push_back({loops[i]});
  for (size_t i = 0; i < n; ++i) {
    if (depth[i] % 2 == 0) continue;
    size_t owner = n;  // the least outline around the hole
    for (size_t j = 0; j < n; ++j)
      if (within[i][j] && depth[j] + 1 == depth[i] && (owner == n || boxes[j].area < boxes[owner].area)) owner = j;
    if (owner < n) regions[regionOf[owner]].push_back(loops[i]);
  }
  return regions;
}

}  // namespace

void ConvertExtrudedAreaSolid(SolidModelConverter& solids, const shared_ptr<IfcExtrudedAreaSolid>& solid,
                              const shared_ptr<ItemShapeData>& into, NotedItems* incomplete) {
  if (!solid->m_SweptArea) {
    solids.messageCallback("SweptArea not valid", StatusCallback::MESSAGE_TYPE_ERROR, "convertIfcSolidModel", solid.get());
    return;
  }
  auto item = std::make_shared<ItemShapeData>();
  shared_ptr<TransformData> position;
  if (solid->m_Position) {
    shared_ptr<IfcAxis2Placement3D> placement = solid->m_Position;
    solids.m_curve_converter->getPlcamentConverter()->convertIfcAxis2Placement3D(placement, position);
  }

  // What convertIfcExtrudedAreaSolid does.
  const char* const function = "convertIfcExtrudedAreaSolid";
  [&] {
    if (!solid->m_ExtrudedDirection) {
      solids.messageCallback("Invalid ExtrudedDirection", StatusCallback::MESSAGE_TYPE_WARNING, function, solid.get());
      return;
    }
    if (!solid->m_Depth) {
      solids.messageCallback("Invalid Depth", StatusCallback::MESSAGE_TYPE_WARNING, function, solid.get());
      return;
    }
    const double lengthFactor = solids.m_point_converter->getUnitConverter()->getLengthInMeterFactor();
    const double depth = solid->m_Depth->m_value * lengthFactor;
    vec3 extrusion = carve::geom::VECTOR(0.0, 0.0, 0.0);
    const std::vector<shared_ptr<IfcReal>>& direction = solid->m_ExtrudedDirection->m_DirectionRatios;
    if (GeomUtils::allPointersValid(direction)) {
      if (direction.size() > 2)
        extrusion = carve::geom::VECTOR(direction[0]->m_value * depth, direction[1]->m_value * depth, direction[2]->m_value * depth);
      else if (direction.size() > 1)
        extrusion = carve::geom::VECTOR(direction[0]->m_value * depth, direction[1]->m_value * depth, 0);
    }
    // No depth makes no solid, as no width of the profile makes none: IFC++ would hand over a flat one.
    if (extrusion.length2() == 0.0) return;
    // The depth is measured along the direction, whatever length the file gives it (IFC++ scaled the depth by it).
    const double length = extrusion.length() / std::abs(depth);
    if (length > 0 && std::isfinite(length) && std::abs(length - 1) > 1e-12) extrusion = extrusion / length;
    shared_ptr<IfcProfileDef> area = solid->m_SweptArea;
    shared_ptr<ProfileConverter> profile = solids.m_profile_cache->getProfileConverter(area);
    profile->simplifyPaths();
    const std::vector<std::vector<vec2>>& paths = profile->getCoordinates();
    if (incomplete && !loopsComplete(*area, paths)) incomplete->add(area->m_entity_id);
    if (paths.empty()) return;
    if (paths.size() == 1) return extrude(*solids.m_sweeper, paths, extrusion, solid.get(), *item);
    for (const std::vector<std::vector<vec2>>& region : regionsOf(paths))
      extrude(*solids.m_sweeper, region, extrusion, solid.get(), *item);
  }();

  into->addItemData(item);
  if (position && !GeomUtils::isMatrixIdentity(position->m_matrix)) {
    thread_local std::vector<vec3> points;
    TransformItem(*into, position->m_matrix, points);
  }
}

}  // namespace IfcFrontEnd
