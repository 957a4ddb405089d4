// Record layouts by save version: each version's records read and write back as they were written, and a record
// with one field too many or too few where the versions differ is refused, naming its line and type.
#include "AcisTestSupport.h"
#include "AcisTopology.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace acistest;

namespace
{

struct LayoutCase
{
  const char* name;
  const char* head;      // header lines
  const char* records;   // every record, one a line, and the end marker where the version has one
  const char* target;    // the record whose layout changed at or after this version
  const char* tooMany;   // the same record with one field more (the next version's layout, or an inserted field)
  const char* tooFew;    // the same record with one field less
  int version;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

std::string withRecord(const LayoutCase& c, const char* record)
{
  std::string records = c.records;
  size_t at = records.find(c.target);
  EXPECT_NE(at, std::string::npos) << c.target;
  if (at != std::string::npos)
    records.replace(at, std::strlen(c.target), record);
  return std::string(c.head) + records;
}

// "line N, TYPE record": where the target record stands in the whole text.
std::string placeOfTarget(const LayoutCase& c)
{
  const std::string text = withRecord(c, c.target);
  const size_t at = text.find(c.target);
  size_t line = 1;
  for (size_t i = 0; i < at; ++i)
    line += text[i] == '\n';
  std::string type(c.target, std::strchr(c.target, ' '));
  return "line " + std::to_string(line) + ", " + type + " record";
}

class AcisLayout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(AcisLayout, ReadsAndWritesBackTheRecordAsWritten)
{
  const LayoutCase& c = GetParam();
  auto f = readAll(withRecord(c, c.target));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetVersion(), c.version);
  const std::string sat = writeAll(*f, ACIS::makeTypeAndVersion(1, c.version));
  EXPECT_NE(sat.find(std::string("\n") + c.target + "\n"), std::string::npos) << sat;
  for (int form : {1, 2})
  {
    auto back = readAll(writeAll(*f, ACIS::makeTypeAndVersion(form, c.version)));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqualTo(f.get())) << form;
  }
}

TEST_P(AcisLayout, RefusesOneFieldTooManyOrTooFewNamingTheRecord)
{
  const LayoutCase& c = GetParam();
  const std::string place = placeOfTarget(c);
  for (const char* record : {c.tooMany, c.tooFew})
  {
    SCOPED_TRACE(record);
    const std::string message = refusalOf(withRecord(c, record));
    EXPECT_NE(message.find(place), std::string::npos) << message;
  }
}

const char* const kHead600 = "600 0 1 0 \n4 Test 8 ACIS 6.0 24 Mon Jan 01 00:00:00 2024 \n1 1e-06 1e-10 \n";
const char* const kHead700 = "700 0 1 0 \n4 Test 8 ACIS 7.0 24 Mon Jan 01 00:00:00 2024 \n1 1e-06 1e-10 \n";

// A face on a sphere in the layout of 19.0 and later: pattern index and holder after the history id, boxes.
const char* const kSphereFace1900 =
    "body $-1 -1 -1 $-1 $1 $-1 $-1 F #\n"
    "lump $-1 -1 -1 $-1 $-1 $2 $0 F #\n"
    "shell $-1 -1 -1 $-1 $-1 $-1 $3 $-1 $1 F #\n"
    "face $-1 -1 -1 $-1 $-1 $-1 $2 $-1 $4 forward single F F #\n"
    "sphere-surface $-1 -1 -1 $-1 0 0 0 2 1 0 0 0 0 1 forward_v I I I I #\n"
    "straight-curve $-1 -1 -1 $-1 0 0 0 1 0 0 F 0 F 2 #\n"
    "End-of-ACIS-data\n";

INSTANTIATE_TEST_SUITE_P(
    Versions, AcisLayout,
    testing::Values(
        // 1.05: no header lines, records counted by the header, logicals 0 and 1, no parameter ranges.
        LayoutCase{"v105", "105 6 1 0 \n",
                   "body $-1 $1 $-1 $-1 #\n"
                   "lump $-1 $-1 $2 $0 #\n"
                   "shell $-1 $-1 $-1 $3 $1 #\n"
                   "face $-1 $-1 $-1 $2 $-1 $4 forward double out #\n"
                   "cone-surface $-1 0 0 0 0 0 1 1 0 0 1 0 1 #\n"
                   "plane-surface $-1 0 0 1 0 0 1 1 0 0 0 #\n",
                   "cone-surface $-1 0 0 0 0 0 1 1 0 0 1 0 1 #",
                   "cone-surface $-1 0 0 0 0 0 1 1 0 0 1 I I 0 1 #",
                   "cone-surface $-1 0 0 0 0 0 1 1 0 0 1 0 #", 105},
        // 1.06: an end marker; ranges on curves and surfaces, the cone's u scale (where the data has one) but no
        // sense word.
        LayoutCase{"v106", "106 0 1 0 \n",
                   "body $-1 $1 $-1 $-1 #\n"
                   "lump $-1 $-1 $2 $0 #\n"
                   "shell $-1 $-1 $-1 $3 $1 #\n"
                   "face $-1 $-1 $-1 $2 $-1 $4 reversed single #\n"
                   "cone-surface $-1 0 0 0 0 0 1 1 0 0 1 I I 0 1 1 I I I I #\n"
                   "straight-curve $-1 0 0 0 1 0 0 F 0 F 2 #\n"
                   "plane-surface $-1 0 0 1 0 0 1 1 0 0 1 I I I I #\n"
                   "End-of-ACIS-data\n",
                   "cone-surface $-1 0 0 0 0 0 1 1 0 0 1 I I 0 1 1 I I I I #",
                   "cone-surface $-1 0 0 0 0 0 1 1 0 0 1 I I 0 1 1 0 I I I I #",
                   "cone-surface $-1 0 0 0 0 0 1 1 0 0 1 I I 0 1 1 I I I #", 106},
        // 6.0: header lines, logical words, edge parameters and convexity as "len text", wires of shells.
        LayoutCase{"v600", kHead600,
                   "body $-1 $1 $-1 $-1 #\n"
                   "lump $-1 $-1 $2 $0 #\n"
                   "shell $-1 $-1 $-1 $3 $-1 $1 #\n"
                   "face $-1 $-1 $4 $2 $-1 $7 forward single #\n"
                   "loop $-1 $-1 $5 $3 #\n"
                   "coedge $-1 $5 $5 $-1 $6 forward $4 $-1 #\n"
                   "edge $-1 $8 0 $8 6.283185307179586 $5 $9 forward 7 unknown #\n"
                   "plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #\n"
                   "vertex $-1 $6 $10 #\n"
                   "ellipse-curve $-1 0 0 0 0 0 1 1 0 0 1 I I #\n"
                   "point $-1 1 0 0 #\n"
                   "End-of-ACIS-data\n",
                   "edge $-1 $8 0 $8 6.283185307179586 $5 $9 forward 7 unknown #",
                   "edge $-1 -1 $8 0 $8 6.283185307179586 $5 $9 forward 7 unknown #",
                   "edge $-1 $8 $8 6.283185307179586 $5 $9 forward 7 unknown #", 600},
        // 7.0: the history id, and on geometry and topology a pointer after it; "@" strings; the cone's sense.
        LayoutCase{"v700", kHead700,
                   "body $-1 -1 $-1 $1 $-1 $-1 #\n"
                   "lump $-1 -1 $-1 $-1 $2 $0 #\n"
                   "shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n"
                   "face $-1 -1 $-1 $-1 $4 $2 $-1 $7 forward single #\n"
                   "loop $-1 -1 $-1 $-1 $5 $3 #\n"
                   "coedge $-1 -1 $-1 $5 $5 $-1 $6 forward $4 $-1 #\n"
                   "edge $-1 -1 $-1 $8 0 $8 6.283185307179586 $5 $9 forward @7 unknown #\n"
                   "cone-surface $-1 -1 $-1 0 0 0 0 0 1 1 0 0 1 I I 0 1 1 forward I I I I #\n"
                   "vertex $-1 -1 $-1 $6 $10 #\n"
                   "ellipse-curve $-1 -1 $-1 0 0 0 0 0 1 1 0 0 1 I I #\n"
                   "point $-1 -1 $-1 1 0 0 #\n"
                   "End-of-ACIS-data\n",
                   "body $-1 -1 $-1 $1 $-1 $-1 #", "body $-1 -1 -1 $-1 $1 $-1 $-1 #",
                   "body $-1 -1 $1 $-1 $-1 #", 700},
        // 19.0: an integer before that pointer; cached boxes.
        LayoutCase{"v1900", "1900 0 1 0 \n4 Test 9 ACIS 19.0 24 Mon Jan 01 00:00:00 2024 \n1 1e-06 1e-10 \n",
                   kSphereFace1900, "face $-1 -1 -1 $-1 $-1 $-1 $2 $-1 $4 forward single F F #",
                   "face $-1 -1 -1 -1 $-1 $-1 $-1 $2 $-1 $4 forward single F F #",
                   "face $-1 -1 $-1 $-1 $-1 $2 $-1 $4 forward single F F #", 1900},
        LayoutCase{"v2100", "2100 0 1 0 \n4 Test 9 ACIS 21.0 24 Mon Jan 01 00:00:00 2024 \n1 1e-06 1e-10 \n",
                   kSphereFace1900, "sphere-surface $-1 -1 -1 $-1 0 0 0 2 1 0 0 0 0 1 forward_v I I I I #",
                   "sphere-surface $-1 -1 -1 $-1 $-1 0 0 0 2 1 0 0 0 0 1 forward_v I I I I #",
                   "sphere-surface $-1 -1 -1 0 0 0 2 1 0 0 0 0 1 forward_v I I I I #", 2100},
        // The ASM versions: the asmheader record first (so pointers count from 1), "End-of-ASM-data".
        LayoutCase{"v21800", "21800 0 1 0 \n4 Test 12 ACIS 21.8.0 24 Mon Jan 01 00:00:00 2024 \n1 1e-06 1e-10 \n",
                   "asmheader $-1 -1 @6 21.8.0 #\n"
                   "body $-1 -1 -1 $-1 $2 $-1 $-1 F #\n"
                   "lump $-1 -1 -1 $-1 $-1 $3 $1 F #\n"
                   "shell $-1 -1 -1 $-1 $-1 $-1 $4 $-1 $2 F #\n"
                   "face $-1 -1 -1 $-1 $-1 $-1 $3 $-1 $5 reversed double in F #\n"
                   "torus-surface $-1 -1 -1 $-1 0 0 0 0 0 1 3 1 1 0 0 forward_v I I I I #\n"
                   "End-of-ASM-data\n",
                   "torus-surface $-1 -1 -1 $-1 0 0 0 0 0 1 3 1 1 0 0 forward_v I I I I #",
                   "torus-surface $-1 -1 -1 $-1 -1 0 0 0 0 0 1 3 1 1 0 0 forward_v I I I I #",
                   "torus-surface $-1 -1 $-1 0 0 0 0 0 1 3 1 1 0 0 forward_v I I I I #", 21800}),
    [](const testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

// Two bodies in one file; the first carries an attribute of another application that points at the second, and a
// record of an unknown type points at the second as well.
TEST(AcisLayout, SeveralBodiesAndAttributesPointingAcrossSurviveAuditAndWriteBack)
{
  const std::string sat = std::string(kHead700) +
                          "body $2 -1 $-1 $3 $-1 $-1 #\n"
                          "feature_ref-xyz-attrib $-1 -1 $-1 $2 $0 $4 1 @4 hole #\n"
                          "model_id-xyz-attrib $-1 -1 $1 $-1 $0 7 #\n"
                          "lump $-1 -1 $-1 $-1 $-1 $0 #\n"
                          "body $-1 -1 $-1 $5 $-1 $-1 #\n"
                          "lump $-1 -1 $-1 $-1 $-1 $4 #\n"
                          "bodyref-xyz $-1 -1 2 $4 #\n"
                          "End-of-ACIS-data\n";
  auto f = readAll(sat);
  ASSERT_TRUE(f);
  RecordingAuditInfo info;
  info.fix = true;
  EXPECT_TRUE(f->audit(&info));
  EXPECT_EQ(info.found, 0);
  for (auto& r : info.reports)
    ADD_FAILURE() << std::string(r.text[1].begin(), r.text[1].end()) << " / "
                  << std::string(r.text[2].begin(), r.text[2].end());
  ASSERT_EQ(f->entities().size(), 7u);
  const std::string back700 = writeAll(*f, ACIS::makeTypeAndVersion(1, 700));
  EXPECT_NE(back700.find("feature_ref-xyz-attrib $-1 -1 $-1 $2 $0 $4 1 @4 hole #"), std::string::npos) << back700;
  EXPECT_NE(back700.find("bodyref-xyz $-1 -1 2 $4 #"), std::string::npos) << back700;
  for (int version : {700, 21800})
    for (int form : {1, 2})
    {
      SCOPED_TRACE(form * 100000 + version);
      auto back = readAll(writeAll(*f, ACIS::makeTypeAndVersion(form, version)));
      ASSERT_TRUE(back);
      EXPECT_TRUE(back->isEqualTo(f.get()));
      int bodies = 0;
      for (ACIS::Entity* e : back->entities())
        bodies += dynamic_cast<ACIS::Body*>(e) ? 1 : 0;
      EXPECT_EQ(bodies, 2);
    }
}

} // namespace
