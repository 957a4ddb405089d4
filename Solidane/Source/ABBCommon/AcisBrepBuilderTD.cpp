// AcisBrepBuilderTD: the built file handed to a new geometry of the creator service.
#include "ABBCommon/AcisBrepBuilderTD.h"

#include "AcisFile.h"
#include "ModelerGeometry/MvModelerGeometry.h"
#include "ModelerGeometryCreator.h"
#include "ModelerGeometryNR/ModelerGeometryNRImpl.h"
#include "OdError.h"

#include <memory>

OdResult AcisBrepBuilderTD::makeResult(ACIS::File* pFile, OdRxObjectPtr& result)
{
  if (!pFile)
    return eNullFile;
  std::unique_ptr<ACIS::File> file(pFile);
  OdRxClass* pService = odrxGetModelerGeometryCreatorService();
  if (!pService)
    return eNoService;
  OdRxObjectPtr object = pService->create();
  OdModelerGeometryCreator* pCreator =
      object.isNull() ? nullptr : static_cast<OdModelerGeometryCreator*>(object->queryX(OdModelerGeometryCreator::desc()));
  if (!pCreator)
    throw OdError_NotThatKindOfClass(object.isNull() ? nullptr : object->isA(), OdModelerGeometryCreator::desc());
  OdModelerGeometryCreatorPtr creator(pCreator, kOdRxObjAttach);
  OdArray<OdModelerGeometryPtr> models;
  creator->createModeler(models, nullptr, nullptr, true, false, 0);
  if (models.isEmpty())
  {
    ODA_FAIL();
    throw OdError_InvalidIndex();
  }
  // The system's own geometries keep their body in their implementation object.
  OdModelerGeometryNRImpl* pHolder = acisBodyHolder(models.first().get());
  if (!pHolder)
    return eInvalidContext;
  pHolder->setAcisFile(file.release());
  result = models.first();
  return eOk;
}
