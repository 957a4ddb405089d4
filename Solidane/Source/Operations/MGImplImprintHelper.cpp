// Imprinting: the edges where a tool meets the body are laid into its faces by the B-rep modeler, and the split
// body replaces this geometry's.
#include "Operations/MGImplImprintHelper.h"

#include "BrBrep.h"
#include "DbCurve.h"
#include "DbFace.h"
#include "DbModelerEntities.h"
#include "DebugStuff.h"
#include "MdImprint.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "Operations/MGImplBaseHelper.h"
#include "SolidaneStatics.h"

namespace
{
// The kind of body a tool carries (2 solid, 4 surface, 3 region, 1 body), its brep read by that class; 0 for a tool
// without one.
int toolKind(const OdDbEntity* pTool, OdBrBrep& brep)
{
  // The casts are tried in this order and the first match sets both the kind and the holder; an
  // entity that is none of the four leaves kind 0 and the brep untouched.
  const OdDbModelerGeometryEntity* holder = nullptr;
  int kind = 0;
  if ((holder = OdDb3dSolid::cast(pTool).get()))
    kind = 2;
  else if ((holder = OdDbSurface::cast(pTool).get()))
    kind = 4;
  else if ((holder = OdDbRegion::cast(pTool).get()))
    kind = 3;
  else if ((holder = OdDbBody::cast(pTool).get()))
    kind = 1;
  if (holder)
    holder->brep(brep);
  return kind;
}
}  // namespace

OdResult makeImprintToolBody(const OdDbEntity* pEntity, std::unique_ptr<OdMdBody>& pBody)
{
  // Cleared first, so a null entity or a failed build never leaves an earlier body in the caller's
  // pointer.
  pBody.reset();
  if (!pEntity)
    return eInvalidInput;
  OdMdBody* made = nullptr;
  // Entity types other than a curve or the three outline kinds keep this code and leave pBody
  // empty.
  OdResult res = eInvalidInput;
  if (const OdDbCurve* curve = OdDbCurve::cast(pEntity).get())
    res = createBodyFromCurveEntity(curve, made);
  else if (OdDbSolid::cast(pEntity).get() || OdDbFace::cast(pEntity).get() || OdDbTrace::cast(pEntity).get())
    res = createBodyFromOutlineEntity(pEntity, made);
  // Whatever the builder made is taken over even when it reports failure, so the caller's pointer
  // frees it.
  pBody.reset(made);
  return res;
}

OdResult OdModelerGeometryImpl::imprintEntity(const OdDbEntity* pTool)
{
  if (!pTool)
    return eInvalidInput;
  OdBrBrep thisBrep, toolBrep;
  const bool hasBrep = brep(thisBrep) && !thisBrep.isNull();
  const int kind = toolKind(pTool, toolBrep);
  // A tool that has a body kind but yields a null brep is refused rather than treated as a wire.
  if (!hasBrep || (kind != 0 && toolBrep.isNull()))
    return eInvalidInput;

  // Body type 2 marks a solid; the same flag is used to read this brep and to convert the result
  // back.
  const bool solid = bodyType() == 2;
  std::unique_ptr<OdMdBody> pBodies[2];
  OdMdBody* made = nullptr;
  OdResult res = MdBodyFromBrep(&thisBrep, solid, true, nullptr, nullptr).run(made);
  pBodies[0].reset(made);
  if (res != eOk)
    return res;
  if (kind != 0)
  {
    made = nullptr;
    // The tool is read as a solid only for kind 2, a 3D solid.
    res = MdBodyFromBrep(&toolBrep, kind == 2, false, nullptr, nullptr).run(made);
    pBodies[1].reset(made);
  }
  else
    res = makeImprintToolBody(pTool, pBodies[1]);
  if (res != eOk)
    return res;
  ODA_ASSERT(pBodies[0].get());
  ODA_ASSERT(pBodies[1].get());

  OdMdImprintSettings settings;
  settings.setTolerance(gModelerTol);
  settings.setValidation(false);
  OdMdImprint imprint(settings);
  // Both bodies pass to the imprint, which holds them from here; the unique pointers are empty
  // after these calls.
  imprint.setInputBody(0, pBodies[0].release());
  imprint.setInputBody(1, pBodies[1].release());
  OdMdImprintImpl::setDbMode(imprint, true);
  // A failed imprint gives eInvalidContext, and this geometry stays as it was.
  if (!imprint.run())
    return eInvalidContext;

  std::unique_ptr<OdMdBody> result(imprint.releaseResult());
  OdRxObjectPtr geometry;
  res = MdBodyToGeometry(result.get(), solid, gModelerTol, false, nullptr).run(geometry);
  if (res != eOk)
    return res;
  if (geometry.isNull())
    return eInvalidContext;
  return takeResultBodies(geometry);
}
