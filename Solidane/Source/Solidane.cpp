// Module start and end: the two exported classes and the section cut attribute are registered, and "TD_DynBlocks" is
// loaded for the drawing classes.
#include "Solidane.h"

#include "ABBCommon/AcisBrepBuilderTDReplay.h"
#include "ModelerGeometry/MvModelerGeometry.h"
#include "ModelerGeometry/MvModelerGeometryCreator.h"
#include "Operations/MGImplAttribs.h"
#include "ReplayManager.h"
#include "RxDynamicModule.h"
#include "SolidaneStatics.h"

OdGeTol gModelerTol(1e-6, 1e-10);
TessellationParams gTessellationParams(true);

void Solidane::initialize()
{
  MvModelerGeometry::rxInit();
  MvModelerGeometryCreator::rxInit();
  // The section geometry marks its section volume with it.
  OdDbSectionViewCutAttrib::rxInit();
  // Records of brep builds can be run again by the operator's name.
  OdReplayManager::registerOperator("AcisBrepBuilderTD", &AcisBrepBuilderTDReplay::createForReplay);
  OdRxModulePtr blocks = odrxDynamicLinker()->loadModule(OdString(L"TD_DynBlocks"), true);
  // A missing module is reported and start-up goes on; the classes stay registered.
  if (blocks.isNull())
    MV_ASSERT_AT(!"FAILED to load", "Solidane/Source/Solidane");
}

void Solidane::uninitialize()
{
  MvModelerGeometry::rxUninit();
  MvModelerGeometryCreator::rxUninit();
  OdDbSectionViewCutAttrib::rxUninit();
  OdReplayManager::unregisterOperator("AcisBrepBuilderTD");
}
