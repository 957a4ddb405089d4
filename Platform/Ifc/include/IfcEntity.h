// OdIfc::OdIfcEntity: an instance of an IFC model, read also by the SDK's attribute and entity-type codes.
#ifndef OD_IFC_ENTITY_H
#define OD_IFC_ENTITY_H

#include "DaiModel.h"

namespace OdIfc
{
// The attribute codes the backend reads by.
enum OdIfcAttribute
{
  kContainsElements = 221,
  kIsDecomposedBy = 633,
  kRelatedElements = 1122,
  kRelatedObjects = 1127
};

// The entity-type codes the backend tells units by; every other entity answers kOtherEntity (ours).
enum OdIfcEntityType
{
  kOtherEntity = 0,
  kIfcConversionBasedUnit = 215,
  kIfcConversionBasedUnitWithOffset = 216,
  kIfcSIUnit = 865
};

class OdIfcEntity : public OdDAI::ApplicationInstance
{
public:
  ODRX_DECLARE_MEMBERS(OdIfcEntity);
  using OdDAI::ApplicationInstance::getAttr;
  // The attribute of a code; a code without a name here reads empty.
  OdRxValue getAttr(OdIfcAttribute code) const;
  // The code of the instance's exact entity.
  OdIfcEntityType type() const;
  // Draws the composed geometry of a product: one shell per mesh (vertices in first-use order, the mesh's
  // faces with their normals, edges between coplanar faces hidden) with its colour and transparency, and its
  // curves as polylines; representations of contexts the file does not select are left out.
  bool worldDraw(OdGiWorldDraw* worldDraw) const override;
};
typedef OdSmartPtr<OdIfcEntity> OdIfcEntityPtr;
}

#endif
