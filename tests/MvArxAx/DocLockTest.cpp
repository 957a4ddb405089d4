// The document lock: what it asks the host's document manager, and what it leaves behind.
#include "AcAxDocLock.h"
#include "EntityFixture.h"

namespace {

using DocLock = Drawing;
using Calls = std::vector<std::string>;

// A default-constructed lock is expected to report status 2 and no document. Even with the drawing
// registered as a document, the host's document manager must record no call, either at
// construction or at destruction.
TEST_F(DocLock, ADefaultLockAttemptsNothing) {
  HostDoubles::addDocument(db.get());
  {
    AcAxDocLock lock;
    EXPECT_EQ(lock.lockStatus(), 2);
    EXPECT_EQ(lock.document(), nullptr);
  }
  EXPECT_TRUE(HostDoubles::documentCalls().empty());
}

// Each row sets up the host and states what the lock must report. Documents of other databases are
// added first, so the drawing's own document gets number documents + 1: "lock 1" when there are
// none, "lock 2" after one.
struct LockCase {
  const char* label;
  int documents;             // documents of other databases first, then the drawing's own (when withDocument)
  bool withDocument;         // the drawing has a document
  Morv::ErrorStatus answer;  // the manager's answer to the lock
  AcAxDocLock::DocLockType type;
  Acad::ErrorStatus status;
  bool locked;
  Calls calls;  // what the manager saw, construction and destruction
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.label; }

class DocumentLock : public DocLock, public testing::WithParamInterface<LockCase> {};

// The current document is read before the lock exists and read again after it is gone. This shows
// that a switch made for the lock is undone by its destructor.
TEST_P(DocumentLock, AsksTheManagerAndUndoesWhatItDid) {
  const LockCase& c = GetParam();
  std::vector<OdDbDatabasePtr> others;
  for (int i = 0; i < c.documents; ++i) {
    others.push_back(OdDbDatabase::createObject());
    HostDoubles::addDocument(others.back().get());
  }
  if (c.withDocument) HostDoubles::addDocument(db.get());
  HostDoubles::setDocumentManagerPresent(true);
  HostDoubles::setLockResult(c.answer);
  const AcDbObjectId id = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  MvApDocument* current = mvDocManagerPtr()->curDocument();
  {
    // Built from an object id, so the lock has to find the document through the id's database.
    AcAxDocLock lock(id, c.type);
    EXPECT_EQ(lock.lockStatus(), c.status);
    EXPECT_EQ(lock.document() != nullptr, c.locked);
  }
  // The calls are compared in order. A refused lock records only its "lock N", with no unlock and
  // no switch of the current document.
  EXPECT_EQ(HostDoubles::documentCalls(), c.calls);
  EXPECT_EQ(mvDocManagerPtr()->curDocument(), current);
}

// The manager's refusal code 16 is expected back unchanged as the lock's status. A switch from
// document 1 shows up as "current 2" after the lock and "current 1" after the unlock.
INSTANTIATE_TEST_SUITE_P(
    Table, DocumentLock,
    testing::Values(
        LockCase{"Locked", 0, true, Morv::eOk, AcAxDocLock::kNormal, Acad::eOk, true, {"lock 1", "unlock 1"}},
        LockCase{"NoDocument", 0, false, Morv::eOk, AcAxDocLock::kNormal, Acad::eNoDocument, false, {}},
        LockCase{"Refused", 0, true, static_cast<Morv::ErrorStatus>(16), AcAxDocLock::kNormal,
                 static_cast<Acad::ErrorStatus>(16), false, {"lock 1"}},
        LockCase{"SwitchOnTheCurrentDocument", 0, true, Morv::eOk, AcAxDocLock::kCurDocSwitch, Acad::eOk, true,
                 {"lock 1", "unlock 1"}},
        LockCase{"SwitchFromAnotherDocument", 1, true, Morv::eOk, AcAxDocLock::kCurDocSwitch, Acad::eOk, true,
                 {"lock 2", "current 2", "unlock 2", "current 1"}},
        LockCase{"RefusedSwitchSwitchesNothing", 1, true, static_cast<Morv::ErrorStatus>(16),
                 AcAxDocLock::kCurDocSwitch, static_cast<Acad::ErrorStatus>(16), false, {"lock 2"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The drawing was never added as a document here, and at first there is no manager at all.
TEST_F(DocLock, ADatabaseWithoutDocumentOrManagerGivesNoDocument) {
  {
    AcAxDocLock lock(AcDbDatabase::of(db.get()));  // no document manager at all
    EXPECT_EQ(lock.lockStatus(), Acad::eNoDocument);
  }
  HostDoubles::setDocumentManagerPresent(true);
  {
    AcAxDocLock lock(static_cast<AcDbDatabase*>(nullptr));
    EXPECT_EQ(lock.lockStatus(), Acad::eNoDocument);
    AcAxDocLock byNullId(AcDbObjectId::kNull);
    EXPECT_EQ(byNullId.lockStatus(), Acad::eNoDocument);
  }
  EXPECT_TRUE(HostDoubles::documentCalls().empty());
}

}  // namespace
