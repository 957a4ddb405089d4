// IFC++'s steps one for one, so that the meshes come out as IFC++ makes them.
#include "frontend/Extrusions.h"

#include <ifcpp/IFC4/include/IfcArbitraryProfileDefWithVoids.h>
#include <ifcpp/IFC4/include/IfcAxis1Placement.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcProfileDef.h>
#include <ifcpp/IFC4/include/IfcPlaneAngleMeasure.h>
#include <ifcpp/IFC4/include/IfcReal.h>

#include "frontend/MeshBuilding.h"
#include "frontend/NotedItems.h"
#include "frontend/ProfileRegions.h"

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

// The solid's position, read before its profile as convertIfcSolidModel reads it.
shared_ptr<TransformData> positionOf(SolidModelConverter& solids, const IfcSweptAreaSolid& solid) {
  shared_ptr<TransformData> position;
  if (solid.m_Position) {
    shared_ptr<IfcAxis2Placement3D> placement = solid.m_Position;
    solids.m_curve_converter->getPlcamentConverter()->convertIfcAxis2Placement3D(placement, position);
  }
  return position;
}

// The solid's meshes added to into, moved to the solid's position as convertIfcSolidModel moves them.
void addPlaced(const shared_ptr<TransformData>& position, const shared_ptr<ItemShapeData>& item,
               const shared_ptr<ItemShapeData>& into) {
  into->addItemData(item);
  if (position && !GeomUtils::isMatrixIdentity(position->m_matrix)) {
    thread_local std::vector<vec3> points;
    TransformItem(*into, position->m_matrix, points);
  }
}

}  // namespace

void ConvertExtrudedAreaSolid(SolidModelConverter& solids, const shared_ptr<IfcExtrudedAreaSolid>& solid,
                              const shared_ptr<ItemShapeData>& into, NotedItems* incomplete) {
  if (!solid->m_SweptArea) {
    solids.messageCallback("SweptArea not valid", StatusCallback::MESSAGE_TYPE_ERROR, "convertIfcSolidModel", solid.get());
    return;
  }
  auto item = std::make_shared<ItemShapeData>();
  const shared_ptr<TransformData> position = positionOf(solids, *solid);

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
    for (const std::vector<std::vector<vec2>>& region : RegionsOf(paths))
      extrude(*solids.m_sweeper, region, extrusion, solid.get(), *item);
  }();

  addPlaced(position, item, into);
}

void ConvertRevolvedAreaSolid(SolidModelConverter& solids, const shared_ptr<IfcRevolvedAreaSolid>& solid,
                              const shared_ptr<ItemShapeData>& into) {
  std::vector<std::vector<std::vector<vec2>>> regions;
  if (solid->m_SweptArea && solid->m_Angle) {
    const std::vector<std::vector<vec2>>& paths =
        solids.m_profile_cache->getProfileConverter(solid->m_SweptArea)->getCoordinates();
    if (paths.size() > 1) regions = RegionsOf(paths);
  }
  // IFC++ revolves a profile of one outline as the standard does; of several, it would take all but the first
  // for holes of the first.
  if (regions.size() < 2) return solids.convertIfcSolidModel(solid, into);

  // The angle and axis as convertIfcRevolvedAreaSolid reads them, each outline revolved with its holes.
  const shared_ptr<TransformData> position = positionOf(solids, *solid);
  UnitConverter& units = *solids.m_point_converter->getUnitConverter();
  double angleFactor = units.getAngleInRadiantFactor();
  if (units.getAngularUnit() == UnitConverter::UNDEFINED)
    angleFactor = solid->m_Angle->m_value > M_PI ? M_PI / 180.0 : 1.0;  // no unit: degrees where above pi
  const double angle = solid->m_Angle->m_value * angleFactor;
  vec3 axisLocation, axisDirection;  // zero unless given
  if (const shared_ptr<IfcAxis1Placement>& axis = solid->m_Axis) {
    if (axis->m_Location)
      PointConverter::convertIfcCartesianPoint(axis->m_Location, axisLocation, units.getLengthInMeterFactor());
    if (axis->m_Axis && axis->m_Axis->m_DirectionRatios.size() > 2 &&
        GeomUtils::allPointersValid(axis->m_Axis->m_DirectionRatios)) {
      const std::vector<shared_ptr<IfcReal>>& ratios = axis->m_Axis->m_DirectionRatios;
      axisDirection = carve::geom::VECTOR(ratios[0]->m_value, ratios[1]->m_value, ratios[2]->m_value);
    }
  }
  auto item = std::make_shared<ItemShapeData>();
  for (const std::vector<std::vector<vec2>>& region : regions)
    solids.convertRevolvedAreaSolid(region, axisLocation, axisDirection, angle, item, solid.get());
  addPlaced(position, item, into);
}

}  // namespace IfcFrontEnd
