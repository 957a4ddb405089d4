// Entities that carry the entity's properties only, and the kinds of surfaces.
#include "DbCatalogueEntities.h"
#include "DbClassMembers.h"

#define DB_PROPERTIES_ONLY_MEMBERS(ClassName, ParentClass)        \
  DB_CONS_DEFINE_MEMBERS(ClassName, ParentClass)                  \
  OdResult ClassName::transformBy(const OdGeMatrix3d&)            \
  {                                                               \
    assertWriteEnabled();                                         \
    return eOk;                                                   \
  }

DB_PROPERTIES_ONLY_MEMBERS(OdDbMLeader, OdDbEntity)
DB_PROPERTIES_ONLY_MEMBERS(OdDbMline, OdDbEntity)
DB_PROPERTIES_ONLY_MEMBERS(OdDbTable, OdDbEntity)
DB_PROPERTIES_ONLY_MEMBERS(OdDbFcf, OdDbEntity)
DB_PROPERTIES_ONLY_MEMBERS(OdDbShape, OdDbEntity)
DB_PROPERTIES_ONLY_MEMBERS(OdDbPolyFaceMesh, OdDbEntity)
DB_PROPERTIES_ONLY_MEMBERS(OdDbUnderlayReference, OdDbEntity)
DB_PROPERTIES_ONLY_MEMBERS(OdDbDgnReference, OdDbUnderlayReference)
DB_PROPERTIES_ONLY_MEMBERS(OdDbDwfReference, OdDbUnderlayReference)
DB_PROPERTIES_ONLY_MEMBERS(OdDbPdfReference, OdDbUnderlayReference)

DB_CONS_DEFINE_MEMBERS(OdDbExtrudedSurface, OdDbSurface)
DB_CONS_DEFINE_MEMBERS(OdDbRevolvedSurface, OdDbSurface)
DB_CONS_DEFINE_MEMBERS(OdDbSweptSurface, OdDbSurface)
DB_CONS_DEFINE_MEMBERS(OdDbLoftedSurface, OdDbSurface)
DB_CONS_DEFINE_MEMBERS(OdDbPlaneSurface, OdDbSurface)
