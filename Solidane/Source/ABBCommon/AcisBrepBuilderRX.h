// AcisBrepBuilderRX: the ACIS brep builder that accepts colours and mappings and hands the file back in a holder.
#pragma once

#include "ABBCommon/AcisBrepBuilderBase.h"

class AcisBrepBuilderRX : public AcisBrepBuilderBase
{
public:
  explicit AcisBrepBuilderRX(BrepType type) : AcisBrepBuilderBase(type) {}

  OdResult setFaceMaterialMapping(BRepBuilderGeometryId faceId, const OdGiMapper& mapper) override;
  // Only colours by colour, ACI, block or layer, the foreground colour and none reach an ACIS edge; others are
  // refused (5) and not kept.
  OdResult setEdgeColor(BRepBuilderGeometryId edgeId, const OdCmEntityColor& color) override;
  OdResult setFaceColor(BRepBuilderGeometryId faceId, const OdCmEntityColor& color) override;
  // The file in a new OdRxVoidStore; the holder does not own it.
  OdResult makeResult(ACIS::File* pFile, OdRxObjectPtr& result) override;
};
