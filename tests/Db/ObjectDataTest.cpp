// What every drawing object carries beyond its class: handle, extended data, extension dictionary, copies.
#include "DbDictionary.h"
#include "DbTestSupport.h"

namespace {

// Makes one result buffer with the given group code and a string value.
OdResBufPtr item(int code, const OdString& text) {
  OdResBufPtr rb = OdResBuf::newRb(code);
  rb->setString(text);
  return rb;
}

// Links the buffers in order through setNext and returns the first one; an empty list returns a
// null head.
OdResBufPtr chainOf(std::initializer_list<OdResBufPtr> items) {
  OdResBufPtr head;
  OdResBufPtr tail;
  for (const OdResBufPtr& rb : items) {
    if (head.isNull()) head = rb;
    else tail->setNext(rb.get());
    tail = rb;
  }
  return head;
}

// Walks the chain from its head and collects each buffer's group code in order.
std::vector<int> codesOf(const OdResBufPtr& chain) {
  std::vector<int> codes;
  for (OdResBufPtr rb = chain; !rb.isNull(); rb = rb->next()) codes.push_back(rb->restype());
  return codes;
}

// Each test gets a fresh database holding one line, so changes made by one test never reach
// another.
class ObjectData : public testing::Test {
 protected:
  void SetUp() override {
    db = OdDbDatabase::createObject();
    lineId = appendLine(db.get(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  }
  OdDbDatabasePtr db;
  OdDbObjectId lineId;
};

TEST_F(ObjectData, HandlesAreHexadecimalAndDistinctWithinTheDatabase) {
  const OdDbObjectId other = appendLine(db.get(), OdGePoint3d(), OdGePoint3d(0, 1, 0));
  EXPECT_NE(lineId.getHandle(), other.getHandle());
  EXPECT_FALSE(lineId.getHandle().isNull());
  // ascii() gives uppercase hex with no leading zeros, and the null handle prints as 0.
  EXPECT_EQ(OdDbHandle(0x1A2F).ascii(), OdString(L"1A2F"));
  EXPECT_EQ(OdDbHandle().ascii(), OdString(L"0"));
  EXPECT_TRUE(OdDbObjectId::kNull.getHandle().isNull());
}

TEST_F(ObjectData, ExtendedDataIsKeptPerApplicationAndReplacedByItsNextGroup) {
  {
    OdDbObjectPtr line = lineId.safeOpenObject(OdDb::kForWrite);
    OdResBufPtr number = OdResBuf::newRb(OdResBuf::kDxfXdInteger16);
    number->setInt16(7);
    line->setXData(chainOf({item(1001, L"FIRST"), item(1000, L"one"), number,
                            item(1001, L"SECOND"), item(1000, L"two")}).get());
    // This chain names FIRST again but in lower case, so it replaces only that application's
    // group, dropping "one" and the number, while SECOND stays.
    line->setXData(chainOf({item(1001, L"first"), item(1000, L"again")}).get());
  }
  OdDbObjectPtr line = lineId.safeOpenObject();
  // The codes show two groups, each an application name followed by one string.
  EXPECT_EQ(codesOf(line->xData()), (std::vector<int>{1001, 1000, 1001, 1000}));
  // Lookup by application name ignores case, and the stored name is the spelling given last,
  // "first".
  OdResBufPtr first = line->xData(L"First");
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first->getString(), OdString(L"first"));
  EXPECT_EQ(first->next()->getString(), OdString(L"again"));
  EXPECT_TRUE(line->xData(L"NONE").isNull());
}

TEST_F(ObjectData, AGroupOfTheNameAloneRemovesThatApplication) {
  OdDbObjectPtr line = lineId.safeOpenObject(OdDb::kForWrite);
  line->setXData(chainOf({item(1001, L"APP"), item(1000, L"x")}).get());
  // A chain that holds only the 1001 name group removes APP, which leaves the line with no
  // extended data at all.
  line->setXData(item(1001, L"APP").get());
  EXPECT_TRUE(line->xData().isNull());
}

TEST_F(ObjectData, MalformedExtendedDataChangesNothing) {
  OdDbObjectPtr line = lineId.safeOpenObject(OdDb::kForWrite);
  line->setXData(chainOf({item(1001, L"APP"), item(1000, L"kept")}).get());
  // Each malformed input is refused with eInvalidInput: a chain that does not start with an
  // application name, one that holds group code 8, an empty name, and null. The check after shows
  // that APP still holds "kept".
  EXPECT_EQ(thrownCode([&] { line->setXData(item(1000, L"no app").get()); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { line->setXData(chainOf({item(1001, L"APP"), OdResBuf::newRb(8)}).get()); }),
            eInvalidInput);
  EXPECT_EQ(thrownCode([&] { line->setXData(item(1001, L"").get()); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { line->setXData(nullptr); }), eInvalidInput);
  EXPECT_EQ(line->xData(L"APP")->next()->getString(), OdString(L"kept"));
  // Reading a double from the string buffer at the head of the chain is refused as well.
  EXPECT_EQ(thrownCode([&] { line->xData()->getDouble(); }), eInvalidInput);
}

TEST_F(ObjectData, TheExtensionDictionaryIsMadeOnceAndOwnedByTheObject) {
  {
    OdDbObjectPtr line = lineId.safeOpenObject();
    EXPECT_TRUE(line->extensionDictionary().isNull());
    // Creating the dictionary needs write access; on an object opened for read it gives
    // eNotOpenForWrite.
    EXPECT_EQ(thrownCode([&] { line->createExtensionDictionary(); }), eNotOpenForWrite);
  }
  OdDbObjectPtr line = lineId.safeOpenObject(OdDb::kForWrite);
  line->createExtensionDictionary();
  const OdDbObjectId dictId = line->extensionDictionary();
  // A second create keeps the same dictionary instead of making another one.
  line->createExtensionDictionary();
  EXPECT_EQ(line->extensionDictionary(), dictId);
  OdDbDictionaryPtr dict = dictId.safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(dict->ownerId(), lineId);
  EXPECT_EQ(dict->numEntries(), 0u);
  OdDbDictionaryPtr inner = OdDbDictionary::createObject();
  // setAt makes the inner dictionary resident and owned by dict; releasing the local pointer lets
  // it be opened again by its id below.
  const OdDbObjectId innerId = dict->setAt(L"Inner", inner.get());
  inner.release();
  // The key lookup ignores case: "INNER" finds the entry stored as "Inner".
  EXPECT_EQ(dict->getAt(L"INNER"), innerId);
  EXPECT_TRUE(dict->getAt(L"other").isNull());
  EXPECT_EQ(OdDbObjectPtr(innerId.safeOpenObject())->ownerId(), dictId);
}

TEST_F(ObjectData, ACloneCopiesGeometryPropertiesAndExtendedDataButNotIdentity) {
  OdDbLinePtr copy;
  {
    OdDbLinePtr line = lineId.safeOpenObject(OdDb::kForWrite);
    line->setXData(chainOf({item(1001, L"APP"), item(1000, L"x")}).get());
    line->setThickness(2.0);
    line->setVisibility(OdDb::kInvisible);
    line->createExtensionDictionary();
    // The line being copied carries extended data, thickness 2, invisibility and an extension
    // dictionary; the copy gets the first three but neither the dictionary nor a place in the
    // database.
    copy = OdDbLine::cast(line->clone().get());
  }
  ASSERT_FALSE(copy.isNull());
  EXPECT_FALSE(copy->isDBRO());
  EXPECT_EQ(copy->endPoint(), OdGePoint3d(1, 0, 0));
  EXPECT_EQ(copy->thickness(), 2.0);
  EXPECT_EQ(copy->visibility(), OdDb::kInvisible);
  EXPECT_FALSE(copy->xData(L"APP").isNull());
  EXPECT_TRUE(copy->extensionDictionary().isNull());
  OdDbObjectPtr plain = OdDbObject::createObject();
  // copyFrom refuses a plain object as its source, because it is not a line.
  EXPECT_EQ(thrownCode([&] { copy->copyFrom(plain.get()); }), eNotThatKindOfClass);
}

}  // namespace
