// AcisBrepBuilderTD: the ACIS brep builder whose result is a modeler geometry of the registered creator service.
#pragma once

#include "ABBCommon/AcisBrepBuilderRX.h"

class AcisBrepBuilderTD : public AcisBrepBuilderRX
{
public:
  // type: 1 for solids, 0 otherwise; hand the builder to OdBrepBuilder::set, which then owns it.
  explicit AcisBrepBuilderTD(BrepType type) : AcisBrepBuilderRX(type) {}

  // The base build, recorded for replay while recording is on ("AcisBrepBuilderTD"): the input, and the result
  // or the failure with the builder's records. A failure is thrown on after it was recorded.
  OdRxObjectPtr build() override;

  // The file becomes the body of the first geometry that the service's creator makes for no stream: 418 for no
  // file, 436 without a service, 144 when the geometry keeps no ACIS body; a service that is not a creator throws
  // OdError_NotThatKindOfClass, a creator that makes nothing OdError_InvalidIndex. The file is freed on every
  // failure.
  OdResult makeResult(ACIS::File* pFile, OdRxObjectPtr& result) override;
};
