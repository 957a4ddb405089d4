// The entities whose shape is solid-modeler geometry.
#include "DbClassMembers.h"
#include "DbModelerEntities.h"
#include "OdError.h"

DB_CONS_DEFINE_MEMBERS(OdDb3dSolid, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbRegion, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbBody, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbSurface, OdDbEntity)
