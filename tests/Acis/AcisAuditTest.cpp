// Audit of the entity graph: clean data, problems it fixes when allowed, problems it cannot fix.
#include "AcisTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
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

namespace
{
// A fixture of the test data with one piece of its text replaced (none when from is empty).
std::unique_ptr<ACIS::File> readChanged(const char* name, const std::string& from, const std::string& to)
{
  std::string text = readFileBytes(dataDir() + "/" + name);
  if (text.empty())
    return nullptr;
  // The records of a build come without a header: the one of 7.0 goes before them.
  if (!std::isdigit(static_cast<unsigned char>(text[0])))
    text = "700 0 1 0 \n7 Morvane 8 ACIS 7.0 24 Mon Dec 14 06:41:15 2026 \n1 1e-06 1e-10 \n" + text;
  if (!from.empty())
  {
    const size_t at = text.find(from);
    if (at == std::string::npos)
      return nullptr;
    text.replace(at, from.size(), to);
  }
  return readAll(text);
}

struct GeometryCase
{
  const char* name;
  const char* fixture;
  std::string from, to;
  const char* found;  // the start of the problem reported, or null when the data is sound
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class AcisAuditGeometry : public testing::TestWithParam<GeometryCase>
{
};
}  // namespace

// Vertices lie on the curves of their edges and edges on the surfaces of their faces, within the tolerance the data
// gives: its header's absolute resolution, or a tolerant vertex's or edge's own. Nothing here can be fixed.
TEST_P(AcisAuditGeometry, FindsGeometryOffItsTopology)
{
  const GeometryCase& c = GetParam();
  for (bool fix : {false, true})
  {
    SCOPED_TRACE(fix);
    std::unique_ptr<ACIS::File> f = readChanged(c.fixture, c.from, c.to);
    ASSERT_TRUE(f) << c.fixture;
    RecordingAuditInfo info;
    info.fix = fix;
    const bool clean = f->audit(&info);
    EXPECT_EQ(clean, c.found == nullptr);
    EXPECT_EQ(0, info.fixed);
    EXPECT_EQ(info.discardFlag, c.found != nullptr);
    if (!c.found)
    {
      for (auto& r : info.reports)
        ADD_FAILURE() << std::string(r.text[1].begin(), r.text[1].end());
      continue;
    }
    ASSERT_FALSE(info.reports.empty());
    const std::wstring text(c.found, c.found + strlen(c.found));
    for (auto& r : info.reports)
      EXPECT_EQ(0u, r.text[1].find(text)) << std::string(r.text[1].begin(), r.text[1].end());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcisAuditGeometry,
    testing::Values(
        GeometryCase{"SoundCylinder", "CylinderR2.sat", "", "", nullptr},
        GeometryCase{"SoundLemon", "HalfLemonTorus.sat", "", "", nullptr},
        GeometryCase{"SoundSplineSheet", "SplineSheetDoubleSided.sat", "", "", nullptr},
        GeometryCase{"SoundCylinderLessRod", "CylinderLessRod.sat", "", "", nullptr},
        // The top circle's vertex moved 2 off it (and off the cylinder and the top plane).
        GeometryCase{"VertexOffItsCircle", "CylinderR2.sat", "point $-1 -1 $-1 2.0 0.0 3.0",
                     "point $-1 -1 $-1 4.0 0.0 3.0", "vertex lies off the curve of its edge by 2 "},
        // A corner of the box moved 2 up: off its three edges' lines.
        GeometryCase{"BoxCornerMoved", "builds/Box.sat", "point $-1 -1 $-1 2 3 4", "point $-1 -1 $-1 2 3 6",
                     "vertex lies off the curve of its edge by 2 "},
        // A vertex of a hole of the side moved 2 along the cylinder, off the curves of its edges.
        GeometryCase{"HoleVertexMoved", "CylinderLessRod.sat", "point $-1 -1 $-1 2 0 1", "point $-1 -1 $-1 2 0 3",
                     "vertex lies off the curve of its edge"},
        // The top circle turned about the x axis through its vertex: the vertex stays on it, the circle leaves
        // the top plane and the side.
        GeometryCase{"CircleOffItsFaces", "CylinderR2.sat",
                     "ellipse-curve $-1 -1 $-1 0.0 0.0 3.0 0.0 0.0 1.0", "ellipse-curve $-1 -1 $-1 0.0 0.0 3.0 0 -0.6 0.8",
                     "edge lies off the surface of its face"},
        // The same gap of 2 within the tolerances the data gives: its header's, a tolerant vertex's, a tolerant
        // edge's.
        GeometryCase{"WithinTheResolutionOfTheHeader", "CylinderR2.sat",
                     "1 1e-06 1e-10 \nbody $-1 -1 $-1 $24 $-1 $-1 #\npoint $-1 -1 $-1 2.0 0.0 -3.0",
                     "1 2.5 1e-10 \nbody $-1 -1 $-1 $24 $-1 $-1 #\npoint $-1 -1 $-1 4.0 0.0 -3.0", nullptr},
        GeometryCase{"WithinTheToleranceOfATolerantVertex", "CylinderR2.sat",
                     "point $-1 -1 $-1 2.0 0.0 3.0 #\nvertex $-1 -1 $-1 $14 $3 #",
                     "point $-1 -1 $-1 4.0 0.0 3.0 #\ntvertex-vertex $-1 -1 $-1 $14 $3 2.5 #", nullptr}),
    [](const testing::TestParamInfo<GeometryCase>& i) { return std::string(i.param.name); });

// Edge records that no coedge uses (left behind by a Cubit writer, one with a name attribute, one with a vertex of its
// own) are dropped by an audit that may fix, with what only they use; the box stays whole and audits clean after.
TEST(AcisAudit, EdgesThatNoCoedgeUsesAreDroppedAndTheBodyKept)
{
  for (bool fix : {false, true})
  {
    SCOPED_TRACE(fix);
    std::unique_ptr<ACIS::File> f = readChanged("CubitOrphanEdges.sat", "", "");
    ASSERT_TRUE(f);
    auto count = [&](uint32_t kind) {
      size_t n = 0;
      for (const ACIS::Entity* e : f->entities())
        n += !e->isDeleted() && e->isKind(kind);
      return n;
    };
    ASSERT_EQ(14u, count(ACIS::Edge::kKind));
    const size_t entities = f->entities().size();
    RecordingAuditInfo info;
    info.fix = fix;
    EXPECT_EQ(fix, f->audit(&info));
    EXPECT_EQ(2, info.found);
    EXPECT_EQ(fix ? 2 : 0, info.fixed);
    EXPECT_EQ(!fix, info.discardFlag);
    ASSERT_EQ(2u, info.reports.size());
    for (auto& r : info.reports)
    {
      EXPECT_EQ(L"edge that no coedge uses", r.text[1]);
      // A dropped entity is named by its type alone: it is gone when the audit ends.
      EXPECT_EQ(fix, r.entity == nullptr);
    }
    if (!fix)
    {
      EXPECT_EQ(entities, f->entities().size()) << "nothing changes without fixes";
      continue;
    }
    // The two edges, their curves, the attribute, the vertex and point of the second one.
    EXPECT_EQ(entities - 7, f->entities().size());
    EXPECT_EQ(12u, count(ACIS::Edge::kKind));
    EXPECT_EQ(8u, count(ACIS::Vertex::kKind));
    for (const ACIS::Entity* e : f->entities())
      if (const ACIS::Vertex* v = dynamic_cast<const ACIS::Vertex*>(e))
      {
        ASSERT_TRUE(v->GetEdge());
        EXPECT_TRUE(v->GetEdge()->GetStart() == v || v->GetEdge()->GetEnd() == v);
      }
    RecordingAuditInfo again;
    EXPECT_TRUE(f->audit(&again));
    EXPECT_EQ(0, again.found);
    // What stays writes and reads back as the box it is.
    std::unique_ptr<ACIS::File> back = readAll(writeAll(*f, 0));
    ASSERT_TRUE(back);
    OdGeExtents3d box;
    ASSERT_TRUE(back->getExtents(box));
    EXPECT_TRUE(box.isEqualTo(OdGeExtents3d(OdGePoint3d(-5, -10, -15), OdGePoint3d(5, 10, 15)), OdGeTol(1e-9)));
  }
}
