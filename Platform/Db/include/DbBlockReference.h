// Block references: a block drawn at a place, turned, tilted and scaled.
#ifndef OD_DB_BLOCK_REFERENCE_H
#define OD_DB_BLOCK_REFERENCE_H

#include "DbEntity.h"
#include "Ge/GeScale3d.h"

// The reference draws its block's entities under the block transform: from the block's origin, scaled by the
// factors, turned by the rotation about the normal, laid into the plane of the normal (its arbitrary axes) and
// moved to the position. A new reference has no block, the origin as position, rotation 0, the Z axis as normal
// and factors (1, 1, 1). The setters change the reference alone.
class OdDbBlockReference : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbBlockReference);
  OdDbBlockReference();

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

  // Block coordinates to world coordinates (the block's origin is read from its record; a record that cannot
  // be read counts as having its origin at 0, 0, 0).
  OdGeMatrix3d blockTransform() const;
  // Sets position, normal, rotation and factors from a transform of that form: its three axes must be
  // perpendicular and none of zero length (a mirror turns into a negative x factor); others answer eInvalidInput
  // and nothing changes.
  virtual OdResult setBlockTransform(const OdGeMatrix3d& xform);

  // The block transform afterwards is xform times the one before; a matrix under which the reference cannot
  // keep that form (a shear, a scaling across its axes, a projection) answers eInvalidInput, nothing changes.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  // The box of the block's entities under the block transform: each one exactly where its transformed copy
  // can be made, else the corners of its own box; nested references add theirs. A block met again inside
  // itself (damaged data) is passed over. eInvalidExtents when nothing contributes.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  // The block's entities as transformed copies with the reference's properties left as they are in the block;
  // a copy that cannot be made answers its error and nothing is answered.
  OdResult explode(OdRxObjectPtrArray& entitySet) const override;

  void copyFrom(const OdRxObject* pSource) override;

private:
  OdDbObjectId m_blockId;
  OdGePoint3d m_position;
  double m_rotation = 0.0;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  OdGeScale3d m_scale;
};

typedef OdSmartPtr<OdDbBlockReference> OdDbBlockReferencePtr;

#endif
