// A polyline through points in space.
#ifndef OD_DB_3D_POLYLINE_H
#define OD_DB_3D_POLYLINE_H

#include "DbCurve.h"

// Vertices are not kept yet: a new polyline is empty.
class OdDb3dPolyline : public OdDbCurve
{
public:
  ODRX_DECLARE_MEMBERS(OdDb3dPolyline);
  // Nothing to move without vertices: eOk.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
};

typedef OdSmartPtr<OdDb3dPolyline> OdDb3dPolylinePtr;

#endif
