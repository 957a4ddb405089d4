// The planar profile of extrusion, revolution and sweeping: a plane and loops of Ge curves, from a region, a planar
// curve or a closed set of curves. The helpers of those operations build on it.
#ifndef MGIMPL_PLANAR_BASE_HELPER_H
#define MGIMPL_PLANAR_BASE_HELPER_H

#include "DbEntity.h"
#include "Ge/GePlane.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeTol.h"
#include "Ge/GeVector3d.h"
#include "OdArray.h"

class OdBrBrep;
class OdBrEdge;
class OdDbRegion;
class OdGeCurve3d;
class OdMdBody;
class OdModelerGeometry;

class MGImplPlanarBaseHelper
{
public:
  MGImplPlanarBaseHelper();
  ~MGImplPlanarBaseHelper();
  MGImplPlanarBaseHelper(const MGImplPlanarBaseHelper&) = delete;
  MGImplPlanarBaseHelper& operator=(const MGImplPlanarBaseHelper&) = delete;

  // A region (planarity 1), a plane surface (3: not taken as a profile), a curve (its plane and one loop; planarity
  // 2 for a line, 1 once it succeeds), anything else 5.
  OdResult initFromEntity(const OdDbEntity* pEnt);
  OdResult initFromRegion(const OdDbRegion* pRegion);
  OdResult initFromCurve(const OdDbEntity* pCurve);
  OdResult initFromGeometry(const OdModelerGeometry* pGeometry);
  // Appends a loop per loop of every face, each curve running with its loop, in world coordinates.
  OdResult collectLoops(const OdBrBrep& brep);
  // The edge's curve as a new Ge curve (the native one of an external curve), or null.
  OdGeCurve3d* curveFromEdge(const OdBrEdge& edge);
  // The area of the region the loops bound.
  OdResult getArea(double& area) const;
  // The modeler's answer to an operation on the profile (its code and the body it made, taken over) as a new modeler
  // geometry.
  OdResult resultGeometry(OdResult res, OdMdBody* pBody, OdRxObjectPtr& result) const;

  OdGeTol m_tol;
  bool m_bValidate = true;
  bool m_bSolid = true;
  OdGePlane m_plane;
  // Owned: every curve is deleted with the helper.
  OdArray<OdArray<OdGeCurve3d*>> m_loops;
  OdInt32 m_planarity = 1;
};

#endif
