// MvModelerGeometryImpl: counting, the push of attached bodies to the host, and its fixed answers.
#include "ModelerGeometry/MvModelerGeometryImpl.h"

#include "MemoryStream.h"
#include "ModelerGeometryNR/AcisStreamConventions.h"
#include "ModelerGeometry/MvModelerGeometry.h"

MvModelerGeometryImpl* MvModelerGeometryImpl::create(MvModelerGeometry* pOwner)
{
  // Plain new, so std::bad_alloc propagates to the caller; the count starts at 1 from its member
  // initializer.
  return new MvModelerGeometryImpl(pOwner);
}

MvModelerGeometryImpl::~MvModelerGeometryImpl() = default;

void MvModelerGeometryImpl::addReference()
{
  ++m_nRefCount;
}

void MvModelerGeometryImpl::releaseReference()
{
  // Post-decrement: the object is deleted when the count drops from 1 to 0. From 2, the first
  // release leaves 1 and the second deletes.
  if (m_nRefCount-- == 1)
    delete this;
}

OdUInt32 MvModelerGeometryImpl::numRefs() const
{
  return static_cast<OdUInt32>(m_nRefCount);
}

OdResult MvModelerGeometryImpl::in(OdStreamBuf* pStream, int* pTypeVer, bool standardSaveFlag)
{
  // Both directions forward straight to the base; no host stream is involved here.
  return OdModelerGeometryNRImpl::in(pStream, pTypeVer, standardSaveFlag);
}

OdResult MvModelerGeometryImpl::out(OdStreamBuf* pStream, int typeVer, bool standardSaveFlag) const
{
  return OdModelerGeometryNRImpl::out(pStream, typeVer, standardSaveFlag);
}

OdResult MvModelerGeometryImpl::getCachedSilhouettes(OdArray<OdSharedPtr<OdGeCurve3d> >&) const
{
  // The silhouette array is left as given and success is reported.
  return eOk;
}

// Boolean operations change nothing: both forms answer eOk without touching either body or the
// result.
OdResult MvModelerGeometryImpl::booleanOperationToResult(OdRxObject*, int, OdModelerGeometry*, int, int,
                                                         OdSmartPtr<OdModelerGeometry>&, OdArray<OdDbEntityPtr>*)
{
  return eOk;
}

OdResult MvModelerGeometryImpl::booleanOperation(OdRxObject*, int, OdModelerGeometry*, int, int)
{
  return eOk;
}

bool MvModelerGeometryImpl::getEdgeCurves(OdArray<OdSharedPtr<OdGeCurve3d> >& curves) const
{
  // Edge curves always come from the host, whose getEdgeCurves is pure virtual in
  // MvModelerGeometry.
  return m_pOwner->getEdgeCurves(curves);
}

OdResult MvModelerGeometryImpl::generateSectionGeometry(SectionGeometryRequest&, OdDbEntity*, bool*)
{
  return eNotImplemented;
}

void MvModelerGeometryImpl::setAcisFile(ACIS::File* pFile)
{
  // The base attaches the file first, so a push that fails still leaves the body held here.
  OdModelerGeometryNRImpl::setAcisFile(pFile);
  if (!m_bPushToHost)
    return;
  OdMemoryStreamPtr body = AcisStream::newBodyStream();
  // The body is written as SAB version 700 (kHostStoreWord), the form the host stores; a failed or
  // empty write skips the hand-over.
  const bool written = OdModelerGeometryNRImpl::out(body, AcisStream::kHostStoreWord, true) == eOk;
  bool handedOver = false;
  if (written && body->length() != 0)
  {
    // Rewound because setStreamData expects the stream at its start; the host's flag starts false,
    // as its contract requires.
    body->rewind();
    bool hostFlag = false;
    handedOver = m_pOwner->setStreamData(body, AcisStream::kHostStoreWord, &hostFlag);
    if (!handedOver)
      MV_ASSERT_AT(!"ACIS unable to restore bodies from SAT data!",
                   "Solidane/Source/ModelerGeometry/MvModelerGeometryImpl");
  }
  // A body that did not reach the host stays here, so that it is not lost.
  if (handedOver)
    OdModelerGeometryNRImpl::setAcisFile(nullptr);
}

OdResult MvModelerGeometryImpl::reserved174(OdUInt64, int, OdRxObjectPtr)
{
  // reserved174 reports success while 175 and 176 report eNotImplemented; the smart pointers are
  // taken by value and released on return.
  return eOk;
}

OdResult MvModelerGeometryImpl::reserved175(int, OdRxObjectPtr, OdUInt64)
{
  return eNotImplemented;
}

OdResult MvModelerGeometryImpl::reserved176(int, OdRxObjectPtr)
{
  return eNotImplemented;
}

int MvModelerGeometryImpl::getStoredStreamVersion()
{
  int version = 0;
  // With a null stream the base reports only the version of a held body. When none is held, as
  // after a successful push, the host's version of its stored body answers.
  if (OdModelerGeometryNRImpl::in(nullptr, &version, true) == eOk)
    return version;
  return m_pOwner->getStreamDataVersion();
}
