// The entities whose shape is solid-modeler geometry, and the isolines of surfaces.
#include "DbChecks.h"
#include "DbClassMembers.h"
#include "Db2dPolyline.h"
#include "Db3dPolyline.h"
#include "DbCircle.h"
#include "DbCurve.h"
#include "DbEllipse.h"
#include "DbFace.h"
#include "DbModelerEntities.h"
#include "DbPolyline.h"
#include "DbSpline.h"
#include "DbTestHooks.h"

#include "OdError.h"

// Gives solids, regions, bodies and surfaces a shared holder for a modeler geometry body, through
// which extents, explode, transform and export all pass. Extents come from a function registered
// once for the whole process, and new shapes come from the modeler creator service: createShape
// builds a fresh geometry, runs the operation, and swaps the body in only on success. A test hook
// can force the next setModelerGeometry call to fail. The file also keeps surface isoline
// densities and maps type codes to class descriptors.
DB_CONS_DEFINE_MEMBERS(OdDb3dSolid, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbRegion, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbBody, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbSurface, OdDbEntity)

namespace
{
// A function-local static, so one extents function is shared by every entity; it is null until
// odDbSetModelerGeometryExtentsFunc sets it.
OdModelerGeometryExtentsFunc& extentsFunc()
{
  static OdModelerGeometryExtentsFunc func = nullptr;
  return func;
}
}  // namespace

void odDbSetModelerGeometryExtentsFunc(OdModelerGeometryExtentsFunc func)
{
  extentsFunc() = func;
}

OdResult OdDbModelerGeometryEntity::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  // Without a body or a registered function there are no extents, and the output is left
  // untouched.
  if (m_pBody.isNull() || !extentsFunc())
    return eInvalidExtents;
  return extentsFunc()(*m_pBody, extents);
}

OdResult OdDbModelerGeometryEntity::explode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  OdArray<OdDbEntityPtr> pieces;
  // Pieces are appended after anything already in entitySet; a failed explode adds nothing.
  if (m_pBody.isNull() || !m_pBody->explode(pieces))
    return eInvalidInput;
  for (const OdDbEntityPtr& piece : pieces)
    entitySet.push_back(OdRxObjectPtr(piece.get()));
  return eOk;
}

void OdDbModelerGeometryEntity::setBody(const OdModelerGeometryPtr& pGeometry)
{
  assertWriteEnabled();
  m_pBody = pGeometry;
}

OdModelerGeometryPtr OdDbModelerGeometryEntity::body() const
{
  assertReadEnabled();
  return m_pBody;
}

OdResult OdDbModelerGeometryEntity::acisOut(OdStreamBuf* pStream, int typeVer) const
{
  assertReadEnabled();
  if (m_pBody.isNull())
    return eInvalidInput;
  return m_pBody->out(pStream, typeVer, true);
}

OdResult OdDbModelerGeometryEntity::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // All sixteen entries must be finite before the body is touched; an entity with no body accepts
  // any finite matrix with eOk.
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      if (!DbChecks::isFinite(xform(row, column)))
        return eInvalidInput;
  if (!m_pBody.isNull())
    m_pBody->transformBy(xform);
  return eOk;
}

namespace
{
OdResult& setModelerGeometryFailure()
{
  // eOk means no failure is pending.
  static OdResult code = eOk;
  return code;
}
}  // namespace

void OdDbTestHooks::failNextSetModelerGeometry(OdResult code)
{
  setModelerGeometryFailure() = code;
}

OdModelerGeometryPtr getModelerGeometry(const OdDbEntity* pEntity)
{
  const auto* holder = dynamic_cast<const OdDbModelerGeometryEntity*>(pEntity);
  return holder ? holder->body() : OdModelerGeometryPtr();
}

OdResult setModelerGeometry(OdDbEntity* pEntity, const OdModelerGeometry* pGeometry)
{
  // A forced code is returned once and then cleared, so only the next call fails, and it fails
  // before the arguments are looked at.
  if (OdResult forced = setModelerGeometryFailure())
  {
    setModelerGeometryFailure() = eOk;
    return forced;
  }
  auto* holder = dynamic_cast<OdDbModelerGeometryEntity*>(pEntity);
  if (!holder || !pGeometry)
    return eInvalidInput;
  try
  {
    // An OdError thrown by setBody, such as from its write check, becomes the returned code.
    holder->setBody(OdModelerGeometryPtr(pGeometry));
  }
  catch (const OdError& e)
  {
    return e.code();
  }
  return eOk;
}

// ---- creating operations

namespace
{
OdModelerGeometryCreatorPtr creatorService()
{
  // Throws eNoService when the service class is missing or its object does not answer the creator
  // interface.
  OdRxClass* pService = odrxGetModelerGeometryCreatorService();
  if (!pService)
    throw OdError(eNoService);
  OdRxObjectPtr object = pService->create();
  OdRxObject* creator = object.isNull() ? nullptr : object->queryX(OdModelerGeometryCreator::desc());
  if (!creator)
    throw OdError(eNoService);
  return OdModelerGeometryCreatorPtr(static_cast<OdModelerGeometryCreator*>(creator), kOdRxObjAttach);
}

// A new, empty geometry of the creator service.
OdModelerGeometryPtr newGeometry()
{
  OdArray<OdModelerGeometryPtr> models;
  // Only the first model is used; a failing code is thrown as OdError and an empty or null result
  // as eNullResult.
  const OdResult res = creatorService()->createModeler(models, nullptr);
  if (res != eOk)
    throw OdError(res);
  if (models.isEmpty() || models.first().isNull())
    throw OdError(eNullResult);
  return models.first();
}

// Runs the operation on a new geometry and gives it to the solid when it leaves a body.
template <class Operation>
OdResult createShape(OdDbModelerGeometryEntity& solid, bool finite, Operation operation)
{
  // Non-finite arguments are rejected before the creator service is reached.
  if (!finite)
    return eInvalidInput;
  try
  {
    OdModelerGeometryPtr geometry = newGeometry();
    const OdResult res = operation(*geometry);
    if (res != eOk)
      return res;
    // A body type of zero is the same test isNull uses, so an operation that leaves no body keeps
    // the solid's old body and returns eInvalidInput.
    if (geometry->bodyType() == 0)
      return eInvalidInput;
    solid.setBody(geometry);
    return eOk;
  }
  catch (const OdError& e)
  {
    return e.code();
  }
}
}  // namespace

OdResult OdDb3dSolid::createBox(double xLen, double yLen, double zLen)
{
  assertWriteEnabled();
  using DbChecks::isFinite;
  // The box call's result is not used, so a box that produced nothing is caught only by
  // createShape's body-type test.
  return createShape(*this, isFinite(xLen) && isFinite(yLen) && isFinite(zLen), [&](OdModelerGeometry& g) {
    g.createBox(xLen, yLen, zLen);
    return eOk;
  });
}

OdResult OdDb3dSolid::createFrustum(double height, double xRadius, double yRadius, double topXRadius)
{
  assertWriteEnabled();
  using DbChecks::isFinite;
  const bool finite = isFinite(height) && isFinite(xRadius) && isFinite(yRadius) && isFinite(topXRadius);
  return createShape(*this, finite, [&](OdModelerGeometry& g) {
    g.createFrustum(height, xRadius, yRadius, topXRadius);
    return eOk;
  });
}

OdResult OdDb3dSolid::extrude(const OdDbRegion* pRegion, double height, double taperAngle)
{
  assertWriteEnabled();
  // A null region is reported before the finiteness check.
  if (!pRegion)
    return eNullEntityPointer;
  using DbChecks::isFinite;
  return createShape(*this, isFinite(height) && isFinite(taperAngle),
                     [&](OdModelerGeometry& g) { return g.extrude(pRegion, height, taperAngle, true); });
}

OdResult OdDb3dSolid::extrudeAlongPath(const OdDbRegion* pRegion, const OdDbCurve* pPath, double taperAngle)
{
  assertWriteEnabled();
  if (!pRegion || !pPath)
    return eNullEntityPointer;
  return createShape(*this, DbChecks::isFinite(taperAngle),
                     [&](OdModelerGeometry& g) { return g.extrudeAlongPath(pRegion, pPath, taperAngle, true); });
}

OdResult OdDbRegion::createFromCurves(const OdRxObjectPtrArray& curveSegments, OdRxObjectPtrArray& regions)
{
  OdArray<OdDbCurve*> curves;
  // Any null or non-curve element rejects the whole call before the service is used; an empty
  // array returns eOk with regions unchanged.
  for (const OdRxObjectPtr& segment : curveSegments)
  {
    if (segment.isNull() || !segment->isKindOf(OdDbCurve::desc()))
      return eInvalidInput;
    curves.push_back(static_cast<OdDbCurve*>(segment.get()));
  }
  if (curves.isEmpty())
    return eOk;
  try
  {
    OdArray<OdModelerGeometryPtr> models;
    const OdResult res = creatorService()->createFromCurves(curves, models);
    if (res != eOk)
      return res;
    // Each model becomes a new region appended to regions, after what was already there.
    for (const OdModelerGeometryPtr& model : models)
    {
      OdDbRegionPtr region = OdDbRegion::createObject();
      region->setBody(model);
      regions.push_back(OdRxObjectPtr(region.get()));
    }
    return eOk;
  }
  catch (const OdError& e)
  {
    return e.code();
  }
}

// ---- surfaces

OdUInt16 OdDbSurface::uIsolineDensity() const
{
  assertReadEnabled();
  return m_uIsolines;
}

void OdDbSurface::setUIsolineDensity(OdUInt16 numIsolines)
{
  // Any value is stored, zero included.
  assertWriteEnabled();
  m_uIsolines = numIsolines;
}

OdUInt16 OdDbSurface::vIsolineDensity() const
{
  assertReadEnabled();
  return m_vIsolines;
}

void OdDbSurface::setVIsolineDensity(OdUInt16 numIsolines)
{
  assertWriteEnabled();
  m_vIsolines = numIsolines;
}

bool OdDbModelerGeometryEntity::brep(OdBrBrep& brep) const
{
  assertReadEnabled();
  return !m_pBody.isNull() && m_pBody->brep(brep);
}

bool OdDbModelerGeometryEntity::isNull() const
{
  assertReadEnabled();
  // True both with no body and with a body whose type is zero.
  return m_pBody.isNull() || m_pBody->bodyType() == 0;
}

OdResult OdDbModelerGeometryEntity::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  if (m_pBody.isNull())
    return eInvalidInput;
  OdResult res = m_pBody->getPlane(plane);
  // Planarity is set only once a body exists; any getPlane failure reports non-planar and returns
  // that failure's code.
  planarity = res == eOk ? OdDb::kPlanar : OdDb::kNonPlanar;
  return res;
}

const OdDbDwgClassTable g_odDbRegistredDwgClasses;

OdRxClass* OdDbDwgClassTable::operator[](int dwgType) const
{
  // Codes not listed give nullptr.
  switch (dwgType)
  {
  case 15: return OdDb2dPolyline::desc();
  case 16: return OdDb3dPolyline::desc();
  case 18: return OdDbCircle::desc();
  case 31: return OdDbSolid::desc();
  case 35: return OdDbEllipse::desc();
  case 36: return OdDbSpline::desc();
  case 37: return OdDbRegion::desc();
  case 38: return OdDb3dSolid::desc();
  case 39: return OdDbBody::desc();
  case 77: return OdDbPolyline::desc();
  default: return nullptr;
  }
}
