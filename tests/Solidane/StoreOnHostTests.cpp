// The store-on-host protocol of MvModelerGeometry: restored and attached bodies go to the host as SAB, writes borrow
// them back; every host call can fail; corpus files and primitive bodies survive the round trip.
#include "AssertCapture.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GePoint3d.h"
#include "HostModelerGeometry.h"
#include "ModelerGeometry/MvModelerGeometryImpl.h"
#include "ModelerGeometryNR/AcisStreamConventions.h"
#include "SolidaneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace solidanetest;

namespace
{

// The binary header must sit at offset 0 (rfind from position 0 tests only the prefix), and the
// data must also read back as version 700.
bool isSab700(const std::string& data)
{
  std::unique_ptr<ACIS::File> f = acistest::readAll(data);
  return data.rfind("ACIS BinaryFile", 0) == 0 && f && f->GetVersion() == 700;
}

struct HostInCase
{
  const char* name;
  std::function<std::string()> data;  // null: no stream
  bool acceptStreamData;
  bool setFlag;
  // lendSource attaches a source file holding one point, which the past-its-end SAT needs in order
  // to read at all.
  bool lendSource;
  OdResult expected;
  // setStreamDataCalls counts hand-overs to the host; changedCalls counts the change notices sent
  // after a hand-over.
  int setStreamDataCalls;
  int changedCalls;
  bool bodyInImplementation;
};

// gtest prints a failing case by its name instead of its bytes.
void PrintTo(const HostInCase& c, std::ostream* os) { *os << c.name; }

class StoreOnHostIn : public testing::TestWithParam<HostInCase>
{
};

TEST_P(StoreOnHostIn, RestoresAndHandsTheBodyToTheHostAsSab700)
{
  const HostInCase& c = GetParam();
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  host->acceptStreamData = c.acceptStreamData;
  host->setFlagOnStreamData = c.setFlag;
  std::unique_ptr<ACIS::File> source(newFile([](ACIS::File& f) { f.add(new ACIS::Point); }));
  if (c.lendSource)
    host->implementation()->setSourceFile(source.get());
  // A null data function gives a null stream, the "NothingToHandOver" case.
  OdStreamBufPtr stream = c.data ? streamOf(c.data()) : OdStreamBufPtr();

  EXPECT_EQ(host->callIn(stream, nullptr, true), c.expected);

  EXPECT_EQ(host->setStreamDataCalls, c.setStreamDataCalls);
  EXPECT_EQ(host->streamDataChangedCalls, c.changedCalls);
  EXPECT_EQ(!host->implementation()->isNull(), c.bodyInImplementation);
  if (c.setStreamDataCalls)
  {
    EXPECT_EQ(host->lastHandedPosition, 0u) << "handed over from its start";
  }
  // Only a host that accepted keeps the data: it is stored under the host store word and rewritten
  // as SAB 700, whatever form came in.
  if (c.setStreamDataCalls && c.acceptStreamData)
  {
    EXPECT_EQ(host->storedTypeVer, AcisStream::kHostStoreWord);
    EXPECT_TRUE(isSab700(bytesOf(host->stored)));
  }
  // The unique_ptr owns the source file, so the implementation's link to it is cleared before the
  // file is destroyed.
  host->implementation()->setSourceFile(nullptr);
}

// A refused hand-over keeps the body here and returns eInvalidContext. Non-ACIS bytes give
// eInvalidInput and a 200-byte cut of the SAT gives eAcisFileError, neither reaching the host. A
// host that sets the flag itself gets no change call.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreOnHostIn,
    testing::Values(
        HostInCase{"HostTakesTheBody", [] { return boxSat(); }, true, false, false, eOk, 1, 1, true},
        HostInCase{"HostSetsTheFlagSoNoChangeCall", [] { return boxSat(kSab700); }, true, true, false, eOk, 1, 0,
                   true},
        HostInCase{"HostRefusesTheData", [] { return boxSat(); }, false, false, false, eInvalidContext, 1, 0, true},
        HostInCase{"NoAcisData", [] { return std::string("no acis here"); }, true, false, false, eInvalidInput, 0, 0,
                   false},
        HostInCase{"CorruptedData", [] { return boxSat().substr(0, 200); }, true, false, false, eAcisFileError, 0, 0,
                   false},
        HostInCase{"NothingToHandOver", nullptr, true, false, false, eOk, 0, 0, false},
        // A body that cannot be written for the host is not reported as stored.
        HostInCase{"BodyThatCannotBeWritten", satPointingPastItsEnd, true, false, true, eAcisFileError, 0, 0, true}),
    [](const testing::TestParamInfo<HostInCase>& i) { return std::string(i.param.name); });

// After a version 400 SAT is restored, a query with a null stream reports 400 and hands the body
// over again, making two hand-overs in all.
TEST(StoreOnHostIn, AVersionQueryHandsTheHeldBodyOverAgain)
{
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  OdStreamBufPtr stream = streamOf(boxSat(0x01000000 | 400));
  ASSERT_EQ(host->callIn(stream, nullptr, true), eOk);
  int version = 0;
  EXPECT_EQ(host->callIn(nullptr, &version, true), eOk);
  EXPECT_EQ(version, 400);
  EXPECT_EQ(host->setStreamDataCalls, 2);
}

// A host whose stored body is a box, with nothing held in the implementation.
HostModelerGeometryPtr hostStoringABox()
{
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  host->implementation()->setAcisFile(newBox());
  // Attaching pushes the box to the host once; zeroing the counter leaves only the calls the test
  // itself makes.
  host->setStreamDataCalls = 0;
  return host;
}

struct HostOutCase
{
  const char* name;
  // arrange runs before the write; a null arrange leaves the body only on the host.
  std::function<void(HostModelerGeometry&)> arrange;
  int typeVer;
  OdResult expected;
  int getStreamDataCalls;
  bool written;
};

void PrintTo(const HostOutCase& c, std::ostream* os) { *os << c.name; }

class StoreOnHostOut : public testing::TestWithParam<HostOutCase>
{
};

TEST_P(StoreOnHostOut, WritesBorrowingTheBodyFromTheHostWhenNeeded)
{
  const HostOutCase& c = GetParam();
  HostModelerGeometryPtr host = hostStoringABox();
  // With no arrange step, heldBefore is false, since hostStoringABox leaves the implementation
  // empty.
  const bool heldBefore = c.arrange ? (c.arrange(*host), !host->implementation()->isNull()) : false;
  OdMemoryStreamPtr out = OdMemoryStream::createNew();

  EXPECT_EQ(host->callOut(out, c.typeVer, true), c.expected);

  EXPECT_EQ(host->getStreamDataCalls, c.getStreamDataCalls);
  const std::string data = bytesOf(out);
  if (c.written)
  {
    std::unique_ptr<ACIS::File> back = acistest::readAll(data);
    std::unique_ptr<ACIS::File> box(newBox());
    ASSERT_TRUE(back);
    // Whatever was written must read back equal to a fresh 1x2x3 box, the body hostStoringABox
    // stored.
    EXPECT_TRUE(back->isEqualTo(box.get()));
  }
  else
  {
    EXPECT_TRUE(data.empty());
  }
  EXPECT_EQ(!host->implementation()->isNull(), heldBefore) << "a borrowed body is dropped again";
  // Writing never hands data back to the host.
  EXPECT_EQ(host->setStreamDataCalls, 0);
}

// A body held here needs no borrow. An empty stored stream or no data from the host writes nothing
// and still succeeds. Version 9999 borrows the body, then fails with eAcisFileError.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreOnHostOut,
    testing::Values(
        HostOutCase{"BodyOnlyOnTheHost", nullptr, kSat700, eOk, 1, true},
        HostOutCase{"BodyOnlyOnTheHostAsSab", nullptr, 0x02000000 | 21800, eOk, 1, true},
        HostOutCase{"BodyHeldHere",
                    [](HostModelerGeometry& h) {
                      // With pushing off, setAcisFile keeps the body in the implementation instead
                      // of handing it to the host.
                      h.implementation()->m_bPushToHost = false;
                      h.implementation()->setAcisFile(newBox());
                    },
                    kSat700, eOk, 0, true},
        HostOutCase{"NoBodyAnywhere", [](HostModelerGeometry& h) { h.stored = OdMemoryStream::createNew(); }, kSat700,
                    eOk, 1, false},
        HostOutCase{"HostHandsBackNothing", [](HostModelerGeometry& h) { h.giveNoStreamData = true; }, kSat700, eOk, 1,
                    false},
        // Stored data that no longer restores is a failed write, not an empty one.
        HostOutCase{"HostDataDoesNotRestore",
                    [](HostModelerGeometry& h) {
                      h.stored = OdMemoryStream::createNew();
                      // Only the 15-byte binary header is stored, so the restore fails.
                      h.stored->putBytes("ACIS BinaryFile", 15);
                    },
                    kSat700, eAcisFileError, 1, false},
        HostOutCase{"WriteFails", nullptr, 0x01000000 | 9999, eAcisFileError, 1, false}),
    [](const testing::TestParamInfo<HostOutCase>& i) { return std::string(i.param.name); });

TEST(StoreOnHostOut, ANullStreamIsRefusedBeforeTheHostIsAsked)
{
  HostModelerGeometryPtr host = hostStoringABox();
  // The null stream is refused with eInvalidInput without a single getStreamData call.
  EXPECT_EQ(host->callOut(nullptr, kSat700, true), eInvalidInput);
  EXPECT_EQ(host->getStreamDataCalls, 0);
}

TEST(StoreOnHostOut, EdgeOutWritesOnlyWhatTheImplementationHolds)
{
  HostModelerGeometryPtr host = hostStoringABox();
  OdMemoryStreamPtr out = OdMemoryStream::createNew();
  // callEdgeOut never borrows: with the body only on the host it writes zero bytes, and once a
  // body is held here it writes SAT beginning "700 ".
  EXPECT_EQ(host->callEdgeOut(out, kSat700, true), eOk);
  EXPECT_EQ(out->length(), 0u);
  EXPECT_EQ(host->getStreamDataCalls, 0);
  host->implementation()->m_bPushToHost = false;
  host->implementation()->setAcisFile(newBox());
  EXPECT_EQ(host->callEdgeOut(out, kSat700, true), eOk);
  EXPECT_EQ(bytesOf(out).rfind("700 ", 0), 0u);
}

struct AttachCase
{
  const char* name;
  bool push;
  bool acceptStreamData;
  std::function<ACIS::File*()> file;
  int setStreamDataCalls;
  bool keptHere;
  // assertion: exactly one restore assertion is expected; otherwise none may be raised.
  bool assertion;
};

void PrintTo(const AttachCase& c, std::ostream* os) { *os << c.name; }

class StoreOnHostAttach : public testing::TestWithParam<AttachCase>
{
};

TEST_P(StoreOnHostAttach, PushesTheBodyAndKeepsItWhenTheHostCannotTakeIt)
{
  const AttachCase& c = GetParam();
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  host->implementation()->m_bPushToHost = c.push;
  host->acceptStreamData = c.acceptStreamData;
  AssertCapture capture;

  host->implementation()->setAcisFile(c.file());

  EXPECT_EQ(host->setStreamDataCalls, c.setStreamDataCalls);
  EXPECT_EQ(host->streamDataChangedCalls, 0);
  EXPECT_EQ(!host->implementation()->isNull(), c.keptHere);
  if (c.assertion)
  {
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].expression, "!\"ACIS unable to restore bodies from SAT data!\"");
    EXPECT_EQ(capture.reports()[0].file, "Solidane/Source/ModelerGeometry/MvModelerGeometryImpl");
  }
  else
  {
    EXPECT_TRUE(capture.reports().empty());
  }
  if (c.setStreamDataCalls && c.acceptStreamData)
  {
    EXPECT_TRUE(isSab700(bytesOf(host->stored)));
  }
}

// A box whose first vertex points to a point of another file: it cannot be written.
ACIS::File* boxPointingOutside()
{
  // The other file is static, so its point outlives every box pointing into it; it gets that one
  // point on first use.
  static ACIS::File other;
  if (other.entities().empty())
    other.add(new ACIS::Point);
  return newFile([](ACIS::File& f) {
    f.CreateBox(1, 1, 1);
    // Only the first vertex found is repointed, which is enough to make the body unwritable.
    for (ACIS::Entity* e : f.entities())
      if (ACIS::Vertex* v = dynamic_cast<ACIS::Vertex*>(e))
      {
        v->SetPoint(static_cast<ACIS::Point*>(other.entities()[0]));
        break;
      }
  });
}

// A null attach drops the body with no host call. A refusing host is called once, the body stays
// here, and one assertion is raised. An unwritable body never reaches the host and stays here,
// with no assertion.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreOnHostAttach,
    testing::Values(AttachCase{"PushedToTheHost", true, true, [] { return newBox(); }, 1, false, false},
                    AttachCase{"KeptWithoutPush", false, true, [] { return newBox(); }, 0, true, false},
                    AttachCase{"NullDropsWithoutHostCall", true, true, [] { return nullptr; }, 0, false, false},
                    // A body that cannot be handed to the host stays in the implementation.
                    AttachCase{"HostRefuses", true, false, [] { return newBox(); }, 1, true, true},
                    AttachCase{"BodyCannotBeWritten", true, true, boxPointingOutside, 0, true, false}),
    [](const testing::TestParamInfo<AttachCase>& i) { return std::string(i.param.name); });

// A held body answers the version itself (400) without asking the host. Once it is dropped, the
// host's stored 21800 answers, after one query.
TEST(StoreOnHostVersion, TheHeldBodyAnswersElseTheHost)
{
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  host->storedVersion = 21800;
  OdStreamBufPtr stream = streamOf(boxSat(0x01000000 | 400));
  ASSERT_EQ(host->callIn(stream, nullptr, true), eOk);
  EXPECT_EQ(host->getStoredStreamVersion(), 400);
  EXPECT_EQ(host->getStreamDataVersionCalls, 0);
  host->implementation()->setAcisFile(nullptr);
  EXPECT_EQ(host->getStoredStreamVersion(), 21800);
  EXPECT_EQ(host->getStreamDataVersionCalls, 1);
}

TEST(StoreOnHostForwarding, EdgeCurvesComeFromTheHost)
{
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  OdArray<OdSharedPtr<OdGeCurve3d> > curves;
  for (bool answer : {true, false})
  {
    host->edgeCurvesAnswer = answer;
    // getEdgeCurves returns whatever the host answers, and the host is asked on every call: two
    // calls for two answers.
    EXPECT_EQ(host->implementation()->getEdgeCurves(curves), answer);
  }
  EXPECT_EQ(host->getEdgeCurvesCalls, 2);
}

TEST(StoreOnHostForwarding, SurfaceConversionAnswersAsThePointsAndFacesConversion)
{
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  OdArray<OdGePoint3d> vertices;
  OdArray<OdInt32> faces;
  OdArray<OdArray<OdInt32> > loops;
  OdArray<bool> hasColor, hasMaterial;
  // The record is not read by either conversion here.
  alignas(16) static unsigned char storage[256] = {};
  OdGiFaceData& faceData = *reinterpret_cast<OdGiFaceData*>(storage);
  const OdResult viaSurface =
      host->convertToSurface(vertices, faces, loops, faceData, hasColor, hasMaterial, nullptr);
  // convertToSurface must give the same result as convertTo on the same arguments.
  EXPECT_EQ(viaSurface, host->convertTo(vertices, faces, loops, faceData, hasColor, hasMaterial, nullptr));
}

TEST(StoreOnHostForwarding, TheMaterialResolverIsAlwaysAccepted)
{
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  OdMaterialResolver resolver;
  // The resolver is accepted with eOk whether it is null or not.
  EXPECT_EQ(host->callSetMaterialResolver(&resolver), eOk);
  EXPECT_EQ(host->callSetMaterialResolver(nullptr), eOk);
}

// Round trips: the host stores what a read or an attach gives it; a new object of the host (a reopened drawing)
// writes it back by borrowing it.
void expectRoundTrip(const HostModelerGeometry& first, const ACIS::File& expected)
{
  HostModelerGeometryPtr reopened = HostModelerGeometry::create();
  // The reopened object shares only the host's stored stream, so it starts with an empty
  // implementation and must borrow for every write.
  reopened->stored = first.stored;
  // Each word writes SAT or SAB at 700, at 21800, and at the body's own version. The read-back
  // version must equal the low 24 bits, so 0x01000000|21800 reads back as 21800.
  for (int word : {kSat700, kSab700, 0x01000000 | 21800, 0x02000000 | 21800, 0x01000000 | expected.GetVersion()})
  {
    SCOPED_TRACE(word);
    OdMemoryStreamPtr out = OdMemoryStream::createNew();
    ASSERT_EQ(reopened->callOut(out, word, true), eOk);
    std::unique_ptr<ACIS::File> back = acistest::readAll(bytesOf(out));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetVersion(), word & 0xFFFFFF);
    EXPECT_TRUE(back->isEqualTo(&expected));
    // Each borrowed body is dropped again after its write.
    EXPECT_TRUE(reopened->implementation()->isNull());
  }
  // The writes never store anything back on the host.
  EXPECT_EQ(reopened->setStreamDataCalls, 0);
}

TEST(StoreOnHostRoundTrip, CorpusFilesThroughARecordingHost)
{
  const std::vector<std::string> files = acistest::corpusFiles();
  if (files.empty())
    GTEST_SKIP() << "no SAT corpus";
  for (const std::string& path : files)
  {
    SCOPED_TRACE(path);
    const std::string bytes = acistest::readFileBytes(path);
    std::unique_ptr<ACIS::File> original = acistest::readAll(bytes);
    ASSERT_TRUE(original);
    HostModelerGeometryPtr host = HostModelerGeometry::create();
    OdStreamBufPtr stream = streamOf(bytes);
    int version = 0;
    // The corpus file reports its own version and is handed to the host once, with one change
    // notice; the host then holds SAB 700 whatever the file's form.
    ASSERT_EQ(host->callIn(stream, &version, true), eOk);
    EXPECT_EQ(version, original->GetVersion());
    EXPECT_EQ(host->setStreamDataCalls, 1);
    EXPECT_EQ(host->streamDataChangedCalls, 1);
    EXPECT_TRUE(isSab700(bytesOf(host->stored)));
    expectRoundTrip(*host, *original);
  }
}

TEST(StoreOnHostRoundTrip, PrimitiveBodiesThroughARecordingHost)
{
  struct Primitive
  {
    const char* name;
    std::function<void(ACIS::File&)> make;
  };
  const Primitive primitives[] = {
      {"box", [](ACIS::File& f) { f.CreateBox(2, 3, 4); }},
      {"cylinder", [](ACIS::File& f) { f.CreateFrustum(5, 1, 1, 1); }},
      {"cone", [](ACIS::File& f) { f.CreateFrustum(5, 2, 2, 0); }},
      {"elliptic frustum", [](ACIS::File& f) { f.CreateFrustum(3, 2, 1, 1); }},
      {"sphere", [](ACIS::File& f) { f.CreateSphere(2.5); }},
      {"torus", [](ACIS::File& f) { f.CreateTorus(5, 1); }},
      {"wedge", [](ACIS::File& f) { f.CreateWedge(2, 3, 4); }},
      {"pyramid", [](ACIS::File& f) { f.CreatePyramid(4, 6, 2, 1); }},
  };
  for (const Primitive& p : primitives)
  {
    SCOPED_TRACE(p.name);
    // The expected body is built separately, because the attached one does not stay in the
    // implementation.
    std::unique_ptr<ACIS::File> expected(newFile(p.make));
    HostModelerGeometryPtr host = HostModelerGeometry::create();
    // Attaching pushes the primitive to the host at once: one hand-over, and the implementation is
    // empty again.
    host->implementation()->setAcisFile(newFile(p.make));
    EXPECT_EQ(host->setStreamDataCalls, 1);
    EXPECT_TRUE(host->implementation()->isNull()) << "the body lives on the host";
    expectRoundTrip(*host, *expected);
  }
}

}  // namespace
