// Readers of IFC instances through the SDAI model: placements, profiles, solids, faceted breps, curves,
// representation maps and shape representations, into geometry values in the model's own length unit.
#pragma once

#include <map>
#include <vector>

#include "DaiModel.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint2d.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeVector2d.h"
#include "Ge/GeVector3d.h"
#include "OdArray.h"

namespace ODAIFC {

// A rectangle profile. Callers start it as IFC's default position (origin, refDirection along x) and zero
// sizes, so a profile without Position keeps that.
struct RectangleProfile {
  OdGePoint2d location = OdGePoint2d::kOrigin;
  OdGeVector2d refDirection = OdGeVector2d::kXAxis;
  double xDim = 0.0;
  double yDim = 0.0;
};

// An extruded area solid. Callers start it as IFC's default position (origin, axes along z and x), so a
// solid without Position keeps that.
struct ExtrudedSolid {
  OdDAIObjectId sweptArea;
  OdGePoint3d location = OdGePoint3d::kOrigin;
  OdGeVector3d refDirection = OdGeVector3d::kXAxis;
  OdGeVector3d axis = OdGeVector3d::kZAxis;
  OdGeVector3d extrudedDirection;
  double depth = 0.0;
};

// What shape representations are read in: the product's placement, and the transform each item that a
// mapped item brought in was registered with (the first registration of an item stays).
struct ShapeContext {
  OdGeMatrix3d placement;
  std::map<OdDAIObjectId, OdGeMatrix3d> itemTransforms;
};

// The frame of origin L with x axis X and z axis Z: X made perpendicular to Z, y = Z x X.
OdGeMatrix3d FrameMatrix(const OdGePoint3d& L, const OdGeVector3d& X, const OdGeVector3d& Z);

bool ReadCartesianPoint(const OdDAIObjectId& id, OdGePoint3d& p);
bool ReadDirection(const OdDAIObjectId& id, OdGeVector3d& v);
bool ReadAxis2Placement2D(const OdDAIObjectId& id, OdGePoint2d& location, OdGeVector2d& refDirection);
bool ReadAxis2Placement3D(const OdDAIObjectId& id, OdGePoint3d& location, OdGeVector3d& axis,
                          OdGeVector3d& refDirection);
bool ReadCartesianTransformationOperator3D(const OdDAIObjectId& id, double& scale, OdGePoint3d& origin,
                                           OdGeVector3d& axis1, OdGeVector3d& axis2, OdGeVector3d& axis3);
void ReadLocalPlacement(OdGeMatrix3d& m, const OdDAIObjectId& id);
void GetObjectPlacementMatrix(OdGeMatrix3d& m, const OdDAIObjectId& product);
bool GetRepresentationItems(OdArray<OdDAIObjectId>& representations, const OdDAIObjectId& product);
bool ReadRectangleProfileDef(const OdDAIObjectId& id, RectangleProfile& r);
bool ReadExtrudedAreaSolid(const OdDAIObjectId& id, ExtrudedSolid& s);
bool ReadFacetedBrep(const OdDAIObjectId& id, OdDAIObjectId& shell);
bool ReadClosedShell(const OdDAIObjectId& id, OdArray<OdDAIObjectId>& faces);
bool ReadFaceBounds(const OdDAIObjectId& id, OdArray<OdDAIObjectId>& bounds);
bool ReadFaceOuterBound(const OdDAIObjectId& id, OdArray<OdGePoint3d>& points);
bool ReadPolyline(const OdDAIObjectId& id, OdArray<OdGePoint3d>& points);
bool ReadCompositeCurve(const OdDAIObjectId& id, std::vector<OdArray<OdGePoint3d>>& curves);
bool ReadRepresentationMap(const OdDAIObjectId& id, OdArray<OdDAIObjectId>& items, OdGeMatrix3d& m);
void ReadShapeRepresentation(const OdDAIObjectId& id, OdArray<OdDAIObjectId>& items, ShapeContext* context);
void JoinCurvePoints(const std::vector<OdArray<OdGePoint3d>>& curves, OdArray<OdGePoint3d>& points);
bool GetWallAxisPoints(const std::vector<OdArray<OdGePoint3d>>& curves, OdGePoint3d& start, OdGePoint3d& end,
                       double& thickness);

// The access rules every reader follows: an instance opens only from a non-null id, with an entity
// definition, and, when an entity is named, only as exactly that entity.
class Instance {
 public:
  explicit Instance(const OdDAIObjectId& id, const char* entity = nullptr);
  explicit operator bool() const { return !m_instance.isNull(); }
  const OdDAI::ApplicationInstance& operator*() const { return *m_instance; }
  const OdDAI::ApplicationInstance* operator->() const { return m_instance.get(); }
  bool is(const char* entity) const;
  // True when the attribute is set; the target is converted into then, and keeps its value when the value
  // does not convert.
  template <class T>
  bool read(const char* attribute, T& target) const {
    const OdRxValue value = m_instance->getAttr(attribute);
    if (value == OdRxValue::empty()) return false;
    value >> target;
    return true;
  }
  bool isSet(const char* attribute) const { return m_instance->getAttr(attribute) != OdRxValue::empty(); }
  // A reference that is set and not null.
  bool reference(const char* attribute, OdDAIObjectId& id) const { return read(attribute, id) && !id.isNull(); }

 private:
  OdDAI::ApplicationInstancePtr m_instance;
};

}  // namespace ODAIFC
