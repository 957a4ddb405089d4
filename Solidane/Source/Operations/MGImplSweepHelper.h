// Sweeping a planar profile along a path: the path as Ge curves, the profile placed at the path's start (with the
// transforms the sweep options keep), the plane oriented along the path, and the modeler's sweep.
#ifndef MGIMPL_SWEEP_HELPER_H
#define MGIMPL_SWEEP_HELPER_H

#include "Operations/MGImplPlanarBaseHelper.h"

#include "Ge/GeExtents3d.h"
#include "Ge/GeMatrix3d.h"

class OdDbCurve;
class OdDbSweepOptions;

// Where and how a curve starts and ends.
struct CurveEndFrames
{
  OdGePoint3d startPoint, endPoint;
  OdGeVector3d startTangent, endTangent;
};

// The profile kinds are the planar base's planarity (0 none, 1 planar, 2 linear); path kinds 0 not planar,
// 1 planar, 2 linear.
struct SweepContext
{
  int pathKind = 0;
  int profileKind = 0;
  OdGePlane profilePlane, pathPlane;
  OdGePoint3d point;
  OdGeVector3d tangent;
  const OdDbCurve* pPathCurve = nullptr;
  const OdDbCurve* pProfCurve = nullptr;
};

class MGImplSweepHelper : public MGImplPlanarBaseHelper
{
public:
  MGImplSweepHelper() = default;
  ~MGImplSweepHelper();

  // The entity sweep's set-up: options checked, the path read and checked, the profile placed on the path.
  OdResult init(OdDbEntity* pSweepEnt, const OdDbEntity* pPathEnt, OdDbSweepOptions& options, bool isSolid);
  // The region sweep's set-up: the path moved to the region's centroid when it starts away from it.
  OdResult initForRegion(const OdDbRegion* pSweepEnt, const OdDbEntity* pPathEnt, double draftAngle, bool isSolid);
  // The modeler's sweep, as a new modeler geometry.
  OdResult run(OdRxObjectPtr& result);

  // 3 for options the sweep does not offer (drafts, align angle and options other than 1, no intersection check, a
  // twist reference).
  OdResult checkOptions() const;
  OdResult collectPathCurves(const OdDbEntity* pPathEnt);
  // 3 for a path that turns a corner (between curves, inside a NURBS curve, or at the seam of a closed one).
  OdResult checkPathContinuity() const;
  // 5 for an unbounded path.
  OdResult getPathEnds(CurveEndFrames& ends) const;
  static bool isTangentContinuous(const OdGeCurve3d& curve);
  static CurveEndFrames getCurveEndTangents(const OdGeCurve3d& curve);

  OdResult computeProfilePoint(const OdDbEntity* pSweepEnt);
  bool computeSweepEntityTransform(const OdDbEntity* pSweepEnt, SweepContext& context);
  void locateProfilePointOnPath(const OdDbEntity* pSweepEnt, SweepContext& context);
  bool pickProfilePoint(const OdGePoint3dArray& candidates, const OdGePoint3d& pathEnd, const OdGeExtents3d& extents,
                        const OdGeCurve3d& tangentCurve, SweepContext& context);
  bool computePathEntityTransform(const OdDbEntity* pPathEnt);
  OdGeMatrix3d computeAlignment(const SweepContext& context);
  void transformProfile(const OdGeMatrix3d& xform, bool withPlane);
  OdResult placePathAtRegion();

  // Owned: deleted with the helper.
  OdArray<OdGeCurve3d*> m_pathCurves;
  OdDbSweepOptions* m_pOptions = nullptr;
  double m_draftAngle = 0.0;
  OdGePoint3d m_contourOrigin;
  OdGePoint3d m_pathPoint;
  OdGePoint3d m_profilePoint;
  OdGeVector3d m_fixedNormal;

private:
  void reversePath();
  void clearPath();
};

// The sweep checks of the B-rep modeler geometry: 0 usable, 418 null, 5 anything else.
OdResult checkSweepProfile(const OdDbEntity* pProfile);
OdResult checkSweepPath(const OdDbEntity* pPath);

#endif
