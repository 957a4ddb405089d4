// OdModelerGeometryNRImpl: the modeler geometry over one ACIS file: the body, its streams, its audit, and the answers
// of every other operation of the interface.
#include "ModelerGeometryNR/ModelerGeometryNRImpl.h"

#include "AcisFile.h"
#include "BrBrep.h"
#include "CmColor.h"
#include "DbLayerTable.h"
#include "DbModelerEntities.h"
#include "Ge/GeMatrix3d.h"
#include "ModelerGeometryNR/ABAuditInfoImpl.h"
#include "ModelerGeometryNR/AcisStreamConventions.h"
#include "OdAuditInfo.h"
#include "OdError.h"
#include "SolidaneExport.h"

#include <cmath>
#include <memory>
#include <new>

namespace
{

// A fresh ACIS audit record for one read, write or audit.
void prepareAuditRecord(ABAuditInfoImpl& record, bool fixOnRead)
{
  record.setFixOnRead(fixOnRead);
}

// The answer to an exception of the ACIS library: only unreadable or unwritable data (code 11) is reported.
OdResult acisFailure(const ACIS::ABException& e, OdAuditInfo* pAuditInfo, const ABAuditInfoImpl& record,
                     const OdChar* message)
{
  if (e.getErrorCode() != ACIS::eABBadData)
    return eInvalidContext;
  AcisStream::reportAcisFailure(pAuditInfo, record, OdString(message), OdString(L"Remove"));
  return eAcisFileError;
}

}  // namespace

OdModelerGeometryNRImpl::~OdModelerGeometryNRImpl()
{
  // The held file is owned and deleted here; m_pSourceFile is only borrowed and is left alone.
  delete m_pAcisFile;
}

ACIS::File* OdModelerGeometryNRImpl::newAcisFile()
{
  try
  {
    return new ACIS::File;
  }
  catch (const std::bad_alloc&)
  {
    // Allocation failure becomes a null result instead of an exception, which restore turns into
    // eOutOfMemory.
    return nullptr;
  }
}

OdRxObjectPtr OdModelerGeometryNRImpl::clone() const
{
  return OdRxObjectPtr();
}

bool OdModelerGeometryNRImpl::isEqualTo(const OdRxObject* pOther) const
{
  const OdModelerGeometryNRImpl* other = dynamic_cast<const OdModelerGeometryNRImpl*>(pOther);
  if (!other)
    return false;
  if (m_pAcisFile && other->m_pAcisFile)
  {
    try
    {
      // Exceptions from the ACIS comparison are read as "not equal" rather than passed on.
      return m_pAcisFile->isEqualTo(other->m_pAcisFile);
    }
    catch (...)
    {
      return false;
    }
  }
  // When either side has no file, only the very same object counts as equal, so two distinct empty
  // geometries compare unequal.
  return other == this;
}

OdResult OdModelerGeometryNRImpl::in(OdStreamBuf* pStream, int* pTypeVer, bool standardSaveFlag)
{
  ABAuditInfoImpl auditRecord;
  prepareAuditRecord(auditRecord, m_bAuditFixOnRead);
  // The cache is purged before anything is read, through the virtual hooks, which in this class do
  // nothing.
  purgeCacheData();
  if (pStream)
    return restore(pStream, pTypeVer, standardSaveFlag, auditRecord);
  // With neither a stream nor a version slot nothing is asked, so the call succeeds without
  // touching the body.
  if (!pTypeVer)
    return eOk;
  // Asked only for the version of the held data.
  try
  {
    // A null stream and a null audit record ask the held file only for its version; a false answer
    // or any exception gives eInvalidContext.
    if (m_pAcisFile && m_pAcisFile->In(nullptr, pTypeVer, standardSaveFlag, nullptr, true))
      return eOk;
  }
  catch (...)
  {
  }
  return eInvalidContext;
}

OdResult OdModelerGeometryNRImpl::restore(OdStreamBuf* pStream, int* pTypeVer, bool standardSaveFlag,
                                          ABAuditInfoImpl& auditRecord)
{
  // Reading goes into a new file, so on an early return the unique_ptr deletes that file and the
  // held body stays.
  std::unique_ptr<ACIS::File> file(newAcisFile());
  if (!file)
    return eOutOfMemory;
  try
  {
    // The source file's entities are lent to the new file for the read and cleared again after
    // success, so the kept file does not hold on to them.
    if (m_pSourceFile)
      file->referencedEntities() = m_pSourceFile->entities();
    // A failed read leaves the old body in place.
    if (!file->In(pStream, pTypeVer, standardSaveFlag, &auditRecord, true))
      return eInvalidInput;
    delete m_pAcisFile;
    m_pAcisFile = nullptr;
    if (m_pSourceFile)
      file->referencedEntities().clear();
    // Ownership passes from the unique_ptr to the member only after the old body is gone.
    m_pAcisFile = file.release();
    // Notices gathered in the audit record during a successful read go to the audit info set by
    // setAuditInfo.
    AcisStream::reportAcisNotice(m_pAuditInfo, auditRecord);
    return eOk;
  }
  catch (const ACIS::ABException& e)
  {
    return acisFailure(e, m_pAuditInfo, auditRecord, AcisStream::kCannotRestore);
  }
  catch (...)
  {
    return eInvalidContext;
  }
}

OdResult OdModelerGeometryNRImpl::out(OdStreamBuf* pStream, int typeVer, bool standardSaveFlag) const
{
  ABAuditInfoImpl auditRecord;
  // The write also carries the fix-on-read setting in its audit record.
  prepareAuditRecord(auditRecord, m_bAuditFixOnRead);
  // With no body nothing is written, and the call still reports success.
  if (!m_pAcisFile)
    return eOk;
  try
  {
    m_pAcisFile->Out(pStream, typeVer, standardSaveFlag, &auditRecord);
    return eOk;
  }
  catch (const ACIS::ABException& e)
  {
    return acisFailure(e, m_pAuditInfo, auditRecord, AcisStream::kCannotSave);
  }
  catch (...)
  {
    return eInvalidContext;
  }
}

bool OdModelerGeometryNRImpl::brep(OdBrBrep& brep) const
{
  try
  {
    // The Br view is given the held file even when that file is null; any exception makes the
    // answer false.
    brep.set(m_pAcisFile);
    return true;
  }
  catch (...)
  {
    return false;
  }
}

bool OdModelerGeometryNRImpl::setDeviation(double)
{
  return false;
}

bool OdModelerGeometryNRImpl::worldDraw(OdGiCommonDraw*, OdUInt32, const NumIsolines*)
{
  return true;
}

bool OdModelerGeometryNRImpl::drawSilhouettes(OdGiViewportDraw*)
{
  return false;
}

bool OdModelerGeometryNRImpl::getTransformation(OdGeMatrix3d& xform) const
{
  try
  {
    OdBrBrep local;
    // The Br view is built through brep, whose result is not checked; the transformation then
    // comes from that view, and exceptions give false.
    brep(local);
    return local.getTransformation(xform);
  }
  catch (...)
  {
    return false;
  }
}

void OdModelerGeometryNRImpl::transformBy(const OdGeMatrix3d& xform)
{
  if (!m_pAcisFile)
    return;
  try
  {
    // Exceptions from the ACIS transform are swallowed, so the caller gets no sign of a failure.
    m_pAcisFile->transformBy(xform);
  }
  catch (...)
  {
  }
}

OdResult OdModelerGeometryNRImpl::extrude(const OdDbRegion*, double, double, bool)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryNRImpl::revolve(const OdDbRegion*, const OdGePoint3d&, const OdGeVector3d&, double, bool)
{
  return eNotImplemented;
}

int OdModelerGeometryNRImpl::bodyType() const
{
  // Zero stands for "no body", and for any failure of the library.
  if (!m_pAcisFile)
    return 0;
  try
  {
    return m_pAcisFile->bodyType();
  }
  catch (...)
  {
    return 0;
  }
}

OdResult OdModelerGeometryNRImpl::getRegionProperties(double&) const
{
  return eNotImplemented;
}

OdResult OdModelerGeometryNRImpl::clearBody()
{
  purgeCacheData();
  // Passing null makes setAcisFile delete the held file.
  setAcisFile(nullptr);
  return eOk;
}

OdResult OdModelerGeometryNRImpl::extrudeAlongPath(const OdDbRegion*, const OdDbEntity*, double, bool)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryNRImpl::imprintEntity(const OdDbEntity*)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryNRImpl::sliceBySurface(OdDbSurface*, bool, OdDb3dSolidPtr&)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryNRImpl::sliceByPlane(const OdGePlane&, bool, OdDb3dSolidPtr&)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryNRImpl::createExtrudedSolid(OdDbEntity*, const OdGeVector3d&, OdDbSweepOptions&, bool)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryNRImpl::createRevolvedSolid(OdDbEntity*, const OdGePoint3d&, const OdGeVector3d&, double,
                                                      double, OdDbRevolveOptions&, bool)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryNRImpl::checkProfile(OdDbEntity*, int, bool)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryNRImpl::checkPath(OdDbEntity*, int)
{
  return eNotImplemented;
}

OdDbSubentId OdModelerGeometryNRImpl::reserved84() const
{
  return OdDbSubentId();
}

OdResult OdModelerGeometryNRImpl::reserved85() const
{
  return eOk;
}

ACIS::Body* OdModelerGeometryNRImpl::body() const
{
  return m_pAcisFile ? m_pAcisFile->GetBody() : nullptr;
}

OdResult OdModelerGeometryNRImpl::sliceByPlaneBothSides(const OdGePlane&, OdDbSurfacePtr&, OdDbSurfacePtr&, bool)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryNRImpl::sliceBySurfaceBothSides(OdDbSurfacePtr, OdDbSurfacePtr&, OdDbSurfacePtr&, bool)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryNRImpl::setMaterialResolver(const OdMaterialResolver* pResolver)
{
  if (pResolver)
  {
    // The resolution table pointer and the material map are both copied from the given resolver; a
    // null resolver clears both.
    m_materialResolver.m_pResolutionTable = pResolver->m_pResolutionTable;
    m_materialResolver.m_materialMap = pResolver->m_materialMap;
  }
  else
  {
    m_materialResolver.m_pResolutionTable = nullptr;
    m_materialResolver.m_materialMap.clear();
  }
  return eOk;
}

OdResult OdModelerGeometryNRImpl::convertToMesh(const MeshFaceterSettings*, OdArray<OdGePoint3d>&, OdArray<OdInt32>&,
                                                OdGiFaceData*&)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryNRImpl::generateSectionGeometry(SectionGeometryRequest&, OdDbEntity*, bool*)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryNRImpl::reloadWithSourceFile(const OdModelerGeometry*)
{
  return eNotImplemented;
}

bool OdModelerGeometryNRImpl::forwardToRenderer(void*, void*, void*)
{
  return false;
}

OdResult OdModelerGeometryNRImpl::audit(OdAuditInfo* pAuditInfo, OdRxObject* pOwner)
{
  // Without a body or without an audit info to report to there is nothing to audit, and the call
  // succeeds.
  if (!m_pAcisFile || !pAuditInfo)
    return eOk;
  ABAuditInfoImpl record;
  // The library repairs only what the audit info allows.
  record.setFixErrors(pAuditInfo->fixErrors());
  m_pAcisFile->audit(&record);
  // Any number of errors counts as one error for the whole body.
  if (!record.errors()->isEmpty())
  {
    pAuditInfo->errorsFound(1);
    OdString outcome(L" Object discarded ");
    OdString message(AcisStream::kCannotRestore);
    // If the library fixed fewer errors than it found, the body is reported as discarded;
    // otherwise it counts as restored and fixed, and the message is emptied.
    if (record.numErrorsFixed() < record.numErrorsFound())
    {
      pAuditInfo->printError(pOwner, OdString(L" CannotRestoreFromAcisFile"), OdString(L" Object discarded "),
                             OdString(L" Remove "));
    }
    else
    {
      pAuditInfo->printError(pOwner, OdString(L" "), OdString(L" Object restored "), OdString(L" "));
      pAuditInfo->errorsFixed(1);
      outcome = L" Object restored ";
      message.empty();
    }
    AcisStream::reportAcisFailure(pAuditInfo, record, message, outcome);
  }
  // A body the library wants dropped, and may not be repaired, takes its drawing object with it.
  if (record.discard() && record.fixErrors() && record.numErrorsFound() != record.numErrorsFixed())
  {
    OdDbObjectPtr owner(pOwner);
    if (!owner.isNull())
    {
      owner->erase(true);
      // The erased owner counts as one more fixed error.
      pAuditInfo->errorsFixed(1);
    }
  }
  return eOk;
}

void OdModelerGeometryNRImpl::setAuditFixOnRead(bool fixOnRead)
{
  m_bAuditFixOnRead = fixOnRead;
}

#define ODMG_DEFINE_RESERVED_RESULT(n)            \
  OdResult OdModelerGeometryNRImpl::reserved##n() \
  {                                               \
    return eNotImplemented;                       \
  }
// Each reserved result slot named by the macro list is defined here to answer eNotImplemented.
ODMG_PURE_RESERVED_RESULT_SLOTS(ODMG_DEFINE_RESERVED_RESULT)
#undef ODMG_DEFINE_RESERVED_RESULT

void OdModelerGeometryNRImpl::purgeCacheData()
{
  // Disabling with clear and then re-enabling empties the cache; in this class the cache is never
  // enabled, so nothing happens unless a subclass overrides these hooks.
  if (isCacheEnabled())
  {
    disableCache(true);
    enableCache();
  }
}

bool OdModelerGeometryNRImpl::isNull() const
{
  // A file that holds no body counts as null too.
  return !m_pAcisFile || !m_pAcisFile->GetBody();
}

void OdModelerGeometryNRImpl::setAcisFile(ACIS::File* pFile)
{
  // Attaching the file already held keeps it.
  if (m_pAcisFile && m_pAcisFile != pFile)
  {
    try
    {
      purgeCacheData();
      delete m_pAcisFile;
      m_pAcisFile = nullptr;
    }
    catch (...)
    {
      // The old body stays; the new file, whose ownership was handed over, is not attached.
      delete pFile;
      return;
    }
  }
  // This also attaches the file when none was held before.
  m_pAcisFile = pFile;
}

void OdModelerGeometryNRImpl::setSourceFile(ACIS::File* pFile)
{
  m_pSourceFile = pFile;
}

void OdModelerGeometryNRImpl::enableCache() {}

void OdModelerGeometryNRImpl::disableCache(bool) {}

bool OdModelerGeometryNRImpl::isCacheEnabled() const
{
  return false;
}

void OdModelerGeometryNRImpl::setAuditInfo(OdAuditInfo* pAuditInfo)
{
  m_pAuditInfo = pAuditInfo;
}

OdResult OdModelerGeometryNRImpl::takeResultBodies(OdRxObjectPtr)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryNRImpl::takeBodyFrom(OdModelerGeometryNRImpl* pOther)
{
  if (!pOther || !pOther->m_pAcisFile)
    return eInvalidInput;
  // While the other's cache is purged, the file is held by a unique_ptr, so an exception there
  // deletes it instead of leaving it with no owner.
  std::unique_ptr<ACIS::File> held(pOther->m_pAcisFile);
  pOther->m_pAcisFile = nullptr;
  pOther->purgeCacheData();
  ACIS::File* file = held.release();
  // The qualified call uses this class's setAcisFile even when a subclass overrides it.
  OdModelerGeometryNRImpl::setAcisFile(file);
  return eOk;
}

int OdModelerGeometryNRImpl::acisVersion() const
{
  // Callers must check isNull first, or catch the OdError.
  if (!m_pAcisFile)
    throw OdError(eInvalidInput);
  return m_pAcisFile->GetVersion();
}

bool deviationToNormalTolerance(double deviation, double& normalTolerance)
{
  // Example: a deviation of 1 gives 12.342; 0.1 gives 8.8289 + 12.342 = 21.1709; 10 gives 3.5131.
  // Values below 0.01 or above 10 are refused and leave normalTolerance untouched.
  if (deviation < 0.01 || deviation > 10.0)
    return false;
  normalTolerance = -8.8289 * std::log10(deviation) + 12.342;
  return true;
}

namespace
{

// A colour component of the standard RGB attribute (0 to 1) as a byte; data outside the range is clamped.
OdUInt32 colorByte(double component)
{
  // Written as a negated test so that NaN, like zero and negatives, maps to 0.
  if (!(component > 0.0))
    return 0;
  if (component >= 1.0)
    return 255;
  // Truncates: 0.5 gives 127, not 128.
  return static_cast<OdUInt32>(component * 255.0);
}

}  // namespace

void upgradeAcisColorAttributes(ACIS::File* pFile, bool flag)
{
  if (!pFile)
    return;
  try
  {
    pFile->RestoreIndexing(false, 0);
    bool changed = false;
    // The list grows while colours are set: the new attributes are visited too, and are no coloured entities.
    for (int i = 0; i < static_cast<int>(pFile->entities().size()); ++i)
    {
      ACIS::ColoredEntity* entity = dynamic_cast<ACIS::ColoredEntity*>(pFile->GetEntityByIndex(i));
      if (!entity)
        continue;
      int bits = 0;
      if (entity->getThreeBitColor(bits))
      {
        // Each of the three bits switches one channel fully on: bits 5 (binary 101) gives red 255,
        // green 0, blue 255.
        const OdCmEntityColor color(bits & 4 ? 255 : 0, bits & 2 ? 255 : 0, bits & 1 ? 255 : 0);
        entity->setColorAttribute(color.color(), 0, 0, flag, 4, 4);
        // The call comes first in the "or", so it always runs even after changed is already true.
        changed = entity->removeColorAttributes(8) || changed;
      }
      double red = 0, green = 0, blue = 0;
      if (entity->getRgbColor(red, green, blue))
      {
        // Example: red 1, green 0.5, blue 0 give the bytes 255, 127 and 0 in bits 16 to 23, 8 to
        // 15 and 0 to 7, under the fixed top byte.
        const OdUInt32 packed = 0xC2000000u | (colorByte(red) << 16) | (colorByte(green) << 8) | colorByte(blue);
        entity->setColorAttribute(packed, 0, 0, flag, 2, 3);
        changed = entity->removeColorAttributes(4) || changed;
      }
    }
    // Deleted entities are erased and indexing restored only when some old attribute was actually
    // removed.
    if (changed)
    {
      pFile->EraseDeletedEntities();
      pFile->RestoreIndexing(true, 0);
    }
  }
  catch (...)
  {
  }
}

void resolveAcisEntityColors(ACIS::File* pFile, OdDbEntityPtr& pEntity)
{
  if (!pFile || pEntity.isNull())
    return;
  try
  {
    // The walk ends at the first index with no entity, not at a stored count.
    for (int i = 0;; ++i)
    {
      ACIS::Entity* acisEntity = pFile->GetEntityByIndex(i);
      if (!acisEntity)
        break;
      ACIS::ColoredEntity* colored = dynamic_cast<ACIS::ColoredEntity*>(acisEntity);
      if (!colored)
        continue;
      OdCmColor color;
      OdUInt32 packed = 0;
      OdUInt16 index = 0;
      if (colored->getTrueColor(packed))
        color.setColor(packed);
      else if (colored->getColorIndex(index) && index <= 256)
        color.setColorIndex(OdInt16(index));
      if (color.isByLayer())
      {
        // safeOpenObject throws if the layer cannot be opened, and the catch below then ends the
        // whole walk.
        OdDbLayerTableRecordPtr layer = pEntity->layerId().safeOpenObject();
        color = layer->color();
        MV_ASSERT_AT(color.isByColor()|| color.isByACI() || color.isByDgnIndex(),
                     "ModelerGeometry/ModelerGeometryNRImpl");
      }
      OdUInt32 rgb = 0;
      if (color.isByACI() || color.isByDgnIndex())
        rgb = (OdUInt32(color.red()) << 16) | (OdUInt32(color.green()) << 8) | color.blue();
      else if (color.isByColor())
        rgb = color.color();
      // Every coloured entity is written, with rgb still 0 when the colour has none of the methods
      // handled.
      colored->setTrueColor(rgb, 0, 0, false, 4);
    }
  }
  catch (...)
  {
  }
  // The caller's pointer is released even when the walk stopped on an exception.
  pEntity.release();
}
