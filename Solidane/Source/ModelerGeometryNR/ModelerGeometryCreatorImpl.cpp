// OdModelerGeometryCreatorImpl: ACIS streams into geometries block by block, and geometries or body entities into
// one stream.
#include "ModelerGeometryNR/ModelerGeometryCreatorImpl.h"

#include "AcisFile.h"
#include "DbCurve.h"
#include "DbDatabase.h"
#include "DbModelerEntities.h"
#include "MemoryStream.h"
#include "ModelerGeometry/MvModelerGeometry.h"
#include "ModelerGeometryNR/ABAuditInfoImpl.h"
#include "ModelerGeometryNR/AcisStreamConventions.h"
#include "ModelerGeometryNR/ModelerGeometryNRImpl.h"
#include "OdError.h"
#include "Operations/ModelerGeometryUtilsTD.h"
#include "SolidaneExport.h"

#include <atomic>
#include <memory>
#include <new>
#include <vector>

namespace
{

// 314 answers a body that does not read back and files that cannot be merged.
const OdResult kCannotCombine = eAlreadyInitialized;

// ACIS files owned until they are handed over.
class Files
{
public:
  ~Files()
  {
    // Released slots hold null, and deleting null does nothing, so only files still owned are
    // freed.
    for (ACIS::File* f : m_files)
      delete f;
  }
  void take(ACIS::File* f) { m_files.append(f); }
  OdArray<ACIS::File*>& all() { return m_files; }
  // The file at i, no longer owned here.
  ACIS::File* release(unsigned i)
  {
    ACIS::File* f = m_files[i];
    // The slot is nulled rather than removed, so the indices of the other files stay valid while a
    // loop walks them.
    m_files[i] = nullptr;
    return f;
  }

private:
  OdArray<ACIS::File*> m_files;
};

// The bodies of several inputs, each written into a memory stream, read back into a file of its own, and at the end
// merged and written as one stream.
class BodyCollector
{
public:
  // If the memory stream cannot be made, ready is false and callers answer eOutOfMemory.
  BodyCollector() : m_memory(OdMemoryStream::createNew(AcisStream::kBodyStreamSize)) {}
  bool ready() const { return !m_memory.isNull(); }
  // The memory stream, emptied, for the next body.
  OdStreamBuf* next()
  {
    // Rewinding and then truncating keeps a shorter body from carrying the tail of a longer one
    // written before it.
    m_memory->rewind();
    m_memory->truncate();
    return m_memory.get();
  }
  // Reads the body just written back and keeps its file (pFile): 0, 9 without memory, 314 when it does not read.
  OdResult keep(bool flag, ACIS::File*& pFile)
  {
    std::unique_ptr<ACIS::File> file(new (std::nothrow) ACIS::File);
    if (!file)
      return eOutOfMemory;
    m_memory->rewind();
    if (!file->In(m_memory.get(), nullptr, flag, nullptr, false))
      return kCannotCombine;
    // The read-back file stays owned by the collector's Files; pFile lets the caller change the
    // colors of that kept copy.
    pFile = file.release();
    m_files.take(pFile);
    return eOk;
  }
  // Merges the bodies and writes them: 0, or 314 when they cannot be merged. A unit of 0 keeps the merged one.
  OdResult write(OdStreamBuf* pStream, int typeVer, bool flag, double mmPerUnit)
  {
    std::unique_ptr<ACIS::File> combined(new (std::nothrow) ACIS::File);
    if (!combined || !combined->appendFiles(m_files.all(), false))
      return kCannotCombine;
    // A unit of 0 or below leaves the merged file's own unit, as when no entity came from a
    // drawing.
    if (mmPerUnit > 0)
      combined->setMMPerUnit(mmPerUnit);
    combined->Out(pStream, typeVer, flag, nullptr);
    return eOk;
  }

private:
  OdMemoryStreamPtr m_memory;
  Files m_files;
};

bool isBodyEntity(const OdDbEntity* pEntity)
{
  // Only solids, bodies, regions and surfaces count, and createSat's cast to
  // OdDbModelerGeometryEntity relies on that.
  return pEntity->isKindOf(OdDb3dSolid::desc()) || pEntity->isKindOf(OdDbBody::desc()) ||
         pEntity->isKindOf(OdDbRegion::desc()) || pEntity->isKindOf(OdDbSurface::desc());
}

// "OdDb3dSolid 1F" or "OdDb3dSolid (not in a drawing)".
OdString entityName(const OdDbEntity* pEntity)
{
  OdString name = pEntity->isA()->name();
  // Only an entity in a database has a handle to show.
  if (pEntity->isDBRO())
    return name + L" " + pEntity->objectId().getHandle().ascii();
  return name + L" (not in a drawing)";
}

}  // namespace

OdResult OdModelerGeometryCreatorImpl::createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream,
                                                     OdAuditInfo* pAuditInfo, bool readFlag, bool fixOnRead,
                                                     int mode)
{
  if (!pStream)
    return eInvalidInput;
  // One audit record gathers what the library reports across every block read and the fallback
  // read.
  ABAuditInfoImpl auditRecord;
  auditRecord.m_bFixOnRead = fixOnRead;
  try
  {
    const OdUInt64 start = pStream->tell();
    // Blocks are read one after another; a block can hold several bodies, and each body becomes
    // one geometry.
    for (;;)
    {
      const OdUInt64 position = pStream->tell();
      Files block;
      if (!ACIS::File::In(pStream, nullptr, readFlag, block.all(), &auditRecord))
      {
        // A block that fails to read puts the stream back at that block's start, so the caller
        // finds the stream right after the last good block.
        pStream->seek(OdInt64(position), OdDb::kSeekFromStart);
        break;
      }
      for (unsigned i = 0; i < block.all().size(); ++i)
      {
        // Mode 0 leaves color attributes alone; any other mode upgrades them, and only mode 2
        // passes true.
        if (mode != 0)
          upgradeAcisColorAttributes(block.all()[i], mode == 2);
        OdModelerGeometryPtr geometry = createModelerGeometry();
        OdModelerGeometryNRImpl* pHolder = acisBodyHolder(geometry.get());
        // Without a geometry to take it the body would be lost: the remaining files are freed.
        if (!pHolder)
          return eOutOfMemory;
        // Files are released one at a time, so if a later body fails, only the unreleased files
        // are freed by block's destructor.
        pHolder->setAcisFile(block.release(i));
        models.append(geometry);
      }
      // End of stream stops the loop before another read is tried.
      if (pStream->isEof())
        break;
    }
    // Any geometry from the block reads ends the call with eOk.
    if (!models.isEmpty())
      return eOk;

    std::unique_ptr<ACIS::File> whole(new (std::nothrow) ACIS::File);
    if (!whole)
      return eOutOfMemory;
    // Fallback: no block gave a body, so the whole stream is read again from the remembered start
    // as one file.
    pStream->seek(OdInt64(start), OdDb::kSeekFromStart);
    // Nothing readable gives no geometry.
    if (!whole->In(pStream, nullptr, readFlag, &auditRecord, true))
      return eInvalidInput;
    OdModelerGeometryPtr geometry = createModelerGeometry();
    OdModelerGeometryNRImpl* pHolder = acisBodyHolder(geometry.get());
    if (!pHolder)
      return eOutOfMemory;
    // Only this fallback geometry receives the audit object and the fix-on-read setting.
    pHolder->setAuditInfo(pAuditInfo);
    pHolder->setAuditFixOnRead(fixOnRead);
    pHolder->setAcisFile(whole.release());
    models.append(geometry);
    // The geometry is appended even though the answer is eInvalidInput, so it is in models
    // whichever answer the caller tests.
    return eInvalidInput;
  }
  catch (const ACIS::ABException& e)
  {
    // A library error other than bad data asserts once per process, because the atomic exchange
    // lets only the first caller through, and answers eInvalidContext.
    if (e.getErrorCode() != ACIS::eABBadData)
    {
      static std::atomic<bool> reported(false);
      if (!reported.exchange(true))
        OdAssert("Invalid Execution.", "ModelerGeometry/ModelerGeometryCreatorImpl", __LINE__);
      return eInvalidContext;
    }
    // Bad data goes into the audit object's last message with the action Remove, then control
    // leaves the catch.
    if (pAuditInfo)
      AcisStream::reportAcisFailure(pAuditInfo, auditRecord, OdString(AcisStream::kCannotRestore),
                                    OdString(L"Remove"));
  }
  catch (...)
  {
    return eInvalidContext;
  }
  // This is reached only after bad data, which goes on as an exception instead of a result.
  throw OdError(eAcisFileError);
}

OdResult OdModelerGeometryCreatorImpl::createSat(const OdArray<OdDbEntityPtr>& entities, OdStreamBuf* pStream,
                                                 int typeVer, bool writeFlag)
{
  m_errorText.empty();
  if (!pStream)
    return eInvalidInput;
  try
  {
    BodyCollector bodies;
    if (!bodies.ready())
      return eOutOfMemory;
    OdDbDatabase* pDb = nullptr;
    OdResult answer = eOk;
    // The same memory stream serves each entity in turn, emptied by next.
    for (const OdDbEntityPtr& entity : entities)
    {
      if (entity.isNull())
        continue;
      OdStreamBuf* memory = bodies.next();
      // The first entity found in a drawing decides the database whose units set the output; the
      // databases of later entities are not consulted.
      if (!pDb && entity->isDBRO())
        pDb = entity->database();
      if (!isBodyEntity(entity.get()))
        continue;
      // Version 0 leaves form and version to the library, as kLibraryChoosesWord.
      const OdResult written = static_cast<const OdDbModelerGeometryEntity*>(entity.get())->acisOut(memory, 0);
      // A body that cannot be written is left out; the others still are, and the caller learns which.
      if (written != eOk)
      {
        // Only the first failing code is kept. Example: A fails with code X and B writes; the
        // stream holds B, the answer is X, and errorText has one line, for A.
        if (answer == eOk)
          answer = written;
        m_errorText += entityName(entity.get()) + L": its body could not be written (" +
                       OdError::codeText(written) + L")\n";
        continue;
      }
      ACIS::File* pFile = nullptr;
      const OdResult kept = bodies.keep(writeFlag, pFile);
      // A body that was written but does not read back ends the whole call before anything reaches
      // pStream.
      if (kept != eOk)
        return kept;
      // The entity's color is set on the kept body first, and then the body's own color attributes
      // are resolved against the entity.
      setAcisBodyColor(pFile, entity->color(), true);
      OdDbEntityPtr resolving = entity;
      resolveAcisEntityColors(pFile, resolving);
    }
    // A metric drawing gives 1.0 mm per unit and any other gives 25.4 (inches); without a drawing,
    // 0.0 keeps the merged file's unit.
    const double mmPerUnit = !pDb ? 0.0 : pDb->getMEASUREMENT() == OdDb::kMetric ? 1.0 : 25.4;
    const OdResult written = bodies.write(pStream, typeVer, writeFlag, mmPerUnit);
    // A merge failure takes precedence over the first failing entity's code.
    return written != eOk ? written : answer;
  }
  catch (...)
  {
    return eInvalidContext;
  }
}

OdResult OdModelerGeometryCreatorImpl::createSat(const OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream,
                                                 int typeVer, bool writeFlag)
{
  if (!pStream)
    return eInvalidInput;
  try
  {
    BodyCollector bodies;
    if (!bodies.ready())
      return eOutOfMemory;
    for (const OdModelerGeometryPtr& geometry : models)
    {
      // A null geometry ends the list: the geometries after it are not written, while those before
      // it still are.
      if (geometry.isNull())
        break;
      const OdResult written = geometry->out(bodies.next(), 0, writeFlag);
      // Unlike the entity form, any failing geometry ends the call before anything reaches
      // pStream.
      if (written != eOk)
        return written;
      ACIS::File* pFile = nullptr;
      const OdResult kept = bodies.keep(writeFlag, pFile);
      if (kept != eOk)
        return kept;
    }
    // Geometries carry no drawing, so no unit is set.
    return bodies.write(pStream, typeVer, writeFlag, 0.0);
  }
  catch (...)
  {
    return eInvalidContext;
  }
}

OdResult OdModelerGeometryCreatorImpl::createFromCurves(const OdArray<OdDbCurve*>& curves,
                                                        OdArray<OdModelerGeometryPtr>& models)
{
  try
  {
    OdArray<OdDbEntityPtr> entities;
    entities.reserve(curves.size());
    for (OdDbCurve* pCurve : curves)
      entities.append(OdDbEntityPtr(pCurve));
    ModelerGeometryUtilsTD::LoopStore loops;
    // The vector tolerance is 1e-6 with the global point tolerance; finding no planar loop answers
    // eInvalidInput.
    if (loops.collectPlanarLoops(entities, OdGeTol(1e-6, OdGeContext::gTol.equalPoint())) != eOk || loops.empty())
      return eInvalidInput;
    // Each loop gives one file and one geometry; a failing loop ends the call, and the geometries
    // already appended stay in models.
    for (const ModelerGeometryUtilsTD::CurveStore& loop : loops)
    {
      std::unique_ptr<ACIS::File> file(new (std::nothrow) ACIS::File);
      if (!file)
        return eOutOfMemory;
      if (!file->CreateFromCurves(loop, false))
        return eInvalidInput;
      OdModelerGeometryPtr geometry = createModelerGeometry();
      OdModelerGeometryNRImpl* pHolder = acisBodyHolder(geometry.get());
      if (!pHolder)
        return eOutOfMemory;
      pHolder->setAcisFile(file.release());
      models.append(geometry);
    }
    return eOk;
  }
  catch (...)
  {
    return eInvalidContext;
  }
}

OdResult OdModelerGeometryCreatorImpl::initBrepBuilder(OdBrepBuilder&, BrepType)
{
  return eNotImplemented;
}

OdModelerGeometryPtr OdModelerGeometryCreatorImpl::createModelerGeometry()
{
  // A null pointer here makes acisBodyHolder give null, so createModeler and createFromCurves
  // answer eOutOfMemory.
  return OdModelerGeometryPtr();
}
