// A vertex of a 3D polyline: a point in world coordinates.
#ifndef OD_DB_3D_POLYLINE_VERTEX_H
#define OD_DB_3D_POLYLINE_VERTEX_H

#include "DbVertex.h"
#include "Ge/GePoint3d.h"

// A new vertex is at the origin.
class OdDb3dPolylineVertex : public OdDbVertex
{
public:
  ODRX_DECLARE_MEMBERS(OdDb3dPolylineVertex);

  OdGePoint3d position() const;
  // A point that is not finite throws OdError(eInvalidInput).
  void setPosition(const OdGePoint3d& position);

  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  OdGePoint3d m_position;
};

typedef OdSmartPtr<OdDb3dPolylineVertex> OdDb3dPolylineVertexPtr;

#endif
