// The ACIS-backed modeler geometry: restoring and writing streams with their failure reports, equality, taking a body
// over, the body's version, kind and placement, and the purge that comes before every change.
#include "SolidaneTestSupport.h"

#include "BrBrep.h"
#include "BrTraversers.h"
#include "Ge/GeMatrix3d.h"
#include "OdAlloc.h"
#include "OdError.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace solidanetest;

namespace
{

// The name field of the last audit message after a failed read or write; the library's own text
// goes in the value field.
const char* const kCannotRestore = "Modeling Operation Error: cannot restore from acis file";
const char* const kCannotSave = "Modeling Operation Error: cannot save acis file";

// The box's SAT text cut after its first records: the header promises records that never come.
std::string truncatedSat()
{
  std::string sat = boxSat();
  // The text is cut at a third of its length, for example 3000 bytes down to 1000, which ends
  // inside the records.
  return sat.substr(0, sat.size() / 3);
}

// The box's SAT text with a pointer past the last record.
std::string danglingSat()
{
  std::string sat = boxSat();
  // The fields of the first vertex record of this shape, up to its '#' terminator, are replaced by
  // pointers to record 9999, far past the box's records; the '#' and the rest are kept.
  const size_t at = sat.find("vertex $-1 -1 $-1 $");
  size_t end = sat.find('#', at);
  return sat.substr(0, at) + "vertex $-1 -1 $-1 $9999 $9999 " + sat.substr(end);
}

struct RestoreCase
{
  const char* name;
  std::function<std::string()> data;
  // When set, a sphere is held before the read, so a failed read can be seen to keep it.
  bool heldBefore;
  OdResult expected;
  // Whether the box read from the stream is held afterwards.
  bool replaced;       // the new body is held afterwards (else the old one, or none)
  const char* report;  // the last message of the audit info afterwards, or null when untouched
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class NrGeometryRestore : public testing::TestWithParam<RestoreCase>
{
};

TEST_P(NrGeometryRestore, AnswersAndKeepsTheOldBodyOnFailure)
{
  const RestoreCase& c = GetParam();
  NrGeometryObject geometry;
  RecordingAuditInfo info;
  geometry.setAuditInfo(&info);
  // A separate sphere, used only to compare content, because the held one belongs to the geometry.
  std::unique_ptr<ACIS::File> old(newFile([](ACIS::File& f) { f.CreateSphere(5); }));
  if (c.heldBefore)
    geometry.setAcisFile(newFile([](ACIS::File& f) { f.CreateSphere(5); }));
  ACIS::File* before = geometry.file();
  const int purgesBefore = geometry.purges;

  OdStreamBufPtr stream = streamOf(c.data());
  int version = -1;
  EXPECT_EQ(geometry.in(stream, &version, true), c.expected);

  // Each read purges exactly once, whether it succeeds or fails.
  EXPECT_EQ(geometry.purges, purgesBefore + 1);
  if (c.replaced)
  {
    ASSERT_NE(geometry.file(), nullptr);
    std::unique_ptr<ACIS::File> box(newBox());
    EXPECT_TRUE(geometry.file()->isEqualTo(box.get()));
    // Both the SAT and the SAB data of the box carry version 700.
    EXPECT_EQ(version, 700);
  }
  else
  {
    EXPECT_EQ(geometry.file(), before);
    if (before)
    {
      EXPECT_TRUE(before->isEqualTo(old.get()));
    }
  }
  // An rfind at position 0 returning 0 means the text starts with the prefix; with no report
  // expected, the last message must still be the untouched "|||".
  EXPECT_EQ(lastMessage(info).rfind(c.report ? c.report : "|||", 0), 0u) << lastMessage(info);
  if (c.report)
  {
    EXPECT_NE(narrow(info.getLastInfo().strValue), "") << "the ACIS library's own text";
    EXPECT_EQ(narrow(info.getLastInfo().strValidation), "Invalid");
    EXPECT_EQ(narrow(info.getLastInfo().strDefaultValue), "Remove");
  }
}

// Data that is not ACIS, or is empty, answers eInvalidInput without a report, while broken ACIS
// data answers eAcisFileError and reports kCannotRestore.
INSTANTIATE_TEST_SUITE_P(
    Cases, NrGeometryRestore,
    testing::Values(
        RestoreCase{"SatIntoAnEmptyObject", [] { return boxSat(); }, false, eOk, true, nullptr},
        RestoreCase{"SabReplacesTheHeldBody", [] { return boxSat(kSab700); }, true, eOk, true, nullptr},
        RestoreCase{"TextThatIsNoAcisData", [] { return std::string("solid cube\nendsolid\n"); }, true, eInvalidInput,
                    false, nullptr},
        RestoreCase{"EmptyStream", [] { return std::string(); }, true, eInvalidInput, false, nullptr},
        RestoreCase{"TruncatedSat", truncatedSat, true, eAcisFileError, false, kCannotRestore},
        RestoreCase{"PointerPastTheLastRecord", danglingSat, true, eAcisFileError, false, kCannotRestore},
        RestoreCase{"TruncatedSab", [] { std::string sab = boxSat(kSab700); return sab.substr(0, sab.size() - 40); },
                    false, eAcisFileError, false, kCannotRestore}),
    [](const testing::TestParamInfo<RestoreCase>& i) { return std::string(i.param.name); });

// Data of a version newer than the library knows restores with the library's warning as the audit info's last
// message, so that the host hears of it; the body is written back as the newest version known.
TEST(NrGeometryRestore, DataNewerThanTheLibraryKnowsRestoresWithItsWarning)
{
  NrGeometryObject geometry;
  RecordingAuditInfo info;
  geometry.setAuditInfo(&info);
  // The type word holds the form in its top byte and the version in its low 24 bits, as the
  // round-trip test's mask shows.
  std::string sat = boxSat(0x01000000 | 3300);
  ASSERT_EQ(sat.rfind("3300 ", 0), 0u);
  // The SAT text starts with its version, so the first four characters turn 3300 into 3400.
  sat.replace(0, 4, "3400");
  int version = 0;
  ASSERT_EQ(geometry.in(streamOf(sat), &version, true), eOk);
  EXPECT_EQ(version, 3400);
  EXPECT_EQ(lastMessage(info), "ACIS data|version 3400 is newer than the newest known, 3300: read with its layout|Warning|");
  OdMemoryStreamPtr out = OdMemoryStream::createNew();
  // With no version in the low bits, the writer uses the newest version it knows, 3300.
  ASSERT_EQ(geometry.out(out, 0x01000000, true), eOk);
  EXPECT_EQ(bytesOf(out).rfind("3300 ", 0), 0u);
}

TEST(NrGeometryRestore, AFailedReadWithoutAuditInfoReportsNothingAndAnswers206)
{
  NrGeometryObject geometry;
  OdStreamBufPtr stream = streamOf(truncatedSat());
  // With no audit info there is nowhere to report, and since the object started empty it stays
  // empty.
  EXPECT_EQ(geometry.in(stream, nullptr, true), eAcisFileError);
  EXPECT_TRUE(geometry.isNull());
}

TEST(NrGeometryRestore, WithoutMemoryForTheFileItAnswers9)
{
  NrGeometryObject geometry;
  geometry.setAcisFile(newBox());
  ACIS::File* held = geometry.file();
  OdStreamBufPtr stream = streamOf(boxSat());
  // The hook fails only allocations of exactly the size of an ACIS::File, so the read cannot make
  // its new file; the previous hook is restored straight after the call, before any other
  // allocation.
  OdAllocFailHook previous = odrxSetAllocFailHook([](size_t n) { return n == sizeof(ACIS::File); });
  const OdResult result = geometry.in(stream, nullptr, true);
  odrxSetAllocFailHook(previous);
  EXPECT_EQ(result, eOutOfMemory);
  EXPECT_EQ(geometry.file(), held);
}

TEST(NrGeometryRestore, AskedOnlyForTheVersionItAnswersFromTheHeldData)
{
  struct Case
  {
    bool held;
    bool withVersion;
    OdResult expected;
    int version;
  };
  // A null stream asks only for the version: with no body it answers eInvalidContext and leaves
  // the version alone, with a body it gives the held version, and without a version pointer it
  // answers eOk.
  const Case cases[] = {{false, true, eInvalidContext, -1}, {true, true, eOk, 400}, {false, false, eOk, -1},
                        {true, false, eOk, -1}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "held " << c.held << " version " << c.withVersion);
    NrGeometryObject geometry;
    if (c.held)
    {
      OdStreamBufPtr stream = streamOf(boxSat(0x01000000 | 400));
      ASSERT_EQ(geometry.in(stream, nullptr, true), eOk);
    }
    const int purges = geometry.purges;
    int version = -1;
    EXPECT_EQ(geometry.in(nullptr, c.withVersion ? &version : nullptr, true), c.expected);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(geometry.isNull(), !c.held);
    // The query purges even though the body is unchanged.
    EXPECT_EQ(geometry.purges, purges + 1) << "a version query purges too";
  }
}

TEST(NrGeometryRestore, ASourceFileLendsItsEntitiesToTheRead)
{
  const std::string sat = satPointingPastItsEnd();
  // The source file holds one point record, which the read can use where the SAT text points past
  // its own end.
  std::unique_ptr<ACIS::File> source(newFile([](ACIS::File& f) { f.add(new ACIS::Point); }));
  NrGeometryObject geometry;
  OdStreamBufPtr stream = streamOf(sat);
  EXPECT_EQ(geometry.in(stream, nullptr, true), eAcisFileError) << "without the source the pointer dangles";
  geometry.setSourceFile(source.get());
  stream = streamOf(sat);
  EXPECT_EQ(geometry.in(stream, nullptr, true), eOk);
  ASSERT_NE(geometry.file(), nullptr);
  EXPECT_TRUE(geometry.file()->referencedEntities().empty()) << "the lent list is given back after the read";
  // The source is needed only during the read and is detached afterwards.
  geometry.setSourceFile(nullptr);
}

struct WriteCase
{
  const char* name;
  bool held;
  // Same layout as in the restore cases: form in the top byte, version in the low 24 bits.
  int typeVer;
  OdResult expected;
  // Checked as a prefix of the written bytes.
  const char* startsWith;  // the written data, or null when nothing is written
  const char* report;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class NrGeometryWrite : public testing::TestWithParam<WriteCase>
{
};

TEST_P(NrGeometryWrite, WritesInTheWordsFormOrReportsTheFailure)
{
  const WriteCase& c = GetParam();
  NrGeometryObject geometry;
  RecordingAuditInfo info;
  geometry.setAuditInfo(&info);
  if (c.held)
    geometry.setAcisFile(newBox());
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  EXPECT_EQ(geometry.out(stream, c.typeVer, true), c.expected);
  const std::string data = bytesOf(stream);
  if (c.startsWith)
    EXPECT_EQ(data.rfind(c.startsWith, 0), 0u) << data.substr(0, 40);
  else
    EXPECT_TRUE(data.empty());
  if (c.report)
    EXPECT_EQ(lastMessage(info).rfind(std::string(c.report) + "|", 0), 0u) << lastMessage(info);
  else
    EXPECT_EQ(lastMessage(info), "|||");
  if (c.held)
  {
    EXPECT_FALSE(geometry.isNull()) << "a write never changes the body";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NrGeometryWrite,
    testing::Values(WriteCase{"EmptyObjectWritesNothing", false, kSat700, eOk, nullptr, nullptr},
                    WriteCase{"Sat700", true, kSat700, eOk, "700 ", nullptr},
                    WriteCase{"Sab700", true, kSab700, eOk, "ACIS BinaryFile", nullptr},
                    WriteCase{"Sat400", true, 0x01000000 | 400, eOk, "400 ", nullptr},
                    WriteCase{"LibraryChoosesForm", true, 0, eOk, "700 ", nullptr},
                    WriteCase{"UnknownVersion", true, 0x01000000 | 9999, eAcisFileError, nullptr, kCannotSave},
                    WriteCase{"UnknownForm", true, 0x05000000 | 700, eAcisFileError, nullptr, kCannotSave}),
    [](const testing::TestParamInfo<WriteCase>& i) { return std::string(i.param.name); });

TEST(NrGeometryWrite, ANullStreamIsAFailedWriteWithoutReport)
{
  NrGeometryObject geometry;
  RecordingAuditInfo info;
  geometry.setAuditInfo(&info);
  geometry.setAcisFile(newBox());
  EXPECT_EQ(geometry.out(nullptr, kSat700, true), eInvalidContext);
  EXPECT_EQ(lastMessage(info), "|||");
}

TEST(NrGeometryWrite, WhatIsWrittenReadsBackEqual)
{
  for (int word : {kSat700, kSab700, 0x01000000 | 21800, 0x02000000 | 21800})
  {
    SCOPED_TRACE(word);
    NrGeometryObject a, b;
    a.setAcisFile(newFile([](ACIS::File& f) { f.CreateTorus(4, 1); }));
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    ASSERT_EQ(a.out(stream, word, true), eOk);
    stream->rewind();
    ASSERT_EQ(b.in(stream, nullptr, true), eOk);
    EXPECT_TRUE(a.isEqualTo(&b));
    // The version read back is the low 24 bits of the type word, for example 0x02000000|21800
    // gives 21800.
    EXPECT_EQ(b.acisVersion(), word & 0xFFFFFF);
  }
}

class Unrelated : public OdRxObject
{
};

TEST(NrGeometryEquality, ComparesHeldBodiesElseIdentity)
{
  NrGeometryObject boxA, boxB, sphere, emptyA, emptyB;
  boxA.setAcisFile(newBox());
  boxB.setAcisFile(newBox());
  sphere.setAcisFile(newFile([](ACIS::File& f) { f.CreateSphere(1); }));
  // Held on the stack; the static wrapper keeps reference counting from deleting it.
  OdStaticRxObject<OdRxObjectImpl<Unrelated> > unrelated;
  struct Case
  {
    const char* name;
    const OdModelerGeometryNRImpl* self;
    const OdRxObject* other;
    bool equal;
  };
  const Case cases[] = {
      {"equal bodies", &boxA, &boxB, true},      {"different bodies", &boxA, &sphere, false},
      {"not a modeler geometry", &boxA, &unrelated, false}, {"null", &boxA, nullptr, false},
      {"empty with itself", &emptyA, &emptyA, true},        {"two empty objects", &emptyA, &emptyB, false},
      {"body with an empty object", &boxA, &emptyA, false}, {"empty object with a body", &emptyA, &boxA, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.self->isEqualTo(c.other), c.equal) << c.name;
}

TEST(NrGeometryBody, TakingABodyOverMovesItAndPurgesTheGiver)
{
  NrGeometryObject taker, giver, empty;
  taker.setAcisFile(newFile([](ACIS::File& f) { f.CreateSphere(1); }));
  ACIS::File* taken = nullptr;
  giver.setAcisFile(taken = newBox());
  const int giverPurges = giver.purges;

  // A null giver or an empty giver is refused, and the taker keeps its sphere.
  EXPECT_EQ(taker.takeBodyFrom(nullptr), eInvalidInput);
  EXPECT_EQ(taker.takeBodyFrom(&empty), eInvalidInput);
  EXPECT_TRUE(empty.isNull());
  EXPECT_FALSE(taker.isNull());

  EXPECT_EQ(taker.takeBodyFrom(&giver), eOk);
  // The taker now holds the giver's very file pointer, so the file was moved, not copied.
  EXPECT_EQ(taker.file(), taken);
  EXPECT_EQ(giver.file(), nullptr);
  EXPECT_EQ(giver.purges, giverPurges + 1);
}

TEST(NrGeometryBody, VersionKindAndBodyFollowTheHeldData)
{
  NrGeometryObject geometry;
  EXPECT_EQ(geometry.bodyType(), 0);
  EXPECT_EQ(geometry.body(), nullptr);
  EXPECT_TRUE(geometry.isNull());
  try
  {
    // Without a body, asking for the version throws instead of answering.
    geometry.acisVersion();
    ADD_FAILURE() << "no OdError without a body";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  OdStreamBufPtr stream = streamOf(boxSat(0x01000000 | 600));
  ASSERT_EQ(geometry.in(stream, nullptr, true), eOk);
  EXPECT_EQ(geometry.acisVersion(), 600);
  EXPECT_EQ(geometry.bodyType(), 2);
  EXPECT_EQ(geometry.body(), geometry.file()->GetBody());
  EXPECT_FALSE(geometry.isNull());

  // A file without a body counts as no body.
  geometry.setAcisFile(new ACIS::File);
  EXPECT_TRUE(geometry.isNull());
  EXPECT_EQ(geometry.bodyType(), 0);
}

TEST(NrGeometryBody, TransformationPlacesTheBodyWithoutPurging)
{
  NrGeometryObject geometry;
  // On an empty object the transform does nothing and no body appears.
  geometry.transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  EXPECT_TRUE(geometry.isNull());

  geometry.setAcisFile(newBox());
  const int purges = geometry.purges;
  geometry.transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  EXPECT_EQ(geometry.purges, purges);
  ACIS::Transform* placed = geometry.body()->GetTransform();
  ASSERT_NE(placed, nullptr);
  // The transform is kept in the body's own transform record rather than applied to its geometry.
  EXPECT_TRUE(placed->matrix().isEqualTo(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3))));
}

TEST(NrGeometryBody, TheBRepViewAndItsPlacementFollowTheHeldData)
{
  NrGeometryObject geometry;
  OdBrBrep view;
  OdGeMatrix3d placed;
  // The view is made even for an empty object; it is then null.
  EXPECT_TRUE(geometry.brep(view));
  EXPECT_TRUE(view.isNull());
  EXPECT_FALSE(geometry.getTransformation(placed));

  geometry.setAcisFile(newBox());
  EXPECT_TRUE(geometry.brep(view));
  EXPECT_FALSE(view.isNull());
  EXPECT_FALSE(geometry.getTransformation(placed)) << "a box made in place carries no transform";
  const OdGeMatrix3d moved = OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5));
  geometry.transformBy(moved);
  ASSERT_TRUE(geometry.getTransformation(placed));
  EXPECT_TRUE(placed.isEqualTo(moved));
}

TEST(NrGeometryBody, AttachingTheHeldFileAgainKeepsIt)
{
  NrGeometryObject geometry;
  ACIS::File* box = newBox();
  geometry.setAcisFile(box);
  // Attaching the file already held leaves it held and still usable for writing.
  geometry.setAcisFile(box);
  ASSERT_EQ(geometry.file(), box);
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  EXPECT_EQ(geometry.out(stream, kSat700, true), eOk);
  EXPECT_GT(stream->length(), 0u);
}

TEST(NrGeometryBody, EveryChangeOfTheBodyPurgesTheCacheFirst)
{
  NrGeometryObject geometry;
  // Each purge logs the cache being switched off and cleared, then switched on again.
  geometry.cacheEnabled = true;
  struct Step
  {
    const char* name;
    std::function<void()> run;
    int purges;
  };
  OdStreamBufPtr sat = streamOf(boxSat());
  // The steps share one geometry and run in order, so "in" gives the later steps a body to act on.
  const Step steps[] = {
      {"in", [&] { geometry.in(sat, nullptr, true); }, 1},
      {"in for the version", [&] {
         int v;
         geometry.in(nullptr, &v, true);
       }, 1},
      {"setAcisFile over a body", [&] { geometry.setAcisFile(newBox()); }, 1},
      {"setAcisFile into an empty object", [&] {
         // Empties the object first, then resets the counters the loop reset, so only the attach
         // into the empty object is counted.
         geometry.setAcisFile(nullptr);
         geometry.purges = 0;
         geometry.cacheLog.clear();
         geometry.setAcisFile(newBox());
       }, 0},
      {"clearBody", [&] { geometry.clearBody(); }, 2},
      {"transformBy", [&] { geometry.transformBy(OdGeMatrix3d::kIdentity); }, 0},
  };
  for (const Step& s : steps)
  {
    geometry.purges = 0;
    geometry.cacheLog.clear();
    s.run();
    EXPECT_EQ(geometry.purges, s.purges) << s.name;
    std::string expectedLog;
    for (int i = 0; i < s.purges; ++i)
      expectedLog += "off+clear;on;";
    EXPECT_EQ(geometry.cacheLog, expectedLog) << s.name;
  }
}

TEST(NrGeometryBody, TheMaterialResolverIsCopiedAndANullOneClearsIt)
{
  // Exposes the protected resolver so the test can read the copy held inside the geometry.
  class Probe : public NrGeometry
  {
  public:
    const OdMaterialResolver& resolver() const { return m_materialResolver; }
  };
  OdStaticRxObject<OdRxObjectImpl<Probe> > geometry;
  OdMaterialResolutionTable table;
  OdMaterialResolver resolver;
  resolver.m_pResolutionTable = &table;
  resolver.m_materialMap[7] = 70;
  EXPECT_EQ(geometry.setMaterialResolver(&resolver), eOk);
  // Clearing the caller's map afterwards leaves the geometry's copy with its one entry.
  resolver.m_materialMap.clear();
  EXPECT_EQ(geometry.resolver().m_pResolutionTable, &table);
  EXPECT_EQ(geometry.resolver().m_materialMap.size(), 1u);
  // A null resolver resets both the table pointer and the map.
  EXPECT_EQ(geometry.setMaterialResolver(nullptr), eOk);
  EXPECT_EQ(geometry.resolver().m_pResolutionTable, nullptr);
  EXPECT_TRUE(geometry.resolver().m_materialMap.empty());
}

TEST(NrGeometryHelpers, DeviationGivesTheNormalToleranceInsideItsRange)
{
  struct Case
  {
    double deviation;
    bool inRange;
    double tolerance;
  };
  // Only deviations from 0.01 to 10 inclusive map to a tolerance, which falls as the deviation
  // grows (0.01 gives 29.9998, 1 gives 12.342, 10 gives 3.5131); outside that range the answer is
  // false and the output is left as it was.
  const Case cases[] = {{0.0099, false, 0}, {0.01, true, 29.9998}, {1.0, true, 12.342},
                        {10.0, true, 3.5131},  {10.01, false, 0},    {-1.0, false, 0}};
  for (const Case& c : cases)
  {
    double tolerance = -1;
    EXPECT_EQ(deviationToNormalTolerance(c.deviation, tolerance), c.inRange) << c.deviation;
    if (c.inRange)
      EXPECT_NEAR(tolerance, c.tolerance, 1e-4) << c.deviation;
    else
      EXPECT_EQ(tolerance, -1) << c.deviation;
  }
}

}  // namespace
