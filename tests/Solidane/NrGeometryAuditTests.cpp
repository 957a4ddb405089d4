// Audit of the ACIS-backed modeler geometry: restored from corrupted streams, what the host's audit info receives.
#include "DbDatabase.h"
#include "DbModelerEntities.h"
#include "OdError.h"
#include "SolidaneTestSupport.h"

#include <gtest/gtest.h>

using namespace solidanetest;

namespace
{

// Walks body, first lump, first shell, first face, with no null checks, so it is only fit for
// files that have all four, such as the box.
ACIS::Face* firstFace(ACIS::File& f)
{
  return f.GetBody()->GetLump()->GetShell()->GetFace();
}

// The SAT text of a box broken by the given change.
std::string corruptedBoxSat(const std::function<void(ACIS::File&)>& breakIt)
{
  // The box is owned here and freed on return, so the corruption reaches the tests only through
  // the written SAT text.
  std::unique_ptr<ACIS::File> box(newBox());
  // A null change leaves the box intact, which is how the CleanBody case gets a body with nothing
  // to report.
  if (breakIt)
    breakIt(*box);
  return written(*box, kSat700);
}

void loopLosesItsFace(ACIS::File& f)
{
  // The loop stays in the face's list but no longer points back to it; per the cases below, the
  // audit reports this and restores it when fixing is allowed.
  firstFace(f)->GetLoop()->SetFace(nullptr);
}

void partnerOnAnotherEdge(ACIS::File& f)
{
  ACIS::Coedge* c = firstFace(f)->GetLoop()->GetStart();
  // The partner becomes the next coedge of the same loop, which lies on a different edge; the
  // cases below show the library cannot repair this and asks for the body to be dropped.
  c->SetPartner(c->GetNext());
}

// An edge record between two corners of the box that no coedge uses, on a line of its own, as a Cubit writer leaves
// them.
void edgeThatNoCoedgeUses(ACIS::File& f)
{
  const ACIS::Edge* used = firstFace(f)->GetLoop()->GetStart()->GetEdge();
  ACIS::StraightCurve* line = f.add(new ACIS::StraightCurve);
  const double* a = used->GetStart()->GetPoint()->pos;
  const double* b = used->GetEnd()->GetPoint()->pos;
  for (int k = 0; k < 3; ++k)
  {
    line->root[k] = a[k];
    // The line runs from the start vertex at parameter 0 to the end vertex at parameter 1: for
    // a=(0,0,0) and b=(10,0,0), dir is (10,0,0) and parameter 1 gives b.
    line->dir[k] = b[k] - a[k];
  }
  // The edge is added to the file but hung on no coedge, so the audit finds it unused.
  ACIS::Edge* e = f.add(new ACIS::Edge);
  e->SetVertices(used->GetStart(), used->GetEnd());
  e->SetCurve(line);
  e->setParams(0, 1);
}

struct AuditCase
{
  const char* name;
  void (*breakIt)(ACIS::File&);
  bool fixErrors;
  int errors;  // the audit info's counts afterwards
  int fixes;
  // The object report is value, validation and default value, in that order.
  const char* objectReport;  // the three texts after the object, joined by '|'; null when none
  const char* lastMessage;   // the four texts of the last message; "|||" when untouched
  bool ownerErased;
};

// Lets googletest print a case by its name instead of its raw bytes.
void PrintTo(const AuditCase& c, std::ostream* os) { *os << c.name; }

class NrGeometryAudit : public testing::TestWithParam<AuditCase>
{
};

TEST_P(NrGeometryAudit, ReportsWhatTheAcisLibraryFoundAndFixed)
{
  const AuditCase& c = GetParam();
  NrGeometryObject geometry;
  OdStreamBufPtr stream = streamOf(corruptedBoxSat(c.breakIt));
  // The read must succeed, or the audit would never see the corruption.
  ASSERT_EQ(geometry.in(stream, nullptr, true), eOk) << "the corruption still reads";
  RecordingAuditInfo info;
  info.setFixErrors(c.fixErrors);
  // The owner is in no database, so its erasure is read from isErased alone.
  OdDb3dSolidPtr owner = OdDb3dSolid::createObject();

  // The audit answers eOk even when it finds errors; what it found reaches the host only through
  // the audit info.
  EXPECT_EQ(geometry.audit(&info, owner.get()), eOk);

  EXPECT_EQ(info.numErrors(), c.errors);
  EXPECT_EQ(info.numFixes(), c.fixes);
  if (c.objectReport)
  {
    ASSERT_EQ(info.objectReports.size(), 1u);
    const RecordingAuditInfo::ObjectReport& r = info.objectReports[0];
    EXPECT_EQ(r.object, owner.get());
    EXPECT_EQ(narrow(r.value) + "|" + narrow(r.validation) + "|" + narrow(r.defaultValue), c.objectReport);
  }
  else
  {
    EXPECT_TRUE(info.objectReports.empty());
  }
  EXPECT_EQ(lastMessage(info), c.lastMessage);
  EXPECT_EQ(owner->isErased(), c.ownerErased);
  EXPECT_FALSE(geometry.isNull()) << "the audit never drops the body itself";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NrGeometryAudit,
    testing::Values(
        AuditCase{"CleanBody", nullptr, true, 0, 0, nullptr, "|||", false},
        AuditCase{"FixedWhenAllowed", loopLosesItsFace, true, 1, 1, " | Object restored | ",
                  "|loop does not point to its face|Invalid| Object restored ", false},
        AuditCase{"LeftWhenNotAllowed", loopLosesItsFace, false, 1, 0,
                  " CannotRestoreFromAcisFile| Object discarded | Remove ",
                  "Modeling Operation Error: cannot restore from acis file|loop does not point to its face|Invalid| "
                  "Object discarded ",
                  false},
        // The library wants the body dropped and may not repair it: the drawing object is erased, and that
        // counts as the fix.
        AuditCase{"BeyondRepair", partnerOnAnotherEdge, true, 1, 1,
                  " CannotRestoreFromAcisFile| Object discarded | Remove ",
                  "Modeling Operation Error: cannot restore from acis file|coedge partner lies on another "
                  "edge|Invalid| Object discarded ",
                  true},
        // What nothing uses is dropped, and the solid stays.
        AuditCase{"UnusedEdgeDropped", edgeThatNoCoedgeUses, true, 1, 1, " | Object restored | ",
                  "|edge that no coedge uses|Invalid| Object restored ", false},
        AuditCase{"BeyondRepairButNotAllowedToFix", partnerOnAnotherEdge, false, 1, 0,
                  " CannotRestoreFromAcisFile| Object discarded | Remove ",
                  "Modeling Operation Error: cannot restore from acis file|coedge partner lies on another "
                  "edge|Invalid| Object discarded ",
                  false}),
    [](const testing::TestParamInfo<AuditCase>& i) { return std::string(i.param.name); });

// The empty object has nothing to audit, and the broken one has no audit info to report to, so
// info stays untouched in both cases.
TEST(NrGeometryAuditEdges, WithoutBodyOrAuditInfoNothingHappens)
{
  NrGeometryObject empty, broken;
  RecordingAuditInfo info;
  EXPECT_EQ(empty.audit(&info, nullptr), eOk);
  OdStreamBufPtr stream = streamOf(corruptedBoxSat(loopLosesItsFace));
  ASSERT_EQ(broken.in(stream, nullptr, true), eOk);
  EXPECT_EQ(broken.audit(nullptr, nullptr), eOk);
  EXPECT_EQ(info.numErrors(), 0);
  EXPECT_EQ(lastMessage(info), "|||");
}

TEST(NrGeometryAuditEdges, TheErasedObjectIsTheDatabaseResidentOwner)
{
  NrGeometryObject geometry;
  OdStreamBufPtr stream = streamOf(corruptedBoxSat(partnerOnAnotherEdge));
  ASSERT_EQ(geometry.in(stream, nullptr, true), eOk);
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  const OdDbObjectId id = db->addOdDbObject(solid);
  RecordingAuditInfo info;
  info.setFixErrors(true);
  EXPECT_EQ(geometry.audit(&info, solid.get()), eOk);
  // Drops the test's own reference, so the check goes through the database id alone.
  solid.release();
  EXPECT_TRUE(id.isErased());
}

TEST(NrGeometryAuditEdges, AnOwnerThatIsNoDrawingObjectIsRefusedWhenItWouldBeErased)
{
  // notADrawingObject is a modeler geometry, not a drawing object, so erasing it as the owner
  // fails with the class error.
  NrGeometryObject geometry, notADrawingObject;
  OdStreamBufPtr stream = streamOf(corruptedBoxSat(partnerOnAnotherEdge));
  ASSERT_EQ(geometry.in(stream, nullptr, true), eOk);
  RecordingAuditInfo info;
  info.setFixErrors(true);
  EXPECT_THROW(geometry.audit(&info, &notADrawingObject), OdError_NotThatKindOfClass);
  RecordingAuditInfo withoutOwner;
  withoutOwner.setFixErrors(true);
  // Without an owner there is nothing to erase, so no fix is counted even though fixing is
  // allowed.
  EXPECT_EQ(geometry.audit(&withoutOwner, nullptr), eOk);
  EXPECT_EQ(withoutOwner.numFixes(), 0);
}

TEST(NrGeometryAuditEdges, ARepairedBodyAuditsCleanTheSecondTime)
{
  NrGeometryObject geometry;
  OdStreamBufPtr stream = streamOf(corruptedBoxSat(loopLosesItsFace));
  ASSERT_EQ(geometry.in(stream, nullptr, true), eOk);
  RecordingAuditInfo first, second;
  first.setFixErrors(true);
  second.setFixErrors(true);
  geometry.audit(&first, nullptr);
  // The first audit repaired the held body in place, so the second finds nothing.
  geometry.audit(&second, nullptr);
  EXPECT_EQ(first.numFixes(), 1);
  EXPECT_EQ(second.numErrors(), 0);
  EXPECT_TRUE(second.objectReports.empty());
}

TEST(NrGeometryAuditEdges, TheLastMessageKeepsItsFlag)
{
  NrGeometryObject geometry;
  OdStreamBufPtr stream = streamOf(corruptedBoxSat(loopLosesItsFace));
  ASSERT_EQ(geometry.in(stream, nullptr, true), eOk);
  // Clears the error flag right after each message, to show that the geometry does not set the
  // last message again after printing it.
  class FlagKeeper : public RecordingAuditInfo
  {
  public:
    void printError(const OdRxObject* pObject, const OdString& value, const OdString& validation,
                    const OdString& defaultValue) override
    {
      RecordingAuditInfo::printError(pObject, value, validation, defaultValue);
      OdAuditInfo::MsgInfo m = getLastInfo();
      m.bIsError = false;
      setLastInfo(m);
    }
  } info;
  geometry.audit(&info, nullptr);
  EXPECT_FALSE(info.getLastInfo().bIsError);
  // Fixing is never switched on here, and the default value matches the one in the
  // LeftWhenNotAllowed case.
  EXPECT_EQ(narrow(info.getLastInfo().strDefaultValue), " Object discarded ");
}

}  // namespace
