// Face sets used as operands of Boolean results turned into faceted breps.
#include "frontend/BooleanOperands.h"
#include "frontend/EntityCast.h"
#include "frontend/ModelCensus.h"
#include "frontend/OpenCascadeCut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcPolyline.h>
#include <ifcpp/IFC4/include/IfcPolygonalBoundedHalfSpace.h>
#include <ifcpp/IFC4/include/IfcPlane.h>
#include <ifcpp/IFC4/include/IfcHalfSpaceSolid.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcBooleanOperator.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcBooleanResult.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcCartesianPointList3D.h>
#include <ifcpp/IFC4/include/IfcClosedShell.h>
#include <ifcpp/IFC4/include/IfcFace.h>
#include <ifcpp/IFC4/include/IfcFaceBound.h>
#include <ifcpp/IFC4/include/IfcFaceOuterBound.h>
#include <ifcpp/IFC4/include/IfcFacetedBrep.h>
#include <ifcpp/IFC4/include/IfcIndexedPolygonalFace.h>
#include <ifcpp/IFC4/include/IfcIndexedPolygonalFaceWithVoids.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcPolyLoop.h>
#include <ifcpp/IFC4/include/IfcPolygonalFaceSet.h>
#include <ifcpp/IFC4/include/IfcPositiveInteger.h>
#include <ifcpp/IFC4/include/IfcTriangulatedFaceSet.h>
#include <ifcpp/geometry/Carve/GeometryInputData.h>
#include <ifcpp/model/BuildingModel.h>

namespace IfcFrontEnd {

namespace {

using Indices = std::vector<shared_ptr<IfcPositiveInteger>>;

// Builds the faces of a face set over its point list, each point made once.
class BrepBuilder {
 public:
  // Keeps its own handle on the face set's point list but only a reference to the point index map,
  // so that map (a member of the same face set) must outlive the builder. Points are made lazily,
  // one slot per listed coordinate tuple.
  BrepBuilder(const IfcTessellatedFaceSet& faceSet, const Indices& pnIndex)
      : list_(faceSet.m_Coordinates), pnIndex_(pnIndex) {
    // Without a point list the slots stay empty, so every lookup fails its range check and the
    // null list is never read.
    if (list_) points_.resize(list_->m_CoordList.size());
  }

  // A loop over the indices; false when one is out of range or the loop has fewer than three points.
  bool loop(const Indices& indices, shared_ptr<IfcPolyLoop>& out) {
    // Each call hands out a fresh loop, so a caller reusing the same pointer for the next bound
    // leaves the earlier bound's loop untouched.
    out = std::make_shared<IfcPolyLoop>();
    for (const auto& index : indices) {
      // A null index is read as 0, which no range check accepts.
      shared_ptr<IfcCartesianPoint> point = pointAt(index ? index->m_value : 0);
      if (!point) return false;
      out->m_Polygon.push_back(point);
    }
    // A loop with fewer than three points fails here, and faceOf then refuses the whole face.
    return out->m_Polygon.size() >= 3;
  }

 private:
  // Indices count from 1; through the point index map when there is one.
  shared_ptr<IfcCartesianPoint> pointAt(long long index) {
    // With a map, the face index first picks a map entry, and that entry's value picks the point.
    // Example: map (4, 7) and index 2 give point 7, that is m_CoordList[6].
    if (!pnIndex_.empty()) {
      if (index < 1 || static_cast<size_t>(index) > pnIndex_.size() || !pnIndex_[static_cast<size_t>(index) - 1])
        return nullptr;
      index = pnIndex_[static_cast<size_t>(index) - 1]->m_value;
    }
    if (index < 1 || static_cast<size_t>(index) > points_.size()) return nullptr;
    // The cached slot is bound by reference, so a point made once is the same object in every loop
    // that names it, and faces share their corners.
    shared_ptr<IfcCartesianPoint>& point = points_[static_cast<size_t>(index) - 1];
    if (!point) {
      const auto& coordinates = list_->m_CoordList[static_cast<size_t>(index) - 1];
      // Only three-coordinate tuples become points; the values are copied without any length
      // factor.
      if (coordinates.size() != 3) return nullptr;
      point = std::make_shared<IfcCartesianPoint>();
      for (const auto& value : coordinates) {
        if (!value) return nullptr;
        point->m_Coordinates.push_back(std::make_shared<IfcLengthMeasure>(value->m_value));
      }
    }
    return point;
  }

  shared_ptr<IfcCartesianPointList3D> list_;
  const Indices& pnIndex_;
  std::vector<shared_ptr<IfcCartesianPoint>> points_;
};

// Every bound gets orientation true, the outer one first and then one bound per hole. Any loop
// that fails refuses the whole face, and brepOf then refuses the whole solid.
shared_ptr<IfcFace> faceOf(BrepBuilder& builder, const Indices& outer, const std::vector<Indices>& inner) {
  auto face = std::make_shared<IfcFace>();
  shared_ptr<IfcPolyLoop> loop;
  if (!builder.loop(outer, loop)) return nullptr;
  auto bound = std::make_shared<IfcFaceOuterBound>();
  bound->m_Bound = loop;
  bound->m_Orientation = std::make_shared<IfcBoolean>(true);
  face->m_Bounds.push_back(bound);
  for (const Indices& hole : inner) {
    if (!builder.loop(hole, loop)) return nullptr;
    auto innerBound = std::make_shared<IfcFaceBound>();
    innerBound->m_Bound = loop;
    innerBound->m_Orientation = std::make_shared<IfcBoolean>(true);
    face->m_Bounds.push_back(innerBound);
  }
  return face;
}

// The faceted brep of a closed face set, or nothing when it cannot stand for a solid.
shared_ptr<IfcFacetedBrep> brepOf(const IfcTessellatedFaceSet& faceSet) {
  auto shell = std::make_shared<IfcClosedShell>();
  if (auto triangles = EntityCast<const IfcTriangulatedFaceSet>(&faceSet)) {
    // A missing or false Closed flag refuses the set, since an open shell cannot bound a solid.
    if (!triangles->m_Closed || !triangles->m_Closed->m_value) return nullptr;
    BrepBuilder builder(faceSet, triangles->m_PnIndex);
    for (const Indices& triangle : triangles->m_CoordIndex) {
      shared_ptr<IfcFace> face = faceOf(builder, triangle, {});
      if (!face) return nullptr;
      shell->m_CfsFaces.push_back(face);
    }
  } else if (auto polygons = EntityCast<const IfcPolygonalFaceSet>(&faceSet)) {
    if (!polygons->m_Closed || !polygons->m_Closed->m_value) return nullptr;
    BrepBuilder builder(faceSet, polygons->m_PnIndex);
    for (const auto& polygon : polygons->m_Faces) {
      if (!polygon) return nullptr;
      // Only faces with voids contribute inner loops; a plain indexed face gets none.
      auto withVoids = EntityCast<const IfcIndexedPolygonalFaceWithVoids>(polygon.get());
      shared_ptr<IfcFace> face =
          faceOf(builder, polygon->m_CoordIndex, withVoids ? withVoids->m_InnerCoordIndices : std::vector<Indices>());
      if (!face) return nullptr;
      shell->m_CfsFaces.push_back(face);
    }
  }
  // A closed set with no faces is refused as well.
  if (shell->m_CfsFaces.empty()) return nullptr;
  auto brep = std::make_shared<IfcFacetedBrep>();
  brep->m_Outer = shell;
  // Messages about the brep name the face set it stands for.
  brep->m_entity_id = faceSet.m_entity_id;
  return brep;
}

}  // namespace

// Walks both operands of every Boolean result in the census and swaps each tessellated face set,
// in place, for its faceted brep. Other operands are left as they are. Returns an empty string
// when nothing was refused.
std::wstring FaceSetOperandsAsBreps(const ModelCensus& census) {
  size_t refused = 0;
  std::string first;
  // Caches every face set's result, failures as null, so a face set shared by several results is
  // converted once and all of them get the same brep object. The count of refusals rises for each
  // operand that names a refused set, so a set used twice counts twice.
  std::map<const IfcTessellatedFaceSet*, shared_ptr<IfcFacetedBrep>> made;
  for (IfcBooleanResult* result : census.booleanResults) {
    // Pointers to the two operand fields let the brep be written back into the result itself.
    for (shared_ptr<IfcBooleanOperand>* operand : {&result->m_FirstOperand, &result->m_SecondOperand}) {
      auto faceSet = EntityPointerCast<IfcTessellatedFaceSet>(*operand);
      if (!faceSet) continue;
      auto found = made.find(faceSet.get());
      if (found == made.end()) found = made.emplace(faceSet.get(), brepOf(*faceSet)).first;
      if (found->second) {
        *operand = found->second;
      } else if (!refused++) {
        first = "#" + std::to_string(faceSet->m_entity_id) + "=" + faceSet->className();
      }
    }
  }
  if (!refused) return {};
  const std::string text = std::to_string(refused) +
                           " face set(s) used as Boolean operands are not closed or refer to points they lack and "
                           "cut nothing; the first " + first;
  // Each byte of the text is widened to one wide character, which keeps ASCII text intact.
  return std::wstring(text.begin(), text.end());
}

namespace {

using Vec3 = std::array<double, 3>;

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// A zero vector stays zero rather than dividing by zero; callers test the squared length for 0 to
// catch it.
Vec3 unit(const Vec3& a) {
  const double length = std::sqrt(dot(a, a));
  return length > 0 ? Vec3{a[0] / length, a[1] / length, a[2] / length} : Vec3{0, 0, 0};
}

// A placement's origin and axes, lengths scaled.
struct Frame {
  // The default is the identity frame at the origin.
  Vec3 origin{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
};

// Two-coordinate points get z = 0. Lengths are multiplied by the factor: (1000, 500) with factor
// 0.001 gives (1, 0.5, 0).
std::optional<Vec3> pointOf(const shared_ptr<IfcCartesianPoint>& point, double factor) {
  if (!point || point->m_Coordinates.size() < 2 || point->m_Coordinates.size() > 3) return std::nullopt;
  Vec3 p{0, 0, 0};
  for (size_t i = 0; i < point->m_Coordinates.size(); ++i) {
    if (!point->m_Coordinates[i]) return std::nullopt;
    p[i] = point->m_Coordinates[i]->m_value * factor;
  }
  return p;
}

// A missing direction takes `otherwise`. Given ratios are normalized without the length factor,
// and a zero direction is refused.
std::optional<Vec3> directionOf(const shared_ptr<IfcDirection>& direction, const Vec3& otherwise) {
  if (!direction) return otherwise;
  Vec3 d{0, 0, 0};
  if (direction->m_DirectionRatios.size() < 2 || direction->m_DirectionRatios.size() > 3) return std::nullopt;
  for (size_t i = 0; i < direction->m_DirectionRatios.size(); ++i) {
    if (!direction->m_DirectionRatios[i]) return std::nullopt;
    d[i] = direction->m_DirectionRatios[i]->m_value;
  }
  d = unit(d);
  if (dot(d, d) == 0) return std::nullopt;
  return d;
}

// Builds an orthonormal, right-handed frame: z from Axis, x from RefDirection with its z component
// removed, and y = z × x.
std::optional<Frame> frameOf(const shared_ptr<IfcAxis2Placement3D>& placement, double factor) {
  if (!placement) return std::nullopt;
  Frame frame;
  const auto origin = placement->m_Location ? pointOf(placement->m_Location, factor) : Vec3{0, 0, 0};
  const auto z = directionOf(placement->m_Axis, {0, 0, 1});
  const auto x = directionOf(placement->m_RefDirection, {1, 0, 0});
  if (!origin || !z || !x) return std::nullopt;
  frame.origin = *origin;
  frame.z = *z;
  // Removes the part of x along z. Example: z (0,0,1) and RefDirection (1,0,1) give x (1,0,0).
  frame.x = unit(sub(*x, Vec3{frame.z[0] * dot(*x, frame.z), frame.z[1] * dot(*x, frame.z), frame.z[2] * dot(*x, frame.z)}));
  // When RefDirection is parallel to z, nothing is left after that removal, so x is built from
  // whichever world axis, X or Y, is not nearly parallel to z.
  if (dot(frame.x, frame.x) == 0) frame.x = unit(cross(std::abs(frame.z[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, frame.z));
  frame.y = cross(frame.z, frame.x);
  return frame;
}

// What a half space cuts away, as far as it can be told: beyond its plane and, for a polygonal bounded one,
// inside its boundary's prism.
struct CutAway {
  // `normal` is a unit vector, so dot products with it are distances from the plane.
  Vec3 point, normal;  // the plane, its normal pointing into what is cut away
  bool bounded = false;
  Frame boundaryFrame;
  // The boundary's points, in the x and y of boundaryFrame rather than of the plane.
  std::vector<std::array<double, 2>> boundary;

  // How far inside what is cut away p lies; negative outside.
  double depth(const Vec3& p) const {
    double inside = dot(sub(p, point), normal);
    if (!bounded) return inside;
    const Vec3 local = sub(p, boundaryFrame.origin);
    const double u = dot(local, boundaryFrame.x), v = dot(local, boundaryFrame.y);
    // Distance to the boundary, negative outside it.
    bool in = false;
    double nearest = 1e300;
    // j starts at the last point, so the first edge closes the polygon from the last point back to
    // the first. cutAwayBy only sets bounded with at least three points, so size() - 1 does not
    // wrap.
    for (size_t i = 0, j = boundary.size() - 1; i < boundary.size(); j = i++) {
      const auto& a = boundary[j];
      const auto& b = boundary[i];
      // Even-odd test: the edge straddles the line at height v, and the point lies left of where
      // the edge crosses that line. The straddle makes a[1] ≠ b[1], so the division is defined.
      if ((a[1] > v) != (b[1] > v) && u < (b[0] - a[0]) * (v - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
      const double ex = b[0] - a[0], ey = b[1] - a[1];
      // The point's projection onto the edge is clamped to the segment; the max keeps a
      // zero-length edge from dividing by zero.
      const double t = std::clamp(((u - a[0]) * ex + (v - a[1]) * ey) / std::max(ex * ex + ey * ey, 1e-300), 0.0, 1.0);
      nearest = std::min(nearest, std::hypot(u - a[0] - t * ex, v - a[1] - t * ey));
    }
    return std::min(inside, in ? nearest : -nearest);
  }
};

// The fields are listed in the positional order of HalfSpaceCut's aggregate initialization.
HalfSpaceCut asCut(const CutAway& cut) {
  return {cut.point, cut.normal, cut.bounded, cut.boundaryFrame.origin, cut.boundaryFrame.x, cut.boundaryFrame.y,
          cut.boundaryFrame.z, cut.boundary};
}

// A boxed half space cuts as its plane does: its enclosure only tells where to look for the other operand.
std::optional<CutAway> cutAwayBy(const IfcHalfSpaceSolid& halfSpace, double factor) {
  // Only a plane with a usable placement and a present agreement flag makes a cut; any other base
  // surface is refused.
  auto plane = EntityPointerCast<IfcPlane>(halfSpace.m_BaseSurface);
  const auto planeFrame = plane ? frameOf(plane->m_Position, factor) : std::nullopt;
  if (!planeFrame || !halfSpace.m_AgreementFlag) return std::nullopt;
  CutAway cut;
  cut.point = planeFrame->origin;
  // Agreement: the normal points away from the half space's material, which is what is cut away.
  const double sense = halfSpace.m_AgreementFlag->m_value ? -1 : 1;
  // Example: plane axis (0,0,1) with agreement true gives normal (0,0,-1), so points below the
  // plane are cut away.
  cut.normal = {planeFrame->z[0] * sense, planeFrame->z[1] * sense, planeFrame->z[2] * sense};
  if (auto polygonal = EntityCast<const IfcPolygonalBoundedHalfSpace>(&halfSpace)) {
    // Only a polyline boundary is read, and only its first two coordinates, placed by the half
    // space's own position.
    auto polyline = EntityPointerCast<IfcPolyline>(polygonal->m_PolygonalBoundary);
    const auto frame = frameOf(polygonal->m_Position, factor);
    if (!polyline || !frame) return std::nullopt;
    cut.bounded = true;
    cut.boundaryFrame = *frame;
    for (const auto& point : polyline->m_Points) {
      const auto p = pointOf(point, factor);
      if (!p) return std::nullopt;
      cut.boundary.push_back({(*p)[0], (*p)[1]});
    }
    // Fewer than three boundary points enclose nothing and are refused.
    if (cut.boundary.size() < 3) return std::nullopt;
  }
  return cut;
}

// The half spaces a chain of Boolean results cuts away, first operands followed down; nothing when the chain
// holds anything else (unions, intersections, solids cut away), which this check does not judge.
std::optional<std::vector<CutAway>> cutsOf(const shared_ptr<IfcRepresentationItem>& item, double factor) {
  std::vector<CutAway> cuts;
  auto result = EntityPointerCast<IfcBooleanResult>(item);
  if (!result) return std::nullopt;
  for (int depth = 0; result; ++depth) {
    // The depth limit stops a cyclic or endlessly nested chain.
    if (depth > 1000 || !result->m_Operator ||
        result->m_Operator->m_enum != IfcBooleanOperator::ENUM_DIFFERENCE)
      return std::nullopt;
    auto halfSpace = EntityPointerCast<IfcHalfSpaceSolid>(result->m_SecondOperand);
    const auto cut = halfSpace ? cutAwayBy(*halfSpace, factor) : std::nullopt;
    if (!cut) return std::nullopt;
    cuts.push_back(*cut);
    result = EntityPointerCast<IfcBooleanResult>(result->m_FirstOperand);
  }
  return cuts;
}

// The points of a representation's meshes, with the length of their box's diagonal; nothing for no points.
std::vector<Vec3> pointsOf(const RepresentationData& representation, double& size) {
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
  std::vector<Vec3> points;
  for (const auto& item : representation.m_vec_item_data)
    for (const auto& meshSet : item ? item->m_meshsets : std::vector<shared_ptr<carve::mesh::MeshSet<3>>>())
      for (const auto& vertex : meshSet ? meshSet->vertex_storage : std::vector<carve::mesh::Vertex<3>>()) {
        points.push_back({vertex.v.x, vertex.v.y, vertex.v.z});
        for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], vertex.v[k]), high[k] = std::max(high[k], vertex.v[k]);
      }
  size = points.empty() ? 0 : std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
  return points;
}

// Whether points of the representation's meshes lie beyond a cut's plane by more than a ten-thousandth of the
// shape's size (points on the plane are cut as well): what was not cut away.
bool leftUncut(const RepresentationData& representation, const std::vector<CutAway>& cuts) {
  double size = 0;
  const std::vector<Vec3> points = pointsOf(representation, size);
  // Example: size 5 gives about 0.0005. With no points the size is 0, the tolerance is 1e-9, and
  // nothing counts as uncut.
  const double tolerance = 1e-4 * size + 1e-9;
  return std::any_of(cuts.begin(), cuts.end(), [&](const CutAway& cut) {
    return std::any_of(points.begin(), points.end(), [&](const Vec3& p) { return cut.depth(p) > tolerance; });
  });
}

// The one item of the representation that holds meshes, cut through OpenCASCADE in place; false (and the item as
// it was) when it cannot be cut so.
bool recut(RepresentationData& representation, const std::vector<CutAway>& cuts) {
  shared_ptr<ItemShapeData> holder;
  for (const auto& item : representation.m_vec_item_data) {
    if (!item || (item->m_meshsets.empty() && item->m_meshsets_open.empty())) continue;
    if (holder || !item->m_meshsets_open.empty()) return false;
    holder = item;
  }
  if (!holder) return false;
  std::vector<HalfSpaceCut> tools;
  for (const CutAway& cut : cuts) tools.push_back(asCut(cut));
  // Passes every cut of the chain at once to the OpenCASCADE cut.
  shared_ptr<carve::mesh::MeshSet<3>> result = CutThroughOpenCascade(holder->m_meshsets, tools);
  if (!result) return false;
  std::vector<shared_ptr<carve::mesh::MeshSet<3>>> uncut = {result};
  // The swap leaves the old meshes in `uncut`, so they can be put back.
  std::swap(holder->m_meshsets, uncut);
  if (!leftUncut(representation, cuts)) return true;
  // The new meshes still reach past a cut, so the original meshes are restored and the recut
  // counts as failed.
  std::swap(holder->m_meshsets, uncut);
  return false;
}

}  // namespace

// Converts a single half space with the same rules the chain check uses.
std::optional<HalfSpaceCut> HalfSpaceCutOf(const IfcHalfSpaceSolid& halfSpace, double lengthFactor) {
  const auto cut = cutAwayBy(halfSpace, lengthFactor);
  if (!cut) return std::nullopt;
  return asCut(*cut);
}

// True when some representation has exactly one item, a chain of half-space differences; it does
// not judge whether the meshes were cut.
bool HasClippingChain(const ProductShapeData& product, double lengthFactor) {
  for (const auto& representation : product.m_vec_representations) {
    auto ifcRepresentation = representation ? representation->m_ifc_representation.lock() : nullptr;
    if (ifcRepresentation && ifcRepresentation->m_Items.size() == 1 &&
        cutsOf(ifcRepresentation->m_Items.front(), lengthFactor))
      return true;
  }
  return false;
}

// Counts products, not representations. The first representation left uncut that recut cannot fix
// counts its product once and ends that product's loop. The map keys give the ids the message
// names.
std::wstring RecutUncutClippings(std::map<int, shared_ptr<ProductShapeData>>& products, double lengthFactor) {
  size_t uncut = 0;
  std::string first;
  for (const auto& [id, data] : products) {
    auto product = data ? EntityPointerCast<IfcProduct>(data->m_ifc_object_definition.lock()) : nullptr;
    if (!product) continue;
    for (const auto& representation : data->m_vec_representations) {
      auto ifcRepresentation = representation ? representation->m_ifc_representation.lock() : nullptr;
      // One item, a chain of clippings: its meshes are all the chain's.
      if (!ifcRepresentation || ifcRepresentation->m_Items.size() != 1) continue;
      const auto cuts = cutsOf(ifcRepresentation->m_Items.front(), lengthFactor);
      // Short-circuiting means recut, the only step that changes meshes, runs only for chains
      // whose current meshes still reach past a cut.
      if (!cuts || !leftUncut(*representation, *cuts) || recut(*representation, *cuts)) continue;
      if (!uncut++) first = "#" + std::to_string(id) + "=" + product->className();
      break;
    }
  }
  if (!uncut) return {};
  const std::string text = std::to_string(uncut) +
                           " product(s) keep their shape uncut where half spaces should clip them (neither carve nor "
                           "OpenCASCADE could compute the cut); the first " + first;
  return std::wstring(text.begin(), text.end());
}

}  // namespace IfcFrontEnd
