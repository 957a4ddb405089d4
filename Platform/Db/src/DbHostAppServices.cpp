// The drawing host services' defaults.
#include "DbHostAppServices.h"

ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdDbHostAppServices, OdRxObject)

void OdDbHostAppServices::warning(const OdError&) {}
