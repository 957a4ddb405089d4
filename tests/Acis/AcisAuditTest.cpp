// Audit of the entity graph: clean data, problems it fixes when allowed, problems it cannot fix.
#include "AcisTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace acistest;

namespace
{
ACIS::Face* firstFace(ACIS::File& f)
{
  return f.GetBody()->GetLump()->GetShell()->GetFace();
}

struct AuditCase
{
  const char* name;
  std::function<void(ACIS::File&)> breakIt;
  bool fixable;
  const char* text;
};

void PrintTo(const AuditCase& c, std::ostream* os) { *os << c.name; }

class AcisAuditBroken : public testing::TestWithParam<AuditCase>
{
};
} // namespace

TEST(AcisAudit, CorpusFilesAuditClean)
{
  std::vector<std::string> files = corpusFiles();
  if (files.empty())
    GTEST_SKIP() << "no SAT corpus";
  for (const std::string& path : files)
  {
    SCOPED_TRACE(path);
    auto f = readAll(readFileBytes(path));
    ASSERT_TRUE(f);
    RecordingAuditInfo info;
    EXPECT_TRUE(f->audit(&info));
    EXPECT_EQ(info.found, 0);
    for (auto& r : info.reports)
      ADD_FAILURE() << std::string(r.text[1].begin(), r.text[1].end());
  }
}

TEST_P(AcisAuditBroken, FindsTheProblemAndFixesItOnlyWhenAllowed)
{
  const AuditCase& c = GetParam();
  for (bool fix : {false, true})
  {
    SCOPED_TRACE(fix);
    ACIS::File f;
    f.CreateBox(1, 2, 3);
    c.breakIt(f);
    RecordingAuditInfo info;
    info.fix = fix;
    bool clean = f.audit(&info);
    ASSERT_GE(info.found, 1);
    ASSERT_FALSE(info.reports.empty());
    std::wstring text(c.text, c.text + strlen(c.text));
    EXPECT_NE(info.reports[0].text[1].find(text), std::wstring::npos);
    EXPECT_EQ(info.reports[0].text[2], L"Invalid");
    const bool fixed = fix && c.fixable;
    EXPECT_EQ(clean, fixed);
    EXPECT_EQ(info.fixed, fixed ? info.found : 0);
    EXPECT_EQ(info.discardFlag, !fixed);
    if (fixed)
    {
      RecordingAuditInfo again;
      EXPECT_TRUE(f.audit(&again));
      EXPECT_EQ(again.found, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcisAuditBroken,
    testing::Values(
        AuditCase{"LoopOwner", [](ACIS::File& f) { firstFace(f)->GetLoop()->SetFace(nullptr); }, true,
                  "loop does not point to its face"},
        AuditCase{"CoedgePrevious",
                  [](ACIS::File& f) {
                    ACIS::Coedge* c = firstFace(f)->GetLoop()->GetStart();
                    c->GetNext()->SetPrev(c->GetNext());
                  },
                  true, "previous pointer"},
        AuditCase{"FaceShell", [](ACIS::File& f) { firstFace(f)->GetNext()->SetShell(nullptr); }, true,
                  "face does not point to its shell"},
        AuditCase{"EdgeCoedge",
                  [](ACIS::File& f) {
                    ACIS::Coedge* c = firstFace(f)->GetLoop()->GetStart();
                    c->GetEdge()->SetCoedge(c->GetNext());
                  },
                  true, "edge coedge pointer"},
        AuditCase{"VertexMismatch",
                  [](ACIS::File& f) {
                    ACIS::Edge* e = firstFace(f)->GetLoop()->GetStart()->GetEdge();
                    e->SetVertices(e->GetEnd(), e->GetStart());
                  },
                  false, "vertex"},
        AuditCase{"PartnerOnOtherEdge",
                  [](ACIS::File& f) {
                    ACIS::Coedge* c = firstFace(f)->GetLoop()->GetStart();
                    c->SetPartner(c->GetNext());
                  },
                  false, "partner"},
        AuditCase{"OpenLoop",
                  [](ACIS::File& f) {
                    ACIS::Coedge* c = firstFace(f)->GetLoop()->GetStart();
                    c->GetNext()->SetNext(nullptr);
                  },
                  false, "not closed"},
        AuditCase{"FaceWithoutSurface", [](ACIS::File& f) { firstFace(f)->SetSurface(nullptr); }, false,
                  "without surface"}),
    [](const testing::TestParamInfo<AuditCase>& i) { return std::string(i.param.name); });
