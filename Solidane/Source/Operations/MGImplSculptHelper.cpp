// Sculpting: a solid of the space the limiting bodies enclose, made on the B-rep modeler.
#include "BrBrep.h"
#include "DbDatabase.h"
#include "DbModelerEntities.h"
#include "DebugStuff.h"
#include "MdSculpt.h"
#include "ModelerGeometryNR/ModelerGeometryNRImpl.h"
#include "Operations/MGImplBaseHelper.h"
#include "Operations/MGImplBooleanBaseHelper.h"
#include "SolidaneStatics.h"

#include <memory>

OdResult OdModelerGeometryNRImpl::createSculptedSolid(OdArray<OdDbEntityPtr>& limitingBodies,
                                                      const OdArray<OdInt32>& limitingFlags)
{
  // The flags are not used; debug builds expect none.
  ODA_ASSERT(limitingFlags.empty());
  if (limitingBodies.empty())
    return eInvalidInput;
  OdMdSculptSettings settings;
  settings.setTolerance(gModelerTol);
  OdMdSculpt sculpt(settings);
  for (const OdDbEntityPtr& entity : limitingBodies)
  {
    // An entity that is missing or holds no body cannot limit anything.
    const OdDbModelerGeometryEntity* holder = dynamic_cast<const OdDbModelerGeometryEntity*>(entity.get());
    // One such entity fails the whole call; none is skipped.
    OdModelerGeometryPtr geometry = holder ? holder->body() : OdModelerGeometryPtr();
    if (geometry.isNull())
      return eInvalidInput;
    OdBrBrep brep;
    geometry->brep(brep);
    OdMdBody* body = nullptr;
    // Only a 3D solid is read with the solid flag; every other holder is read without it.
    const bool solid = !OdDb3dSolid::cast(entity.get()).isNull();
    if (OdResult res = MdBodyFromBrep(&brep, solid, true, entity->database(), nullptr).run(body))
      return res;
    sculpt.addInputBody(body, true);
  }
  OdMdSculptImpl::setDbMode(sculpt, true);
  OdMdSculptImpl::setValidate(sculpt, false);
  // A failed run reports the sculpt's own error code, translated to a result.
  if (!sculpt.run())
    return toOdResult(OdMdSculptImpl::getErrorCode(sculpt));
  std::unique_ptr<OdMdBody> body(sculpt.releaseResult());
  OdRxObjectPtr result;
  // The result is always converted as a solid, into the first limiting entity's database.
  if (OdResult res = MdBodyToGeometry(body.get(), true, gModelerTol, false, limitingBodies[0]->database()).run(result))
    return res;
  // A conversion that succeeds without geometry still fails, as eNullResult.
  if (result.isNull())
    return eNullResult;
  return takeResultBodies(result);
}
