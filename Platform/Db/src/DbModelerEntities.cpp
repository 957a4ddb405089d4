// The entities whose shape is solid-modeler geometry, and the isolines of surfaces.
#include "DbClassMembers.h"
#include "DbModelerEntities.h"
#include "OdError.h"

DB_CONS_DEFINE_MEMBERS(OdDb3dSolid, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbRegion, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbBody, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbSurface, OdDbEntity)

OdUInt16 OdDbSurface::uIsolineDensity() const
{
  assertReadEnabled();
  return m_uIsolines;
}

void OdDbSurface::setUIsolineDensity(OdUInt16 numIsolines)
{
  assertWriteEnabled();
  m_uIsolines = numIsolines;
}

OdUInt16 OdDbSurface::vIsolineDensity() const
{
  assertReadEnabled();
  return m_vIsolines;
}

void OdDbSurface::setVIsolineDensity(OdUInt16 numIsolines)
{
  assertWriteEnabled();
  m_vIsolines = numIsolines;
}
