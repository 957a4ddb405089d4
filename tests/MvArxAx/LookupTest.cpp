// Wrapper lookup: the one wrapper of an object or a database, its co-class, and the open mode kept.
#include "AcadEntity.h"
#include "EntityFixture.h"

// An entity class that names no co-class of its own.
class LookupTestDot : public OdDbEntity {
 public:
  // LookupTestDot is registered with rxInit in the co-class test before its first instance is
  // made, so isA() on that entity names a class with no co-class of its own.
  ODRX_DECLARE_MEMBERS(LookupTestDot);
};
// Defined without a pseudo-constructor, so the only instance in these tests comes from the
// explicit new in the co-class test.
ODRX_NO_CONS_DEFINE_MEMBERS(LookupTestDot, OdDbEntity)

namespace {

using Lookup = Drawing;

// Asks the wrapper for IAcadBaseObject and returns the class id it reports; a wrapper without that
// interface yields GUID_NULL, so every comparison against a real co-class fails instead of
// dereferencing null.
CLSID classIdOf(IUnknown* wrapper) {
  CComQIPtr<IAcadBaseObject> base(wrapper);
  CLSID clsid = GUID_NULL;
  if (base) base->GetClassId(clsid);
  return clsid;
}

TEST_F(Lookup, ASecondLookupGivesTheSameWrapperWithItsOwnReference) {
  AcDbObjectId id = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  IUnknown* first = nullptr;
  IUnknown* second = nullptr;
  ASSERT_EQ(AcAxGetIUnknownOfObject(&first, id, nullptr), S_OK);
  ASSERT_EQ(AcAxGetIUnknownOfObject(&second, id, nullptr), S_OK);
  EXPECT_EQ(first, second);
  // One registration after two lookups shows the second lookup found the registered wrapper
  // instead of making and registering another.
  ASSERT_EQ(HostDoubles::wrapperRegistrations().size(), 1u);
  EXPECT_EQ(HostDoubles::wrapperRegistrations()[0].id, id);
  EXPECT_EQ(classIdOf(first), CLSID_AcadLine);
  // Releasing only the first reference must leave the wrapper alive, because the second lookup
  // added a reference of its own.
  first->Release();
  CComQIPtr<IAcadLine> line(second);  // still alive on the second reference
  EXPECT_NE(line, nullptr);
  // The query pointer holds a reference too, so it is dropped before the second release lets the
  // count reach zero and the wrapper go.
  line.Release();
  second->Release();
  IUnknown* third = nullptr;
  ASSERT_EQ(AcAxGetIUnknownOfObject(&third, id, nullptr), S_OK);  // the first went with its references
  EXPECT_EQ(HostDoubles::wrapperRegistrations().size(), 3u);      // made, removed, made again
  third->Release();
}

// One row of the open-mode table: whether a wrapper already exists when the object is opened, and
// the mode it is opened in.
struct OpenModeCase {
  const char* label;
  bool wrapperFirst;  // a wrapper is registered before the lookup
  AcDb::OpenMode mode;
};

// Gives the label to gtest so a failing row is printed by name, not as raw bytes.
void PrintTo(const OpenModeCase& c, std::ostream* os) { *os << c.label; }

class OpenModeKept : public Lookup, public testing::WithParamInterface<OpenModeCase> {};

// Looks the wrapper up by open object pointer, not by id, and checks the object is write-enabled
// afterwards exactly when it was opened for write, so the mode is kept in both directions.
TEST_P(OpenModeKept, AfterTheLookupReturns) {
  const OpenModeCase& c = GetParam();
  AcDbObjectId id = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  CComPtr<IUnknown> earlier;
  if (c.wrapperFirst) {
    ASSERT_EQ(AcAxGetIUnknownOfObject(&earlier.p, id, nullptr), S_OK);
  }
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenObject(object, id, c.mode), Acad::eOk);
  CComPtr<IUnknown> found;
  EXPECT_EQ(AcAxGetIUnknownOfObject(&found.p, object, nullptr), S_OK);
  EXPECT_EQ(object->isWriteEnabled(), c.mode == AcDb::kForWrite);
  if (c.wrapperFirst) {
    EXPECT_EQ(found, earlier);
  }
  // Closes the object opened above; the two CComPtr wrappers are released later, when they go out
  // of scope.
  object->close();
}

// The name generator turns each label into the test name, e.g.
// Table/OpenModeKept.AfterTheLookupReturns/ReadWithWrapperFound.
INSTANTIATE_TEST_SUITE_P(Table, OpenModeKept,
                         testing::Values(OpenModeCase{"WriteWithWrapperFound", true, AcDb::kForWrite},
                                         OpenModeCase{"WriteWithWrapperMade", false, AcDb::kForWrite},
                                         OpenModeCase{"ReadWithWrapperFound", true, AcDb::kForRead},
                                         OpenModeCase{"ReadWithWrapperMade", false, AcDb::kForRead}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Lookup, ObjectsThatNameNoCoClassGetTheEntityOrTheObjectWrapper) {
  // A function-local static runs rxInit once per process, even when the suite is repeated.
  static const bool registered = [] {
    LookupTestDot::rxInit();
    return true;
  }();
  (void)registered;
  // kOdRxObjAttach takes over the reference from new without adding one.
  OdSmartPtr<LookupTestDot> dot(new LookupTestDot, kOdRxObjAttach);
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  AcDbObjectId dotId = convertAdOc(space->appendOdDbEntity(dot.get()));
  // The database now owns the appended entity, so the test's own reference is dropped.
  dot.release();
  // Releasing the model space here means it is no longer held open when the lookup opens the new
  // entity.
  space.release();
  CComPtr<IUnknown> entity;
  ASSERT_EQ(AcAxGetIUnknownOfObject(&entity.p, dotId, nullptr), S_OK);
  // An entity that names no co-class gets the generic entity wrapper, which still answers
  // IAcadEntity.
  EXPECT_EQ(classIdOf(entity), CLSID_AcadEntity);
  EXPECT_NE(CComQIPtr<IAcadEntity>(entity), nullptr);
  AcDbObjectId plainId = addObject();
  CComPtr<IUnknown> plain;
  ASSERT_EQ(AcAxGetIUnknownOfObject(&plain.p, plainId, nullptr), S_OK);
  // A non-entity object falls back to the plain object wrapper, which must not answer IAcadEntity.
  EXPECT_EQ(classIdOf(plain), CLSID_AcadObject);
  EXPECT_EQ(CComQIPtr<IAcadEntity>(plain), nullptr);
}

TEST_F(Lookup, ACoClassNobodyServesAnswersTheCreationFailure) {
  // Maps lines to a co-class for which no class object is served, so creating the wrapper fails.
  HostDoubles::setClassId(OdDbLine::desc(), CLSID_AcadLineType);
  AcDbObjectId id = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  // A non-null preset proves the failed lookup writes null into the out pointer.
  IUnknown* unk = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(AcAxGetIUnknownOfObject(&unk, id, nullptr), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(unk, nullptr);
  // Nothing is registered when creation fails.
  EXPECT_TRUE(HostDoubles::wrapperRegistrations().empty());
}

TEST_F(Lookup, TheHostsOwnWrapperComesFirst) {
  CComPtr<IUnknown> own = makeWrapper<CAxAcadLine>();
  // The host's creator is asked first, with the line's co-class; whatever it returns becomes the
  // wrapper.
  HostDoubles::setInternalObjectCreator([&](const GUID& clsid, IUnknown** out) {
    EXPECT_EQ(clsid, CLSID_AcadLine);
    *out = own;
    // The out pointer receives its own reference, while the CComPtr keeps the one it already
    // holds.
    own->AddRef();
    return S_OK;
  });
  AcDbObjectId id = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  CComPtr<IUnknown> found;
  ASSERT_EQ(AcAxGetIUnknownOfObject(&found.p, id, nullptr), S_OK);
  EXPECT_EQ(found, own);
}

TEST_F(Lookup, AWrapperThatCannotBeBoundIsReleased) {
  // The value object lacks the interface the lookup needs to bind a wrapper to its object.
  auto* loose = new ValueObject(makeI4(1));  // answers no binding interface
  HostDoubles::setInternalObjectCreator([&](const GUID&, IUnknown** out) {
    *out = loose;
    loose->AddRef();
    return S_OK;
  });
  AcDbObjectId id = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  IUnknown* unk = nullptr;
  EXPECT_EQ(AcAxGetIUnknownOfObject(&unk, id, nullptr), E_NOINTERFACE);
  EXPECT_EQ(unk, nullptr);
  // A count of 1 means the lookup released the reference the creator handed it, leaving only the
  // one from new, which is dropped next.
  EXPECT_EQ(loose->refs(), 1u);
  loose->Release();
}

// A host object whose downgrade fails.
class StubbornObject : public AcDbObject {
 public:
  AcDbObjectId objectId() const override { return AcDbObjectId::kNull; }
  AcDbDatabase* database() const override { return nullptr; }
  Acad::ErrorStatus close() override { return Acad::eOk; }
  bool isWriteEnabled() const override { return true; }
  // This status comes back from the lookup as the HRESULT 0x80200005.
  Acad::ErrorStatus downgradeOpen() override { return static_cast<Acad::ErrorStatus>(5); }
  Acad::ErrorStatus upgradeOpen() override {
    ++upgrades;
    return Acad::eOk;
  }
  Acad::ErrorStatus getClassID(CLSID*) const override { return Acad::eNotApplicable; }
  AcRxClass* isA() const override { return OdDbObject::desc(); }
  OdDbObject* drawingObject() const override { return nullptr; }
  int upgrades = 0;
};

// Because the object reports write-enabled, the lookup downgrades it first; when that fails it
// returns the status and must not upgrade an object it never downgraded.
TEST_F(Lookup, AFailedDowngradeIsAnsweredAndNothingIsUpgraded) {
  StubbornObject object;
  IUnknown* unk = nullptr;
  EXPECT_EQ(AcAxGetIUnknownOfObject(&unk, &object, nullptr), static_cast<HRESULT>(0x80200005));
  EXPECT_EQ(object.upgrades, 0);
  // A null out pointer and a null object are both refused before any work is done.
  EXPECT_EQ(AcAxGetIUnknownOfObject(nullptr, &object, nullptr), E_INVALIDARG);
  EXPECT_EQ(AcAxGetIUnknownOfObject(&unk, static_cast<AcDbObject*>(nullptr), nullptr), E_INVALIDARG);
}

struct IdCase {
  const char* label;
  HRESULT expected;
};

void PrintTo(const IdCase& c, std::ostream* os) { *os << c.label; }

class LookupById : public Lookup, public testing::WithParamInterface<IdCase> {};

// Each label builds an id that cannot be opened: Null keeps the default id, MadeUp uses a value no
// object has, Erased erases a new line, and OpenForWrite keeps a line open for write.
TEST_P(LookupById, FailsWhereTheIdDoesNotOpen) {
  const IdCase& c = GetParam();
  AcDbObjectId id;
  const std::string label = c.label;
  if (label == "Erased") {
    id = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
    convertAdOc(id).safeOpenObject(OdDb::kForWrite)->erase();
  } else if (label == "OpenForWrite") {
    id = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  } else if (label == "MadeUp") {
    id = AcDbObjectId::fromValue(0x7777);
  }
  // held keeps the line open for write until the test ends, so the lookup's own open fails; for
  // the other labels it is an empty pointer.
  OdDbObjectPtr held = label == "OpenForWrite" ? convertAdOc(id).safeOpenObject(OdDb::kForWrite) : OdDbObjectPtr();
  IUnknown* unk = nullptr;
  EXPECT_EQ(AcAxGetIUnknownOfObject(&unk, id, nullptr), c.expected);
  EXPECT_EQ(unk, nullptr);
}

// Each row pairs one kind of failing id with the HRESULT the lookup is expected to return for it.
INSTANTIATE_TEST_SUITE_P(Table, LookupById,
                         testing::Values(IdCase{"Null", static_cast<HRESULT>(0x80200050)},
                                         IdCase{"MadeUp", static_cast<HRESULT>(0x80200051)},
                                         IdCase{"Erased", static_cast<HRESULT>(0x80200052)},
                                         IdCase{"OpenForWrite", static_cast<HRESULT>(0x80200054)}),
                         [](const auto& info) { return std::string(info.param.label); });

// Like object wrappers, a database has one wrapper: two lookups return the same pointer, and it
// hands back the host database it wraps.
TEST_F(Lookup, OneDatabaseHasOneDatabaseWrapper) {
  AcDbDatabase* hostDb = AcDbDatabase::of(db.get());
  IDispatch* first = nullptr;
  IDispatch* second = nullptr;
  ASSERT_EQ(AcAxGetDatabase(hostDb, nullptr, &first), S_OK);
  ASSERT_EQ(AcAxGetDatabase(hostDb, nullptr, &second), S_OK);
  EXPECT_EQ(first, second);
  CComQIPtr<IAcadBaseDatabase> base(first);
  ASSERT_NE(base, nullptr);
  AcDbDatabase* held = nullptr;
  EXPECT_EQ(base->GetDatabase(&held), S_OK);
  EXPECT_EQ(held, hostDb);
  // Each lookup returned its own reference, so both are released.
  first->Release();
  second->Release();
}

TEST_F(Lookup, DatabaseLookupRefusesNullsAndAnswersFailedCreationAsNoInterface) {
  AcDbDatabase* hostDb = AcDbDatabase::of(db.get());
  IDispatch* out = nullptr;
  EXPECT_EQ(AcAxGetDatabase(nullptr, nullptr, &out), E_INVALIDARG);
  EXPECT_EQ(AcAxGetDatabase(hostDb, nullptr, nullptr), E_POINTER);
  // Making ATL's CreateObject fail with E_OUTOFMEMORY shows the database lookup reports the
  // failure as E_NOINTERFACE.
  setAtlFaultHook([](AtlCall call) { return call == AtlCall::CreateObject ? E_OUTOFMEMORY : S_OK; });
  EXPECT_EQ(AcAxGetDatabase(hostDb, nullptr, &out), E_NOINTERFACE);
  // The hook is cleared first, so the next lookup shows the failed attempt does not stop a later
  // one from succeeding.
  setAtlFaultHook(nullptr);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(AcAxGetDatabase(hostDb, nullptr, &out), S_OK);
  out->Release();
}

TEST_F(Lookup, ThirtyTwoBitIdsAreTheHosts) {
  // A value wider than 32 bits, so the round trip through the 32-bit form is a real test.
  const int64_t big = 0x1234567890LL;
  const int32_t small = AcAxGetObjectId32(big);
  EXPECT_EQ(small, acutGetObjectId32(big));
  EXPECT_EQ(AcAxGetObjectId64(small), big);
}

}  // namespace
