// The entities whose shape is solid-modeler geometry: 3D solids, regions, bodies and surfaces. The host keeps their
// geometry; the database knows them as entities of their class.
#ifndef OD_DB_MODELER_ENTITIES_H
#define OD_DB_MODELER_ENTITIES_H

#include "DbEntity.h"

class OdDb3dSolid : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDb3dSolid);
};

class OdDbRegion : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbRegion);
};

class OdDbBody : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbBody);
};

class OdDbSurface : public OdDbEntity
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

typedef OdSmartPtr<OdDb3dSolid> OdDb3dSolidPtr;
typedef OdSmartPtr<OdDbRegion> OdDbRegionPtr;
typedef OdSmartPtr<OdDbBody> OdDbBodyPtr;
typedef OdSmartPtr<OdDbSurface> OdDbSurfacePtr;

#endif
