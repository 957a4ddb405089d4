// The planar profile of extrusion, revolution and sweeping: a plane and loops of Ge curves, from a region, a planar
// curve or a closed set of curves; and the helpers of those operations built on it.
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
class OdDbSweepOptions;
class OdGeCurve3d;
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

  OdGeTol m_tol;
  bool m_bValidate = true;
  bool m_bSolid = true;
  OdGePlane m_plane;
  // Owned: every curve is deleted with the helper.
  OdArray<OdArray<OdGeCurve3d*>> m_loops;
  OdInt32 m_planarity = 1;
};

class MGImplExtrudeHelper : public MGImplPlanarBaseHelper
{
public:
  OdGeVector3d m_direction = OdGeVector3d::kIdentity;
  double m_height = 0.0;
  double m_taperAngle = 0.0;
};

class MGImplRevolveHelper : public MGImplPlanarBaseHelper
{
public:
  OdGePoint3d m_axisPoint = OdGePoint3d::kOrigin;
  OdGeVector3d m_axisDir = OdGeVector3d::kIdentity;
  double m_startAngle = 0.0;
  double m_revAngle = 0.0;
};

class MGImplSweepHelper : public MGImplPlanarBaseHelper
{
public:
  ~MGImplSweepHelper();
  // Owned: deleted with the helper.
  OdArray<OdGeCurve3d*> m_pathCurves;
  OdDbSweepOptions* m_pOptions = nullptr;
  double m_draftAngle = 0.0;
  OdGePoint3d m_contourOrigin;
  OdGePoint3d m_pathPoint;
  OdGePoint3d m_profilePoint;
  OdGeVector3d m_fixedNormal;
};

#endif
