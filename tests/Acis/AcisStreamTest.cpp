// Reading and writing SAT and SAB streams: corpus round trips, blocks, versions and broken input.
#include "AcisTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>


using namespace acistest;

namespace
{

// A small body in the 7.0 form: one lump, one shell, one face on a plane without loops.
const char* kSmallSat =
    "700 0 1 0 \n"
    "7 Testing 8 ACIS 7.0 24 Mon Jan 01 00:00:00 2024 \n"
    "1 9.9999999999999995e-07 1e-10 \n"
    "body $-1 -1 $-1 $1 $-1 $-1 #\n"
    "lump $-1 -1 $-1 $-1 $2 $0 #\n"
    "shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n"
    "face $-1 -1 $-1 $-1 $-1 $2 $-1 $4 forward double out #\n"
    "plane-surface $-1 -1 $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #\n"
    "End-of-ACIS-data\n";

std::string replaced(std::string s, const std::string& from, const std::string& to)
{
  size_t p = s.find(from);
  EXPECT_NE(p, std::string::npos) << from;
  if (p != std::string::npos)
    s.replace(p, from.size(), to);
  return s;
}

} // namespace

TEST(AcisStream, SmallBodyReadsWithItsFields)
{
  auto f = readAll(kSmallSat);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetVersion(), 700);
  ASSERT_TRUE(f->GetBody());
  ACIS::Face* face = f->GetBody()->GetLump()->GetShell()->GetFace();
  ASSERT_TRUE(face);
  EXPECT_TRUE(face->isDoubleSided());
  EXPECT_FALSE(face->isReversed());
  auto* plane = dynamic_cast<ACIS::PlaneSurface*>(face->GetSurface());
  ASSERT_TRUE(plane);
  EXPECT_EQ(plane->normal[2], 1.0);
  EXPECT_EQ(face->GetShell(), f->GetBody()->GetLump()->GetShell());
}

// Numbers of SAT text read as the nearest double (the C library's strtod is the reference), whatever way the
// reader takes through them; texts that are no number are refused.
TEST(AcisStream, SatNumbersReadAsTheNearestDouble)
{
  const char* numbers[] = {"0", "-0", "+5", "1.", ".5", "-.25", "1e5", "1E+05", "2e-3", "0.000123", "120e-2",
                           "9007199254740992", "9007199254740993", "-9007199254740995", "1234567890123456789",
                           "12345678901234567890123", "1e22", "1e23", "1e-22", "1e-23", "3.061616997868383e-16",
                           "0.7071067811865476", "7.0710678118654755", "0.1", "0.30000000000000004",
                           "1.7976931348623157e308", "4.9406564584124654e-324", "2.2250738585072014e-308",
                           "000000000000000000000000001.5", "1.000000000000000000000000001",
                           "1.8101851618982853", "91038120247931382e3", "-7.7064909360322724",
                           // Runs of digits about 8, 16 and 18 long, and more than 19 in all.
                           "1234567", "12345678", "123456789", "-87654321", "1234567812345678", "12345678123456781",
                           "0.12345678", "0.123456789", "1234567.12345678", "99999999.99999999", "1e0022", "1e00022",
                           "123456781234567812", "1234567812345678123", "0.00000000123456781234567812"};
  for (const char* text : numbers)
  {
    SCOPED_TRACE(text);
    const std::string sat = replaced(kSmallSat, "0 0 0 0 0 1 1 0 0", std::string(text) + " 0 0 0 0 1 1 0 0");
    // A coordinate past 1e12 is no coordinate a model can mean: refused, whatever its form.
    if (std::fabs(std::strtod(text, nullptr)) > 1e12)
    {
      EXPECT_THROW(readAll(sat), ACIS::ABException);
      continue;
    }
    auto f = readAll(sat);
    ASSERT_TRUE(f);
    auto* plane = dynamic_cast<ACIS::PlaneSurface*>(f->GetBody()->GetLump()->GetShell()->GetFace()->GetSurface());
    ASSERT_TRUE(plane);
    const double expected = std::strtod(text, nullptr);
    EXPECT_EQ(std::memcmp(&plane->root[0], &expected, sizeof expected), 0) << plane->root[0] << " " << expected;
  }
  for (const char* text : {"1e", "1e+", "1..2", "--1", "-", "1.2.3", "0x10", "1e5x", "inf", "nan"})
  {
    SCOPED_TRACE(text);
    EXPECT_THROW(readAll(replaced(kSmallSat, "0 0 0 0 0 1 1 0 0", std::string(text) + " 0 0 0 0 1 1 0 0")),
                 ACIS::ABException);
  }
}

// Numbers of 15 to 19 digits, as writers give them, over the sizes of model data, and halfway between two doubles:
// read as strtod reads them, in the fields the reader knows (a plane's root) and in records it keeps whole. Each is
// checked through what is written back, the shortest text that reads as the same double and no other.
TEST(AcisStream, LongMantissasReadAsTheNearestDouble)
{
  std::mt19937_64 random(49);
  std::vector<std::string> numbers;
  char text[64];
  for (int i = 0; i < 4000; ++i)
  {
    const double x = std::ldexp(double(random() >> 11), int(random() % 160) - 120) * (random() & 1 ? -1 : 1);
    const char* formats[] = {"%.15g", "%.16g", "%.17g", "%.18e", "%.17e"};
    std::snprintf(text, sizeof text, formats[i % 5], x);
    numbers.push_back(text);
  }
  for (int i = 0; i < 500; ++i)
  {
    // Halves above 2^52, where doubles are 1 apart: ties, which go to the even one.
    std::snprintf(text, sizeof text, "%llu.5", (unsigned long long)((uint64_t(1) << 52) + random() % (uint64_t(1) << 52)));
    numbers.push_back(text);
  }
  std::string sat = replaced(kSmallSat, "End-of-ACIS-data\n", "");
  // Coordinates past 1e12 are refused: those numbers are read in records of another kind only.
  std::vector<std::string> coordinates;
  for (const std::string& n : numbers)
  {
    if (std::fabs(std::strtod(n.c_str(), nullptr)) <= 1e12)
    {
      coordinates.push_back(n);
      sat += "plane-surface $-1 -1 $-1 " + n + " 0 0 0 0 1 1 0 0 forward_v I I I I #\n";
    }
    sat += "test_numbers " + n + " #\n";
  }
  sat += "End-of-ACIS-data\n";
  auto f = readAll(sat);
  ASSERT_TRUE(f);
  const std::string written = writeAll(*f, 0x010002BC);
  std::vector<std::string> planes, kept;
  for (size_t at = 0; at < written.size();)
  {
    const size_t end = written.find('\n', at);
    const std::string line = written.substr(at, end - at);
    at = end + 1;
    for (auto [lead, into] : {std::make_pair(std::string("plane-surface $-1 -1 $-1 "), &planes),
                              std::make_pair(std::string("test_numbers "), &kept)})
      if (line.compare(0, lead.size(), lead) == 0)
        into->push_back(line.substr(lead.size(), line.find(' ', lead.size()) - lead.size()));
  }
  // The plane of the small body comes first.
  ASSERT_EQ(planes.size(), coordinates.size() + 1);
  ASSERT_GT(coordinates.size(), numbers.size() / 2);
  ASSERT_EQ(kept.size(), numbers.size());
  for (size_t i = 0; i < coordinates.size(); ++i)
  {
    SCOPED_TRACE(coordinates[i]);
    const double expected = std::strtod(coordinates[i].c_str(), nullptr);
    const double root = std::strtod(planes[i + 1].c_str(), nullptr);
    EXPECT_EQ(std::memcmp(&root, &expected, sizeof expected), 0) << planes[i + 1];
  }
  for (size_t i = 0; i < numbers.size(); ++i)
  {
    SCOPED_TRACE(numbers[i]);
    const double expected = std::strtod(numbers[i].c_str(), nullptr);
    const double field = std::strtod(kept[i].c_str(), nullptr);
    EXPECT_EQ(std::memcmp(&field, &expected, sizeof expected), 0) << kept[i];
  }
}

// SAT writes each number in the shortest text that reads back the same, fixed or with an exponent, whichever is
// shorter (fixed on a tie).
TEST(AcisStream, SatNumbersAreWrittenInTheirShortestForm)
{
  struct Case
  {
    const char* read;
    const char* written;
  } cases[] = {{"0", "0"},           {"-0", "0"},         {"5", "5"},           {"-5", "-5"},
               {"99999", "99999"},   {"10000", "10000"},  {"100000", "1e+05"},  {"120000", "120000"},
               {"-100000", "-1e+05"}, {"0.5", "0.5"},     {"12345.5", "12345.5"}, {"1e-07", "1e-07"},
               {"0.0001", "1e-04"},  {"0.001", "0.001"}, {"1e22", "1e+22"},   {"4.9406564584124654e-324", "5e-324"},
               {"0.7071067811865476", "0.7071067811865476"}, {"3.0616169978683830e-16", "3.061616997868383e-16"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.read);
    // In a record of another kind as well: a coordinate past 1e12 is refused.
    const bool coordinate = std::fabs(std::strtod(c.read, nullptr)) <= 1e12;
    auto f = readAll(replaced(kSmallSat, coordinate ? "0 0 0 0 0 1 1 0 0" : "End-of-ACIS-data",
                              coordinate ? std::string(c.read) + " 0 0 0 0 1 1 0 0"
                                         : "test_numbers " + std::string(c.read) + " #\nEnd-of-ACIS-data"));
    ASSERT_TRUE(f);
    std::string sat = writeAll(*f, 0x010002BC);
    EXPECT_NE(sat.find(coordinate ? "plane-surface $-1 -1 $-1 " + std::string(c.written) + " 0 0 0 0 1 1 0 0 forward_v"
                                  : "test_numbers " + std::string(c.written) + " #"),
              std::string::npos)
        << sat;
  }
}

TEST(AcisStream, EveryCorpusFileRoundTripsThroughSatAndSab)
{
  std::vector<std::string> files = corpusFiles();
  if (files.empty())
    GTEST_SKIP() << "no SAT corpus";
  for (const std::string& path : files)
  {
    SCOPED_TRACE(path);
    std::string bytes = readFileBytes(path);
    RecordingAuditInfo info;
    auto original = readAll(bytes, &info);
    ASSERT_TRUE(original);
    ASSERT_TRUE(original->GetBody());
    const int own = original->GetVersion();
    for (int word : {ACIS::makeTypeAndVersion(1, own), ACIS::makeTypeAndVersion(2, own), 0x010002BC, 0x020002BC,
                     ACIS::makeTypeAndVersion(2, 21800), ACIS::makeTypeAndVersion(1, 21800)})
    {
      SCOPED_TRACE(word);
      std::string written = writeAll(*original, word);
      auto back = readAll(written);
      ASSERT_TRUE(back);
      EXPECT_EQ(back->GetVersion(), word & 0xFFFFFF);
      EXPECT_TRUE(back->isEqualTo(original.get()));
      EXPECT_TRUE(original->isEqualTo(back.get()));
      // Writing what was read gives the same bytes again.
      EXPECT_EQ(writeAll(*back, word), written);
    }
  }
}

// A host keeps the bodies it reads and lets some go in any order: the storage of each read (cut from shared slabs)
// stays its own while it lives, whatever the others do.
TEST(AcisStream, BodiesKeptAndDroppedInAnyOrderKeepTheirData)
{
  // A read larger than the first slab of a process, as a process's first read may be (run alone, this test's is).
  const std::string note = "note $-1 -1 @600000 " + std::string(600000, 'n') + " #";
  std::unique_ptr<ACIS::File> large = readAll(replaced(kSmallSat, "End-of-ACIS-data", note + "\nEnd-of-ACIS-data"));
  ASSERT_TRUE(large);
  EXPECT_NE(writeAll(*large, 0x010002BC).find("\n" + note + "\n"), std::string::npos);
  ACIS::File box, cone;
  box.CreateBox(1, 2, 3);
  cone.CreateFrustum(2, 1.5, 1.5, 0.5);
  const ACIS::File* sources[] = {&box, &cone};
  const std::string texts[] = {writeAll(box, 0x010002BC), writeAll(cone, 0x020002BC)};
  std::vector<std::pair<int, std::unique_ptr<ACIS::File>>> kept;
  for (int round = 0; round < 2; ++round)
  {
    for (int i = 0; i < 24; ++i)
      kept.emplace_back(i % 2, readAll(texts[i % 2]));
    // Every third body let go, from the end, then the rest checked.
    for (size_t i = kept.size(); i-- > 0;)
      if (i % 3 == size_t(round))
        kept.erase(kept.begin() + std::ptrdiff_t(i));
    for (const auto& k : kept)
    {
      ASSERT_TRUE(k.second);
      EXPECT_TRUE(k.second->isEqualTo(sources[k.first]));
    }
  }
}

TEST(AcisStream, WordZeroWritesTheFormAndVersionAsRead)
{
  auto f = readAll(kSmallSat);
  ASSERT_TRUE(f);
  std::string sab = writeAll(*f, 0x020002BC);
  auto fromSab = readAll(sab);
  ASSERT_TRUE(fromSab);
  EXPECT_EQ(writeAll(*fromSab, 0).substr(0, 15), "ACIS BinaryFile");
  EXPECT_EQ(writeAll(*f, 0).substr(0, 4), "700 ");
}

// Two bodies whose attributes (of another application) share a record, the first one's attribute pointing at the
// second body, and a record no body reaches pointing at the second: each body's file holds all it reaches, writes
// and reads back alone; the pointer to the other body is cleared, the shared record goes with both.
TEST(AcisStream, StaticReadGivesEachBodyAllItReaches)
{
  const std::string sat = "700 0 1 0 \n4 Test 8 ACIS 7.0 24 Mon Jan 01 00:00:00 2024 \n1 1e-06 1e-10 \n"
                          "body $1 -1 $-1 $3 $-1 $-1 #\n"
                          "mat_ref-xyz-attrib $-1 -1 $2 $-1 $0 $7 #\n"
                          "feature_ref-xyz-attrib $-1 -1 $-1 $1 $0 $4 1 @4 hole #\n"
                          "lump $-1 -1 $-1 $-1 $-1 $0 #\n"
                          "body $5 -1 $-1 $6 $-1 $-1 #\n"
                          "mat_ref-xyz-attrib $-1 -1 $-1 $-1 $4 $7 #\n"
                          "lump $-1 -1 $-1 $-1 $-1 $4 #\n"
                          "material-xyz $-1 -1 @5 steel #\n"
                          "bodyref-xyz $-1 -1 2 $4 #\n"
                          "End-of-ACIS-data\n";
  OdArray<ACIS::File*> parts;
  OdStreamBufPtr s = streamOf(sat);
  ASSERT_TRUE(ACIS::File::In(s.get(), nullptr, true, parts, nullptr));
  std::vector<std::unique_ptr<ACIS::File>> owned(parts.begin(), parts.end());
  ASSERT_EQ(owned.size(), 2u);
  const char* const kept[2][2] = {{"feature_ref-xyz-attrib $-1 -1 $-1 $1 $0 $-1 1 @4 hole #", "material-xyz"},
                                  {"bodyref-xyz $-1 -1 2 $0 #", "material-xyz"}};
  for (size_t i = 0; i < owned.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(owned[i]->entities().size(), 5u);
    const std::string written = writeAll(*owned[i], ACIS::makeTypeAndVersion(1, 700));
    for (const char* record : kept[i])
      EXPECT_NE(written.find(record), std::string::npos) << written;
    auto back = readAll(written);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqualTo(owned[i].get()));
    int bodies = 0;
    for (ACIS::Entity* e : back->entities())
      bodies += dynamic_cast<ACIS::Body*>(e) ? 1 : 0;
    EXPECT_EQ(bodies, 1);
    RecordingAuditInfo info;
    EXPECT_TRUE(back->audit(&info));
    EXPECT_EQ(info.found, 0);
  }
}

TEST(AcisStream, StaticReadGivesOneFilePerBodyAndStopsAfterTheBlock)
{
  std::vector<std::string> files = corpusFiles();
  std::string sample;
  for (auto& p : files)
    if (p.find("sample01") != std::string::npos)
      sample = readFileBytes(p);
  if (sample.empty())
    GTEST_SKIP() << "no sample01.sat";
  std::string two = sample + std::string(kSmallSat);
  OdStreamBufPtr s = streamOf(two);
  OdArray<ACIS::File*> parts;
  ASSERT_TRUE(ACIS::File::In(s.get(), nullptr, true, parts, nullptr));
  ASSERT_EQ(parts.size(), 2u);
  for (ACIS::File* p : parts)
    EXPECT_TRUE(p->GetBody());
  EXPECT_FALSE(s->isEof());
  ASSERT_TRUE(ACIS::File::In(s.get(), nullptr, true, parts, nullptr));
  EXPECT_EQ(parts.size(), 3u);
  EXPECT_TRUE(s->isEof());
  EXPECT_FALSE(ACIS::File::In(s.get(), nullptr, true, parts, nullptr));
  for (ACIS::File* p : parts)
    delete p;

  // The member form reads every block into one file.
  auto whole = readAll(two);
  ASSERT_TRUE(whole);
  size_t bodies = 0;
  for (ACIS::Entity* e : whole->entities())
    bodies += dynamic_cast<ACIS::Body*>(e) != nullptr;
  EXPECT_EQ(bodies, 3u);
}

// The text a refused read reports to the audit info.
std::string refusal(const std::string& data)
{
  RecordingAuditInfo info;
  try
  {
    readAll(data, &info);
  }
  catch (const ACIS::ABException&)
  {
    if (!info.reports.empty())
      return std::string(info.reports[0].text[1].begin(), info.reports[0].text[1].end());
  }
  return "read";
}

// Errors in the second block of a stream name lines (of SAT) and bytes (of SAB) counted from the start of the
// stream; the first block has 9 lines.
TEST(AcisStream, ErrorsInALaterBlockCountFromTheStartOfTheStream)
{
  const std::string first = kSmallSat;
  EXPECT_NE(refusal(first + replaced(kSmallSat, "body $-1 -1 $-1 $1 $-1 $-1", "body $-1 -1 $-1 $1 $1 $-1"))
                .find("line 13, body record: pointer $1 refers to a lump where a wire is expected"),
            std::string::npos);
  EXPECT_NE(refusal(first + replaced(kSmallSat, "forward double", "sideways double")).find("line 16, face record"),
            std::string::npos);
  auto f = readAll(kSmallSat);
  ASSERT_TRUE(f);
  const std::string sab = writeAll(*f, 0x020002BC);
  const std::string text = refusal(sab + sab.substr(0, sab.size() - 20));
  const size_t at = text.find("byte ");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_GE(std::stoul(text.substr(at + 5)), sab.size()) << text;
}

TEST(AcisStream, VersionOnlyReadAnswersTheHeldVersion)
{
  auto f = readAll(kSmallSat);
  ASSERT_TRUE(f);
  int version = 0;
  EXPECT_TRUE(f->In(nullptr, &version, true, nullptr, true));
  EXPECT_EQ(version, 700);
}

TEST(AcisStream, UnknownRecordsAndTailsSurviveSab)
{
  std::string sat = replaced(kSmallSat, "plane-surface $-1 -1 $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #",
                             "plane-surface $-1 -1 $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I extra 3 @4 text $5 #\n"
                             "my_data-custom-thing $-1 7 2.5 $3 { sub 1 { x } } { ref 0 } word @2 ok #");
  auto f = readAll(sat);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->entities().size(), 6u);
  EXPECT_EQ(f->entities()[5]->fullTypeName(), "my_data-custom-thing");
  for (int word : {0x010002BC, 0x020002BC})
  {
    auto back = readAll(writeAll(*f, word));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqualTo(f.get()));
  }
}

TEST(AcisStream, OldestFormatEndsByRecordCount)
{
  const char* v105 =
      "105 5 1 0\n"
      "body $-1 $1 $-1 $-1 #\n"
      "lump $-1 $-1 $2 $0 #\n"
      "shell $-1 $-1 $-1 $3 $1 #\n"
      "face $-1 $-1 $-1 $2 $-1 $4 reversed single #\n"
      "plane-surface $-1 0 0 0 0 0 1 1 0 0 0 #\n";
  auto f = readAll(v105);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetVersion(), 105);
  EXPECT_TRUE(f->GetBody()->GetLump()->GetShell()->GetFace()->isReversed());
  std::string again = writeAll(*f, ACIS::makeTypeAndVersion(1, 105));
  EXPECT_EQ(again.find("End-of-ACIS-data"), std::string::npos);
  auto back = readAll(again);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqualTo(f.get()));
}

TEST(AcisStream, NonAcisDataIsRefusedWithoutException)
{
  for (const char* s : {"", "hello world", "ISO-10303-21;\nHEADER;", "   \n  "})
  {
    SCOPED_TRACE(s);
    EXPECT_FALSE(readAll(s));
    OdArray<ACIS::File*> parts;
    OdStreamBufPtr stream = streamOf(s);
    EXPECT_FALSE(ACIS::File::In(stream.get(), nullptr, true, parts, nullptr));
    EXPECT_EQ(stream->tell(), 0u);
  }
}

struct BrokenCase
{
  const char* name;
  std::string data;
  const char* expectedText;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class AcisBrokenInput : public testing::TestWithParam<BrokenCase>
{
};

TEST_P(AcisBrokenInput, RaisesCode11WithAuditText)
{
  const BrokenCase& c = GetParam();
  RecordingAuditInfo info;
  try
  {
    auto f = readAll(c.data, &info);
    FAIL() << "read succeeded";
  }
  catch (const ACIS::ABException& e)
  {
    EXPECT_EQ(e.getErrorCode(), 11);
    ASSERT_FALSE(info.reports.empty());
    EXPECT_NE(info.reports[0].text[1].find(std::wstring(c.expectedText, c.expectedText + strlen(c.expectedText))),
              std::wstring::npos)
        << std::string(info.reports[0].text[1].begin(), info.reports[0].text[1].end());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcisBrokenInput,
    testing::Values(
        BrokenCase{"truncated", std::string(kSmallSat).substr(0, std::string(kSmallSat).find("shell") + 10),
                   "data ends"},
        BrokenCase{"noEndMarker", replaced(kSmallSat, "End-of-ACIS-data\n", ""), "end marker"},
        BrokenCase{"wrongVersion", replaced(kSmallSat, "700 0 1 0", "99 0 1 0"), "unsupported ACIS version"},
        BrokenCase{"versionPastAll", replaced(kSmallSat, "700 0 1 0", "100000 0 1 0"), "unsupported ACIS version"},
        BrokenCase{"dangling", replaced(kSmallSat, "$-1 $4 forward", "$-1 $40 forward"), "beyond the last record"},
        BrokenCase{"wrongType", replaced(kSmallSat, "$-1 $4 forward", "$-1 $1 forward"), "where a surface"},
        BrokenCase{"lumpAsWire", replaced(kSmallSat, "body $-1 -1 $-1 $1 $-1 $-1", "body $-1 -1 $-1 $1 $1 $-1"),
                   "line 4, body record: pointer $1 refers to a lump where a wire is expected"},
        BrokenCase{"cyclicFaces", replaced(kSmallSat, "face $-1 -1 $-1 $-1", "face $-1 -1 $-1 $3"), "cyclic face"},
        BrokenCase{"selfAttrib", replaced(kSmallSat, "lump $-1 -1", "lump $0 -1"), "where a attrib"},
        BrokenCase{"badNumber", replaced(kSmallSat, "0 0 1 1 0 0", "0 0 1x 1 0 0"), "number"},
        BrokenCase{"badWord", replaced(kSmallSat, "forward double", "sideways double"), "enumeration"},
        BrokenCase{"longString", replaced(kSmallSat, "7 Testing", "70000 Testing"), "larger than the data"},
        BrokenCase{"badRef", replaced(kSmallSat, "forward_v I I I I #", "forward_v I I I I { ref 9 } #"),
                   "unknown subtype"},
        BrokenCase{"unbalanced", replaced(kSmallSat, "forward_v I I I I #", "forward_v I I I I } #"), "subtype"}),
    [](const testing::TestParamInfo<BrokenCase>& i) { return std::string(i.param.name); });

TEST(AcisStream, EveryTruncationOfSatAndSabFailsCleanly)
{
  auto f = readAll(kSmallSat);
  ASSERT_TRUE(f);
  for (int word : {0x010002BC, 0x020002BC, ACIS::makeTypeAndVersion(2, 21800)})
  {
    std::string full = writeAll(*f, word);
    for (size_t n = 1; n < full.size(); ++n)
    {
      std::string cut = full.substr(0, n);
      try
      {
        auto g = readAll(cut);
        // A cut inside the end marker's trailing line may still be whole; anything else must not read.
        if (g)
        {
          EXPECT_GE(n, full.size() - 2) << n;
        }
      }
      catch (const ACIS::ABException& e)
      {
        EXPECT_EQ(e.getErrorCode(), 11);
      }
    }
  }
}

TEST(AcisStream, WriteFailureRaisesCode11AndWritesNothing)
{
  auto f = readAll(kSmallSat);
  ASSERT_TRUE(f);
  OdMemoryStreamPtr s = OdMemoryStream::createNew(2048);
  RecordingAuditInfo info;
  EXPECT_THROW(f->Out(s.get(), ACIS::makeTypeAndVersion(3, 700), true, &info), ACIS::ABException);
  EXPECT_THROW(f->Out(s.get(), ACIS::makeTypeAndVersion(1, 50), true, &info), ACIS::ABException);
  EXPECT_EQ(s->length(), 0u);
  EXPECT_EQ(info.reports.size(), 2u);
}
