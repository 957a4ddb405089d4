// The directrix is read as straight pieces and arcs with its own parameters, so that the start and end
// parameters trim it where the file means and arcs are divided by their angle alone, the same in every unit.
#include "frontend/SurfaceSweeps.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <ifcpp/IFC4/include/IfcAxis2Placement.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement2D.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcCircle.h>
#include <ifcpp/IFC4/include/IfcCompositeCurve.h>
#include <ifcpp/IFC4/include/IfcCompositeCurveSegment.h>
#include <ifcpp/IFC4/include/IfcCylindricalSurface.h>
#include <ifcpp/IFC4/include/IfcEllipse.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLine.h>
#include <ifcpp/IFC4/include/IfcParameterValue.h>
#include <ifcpp/IFC4/include/IfcPlane.h>
#include <ifcpp/IFC4/include/IfcPolyline.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcProfileDef.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcTrimmedCurve.h>
#include <ifcpp/IFC4/include/IfcTrimmingPreference.h>
#include <ifcpp/IFC4/include/IfcVector.h>
#include <ifcpp/model/UnitConverter.h>

#include "frontend/MeshBuilding.h"
#include "frontend/ProfileRegions.h"

namespace IfcFrontEnd {

namespace {

constexpr double kTurn = 6.28318530717958647692;

// A piece of a directrix, straight or an arc of a circle or an ellipse, and the directrix's parameters at its two
// ends.
struct Piece {
  bool arc = false;
  vec3 start, end;                         // straight
  vec3 centre, xAxis, yAxis;                    // arc: its conic's plane
  double semiX = 0, semiY = 0;                  // arc: the semi-axes along xAxis and yAxis
  double from = 0, sweep = 0;                   // arc: angles in radians, the sweep signed
  double t0 = 0, t1 = 0;

  vec3 at(double f) const {
    if (!arc) return start + (end - start) * f;
    const double a = from + sweep * f;
    return centre + xAxis * (semiX * std::cos(a)) + yAxis * (semiY * std::sin(a));
  }
  vec3 tangent(double f) const {
    if (!arc) return (end - start).normalized();
    const double a = from + sweep * f;
    const vec3 t = (yAxis * (semiY * std::cos(a)) - xAxis * (semiX * std::sin(a))).normalized();
    return sweep < 0 ? -t : t;
  }
  // The part from fraction fa to fb.
  Piece part(double fa, double fb) const {
    Piece p = *this;
    if (arc) {
      p.from = from + sweep * fa;
      p.sweep = sweep * (fb - fa);
    } else {
      p.start = at(fa);
      p.end = at(fb);
    }
    p.t0 = t0 + (t1 - t0) * fa;
    p.t1 = t0 + (t1 - t0) * fb;
    return p;
  }
  void reverse() {
    if (arc) {
      from += sweep;
      sweep = -sweep;
    } else {
      std::swap(start, end);
    }
    std::swap(t0, t1);
  }
};
using Path = std::vector<Piece>;

// A circle's or an ellipse's plane and semi-axes, in metres.
struct Conic {
  vec3 centre, xAxis, yAxis;
  double semiX = 0, semiY = 0;
};

// Reads curves and surfaces in metres.
class Reader {
 public:
  explicit Reader(SolidModelConverter& solids)
      : placements_(*solids.m_curve_converter->getPlcamentConverter()),
        units_(*solids.m_point_converter->getUnitConverter()),
        length_(units_.getLengthInMeterFactor()) {}

  bool point(const shared_ptr<IfcCartesianPoint>& point, vec3& p) const {
    if (!point || point->m_Coordinates.size() < 2) return false;
    double c[3] = {0, 0, 0};
    for (size_t k = 0; k < point->m_Coordinates.size() && k < 3; ++k) {
      if (!point->m_Coordinates[k] || !std::isfinite(point->m_Coordinates[k]->m_value)) return false;
      c[k] = point->m_Coordinates[k]->m_value * length_;
    }
    p = carve::geom::VECTOR(c[0], c[1], c[2]);
    return true;
  }

  static bool direction(const shared_ptr<IfcDirection>& direction, vec3& d) {
    if (!direction || direction->m_DirectionRatios.size() < 2) return false;
    double c[3] = {0, 0, 0};
    for (size_t k = 0; k < direction->m_DirectionRatios.size() && k < 3; ++k) {
      if (!direction->m_DirectionRatios[k] || !std::isfinite(direction->m_DirectionRatios[k]->m_value)) return false;
      c[k] = direction->m_DirectionRatios[k]->m_value;
    }
    d = carve::geom::VECTOR(c[0], c[1], c[2]);
    if (d.length() == 0) return false;
    d.normalize();
    return true;
  }

  // The placement's origin and axes, as IFC++ converts it.
  bool frame(const shared_ptr<IfcAxis2Placement>& placement, vec3& origin, vec3 axes[3]) const {
    shared_ptr<TransformData> matrix;
    if (auto in3d = dynamic_pointer_cast<IfcAxis2Placement3D>(placement)) {
      placements_.convertIfcAxis2Placement3D(in3d, matrix);
    } else if (auto in2d = dynamic_pointer_cast<IfcAxis2Placement2D>(placement)) {
      placements_.convertIfcAxis2Placement2D(in2d, matrix);
    }
    if (!matrix) return false;
    const carve::math::Matrix& m = matrix->m_matrix;
    origin = m * carve::geom::VECTOR(0, 0, 0);
    axes[0] = m * carve::geom::VECTOR(1, 0, 0) - origin;
    axes[1] = m * carve::geom::VECTOR(0, 1, 0) - origin;
    axes[2] = m * carve::geom::VECTOR(0, 0, 1) - origin;
    return true;
  }

  // The directrix as pieces, or false with why.
  bool curve(const IfcCurve* curve, Path& path, std::string& why) {
    if (auto* polyline = dynamic_cast<const IfcPolyline*>(curve)) return this->polyline(*polyline, path, why);
    if (auto* conic = dynamic_cast<const IfcConic*>(curve)) {
      Conic c;
      if (!this->conic(*conic, c, why)) return false;
      path.push_back(arc(c, 0, kTurn));
      return true;
    }
    if (auto* trimmed = dynamic_cast<const IfcTrimmedCurve*>(curve)) return this->trimmed(*trimmed, path, why);
    if (auto* composite = dynamic_cast<const IfcCompositeCurve*>(curve)) return this->composite(*composite, path, why);
    if (!curve) return fail(why, "no directrix");
    return fail(why, std::string("a directrix of the kind ") + curve->className());
  }

  // The reference surface's normal at p, or false with why.
  bool normal(const IfcSurface* surface, const vec3& p, vec3& n, std::string& why) const {
    vec3 origin, axes[3];
    if (auto* plane = dynamic_cast<const IfcPlane*>(surface)) {
      if (!frame(plane->m_Position, origin, axes)) return fail(why, "a plane without a position");
      n = axes[2];
      return true;
    }
    if (auto* cylinder = dynamic_cast<const IfcCylindricalSurface*>(surface)) {
      if (!frame(cylinder->m_Position, origin, axes)) return fail(why, "a cylindrical surface without a position");
      const vec3 off = p - origin;
      n = off - axes[2] * carve::geom::dot(off, axes[2]);
      if (n.length() == 0) return fail(why, "a directrix point on the axis of its cylindrical surface");
      n.normalize();
      return true;
    }
    if (!surface) return fail(why, "no reference surface");
    return fail(why, std::string("a reference surface of the kind ") + surface->className());
  }

 private:
  static bool fail(std::string& why, const std::string& what) {
    why = what;
    return false;
  }

  bool polyline(const IfcPolyline& polyline, Path& path, std::string& why) const {
    vec3 previous;
    for (size_t i = 0; i < polyline.m_Points.size(); ++i) {
      vec3 p;
      if (!point(polyline.m_Points[i], p)) return fail(why, "a polyline point without coordinates");
      if (i > 0 && (p - previous).length() > 0) {
        Piece piece;
        piece.start = previous;
        piece.end = p;
        piece.t0 = static_cast<double>(i - 1);
        piece.t1 = static_cast<double>(i);
        path.push_back(piece);
      }
      previous = p;
    }
    if (path.empty()) return fail(why, "a polyline of fewer than two distinct points");
    return true;
  }

  // A circle or an ellipse, or false with why.
  bool conic(const IfcConic& conic, Conic& c, std::string& why) const {
    auto length = [&](const shared_ptr<IfcPositiveLengthMeasure>& value, double& to) {
      if (!value || !(value->m_value > 0) || !std::isfinite(value->m_value)) return false;
      to = value->m_value * length_;
      return true;
    };
    vec3 axes[3];
    bool read = false;
    if (auto* circle = dynamic_cast<const IfcCircle*>(&conic)) {
      read = length(circle->m_Radius, c.semiX);
      c.semiY = c.semiX;
    } else if (auto* ellipse = dynamic_cast<const IfcEllipse*>(&conic)) {
      read = length(ellipse->m_SemiAxis1, c.semiX) && length(ellipse->m_SemiAxis2, c.semiY);
    } else {
      return fail(why, std::string("a directrix of the kind ") + conic.className());
    }
    if (!read || !frame(conic.m_Position, c.centre, axes)) return fail(why, "a conic without a usable position or size");
    c.xAxis = axes[0];
    c.yAxis = axes[1];
    return true;
  }

  // The arc of c from angle `from` over `sweep` (radians), its parameters the conic's own (in the angle unit).
  Piece arc(const Conic& c, double from, double sweep) {
    Piece piece;
    piece.arc = true;
    piece.centre = c.centre;
    piece.xAxis = c.xAxis;
    piece.yAxis = c.yAxis;
    piece.semiX = c.semiX;
    piece.semiY = c.semiY;
    piece.from = from;
    piece.sweep = sweep;
    const double angle = units_.getAngleInRadiantFactor();
    piece.t0 = from / angle;
    piece.t1 = (from + sweep) / angle;
    return piece;
  }

  // A trim as a parameter of the basis curve: its parameter, or its point's, as the curve prefers.
  template <typename ParameterOfPoint>
  bool trim(const IfcTrimmedCurve& trimmed, const std::vector<shared_ptr<IfcTrimmingSelect>>& select,
            ParameterOfPoint&& parameterOfPoint, double& t) const {
    const IfcParameterValue* parameter = nullptr;
    const IfcCartesianPoint* cartesian = nullptr;
    for (const shared_ptr<IfcTrimmingSelect>& s : select) {
      if (auto* value = dynamic_cast<const IfcParameterValue*>(s.get())) parameter = value;
      else if (auto* p = dynamic_cast<const IfcCartesianPoint*>(s.get())) cartesian = p;
    }
    const bool pointFirst = trimmed.m_MasterRepresentation &&
                            trimmed.m_MasterRepresentation->m_enum == IfcTrimmingPreference::ENUM_CARTESIAN;
    vec3 p;
    auto byPoint = [&] {
      for (const shared_ptr<IfcTrimmingSelect>& s : select)
        if (auto asPoint = dynamic_pointer_cast<IfcCartesianPoint>(s); asPoint && point(asPoint, p)) {
          t = parameterOfPoint(p);
          return true;
        }
      return false;
    };
    if (cartesian && pointFirst && byPoint()) return true;
    if (parameter && std::isfinite(parameter->m_value)) {
      t = parameter->m_value;
      return true;
    }
    return cartesian && byPoint();
  }

  bool trimmed(const IfcTrimmedCurve& trimmed, Path& path, std::string& why) {
    const bool sense = !trimmed.m_SenseAgreement || trimmed.m_SenseAgreement->m_value;
    if (auto* line = dynamic_cast<const IfcLine*>(trimmed.m_BasisCurve.get())) {
      vec3 origin, direction;
      if (!point(line->m_Pnt, origin) || !line->m_Dir || !Reader::direction(line->m_Dir->m_Orientation, direction) ||
          !line->m_Dir->m_Magnitude || !(line->m_Dir->m_Magnitude->m_value > 0))
        return fail(why, "a line without a usable point or vector");
      const vec3 step = direction * (line->m_Dir->m_Magnitude->m_value * length_);  // per unit of parameter
      auto parameterOf = [&](const vec3& p) { return carve::geom::dot(p - origin, step) / carve::geom::dot(step, step); };
      double t1 = 0, t2 = 0;
      if (!trim(trimmed, trimmed.m_Trim1, parameterOf, t1) || !trim(trimmed, trimmed.m_Trim2, parameterOf, t2))
        return fail(why, "a trimmed line without usable trims");
      if (t1 == t2) return fail(why, "a trimmed line of no length");
      Piece piece;
      piece.start = origin + step * t1;
      piece.end = origin + step * t2;
      piece.t0 = t1;
      piece.t1 = t2;
      path.push_back(piece);
      return true;
    }
    if (auto* basis = dynamic_cast<const IfcConic*>(trimmed.m_BasisCurve.get())) {
      Conic c;
      if (!conic(*basis, c, why)) return false;
      const double angle = units_.getAngleInRadiantFactor();
      auto parameterOf = [&](const vec3& p) {
        const vec3 off = p - c.centre;
        return std::atan2(carve::geom::dot(off, c.yAxis) / c.semiY, carve::geom::dot(off, c.xAxis) / c.semiX) / angle;
      };
      double t1 = 0, t2 = 0;
      if (!trim(trimmed, trimmed.m_Trim1, parameterOf, t1) || !trim(trimmed, trimmed.m_Trim2, parameterOf, t2))
        return fail(why, "a trimmed conic without usable trims");
      const double from = t1 * angle;
      // The arc runs from the first trim to the second, the conic's way or against it, a full turn where the
      // trims meet.
      double sweep = std::fmod(t2 * angle - from, kTurn);
      if (!std::isfinite(sweep)) return fail(why, "a trimmed conic without usable trims");
      if (sense && sweep <= 0) sweep += kTurn;
      if (!sense && sweep >= 0) sweep -= kTurn;
      path.push_back(arc(c, from, sweep));
      return true;
    }
    if (!trimmed.m_BasisCurve) return fail(why, "a trimmed curve without a basis curve");
    return fail(why, std::string("a trimmed curve of the kind ") + trimmed.m_BasisCurve->className());
  }

  // The segments one after the other, each reversed where its sense disagrees; each adds its own parametric
  // length to the composite's parameter.
  bool composite(const IfcCompositeCurve& composite, Path& path, std::string& why) {
    double at = 0;
    for (const shared_ptr<IfcCompositeCurveSegment>& segment : composite.m_Segments) {
      if (!segment || !segment->m_ParentCurve) return fail(why, "a composite curve segment without a curve");
      Path pieces;
      if (!curve(segment->m_ParentCurve.get(), pieces, why)) return false;
      if (segment->m_SameSense && !segment->m_SameSense->m_value) {
        std::reverse(pieces.begin(), pieces.end());
        for (Piece& piece : pieces) piece.reverse();
      }
      for (Piece& piece : pieces) {
        const double length = std::abs(piece.t1 - piece.t0);
        piece.t0 = at;
        piece.t1 = at + length;
        at += length;
        path.push_back(piece);
      }
    }
    if (path.empty()) return fail(why, "a composite curve without segments");
    return true;
  }

  PlacementConverter& placements_;
  UnitConverter& units_;
  const double length_;
};

// Where along the path parameter t lies: a piece and the fraction along it. A parameter beyond the path's ends
// is taken at the end it lies beyond.
std::pair<size_t, double> locate(const Path& path, double t) {
  for (size_t i = 0; i < path.size(); ++i) {
    const Piece& p = path[i];
    if (t >= std::min(p.t0, p.t1) && t <= std::max(p.t0, p.t1))
      return {i, p.t1 == p.t0 ? 0.0 : (t - p.t0) / (p.t1 - p.t0)};
  }
  const double rising = path.back().t1 >= path.front().t0 ? 1 : -1;
  if ((t - path.front().t0) * rising < 0) return {0, 0.0};
  return {path.size() - 1, 1.0};
}

// The path between the parameters given.
bool trimPath(Path& path, const IfcParameterValue* start, const IfcParameterValue* end, std::string& why) {
  if (!start && !end) return true;
  const auto from = start ? locate(path, start->m_value) : std::pair<size_t, double>{0, 0.0};
  const auto to = end ? locate(path, end->m_value) : std::pair<size_t, double>{path.size() - 1, 1.0};
  Path kept;
  for (size_t i = from.first; i <= to.first && i < path.size(); ++i) {
    const double fa = i == from.first ? from.second : 0, fb = i == to.first ? to.second : 1;
    if (fb > fa) kept.push_back(path[i].part(fa, fb));
  }
  if (kept.empty()) {
    why = "a start parameter at or after its end parameter";
    return false;
  }
  path = std::move(kept);
  return true;
}

// A place the profile stands at: a point of the directrix, the tangent it comes in along and the one it leaves
// along (different at a corner, where the profile stands in the plane halfway between).
struct Station {
  vec3 point, in, out;
};

std::vector<Station> stations(const Path& path, GeometrySettings& settings) {
  std::vector<Station> out;
  for (const Piece& piece : path) {
    size_t segments = 1;
    if (piece.arc) {
      const double share = std::abs(piece.sweep) / kTurn * settings.getNumVerticesPerCircle();
      segments = static_cast<size_t>(std::max(std::ceil(share - 1e-9), static_cast<double>(settings.getMinNumVerticesPerArc() - 1)));
      segments = std::max<size_t>(segments, 1);
    }
    for (size_t k = 0; k <= segments; ++k) {
      const double f = static_cast<double>(k) / static_cast<double>(segments);
      const vec3 tangent = piece.tangent(f);
      if (k == 0 && !out.empty()) out.back().out = tangent;
      else out.push_back({piece.at(f), tangent, tangent});
    }
  }
  return out;
}

// Sweeps the solid's area along the directrix from start to end, the profile's x-axis at each point of it along
// what reference(point, direction, why) gives there, made normal to the tangent; along: why for a tangent along it.
template <typename Reference>
bool sweepAlong(SolidModelConverter& solids, Reader& reader, const shared_ptr<IfcSweptAreaSolid>& solid,
                const IfcCurve* directrix, const IfcParameterValue* start, const IfcParameterValue* end,
                Reference&& reference, const char* along, const shared_ptr<ItemShapeData>& into, std::string& why) {
  if (!solid->m_SweptArea) {
    why = "no swept area";
    return false;
  }
  Path path;
  if (!reader.curve(directrix, path, why)) return false;
  if (!trimPath(path, start, end, why)) return false;
  const std::vector<Station> places = stations(path, *solids.m_geom_settings);

  shared_ptr<ProfileConverter> profile = solids.m_profile_cache->getProfileConverter(solid->m_SweptArea);
  profile->simplifyPaths();
  // A profile of several outlines (a composite one) is swept outline by outline, each with the holes inside it.
  const std::vector<std::vector<vec2>>& paths = profile->getCoordinates();
  const std::vector<std::vector<std::vector<vec2>>> regions =
      paths.size() > 1 ? RegionsOf(paths) : std::vector<std::vector<std::vector<vec2>>>{paths};
  auto item = std::make_shared<ItemShapeData>();
  for (const std::vector<std::vector<vec2>>& region : regions) {
    std::vector<int> capFaces;
    std::vector<std::vector<vec2>> loops;
    solids.m_sweeper->triangulateLoops(region, loops, capFaces, solid.get());
    size_t count = 0;  // the points of all loops
    for (const std::vector<vec2>& loop : loops) count += loop.size();
    if (count < 3 || places.size() < 2) {
      why = "no profile to sweep";
      return false;
    }

    // Each loop's points at every station: the profile's x-axis along the surface's normal, its plane normal to
    // the tangent (y = tangent x normal), at a corner carried along the incoming tangent to the plane halfway.
    carve::input::PolyhedronData polyhedron;
    polyhedron.points.reserve(count * places.size());
    for (const Station& place : places) {
      vec3 normal;
      if (!reference(place.point, normal, why)) return false;
      vec3 x = normal - place.in * carve::geom::dot(normal, place.in);
      if (x.length() < 1e-9) {
        why = along;
        return false;
      }
      x.normalize();
      const vec3 y = carve::geom::cross(place.in, x);
      const vec3 halfway = (place.in + place.out).normalized();
      const double along = carve::geom::dot(place.in, halfway);
      if (!(along > 1e-6)) {
        why = "a directrix that turns back on itself";
        return false;
      }
      for (const std::vector<vec2>& loop : loops)
        for (const vec2& p : loop) {
          const vec3 offset = x * p.x + y * p.y;
          polyhedron.points.push_back(place.point + offset - place.in * (carve::geom::dot(offset, halfway) / along));
        }
    }

    // Sides between stations and caps at the two ends, turned as an extrusion's along the profile's normal.
    std::vector<std::array<int, 3>> triangles;
    const bool flip = GeomUtils::computePolygon2DNormal(loops[0]).z < 0;
    auto add = [&](size_t a, size_t b, size_t c) {
      triangles.push_back(flip ? std::array<int, 3>{static_cast<int>(a), static_cast<int>(c), static_cast<int>(b)}
                               : std::array<int, 3>{static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
    };
    for (size_t s = 0; s + 1 < places.size(); ++s) {
      size_t offset = 0;
      for (const std::vector<vec2>& loop : loops) {
        for (size_t j = 0; j < loop.size(); ++j) {
          const size_t a = s * count + offset + j, b = s * count + offset + (j + 1) % loop.size();
          add(a, b, b + count);
          add(b + count, a + count, a);
        }
        offset += loop.size();
      }
    }
    const size_t last = (places.size() - 1) * count;
    for (size_t i = 0; i + 3 < capFaces.size(); i += static_cast<size_t>(capFaces[i]) + 1) {
      if (capFaces[i] != 3) continue;
      const size_t a = static_cast<size_t>(capFaces[i + 1]), b = static_cast<size_t>(capFaces[i + 2]),
                   c = static_cast<size_t>(capFaces[i + 3]);
      if (a >= count || b >= count || c >= count) continue;
      add(a, c, b);
      add(a + last, b + last, c + last);
    }
    // A directrix turning the profile inside out (its normal against the usual sense) gives a negative volume.
    double volume = 0;
    for (const auto& t : triangles)
      volume += carve::geom::dot(polyhedron.points[t[0]],
                                 carve::geom::cross(polyhedron.points[t[1]], polyhedron.points[t[2]]));
    // carve's addFace reserves room for the one face it adds: room for all is made first.
    polyhedron.faceIndices.reserve(polyhedron.faceIndices.size() + 4 * triangles.size());
    for (auto& t : triangles) {
      if (volume < 0) std::swap(t[1], t[2]);
      polyhedron.addFace(t.begin(), t.end());
    }

    try {
      AddClosedPolyhedron(*item, polyhedron);
    } catch (BuildingException& e) {
      solids.messageCallback(e.what(), StatusCallback::MESSAGE_TYPE_WARNING, "", solid.get());
    }
  }
  into->addItemData(item);
  if (solid->m_Position) {
    shared_ptr<TransformData> position;
    shared_ptr<IfcAxis2Placement3D> placement = solid->m_Position;
    solids.m_curve_converter->getPlcamentConverter()->convertIfcAxis2Placement3D(placement, position);
    if (position && !GeomUtils::isMatrixIdentity(position->m_matrix)) {
      thread_local std::vector<vec3> points;
      TransformItem(*into, position->m_matrix, points);
    }
  }
  return true;
}

}  // namespace

bool SweepSurfaceCurveSolid(SolidModelConverter& solids, const shared_ptr<IfcSurfaceCurveSweptAreaSolid>& solid,
                            const shared_ptr<ItemShapeData>& into, std::string& why) {
  Reader reader(solids);
  const IfcSurface* surface = solid->m_ReferenceSurface.get();
  return sweepAlong(
      solids, reader, solid, solid->m_Directrix.get(), solid->m_StartParam.get(), solid->m_EndParam.get(),
      [&](const vec3& p, vec3& n, std::string& reason) { return reader.normal(surface, p, n, reason); },
      "a directrix that runs along its reference surface's normal", into, why);
}

bool SweepFixedReferenceSolid(SolidModelConverter& solids, const shared_ptr<IfcFixedReferenceSweptAreaSolid>& solid,
                              const shared_ptr<ItemShapeData>& into, std::string& why) {
  Reader reader(solids);
  vec3 fixed;
  if (!Reader::direction(solid->m_FixedReference, fixed)) {
    why = "no fixed reference";
    return false;
  }
  return sweepAlong(
      solids, reader, solid, solid->m_Directrix.get(), solid->m_StartParam.get(), solid->m_EndParam.get(),
      [&](const vec3&, vec3& n, std::string&) {
        n = fixed;
        return true;
      },
      "a directrix that runs along its fixed reference", into, why);
}

}  // namespace IfcFrontEnd
