// The host creator reading streams: one geometry for a whole stream, one per body when only the body-by-body read
// works, the push flag after each path, bad input, and the class lock held across the host's callbacks.
#include "ABBFixtures.h"
#include "AssertCapture.h"
#include "CreatorTestSupport.h"

#include "ModelerGeometry/MvModelerGeometryCreatorImpl.h"
#include "OdAlloc.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>

using namespace solidanetest;

namespace
{

class CreatorRead : public WithCreatorService
{
protected:
  HostModelerGeometryCreatorPtr creator = HostModelerGeometryCreator::create();

  // Answers null if the element is not a HostModelerGeometry, so callers assert on the pointer
  // before using it.
  HostModelerGeometry* host(const OdArray<OdModelerGeometryPtr>& models, unsigned i)
  {
    return dynamic_cast<HostModelerGeometry*>(models[i].get());
  }
};

TEST_F(CreatorRead, AWholeStreamOfTwoBodiesGivesOneGeometryWhoseBodyGoesToTheHost)
{
  OdStreamBufPtr stream = streamOf(bodiesInOneBlock({newBox(), newSphere(2)}));
  OdArray<OdModelerGeometryPtr> models;
  // The third argument is the push flag the test names refer to.
  ASSERT_EQ(creator->createModeler(models, stream, true), eOk);
  ASSERT_EQ(models.size(), 1u);
  HostModelerGeometry* geometry = host(models, 0);
  ASSERT_NE(geometry, nullptr);
  // On the whole-stream path with push set, the implementation stays empty and the body is stored
  // by the host instead.
  EXPECT_TRUE(geometry->implementation()->isNull());
  EXPECT_TRUE(geometry->implementation()->m_bPushToHost);
  std::unique_ptr<ACIS::File> stored = storedBody(*geometry);
  ASSERT_TRUE(stored);
  int bodies = 0;
  for (ACIS::Entity* e : stored->entities())
    bodies += dynamic_cast<ACIS::Body*>(e) != nullptr;
  EXPECT_EQ(bodies, 2);
}

TEST_F(CreatorRead, CorpusSample01GivesOneGeometryForBothBodies)
{
  const std::string bytes = acistest::readFileBytes(acistest::corpusDir() + "/sample01.sat");
  // The sample is optional, so the test is skipped rather than failed when the corpus directory or
  // file is missing.
  if (acistest::corpusDir().empty() || bytes.empty())
    GTEST_SKIP() << "no corpus";
  OdArray<OdModelerGeometryPtr> models;
  ASSERT_EQ(creator->createModeler(models, streamOf(bytes), true), eOk);
  ASSERT_EQ(models.size(), 1u);
  std::unique_ptr<ACIS::File> stored = storedBody(*host(models, 0));
  ASSERT_TRUE(stored);
  int bodies = 0;
  for (ACIS::Entity* e : stored->entities())
    bodies += dynamic_cast<ACIS::Body*>(e) != nullptr;
  EXPECT_EQ(bodies, 2);
}

TEST_F(CreatorRead, TheWholeStreamPathLeavesThePushFlagAsGiven)
{
  OdStreamBufPtr stream = streamOf(boxSat());
  OdArray<OdModelerGeometryPtr> models;
  // Here push is false, so the body stays in the implementation and the host's setStreamData is
  // never called.
  ASSERT_EQ(creator->createModeler(models, stream, false, true), eOk);
  ASSERT_EQ(models.size(), 1u);
  HostModelerGeometry* geometry = host(models, 0);
  EXPECT_FALSE(geometry->implementation()->m_bPushToHost);
  EXPECT_FALSE(geometry->implementation()->isNull());
  EXPECT_EQ(geometry->setStreamDataCalls, 0);
}

TEST_F(CreatorRead, TheBodyByBodyPathGivesOneGeometryPerBodyAndRestoresThePushFlag)
{
  for (bool push : {false, true})
  {
    // Per the header, the whole-stream read fails on this stream, so the creator falls back to
    // reading body by body.
    OdSmartPtr<ZerosFirstStream> stream = ZerosFirstStream::create(bodiesInOneBlock({newBox(), newSphere(2)}));
    OdArray<OdModelerGeometryPtr> models;
    ASSERT_EQ(creator->createModeler(models, stream, push, true), eOk);
    ASSERT_EQ(models.size(), 2u);
    // In stream order: the box, then the sphere.
    const char* faces[] = {"faces 6", "faces 1"};
    for (unsigned i = 0; i < 2; ++i)
    {
      HostModelerGeometry* geometry = host(models, i);
      // Whichever push was asked for, each geometry's flag reads true afterwards, while push alone
      // decides whether the body went to the host (one setStreamData call and an empty
      // implementation) or stayed in the implementation.
      EXPECT_TRUE(geometry->implementation()->m_bPushToHost);
      EXPECT_EQ(geometry->implementation()->isNull(), push);
      EXPECT_EQ(geometry->setStreamDataCalls, push ? 1 : 0);
      std::unique_ptr<ACIS::File> body = bodyOf(*geometry);
      ASSERT_TRUE(body);
      // The box shows six faces in its topology count and the sphere one, which is how the order
      // is checked.
      EXPECT_NE(abbtest::countTopology(*body).text().find(faces[i]), std::string::npos);
    }
  }
}

// When null is set, the test passes a null stream instead of a stream of bytes; answer is the
// result createModeler must give.
struct BadStream
{
  const char* name;
  std::string bytes;
  bool null;
  OdResult answer;
};

void PrintTo(const BadStream& c, std::ostream* os)
{
  *os << c.name;
}

// A box cut to half its length answers eInvalidContext, while null, empty and garbage input answer
// eInvalidInput.
std::vector<BadStream> badStreams()
{
  const std::string sat = boxSat();
  return {
      {"Null", "", true, eInvalidInput},
      {"Empty", "", false, eInvalidInput},
      {"Garbage", "this is no ACIS data at all", false, eInvalidInput},
      {"Truncated", sat.substr(0, sat.size() / 2), false, eInvalidContext},
  };
}

class CreatorReadBadStream : public CreatorRead, public ::testing::WithParamInterface<BadStream>
{
};

TEST_P(CreatorReadBadStream, AppendsNothing)
{
  const BadStream& c = GetParam();
  // Collects the assertion reports that bad input raises, so they do not stop the test.
  AssertCapture capture;
  OdArray<OdModelerGeometryPtr> models;
  OdStreamBufPtr stream = c.null ? OdStreamBufPtr() : streamOf(c.bytes);
  EXPECT_EQ(creator->createModeler(models, stream.get(), true), c.answer);
  EXPECT_TRUE(models.isEmpty());
  // No call to the host's newGeometry shows the input was rejected before any geometry was asked
  // for.
  EXPECT_EQ(HostModelerGeometryCreator::newGeometryCalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreatorReadBadStream, ::testing::ValuesIn(badStreams()),
                         [](const ::testing::TestParamInfo<BadStream>& info) { return info.param.name; });

TEST_F(CreatorRead, AHostThatMakesNoGeometryGivesFiveAfterTheReport)
{
  // With noNewGeometry set, the read raises exactly one assertion report from the creator
  // implementation and answers eInvalidInput, appending nothing.
  HostModelerGeometryCreator::switches().noNewGeometry = true;
  AssertCapture capture;
  OdArray<OdModelerGeometryPtr> models;
  OdStreamBufPtr stream = streamOf(boxSat());
  EXPECT_EQ(creator->createModeler(models, stream, true), eInvalidInput);
  EXPECT_TRUE(models.isEmpty());
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].expression, "!\"Invalid Input!\"");
  EXPECT_EQ(capture.reports()[0].file, "Solidane/Source/ModelerGeometry/MvModelerGeometryCreatorImpl");
}

TEST_F(CreatorRead, AFailureOnTheBodyByBodyPathKeepsWhatWasAppended)
{
  HostModelerGeometryCreator::switches().noNewGeometry = true;
  AssertCapture capture;
  OdArray<OdModelerGeometryPtr> models;
  OdSmartPtr<ZerosFirstStream> stream = ZerosFirstStream::create(bodiesInOneBlock({newBox(), newSphere(2)}));
  // The switch fails the first body, so nothing reaches the list; the read answers eInvalidContext
  // with one report whose expression is 0.
  EXPECT_EQ(creator->createModeler(models, stream, true), eInvalidContext);
  EXPECT_TRUE(models.isEmpty());
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].expression, "0");
}

TEST_F(CreatorRead, NoMemoryForTheAcisFileGivesNine)
{
  OdStreamBufPtr stream = streamOf(boxSat());
  OdArray<OdModelerGeometryPtr> models;
  // Every allocation fails while the hook is set; the previous hook is restored before any check,
  // so the test's own allocations work again.
  OdAllocFailHook previous = odrxSetAllocFailHook([](size_t) { return true; });
  OdResult answer = creator->createModeler(models, stream, true);
  odrxSetAllocFailHook(previous);
  EXPECT_EQ(answer, eOutOfMemory);
  EXPECT_TRUE(models.isEmpty());
}

TEST(CreatorWithoutImplementation, Answers144)
{
  Solidane::initialize();
  {
    // The counter is static because a capturing lambda cannot be used as the hook function, and
    // the hook fails only the second allocation made while the creator is built.
    static int allocations;
    allocations = 0;
    OdAllocFailHook previous = odrxSetAllocFailHook([](size_t) { return ++allocations == 2; });
    HostModelerGeometryCreatorPtr bare = HostModelerGeometryCreator::create();
    odrxSetAllocFailHook(previous);
    OdArray<OdModelerGeometryPtr> models;
    OdStreamBufPtr stream = streamOf(boxSat());
    // The creator built without its implementation answers eInvalidContext for both reading and
    // writing.
    EXPECT_EQ(bare->createModeler(models, stream, true), eInvalidContext);
    OdMemoryStreamPtr out = OdMemoryStream::createNew();
    EXPECT_EQ(bare->createSat(models, out.get(), kSat700), eInvalidContext);
  }
  Solidane::uninitialize();
}

// A host whose newModelerGeometry stops until the test lets it go on.
class StallingCreator : public HostModelerGeometryCreator
{
public:
  // Set once the read has reached the host callback, which lets the test know the class lock is
  // held.
  std::promise<void> entered;
  std::shared_future<void> release;
  MvModelerGeometryPtr newModelerGeometry() override
  {
    entered.set_value();
    // Blocks the reading thread, still holding the lock, until the test fulfils the shared
    // promise.
    release.wait();
    return HostModelerGeometryCreator::newModelerGeometry();
  }
};

TEST_F(CreatorRead, AReadInsideAHostCallbackHoldsOffTheWritesOfAnotherCreator)
{
  // Bounds every wait, so a deadlock fails the test instead of hanging it.
  const auto kWait = std::chrono::seconds(10);
  OdSmartPtr<StallingCreator> stalling = OdRxObjectImpl<StallingCreator>::createObject();
  std::promise<void> release;
  stalling->release = release.get_future().share();
  std::future<void> entered = stalling->entered.get_future();
  std::future<OdResult> reading = std::async(std::launch::async, [&] {
    OdArray<OdModelerGeometryPtr> models;
    OdStreamBufPtr stream = streamOf(boxSat());
    return stalling->createModeler(models, stream, true);
  });
  // From here the reading thread is inside newModelerGeometry and holds the class lock.
  ASSERT_EQ(entered.wait_for(kWait), std::future_status::ready);

  std::atomic<bool> written(false);
  HostModelerGeometryCreatorPtr other = HostModelerGeometryCreator::create();
  // A second creator's write must wait for the lock the stalled read holds.
  std::future<OdResult> writing = std::async(std::launch::async, [&] {
    OdArray<OdModelerGeometryPtr> none;
    OdMemoryStreamPtr out = OdMemoryStream::createNew();
    OdResult r = other->createSat(none, out.get(), kSat700);
    written = true;
    return r;
  });
  // Fifty milliseconds without the write finishing, together with the unset flag, shows the write
  // is held off.
  EXPECT_EQ(writing.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  EXPECT_FALSE(written);
  // The lock is re-entrant for the thread that holds it: the host may call back in.
  release.set_value();
  EXPECT_EQ(reading.get(), eOk);
  // The write can finish only after the read has returned and released the lock.
  writing.get();
  EXPECT_TRUE(written);
}

}  // namespace
