// MvModelerGeometryCreator: runtime class, the class lock, and forwarding to its implementation.
#include "ModelerGeometry/MvModelerGeometryCreator.h"

#include "BrepBuilder.h"
#include "ModelerGeometry/MvBrepBuilder.h"
#include "ModelerGeometry/MvClassLock.h"
#include "ModelerGeometry/MvModelerGeometryCreatorImpl.h"

// Registered with OdModelerGeometryCreator as its parent class and with no constructor in the
// runtime class, since the creator is abstract and the host makes the instances.
ODRX_NO_CONS_DEFINE_MEMBERS(MvModelerGeometryCreator, OdModelerGeometryCreator)

CRITICAL_SECTION MvModelerGeometryCreator::m_CriticalSection;

namespace
{

MvCriticalSectionLifetime g_criticalSectionLifetime(MvModelerGeometryCreator::m_CriticalSection);

}  // namespace

MvModelerGeometryCreator::MvModelerGeometryCreator()
{
  // Without memory for the implementation the creator lives on and answers 144.
  try
  {
    m_pCreatorImpl = new MvModelerGeometryCreatorImpl(this);
  }
  catch (const std::bad_alloc&)
  {
    m_pCreatorImpl = nullptr;
  }
}

MvModelerGeometryCreator::~MvModelerGeometryCreator()
{
  delete m_pCreatorImpl;
}

// Windows critical sections count entries per thread, so a thread holding the lock may call lock
// again; each lock needs its own unlock before other threads get in.
void MvModelerGeometryCreator::lock()
{
  EnterCriticalSection(&m_CriticalSection);
}

void MvModelerGeometryCreator::unlock()
{
  LeaveCriticalSection(&m_CriticalSection);
}

OdResult MvModelerGeometryCreator::createSat(const OdArray<OdDbEntityPtr>& entities, OdStreamBuf* pStream, int typeVer,
                                             bool writeFlag)
{
  // The lock is the single class-wide section, shared by both createSat forms and createModeler,
  // so these conversions run one at a time across all creators.
  MvClassAutoLock theMvModelerGeometryCreatorAutoLock(m_CriticalSection);
  // The implementation is null only when its allocation failed in the constructor; every call that
  // needs it then answers eInvalidContext.
  if (!m_pCreatorImpl)
    return eInvalidContext;
  return m_pCreatorImpl->createSat(entities, pStream, typeVer, writeFlag);
}

OdResult MvModelerGeometryCreator::createSat(const OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream,
                                             int typeVer, bool writeFlag)
{
  MvClassAutoLock theMvModelerGeometryCreatorAutoLock(m_CriticalSection);
  if (!m_pCreatorImpl)
    return eInvalidContext;
  return m_pCreatorImpl->createSat(models, pStream, typeVer, writeFlag);
}

OdResult MvModelerGeometryCreator::initBrepBuilder(OdBrepBuilder& builder, BrepType type)
{
  // No implementation object is needed here: the builder gets a new MvBrepBuilder bound to this
  // creator, and the call always succeeds.
  builder.set(new MvBrepBuilder(type, this));
  return eOk;
}

OdResult MvModelerGeometryCreator::createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream,
                                                 bool readFlag)
{
  // The position-17 form always pushes bodies to the host.
  return createModeler(models, pStream, true, readFlag);
}

OdResult MvModelerGeometryCreator::createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream,
                                                 bool pushToHost, bool readFlag)
{
  MvClassAutoLock theMvModelerGeometryCreatorAutoLock(m_CriticalSection);
  if (!m_pCreatorImpl)
    return eInvalidContext;
  // Anything the implementation throws, including from the host's newModelerGeometry, becomes
  // eInvalidContext after an assertion, so no exception leaves the exported class.
  try
  {
    return m_pCreatorImpl->createModeler(models, pStream, pushToHost, readFlag);
  }
  catch (...)
  {
    MV_ASSERT_AT(0, "Solidane/Source/ModelerGeometry/MvModelerGeometryCreator");
    return eInvalidContext;
  }
}

OdString MvModelerGeometryCreator::errorText() const
{
  return m_pCreatorImpl ? m_pCreatorImpl->errorText() : OdString();
}

bool MvModelerGeometryCreator::isABNeeded(int typeVer, bool flag)
{
  // Only the low 24 bits count. With flag set, 0x020002BC (version 700) gives false because 700 <
  // 20800, while 0x02005208 (version 21000) gives true; with flag clear every word gives true.
  return !(flag && (typeVer & 0xFFFFFF) < 20800);
}
