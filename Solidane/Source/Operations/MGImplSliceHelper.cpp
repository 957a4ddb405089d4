// Slicing by a plane or a surface entity on the B-rep modeler: solids keep their positive part and may hand out the
// negative one as a new solid; regions and surfaces are cut into two new surfaces.
#include "Operations/MGImplSliceHelper.h"

#include "BrBrep.h"
#include "BrepRenderer.h"
#include "DbModelerEntities.h"
#include "DebugStuff.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePlane.h"
#include "MdBodyProcessor.h"
#include "MdRefusal.h"
#include "MdSlice.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "Operations/MGImplBaseHelper.h"
#include "Operations/MGImplBooleanBaseHelper.h"
#include "SolidaneStatics.h"

namespace
{
// A modeler body of a brep, the caller's colours kept.
OdResult mdBodyOf(const OdBrBrep& brep, bool solid, std::unique_ptr<OdMdBody>& pBody)
{
  OdMdBody* made = nullptr;
  OdResult res = MdBodyFromBrep(&brep, solid, true, nullptr, nullptr).run(made);
  // The body is taken over whatever run returns, so the caller gets both the result code and any
  // body that was made.
  pBody.reset(made);
  return res;
}

// A half result turned back into a geometry for an entity; null for none.
OdModelerGeometryPtr geometryOf(const OdRxObjectPtr& pResult)
{
  // cast gives null when the result object is not a modeler geometry, and setBody then receives
  // that null.
  return OdModelerGeometry::cast(pResult.get());
}

// The positive part (when there is one) taken over by the geometry, the negative part handed out as a new solid
// when it is to be made. It goes out only with the body cut: a failure leaves this body whole and hands out
// nothing.
OdResult takeHalves(OdModelerGeometryImpl& geometry, const OdRxObjectPtr& positive, bool makeNegative,
                    const OdRxObjectPtr& negative, OdDb3dSolidPtr& pNegHalf)
{
  // The negative solid is built before the positive part is taken, but it stays local until that
  // succeeds.
  OdDb3dSolidPtr negativeSolid;
  if (makeNegative)
  {
    negativeSolid = OdDb3dSolid::createObject();
    negativeSolid->setBody(geometryOf(negative));
  }
  // A null positive counts as success and leaves this geometry's body as it was.
  const OdResult res = positive.isNull() ? eOk : geometry.takeResultBodies(positive);
  if (res == eOk)
    pNegHalf = negativeSolid;
  return res;
}
}  // namespace

OdResult MGImplSliceHelper::bodyToMdBody(int bodyKind, std::unique_ptr<OdMdBody>& pBody) const
{
  pBody.reset();
  // The refusal record is cleared first, so after a solid is refused mdLastRefusal holds this
  // call's reason and not an older one.
  mdClearRefusal();
  OdBrBrep brep;
  if (!m_geometry.brep(brep) || brep.isNull())
    return eInvalidInput;
  // Only body kind 2 is read as a solid; kinds 3 and 4 from the both-sides slices are read as
  // sheets.
  const OdResult res = mdBodyOf(brep, bodyKind == 2, pBody);
  // A solid request on a body that is not closed is refused after conversion: the reason is
  // recorded and the body is dropped, so the caller never gets an open body as a solid.
  if (res == eOk && bodyKind == 2 && (!pBody || !isClosedSolid(*pBody)))
  {
    mdRefuse("the body is not a closed solid");
    pBody.reset();
    return eInvalidInput;
  }
  return res;
}

OdResult MGImplSliceHelper::surfaceToMdBody(const OdDbSurface* pSurface, std::unique_ptr<OdMdBody>& pBody)
{
  pBody.reset();
  if (!pSurface)
    return eInvalidInput;
  OdBrBrep brep;
  if (!pSurface->brep(brep) || brep.isNull())
    return eInvalidInput;
  // A cutting surface is always read as a sheet, never as a solid.
  return mdBodyOf(brep, false, pBody);
}

OdResult MGImplSliceHelper::makeCuttingBox(OdBrepRendererImpl* pRenderer, const OdGePlane& plane,
                                           std::unique_ptr<OdMdBody>& pBody)
{
  pBody.reset();
  ODA_ASSERT(pRenderer != nullptr);
  // Without a renderer, or with nothing it can bound, there is no size to give the box.
  if (!pRenderer)
    return eInvalidInput;
  OdGeExtents3d bodyExtents;
  pRenderer->getExtents(bodyExtents, 6);
  ODA_ASSERT(bodyExtents.isValidExtents());
  if (!bodyExtents.isValidExtents())
    return eInvalidInput;
  // The box side is three times the extents' diagonal plus 100, so it overhangs the body in every
  // direction; for a diagonal of 10 the side is 130.
  const double size = 3.0 * bodyExtents.diagonal().length() + 100.0;
  OdGePoint3d extentsCenterProjection;
  const bool projected = plane.project(bodyExtents.center(), extentsCenterProjection, OdGeContext::gTol);
  ODA_ASSERT(projected);
  if (!projected)
    return eInvalidInput;
  // The point given to createBox lies size units from the projection of the extents' centre,
  // against the plane's normal: 130 units below the plane in the example above.
  const OdGePoint3d boxCenter = extentsCenterProjection - size * plane.normal();
  OdGeMatrix3d frame;
  // The plane-to-world frame lines the box up with the plane's own axes rather than the world's.
  frame.setToPlaneToWorld(plane);
  pBody.reset(OdMdSimpleBodyGenerator::createBox(boxCenter, OdGeVector3d(size, size, size), frame));
  return pBody ? eOk : eInvalidInput;
}

int MGImplSliceHelper::runSlice(std::unique_ptr<OdMdBody> pBody, std::unique_ptr<OdMdBody> pCutter, int bodyKind,
                                bool bothHalves, OdRxObjectPtr& pPositive, OdRxObjectPtr& pNegative)
{
  // Both outputs are cleared first, so every non-zero return leaves them null.
  pPositive.release();
  pNegative.release();
  OdMdSliceSettings settings;
  settings.setTolerance(gModelerTol);
  settings.setValidation(false);
  // The modeler computes the negative half only when both halves are wanted.
  settings.setNegativeResult(bothHalves);
  OdMdSlice slice(settings);
  // release hands both bodies to the slice; from here this function owns neither.
  slice.setInputBodies(pBody.release(), pCutter.release(), true, true);
  OdMdSliceImpl::getImpl(slice)->setDbMode(true);
  // A non-zero modeler status is passed back unchanged, so the caller sees modeler codes and this
  // helper's codes (1, 6, 7) in the same int.
  if (const int status = slice.run())
    return status;

  std::unique_ptr<OdMdBody> pMdBodyPositiveResult(slice.releasePositiveResult());
  std::unique_ptr<OdMdBody> pMdBodyNegativeResult(slice.releaseNegativeResult());
  const bool positiveEmpty = !pMdBodyPositiveResult || pMdBodyPositiveResult->isEmpty();
  const bool negativeEmpty = !pMdBodyNegativeResult || pMdBodyNegativeResult->isEmpty();
  // When both halves are wanted, either half missing or empty gives kHalfMissing. The assertion
  // expects at least one half to be present.
  if (bothHalves && (positiveEmpty || negativeEmpty))
  {
    ODA_ASSERT(!positiveEmpty || !negativeEmpty);
    return MGImplSliceStatus::kHalfMissing;
  }
  // This case is reached only when just the positive half was asked for.
  if (positiveEmpty)
    return MGImplSliceStatus::kPositiveMissing;

  const bool solid = bodyKind == 2;
  OdRxObjectPtr negative, positive;
  // The negative half is converted first, so if the checks refuse it, the positive half is never
  // converted.
  if (bothHalves)
  {
    OdResult res = MdBodyToGeometry(pMdBodyNegativeResult.get(), solid, gModelerTol, false, nullptr).run(negative);
    if (res != eOk || negative.isNull())
    {
      // A half the checks refused is no fault of the transfer.
      ODA_ASSERT(!mdLastRefusal().empty());
      return MGImplSliceStatus::kHalfNotTransferred;
    }
  }
  OdResult res = MdBodyToGeometry(pMdBodyPositiveResult.get(), solid, gModelerTol, false, nullptr).run(positive);
  if (res != eOk || positive.isNull())
  {
    ODA_ASSERT(!mdLastRefusal().empty());
    return MGImplSliceStatus::kHalfNotTransferred;
  }
  // The outputs are set only after every needed conversion succeeds. Status 0 therefore always
  // comes with a non-null positive, and with a non-null negative when bothHalves is set.
  pPositive = positive;
  pNegative = negative;
  return 0;
}

OdResult OdModelerGeometryImpl::sliceByPlane(const OdGePlane& plane, bool getNegHalf, OdDb3dSolidPtr& pNegHalf)
{
  std::unique_ptr<OdMdBody> body, cutter;
  // Only a solid body (type 2) can be sliced this way; any other type gives eInvalidInput before a
  // cutter is built.
  OdResult res = bodyType() == 2 ? MGImplSliceHelper(*this).bodyToMdBody(2, body) : eInvalidInput;
  if (res == eOk)
    res = MGImplSliceHelper::makeCuttingBox(getBrepRenderer(), plane, cutter);
  if (res != eOk)
    return res;
  OdRxObjectPtr positive, negative;
  const int sliceStatus =
      MGImplSliceHelper::runSlice(std::move(body), std::move(cutter), 2, getNegHalf, positive, negative);
  // A plane that leaves one side empty cuts nothing. The call succeeds with no negative solid, and
  // this body is not touched.
  if (sliceStatus == MGImplSliceStatus::kHalfMissing || sliceStatus == MGImplSliceStatus::kPositiveMissing)
  {
    pNegHalf.release();
    return eOk;
  }
  ODA_ASSERT(sliceStatus != SliceErrorCode::eNoIntersections);
  // Every other non-zero status, whether from the modeler or from a failed transfer, becomes
  // eInvalidContext.
  if (sliceStatus != 0)
    return eInvalidContext;

  // A negative solid is made only when the caller asked for it and the slice produced one.
  return takeHalves(*this, positive, getNegHalf && !negative.isNull(), negative, pNegHalf);
}

OdResult OdModelerGeometryImpl::sliceBySurface(OdDbSurface* pSurface, bool getNegHalf, OdDb3dSolidPtr& pNegHalf)
{
  std::unique_ptr<OdMdBody> body, cutter;
  OdResult res = bodyType() == 2 ? MGImplSliceHelper(*this).bodyToMdBody(2, body) : eInvalidInput;
  if (res == eOk)
    res = MGImplSliceHelper::surfaceToMdBody(pSurface, cutter);
  if (res != eOk)
    return res;
  OdRxObjectPtr positive, negative;
  const int sliceStatus =
      MGImplSliceHelper::runSlice(std::move(body), std::move(cutter), 2, getNegHalf, positive, negative);
  // Unlike the plane case, a surface that fails to divide the body, or that leaves one side empty,
  // gives eAmbiguousInput rather than success.
  switch (sliceStatus)
  {
  case 0:
    break;
  case SliceErrorCode::eNotDivided:
  case SliceErrorCode::eNoIntersections:
  case MGImplSliceStatus::kHalfMissing:
  case MGImplSliceStatus::kPositiveMissing:
    return eAmbiguousInput;
  default:
    return eInvalidContext;
  }

  // getNegHalf goes through unchanged: with status 0 and getNegHalf set, runSlice has already made
  // sure the negative half exists.
  return takeHalves(*this, positive, getNegHalf, negative, pNegHalf);
}

namespace
{
// What both-sides slices share once the body and the cutter are made.
OdResult sliceIntoSurfaces(OdModelerGeometryImpl& geometry, std::unique_ptr<OdMdBody> body,
                           std::unique_ptr<OdMdBody> cutter, int bodyKind, bool bySurface, OdDbSurfacePtr& pNegHalf,
                           OdDbSurfacePtr& pPosHalf, bool keepThisBody)
{
  OdRxObjectPtr positive, negative;
  // Both halves are always requested, because each side becomes a surface.
  const int sliceStatus =
      MGImplSliceHelper::runSlice(std::move(body), std::move(cutter), bodyKind, true, positive, negative);
  // eNotDivided counts as "not cut" only for a surface cutter. For a plane it falls through to
  // eInvalidContext below.
  const bool notCut = sliceStatus == SliceErrorCode::eNoIntersections ||
                      sliceStatus == MGImplSliceStatus::kHalfMissing ||
                      (bySurface && sliceStatus == SliceErrorCode::eNotDivided);
  if (notCut)
  {
    // Only the plane variant clears pNegHalf on a miss; the surface variant leaves it as the
    // caller passed it.
    if (!bySurface)
      pNegHalf.release();
    return eNullResult;
  }
  if (sliceStatus != 0)
    return eInvalidContext;

  // With keepThisBody, the positive half goes to a new surface and this geometry stays whole.
  // Otherwise this geometry takes the positive half and pPosHalf is cleared.
  if (keepThisBody)
  {
    OdDbSurfacePtr positiveSurface = OdDbSurface::createObject();
    positiveSurface->setBody(geometryOf(positive));
    pPosHalf = positiveSurface;
  }
  else
  {
    if (OdResult res = geometry.takeResultBodies(positive))
      return res;
    pPosHalf.release();
  }
  // The negative half always becomes a new surface entity.
  OdDbSurfacePtr negativeSurface = OdDbSurface::createObject();
  negativeSurface->setBody(geometryOf(negative));
  pNegHalf = negativeSurface;
  return eOk;
}
}  // namespace

OdResult OdModelerGeometryImpl::sliceByPlaneBothSides(const OdGePlane& plane, OdDbSurfacePtr& pNegHalf,
                                                      OdDbSurfacePtr& pPosHalf, bool keepThisBody)
{
  const int kind = bodyType();
  std::unique_ptr<OdMdBody> body, cutter;
  // Only body kinds 3 and 4 are accepted here, and bodyToMdBody reads both as sheets.
  OdResult res = kind == 3 || kind == 4 ? MGImplSliceHelper(*this).bodyToMdBody(kind, body) : eInvalidInput;
  if (res == eOk)
    res = MGImplSliceHelper::makeCuttingBox(getBrepRenderer(), plane, cutter);
  if (res != eOk)
    return res;
  return sliceIntoSurfaces(*this, std::move(body), std::move(cutter), kind, false, pNegHalf, pPosHalf,
                           keepThisBody);
}

OdResult OdModelerGeometryImpl::sliceBySurfaceBothSides(OdDbSurfacePtr pSurface, OdDbSurfacePtr& pNegHalf,
                                                        OdDbSurfacePtr& pPosHalf, bool keepThisBody)
{
  const int kind = bodyType();
  std::unique_ptr<OdMdBody> body, cutter;
  // Same kind check as the plane variant; only the cutter differs.
  OdResult res = kind == 3 || kind == 4 ? MGImplSliceHelper(*this).bodyToMdBody(kind, body) : eInvalidInput;
  if (res == eOk)
    res = MGImplSliceHelper::surfaceToMdBody(pSurface.get(), cutter);
  if (res != eOk)
    return res;
  return sliceIntoSurfaces(*this, std::move(body), std::move(cutter), kind, true, pNegHalf, pPosHalf,
                           keepThisBody);
}
