// AcisBrepBuilderRX: colours and mappings kept for the build, the file handed back in a void store.
#include "ABBCommon/AcisBrepBuilderRX.h"

#include "RxVoidStore.h"

OdResult AcisBrepBuilderRX::setFaceMaterialMapping(BRepBuilderGeometryId faceId, const OdGiMapper& mapper)
{
  return defaultSetFaceMaterialMapping(faceId, mapper);
}

OdResult AcisBrepBuilderRX::setEdgeColor(BRepBuilderGeometryId edgeId, const OdCmEntityColor& color)
{
  switch (color.colorMethod())
  {
  case OdCmEntityColor::kByColor:
  case OdCmEntityColor::kByACI:
  case OdCmEntityColor::kByBlock:
  case OdCmEntityColor::kByLayer:
  case OdCmEntityColor::kForeground:
  case OdCmEntityColor::kNone:
    return defaultSetEdgeColor(edgeId, color);
  default:
    return eInvalidInput;
  }
}

OdResult AcisBrepBuilderRX::setFaceColor(BRepBuilderGeometryId faceId, const OdCmEntityColor& color)
{
  return defaultSetFaceColor(faceId, color);
}

OdResult AcisBrepBuilderRX::makeResult(ACIS::File* pFile, OdRxObjectPtr& result)
{
  OdRxVoidStorePtr store = OdRxVoidStore::createNew();
  store->setData(pFile);
  result = store;
  return eOk;
}
