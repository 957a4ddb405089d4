// Readers of IFC instances through the SDAI model, each for one exact entity, none throwing for missing or
// malformed data.
#include "OdaIfcBackend/Readers.h"

#include <algorithm>
#include <cmath>

#include "Ge/GeLine3d.h"

namespace ODAIFC {

namespace {

// A placement chain longer than this is a cycle; the load turns those away, this keeps the reader finite.
constexpr int kMaxPlacementDepth = 10000;

// Callers normalize X and Z first, so an axis written as (0,0,2) still counts as the default Z. A
// frame found default is not composed at all.
bool isDefaultFrame(const OdGePoint3d& L, const OdGeVector3d& X, const OdGeVector3d& Z) {
  return L.isEqualTo(OdGePoint3d::kOrigin) && !(X != OdGeVector3d::kXAxis) && !(Z != OdGeVector3d::kZAxis);
}

// A zero vector is kept as it is, so normalize is never called on it.
void normalizeUnlessZero(OdGeVector3d& v) {
  if (!v.isZeroLength()) v.normalize();
}

// Reads the list of points of a polyline or loop attribute, keeping the points that read.
bool appendPoints(const Instance& instance, const char* attribute, OdArray<OdGePoint3d>& points) {
  OdArray<OdDAIObjectId> ids;
  if (!instance.read(attribute, ids)) return false;
  for (const OdDAIObjectId& id : ids) {
    OdGePoint3d p;
    if (ReadCartesianPoint(id, p)) points.push_back(p);
  }
  return true;
}

// Two or three numbers of the attribute, z 0 for two.
bool readTriple(const OdDAIObjectId& id, const char* entity, const char* attribute, double (&xyz)[3]) {
  Instance instance(id, entity);
  if (!instance) return false;
  OdArray<double> values;
  if (!instance.read(attribute, values)) return false;
  if (values.size() != 2 && values.size() != 3) return false;
  xyz[0] = values[0];
  xyz[1] = values[1];
  xyz[2] = values.size() == 3 ? values[2] : 0.0;
  return true;
}

}  // namespace

// The wrapper stays empty unless the id opens an instance that has a type. When entity is given,
// that type's name must also equal it.
Instance::Instance(const OdDAIObjectId& id, const char* entity) {
  if (id.isNull()) return;
  OdDAI::ApplicationInstancePtr instance = id.openObject();
  if (instance.isNull() || !instance->getInstanceType()) return;
  if (entity && instance->getInstanceType()->name().str() != entity) return;
  m_instance = instance;
}

// Dereferencing the type is sound because the constructor only keeps instances that have one.
bool Instance::is(const char* entity) const {
  return m_instance.get() && m_instance->getInstanceType()->name().str() == entity;
}

// Example: X (1,0,1) with Z (0,0,2) gives zz 4 and X·Z 2, so x = (1,0,1) - (0,0,2)*0.5 = (1,0,0).
// Then y = (0,0,1) × x = (0,1,0). Neither x nor Z is rescaled, so their lengths scale the frame;
// both callers in this file normalize first.
OdGeMatrix3d FrameMatrix(const OdGePoint3d& L, const OdGeVector3d& X, const OdGeVector3d& Z) {
  // X made perpendicular to Z, so that the frame stays square whatever way Z points.
  OdGeVector3d x = X;
  const double zz = Z.dotProduct(Z);
  if (zz > 0.0) x = X - Z * (X.dotProduct(Z) / zz);
  // With a zero Z, x is X unchanged and the y column comes out zero.
  const OdGeVector3d unitZ = zz > 0.0 ? Z * (1.0 / std::sqrt(zz)) : Z;
  return OdGeMatrix3d(x, unitZ.crossProduct(x), Z, L);
}

bool ReadCartesianPoint(const OdDAIObjectId& id, OdGePoint3d& p) {
  // On failure p is the origin, so callers that ignore the result still get a defined point.
  p = OdGePoint3d::kOrigin;
  double xyz[3];
  if (!readTriple(id, "ifccartesianpoint", "coordinates", xyz)) return false;
  p.set(xyz[0], xyz[1], xyz[2]);
  return true;
}

bool ReadDirection(const OdDAIObjectId& id, OdGeVector3d& v) {
  // On failure v is left as kIdentity, not an axis; the placement readers replace it with their
  // own defaults.
  v = OdGeVector3d::kIdentity;
  double xyz[3];
  if (!readTriple(id, "ifcdirection", "directionratios", xyz)) return false;
  v.set(xyz[0], xyz[1], xyz[2]);
  return true;
}

// Location and refDirection may each be absent and keep their defaults. A location that does not
// read fails the whole placement, while an unreadable direction falls back to X. The z of a point
// or direction is dropped.
bool ReadAxis2Placement2D(const OdDAIObjectId& id, OdGePoint2d& location, OdGeVector2d& refDirection) {
  location = OdGePoint2d::kOrigin;
  refDirection = OdGeVector2d::kXAxis;
  Instance placement(id, "ifcaxis2placement2d");
  if (!placement) return false;
  OdDAIObjectId pointId, directionId;
  if (placement.read("location", pointId)) {
    OdGePoint3d p;
    if (!ReadCartesianPoint(pointId, p)) return false;
    location.set(p.x, p.y);
  }
  if (placement.read("refdirection", directionId)) {
    OdGeVector3d v;
    if (ReadDirection(directionId, v)) refDirection.set(v.x, v.y);
    else refDirection = OdGeVector2d::kXAxis;
  }
  return true;
}

bool ReadAxis2Placement3D(const OdDAIObjectId& id, OdGePoint3d& location, OdGeVector3d& axis,
                          OdGeVector3d& refDirection) {
  location = OdGePoint3d::kOrigin;
  axis = OdGeVector3d::kZAxis;
  refDirection = OdGeVector3d::kXAxis;
  Instance placement(id, "ifcaxis2placement3d");
  if (!placement) return false;
  OdDAIObjectId pointId, referenceId, axisId;
  // Only the location decides failure. The directions fall back to X and Z because a failed
  // ReadDirection would leave kIdentity there.
  if (placement.read("location", pointId) && !ReadCartesianPoint(pointId, location)) return false;
  if (placement.read("refdirection", referenceId) && !ReadDirection(referenceId, refDirection))
    refDirection = OdGeVector3d::kXAxis;
  if (placement.read("axis", axisId) && !ReadDirection(axisId, axis)) axis = OdGeVector3d::kZAxis;
  return true;
}

bool ReadCartesianTransformationOperator3D(const OdDAIObjectId& id, double& scale, OdGePoint3d& origin,
                                           OdGeVector3d& axis1, OdGeVector3d& axis2, OdGeVector3d& axis3) {
  // The defaults are set only after the type check, so on failure the outputs keep what they held.
  // Each part is optional; a direction that does not read leaves kIdentity, not its axis default.
  Instance op(id, "ifccartesiantransformationoperator3d");
  if (!op) return false;
  scale = 1.0;
  origin = OdGePoint3d::kOrigin;
  axis1 = OdGeVector3d::kXAxis;
  axis2 = OdGeVector3d::kYAxis;
  axis3 = OdGeVector3d::kZAxis;
  OdDAIObjectId ref;
  if (op.reference("axis1", ref)) ReadDirection(ref, axis1);
  if (op.reference("axis2", ref)) ReadDirection(ref, axis2);
  if (op.reference("localorigin", ref)) ReadCartesianPoint(ref, origin);
  op.read("scale", scale);
  if (op.reference("axis3", ref)) ReadDirection(ref, axis3);
  return true;
}

// The walk climbs placementrelto, premultiplying each level's frame, so m ends as Pn…P2·P1·m with
// the outermost placement applied last. It stops quietly at the first level that is not a local
// placement or lacks a readable relative placement, keeping the levels composed so far.
void ReadLocalPlacement(OdGeMatrix3d& m, const OdDAIObjectId& id) {
  OdDAIObjectId level = id;
  for (int depth = 0; depth < kMaxPlacementDepth; ++depth) {
    Instance placement(level, "ifclocalplacement");
    if (!placement) return;
    OdDAIObjectId relative;
    OdGePoint3d location;
    OdGeVector3d axis, refDirection;
    if (!placement.read("relativeplacement", relative) || !ReadAxis2Placement3D(relative, location, axis, refDirection))
      return;
    normalizeUnlessZero(axis);
    normalizeUnlessZero(refDirection);
    if (!isDefaultFrame(location, refDirection, axis)) m.preMultBy(FrameMatrix(location, refDirection, axis));
    if (!placement.read("placementrelto", level)) return;
  }
}

// The matrix m is reset only after the product opens; an id that opens nothing leaves m as it came
// in. A product without objectplacement gives the identity.
void GetObjectPlacementMatrix(OdGeMatrix3d& m, const OdDAIObjectId& product) {
  Instance instance(product);
  if (!instance) return;
  OdDAIObjectId placement;
  instance.read("objectplacement", placement);
  m.setToIdentity();
  ReadLocalPlacement(m, placement);
}

// Only the representations list of the product's shape is returned, not their items.
bool GetRepresentationItems(OdArray<OdDAIObjectId>& representations, const OdDAIObjectId& product) {
  Instance instance(product);
  OdDAIObjectId shapeId;
  if (!instance || !instance.reference("representation", shapeId)) return false;
  Instance shape(shapeId);
  return shape && shape.read("representations", representations);
}

// A missing xdim or ydim keeps the field's earlier value. A missing position is not an error and
// keeps the struct's location and direction.
bool ReadRectangleProfileDef(const OdDAIObjectId& id, RectangleProfile& r) {
  Instance profile(id, "ifcrectangleprofiledef");
  if (!profile) return false;
  profile.read("xdim", r.xDim);
  profile.read("ydim", r.yDim);
  OdDAIObjectId position;
  if (!profile.read("position", position)) return true;
  return ReadAxis2Placement2D(position, r.location, r.refDirection);
}

// Only the entity type decides success; each absent attribute keeps the struct's earlier value.
bool ReadExtrudedAreaSolid(const OdDAIObjectId& id, ExtrudedSolid& s) {
  Instance solid(id, "ifcextrudedareasolid");
  if (!solid) return false;
  solid.read("depth", s.depth);
  OdDAIObjectId ref;
  if (solid.read("extrudeddirection", ref)) ReadDirection(ref, s.extrudedDirection);
  if (solid.read("position", ref)) ReadAxis2Placement3D(ref, s.location, s.axis, s.refDirection);
  if (solid.reference("sweptarea", ref)) s.sweptArea = ref;
  return true;
}

// The exact entity checks mean an open shell or an inner face bound reads as false.
bool ReadFacetedBrep(const OdDAIObjectId& id, OdDAIObjectId& shell) {
  Instance brep(id, "ifcfacetedbrep");
  return brep && brep.read("outer", shell);
}

bool ReadClosedShell(const OdDAIObjectId& id, OdArray<OdDAIObjectId>& faces) {
  Instance shell(id, "ifcclosedshell");
  return shell && shell.read("cfsfaces", faces);
}

bool ReadFaceBounds(const OdDAIObjectId& id, OdArray<OdDAIObjectId>& bounds) {
  Instance face(id, "ifcface");
  return face && face.read("bounds", bounds);
}

bool ReadFaceOuterBound(const OdDAIObjectId& id, OdArray<OdGePoint3d>& points) {
  Instance bound(id, "ifcfaceouterbound");
  OdDAIObjectId loopId;
  if (!bound || !bound.reference("bound", loopId)) return false;
  Instance loop(loopId, "ifcpolyloop");
  return loop && appendPoints(loop, "polygon", points);
}

bool ReadPolyline(const OdDAIObjectId& id, OdArray<OdGePoint3d>& points) {
  Instance polyline(id, "ifcpolyline");
  return polyline && appendPoints(polyline, "points", points);
}

// A plain polyline counts as one curve. One with fewer than two points adds nothing, yet the call
// still returns true. In a composite, segments whose parent is not such a polyline are skipped.
bool ReadCompositeCurve(const OdDAIObjectId& id, std::vector<OdArray<OdGePoint3d>>& curves) {
  Instance curve(id);
  if (!curve) return false;
  if (curve.is("ifcpolyline")) {
    OdArray<OdGePoint3d> points;
    if (ReadPolyline(id, points) && points.size() > 1) curves.push_back(points);
    return true;
  }
  if (!curve.is("ifccompositecurve")) return false;
  OdArray<OdDAIObjectId> segments;
  if (!curve.read("segments", segments)) return false;
  for (const OdDAIObjectId& segmentId : segments) {
    Instance segment(segmentId, "ifccompositecurvesegment");
    OdDAIObjectId parent;
    if (!segment || !segment.reference("parentcurve", parent)) continue;
    OdArray<OdGePoint3d> points;
    if (!ReadPolyline(parent, points) || points.size() <= 1) continue;
    // A segment against the curve's sense runs backwards; appended forwards it would zigzag the outline.
    bool sameSense = true;
    if (segment.read("samesense", sameSense) && !sameSense) std::reverse(points.begin(), points.end());
    curves.push_back(points);
  }
  return true;
}

// The matrix m is only premultiplied, never reset. A missing or unreadable mapping origin leaves m
// unchanged and still succeeds.
bool ReadRepresentationMap(const OdDAIObjectId& id, OdArray<OdDAIObjectId>& items, OdGeMatrix3d& m) {
  Instance map(id, "ifcrepresentationmap");
  OdDAIObjectId mappedId;
  if (!map || !map.reference("mappedrepresentation", mappedId)) return false;
  Instance mapped(mappedId);
  if (!mapped || !mapped.read("items", items)) return false;
  OdDAIObjectId originId;
  OdGePoint3d location;
  OdGeVector3d axis, refDirection;
  if (map.reference("mappingorigin", originId) && ReadAxis2Placement3D(originId, location, axis, refDirection)) {
    normalizeUnlessZero(axis);
    normalizeUnlessZero(refDirection);
    if (!isDefaultFrame(location, refDirection, axis)) m.preMultBy(FrameMatrix(location, refDirection, axis));
  }
  return true;
}

// Mapped items are expanded into their source items only when a context is given; otherwise the
// mapped item itself is passed through. Each expanded item gets t = S·C·M: first the mapping
// origin frame M, then the target axes C, then a uniform scale about the target origin moved by
// context->placement.
void ReadShapeRepresentation(const OdDAIObjectId& id, OdArray<OdDAIObjectId>& items, ShapeContext* context) {
  Instance representation(id, "ifcshaperepresentation");
  OdArray<OdDAIObjectId> itemIds;
  if (!representation || !representation.read("items", itemIds)) return;
  for (const OdDAIObjectId& itemId : itemIds) {
    Instance item(itemId);
    if (!item) continue;
    if (!item.is("ifcmappeditem") || !context) {
      items.push_back(itemId);
      continue;
    }
    OdDAIObjectId source;
    if (!item.reference("mappingsource", source)) continue;
    OdGeMatrix3d t;
    OdArray<OdDAIObjectId> local;
    if (!ReadRepresentationMap(source, local, t)) continue;
    for (const OdDAIObjectId& localId : local) items.push_back(localId);
    OdDAIObjectId target;
    double scale = 1.0;
    OdGePoint3d origin;
    OdGeVector3d axis1, axis2, axis3;
    if (item.read("mappingtarget", target) &&
        ReadCartesianTransformationOperator3D(target, scale, origin, axis1, axis2, axis3)) {
      normalizeUnlessZero(axis1);
      normalizeUnlessZero(axis2);
      normalizeUnlessZero(axis3);
      if (!(origin.isEqualTo(OdGePoint3d::kOrigin) && !(axis1 != OdGeVector3d::kXAxis) &&
            !(axis2 != OdGeVector3d::kYAxis) && !(axis3 != OdGeVector3d::kZAxis)))
        t.preMultBy(OdGeMatrix3d(axis1, axis2, axis3, origin));
      origin.transformBy(context->placement);
      OdGeMatrix3d scaling;
      scaling.setToScaling(scale, origin);
      t.preMultBy(scaling);
    }
    // emplace keeps an item's first transform, so an item reached through two mapped items keeps
    // the earlier one.
    if (!t.isIdentity())
      for (const OdDAIObjectId& localId : local) context->itemTransforms.emplace(localId, t);
  }
}

// After joining the curves, a middle point j is removed when it equals a neighbor or its two edges
// are parallel. k then stays put so the new triple is checked again. Example:
// (0,0),(1,0),(2,0),(2,1) loses (1,0) at k=0.
void JoinCurvePoints(const std::vector<OdArray<OdGePoint3d>>& curves, OdArray<OdGePoint3d>& points) {
  for (const auto& curve : curves)
    for (const OdGePoint3d& p : curve) points.push_back(p);
  size_t k = 0;
  while (k < points.size()) {
    const size_t j = k + 1, l = k + 2;
    if (j < points.size() && l < points.size() &&
        (points[k].isEqualTo(points[j]) || points[j].isEqualTo(points[l]) ||
         (points[k] - points[j]).isParallelTo(points[j] - points[l]))) {
      points.removeAt(static_cast<unsigned>(j));
      continue;
    }
    ++k;
  }
  if (points.size() >= 2 && points.first().isEqualTo(points.last())) points.removeLast();
}

// The outline is read as four corners, and the axis joins the midpoints of the short sides.
// Example: P0 (0,0), P1 (10,0), P2 (10,0.3), P3 (0,0.3) gives H and V true, d1 0.3 and d2 10. That
// takes the H branch: thickness 0.3, start (10,0.15), end (0,0.15).
bool GetWallAxisPoints(const std::vector<OdArray<OdGePoint3d>>& curves, OdGePoint3d& start, OdGePoint3d& end,
                       double& thickness) {
  OdArray<OdGePoint3d> points;
  JoinCurvePoints(curves, points);
  if (points.empty()) return false;
  if (points.size() >= 2 && points.first().isEqualTo(points.last())) points.removeLast();
  // Any other count after merging, such as an outline with a jog, yields no axis.
  if (points.size() != 4) return false;
  const OdGePoint3d &P0 = points[0], &P1 = points[1], &P2 = points[2], &P3 = points[3];
  const bool H = (P1 - P0).isParallelTo(P3 - P2);
  const bool V = (P2 - P1).isParallelTo(P0 - P3);
  const double d1 = OdGeLine3d(P3, P2).distanceTo(P0);
  const double d2 = OdGeLine3d(P0, P3).distanceTo(P1);
  auto mid = [](const OdGePoint3d& a, const OdGePoint3d& b) { return a + (b - a) * 0.5; };
  // When both side pairs are parallel, the smaller distance is the thickness; when only P1P2 and
  // P3P0 are parallel, d2 is used.
  if ((H && V && d2 <= d1) || (V && !H)) {
    thickness = d2;
    start = mid(P2, P3);
    end = mid(P0, P1);
    return true;
  }
  if (H) {
    thickness = d1;
    start = mid(P1, P2);
    end = mid(P3, P0);
    return true;
  }
  // When neither pair is parallel, no axis is read.
  return false;
}

}  // namespace ODAIFC
