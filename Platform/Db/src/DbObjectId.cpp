// The null object id.
#include "DbObjectId.h"

const OdDbObjectId OdDbObjectId::kNull;
