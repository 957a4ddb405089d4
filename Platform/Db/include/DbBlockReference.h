// Block references: a block drawn at a place, turned, tilted and scaled.
#ifndef OD_DB_BLOCK_REFERENCE_H
#define OD_DB_BLOCK_REFERENCE_H

#include <memory>

#include "DbEntity.h"
#include "DbObjectIterator.h"
#include "Ge/GeScale3d.h"

class OdDbAttribute;
template <class Entity>
class DbOwnedEntities;

// The reference draws its block's entities under the block transform: from the block's origin, scaled by the
// factors, turned by the rotation about the normal, laid into the plane of the normal (its arbitrary axes) and
// moved to the position. A new reference has no block, the origin as position, rotation 0, the Z axis as normal
// and factors (1, 1, 1). The setters change the reference alone. The reference owns its attributes: they are
// resident with it (kept by it before), erased and unerased with it, copied with it and transformed with it.
class OdDbBlockReference : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbBlockReference);
  OdDbBlockReference();
  ~OdDbBlockReference() override;

  OdDbObjectId blockTableRecord() const;
  // A block that holds, directly or through references, the block that owns this reference would make that
  // block contain itself: OdError(eInvalidInput), nothing changes.
  virtual void setBlockTableRecord(OdDbObjectId blockId);

  // In world coordinates.
  virtual OdGePoint3d position() const;
  virtual void setPosition(const OdGePoint3d& position);
  // Radians about the normal.
  double rotation() const;
  virtual void setRotation(double rotation);
  // Kept unit; a zero or non-finite vector throws OdError(eInvalidInput).
  OdGeVector3d normal() const;
  virtual void setNormal(const OdGeVector3d& normal);
  // A factor of 0 or a non-finite one throws OdError(eInvalidInput).
  OdGeScale3d scaleFactors() const;
  virtual void setScaleFactors(const OdGeScale3d& scale);

  // Appends the attribute after the last; its id, null while the reference is not resident. Needs the
  // reference open for write; a null attribute throws OdError(eNullObjectPointer), a resident one eAlreadyInDb.
  OdDbObjectId appendAttribute(OdDbAttribute* pAttr);
  // The attributes in the order appended; erased ones are skipped unless asked for.
  OdDbObjectIteratorPtr attributeIterator(bool skipErased = true) const;

  // Block coordinates to world coordinates (the block's origin is read from its record; a record that cannot
  // be read counts as having its origin at 0, 0, 0).
  OdGeMatrix3d blockTransform() const;
  // Sets position, normal, rotation and factors from a transform of that form: its three axes must be
  // perpendicular and none of zero length (a mirror turns into a negative x factor); others answer eInvalidInput
  // and nothing changes.
  virtual OdResult setBlockTransform(const OdGeMatrix3d& xform);

  // The block transform afterwards is xform times the one before, and the attributes take xform (as transformed
  // copies, so that a scaling along a text's own axes turns into its height and width factor); a matrix under
  // which the reference or one of its attributes cannot keep its form (a shear, a scaling across the axes, a
  // projection) answers eInvalidInput, nothing changes.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  // The box of the block's entities under the block transform: each one exactly where its transformed copy
  // can be made, else the corners of its own box; nested references add theirs. A block met again inside
  // itself (damaged data) is passed over. Attribute definitions that are not constant are not drawn; the
  // attributes of references that are not invisible are. eInvalidExtents when nothing contributes.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  // An external reference when its block stands for another drawing, else a block reference.
  OdResult getClassID(void* pClsid) const override;
  // The block's entities as transformed copies with the reference's properties left as they are in the block;
  // a copy that cannot be made answers its error and nothing is answered.
  OdResult explode(OdRxObjectPtrArray& entitySet) const override;

  // The data and copies of the attributes, kept by the copy.
  void copyFrom(const OdRxObject* pSource) override;

protected:
  void addedToDatabase() override;
  // Erases or unerases the attributes; one that cannot be opened for write refuses the change.
  OdResult subErase(bool erasing) override;

private:
  OdDbObjectId m_blockId;
  OdGePoint3d m_position;
  double m_rotation = 0.0;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  OdGeScale3d m_scale;
  std::unique_ptr<DbOwnedEntities<OdDbAttribute>> m_pAttributes;
};

typedef OdSmartPtr<OdDbBlockReference> OdDbBlockReferencePtr;

#endif
