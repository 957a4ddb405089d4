// Wall openings of the backend on the IFC SDK: each opening's size, height and distance from its own body,
// and the kind and type name of the window or door that fills it.
#include <cmath>

#include "Ge/GeExtents3d.h"
#include "OdaIfcBackend/Queries.h"

namespace ODAIFC {

namespace {

// The frame of an axis placement as openings take it: x refDirection, y axis x refDirection, z axis, as given.
OdGeMatrix3d openingFrame(const OdGePoint3d& location, const OdGeVector3d& refDirection, const OdGeVector3d& axis) {
  return OdGeMatrix3d(refDirection, axis.crossProduct(refDirection), axis, location);
}

OdArray<OdDAIObjectId> listOf(const Instance& instance, const char* attribute) {
  OdArray<OdDAIObjectId> ids;
  instance.read(attribute, ids);
  return ids;
}

// The first filling element of the opening that opens with a definition, through its fillings' relations.
template <typename Visit>
void forEachFillingElement(const Instance& opening, Visit&& visit) {
  for (const OdDAIObjectId& relationId : listOf(opening, "hasfillings")) {
    Instance relation(relationId);
    OdDAIObjectId elementId;
    if (!relation || !relation.reference("relatedbuildingelement", elementId)) continue;
    Instance element(elementId);
    if (element && visit(element)) return;
  }
}

// The opening of an extruded rectangle; false when the item is none.
bool extrudedOpening(const OdDAIObjectId& item, const OdGeMatrix3d* T, const OdGeMatrix3d& A,
                     IFCDATA::opening2d& record) {
  ExtrudedSolid s;
  RectangleProfile r;
  if (!ReadExtrudedAreaSolid(item, s) || !ReadRectangleProfileDef(s.sweptArea, r) || r.refDirection.isZeroLength())
    return false;
  const double x = r.location.x, y = r.location.y;
  OdGePoint3d c(x, y, 0.0), xe(x - r.xDim / 2, y, 0.0), ye(x, y + r.yDim / 2, 0.0);
  xe.rotateBy(r.refDirection.angle(), OdGeVector3d::kZAxis, c);
  ye.rotateBy(r.refDirection.angle(), OdGeVector3d::kZAxis, c);
  OdGeMatrix3d R = openingFrame(s.location, s.refDirection, s.axis);
  if (T) R.preMultBy(*T);
  for (OdGePoint3d* p : {&c, &xe, &ye}) p->transformBy(R).transformBy(A);
  const bool xLevel = std::abs(c.z - xe.z) <= 1e-10;
  const double xHalf = (c - xe).length(), yHalf = (c - ye).length();
  record.width = 2.0 * (xLevel ? xHalf : yHalf);
  record.height = 2.0 * (xLevel ? yHalf : xHalf);
  record.offset = std::hypot(c.x, c.y);
  record.elevation = c.z - record.height * 0.5;
  const OdGePoint3d origin = R.getCsOrigin();
  record.position = {origin.x, origin.y};
  return true;
}

// The opening of a faceted body: the box's minimum corner, sizes from the filling's overall dimensions.
bool facetedOpening(const OdDAIObjectId& item, const Instance& opening, const OdGeMatrix3d* T, const OdGeMatrix3d& A,
                    IFCDATA::opening2d& record) {
  const double a = T ? T->scale() : 1.0;
  forEachFillingElement(opening, [&](const Instance& element) {
    if (element.read("overallwidth", record.width)) record.width *= a;
    if (element.read("overallheight", record.height)) record.height *= a;
    return true;
  });
  OdGeExtents3d box(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
  OdDAIObjectId shell;
  OdArray<OdDAIObjectId> faces;
  if (ReadFacetedBrep(item, shell) && ReadClosedShell(shell, faces)) {
    for (const OdDAIObjectId& face : faces) {
      OdArray<OdDAIObjectId> bounds;
      if (!ReadFaceBounds(face, bounds)) continue;
      for (const OdDAIObjectId& bound : bounds) {
        OdArray<OdGePoint3d> points;
        if (ReadFaceOuterBound(bound, points)) box.addPoints(points);
      }
    }
  }
  const OdGePoint3d low = box.minPoint(), high = box.maxPoint();
  if (high.x < low.x || high.y < low.y || high.z < low.z) return false;
  OdGePoint3d p = low;
  p.transformBy(A);
  if (T) p.transformBy(*T);
  record.offset = std::hypot(p.x, p.y);
  record.elevation = p.z;
  return true;
}

}  // namespace

bool ReadOpeningFilling(const OdDAIObjectId& representation, const OdDAIObjectId& opening, IFCDATA::opening2d& record) {
  Instance instance(opening);
  if (!instance) return false;
  ShapeContext context;
  OdArray<OdDAIObjectId> items;
  ReadShapeRepresentation(representation, items, &context);
  OdDAIObjectId placementId, relativeId;
  Instance placement(instance.reference("objectplacement", placementId) ? placementId : OdDAIObjectId(),
                     "ifclocalplacement");
  OdGePoint3d location;
  OdGeVector3d axis, refDirection;
  if (!placement || !placement.reference("relativeplacement", relativeId) ||
      !ReadAxis2Placement3D(relativeId, location, axis, refDirection))
    return false;
  const OdGeMatrix3d A = openingFrame(location, refDirection, axis);
  for (const OdDAIObjectId& item : items) {
    auto found = context.itemTransforms.find(item);
    const OdGeMatrix3d* T = found == context.itemTransforms.end() ? nullptr : &found->second;
    if (extrudedOpening(item, T, A, record)) return true;
    if (Instance(item, "ifcextrudedareasolid")) continue;
    if (facetedOpening(item, instance, T, A, record)) return true;
  }
  return false;
}

bool GetWallOpenings(const MyServices& services, int id, std::vector<IFCDATA::opening2d>& openings) {
  QueryEntry entry = EnterQuery(services, id);
  if (entry.instance.isNull() || !ResolveWall(entry.instance, entry.id)) return false;
  const Instance wall(entry.id);
  const OdArray<OdDAIObjectId> relations = listOf(wall, "hasopenings");
  for (const OdDAIObjectId& relationId : relations) {
    Instance relation(relationId);
    OdDAIObjectId openingId;
    if (!relation || !relation.reference("relatedopeningelement", openingId)) return false;
    int kind = -1;
    std::wstring name;
    if (const Instance opening{openingId}) {
      forEachFillingElement(opening, [&](const Instance& element) {
        const bool window = element.is("ifcwindow");
        if (!window && !element.is("ifcdoor")) return false;
        kind = window ? 0 : 1;
        if (!GetProductTypeName(*element, name)) name.clear();
        return true;
      });
    }
    OdArray<OdDAIObjectId> representations;
    if (!GetRepresentationItems(representations, openingId)) return false;
    for (const OdDAIObjectId& representation : representations) {
      // A faceted body without overall sizes of its filling keeps width and height 0.
      IFCDATA::opening2d record{0.0, 0.0, 0.0, 0.0, {0.0, 0.0}, -1, L""};
      if (!ReadOpeningFilling(representation, openingId, record)) continue;
      record.fillingTypeName = name;
      record.fillingKind = kind;
      OdGeMatrix3d placement;
      GetObjectPlacementMatrix(placement, entry.id);
      OdGePoint3d position(record.position.x, record.position.y, 0.0);
      position.transformBy(placement);
      record.position = {position.x, position.y};
      // A record with a number that overflowed as the placements were composed is none the host can take.
      for (double value : {record.offset, record.elevation, record.width, record.height, record.position.x,
                           record.position.y})
        if (!std::isfinite(value)) return false;
      openings.push_back(record);
      break;
    }
  }
  return true;
}

}  // namespace ODAIFC
