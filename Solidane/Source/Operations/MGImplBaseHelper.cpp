// Bodies between the drawing's ACIS data and the B-rep modeler.
#include "Operations/MGImplBaseHelper.h"

#include "ABBCommon/AcisBrepBuilderTD.h"
#include "BrBrep.h"
#include "DbFace.h"
#include "DebugStuff.h"
#include "Ge/GeCompositeCurve3d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeCurveSelfIntersectionDetector.h"
#include "Ge/GeIntersectionUtils.h"
#include "Ge/GeRange.h"
#include "Ge/GeSplitter.h"
#include "MdBodyProcessor.h"
#include "MdBrepBuilder.h"
#include "MdRefusal.h"
#include "ModelerGeometry.h"
#include "OdError.h"

#include <memory>

// Drops any earlier fill state. Only a transfer between the ACIS DWG kind and the modeler kind, in
// either direction, is accepted; any other pair gives eNotImplemented.
OdResult OdBaseColorHelper::init(const OdBrepBuilderFillerParams& params)
{
  m_pFillState.release();
  int s = params.sourceBrepType(), d = params.destinationBrepType();
  bool supported = (s == OdBrepBuilderFillerParams::kBrepAcisDwg && d == OdBrepBuilderFillerParams::kBrepMd) ||
                   (s == OdBrepBuilderFillerParams::kBrepMd && d == OdBrepBuilderFillerParams::kBrepAcisDwg);
  return supported ? eOk : eNotImplemented;
}

// Reports no material and an identity mapper. The colour is reset to none first, so a face without
// a source colour comes back with hasColor false and a none colour. The unnamed flag is left
// untouched, and the result is always eOk.
OdResult OdBaseColorHelper::getFaceVisualInfo(const OdBrFace& face, OdDbStub*& material, OdGiMapper& mapper, bool&,
                                              OdCmEntityColor& color, bool& hasColor)
{
  material = nullptr;
  mapper = OdGiMapper::kIdentity;
  color = OdCmEntityColor(OdCmEntityColor::kNone);
  hasColor = getSourceFaceColor(face, color);
  return eOk;
}

namespace
{
// Sets up a fill between the kinds; with a database the plain helper, else the colour helper.
OdIMaterialAndColorHelper* setUpFill(OdBrepBuilderFiller& filler, int source, int destination, OdRxObject* pDatabase,
                                     OdBaseMaterialAndColorHelper& plainHelper, OdBaseColorHelper& colorHelper)
{
  if (pDatabase)
  {
    filler.params().setupFor(source, pDatabase, destination, pDatabase);
    return &plainHelper;
  }
  filler.params().setupFor(source, destination);
  return &colorHelper;
}

// The finished object of a build, or the code that ends the transfer.
OdResult finishBuilder(OdBrepBuilder& builder, OdRxObjectPtr& result)
{
  // An OdError ends the transfer with its own code. Any other exception, or a finish that yields
  // null, gives eInvalidContext.
  try
  {
    result = builder.finish();
  }
  catch (const OdError& e)
  {
    return e.code();
  }
  catch (...)
  {
    return eInvalidContext;
  }
  return result.isNull() ? eInvalidContext : eOk;
}
}  // namespace

// Builds a modeler body from the held ACIS brep. pBody stays null on each failure, and on success
// the caller takes the released body.
OdResult MdBodyFromBrep::run(OdMdBody*& pBody)
{
  pBody = nullptr;
  if (!m_pBrep)
    return eInvalidContext;
  OdBrepBuilder builder;
  // The same three bits of m_flags drive this attribute setter and the filler flags 0x200, 0x400
  // and 0x800 below.
  std::unique_ptr<OdMdAttribSetter> setter(OdMdBrepBuilderHelpers::createDwgAttribSetter(
    (m_flags & 0x20) != 0, (m_flags & 0x4) != 0, (m_flags & 0x2) != 0));
  OdMdBrepBuilderHelpers::initMDBrepBuilder(builder, m_bSolid ? kSolid : kOpenShell, setter.get(), false,
                                            OdGeTol(1e-6, 1e-6));
  builder.enableValidator(m_bValidate);
  OdGeMatrix3d brepTransform;
  m_pBrep->getTransformation(brepTransform);
  OdBrepBuilderFiller filler;
  OdBaseMaterialAndColorHelper plainHelper(nullptr);
  OdBaseColorHelper colorHelper;
  OdIMaterialAndColorHelper* defaultHelper = setUpFill(filler, OdBrepBuilderFillerParams::kBrepAcisDwg,
                                                       OdBrepBuilderFillerParams::kBrepMd, m_pDatabase, plainHelper,
                                                       colorHelper);
  filler.params().setFlag(0x200, (m_flags & 0x20) != 0);
  filler.params().setFlag(0x400, (m_flags & 0x4) != 0);
  filler.params().setFlag(0x800, (m_flags & 0x2) != 0);
  // A helper given by the caller wins over the default one, and neither is used unless
  // m_bUseColorHelper is set.
  OdIMaterialAndColorHelper* helper = m_pColorHelper ? m_pColorHelper : defaultHelper;
  // A non-zero result of initFrom is returned as it is.
  if (OdResult res = filler.initFrom(builder, *m_pBrep, m_bUseColorHelper ? helper : nullptr))
    return res;
  OdRxObjectPtr finished;
  if (OdResult res = finishBuilder(builder, finished))
    return res;
  OdMdBodyHolderPtr holder = OdMdBodyHolder::cast(finished.get());
  // A finished object of another class is reported through the code of a not-that-kind-of-class
  // error.
  if (holder.isNull())
    return OdError_NotThatKindOfClass(finished->isA(), OdMdBodyHolder::desc()).code();
  // preMultBy puts m_pTransform after the brep's own transformation, so points are placed by the
  // brep's matrix first and then moved by the caller's.
  OdGeMatrix3d transform = brepTransform;
  if (m_pTransform)
    transform.preMultBy(*m_pTransform);
  holder->body()->transformBy(transform);
  pBody = holder->releaseBody();
  return eOk;
}

// Turns a modeler body into ACIS geometry. result is null on each failure, and also for an empty
// body, which counts as success.
OdResult MdBodyToGeometry::run(OdRxObjectPtr& result)
{
  result.release();
  if (!m_pBody)
    return eInvalidContext;
  if (m_pBody->isEmpty())
    return eOk;
  // The body is processed in place with the given tolerance and its face regions are assembled
  // before it is read, so this call changes m_pBody.
  OdMdBodyProcessorSettings settings;
  settings.setTolerance(m_tol);
  settings.add(7);
  OdMdBodyProcessor(m_pBody, settings).run();
  OdMdBodyExt(m_pBody).assembleFacesRegions();

  OdBrepBuilder builder;
  builder.set(new AcisBrepBuilderTD(m_bSolid ? kSolid : kOpenShell));
  builder.enableValidator(m_bValidate);
  OdBrBrep brep;
  m_pBody->brep(brep);
  OdBrepBuilderFiller filler;
  OdBaseMaterialAndColorHelper plainHelper(nullptr);
  OdBaseColorHelper colorHelper;
  OdIMaterialAndColorHelper* helper = setUpFill(filler, OdBrepBuilderFillerParams::kBrepMd,
                                                OdBrepBuilderFillerParams::kBrepAcisDwg, m_pDatabase, plainHelper,
                                                colorHelper);
  // Any failure of initFrom gives eInvalidContext, not its own code.
  if (filler.initFrom(builder, brep, helper) != eOk)
    return eInvalidContext;
  if (OdResult res = finishBuilder(builder, result))
    return res;
  // A solid whose data does not hold what the modeler made is refused, never handed back.
  OdModelerGeometryPtr made = OdModelerGeometry::cast(result.get());
  OdBrBrep madeBrep;
  // The check runs only for solids whose result is modeler geometry with a readable brep; any
  // other result is returned unchecked.
  if (m_bSolid && !made.isNull() && made->brep(madeBrep) && !mdBrepHoldsBody(madeBrep, *m_pBody).empty())
  {
    result.release();
    return eInvalidContext;
  }
  return eOk;
}

// Linear scan under the global tolerance, so collecting n points costs up to about n²/2
// comparisons. Returns whether the point was added.
bool appendUniquePoint(const OdGePoint3d& point, OdGePoint3dArray& points)
{
  for (const OdGePoint3d& p : points)
    if (p.isEqualTo(point, OdGeContext::gTol))
      return false;
  points.push_back(point);
  return true;
}

OdResult createBodyFromCurveEntity(const OdDbCurve* ipCurve, OdMdBody*& pBody)
{
  pBody = nullptr;
  ODA_ASSERT(ipCurve);
  // The curve returned by the entity is owned here and freed on every return that does not release
  // it.
  OdGeCurve3d* raw = nullptr;
  if (!ipCurve || ipCurve->getOdGeCurve(raw, OdGeContext::gTol) != eOk || !raw)
    return eInvalidContext;
  std::unique_ptr<OdGeCurve3d> curve(raw);

  // Straight-piece polylines become wires through their points.
  std::vector<std::unique_ptr<OdGeCurve3d>> owned;
  std::vector<const OdGeCurve3d*> pieces;
  bool polyline = false;
  // A composite counts as a polyline only when every piece is a line segment. Its pieces are
  // copied, while a 3D polyline's exploded pieces are adopted as they are.
  if (curve->type() == OdGe::kCompositeCrv3d)
  {
    polyline = true;
    OdGeCurve3dPtrArray list;
    static_cast<OdGeCompositeCurve3d*>(curve.get())->getCurveList(list);
    for (const OdGeCurve3dPtr& c : list)
    {
      owned.emplace_back(static_cast<OdGeCurve3d*>(c->copy()));
      pieces.push_back(owned.back().get());
      if (c->type() != OdGe::kLineSeg3d)
        polyline = false;
    }
  }
  else if (curve->type() == OdGe::kPolyline3d)
  {
    OdGeVoidPointerArray exploded;
    OdGeIntArray isNew;
    polyline = curve->explode(exploded, isNew);
    for (void* p : exploded)
    {
      owned.emplace_back(static_cast<OdGeCurve3d*>(p));
      pieces.push_back(owned.back().get());
    }
  }
  if (polyline)
  {
    OdGePoint3dArray points;
    // Start points and the last end point are added only when new, inner end points always. For
    // A→B then B→C: A and B are added, the start B is skipped, then C is added. A closed run's
    // final point equal to A is dropped, and the closed flag closes the wire.
    for (size_t i = 0; i < pieces.size(); ++i)
    {
      OdGePoint3d s, e;
      if (!pieces[i]->hasStartPoint(s) || !pieces[i]->hasEndPoint(e))
        return eInvalidContext;
      appendUniquePoint(s, points);
      if (i + 1 == pieces.size())
        appendUniquePoint(e, points);
      else
        points.push_back(e);
    }
    bool closed = curve->isClosed(OdGeContext::gTol);
    OdGeIntersectionUtils::fixSelfIntersectingPolyline3d(points, closed, OdGeContext::gTol);
    pBody = OdMdSimpleBodyGenerator::createWireBodyFromPoints(points, closed);
    return eOk;
  }

  OdGeInterval interval;
  curve->getInterval(interval);
  // Unbounded ends become ±1e100 for the range. They are mapped back below: a split range whose
  // end lies beyond ±1e99 leaves that side of its interval unbounded.
  OdGeRange range(interval.isBoundedBelow() ? interval.lowerBound() : -1e100,
                  interval.isBoundedAbove() ? interval.upperBound() : 1e100);
  OdGeCurveSelfIntersectionDetector detector;
  detector.setCurve(curve.get(), range);
  detector.run();
  if (detector.numSelfIntersections() == 0)
  {
    // release keeps the curve from being freed here once it is handed to the generator.
    pBody = OdMdSimpleBodyGenerator::createBodyFromCurve(curve.release(), false, OdGeInterval(1e-12), 1e-10);
    return eOk;
  }
  OdGeSplitter splitter(range, OdGeContext::gTol);
  // Both parameters of each self-intersection become split points, and the splitter excludes the
  // forbidden parts.
  for (int i = 0; i < detector.numSelfIntersections(); ++i)
  {
    double p1, p2;
    detector.getSelfIntersection(i, p1, p2);
    splitter.addParam(p1);
    splitter.addParam(p2);
  }
  OdArray<OdGeInterval> intervals;
  for (const OdGeRange& r : splitter.splitAtEachParamAndExcludeForbidden())
  {
    OdGeInterval iv(1e-12);
    if (r.m_min >= -1e99)
      iv.setLower(r.m_min);
    if (r.m_max <= 1e99)
      iv.setUpper(r.m_max);
    intervals.push_back(iv);
  }
  pBody = OdMdSimpleBodyGenerator::createBodyFromSplitCurve(curve.release(), intervals, false, 1e-10);
  return eOk;
}

OdResult createBodyFromOutlineEntity(const OdDbEntity* pEntity, OdMdBody*& pBody)
{
  pBody = nullptr;
  // Trace and solid corners are read in the order 0,1,3,2, and a face's in the order 0,1,2,3. A
  // corner equal to an earlier one is dropped, so a face with repeated corners gives a closed wire
  // through fewer points. An entity of any other class gives eInvalidInput.
  int order[4] = {0, 1, 2, 3};
  if (!OdDbFace::cast(pEntity).get())
    std::swap(order[2], order[3]);
  OdGePoint3dArray points;
  for (int i = 0; i < 4; ++i)
  {
    OdGePoint3d p;
    if (const OdDbTrace* trace = OdDbTrace::cast(pEntity).get())
      trace->getPointAt(order[i], p);
    else if (const OdDbFace* face = OdDbFace::cast(pEntity).get())
      face->getVertexAt(i, p);
    else if (const OdDbSolid* solid = OdDbSolid::cast(pEntity).get())
      solid->getPointAt(order[i], p);
    else
      return eInvalidInput;
    appendUniquePoint(p, points);
  }
  OdGeIntersectionUtils::fixSelfIntersectingPolyline3d(points, true, OdGeContext::gTol);
  pBody = OdMdSimpleBodyGenerator::createWireBodyFromPoints(points, true);
  return eOk;
}
