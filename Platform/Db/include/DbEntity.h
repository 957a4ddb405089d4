// Entities: drawing objects with a layer, linetype, colour, linetype scale and lineweight.
#ifndef OD_DB_ENTITY_H
#define OD_DB_ENTITY_H

#include "CmColorBase.h"
#include "DbObject.h"
#include "OdaDefs.h"

// The class has no pseudo-constructor: createObject of it answers null. Getters need the entity open for
// read, setters open for write (OdError otherwise). A new entity is by layer in colour and lineweight, with
// linetype scale 1 and no layer or linetype until it gets the database defaults.
class OdDbEntity : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbEntity);

  OdDbObjectId layerId() const;
  void setLayer(OdDbObjectId layerId);
  OdDbObjectId linetypeId() const;
  void setLinetype(OdDbObjectId linetypeId);
  OdCmEntityColor entityColor() const;
  OdUInt16 colorIndex() const;
  void setColorIndex(OdUInt16 colorIndex);
  double linetypeScale() const;
  void setLinetypeScale(double scale);
  OdDb::LineWeight lineWeight() const;
  void setLineWeight(OdDb::LineWeight weight);

  // The current layer, linetype, colour, linetype scale and lineweight of the database (the entity's own
  // when pDb is null; OdError(eNoDatabase) when it has none). Sub-entities have none here yet.
  void setDatabaseDefaults(OdDbDatabase* pDb = nullptr, bool doSubents = false);

protected:
  // For entities made from this one (offset curves): its layer, linetype, colour, scale and weight.
  void copyEntityPropertiesTo(OdDbEntity& target) const;

private:
  OdDbObjectId m_layerId;
  OdDbObjectId m_linetypeId;
  OdCmEntityColor m_color;
  double m_linetypeScale = 1.0;
  OdDb::LineWeight m_lineWeight = OdDb::kLnWtByLayer;
};

typedef OdSmartPtr<OdDbEntity> OdDbEntityPtr;

#endif
