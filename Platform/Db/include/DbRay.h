// Rays: half-endless lines from a base point.
#ifndef OD_DB_RAY_H
#define OD_DB_RAY_H

#include "DbXline.h"

// A new ray starts at the origin and runs along (1, 0, 0). Points must be finite and the direction not zero
// (OdError(eInvalidInput) otherwise, nothing changed); the direction is kept unit.
class OdDbRay : public OdDbEndlessLine
{
public:
  ODRX_DECLARE_MEMBERS(OdDbRay);
};

typedef OdSmartPtr<OdDbRay> OdDbRayPtr;

#endif
