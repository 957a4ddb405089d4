// The entities whose shape is solid-modeler geometry: 3D solids, regions, bodies and surfaces. Each holds its
// modeler geometry; the database knows them as entities of their class.
#ifndef OD_DB_MODELER_ENTITIES_H
#define OD_DB_MODELER_ENTITIES_H

#include "DbEntity.h"
#include "ModelerGeometry.h"
#include "ModelerGeometryCreator.h"

// How the extents of a modeler geometry are found, given by the library that reads its body (the ACIS library
// when it is loaded); without one, modeler entities have no extents.
typedef OdResult (*OdModelerGeometryExtentsFunc)(const OdModelerGeometry& geometry, OdGeExtents3d& extents);
void odDbSetModelerGeometryExtentsFunc(OdModelerGeometryExtentsFunc func);

// What the four classes share: the geometry that is their shape, shared with whoever handed it over. Not a class of
// the drawing itself: the runtime classes below have OdDbEntity as their parent.
class OdDbModelerGeometryEntity : public OdDbEntity
{
public:
  // The set-body operation: the geometry becomes the entity's shape (null leaves it without one).
  void setBody(const OdModelerGeometryPtr& pGeometry);
  // Null when the entity has no shape.
  OdModelerGeometryPtr body() const;
  // The shape as an ACIS stream in the form and version of the type-and-version word (0: as the geometry holds
  // it): what the geometry's out answers; eInvalidInput without a shape.
  OdResult acisOut(OdStreamBuf* pStream, int typeVer) const;
  // Moves the shape; an entity without one is left as it is. A matrix with a number that is not finite answers
  // eInvalidInput.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  // The Br view of the shape; false without one.
  bool brep(OdBrBrep& brep) const;
  // True without a shape or when the geometry holds no body (its body kind is 0).
  bool isNull() const;
  // The plane of a planar shape (kPlanar), from the geometry; eInvalidInput without a shape, else the geometry's
  // answer.
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  // The extents of the shape; eInvalidExtents without one.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  // The pieces the geometry explodes into (faces as regions, surfaces or bodies, edges as curves, points);
  // eInvalidInput without a shape or when the geometry cannot explode it (nothing appended then).
  OdResult explode(OdRxObjectPtrArray& entitySet) const override;

private:
  OdModelerGeometryPtr m_pBody;
};

// The geometry that is the entity's shape; null for an entity that is no modeler entity or has no shape.
OdModelerGeometryPtr getModelerGeometry(const OdDbEntity* pEntity);
// The geometry becomes the shape of the modeler entity (open for write): eOk, eInvalidInput for null or an entity
// of another class, or the code a test made the next call fail with (nothing changes then).
OdResult setModelerGeometry(OdDbEntity* pEntity, const OdModelerGeometry* pGeometry);

class OdDbCurve;

// The creating operations make a new geometry through the modeler-geometry creator service (eNoService
// without one; the creator's status when it makes none) and run their operation on it; a geometry left without
// a body (bodyType 0) answers eInvalidInput. The solid takes the new geometry only when all went well: on any
// failure it keeps its shape. Sizes and angles that are not finite answer eInvalidInput before anything is made.
class OdDb3dSolid : public OdDbModelerGeometryEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDb3dSolid);

  // Lengths along X, Y and Z, centred on the origin as the geometry builds them.
  OdResult createBox(double xLen, double yLen, double zLen);
  // Along Z: base radii along X and Y, top radius along X (0 makes a cone).
  OdResult createFrustum(double height, double xRadius, double yRadius, double topXRadius);
  // The region (open for read) extruded along its normal; the geometry's status when it refuses.
  OdResult extrude(const OdDbRegion* pRegion, double height, double taperAngle = 0.0);
  // The region (open for read) swept along the path (open for read).
  OdResult extrudeAlongPath(const OdDbRegion* pRegion, const OdDbCurve* pPath, double taperAngle = 0.0);
};

class OdDbRegion : public OdDbModelerGeometryEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbRegion);

  // New regions (not in a database, one per geometry the creator service makes of the curves) appended to
  // `regions`. Every segment must be a curve (eInvalidInput otherwise, nothing made); no segments make no regions.
  // The creator's status when it refuses; the curves are not changed.
  static OdResult createFromCurves(const OdRxObjectPtrArray& curveSegments, OdRxObjectPtrArray& regions);
};

class OdDbBody : public OdDbModelerGeometryEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbBody);
};

class OdDbSurface : public OdDbModelerGeometryEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSurface);

  // The isolines drawn across the surface in each parameter direction; none on a new surface.
  OdUInt16 uIsolineDensity() const;
  void setUIsolineDensity(OdUInt16 numIsolines);
  OdUInt16 vIsolineDensity() const;
  void setVIsolineDensity(OdUInt16 numIsolines);

private:
  OdUInt16 m_uIsolines = 0;
  OdUInt16 m_vIsolines = 0;
};

// The classes of the drawing by DWG object type, as far as the modeler geometry tells entities apart: 15 2D
// polyline, 16 3D polyline, 18 circle, 31 2D solid, 35 ellipse, 36 spline, 37 region, 38 3D solid, 39 body,
// 77 lightweight polyline; null for other types. A class that is not loaded answers null.
class OdDbDwgClassTable
{
public:
  OdRxClass* operator[](int dwgType) const;
};
extern const OdDbDwgClassTable g_odDbRegistredDwgClasses;

typedef OdSmartPtr<OdDb3dSolid> OdDb3dSolidPtr;
typedef OdSmartPtr<OdDbRegion> OdDbRegionPtr;
typedef OdSmartPtr<OdDbBody> OdDbBodyPtr;
typedef OdSmartPtr<OdDbSurface> OdDbSurfacePtr;

#endif
