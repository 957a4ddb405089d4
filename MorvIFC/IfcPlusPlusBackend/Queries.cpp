// Wall and slab queries of the IFC++ backend: a wall's axis kind, straight axis and openings, a slab's
// extrusion, read from IFC++'s entities.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include <ifcpp/IFC4/include/IfcAxis2Placement2D.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcExtrudedAreaSolid.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLocalPlacement.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcPolyline.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcRectangleProfileDef.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcRepresentationItem.h>
#include <ifcpp/IFC4/include/IfcWallStandardCase.h>
#include <ifcpp/model/BuildingModel.h>

#include "IfcPlusPlusBackend/ContextData.h"
#include "frontend/ModelConverter.h"
#include "IfcPlusPlusBackend/ProductLookup.h"

namespace IFCPP {

namespace {

using Vec3 = std::array<double, 3>;

// A representation that takes part: with identifier, type and at least one item.
struct Representation {
  const std::wstring& identifier;
  const std::wstring& type;
  const IfcRepresentationItem* firstItem;
};

// Calls visit for each representation of the product that takes part, in order, until visit answers false.
template <typename Visit>
void forEachRepresentation(const IfcProduct& product, Visit&& visit) {
  for (const auto& representation : product.m_Representation->m_Representations) {
    if (!representation || !representation->m_RepresentationIdentifier || !representation->m_RepresentationType)
      continue;
    if (representation->m_Items.empty()) continue;
    const Representation taking{representation->m_RepresentationIdentifier->m_value,
                                representation->m_RepresentationType->m_value,
                                representation->m_Items.front().get()};
    if (!visit(taking)) return;
  }
}

// The product when the lookup found it and its class is exactly the one asked for.
const IfcProduct* productOfClass(const ProductLookup& found, const char* className) {
  if (!found.product) return nullptr;
  return std::string(found.product->className()) == className ? found.product.get() : nullptr;
}

// An item's class as the file wrote it: a curve that the load rewrote keeps its own.
bool itemIs(const ProductLookup& found, const IfcRepresentationItem* item, const char* className) {
  return item && std::string(found.converter->fileClassName(*item)) == className;
}

bool coordinate(const shared_ptr<IfcCartesianPoint>& point, size_t index, double& value) {
  if (!point || index >= point->m_Coordinates.size() || !point->m_Coordinates[index]) return false;
  value = point->m_Coordinates[index]->m_value;
  return true;
}

Vec3 pointOf(const shared_ptr<IfcCartesianPoint>& point) {
  Vec3 p{0.0, 0.0, 0.0};
  for (size_t i = 0; i < 3; ++i) coordinate(point, i, p[i]);
  return p;
}

// The direction's ratios; missing ones read as 0, and a missing direction as the fallback.
Vec3 ratiosOf(const shared_ptr<IfcDirection>& direction, const Vec3& fallback) {
  if (!direction) return fallback;
  Vec3 d{0.0, 0.0, 0.0};
  for (size_t i = 0; i < 3 && i < direction->m_DirectionRatios.size(); ++i)
    if (direction->m_DirectionRatios[i]) d[i] = direction->m_DirectionRatios[i]->m_value;
  return d;
}

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 scaled(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
Vec3 plus(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

bool normalise(Vec3& v) {
  const double length = std::sqrt(dot(v, v));
  if (!(length > 1e-12) || !std::isfinite(length)) return false;
  v = scaled(v, 1.0 / length);
  return true;
}

// A right-handed frame of IFC's axis placements: Z along the axis, X the reference direction made
// perpendicular to it. Directions that are zero, or an X along Z, fall back to IFC's defaults.
struct Frame {
  Vec3 origin{0.0, 0.0, 0.0};
  Vec3 x{1.0, 0.0, 0.0}, y{0.0, 1.0, 0.0}, z{0.0, 0.0, 1.0};

  static Frame of(const Vec3& origin, Vec3 axis, Vec3 reference) {
    Frame frame;
    frame.origin = origin;
    if (!normalise(axis)) axis = {0.0, 0.0, 1.0};
    Vec3 x = plus(reference, scaled(axis, -dot(reference, axis)));
    if (!normalise(x)) {
      // IFC's default X, or the world's Y where Z runs along it.
      x = std::abs(axis[0]) < 0.9 ? Vec3{1.0, 0.0, 0.0} : Vec3{0.0, 1.0, 0.0};
      x = plus(x, scaled(axis, -dot(x, axis)));
      normalise(x);
    }
    frame.z = axis;
    frame.x = x;
    frame.y = cross(axis, x);
    return frame;
  }

  static Frame of(const IfcAxis2Placement3D* placement) {
    if (!placement) return Frame();
    return of(pointOf(placement->m_Location), ratiosOf(placement->m_Axis, {0.0, 0.0, 1.0}),
              ratiosOf(placement->m_RefDirection, {1.0, 0.0, 0.0}));
  }

  Vec3 place(const Vec3& p) const {
    return plus(origin, plus(scaled(x, p[0]), plus(scaled(y, p[1]), scaled(z, p[2]))));
  }
  Vec3 turn(const Vec3& v) const { return plus(scaled(x, v[0]), plus(scaled(y, v[1]), scaled(z, v[2]))); }
};

// The rectangle's corners in its profile's plane, its own Position applied.
std::array<Vec3, 4> rectangleCorners(const IfcRectangleProfileDef& rectangle, double xDim, double yDim) {
  Vec3 location{0.0, 0.0, 0.0};
  Vec3 xAxis{1.0, 0.0, 0.0};
  if (const auto& position = rectangle.m_Position) {
    location = pointOf(position->m_Location);
    location[2] = 0.0;
    xAxis = ratiosOf(position->m_RefDirection, {1.0, 0.0, 0.0});
    xAxis[2] = 0.0;
    if (!normalise(xAxis)) xAxis = {1.0, 0.0, 0.0};
  }
  const Vec3 yAxis{-xAxis[1], xAxis[0], 0.0};
  std::array<Vec3, 4> corners;
  const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (size_t i = 0; i < 4; ++i)
    corners[i] = plus(location, plus(scaled(xAxis, signs[i][0] * 0.5 * xDim), scaled(yAxis, signs[i][1] * 0.5 * yDim)));
  return corners;
}

// The opening of a wall that can be measured: an IfcOpeningElement placed by a 3D axis placement whose first
// representation's first item extrudes a rectangle.
bool measureOpening(const IfcFeatureElementSubtraction* feature, IFCDATA::opening2d& opening) {
  auto* element = dynamic_cast<const IfcOpeningElement*>(feature);
  if (!element) return false;
  auto placement = dynamic_pointer_cast<IfcLocalPlacement>(element->m_ObjectPlacement);
  if (!placement) return false;
  auto relative = dynamic_pointer_cast<IfcAxis2Placement3D>(placement->m_RelativePlacement);
  if (!relative || !element->m_Representation || element->m_Representation->m_Representations.empty()) return false;
  const auto& representation = element->m_Representation->m_Representations.front();
  if (!representation || representation->m_Items.empty()) return false;
  auto solid = dynamic_pointer_cast<IfcExtrudedAreaSolid>(representation->m_Items.front());
  if (!solid) return false;
  auto rectangle = dynamic_pointer_cast<IfcRectangleProfileDef>(solid->m_SweptArea);
  if (!rectangle || !rectangle->m_XDim || !rectangle->m_YDim) return false;
  const double xDim = rectangle->m_XDim->m_value;
  const double yDim = rectangle->m_YDim->m_value;

  // The rectangle laid through the solid's Position (none: at the origin) into the opening's placement.
  const Frame openingFrame = Frame::of(relative.get());
  const Frame solidFrame = Frame::of(solid->m_Position.get());
  const Vec3 normal = openingFrame.turn(solidFrame.z);
  const bool lyingFlat = std::abs(normal[2]) > 1.0 - 1e-9;
  // An upright rectangle is measured with its extrusion: one that stands across the wall has its width along
  // the wall from the extrusion alone.
  Vec3 extrusion{0.0, 0.0, 0.0};
  if (!lyingFlat && solid->m_Depth) {
    extrusion = ratiosOf(solid->m_ExtrudedDirection, {0.0, 0.0, 1.0});
    if (normalise(extrusion)) extrusion = scaled(extrusion, solid->m_Depth->m_value);
    else extrusion = {0.0, 0.0, 0.0};
  }
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minZ = minX, maxZ = -minX;
  for (const Vec3& corner : rectangleCorners(*rectangle, xDim, yDim))
    for (const Vec3& at : {corner, plus(corner, extrusion)}) {
      const Vec3 p = openingFrame.place(solidFrame.place(at));
      minX = std::min(minX, p[0]);
      maxX = std::max(maxX, p[0]);
      minZ = std::min(minZ, p[2]);
      maxZ = std::max(maxZ, p[2]);
    }
  opening.offset = minX;
  opening.width = maxX - minX;
  opening.elevation = lyingFlat ? openingFrame.origin[2] : minZ;
  opening.height = lyingFlat ? yDim : maxZ - minZ;
  // Sizes that overflowed as the frames were composed are none the host can take.
  for (double value : {opening.offset, opening.width, opening.elevation, opening.height})
    if (!std::isfinite(value)) return false;
  opening.position = {0.0, 0.0};
  opening.fillingKind = -1;
  opening.fillingTypeName.clear();
  return true;
}

}  // namespace

ProductLookup LookUpProduct(void* handle, int id) {
  ProductLookup found;
  auto* data = static_cast<ContextData*>(handle);
  if (!data || !data->model || !data->converter || !data->model->getIfcProject()) return found;
  auto* converter = static_cast<ModelConverter*>(data->converter.get());
  const auto& products = converter->getShapeInputData();
  auto record = products.find(id);
  if (record == products.end() || !record->second) return found;
  found.known = true;
  found.converter = converter;
  found.shape = record->second;
  // The record holds its entity weakly: an expired one is no product.
  found.product = dynamic_pointer_cast<IfcProduct>(record->second->m_ifc_object_definition.lock());
  return found;
}

IFCDATA::WallRepresentationType GetWallRepresentationType(void* handle, int id) {
  const ProductLookup found = LookUpProduct(handle, id);
  if (!found.known) return IFCDATA::Undefined;
  const IfcProduct* wall = productOfClass(found, "IfcWallStandardCase");
  if (!wall || !wall->m_Representation) return IFCDATA::Other;
  IFCDATA::WallRepresentationType answer = IFCDATA::Other;
  forEachRepresentation(*wall, [&](const Representation& representation) {
    if (representation.identifier != L"Axis") return true;
    if (itemIs(found, representation.firstItem, "IfcPolyline")) answer = IFCDATA::AxisPolyline;
    else if (itemIs(found, representation.firstItem, "IfcTrimmedCurve")) answer = IFCDATA::AxisTrimmedCurve;
    return answer == IFCDATA::Other;
  });
  return answer;
}

bool GetWallStraightPoints(void* handle, int id, IFCDATA::point2d& start, IFCDATA::point2d& end, double& depth) {
  const ProductLookup found = LookUpProduct(handle, id);
  const IfcProduct* wall = productOfClass(found, "IfcWallStandardCase");
  if (!wall || !wall->m_Representation) return false;
  depth = 0.0;
  bool answer = false;
  forEachRepresentation(*wall, [&](const Representation& representation) {
    if (representation.identifier == L"Axis" && itemIs(found, representation.firstItem, "IfcPolyline")) {
      const auto& points = dynamic_cast<const IfcPolyline&>(*representation.firstItem).m_Points;
      IFCDATA::point2d first{}, second{};
      if (points.size() < 2 || !coordinate(points[0], 0, first.x) || !coordinate(points[0], 1, first.y) ||
          !coordinate(points[1], 0, second.x) || !coordinate(points[1], 1, second.y)) {
        answer = false;
        return false;
      }
      start = first;
      end = second;
      answer = true;
    } else if (representation.identifier == L"Body" && representation.type == L"SweptSolid") {
      if (itemIs(found, representation.firstItem, "IfcExtrudedAreaSolid")) {
        auto& solid = dynamic_cast<const IfcExtrudedAreaSolid&>(*representation.firstItem);
        depth = solid.m_Depth ? solid.m_Depth->m_value : 0.0;
      }
    }
    return true;
  });
  return answer;
}

bool GetWallOpenings(void* handle, int id, std::vector<IFCDATA::opening2d>& openings) {
  const ProductLookup found = LookUpProduct(handle, id);
  auto* wall = dynamic_cast<const IfcWallStandardCase*>(productOfClass(found, "IfcWallStandardCase"));
  if (!wall) return false;
  for (const auto& weakRelation : wall->m_HasOpenings_inverse) {
    const shared_ptr<IfcRelVoidsElement> relation = weakRelation.lock();
    if (!relation) continue;
    IFCDATA::opening2d opening{};
    if (measureOpening(relation->m_RelatedOpeningElement.get(), opening)) openings.push_back(std::move(opening));
  }
  return !openings.empty();
}

bool GetSlabBase(void* handle, int id, bool& axisDirection, bool& hasBox, double& depth) {
  const ProductLookup found = LookUpProduct(handle, id);
  const IfcProduct* slab = productOfClass(found, "IfcSlab");
  if (!slab || !slab->m_Representation) return false;
  hasBox = false;
  bool answer = false;
  forEachRepresentation(*slab, [&](const Representation& representation) {
    if (representation.identifier == L"Body" && itemIs(found, representation.firstItem, "IfcExtrudedAreaSolid")) {
      auto& solid = dynamic_cast<const IfcExtrudedAreaSolid&>(*representation.firstItem);
      // Along a coordinate axis: at least two of the three ratios are zero (by magnitude; a signed test would
      // take (-0.6, -0.6, 0.5) for one).
      int zeros = 0;
      if (solid.m_ExtrudedDirection) {
        const auto& ratios = solid.m_ExtrudedDirection->m_DirectionRatios;
        for (size_t i = 0; i < 3 && i < ratios.size(); ++i)
          if (ratios[i] && std::abs(ratios[i]->m_value) < 1e-6) ++zeros;
      }
      axisDirection = zeros >= 2;
      depth = solid.m_Depth ? solid.m_Depth->m_value : 0.0;
      answer = true;
    } else if (representation.identifier == L"Box") {
      hasBox = true;
    }
    return true;
  });
  return answer;
}

}  // namespace IFCPP
