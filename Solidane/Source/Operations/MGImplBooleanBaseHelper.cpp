// The Boolean runs of the operations on the B-rep modeler.
#include "Operations/MGImplBooleanBaseHelper.h"

#include "BrBrep.h"
#include "DbCurve.h"
#include "DbPoint.h"
#include "DebugStuff.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeLineSeg3d.h"
#include "MdOperators.h"
#include "MdRefusal.h"
#include "ModelerGeometry.h"
#include "OdaDefs.h"
#include "Operations/MGImplBaseHelper.h"
#include "SolidaneStatics.h"

void setUpBooleanSettings(OdMdBooleanSettings& settings, const OdGeTol& tol, int geBooleanType, bool nonRegularized,
                          int runMode, bool tuneInput0, bool tuneInput1)
{
  const bool tuned[2] = {tuneInput0, tuneInput1};
  for (int i = 0; i < 2; ++i)
  {
    if (!tuned[i])
      continue;
    OdMdBodyProcessorSettings pre;
    pre.setTolerance(tol);
    pre.add(5);
    pre.add(19);
    OdMdBooleanSettingsImpl::setPreProcessingSettings(settings, i, pre);
  }
  OdMdBodyProcessorSettings post;
  post.setTolerance(tol);
  post.add(13);
  post.add(23);
  post.add(25);
  post.add(20);
  OdMdBooleanSettingsImpl::setPostProcessingSettings(settings, post);
  const OdMdTopologyValidatorOptions validatorOptions(tol);
  OdMdBooleanSettingsImpl::setRunMode(settings, runMode);
  settings.setOperationType(geBooleanType);
  settings.setTolerance(tol);
  settings.setNonRegularized(nonRegularized);
  settings.setInputBodyValidation(0, false);
  settings.setInputBodyValidation(1, false);
  settings.setOutputBodyValidation(false, validatorOptions);
  settings.setSubdividedBodyValidation(false);
  OdMdBooleanSettingsImpl::setIntersectionGraphValidation(settings, false);
}

MGImplBooleanHelper::MGImplBooleanHelper() : m_tol(gModelerTol) {}

int toGeBooleanType(int operationType)
{
  switch (operationType)
  {
  case OdDb::kBoolUnite:
    return OdGe::kUnion;
  case OdDb::kBoolIntersect:
    return OdGe::kCommon;
  case OdDb::kBoolSubtract:
    return OdGe::kSubtract;
  default:
    ODA_FAIL();
    return OdGe::kCommon;
  }
}

OdResult toOdResult(int modelerError)
{
  switch (modelerError)
  {
  case 1:
    return eNotImplemented;
  case 2:
  case 5:
  case 6:
    return eInvalidInput;
  default:
    return eInvalidContext;
  }
}

bool isSupportedBodyKind(int kind)
{
  return kind == 2 || kind == 3 || kind == 4;
}

bool isClosedSolid(const OdMdBody& body)
{
  const OdArray<OdMdShell*> shells = body.getShells();
  if (shells.isEmpty())
    return false;
  for (const OdMdShell* shell : shells)
    if (!shell->isClosed())
      return false;
  return true;
}

namespace
{
// The wires and points of a result without faces as drawing entities.
OdResult appendTouchingEntities(const OdMdBody& body, const OdGeTol& tol, OdArray<OdDbEntityPtr>& entities)
{
  for (const OdMdEdge* edge : body.getFreeEdges())
  {
    if (!edge->curve())
      continue;
    std::unique_ptr<OdGeCurve3d> curve(static_cast<OdGeCurve3d*>(edge->curve()->copy()));
    curve->setInterval(edge->interval());
    // A line over the edge's interval is the segment between its ends.
    if (curve->type() == OdGe::kLine3d && edge->interval().isBounded())
      curve.reset(new OdGeLineSeg3d(curve->evalPoint(edge->interval().lowerBound()),
                                    curve->evalPoint(edge->interval().upperBound())));
    OdDbCurve* pCurve = nullptr;
    if (OdDbCurve::createFromOdGeCurve(*curve, pCurve, nullptr, tol) == eOk && pCurve)
      entities.append(OdDbEntityPtr(pCurve, kOdRxObjAttach));
  }
  for (const OdMdVertex* vertex : body.getFreeVertices())
  {
    OdSmartPtr<OdDbPoint> point = odDbCreateObject<OdDbPoint>();
    point->setPosition(vertex->point());
    entities.append(point);
  }
  return eOk;
}
}  // namespace

OdResult runBoolean(MGImplBooleanHelper& helper, OdRxObject* pDb, int operationType, const OdModelerGeometry* pThis,
                    const OdModelerGeometry* pOther, int kind, int otherKind, OdRxObjectPtr& result,
                    OdArray<OdDbEntityPtr>* pResultEntities)
{
  result.release();
  mdClearRefusal();
  if (!pThis || !pOther)
    return eInvalidInput;
  OdBrBrep brep, otherBrep;
  pThis->brep(brep);
  pOther->brep(otherBrep);

  const bool intersection = operationType == OdDb::kBoolIntersect;
  const bool kindsFit = isSupportedBodyKind(kind) && isSupportedBodyKind(otherKind) &&
                        (intersection || kind == otherKind ||
                         (operationType == OdDb::kBoolSubtract && otherKind == 2 && kind != 2));
  if (!kindsFit)
    return eInvalidInput;

  OdMdBody* body = nullptr;
  if (OdResult res = MdBodyFromBrep(&brep, kind == 2, true, pDb, nullptr).run(body))
    return res;
  helper.m_inputBodies[0].reset(body);
  body = nullptr;
  if (OdResult res = MdBodyFromBrep(&otherBrep, otherKind == 2, true, pDb, nullptr).run(body))
    return res;
  helper.m_inputBodies[1].reset(body);
  if ((kind == 2 && !isClosedSolid(*helper.m_inputBodies[0])) ||
      (otherKind == 2 && !isClosedSolid(*helper.m_inputBodies[1])))
  {
    mdRefuse("an operand is not a closed solid");
    return eInvalidInput;
  }

  bool nonRegularized = pResultEntities && intersection;
  int runMode = 1;
  // Two solids keep the flag: solids that only touch answer the edges and points they share.
  if (kind == 2 && otherKind == 2)
    runMode = 0;
  else if (kind == 2 || otherKind == 2)
  {
    runMode = 3;
    if (kind == 2)
    {
      ODA_ASSERT(operationType == OdDb::kBoolIntersect);
      std::swap(helper.m_inputBodies[0], helper.m_inputBodies[1]);
    }
  }
  else if (kind == 3 && otherKind == 3)
    nonRegularized = false;
  setUpBooleanSettings(helper.m_settings, helper.m_tol, toGeBooleanType(operationType), nonRegularized, runMode);

  std::unique_ptr<OdMdBody> resultBody;
  {
    OdMdArxMergerCallbacks callbacks;
    OdMdBoolean boolean(helper.m_settings);
    boolean.setInputBody(0, helper.m_inputBodies[0].release());
    boolean.setInputBody(1, helper.m_inputBodies[1].release());
    boolean.setCallbacks(&callbacks);
    if (!boolean.run())
      return toOdResult(OdMdBooleanImpl::getErrorCode(boolean));
    resultBody.reset(boolean.releaseResult());
  }
  if (nonRegularized && resultBody && resultBody->getFaces().isEmpty())
    return appendTouchingEntities(*resultBody, helper.m_tol, *pResultEntities);
  // A solid and a sheet meet in a sheet: only two solids give a solid.
  const bool solidResult = kind == 2 && otherKind == 2;
  return MdBodyToGeometry(resultBody.get(), solidResult, helper.m_tol, false, pDb).run(result);
}
