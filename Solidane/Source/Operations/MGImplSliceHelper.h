// Slicing of the B-rep modeler geometry's body: the body and the cutting tool as modeler bodies, the box that stands
// for a cutting plane, and the modeler's slice with its halves turned back into geometries.
#ifndef MGIMPL_SLICE_HELPER_H
#define MGIMPL_SLICE_HELPER_H

#include "OdResult.h"
#include "RxObject.h"
#include "SmartPtr.h"

#include <memory>

class OdBrepRendererImpl;
class OdDbSurface;
class OdGePlane;
class OdMdBody;
class OdModelerGeometryImpl;

// The helper's own slice statuses, beside the modeler's (0 done, 5 no intersections, ...).
namespace MGImplSliceStatus
{
  enum
  {
    kHalfNotTransferred = 1,  // a half did not become a geometry
    kHalfMissing = 6,         // both halves asked for, one missing or empty
    kPositiveMissing = 7      // the positive half missing or empty
  };
}

class MGImplSliceHelper
{
public:
  explicit MGImplSliceHelper(const OdModelerGeometryImpl& geometry) : m_geometry(geometry) {}

  // The geometry's body as a modeler body (a solid for body kind 2, with its colours); 5 without a brep.
  OdResult bodyToMdBody(int bodyKind, std::unique_ptr<OdMdBody>& pBody) const;
  // The surface entity's body as a modeler sheet with its colours; 5 for a null entity or one without a brep.
  static OdResult surfaceToMdBody(const OdDbSurface* pSurface, std::unique_ptr<OdMdBody>& pBody);
  // A box below the plane with one face in it, reaching well past the body's extents on every side. 5 when there
  // is no renderer to measure the body or nothing to measure.
  static OdResult makeCuttingBox(OdBrepRendererImpl* pRenderer, const OdGePlane& plane,
                                 std::unique_ptr<OdMdBody>& pBody);
  // The modeler's slice of the body by the cutter (both taken over): 0 with the positive half (and the negative
  // one when both are wanted) as result objects, else a slice status with both results null.
  static int runSlice(std::unique_ptr<OdMdBody> pBody, std::unique_ptr<OdMdBody> pCutter, int bodyKind,
                      bool bothHalves, OdRxObjectPtr& pPositive, OdRxObjectPtr& pNegative);

private:
  const OdModelerGeometryImpl& m_geometry;
};

#endif
