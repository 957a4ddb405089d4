// Wall, slab and name queries of the backend on the IFC SDK: a wall's axis, thickness and height, a slab's
// outline, depth and slope, type and entity names, read instance by instance through the SDAI model.
#include <cmath>
#include <initializer_list>
#include <map>

#include "Ge/GeLine3d.h"
#include "Ge/GePlane.h"
#include "OdaIfcBackend/Queries.h"

namespace ODAIFC {

namespace {

// Every number of a record handed to the host is finite: placements far out can overflow as they are composed.
bool finite(std::initializer_list<double> values) {
  // False at the first NaN or infinity, and true for an empty list.
  for (double value : values)
    if (!std::isfinite(value)) return false;
  return true;
}

bool finite(const IFCDATA::SWallData& data) {
  return finite({data.height, data.baseElevation, data.thickness, data.start.x, data.start.y, data.end.x, data.end.y});
}

// Every outline vertex is checked along with the slope axis, elevation, depth and angle.
bool finite(const IFCDATA::SSlabData& data) {
  for (const IFCDATA::point2d& p : data.outline)
    if (!finite({p.x, p.y})) return false;
  return finite({data.slopeAxisStart.x, data.slopeAxisStart.y, data.slopeAxisEnd.x, data.slopeAxisEnd.y,
                 data.elevation, data.depth, data.slopeAngle});
}

// The narrow text is widened through OdString.
std::wstring wide(const OdAnsiString& text) {
  const OdString converted(text);
  return converted.str();
}

// Points through a transform registered for the item, if any; answers its scale (1 without one).
double applyItemTransform(const ShapeContext& context, const OdDAIObjectId& item, OdGePoint3d* points, size_t count) {
  // The lookup is by item id, so only items registered from a mapped item while the representation
  // was read have a transform. The returned scale lets callers scale lengths the points do not
  // carry, such as thickness and height.
  auto found = context.itemTransforms.find(item);
  if (found == context.itemTransforms.end()) return 1.0;
  for (size_t i = 0; i < count; ++i) points[i].transformBy(found->second);
  return found->second.scale();
}

// The items of a product's representation, read in the product's placement.
OdArray<OdDAIObjectId> itemsOf(const OdDAIObjectId& representation, const OdDAIObjectId& product,
                               ShapeContext& context) {
  // The placement is filled first, then the representation fills the items and registers
  // mapped-item transforms in the same context.
  GetObjectPlacementMatrix(context.placement, product);
  OdArray<OdDAIObjectId> items;
  ReadShapeRepresentation(representation, items, &context);
  return items;
}

// Rotation about the z axis through p by the angle of a direction.
void rotateAbout(OdGePoint3d& point, const OdGePoint3d& centre, const OdGeVector2d& direction) {
  // direction.angle() is the angle from the x axis. For example, a direction of (0,1) turns (1,0)
  // about the origin to (0,1).
  point.rotateBy(direction.angle(), OdGeVector3d::kZAxis, centre);
}

// Area of a planar polygon in space (half the length of the sum of its edges' cross products).
double polygonArea(const OdArray<OdGePoint3d>& points) {
  // For a unit square in the xy plane, two cross products give (0,0,1) each, so the sum has length
  // 2 and the area is 1, whichever way the polygon winds.
  OdGeVector3d sum;
  for (size_t i = 0; i < points.size(); ++i) {
    const OdGePoint3d& a = points[i];
    const OdGePoint3d& b = points[(i + 1) % points.size()];
    sum += OdGeVector3d(a.x, a.y, a.z).crossProduct(OdGeVector3d(b.x, b.y, b.z));
  }
  return sum.length() * 0.5;
}

// The slab outline of an extruded solid's profile, before the solid's frame; false when the profile gives none.
// stop is set when the query is to answer false at once.
bool extrudedOutline(const ExtrudedSolid& s, OdArray<OdGePoint3d>& outline, bool& stop) {
  // An unopenable swept area or a zero refDirection stops the whole query. An unreadable rectangle
  // only skips this item.
  Instance area(s.sweptArea);
  if (!area) {
    stop = true;
    return false;
  }
  if (area.is("ifcrectangleprofiledef")) {
    RectangleProfile r;
    if (!ReadRectangleProfileDef(s.sweptArea, r)) return false;
    if (r.refDirection.isZeroLength()) {
      stop = true;
      return false;
    }
    const double x = r.location.x, y = r.location.y, X = r.xDim, Y = r.yDim;
    const OdGePoint3d centre(x, y, 0.0);
    // Corners lie at ±half sizes around the location. For example, location (0,0) with a 4 by 2
    // rectangle gives (-2,-1), (-2,1), (2,1) and (2,-1), each then rotated about the location by
    // refDirection's angle.
    for (const auto& [dx, dy] : {std::pair{-0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}}) {
      OdGePoint3d p(x + dx * X, y + dy * Y, 0.0);
      rotateAbout(p, centre, r.refDirection);
      outline.push_back(p);
    }
    return true;
  }
  if (area.is("ifcarbitraryclosedprofiledef")) {
    OdDAIObjectId outer;
    std::vector<OdArray<OdGePoint3d>> curves;
    if (!area.read("outercurve", outer) || !ReadCompositeCurve(outer, curves)) return false;
    JoinCurvePoints(curves, outline);
    return !outline.empty();
  }
  // Any other profile type gives no outline but lets the caller try the next item.
  return false;
}

// The sloped face of a faceted slab: the outline laid flat, the slope axis and angle, the thickness.
bool facetedSlab(const OdDAIObjectId& item, const ShapeContext& context, IFCDATA::SSlabData& data, bool& stop) {
  OdDAIObjectId shell;
  OdArray<OdDAIObjectId> faces;
  if (!ReadFacetedBrep(item, shell) || !ReadClosedShell(shell, faces)) return false;
  // Fewer than five faces end the query instead of skipping to the next item.
  if (faces.size() < 5) {
    stop = true;
    return false;
  }
  // Each face adds the area of its first readable bound with at least three points, taken after
  // placement and item transform. The multimap keeps equal areas and sorts them ascending.
  std::multimap<double, OdArray<OdGePoint3d>> ranked;
  for (const OdDAIObjectId& face : faces) {
    OdArray<OdDAIObjectId> bounds;
    if (!ReadFaceBounds(face, bounds)) continue;
    for (const OdDAIObjectId& bound : bounds) {
      OdArray<OdGePoint3d> points;
      if (!ReadFaceOuterBound(bound, points) || points.size() <= 2) continue;
      if (!context.placement.isIdentity())
        for (OdGePoint3d& p : points) p.transformBy(context.placement);
      // A mapped body keeps its mapping, as extruded bodies do.
      applyItemTransform(context, item, points.asArrayPtr(), points.size());
      ranked.emplace(polygonArea(points), points);
      break;
    }
  }
  // At least three ranked faces are needed. The largest is L and the second largest is K, and the
  // plane comes from K's first three points.
  if (ranked.size() <= 2) return false;
  const auto largest = std::prev(ranked.end());
  const OdArray<OdGePoint3d>& L = largest->second;
  const OdArray<OdGePoint3d>& K = std::prev(largest)->second;
  if ((K[0] - K[1]).crossProduct(K[2] - K[1]).isZeroLength()) return false;  // no plane through them
  const OdGePlane plane(K[0], K[1], K[2]);
  const OdGePlane base(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
  OdGeLine3d line;
  // No line results when the plane does not meet z = 0, for example a face parallel to it.
  if (!plane.intersectWith(base, line)) return false;
  data.slopeAngle = plane.normal().angleTo(base.normal());
  const OdGePoint3d I = line.pointOnLine();
  const OdGeVector3d D = line.direction();
  // Each vertex of K is rotated by the slope angle about the intersection line to lay it onto the
  // base plane. Only x and y are kept.
  for (OdGePoint3d p : K) {
    p.rotateBy(data.slopeAngle, D, I);
    data.outline.push_back({p.x, p.y});
  }
  data.slopeAxisStart = {I.x, I.y};
  data.slopeAxisEnd = {I.x + D.x, I.y + D.y};
  // Depth is the distance from L's first vertex to K's plane.
  data.depth = L[0].distanceTo(L[0].orthoProject(plane));
  return true;
}

}  // namespace

// Every failure returns the entry with the remaining fields left default. The int id is
// sign-extended before being taken as a 64-bit handle, so -1 becomes all bits set.
QueryEntry EnterQuery(const MyServices& services, int id) {
  QueryEntry entry;
  if (services.ifcFile.isNull()) return entry;
  entry.model = services.ifcFile->getModel(1);
  if (entry.model.isNull()) return entry;
  entry.id = entry.model->getEntityInstance(static_cast<OdUInt64>(static_cast<OdInt64>(id)));
  if (entry.id.isNull()) return entry;
  OdDAI::ApplicationInstancePtr instance = entry.id.openObject();
  if (!instance.isNull() && instance->getInstanceType()) entry.instance = instance;
  return entry;
}

// A standard-case wall is taken as it is. A building element part is replaced by its wall only
// when it has exactly one Decomposes relation, that relation is an IfcRelAggregates, and its
// relating object is exactly an IfcWall. Instance and id are both swapped so later reads are of
// the wall. Any other entity is rejected.
bool ResolveWall(OdDAI::ApplicationInstancePtr& instance, OdDAIObjectId& id) {
  if (instance.isNull() || id.isNull() || !instance->getInstanceType()) return false;
  const std::string& entity = instance->getInstanceType()->name().str();
  if (entity == "ifcwallstandardcase") return true;
  if (entity != "ifcbuildingelementpart") return false;
  OdArray<OdDAIObjectId> relations;
  const OdRxValue decomposes = instance->getInverseAttr("decomposes");
  if (decomposes != OdRxValue::empty()) decomposes >> relations;
  if (relations.size() != 1) return false;
  Instance relation(relations[0], "ifcrelaggregates");
  OdDAIObjectId wallId;
  if (!relation || !relation.reference("relatingobject", wallId)) return false;
  Instance wall(wallId, "ifcwall");
  if (!wall) return false;
  id = wallId;
  instance = wallId.openObject();
  return true;
}

bool GetProductTypeName(const OdDAI::ApplicationInstance& instance, std::wstring& text) {
  OdRxValue relations = instance.getAttr("istypedby");
  // IFC2X3 has no IsTypedBy: its type relations are among those of IsDefinedBy.
  if (relations == OdRxValue::empty()) relations = instance.getAttr("isdefinedby");
  OdArray<OdDAIObjectId> ids;
  if (relations == OdRxValue::empty() || !(relations >> ids)) return false;
  // The first IfcRelDefinesByType whose relating type opens and has a name wins. Other relation
  // kinds found through IsDefinedBy are skipped.
  for (const OdDAIObjectId& relationId : ids) {
    Instance relation(relationId, "ifcreldefinesbytype");
    OdDAIObjectId typeId;
    if (!relation || !relation.reference("relatingtype", typeId)) continue;
    Instance type(typeId);
    OdString name;
    if (!type || !type.read("name", name)) continue;
    text = name.str();
    return true;
  }
  return false;
}

// The first single-value property whose lower-cased name contains "thickness" and whose
// NominalValue is set wins. If that value does not convert, value keeps what it held, by
// Instance::read's rule.
bool GetThicknessProperty(const OdDAIObjectId& product, double& value) {
  Instance instance(product);
  if (!instance) return false;
  OdArray<OdDAIObjectId> relations;
  const OdRxValue definedBy = instance->getInverseAttr("isdefinedby");
  if (definedBy == OdRxValue::empty() || !(definedBy >> relations) || relations.empty()) return false;
  for (const OdDAIObjectId& relationId : relations) {
    Instance relation(relationId, "ifcreldefinesbyproperties");
    OdDAIObjectId setId;
    if (!relation || !relation.reference("relatingpropertydefinition", setId)) continue;
    Instance set(setId, "ifcpropertyset");
    OdArray<OdDAIObjectId> properties;
    if (!set || !set.read("hasproperties", properties)) continue;
    for (const OdDAIObjectId& propertyId : properties) {
      Instance property(propertyId, "ifcpropertysinglevalue");
      OdString name;
      if (!property || !property.read("name", name)) continue;
      name.makeLower();
      if (name.find(L"thickness") < 0 || !property.isSet("nominalvalue")) continue;
      property.read("nominalvalue", value);
      return true;
    }
  }
  return false;
}

bool ReadWallProfile(const OdDAIObjectId& representation, const OdDAIObjectId& wall, IFCDATA::SWallData& data) {
  ShapeContext context;
  const OdArray<OdDAIObjectId> items = itemsOf(representation, wall, context);
  // Only extruded solids and two-point polylines are used. The first one that answers decides the
  // result, and other items are skipped.
  for (const OdDAIObjectId& item : items) {
    ExtrudedSolid s;
    if (ReadExtrudedAreaSolid(item, s)) {
      if (s.sweptArea.isNull()) return false;
      data.height = s.depth;
      Instance area(s.sweptArea);
      if (!area) return false;
      OdGePoint3d ends[2];
      if (area.is("ifcrectangleprofiledef")) {
        RectangleProfile r;
        if (!ReadRectangleProfileDef(s.sweptArea, r)) continue;
        if (r.refDirection.isZeroLength()) return false;
        // The axis runs along the rectangle's x direction over XDim, whichever way that turns.
        const double x = r.location.x, y = r.location.y, t = r.xDim * 0.5;
        data.thickness = r.yDim;
        ends[0].set(x + t, y, 0.0);
        ends[1].set(x - t, y, 0.0);
        for (OdGePoint3d& p : ends) rotateAbout(p, OdGePoint3d(x, y, 0.0), r.refDirection);
      } else if (area.is("ifcarbitraryclosedprofiledef")) {
        OdDAIObjectId outer;
        std::vector<OdArray<OdGePoint3d>> curves;
        if (!area.read("outercurve", outer) || !ReadCompositeCurve(outer, curves)) continue;
        if (!GetWallAxisPoints(curves, ends[0], ends[1], data.thickness)) continue;
      } else {
        return false;
      }
      // The ends pass through the solid's frame, then the product placement, then the item
      // transform. Each step maps into the next enclosing frame, so the order matters.
      const OdGeMatrix3d frame = FrameMatrix(s.location, s.refDirection, s.axis);
      for (OdGePoint3d& p : ends) {
        p.transformBy(frame);
        if (!context.placement.isIdentity()) p.transformBy(context.placement);
      }
      const double scale = applyItemTransform(context, item, ends, 2);
      data.thickness *= scale;
      data.height *= scale;
      data.start = {ends[0].x, ends[0].y};
      data.end = {ends[1].x, ends[1].y};
      data.baseElevation = ends[0].z;
      return true;
    }
    OdArray<OdGePoint3d> points;
    // In the polyline path, thickness comes from the property set, or 0 without one. Height is not
    // read here, only scaled.
    if (ReadPolyline(item, points) && points.size() == 2) {
      double thickness = 0.0;
      if (!GetThicknessProperty(wall, thickness)) thickness = 0.0;
      data.thickness = thickness;
      OdGeMatrix3d placement;
      GetObjectPlacementMatrix(placement, wall);
      if (!placement.isIdentity())
        for (OdGePoint3d& p : points) p.transformBy(placement);
      const double scale = applyItemTransform(context, item, points.asArrayPtr(), 2);
      data.thickness *= scale;
      data.height *= scale;
      data.start = {points[0].x, points[0].y};
      data.end = {points[1].x, points[1].y};
      data.baseElevation = points[0].z;
      return true;
    }
  }
  return false;
}

bool GetWallData(const MyServices& services, int id, IFCDATA::SWallData& data) {
  QueryEntry entry = EnterQuery(services, id);
  if (entry.instance.isNull() || !ResolveWall(entry.instance, entry.id)) return false;
  // Handle and type name are written before the geometry is read, so they stay in data even when
  // the query fails.
  data.handle = entry.id.getHandle();
  std::wstring typeName;
  data.typeName = GetProductTypeName(*entry.instance, typeName) ? typeName : std::wstring();
  OdArray<OdDAIObjectId> representations;
  if (!GetRepresentationItems(representations, entry.id)) return false;
  for (const OdDAIObjectId& representation : representations)
    if (ReadWallProfile(representation, entry.id, data)) return finite(data);
  return false;
}

bool ReadSlabProfile(const OdDAIObjectId& representation, const OdDAIObjectId& slab, IFCDATA::SSlabData& data) {
  ShapeContext context;
  const OdArray<OdDAIObjectId> items = itemsOf(representation, slab, context);
  for (const OdDAIObjectId& item : items) {
    ExtrudedSolid s;
    bool stop = false;
    if (ReadExtrudedAreaSolid(item, s)) {
      if (s.sweptArea.isNull()) return false;
      data.depth = s.depth;
      OdArray<OdGePoint3d> outline;
      // A stop from the outline ends the query; otherwise the next item is tried.
      if (!extrudedOutline(s, outline, stop)) {
        if (stop) return false;
        continue;
      }
      const OdGeMatrix3d frame = FrameMatrix(s.location, s.refDirection, s.axis);
      for (OdGePoint3d& p : outline) {
        p.transformBy(frame);
        if (!context.placement.isIdentity()) p.transformBy(context.placement);
      }
      applyItemTransform(context, item, outline.asArrayPtr(), outline.size());
      for (const OdGePoint3d& p : outline) data.outline.push_back({p.x, p.y});
      // Elevation is the z of the first transformed outline vertex.
      data.elevation = outline[0].z;
      return true;
    }
    // Items that are not extruded solids are tried as faceted breps.
    if (facetedSlab(item, context, data, stop)) return true;
    if (stop) return false;
  }
  return false;
}

bool GetSlabData(const MyServices& services, int id, IFCDATA::SSlabData& data) {
  QueryEntry entry = EnterQuery(services, id);
  // Only exactly ifcslab is accepted. A PredefinedType of ROOF sets isRoof, and any other value
  // leaves it as it was.
  if (entry.instance.isNull() || entry.instance->getInstanceType()->name().str() != "ifcslab") return false;
  OdString predefined;
  if (entry.instance->getAttr("predefinedtype") >> predefined && predefined == OdString(L"ROOF")) data.isRoof = true;
  OdArray<OdDAIObjectId> representations;
  if (!GetRepresentationItems(representations, entry.id)) return false;
  for (const OdDAIObjectId& representation : representations)
    if (ReadSlabProfile(representation, entry.id, data)) return finite(data);
  return false;
}

bool GetEntityTypeName(const MyServices& services, int id, std::wstring& text) {
  QueryEntry entry = EnterQuery(services, id);
  if (entry.instance.isNull()) return false;
  text = wide(entry.instance->getInstanceType()->name());
  return true;
}

// The schema name comes from model 1, the same model the queries read.
bool GetSchemaName(const MyServices& services, std::wstring& name) {
  if (services.ifcFile.isNull()) return false;
  OdDAI::ModelPtr model = services.ifcFile->getModel(1);
  if (model.isNull()) return false;
  name = wide(model->underlyingSchemaName());
  return true;
}

}  // namespace ODAIFC
