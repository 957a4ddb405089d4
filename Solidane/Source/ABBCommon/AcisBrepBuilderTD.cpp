// AcisBrepBuilderTD: the built file handed to a new geometry of the creator service.
#include "ABBCommon/AcisBrepBuilderTD.h"

#include "ABBCommon/AcisBrepBuilderTDReplay.h"
#include "ReplayManager.h"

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

OdRxObjectPtr AcisBrepBuilderTD::build()
{
  std::unique_ptr<AcisBrepBuilderTDReplay> replay;
  if (OdReplayManager::isOperatorEnabled("AcisBrepBuilderTD", nullptr))
  {
    OdRxClass* pService = odrxGetModelerGeometryCreatorService();
    replay.reset(AcisBrepBuilderTDReplay::create(*this, pService ? pService->name() : OdString()));
    OdReplayManager::startOperator(replay.get());
  }
  // A failed build is recorded with the builder's own records and then thrown on.
  auto recordFailure = [&](OdResult code, const OdString& message) {
    if (!replay)
      return;
    BrepBuilderErrorsHolder record;
    record.errorCode = code;
    record.errorMessage = message;
    replay->m_errors.append(record);
    BrepBuilderErrorsHolderArray validation = getValidationErrors();
    replay->setOutput(OdRxObjectPtr(), &validation);
    OdReplayManager::stopOperator(replay.get());
  };
  try
  {
    OdRxObjectPtr result = AcisBrepBuilderRX::build();
    if (replay)
    {
      replay->setOutput(result, nullptr);
      OdReplayManager::stopOperator(replay.get());
    }
    return result;
  }
  catch (const OdError& e)
  {
    recordFailure(e.code(), e.description());
    throw;
  }
  catch (...)
  {
    recordFailure(eInvalidInput, L"Unhandled exeption");
    throw;
  }
}
