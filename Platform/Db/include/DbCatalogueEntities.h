// Entities whose automation co-classes exist but whose geometry nothing sets: multileaders, multilines,
// tables, tolerances, shapes, polyface meshes, underlays and the kinds of surfaces. They carry the
// entity's properties (layer, colour, linetype...) and nothing else: a transformation has nothing to move and
// succeeds, extents are eInvalidExtents.
#ifndef OD_DB_CATALOGUE_ENTITIES_H
#define OD_DB_CATALOGUE_ENTITIES_H

#include "DbEntity.h"
#include "DbHatch.h"
#include "DbModelerEntities.h"
#include "DbSection.h"

#define DB_PROPERTIES_ONLY_ENTITY(ClassName, ParentClass)      \
  class ClassName : public ParentClass                         \
  {                                                            \
  public:                                                      \
    ODRX_DECLARE_MEMBERS(ClassName);                           \
    OdResult transformBy(const OdGeMatrix3d& xform) override;  \
  };                                                           \
  typedef OdSmartPtr<ClassName> ClassName##Ptr;

DB_PROPERTIES_ONLY_ENTITY(OdDbMLeader, OdDbEntity)
DB_PROPERTIES_ONLY_ENTITY(OdDbMline, OdDbEntity)
DB_PROPERTIES_ONLY_ENTITY(OdDbTable, OdDbEntity)
DB_PROPERTIES_ONLY_ENTITY(OdDbFcf, OdDbEntity)
DB_PROPERTIES_ONLY_ENTITY(OdDbShape, OdDbEntity)
DB_PROPERTIES_ONLY_ENTITY(OdDbPolyFaceMesh, OdDbEntity)
// The underlays: a drawing, a DWF or a PDF file laid under the drawing.
DB_PROPERTIES_ONLY_ENTITY(OdDbUnderlayReference, OdDbEntity)
DB_PROPERTIES_ONLY_ENTITY(OdDbDgnReference, OdDbUnderlayReference)
DB_PROPERTIES_ONLY_ENTITY(OdDbDwfReference, OdDbUnderlayReference)
DB_PROPERTIES_ONLY_ENTITY(OdDbPdfReference, OdDbUnderlayReference)

// The surfaces made by extrusion, revolution, sweeping and lofting, and planar ones: modeler entities like their base, with no
// operation of their own.
#define DB_SURFACE_KIND(ClassName)             \
  class ClassName : public OdDbSurface         \
  {                                            \
  public:                                      \
    ODRX_DECLARE_MEMBERS(ClassName);           \
  };                                           \
  typedef OdSmartPtr<ClassName> ClassName##Ptr;

DB_SURFACE_KIND(OdDbExtrudedSurface)
DB_SURFACE_KIND(OdDbRevolvedSurface)
DB_SURFACE_KIND(OdDbSweptSurface)
DB_SURFACE_KIND(OdDbLoftedSurface)
DB_SURFACE_KIND(OdDbPlaneSurface)

#undef DB_SURFACE_KIND
#undef DB_PROPERTIES_ONLY_ENTITY

#endif
