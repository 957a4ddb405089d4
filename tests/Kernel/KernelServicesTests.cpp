// The assertion hook, the allocator's fault hook, memory streams, huge-page blocks, dictionaries, the dynamic
// linker and locks.
#include "AssertCapture.h"
#include "MemoryStream.h"
#include "OdHugePages.h"
#include "OdMutex.h"
#include "RxDictionary.h"
#include "RxDynamicModule.h"
#include "RxObjectImpl.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{

TEST(AssertHook, ReportsExpressionFileAndLine)
{
  AssertCapture capture;
  int value = 1;
  ODA_ASSERT(value == 2);
  // Taken one line below the failing assertion, so it names that line. The passing assertion after
  // it must add no record.
  const int line = __LINE__ - 1;
  ODA_ASSERT(value == 1);
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].expression, "value == 2");
  EXPECT_NE(capture.reports()[0].file.find("KernelServicesTests.cpp"), std::string::npos);
  EXPECT_EQ(capture.reports()[0].line, line);
}

// The once-site reports only on its first pass, while ODA_FAIL reports on every pass: 1 + 3 = 4
// records, with ODA_FAIL's text "Invalid Execution.".
TEST(AssertHook, OnceSitesReportOnlyTheFirstFailure)
{
  AssertCapture capture;
  for (int i = 0; i < 3; ++i)
  {
    ODA_ASSERT_ONCE(i < 0);
    ODA_FAIL();
  }
  ASSERT_EQ(capture.reports().size(), 4u);
  EXPECT_EQ(capture.reports()[0].expression, "i < 0");
  EXPECT_EQ(capture.reports()[1].expression, "Invalid Execution.");
}

TEST(AssertHook, RemovingTheHookRestoresTheDefault)
{
  // Setting null hands back the previous hook. OdAssert must still return with no hook installed,
  // and putting the old hook back returns the null that was in place.
  OdAssertFuncPtr previous = odSetAssertFunc(nullptr);
  OdAssert("reported to standard error", "file", 1);
  EXPECT_EQ(odSetAssertFunc(previous), nullptr);
}

// An empty OdRxObject subclass, used only to create one through OdRxObjectImpl.
class KtCounted : public OdRxObject
{
};

TEST(AllocatorHook, FailedAllocationsAnswerNullAndObjectsThrowBadAlloc)
{
  // A hook that answers true for any size fails every allocation. The raw allocation returns null,
  // object creation throws std::bad_alloc, and after the previous hook is restored allocation
  // works again.
  OdAllocFailHook previous = odrxSetAllocFailHook([](size_t) { return true; });
  EXPECT_EQ(odrxAlloc(16), nullptr);
  EXPECT_THROW(OdRxObjectImpl<KtCounted>::createObject(), std::bad_alloc);
  EXPECT_THROW(OdMemoryStream::createNew(), std::bad_alloc);
  odrxSetAllocFailHook(previous);
  void* memory = odrxAlloc(16);
  EXPECT_NE(memory, nullptr);
  odrxFree(memory);
}

// After writing 10 bytes the position is at the end, so isEof is true. Reading past the end
// throws, and seeks before the start or past the end throw and leave the position at 5.
// copyDataTo(part, 5, 9) copies bytes 5 to 8, which are "body". truncate at position 4 cuts the
// length to 4.
TEST(MemoryStream, WritesReadsSeeksAndCopies)
{
  OdMemoryStreamPtr stream = OdMemoryStream::createNew(2048);
  EXPECT_EQ(stream->length(), 0u);
  EXPECT_EQ(stream->pageDataSize(), 2048u);
  const char text[] = "ACIS body";
  stream->putBytes(text, 9);
  stream->putByte('!');
  EXPECT_EQ(stream->length(), 10u);
  EXPECT_TRUE(stream->isEof());
  stream->rewind();
  EXPECT_EQ(stream->getByte(), 'A');
  char rest[9] = {};
  stream->getBytes(rest, 9);
  EXPECT_EQ(std::string(rest, 9), "CIS body!");
  EXPECT_THROW(stream->getByte(), OdError);

  stream->seek(-5, OdDb::kSeekFromEnd);
  EXPECT_EQ(stream->tell(), 5u);
  EXPECT_THROW(stream->seek(1, OdDb::kSeekFromEnd), OdError);
  EXPECT_THROW(stream->seek(-1, OdDb::kSeekFromStart), OdError);
  EXPECT_EQ(stream->tell(), 5u);

  OdStreamBufPtr copy = OdMemoryStream::createNew();
  stream->rewind();
  stream->copyDataTo(copy);
  EXPECT_EQ(copy->length(), 10u);
  OdStreamBufPtr part = OdMemoryStream::createNew();
  stream->copyDataTo(part, 5, 9);
  part->rewind();
  char body[4] = {};
  part->getBytes(body, 4);
  EXPECT_EQ(std::string(body, 4), "body");

  stream->seek(4, OdDb::kSeekFromStart);
  stream->truncate();
  EXPECT_EQ(stream->length(), 4u);
}

TEST(MemoryStream, ReadingPastTheEndLeavesThePosition)
{
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  stream->putBytes("ab", 2);
  stream->rewind();
  char buffer[3];
  // Asking for 3 of 2 bytes throws eEndOfFile and moves nothing: the position stays 0 and no
  // partial read advances it.
  ThrownOdError error = thrownOdError([&] { stream->getBytes(buffer, 3); });
  EXPECT_TRUE(error.thrown);
  EXPECT_EQ(error.code, eEndOfFile);
  EXPECT_EQ(stream->tell(), 0u);
}

// Megabytes written in odd pieces (storage moving onto huge pages as it grows), overwritten in the middle, reserved
// past the end and cut: every byte reads back as last written.
TEST(MemoryStream, LargeStreamsKeepEveryByteThroughGrowthOverwritesAndReserve)
{
  // 5 MiB of a byte pattern (i * 131 + i / 7, truncated) written in pieces of 100003 bytes. Pieces
  // therefore straddle page bounds, and the last one is 5242880 - 52 * 100003 = 42724 bytes.
  OdMemoryStreamPtr stream = OdMemoryStream::createNew(1000);
  std::vector<OdUInt8> expected(size_t(5) << 20);
  for (size_t i = 0; i < expected.size(); ++i)
    expected[i] = OdUInt8(i * 131 + i / 7);
  for (size_t done = 0; done < expected.size();)
  {
    const size_t piece = std::min<size_t>(100003, expected.size() - done);
    stream->putBytes(expected.data() + done, OdUInt32(piece));
    done += piece;
  }
  EXPECT_EQ(stream->length(), expected.size());
  const size_t middle = (size_t(2) << 20) - 3;  // across the end of the first huge page
  stream->seek(OdInt64(middle), OdDb::kSeekFromStart);
  const char patch[] = "overwritten";
  // 11 bytes at 2097149 put 3 before and 8 after the 2 MiB mark. The length must not change, since
  // the write ends inside the data.
  stream->putBytes(patch, 11);
  std::copy(patch, patch + 11, expected.begin() + middle);
  EXPECT_EQ(stream->length(), expected.size());
  // Reserving three times the length must change neither the length nor the content. The tail then
  // lands right after the original end.
  stream->reserve(expected.size() * 3);
  stream->seek(0, OdDb::kSeekFromEnd);
  stream->putBytes("tail", 4);
  expected.insert(expected.end(), {'t', 'a', 'i', 'l'});
  std::vector<OdUInt8> read(expected.size());
  stream->rewind();
  stream->getBytes(read.data(), OdUInt32(read.size()));
  EXPECT_TRUE(read == expected);
  // Truncating at 10 and writing one byte gives length 11, with the first 10 bytes still the
  // originals.
  stream->seek(10, OdDb::kSeekFromStart);
  stream->truncate();
  stream->putBytes("x", 1);
  EXPECT_EQ(stream->length(), 11u);
  stream->rewind();
  stream->getBytes(read.data(), 11);
  EXPECT_EQ(read[10], 'x');
  EXPECT_TRUE(std::equal(read.begin(), read.begin() + 10, expected.begin()));
}

// Blocks on huge pages: whole pages, aligned, writable to the end, and told to the observer both ways.
TEST(HugePages, BlocksAreWholeAlignedPagesToldToTheObserver)
{
  // Static so the lambda needs no capture. The running total must equal the bytes granted after
  // each allocation and drop back to 0 after each free.
  static ptrdiff_t s_told = 0;
  odrxObserveHugePages([](ptrdiff_t bytes) { s_told += bytes; });
  // Sizes 0 and 1 get one page, an exact page gets one, a page plus one byte gets two, and 5 MiB
  // gets enough whole pages to cover it.
  for (size_t bytes : {size_t(0), size_t(1), kOdHugePageSize, kOdHugePageSize + 1, size_t(5) << 20})
  {
    size_t granted = 0;
    char* block = static_cast<char*>(odrxAllocHugePages(bytes, granted));
    EXPECT_EQ(uintptr_t(block) % kOdHugePageSize, 0u) << bytes;
    EXPECT_EQ(granted % kOdHugePageSize, 0u) << bytes;
    EXPECT_GE(granted, std::max<size_t>(bytes, 1)) << bytes;
    EXPECT_LT(granted, std::max<size_t>(bytes, 1) + kOdHugePageSize) << bytes;
    EXPECT_EQ(s_told, ptrdiff_t(granted)) << bytes;
    block[0] = 1;
    block[granted - 1] = 2;
    odrxFreeHugePages(block, granted);
    EXPECT_EQ(s_told, 0) << bytes;
  }
  // The observer is removed before the request near the largest size_t, which must throw
  // std::bad_alloc.
  odrxObserveHugePages(nullptr);
  EXPECT_THROW(
      {
        size_t granted = 0;
        odrxAllocHugePages(~size_t(0) - 4096, granted);
      },
      std::bad_alloc);
}

// Blocks given back are kept up to the bytes asked for and handed out again for requests they fit (at most twice as
// large); keeping nothing gives them back.
TEST(HugePages, KeptBlocksServeLaterRequestsOfAFittingSize)
{
  // Up to 3 pages are kept, and a (1 page) plus b (2 pages) fill exactly that. c needs 4 pages, so
  // it is a new block, and freeing it would exceed the limit, so it is given back. A request for a
  // page plus one byte rounds to 2 pages and reuses b, and 1 byte reuses a. Keeping 0 at the end
  // releases the kept blocks for later tests.
  odrxKeepHugePages(3 * kOdHugePageSize);
  size_t small = 0, large = 0, again = 0;
  void* a = odrxAllocHugePages(kOdHugePageSize, small);
  void* b = odrxAllocHugePages(2 * kOdHugePageSize, large);
  odrxFreeHugePages(a, small);
  odrxFreeHugePages(b, large);
  void* c = odrxAllocHugePages(4 * kOdHugePageSize, again);  // fits neither: a new block
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  odrxFreeHugePages(c, again);  // beyond what is kept: given back
  void* d = odrxAllocHugePages(kOdHugePageSize + 1, again);
  EXPECT_EQ(d, b);
  EXPECT_EQ(again, large);
  void* e = odrxAllocHugePages(1, small);
  EXPECT_EQ(e, a);
  static_cast<char*>(e)[small - 1] = 1;
  odrxFreeHugePages(d, again);
  odrxFreeHugePages(e, small);
  odrxKeepHugePages(0);
}

TEST(MemoryStream, IsAStreamBufForQueries)
{
  OdRxObjectPtr object = OdMemoryStream::createNew();
  // Converting to OdStreamBufPtr yields the same object, not a copy.
  OdStreamBufPtr stream = object;
  EXPECT_TRUE(object->isKindOf(OdStreamBuf::desc()));
  EXPECT_EQ(object->isA(), OdMemoryStream::desc());
  EXPECT_EQ(stream.get(), object.get());
}

TEST(Dictionaries, ServiceDictionaryHoldsWhatIsPutAndGivesItBack)
{
  OdRxDictionaryPtr services = odrxServiceDictionary();
  OdRxObjectPtr service = OdMemoryStream::createNew();
  // A new key gives back null. The dictionary holds its own reference (2 with ours), and remove
  // returns the object and drops that reference.
  EXPECT_TRUE(services->putAt(L"KtService", service).isNull());
  EXPECT_EQ(service->numRefs(), 2u);
  EXPECT_EQ(services->getAt(L"KtService").get(), service.get());
  EXPECT_TRUE(services->has(L"KtService"));
  EXPECT_EQ(services->remove(L"KtService").get(), service.get());
  EXPECT_EQ(service->numRefs(), 1u);
  EXPECT_TRUE(services->getAt(L"KtService").isNull());
  EXPECT_NE(odrxClassDictionary().get(), services.get());
}

TEST(DynamicLinker, KnownModulesLoadAndOthersFail)
{
  // Loading a loaded module again gives the same module. An unknown name gives null when silent
  // and throws OdError otherwise. Unloading fails while blocks still holds a reference and
  // succeeds once it is released.
  OdRxModulePtr blocks = odrxDynamicLinker()->loadModule(L"TD_DynBlocks", true);
  ASSERT_FALSE(blocks.isNull());
  EXPECT_EQ(blocks->moduleName(), OdString(L"TD_DynBlocks"));
  EXPECT_EQ(odrxDynamicLinker()->loadModule(L"TD_DynBlocks").get(), blocks.get());
  EXPECT_EQ(odrxDynamicLinker()->getModule(L"TD_DynBlocks").get(), blocks.get());
  EXPECT_TRUE(odrxDynamicLinker()->loadModule(L"NoSuchModule", true).isNull());
  EXPECT_THROW(odrxDynamicLinker()->loadModule(L"NoSuchModule", false), OdError);
  EXPECT_FALSE(odrxDynamicLinker()->unloadModule(L"TD_DynBlocks"));
  blocks.release();
  EXPECT_TRUE(odrxDynamicLinker()->unloadModule(L"TD_DynBlocks"));
  EXPECT_TRUE(odrxDynamicLinker()->getModule(L"TD_DynBlocks").isNull());
}

TEST(DynamicLinker, FaultHookMakesAKnownModuleFail)
{
  // The hook makes even a known module fail to load. The unload at the end leaves no loaded module
  // for later tests.
  OdModuleLoadFailHook previous = odrxSetModuleLoadFailHook([](const OdString& name) { return name == L"TD_DynBlocks"; });
  EXPECT_TRUE(odrxDynamicLinker()->loadModule(L"TD_DynBlocks", true).isNull());
  odrxSetModuleLoadFailHook(previous);
  EXPECT_FALSE(odrxDynamicLinker()->loadModule(L"TD_DynBlocks", true).isNull());
  odrxDynamicLinker()->unloadModule(L"TD_DynBlocks");
}

TEST(CriticalSection, IsReentrantForItsThreadAndExcludesOthers)
{
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);
  // Starts true, so the check passes only if the other thread wrote false. The thread's TryEnter
  // must fail while this thread holds the section twice, and two leaves match the two enters.
  bool otherGotIt = true;
  std::thread other([&] { otherGotIt = TryEnterCriticalSection(&section); });
  other.join();
  EXPECT_FALSE(otherGotIt);
  LeaveCriticalSection(&section);
  LeaveCriticalSection(&section);
  DeleteCriticalSection(&section);

  // Both locks are on one thread, so OdMutex must let the same thread lock it twice for the test
  // to finish.
  OdMutex mutex;
  OdMutexAutoLock outer(mutex);
  OdMutexAutoLock inner(mutex);
}

}  // namespace

#include "RxVoidStore.h"

namespace
{

TEST(RxVoidStore, ReleasingTheStoreLeavesThePointedDataAlone)
{
  int payload = 7;
  OdRxObjectPtr held;
  {
    OdRxVoidStorePtr store = OdRxVoidStore::createNew();
    EXPECT_EQ(store->data(), nullptr);
    store->setData(&payload);
    held = store;
  }
  OdRxVoidStorePtr back = held;
  EXPECT_EQ(back->data(), &payload);
  // Releasing both references must leave the stack value untouched and unfreed.
  held.release();
  back.release();
  EXPECT_EQ(payload, 7);
}

TEST(RxClassModule, EveryClassNamesAModuleThatCanBeHeld)
{
  // The class's module is the application module, named "Application". It takes and releases a
  // reference like any module.
  OdRxModule* module = OdRxVoidStore::desc()->module();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module, odrxApplicationModule());
  module->addReference();
  module->releaseReference();
  EXPECT_EQ(odrxApplicationModule()->moduleName(), OdString(L"Application"));
}

}  // namespace
