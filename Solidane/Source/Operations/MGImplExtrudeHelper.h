// Extrusion of a planar profile straight along its normal.
#ifndef MGIMPL_EXTRUDE_HELPER_H
#define MGIMPL_EXTRUDE_HELPER_H

#include "Operations/MGImplPlanarBaseHelper.h"

class MGImplExtrudeHelper : public MGImplPlanarBaseHelper
{
public:
  // Checks the height and taper, reads the profile and takes the direction (the profile's normal when none is
  // given): 145 a zero height or a taper at a right angle or beyond, 3 a taper or an oblique direction, 5 a zero
  // direction; the planar base's codes.
  OdResult init(const OdDbEntity* pEnt, double height, double taperAngle, bool isSolid,
                const OdGeVector3d* pDirection);
  // The extrusion from min(height, 0) to max(height, 0) along the direction, as a new modeler geometry.
  OdResult run(OdRxObjectPtr& result);

  OdGeVector3d m_direction = OdGeVector3d::kIdentity;
  double m_height = 0.0;
  double m_taperAngle = 0.0;
};

#endif
