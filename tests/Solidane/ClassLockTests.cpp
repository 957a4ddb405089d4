// The class lock of MvModelerGeometry: stream operations of all instances run one at a time, the host's callbacks
// run under the lock and may call back in, and the version and material-resolver queries do not wait for it.
#include "HostModelerGeometry.h"
#include "MaterialResolver.h"
#include "ModelerGeometry/MvModelerGeometryImpl.h"
#include "SolidaneTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace solidanetest;

namespace
{

const auto kWait = std::chrono::seconds(10);
const auto kBlockedFor = std::chrono::milliseconds(50);

// A host whose setStreamData stops until the test lets it go on.
class StallingHost : public HostModelerGeometry
{
public:
  std::promise<void> entered;
  std::shared_future<void> release;

  bool setStreamData(OdStreamBuf* pStream, int typeVer, bool* pFlag) override
  {
    entered.set_value();
    release.wait();
    return HostModelerGeometry::setStreamData(pStream, typeVer, pFlag);
  }
};

HostModelerGeometryPtr hostHoldingABox()
{
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  host->implementation()->m_bPushToHost = false;
  host->implementation()->setAcisFile(newBox());
  return host;
}

TEST(MvModelerGeometryLock, OneInstanceInAHostCallbackHoldsOffStreamOperationsOfAnother)
{
  OdSmartPtr<StallingHost> stalling = OdRxObjectImpl<StallingHost>::createObject();
  std::promise<void> release;
  stalling->release = release.get_future().share();
  std::future<void> entered = stalling->entered.get_future();
  HostModelerGeometryPtr other = hostHoldingABox();

  std::future<OdResult> restoring = std::async(std::launch::async, [&] {
    OdStreamBufPtr stream = streamOf(boxSat());
    return stalling->callIn(stream, nullptr, true);
  });
  ASSERT_EQ(entered.wait_for(kWait), std::future_status::ready);

  // From another thread the section is taken ...
  std::future<bool> tried =
      std::async(std::launch::async, [] { return TryEnterCriticalSection(&MvModelerGeometry::m_CriticalSection); });
  EXPECT_FALSE(tried.get());
  // ... the unlocked queries go through ...
  std::future<int> version = std::async(std::launch::async, [&] {
    OdMaterialResolver resolver;
    other->callSetMaterialResolver(&resolver);
    return other->getStoredStreamVersion();
  });
  ASSERT_EQ(version.wait_for(kWait), std::future_status::ready);
  EXPECT_EQ(version.get(), 700);
  // ... and a write of the other instance waits.
  std::atomic<bool> written(false);
  OdMemoryStreamPtr out = OdMemoryStream::createNew();
  std::future<OdResult> writing = std::async(std::launch::async, [&] {
    OdResult r = other->callOut(out, kSat700, true);
    written = true;
    return r;
  });
  EXPECT_EQ(writing.wait_for(kBlockedFor), std::future_status::timeout);
  EXPECT_FALSE(written);

  release.set_value();
  EXPECT_EQ(restoring.get(), eOk);
  EXPECT_EQ(writing.get(), eOk);
  EXPECT_TRUE(written);
  EXPECT_GT(out->length(), 0u);
}

TEST(MvModelerGeometryLock, TheHostTakesTheSameLockThroughLockAndUnlock)
{
  HostModelerGeometryPtr other = hostHoldingABox();
  HostModelerGeometry::lockClass();
  OdMemoryStreamPtr out = OdMemoryStream::createNew();
  std::future<OdResult> writing =
      std::async(std::launch::async, [&] { return other->callOut(out, kSat700, true); });
  EXPECT_EQ(writing.wait_for(kBlockedFor), std::future_status::timeout);
  HostModelerGeometry::unlockClass();
  ASSERT_EQ(writing.wait_for(kWait), std::future_status::ready);
  EXPECT_EQ(writing.get(), eOk);
}

// A host that calls back into locked operations from inside its callbacks, on the same thread.
class ReenteringHost : public HostModelerGeometry
{
public:
  OdResult nestedWrite = eNotApplicable;
  bool setStreamData(OdStreamBuf* pStream, int typeVer, bool* pFlag) override
  {
    callPurgeCacheData();
    OdMemoryStreamPtr copy = OdMemoryStream::createNew();
    nestedWrite = callEdgeOut(copy, 0, true);
    return HostModelerGeometry::setStreamData(pStream, typeVer, pFlag);
  }
};

TEST(MvModelerGeometryLock, HostCallbacksMayCallBackInOnTheirThread)
{
  OdSmartPtr<ReenteringHost> host = OdRxObjectImpl<ReenteringHost>::createObject();
  std::future<OdResult> restoring = std::async(std::launch::async, [&] {
    OdStreamBufPtr stream = streamOf(boxSat());
    return host->callIn(stream, nullptr, true);
  });
  ASSERT_EQ(restoring.wait_for(kWait), std::future_status::ready);
  EXPECT_EQ(restoring.get(), eOk);
  EXPECT_EQ(host->nestedWrite, eOk);
}

}  // namespace
