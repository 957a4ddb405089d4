// Curve entities to Ge curves and loops: one group per entity, or closed planar loops chained end to start.
#ifndef MODELER_GEOMETRY_UTILS_TD_H
#define MODELER_GEOMETRY_UTILS_TD_H

#include "DbEntity.h"
#include "Ge/GeTol.h"
#include "OdArray.h"
#include "OdList.h"

class OdGeCurve3d;
class OdGePlanarEnt;
class OdGePlane;

namespace ModelerGeometryUtilsTD
{
  // Owning pointers to curves: destroying the store deletes them; moving leaves the source empty.
  class CurveStore : public OdArray<OdGeCurve3d*>
  {
  public:
    CurveStore() = default;
    CurveStore(CurveStore&& other) noexcept : OdArray<OdGeCurve3d*>(std::move(other)) {}
    CurveStore& operator=(CurveStore&& other) noexcept;
    CurveStore(const CurveStore&) = delete;
    CurveStore& operator=(const CurveStore&) = delete;
    ~CurveStore();
    // Deletes every curve.
    void clearCurves();
  };

  // Converts the entity and appends its curves (each owned by the store), reporting its start and end points.
  // 147 for a polyline without vertices, 5 for a kind of entity it does not know; nothing is appended then.
  OdResult entityToCurves(CurveStore& store, const OdDbEntityPtr& pEntity, OdGePoint3d& startPoint,
                          OdGePoint3d& endPoint);

  // Whether the entity lies on the plane within the tolerance, by kind of entity.
  bool isEntityOnPlane(const OdDbEntityPtr& pEntity, const OdGePlanarEnt& plane, const OdGeTol& tol);
  // The own plane of a planar kind of entity (lightweight and 2D polylines, circles, ellipses, arcs); false for the
  // other kinds, which leave the plane as it was.
  bool getEntityPlane(const OdDbEntityPtr& pEntity, OdGePlane& plane);

  // Groups of curves, one per loop or per entity, in the order they were added.
  class LoopStore : public OdList<CurveStore>
  {
  public:
    // One group for the entity; 5 when it does not convert (whatever the reason), and nothing is added.
    OdResult addEntity(const OdDbEntityPtr& pEntity);
    // Chains consecutive entities end to start into closed planar loops and appends each loop; a gap ends the walk
    // (0, with the loops found so far); 5 for an entity off its loop's plane or a loop that has no plane.
    OdResult collectPlanarLoops(const OdDbEntityPtr* begin, const OdDbEntityPtr* end, const OdGeTol& tol);
    OdResult collectPlanarLoops(const OdArray<OdDbEntityPtr>& entities, const OdGeTol& tol)
    {
      return collectPlanarLoops(entities.begin(), entities.end(), tol);
    }
    // Moves the store to the end of the list; the source is left empty.
    void appendLoop(CurveStore& store);
  };
}

#endif
