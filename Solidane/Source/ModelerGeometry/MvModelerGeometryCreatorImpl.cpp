// MvModelerGeometryCreatorImpl: reading a stream into the host's geometries, one for the whole stream or one per
// body.
#include "ModelerGeometry/MvModelerGeometryCreatorImpl.h"

#include "AcisFile.h"
#include "ModelerGeometry/MvModelerGeometry.h"
#include "ModelerGeometry/MvModelerGeometryCreator.h"
#include "ModelerGeometry/MvModelerGeometryImpl.h"
#include "OdError.h"

#include <memory>
#include <new>
#include <vector>

MvModelerGeometryImpl* MvModelerGeometryCreatorImpl::newHostGeometry(MvModelerGeometryPtr& geometry)
{
  // The host's smart pointer is stored in the caller's geometry, which keeps the geometry, and so
  // the returned implementation, alive while the raw pointer is used.
  geometry = m_pOwner->newModelerGeometry();
  // A host that makes no geometry, or one without implementation, fails the step.
  if (geometry.isNull() || !geometry->modeler())
    throw OdError(eNullObjectPointer);
  return geometry->modeler();
}

OdResult MvModelerGeometryCreatorImpl::createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream,
                                                     bool readFlag)
{
  // The position-18 form always pushes bodies to the host.
  return createModeler(models, pStream, true, readFlag);
}

OdResult MvModelerGeometryCreatorImpl::createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream,
                                                     bool pushToHost, bool readFlag)
{
  if (!pStream)
    return eInvalidInput;
  try
  {
    // First try: the whole stream as one file, which becomes a single geometry.
    std::unique_ptr<ACIS::File> file(new (std::nothrow) ACIS::File);
    if (!file)
      return eOutOfMemory;
    // Remembered so that the per-body read starts where the whole-stream read started, after that
    // read has moved the stream.
    const OdUInt64 start = pStream->tell();
    if (file->In(pStream, nullptr, readFlag, nullptr, true))
    {
      try
      {
        MvModelerGeometryPtr geometry;
        MvModelerGeometryImpl* pImpl = newHostGeometry(geometry);
        // Set before the file is attached, because setAcisFile decides from this flag whether to
        // push.
        pImpl->m_bPushToHost = pushToHost;
        pImpl->setAcisFile(file.release());
        models.append(geometry);
        return eOk;
      }
      catch (...)
      {
        // A host failure after a good whole-stream read answers eInvalidInput; the unique_ptr
        // frees the file if it was not yet released.
        MV_ASSERT_AT(!"Invalid Input!", "Solidane/Source/ModelerGeometry/MvModelerGeometryCreatorImpl");
        return eInvalidInput;
      }
    }
    pStream->seek(OdInt64(start), OdDb::kSeekFromStart);
    OdArray<ACIS::File*> read;
    // Second try: one file per body, read from the same start.
    if (!ACIS::File::In(pStream, nullptr, readFlag, read, nullptr))
      return eInvalidInput;
    // Every file read is owned here until a geometry takes it.
    std::vector<std::unique_ptr<ACIS::File>> bodies;
    for (ACIS::File* pBody : read)
      bodies.emplace_back(pBody);
    // If the host fails for one body, the exception leaves the loop; unreleased files are freed by
    // their unique_ptr, and geometries already appended stay in models.
    for (std::unique_ptr<ACIS::File>& body : bodies)
    {
      MvModelerGeometryPtr geometry;
      MvModelerGeometryImpl* pImpl = newHostGeometry(geometry);
      // With pushing off, the flag is cleared only around the attach: the body stays in the
      // implementation, yet later attachments to this geometry push again.
      if (!pushToHost)
        pImpl->m_bPushToHost = false;
      pImpl->setAcisFile(body.release());
      if (!pushToHost)
        pImpl->m_bPushToHost = true;
      models.append(geometry);
    }
    return eOk;
  }
  catch (...)
  {
    MV_ASSERT_AT(0, "Solidane/Source/ModelerGeometry/MvModelerGeometryCreatorImpl");
    return eInvalidContext;
  }
}
