// MvModelerGeometry: runtime class, the class lock, and the stream protocol with the host.
#include "ModelerGeometry/MvModelerGeometry.h"

#include "MemoryStream.h"
#include "ModelerGeometryNR/AcisStreamConventions.h"
#include "ModelerGeometry/MvClassLock.h"
#include "ModelerGeometry/MvModelerGeometryImpl.h"

#include <new>

// The runtime class registers no pseudo-constructor.
ODRX_NO_CONS_DEFINE_MEMBERS(MvModelerGeometry, OdModelerGeometry)

CRITICAL_SECTION MvModelerGeometry::m_CriticalSection;

namespace
{

// This static ties the shared section to the library's lifetime. All objects of the class share
// one section, so each locked call is serialised across every instance.
MvCriticalSectionLifetime g_criticalSectionLifetime(MvModelerGeometry::m_CriticalSection);

// The implementation, reporting its absence where an operation requires one. The parameter carries the member's
// name because the report shows the checked expression.
MvModelerGeometryImpl* requiredImplementation(MvModelerGeometryImpl* m_pModelerGeometry)
{
  // The assertion reports a null implementation and null is still returned, which the callers map
  // to eInvalidContext.
  MV_ASSERT_AT(m_pModelerGeometry, "Solidane/Source/ModelerGeometry/MvModelerGeometry");
  return m_pModelerGeometry;
}

}  // namespace

MvModelerGeometry::MvModelerGeometry()
{
  // Without memory for the implementation the object lives on and its operations answer 144.
  try
  {
    m_pModelerGeometry = MvModelerGeometryImpl::create(this);
  }
  catch (const std::bad_alloc&)
  {
    m_pModelerGeometry = nullptr;
  }
}

// The implementation was created with a back pointer to this object, and only that reference is
// released here.
MvModelerGeometry::~MvModelerGeometry()
{
  if (m_pModelerGeometry)
    m_pModelerGeometry->releaseReference();
}

// lock and unlock use the same section as the scoped guards. Critical sections are re-entrant for
// their owning thread, so a thread holding lock() can still call in or out.
void MvModelerGeometry::lock()
{
  EnterCriticalSection(&m_CriticalSection);
}

void MvModelerGeometry::unlock()
{
  LeaveCriticalSection(&m_CriticalSection);
}

OdResult MvModelerGeometry::in(OdStreamBuf* pStream, int* pTypeVer, bool standardSaveFlag)
{
  MvClassAutoLock theMvModelerGeometryAutoLock(m_CriticalSection);
  if (!m_pModelerGeometry)
    return eInvalidContext;
  OdResult result = m_pModelerGeometry->in(pStream, pTypeVer, standardSaveFlag);
  if (result != eOk)
    return result;
  // The restored body stays in the implementation; the host stores it as SAB.
  OdMemoryStreamPtr body = AcisStream::newBodyStream();
  result = m_pModelerGeometry->out(body, AcisStream::kHostStoreWord, true);
  // A body that cannot be written for the host is not reported as stored.
  if (result != eOk)
    return result;
  // An empty body leaves the host's stored data untouched.
  if (body->length() == 0)
    return eOk;
  body->rewind();
  bool hostFlag = false;
  // A refused setStreamData becomes eInvalidContext.
  if (!setStreamData(body, AcisStream::kHostStoreWord, &hostFlag))
    return eInvalidContext;
  // Only when the host leaves hostFlag false is it told that the stream data changed.
  if (!hostFlag)
    streamDataChanged();
  return eOk;
}

OdResult MvModelerGeometry::out(OdStreamBuf* pStream, int typeVer, bool standardSaveFlag) const
{
  MvClassAutoLock theMvModelerGeometryAutoLock(m_CriticalSection);
  if (!m_pModelerGeometry)
    return eInvalidContext;
  // Nowhere to write: refused before the host is asked for anything.
  if (!pStream)
    return eInvalidInput;
  bool borrowing = false;
  // With no body in the implementation, the host's stored data is read in temporarily and dropped
  // again after the write, so the object stays empty.
  if (m_pModelerGeometry->isNull())
  {
    borrowing = true;
    OdStreamBufPtr stored = getStreamData(0);
    // Stored data that does not restore is a failed write, not an empty body.
    if (!stored.isNull() && stored->length() != 0)
    {
      OdResult restored = m_pModelerGeometry->in(stored, nullptr, true);
      if (restored != eOk)
      {
        m_pModelerGeometry->setAcisFile(nullptr);
        return restored;
      }
    }
  }
  OdMemoryStreamPtr body = AcisStream::newBodyStream();
  // Writing goes to memory first, so pStream receives nothing when the write fails.
  OdResult result = m_pModelerGeometry->out(body, typeVer, standardSaveFlag);
  if (result == eOk)
  {
    body->rewind();
    body->copyDataTo(pStream);
  }
  // The borrowed body is dropped after both success and failure.
  if (borrowing)
    m_pModelerGeometry->setAcisFile(nullptr);
  return result;
}

OdResult MvModelerGeometry::edgeOut(OdStreamBuf* pStream, int typeVer, bool standardSaveFlag) const
{
  MvClassAutoLock theMvModelerGeometryAutoLock(m_CriticalSection);
  // edgeOut writes the implementation's current body straight to pStream, with no null-stream test
  // and no borrowing of stored data.
  MvModelerGeometryImpl* impl = requiredImplementation(m_pModelerGeometry);
  return impl ? impl->out(pStream, typeVer, standardSaveFlag) : eInvalidContext;
}

OdResult MvModelerGeometry::convertTo(const OdArray<OdArray<EdgeCurvePair> >& edges,
                                      const OdArray<OdGeNurbSurface>& surfaces, const OdArray<OdCmEntityColor>& colors,
                                      const OdArray<OdDbStub*>& materials, const OdArray<bool>& hasColor,
                                      const OdArray<bool>& hasMaterial, OdDbEntity* pTarget)
{
  MvClassAutoLock theMvModelerGeometryAutoLock(m_CriticalSection);
  MvModelerGeometryImpl* impl = requiredImplementation(m_pModelerGeometry);
  return impl ? impl->convertTo(edges, surfaces, colors, materials, hasColor, hasMaterial, pTarget) : eInvalidContext;
}

OdResult MvModelerGeometry::convertTo(const OdArray<OdGePoint3d>& vertices, const OdArray<OdInt32>& faces,
                                      const OdArray<OdArray<OdInt32> >& faceLoops, OdGiFaceData& faceData,
                                      OdArray<bool>& faceHasColor, OdArray<bool>& faceHasMaterial, OdDbEntity* pTarget)
{
  MvClassAutoLock theMvModelerGeometryAutoLock(m_CriticalSection);
  MvModelerGeometryImpl* impl = requiredImplementation(m_pModelerGeometry);
  return impl ? impl->convertTo(vertices, faces, faceLoops, faceData, faceHasColor, faceHasMaterial, pTarget)
              : eInvalidContext;
}

OdResult MvModelerGeometry::convertToSurface(const OdArray<OdGePoint3d>& vertices, const OdArray<OdInt32>& faces,
                                             const OdArray<OdArray<OdInt32> >& faceLoops, OdGiFaceData& faceData,
                                             OdArray<bool>& faceHasColor, OdArray<bool>& faceHasMaterial,
                                             OdDbEntity* pTarget)
{
  // The qualified call is not dispatched virtually, so an override of convertTo in a derived class
  // is not reached from here.
  return MvModelerGeometry::convertTo(vertices, faces, faceLoops, faceData, faceHasColor, faceHasMaterial, pTarget);
}

int MvModelerGeometry::getStoredStreamVersion() const
{
  // Unlike the other members that use the implementation, this one reads it without taking the
  // class lock.
  MvModelerGeometryImpl* impl = requiredImplementation(m_pModelerGeometry);
  return impl ? impl->getStoredStreamVersion() : 0xFFFFFF;
}

// The answer is eOk even when there is no implementation.
OdResult MvModelerGeometry::setMaterialResolver(const OdMaterialResolver* pResolver)
{
  if (m_pModelerGeometry)
    m_pModelerGeometry->setMaterialResolver(pResolver);
  return eOk;
}

void MvModelerGeometry::purgeCacheData()
{
  MvClassAutoLock theMvModelerGeometryAutoLock(m_CriticalSection);
  // The qualified call runs the base class's purgeCacheData, skipping any override in the
  // implementation.
  if (m_pModelerGeometry)
    m_pModelerGeometry->OdModelerGeometryNRImpl::purgeCacheData();
}

// The NR implementation is tried first, then an MvModelerGeometry's modeler. Any other type, or a
// null pointer, gives null.
OdModelerGeometryNRImpl* acisBodyHolder(OdModelerGeometry* pGeometry)
{
  if (OdModelerGeometryNRImpl* pNr = dynamic_cast<OdModelerGeometryNRImpl*>(pGeometry))
    return pNr;
  if (MvModelerGeometry* pMv = dynamic_cast<MvModelerGeometry*>(pGeometry))
    return pMv->modeler();
  return nullptr;
}
