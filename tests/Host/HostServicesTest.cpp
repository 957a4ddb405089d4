// Host services: ids, host objects over drawing objects, the link manager, language resources, documents.
#include <gtest/gtest.h>

#include "AcadBaseObject.h"
#include "DbAttribute.h"
#include "DbBlockReference.h"
#include "DbBlockTable.h"
#include "DbLine.h"
#include "MorvCore.h"
#include "HostDoubles.h"

namespace {

// Doubles are reset both before and after each test, so recorded calls and programmed failures
// never leak into the next test; each test gets a new database.
class Host : public testing::Test {
 protected:
  void SetUp() override {
    HostDoubles::reset();
    db = OdDbDatabase::createObject();
  }
  void TearDown() override { HostDoubles::reset(); }

  // Adds a plain object to the database and returns its id converted to the host's id type.
  AcDbObjectId addObject() {
    OdDbObjectPtr object = OdDbObject::createObject();
    return convertAdOc(db->addOdDbObject(object.get()));
  }

  OdDbDatabasePtr db;
};

// Counts goodbye notifications; the reference calls do nothing because the reactor lives on the
// stack.
class Farewell : public OdDbObjectReactor {
 public:
  void addReference() override {}
  void releaseReference() override {}
  void goodbye(const OdDbObject*) override { ++goodbyes; }
  int goodbyes = 0;
};

// A wrapper that answers the binding interfaces and records what the host asked.
class Wrapper : public IAcadBaseObject, public IRetrieveApplication {
 public:
  // IUnknown and IAcadBaseObject get the same pointer so identity comparisons hold; any other
  // interface nulls the answer and returns E_NOINTERFACE.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IAcadBaseObject) *ppv = static_cast<IAcadBaseObject*>(this);
    else if (riid == IID_IRetrieveApplication) *ppv = static_cast<IRetrieveApplication*>(this);
    else return (*ppv = nullptr), E_NOINTERFACE;
    return S_OK;
  }
  // Reference counts are only counted, never acted on, because wrappers live on the stack; tests
  // read refs to see what the host took.
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT Reserved() override { return E_NOTIMPL; }
  HRESULT GetClassId(CLSID&) override { return E_NOTIMPL; }
  HRESULT GetBoundObjectId(AcDbObjectId* id) override {
    *id = bound;
    return S_OK;
  }
  HRESULT NotifyModified() override { return S_OK; }
  HRESULT ClearObjectId() override { return S_OK; }
  // Binds only when bindResult is S_OK, so a test can make binding fail and leave bound untouched.
  HRESULT BindObjectId(AcDbObjectId& id, AcDbObjectId, const wchar_t*) override {
    if (bindResult == S_OK) bound = id;
    return bindResult;
  }
  HRESULT GetApp(IDispatch** app) override { return (*app = nullptr), E_FAIL; }
  HRESULT SetApp(IDispatch* app) override {
    this->app = app;
    return S_OK;
  }
  ULONG refs = 1;
  AcDbObjectId bound;
  // Starts non-null and unlike the application passed in the setup test, so that test can see
  // SetApp was called.
  IDispatch* app = reinterpret_cast<IDispatch*>(1);
  HRESULT bindResult = S_OK;
};

TEST_F(Host, IdsCarryTheSameValueBothWays) {
  const AcDbObjectId id = addObject();
  // The conversion keeps the raw id value both ways, and a null id stays null.
  EXPECT_EQ(convertAdOc(id).value(), id.value());
  EXPECT_EQ(convertAdOc(convertAdOc(id)), id);
  EXPECT_TRUE(convertAdOc(AcDbObjectId::kNull).isNull());
  EXPECT_EQ(id.database()->drawingDatabase(), db.get());
  EXPECT_EQ(AcDbObjectId::kNull.database(), nullptr);
  EXPECT_EQ(convertAdOc(eOk), Acad::eOk);
  EXPECT_NE(convertAdOc(eWasErased), Acad::eOk);
}

TEST_F(Host, OneHostObjectPerDrawingObjectWithOneOpenPerCall) {
  const AcDbObjectId id = addObject();
  AcDbObject* first = nullptr;
  AcDbObject* second = nullptr;
  ASSERT_EQ(acdbOpenObject(first, id, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(acdbOpenObject(second, id, AcDb::kForRead), Acad::eOk);
  // Opening the same id twice for read gives back one host object.
  EXPECT_EQ(first, second);
  AcDbObject* writer = nullptr;
  // A write open is refused while read opens are outstanding, and the out-pointer is set to null.
  EXPECT_EQ(acdbOpenObject(writer, id, AcDb::kForWrite), convertAdOc(eWasOpenForRead));
  EXPECT_EQ(writer, nullptr);
  first->close();
  second->close();
  // Once both read opens are closed, the write open succeeds.
  ASSERT_EQ(acdbOpenObject(writer, id, AcDb::kForWrite), Acad::eOk);
  EXPECT_TRUE(writer->isWriteEnabled());
  EXPECT_EQ(writer->downgradeOpen(), Acad::eOk);
  EXPECT_FALSE(writer->isWriteEnabled());
  EXPECT_EQ(writer->upgradeOpen(), Acad::eOk);
  EXPECT_EQ(writer->objectId(), id);
  writer->close();
}

TEST_F(Host, ProgrammedOpenFailuresAreAnswered) {
  const AcDbObjectId id = addObject();
  // A failure programmed for read opens affects only that mode: the notify open below still
  // succeeds, and programming eOk clears it again.
  HostDoubles::failOpen(AcDb::kForRead, static_cast<Acad::ErrorStatus>(42));
  AcDbObject* object = nullptr;
  EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForRead), 42);
  ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForNotify), Acad::eOk);
  object->close();
  HostDoubles::failOpen(AcDb::kForRead, Acad::eOk);
  ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
  object->close();
  // A null id is refused with the converted null-id status.
  EXPECT_EQ(acdbOpenObject(object, AcDbObjectId::kNull, AcDb::kForRead), convertAdOc(eNullObjectId));
}

TEST_F(Host, ClassIdsComeFromTheObjectsClassOrItsParents) {
  const AcDbObjectId id = addObject();
  AcDbObject* object = nullptr;
  acdbOpenObject(object, id, AcDb::kForRead);
  CLSID clsid = GUID_NULL;
  // A plain object has no class id until one is registered; registering it on the root class is
  // enough, since the lookup climbs the parent classes.
  EXPECT_EQ(object->getClassID(&clsid), Acad::eNotApplicable);
  const CLSID named = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  HostDoubles::setClassId(OdRxObject::desc(), named);
  EXPECT_EQ(object->getClassID(&clsid), Acad::eOk);
  EXPECT_EQ(clsid, named);
  EXPECT_TRUE(object->isKindOf(OdDbObject::desc()));
  object->close();
}

TEST_F(Host, HostObjectOfANewObjectOwnsIt) {
  Farewell farewell;
  OdDbObjectPtr fresh = OdDbObject::createObject();
  fresh->addReactor(&farewell);
  // This object is not in a database, so the host object created for it owns it.
  auto* host = dynamic_cast<AcDbObject*>(AcOdBridge::getOrCreateAcRxObject(fresh.get()));
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(AcOdBridge::getOrCreateAcRxObject(fresh.get()), dynamic_cast<AcOdBridgeInterface*>(host));
  EXPECT_TRUE(host->objectId().isNull());
  // Releasing the smart pointer does not end the object, since goodbyes stays 0; only deleting the
  // host object does.
  fresh.release();
  EXPECT_EQ(farewell.goodbyes, 0);
  delete host;
  EXPECT_EQ(farewell.goodbyes, 1);
}

TEST_F(Host, LinkManagerKeepsObjectWrappersUntilRemovedOrTheObjectGoes) {
  const AcDbObjectId id = addObject();
  AcAxOleLinkManager* lm = AcAxGetOleLinkManager();
  Wrapper wrapper;
  AcDbObject* object = nullptr;
  acdbOpenObject(object, id, AcDb::kForRead);
  EXPECT_EQ(lm->GetIUnknown(object), nullptr);
  lm->SetIUnknown(object, static_cast<IAcadBaseObject*>(&wrapper));
  EXPECT_EQ(lm->GetIUnknown(object), static_cast<IUnknown*>(static_cast<IAcadBaseObject*>(&wrapper)));
  // An object's wrapper is held without a reference, so the count stays at the 1 it started with.
  EXPECT_EQ(wrapper.refs, 1u);  // held without a reference
  lm->SetIUnknown(object, nullptr);
  EXPECT_EQ(lm->GetIUnknown(object), nullptr);
  object->close();
  // Both the set and the clear are recorded, the second one with a null wrapper.
  ASSERT_EQ(HostDoubles::wrapperRegistrations().size(), 2u);
  EXPECT_EQ(HostDoubles::wrapperRegistrations()[1].wrapper, nullptr);
}

TEST_F(Host, DatabaseWrappersAreHeldUntilTheDatabaseGoes) {
  Wrapper wrapper;
  AcDbDatabase* host = AcDbDatabase::of(db.get());
  AcAxGetOleLinkManager()->SetIUnknown(host, static_cast<IAcadBaseObject*>(&wrapper));
  // Unlike object wrappers, a database wrapper gets a reference, which is given back when the
  // database is released.
  EXPECT_EQ(wrapper.refs, 2u);
  EXPECT_NE(AcAxGetOleLinkManager()->GetIUnknown(host), nullptr);
  db.release();
  EXPECT_EQ(wrapper.refs, 1u);
}

TEST_F(Host, SetupGivesTheApplicationBindsAndRegisters) {
  const AcDbObjectId id = addObject();
  Wrapper wrapper;
  auto* app = reinterpret_cast<IDispatch*>(0x10);
  AcDbObjectId bindId = id;
  // Setup gives the wrapper the application, binds it to the id and records one registration.
  ASSERT_EQ(CAcAxOleLinkManager::SetupCOMObject(static_cast<IAcadBaseObject*>(&wrapper), app, bindId,
                                                AcDbObjectId::kNull, nullptr),
            S_OK);
  EXPECT_EQ(wrapper.app, app);
  EXPECT_EQ(wrapper.bound, id);
  ASSERT_EQ(HostDoubles::wrapperRegistrations().size(), 1u);
  EXPECT_EQ(HostDoubles::wrapperRegistrations()[0].id, id);

  Wrapper refusing;
  refusing.bindResult = E_FAIL;
  // When binding fails, its error is returned and no registration is added.
  EXPECT_EQ(CAcAxOleLinkManager::SetupCOMObject(static_cast<IAcadBaseObject*>(&refusing), app, bindId,
                                                AcDbObjectId::kNull, nullptr),
            E_FAIL);
  EXPECT_EQ(HostDoubles::wrapperRegistrations().size(), 1u);

  IUnknown* made = reinterpret_cast<IUnknown*>(1);
  GUID clsid = GUID_NULL;
  // A class id with no registration yields REGDB_E_CLASSNOTREG and a null out-pointer.
  EXPECT_EQ(CAcAxOleLinkManager::CreateInternalObject(clsid, &made), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(made, nullptr);
}

TEST_F(Host, LanguageResourcesAreLoadedAndTheCallbackReached) {
  HMODULE server = OleModules::registerModule(L"HostTestServer");
  HMODULE english = OleModules::registerModule(L"HostTestServerENU");
  HostDoubles::setLanguageResource(english);
  // The counter is static so the lambda needs no capture and still converts to the plain function
  // pointer the loader takes.
  static int reloads = 0;
  auto callback = [](void*) -> DWORD {
    ++reloads;
    return 1;
  };
  const LONG before = OleModules::loadCount(english);
  EXPECT_EQ(MvLoadAppLangResourceDLL(server, nullptr, callback, nullptr), english);
  // Loading the language module adds one load, which FreeLibrary at the end gives back.
  EXPECT_EQ(OleModules::loadCount(english), before + 1);
  DWORD result = 0;
  // Changing the language reaches the stored callback, and its return value 1 is passed back.
  ASSERT_TRUE(HostDoubles::changeLanguage(&result));
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(reloads, 1);
  // A null module yields no resource module and leaves no callback to reach, yet the call is still
  // recorded with a null module.
  EXPECT_EQ(MvLoadAppLangResourceDLL(nullptr, nullptr, callback, nullptr), nullptr);
  EXPECT_FALSE(HostDoubles::changeLanguage());
  ASSERT_EQ(HostDoubles::languageCalls().size(), 2u);
  EXPECT_EQ(HostDoubles::languageCalls()[1].module, nullptr);
  FreeLibrary(english);
}

TEST_F(Host, StringsLoadFromModulesAndSplit) {
  HMODULE module = OleModules::registerModule(L"HostStrings");
  OleModules::addString(module, 7, L"Red;Green;;Blue");
  MvString s;
  ASSERT_TRUE(s.loadString(7, L"", &module));
  OdArray<OdString> parts;
  s.splitString(L";", parts);
  // Splitting "Red;Green;;Blue" on ";" keeps the empty part between the two separators, so there
  // are 4 parts with "Blue" last.
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[3], OdString(L"Blue"));
  // A missing string id returns false and leaves the fallback as the text.
  EXPECT_FALSE(s.loadString(8, L"fallback", &module));
  EXPECT_EQ(s.str(), OdString(L"fallback"));
}

TEST_F(Host, DocumentManagerLocksAndRecords) {
  // There is no document manager until a first document is added.
  EXPECT_EQ(mvDocManagerPtr(), nullptr);
  MvApDocument* doc = HostDoubles::addDocument(db.get());
  MvApDocManager* dm = mvDocManagerPtr();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->document(db.get()), doc);
  EXPECT_EQ(dm->documentCount(), 1);
  HostDoubles::setLockResult(static_cast<Morv::ErrorStatus>(5));
  // The lock returns whatever status was programmed, here 5.
  EXPECT_EQ(dm->lockDocument(doc, 4, nullptr, nullptr, true), 5);
  dm->unlockDocument(MorvBaseDocument::safeCast(doc));
  // Lock and unlock are each recorded with the document's number.
  EXPECT_EQ(HostDoubles::documentCalls(), (std::vector<std::string>{"lock 1", "unlock 1"}));
}

TEST_F(Host, DrawingClassesNameTheirOwnCoClass) {
  OdDbLinePtr line = OdDbLine::createObject();
  AcDbObject* object = dynamic_cast<AcDbObject*>(AcOdBridge::getOrCreateAcRxObject(line.get()));
  ASSERT_NE(object, nullptr);
  CLSID clsid = GUID_NULL;
  // A line gets its class id from its own class without any registration.
  EXPECT_EQ(object->getClassID(&clsid), Acad::eOk);
  const CLSID acadLine = {0x2734EECC, 0x24D2, 0x4A78, {0xA7, 0x26, 0xD4, 0x9E, 0xAC, 0x4B, 0xD2, 0xE9}};
  EXPECT_EQ(clsid, acadLine);
  EXPECT_TRUE(object->isKindOf(AcDbEntity::desc()));
  line.release();
  // The line is not in a database, so once the smart pointer is released, deleting the host object
  // is what frees the line.
  delete object;
}

TEST_F(Host, ShipsTheServersEnglishTextsForTheProductLocale) {
  HMODULE server = OleModules::registerModule(L"MvArxAx");
  HINSTANCE resources = MvLoadAppLangResourceDLL(server, nullptr, nullptr, nullptr);
  // The server's English resource module is chosen and returned already loaded; FreeLibrary below
  // balances that load.
  ASSERT_EQ(resources, GetModuleHandleW(L"MvArxAxENU"));
  MvString text;
  EXPECT_TRUE(text.loadString(110, L"", &resources));
  EXPECT_EQ(text.str(), OdString(L"Object name"));
  EXPECT_TRUE(text.loadString(111, L"", &resources));
  EXPECT_EQ(text.str(), OdString(L"Length"));
  FreeLibrary(resources);
  HostDoubles::setProductLocale(1031);
  // With another product locale set, no resource module is found and null is returned.
  EXPECT_EQ(MvLoadAppLangResourceDLL(server, nullptr, nullptr, nullptr), nullptr);
}

// The point ucs is compared only when expected is eOk.
struct UcsCase {
  const char* label;
  OdGePoint3d origin;
  OdGeVector3d xDir, yDir;
  OdGePoint3d wcs;
  Morv::ErrorStatus expected;
  OdGePoint3d ucs;  // when converted
};

// GoogleTest calls this to print the case's label instead of its bytes in failure messages.
void PrintTo(const UcsCase& c, std::ostream* os) { *os << c.label; }

class WcsToUcs : public Host, public testing::WithParamInterface<UcsCase> {};

TEST_P(WcsToUcs, ConvertsIntoTheCurrentDocumentsUcs) {
  const UcsCase& c = GetParam();
  db->setUCSORG(c.origin);
  db->setUCSXDIR(c.xDir);
  db->setUCSYDIR(c.yDir);
  HostDoubles::addDocument(db.get());
  // The point is pre-filled with -7s so a failed conversion can be shown to leave it untouched.
  OdGePoint3d ucs(-7, -7, -7);
  EXPECT_EQ(mvdbWcs2Ucs(c.wcs, ucs), c.expected);
  EXPECT_TRUE(ucs.isEqualTo(c.expected == Morv::eOk ? c.ucs : OdGePoint3d(-7, -7, -7)));
}

// Worked cases: Moved gives (3,4,5) - (1,2,3) = (2,2,2). TurnedAboutZ projects (3,4,0) onto the
// axes (0,1,0) and (-1,0,0), giving (4,-3,0). In TurnedAboutX, z = x × y = (0,-1,0), so (1,2,3)
// becomes (1,3,-2). Parallel axes span no plane and keep the WCS point. The lambda names each case
// by its label.
INSTANTIATE_TEST_SUITE_P(
    Table, WcsToUcs,
    testing::Values(UcsCase{"World", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 4, 5}, Morv::eOk, {3, 4, 5}},
                    UcsCase{"Moved", {1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {3, 4, 5}, Morv::eOk, {2, 2, 2}},
                    UcsCase{"TurnedAboutZ", {0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {3, 4, 0}, Morv::eOk, {4, -3, 0}},
                    UcsCase{"TurnedAboutX", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 2, 3}, Morv::eOk, {1, 3, -2}},
                    UcsCase{"AxesSpanNothing", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 2, 3}, Morv::eKeepWcsPoint,
                            {}}),
    [](const testing::TestParamInfo<UcsCase>& info) { return std::string(info.param.label); });

TEST_F(Host, WcsToUcsKeepsTheWcsPointWithoutADocumentOrWhenTold) {
  OdGePoint3d ucs;
  // Without a current document the point is not converted.
  EXPECT_EQ(mvdbWcs2Ucs(OdGePoint3d(1, 2, 3), ucs), Morv::eKeepWcsPoint);
  HostDoubles::addDocument(db.get());
  EXPECT_EQ(mvdbWcs2Ucs(OdGePoint3d(1, 2, 3), ucs), Morv::eOk);
  // A programmed status is returned as it is, and convertAcMv passes its numeric value through
  // unchanged.
  HostDoubles::setUcsStatus(static_cast<Morv::ErrorStatus>(7));
  EXPECT_EQ(mvdbWcs2Ucs(OdGePoint3d(1, 2, 3), ucs), 7);
  EXPECT_EQ(convertAcMv(static_cast<Morv::ErrorStatus>(7)), 7);
  EXPECT_EQ(convertAcMv(Morv::eOk), Acad::eOk);
}

TEST(HostIds, ThirtyTwoBitIdsRoundTrip) {
  const int64_t big = 0x123456789abcLL;
  // A 64-bit id maps to a non-zero 32-bit one, the same one on each call, and back again; a 32-bit
  // id never handed out maps to 0.
  const int32_t small = acutGetObjectId32(big);
  EXPECT_NE(small, 0);
  EXPECT_EQ(acutGetObjectId32(big), small);
  EXPECT_EQ(acutGetObjectId64(small), big);
  EXPECT_EQ(acutGetObjectId64(99999), 0);
}
}  // namespace

namespace {

// A block "DOOR" with a leaf, the definition of its width and a constant definition of its maker.
OdDbObjectId addDoor(OdDbDatabase* db) {
  OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr door = OdDbBlockTableRecord::createObject();
  door->setName(L"DOOR");
  const OdDbObjectId id = blocks->add(door.get());
  OdDbLinePtr leaf = OdDbLine::createObject();
  leaf->setEndPoint(OdGePoint3d(1, 0, 0));
  door->appendOdDbEntity(leaf.get());
  // WIDTH is a variable definition with default "900"; the other is constant. Both sit at (1,0,0)
  // in the block.
  for (const wchar_t* tag : {L"WIDTH", L"MAKER"}) {
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
    // Database defaults are set first so the tag, text and position set after them are not
    // overwritten.
    definition->setDatabaseDefaults(db);
    definition->setTag(tag);
    definition->setTextString(tag == std::wstring(L"WIDTH") ? L"900" : L"Morvane");
    definition->setConstant(tag != std::wstring(L"WIDTH"));
    definition->setPosition(OdGePoint3d(1, 0, 0));
    door->appendOdDbEntity(definition.get());
  }
  return id;
}

TEST(HostInsert, MakesAReferenceWithAnAttributePerDefinitionThatIsNotConstant) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId door = addDoor(db.get());
  OdDbObjectId id;
  // The lowercase name still finds "DOOR". The definition at (1,0,0) is scaled by 2 in x to
  // (2,0,0), turned a quarter turn to (0,2,0) and moved to (10,7,0), as checked below.
  ASSERT_EQ(mvdbInsertBlock(db->getModelSpaceId(), L"door", OdGePoint3d(10, 5, 0), 1.5707963267948966,
                            OdGeScale3d(2, 1, 1), id),
            Morv::eOk);
  OdDbBlockReferencePtr reference = id.safeOpenObject();
  EXPECT_EQ(reference->blockTableRecord(), door);
  EXPECT_EQ(reference->ownerId(), db->getModelSpaceId());
  // The reference goes onto the database's current layer.
  EXPECT_EQ(reference->layerId(), db->getCLAYER());
  std::vector<OdString> tags;
  for (OdDbObjectIteratorPtr it = reference->attributeIterator(); !it->done(); it->step()) {
    OdDbAttributePtr attribute = it->entity();
    tags.push_back(attribute->tag());
    EXPECT_EQ(attribute->textString(), OdString(L"900"));
    EXPECT_TRUE(attribute->position().isEqualTo(OdGePoint3d(10, 7, 0), OdGeTol(1e-9, 1e-9)));
    EXPECT_EQ(attribute->ownerId(), id);
  }
  // Only the non-constant definition gets an attribute; the constant one gets none.
  EXPECT_EQ(tags, std::vector<OdString>{L"WIDTH"});
}

TEST(HostInsert, RefusesWhatItCannotInsertAndAppendsNothing) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  addDoor(db.get());
  OdDbObjectId id;
  // An unknown block name gives eKeyNotFound, a zero x scale gives eInvalidInput, and an owner
  // that is not a block table record gives eNotThatKindOfClass.
  EXPECT_EQ(mvdbInsertBlock(db->getModelSpaceId(), L"WINDOW", OdGePoint3d(), 0, OdGeScale3d(), id),
            static_cast<Morv::ErrorStatus>(eKeyNotFound));
  EXPECT_EQ(mvdbInsertBlock(db->getModelSpaceId(), L"DOOR", OdGePoint3d(), 0, OdGeScale3d(0, 1, 1), id),
            static_cast<Morv::ErrorStatus>(eInvalidInput));
  EXPECT_EQ(mvdbInsertBlock(db->getLayerZeroId(), L"DOOR", OdGePoint3d(), 0, OdGeScale3d(), id),
            static_cast<Morv::ErrorStatus>(eNotThatKindOfClass));
  // After all three refusals the id is still null and model space holds no entity.
  EXPECT_TRUE(id.isNull());
  EXPECT_TRUE(OdDbBlockTableRecordPtr(db->getModelSpaceId().safeOpenObject())->newIterator()->done());
}

}  // namespace
