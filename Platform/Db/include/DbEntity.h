// Entities: drawing objects with a layer, linetype, colour, linetype scale and lineweight.
#ifndef OD_DB_ENTITY_H
#define OD_DB_ENTITY_H

#include "CmColor.h"
#include "DbBaseFullSubentPath.h"
#include "CmTransparency.h"
#include "DbObject.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint3dArray.h"
#include "OdaDefs.h"

class OdDbBlockTableRecord;
class OdGePlane;
typedef OdArray<OdRxObjectPtr> OdRxObjectPtrArray;

// The class has no pseudo-constructor: createObject of it answers null. Getters need the entity open for
// read, setters open for write (OdError otherwise). A new entity is by layer in colour and lineweight, with
// linetype scale 1 and no layer or linetype until it gets the database defaults; it is visible, by layer in
// plot style, transparency and material.
class OdDbEntity : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbEntity);

  OdDbObjectId layerId() const;
  void setLayer(OdDbObjectId layerId);
  OdDbObjectId linetypeId() const;
  void setLinetype(OdDbObjectId linetypeId);
  // The colour with the names of a colour-book colour; setting an index drops the names.
  OdCmColor color() const;
  void setColor(const OdCmColor& color);
  OdCmEntityColor entityColor() const;
  OdUInt16 colorIndex() const;
  void setColorIndex(OdUInt16 colorIndex);
  double linetypeScale() const;
  void setLinetypeScale(double scale);
  OdDb::LineWeight lineWeight() const;
  void setLineWeight(OdDb::LineWeight weight);
  OdDb::Visibility visibility() const;
  void setVisibility(OdDb::Visibility visibility);
  // "ByLayer" or "ByBlock": the drawing has no plot style tables, so another name throws
  // OdError(eKeyNotFound).
  OdString plotStyleName() const;
  void setPlotStyleName(const OdString& name);
  OdCmTransparency transparency() const;
  void setTransparency(const OdCmTransparency& transparency);
  // "ByLayer", "ByBlock" or "Global", the materials every drawing has; another name throws
  // OdError(eKeyNotFound). Names are matched without regard to case and kept as the drawing spells them.
  OdString material() const;
  void setMaterial(const OdString& name);
  // The material as its object in the material dictionary of the entity's database (null without a database).
  OdDbObjectId materialId() const;
  // The material the id names (an OdDbMaterial of any drawing); OdError(eWrongObjectType) for another object.
  // Sub-entities have no material of their own here.
  void setMaterial(const OdDbObjectId& materialId, bool doSubents);
  // A new entity casts and receives shadows.
  bool castShadows() const;
  void setCastShadows(bool castShadows);
  bool receiveShadows() const;
  void setReceiveShadows(bool receiveShadows);

  // Geometry. Entities without geometry of their own answer eNotApplicable (transformation), eInvalidExtents
  // and eNotImplemented (intersection with an entity they do not know).
  virtual OdResult transformBy(const OdGeMatrix3d& xform);
  virtual OdResult getGeomExtents(OdGeExtents3d& extents) const;
  // A copy of the entity (not in a database) transformed by xform; the transformation's result when the copy
  // cannot take it (pCopy then null). Classes whose geometry takes other transformations as copies override it.
  virtual OdResult getTransformedCopy(const OdGeMatrix3d& xform, OdSmartPtr<OdDbEntity>& pCopy) const;
  // Appends the points where this entity meets another; which of the two may be extended is intType.
  virtual OdResult intersectWith(const OdDbEntity* pEntity, OdDb::Intersect intType, OdGePoint3dArray& points) const;

  // The plane the entity lies in and how it does; eNotApplicable here.
  virtual OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const;

  // Appends the simpler entities this one is made of (not in a database), in order; the entity is unchanged.
  // eNotApplicable here.
  virtual OdResult explode(OdRxObjectPtrArray& entitySet) const;
  // Appends the pieces of explode to the block (open for write) and their ids to pIds when given. All or
  // nothing: when a piece cannot be appended, the ones appended before are erased and the error answered.
  virtual OdResult explodeToBlock(OdDbBlockTableRecord* pBlock, OdDbObjectIdArray* pIds = nullptr);

  // The properties above taken from the source (open for read): layer, linetype, colour, linetype scale,
  // lineweight, visibility, plot style, transparency, material and shadows. Ids of another database are taken as
  // they are. Sub-entities have none here.
  void setPropertiesFrom(const OdDbEntity* pSource, bool doSubents = true);

  // Extended data and the properties above; the classes below add their geometry.
  void copyFrom(const OdRxObject* pSource) override;

  // The current layer, linetype, colour, linetype scale and lineweight of the database (the entity's own
  // when pDb is null; OdError(eNoDatabase) when it has none). Sub-entities have none here yet.
  void setDatabaseDefaults(OdDbDatabase* pDb = nullptr, bool doSubents = false);

protected:
  // What a class adds to the database defaults (text styles and sizes, for instance); nothing here.
  virtual void subSetDatabaseDefaults(OdDbDatabase* pDb, bool doSubents);
  // For entities made from this one (offset curves, copies): the properties above.
  void copyEntityPropertiesTo(OdDbEntity& target) const;

private:
  OdDbObjectId m_layerId;
  OdDbObjectId m_linetypeId;
  OdCmColor m_color;
  double m_linetypeScale = 1.0;
  OdDb::LineWeight m_lineWeight = OdDb::kLnWtByLayer;
  OdDb::Visibility m_visibility = OdDb::kVisible;
  OdString m_plotStyleName = L"ByLayer";
  OdCmTransparency m_transparency;
  OdString m_material = L"ByLayer";
  bool m_castShadows = true;
  bool m_receiveShadows = true;
};

typedef OdSmartPtr<OdDbEntity> OdDbEntityPtr;

#endif
