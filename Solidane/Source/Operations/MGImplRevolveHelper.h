// Revolution of a planar profile about an axis.
#ifndef MGIMPL_REVOLVE_HELPER_H
#define MGIMPL_REVOLVE_HELPER_H

#include "Operations/MGImplPlanarBaseHelper.h"

class MGImplRevolveHelper : public MGImplPlanarBaseHelper
{
public:
  // Checks the axis and angle, reads the profile and places the axis: a region's axis is projected into its plane,
  // an entity's must lie parallel to it. 145 a zero axis, an angle not above the point tolerance or an axis that
  // projects to a point; 3 a sheet or an axis across the plane; 5 an axis along the profile's normal; the planar
  // base's codes.
  OdResult init(const OdDbEntity* pEnt, const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir, double startAngle,
                double revAngle, bool isSolid, bool isRegion);
  // A loop that is one whole circle touching the axis becomes two half arcs from the point where it touches, as the
  // modeler wants them.
  OdResult splitClosedLoopsOnAxis();
  // The revolution from the start angle through the angle, as a new modeler geometry.
  OdResult run(OdRxObjectPtr& result);

  OdGePoint3d m_axisPoint = OdGePoint3d::kOrigin;
  OdGeVector3d m_axisDir = OdGeVector3d::kIdentity;
  double m_startAngle = 0.0;
  double m_revAngle = 0.0;
};

#endif
