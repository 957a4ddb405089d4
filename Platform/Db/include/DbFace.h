// The 3D face, the 2D solid and the trace: flat shapes of three or four corner points.
#ifndef OD_DB_FACE_H
#define OD_DB_FACE_H

#include "DbEntity.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"

// Four corners in world coordinates, in order around the face (a triangle repeats its last corner); each edge may be
// invisible. A new face has every corner at the origin and every edge visible.
class OdDbFace : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbFace);

  // An index above 3 answers eInvalidIndex.
  OdResult getVertexAt(OdUInt16 index, OdGePoint3d& point) const;
  OdResult setVertexAt(OdUInt16 index, const OdGePoint3d& point);
  OdResult isEdgeVisibleAt(OdUInt16 index, bool& visible) const;
  OdResult makeEdgeInvisibleAt(OdUInt16 index);
  OdResult makeEdgeVisibleAt(OdUInt16 index);

  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  OdGePoint3d m_points[4];
  bool m_invisible[4] = {false, false, false, false};
};
typedef OdSmartPtr<OdDbFace> OdDbFacePtr;

// Four corners in world coordinates taken in the order 0, 1, 3, 2 around the shape (the platform's order), with a
// normal and thickness. A new one has every corner at the origin, normal (0, 0, 1), thickness 0.
class OdDbCornerShape : public OdDbEntity
{
public:
  // An index above 3 answers eInvalidIndex.
  OdResult getPointAt(OdUInt16 index, OdGePoint3d& point) const;
  OdResult setPointAt(OdUInt16 index, const OdGePoint3d& point);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  double thickness() const;
  void setThickness(double thickness);

  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  OdGePoint3d m_points[4];
  OdGeVector3d m_normal = OdGeVector3d(0.0, 0.0, 1.0);
  double m_thickness = 0.0;
};

class OdDbSolid : public OdDbCornerShape
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSolid);
};
typedef OdSmartPtr<OdDbSolid> OdDbSolidPtr;

class OdDbTrace : public OdDbCornerShape
{
public:
  ODRX_DECLARE_MEMBERS(OdDbTrace);
};
typedef OdSmartPtr<OdDbTrace> OdDbTracePtr;

#endif
