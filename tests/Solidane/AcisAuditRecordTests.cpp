// The ACIS audit record, the type-and-version word and the report of failed ACIS reads to the audit object.
#include "ModelerGeometryNR/ABAuditInfoImpl.h"
#include "ModelerGeometryNR/AcisStreamConventions.h"

#include "AcisFile.h"
#include "OdAuditInfo.h"

#include <gtest/gtest.h>

namespace
{
// Wraps the four C strings in OdStrings and hands their addresses to reportError. The entity may
// be null, as the second and third reports below show, and the second text is the one firstMessage
// later returns.
void report(ACIS::ABAuditInfo& info, const ACIS::Entity* e, const char* a, const char* b, const char* c,
            const char* d)
{
  OdString t1(a), t2(b), t3(c), t4(d);
  info.reportError(e, &t1, &t2, &t3, &t4);
}

// Records the argument of the last notify call and how many calls came, so a test can see that
// notifyHolder forwards its argument once and unchanged.
class CountingHolder : public ACIS::ABAuditInfoHolder
{
public:
  void* last = nullptr;
  int calls = 0;
  void notify(void* pArg) override
  {
    last = pArg;
    ++calls;
  }
};
} // namespace

// A fresh record has no counts, no errors and no holder, and of the four flags only fixOnRead is
// set; errors() points at the member list itself.
TEST(ABAuditInfoImpl, StartsWithZeroCountsClearFlagsAndFixOnRead)
{
  ABAuditInfoImpl info;
  EXPECT_EQ(info.numErrorsFound(), 0);
  EXPECT_EQ(info.numErrorsFixed(), 0);
  EXPECT_EQ(info.numOtherErrors(), 0);
  EXPECT_FALSE(info.discard());
  EXPECT_FALSE(info.libraryFlag());
  EXPECT_FALSE(info.fixErrors());
  EXPECT_TRUE(info.fixOnRead());
  EXPECT_TRUE(info.errors()->isEmpty());
  EXPECT_EQ(info.errors(), &info.m_errors);
  EXPECT_EQ(info.m_pHolder, nullptr);
}

// Each add accumulates into its own counter: 2 then 3 found gives 5, while fixed and other stay 0
// until their own adds.
TEST(ABAuditInfoImpl, CountsAddUpSeparately)
{
  ABAuditInfoImpl info;
  info.addErrorsFound(2);
  info.addErrorsFound(3);
  EXPECT_EQ(info.numErrorsFound(), 5);
  EXPECT_EQ(info.numErrorsFixed(), 0);
  EXPECT_EQ(info.numOtherErrors(), 0);
  info.addErrorsFixed(1);
  info.addOtherErrors(4);
  EXPECT_EQ(info.numErrorsFixed(), 1);
  EXPECT_EQ(info.numOtherErrors(), 4);
}

// Every setter is checked both through its getter and through the member it writes, so a getter
// and its field cannot drift apart unnoticed.
TEST(ABAuditInfoImpl, FlagsAreStoredAsSet)
{
  ABAuditInfoImpl info;
  info.setDiscard(true);
  info.setLibraryFlag(true);
  info.setFixErrors(true);
  info.setFixOnRead(false);
  EXPECT_TRUE(info.discard() && info.m_bDiscard);
  EXPECT_TRUE(info.libraryFlag() && info.m_bLibraryFlag);
  EXPECT_TRUE(info.fixErrors() && info.m_bFixErrors);
  EXPECT_FALSE(info.fixOnRead() || info.m_bFixOnRead);
}

// Three reports, the last two identical, stay as three entries in call order. firstMessage gives
// the second text of the first entry, here "first message".
TEST(ABAuditInfoImpl, ReportsAreKeptInOrderWithoutMerging)
{
  ABAuditInfoImpl info;
  ACIS::File f;
  f.CreateBox(1, 1, 1);
  const ACIS::Entity* body = f.GetBody();
  report(info, body, "a1", "first message", "a3", "a4");
  report(info, nullptr, "b1", "second message", "b3", "b4");
  report(info, nullptr, "b1", "second message", "b3", "b4");
  ASSERT_EQ(info.m_errors.size(), 3u);
  EXPECT_EQ(info.m_errors[0].m_pEntity, body);
  EXPECT_EQ(info.m_errors[0].m_pTexts->m_text[0], OdString("a1"));
  EXPECT_EQ(info.m_errors[0].m_pTexts->m_text[3], OdString("a4"));
  EXPECT_EQ(info.firstMessage(), OdString("first message"));
  EXPECT_EQ(info.m_errors[1].m_pTexts->m_text[1], OdString("second message"));
  EXPECT_EQ(info.m_errors[2].m_pTexts->m_text[2], OdString("b3"));
}

TEST(ABAuditInfoImpl, NotifyHolderPassesTheArgumentOnlyWithAHolder)
{
  ABAuditInfoImpl info;
  int arg = 7;
  // With m_pHolder null there is nobody to tell, so the call answers false and passes nothing on.
  EXPECT_FALSE(info.notifyHolder(&arg));
  CountingHolder holder;
  info.m_pHolder = &holder;
  EXPECT_TRUE(info.notifyHolder(&arg));
  EXPECT_EQ(holder.calls, 1);
  EXPECT_EQ(holder.last, &arg);
}

// The cases agree with the form in the top byte and the version in the low 24 bits: 0x010002BC
// gives form 1 and 0x2BC = 700, 0x02005528 gives form 2 and 0x5528 = 21800, and 0 gives 0 and 0.
TEST(AcisStreamConventions, TypeAndVersionWordSplitsIntoFormAndVersion)
{
  struct Case
  {
    int word, form, version;
  } cases[] = {{AcisStream::kHostStoreWord, 2, 700}, {0x010002BC, 1, 700}, {0x02005528, 2, 21800},
               {AcisStream::kNoStoredVersion, 0, 0xFFFFFF}, {0, 0, 0}};
  for (const Case& c : cases)
  {
    EXPECT_EQ(AcisStream::formOf(c.word), c.form) << c.word;
    EXPECT_EQ(AcisStream::versionOf(c.word), c.version) << c.word;
  }
  EXPECT_GE(AcisStream::versionOf(0x02005528), 20800);
}

TEST(AcisStreamConventions, TheHostWordWritesSabVersion700)
{
  ACIS::File f;
  f.CreateBox(1, 2, 3);
  OdMemoryStreamPtr s = AcisStream::newBodyStream();
  // The stream written with the host word is checked twice: it must start with the binary magic,
  // and it must read back as version 700.
  f.Out(s.get(), AcisStream::kHostStoreWord, true, nullptr);
  s->rewind();
  // Sixteen zeroed bytes leave room for a terminator after the 15 bytes read, which EXPECT_STREQ
  // needs.
  char magic[16] = {};
  s->getBytes(magic, 15);
  EXPECT_STREQ(magic, "ACIS BinaryFile");
  s->rewind();
  ACIS::File back;
  int version = 0;
  ASSERT_TRUE(back.In(s.get(), &version, true, nullptr, true));
  EXPECT_EQ(version, 700);
}

TEST(AcisStreamConventions, FailedReadFillsTheLastMessageAndKeepsItsFlag)
{
  OdAuditInfo audit;
  OdAuditInfo::MsgInfo before;
  before.strName = L"old";
  before.bIsError = true;
  // A prior error message is set first, so the test can see the failure report overwrite its texts
  // while bIsError stays true.
  audit.setLastInfo(before);

  const char broken[] = "700 0 1 0 \n0  0  0 \n1 1e-06 1e-10 \nbody $-1 -1 $7 $-1 $-1 #\nEnd-of-ACIS-data\n";
  OdMemoryStreamPtr s = AcisStream::newBodyStream();
  // sizeof counts the closing null, so one is taken off to write only the text.
  s->putBytes(broken, sizeof(broken) - 1);
  s->rewind();
  ABAuditInfoImpl acisInfo;
  ACIS::File f;
  try
  {
    f.In(s.get(), nullptr, true, &acisInfo, true);
    FAIL() << "broken data read";
  }
  catch (const ACIS::ABException& e)
  {
    ASSERT_EQ(e.getErrorCode(), 11);
    // The failure is reported from inside the catch, after the failed read has filled acisInfo;
    // its first message becomes strValue.
    AcisStream::reportAcisFailure(&audit, acisInfo, AcisStream::kCannotRestore, L"Remove");
  }
  const OdAuditInfo::MsgInfo& last = audit.getLastInfo();
  EXPECT_EQ(last.strName, OdString("Modeling Operation Error: cannot restore from acis file"));
  EXPECT_EQ(last.strValue, acisInfo.firstMessage());
  EXPECT_FALSE(last.strValue.isEmpty());
  EXPECT_EQ(last.strValidation, OdString("Invalid"));
  EXPECT_EQ(last.strDefaultValue, OdString("Remove"));
  EXPECT_TRUE(last.bIsError);

  // Without an audit object nothing happens.
  AcisStream::reportAcisFailure(nullptr, acisInfo, AcisStream::kCannotSave, L"Remove");
}
