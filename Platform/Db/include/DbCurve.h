// Curves: entities with a path, which can make curves offset from it.
#ifndef OD_DB_CURVE_H
#define OD_DB_CURVE_H

#include "DbEntity.h"
#include "OdArray.h"

// No pseudo-constructor: createObject of it answers null.
class OdDbCurve : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbCurve);

  // Appends new curves (not in a database) at the distance from this one, in the curve's plane; a positive
  // distance goes to the right of the curve's direction seen from its normal. eNotImplemented here.
  virtual OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const;
};

typedef OdSmartPtr<OdDbCurve> OdDbCurvePtr;

#endif
