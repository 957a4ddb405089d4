// The wrapper base: binding, clearing, held objects, the application, change events, dispatch, destruction.
#include <string>
#include <vector>

#include "ServerFixture.h"

namespace {

// Each test gets a fresh CTestLine: holder owns the COM object, line points at its implementation,
// and base is its IAcadBaseObject.
class Wrapper : public Server {
 protected:
  void SetUp() override {
    Server::SetUp();
    // createCalls and createResult are static, so they are reset before each test. Otherwise
    // values set in one test would carry into the next.
    CTestLine::createCalls = 0;
    CTestLine::createResult = S_OK;
    holder = makeWrapper<CTestLine>(&line);
    base = CComQIPtr<IAcadBaseObject>(holder);
  }
  // Both references are dropped before Server::TearDown, so the wrapper is destroyed while the
  // server fixture still exists.
  void TearDown() override {
    base.Release();
    holder.Release();
    Server::TearDown();
  }

  // IAcadBaseObject2 is reached by a static cast on the implementation rather than through
  // QueryInterface.
  IAcadBaseObject2* base2() { return static_cast<IAcadBaseObject2*>(line); }

  CTestLine* line = nullptr;
  CComPtr<IUnknown> holder;
  CComQIPtr<IAcadBaseObject> base;
};

AcDbObjectId boundId(IAcadBaseObject* b) {
  AcDbObjectId id;
  EXPECT_EQ(b->GetBoundObjectId(&id), S_OK);
  return id;
}

// Binding an existing id never calls the create hook. A second bind to a different id fails with
// E_FAIL and leaves the first id bound.
TEST_F(Wrapper, BindingAnExistingIdDoesNotCreate) {
  AcDbObjectId id = addObject();
  ASSERT_EQ(base->BindObjectId(id, AcDbObjectId::kNull, nullptr), S_OK);
  EXPECT_EQ(CTestLine::createCalls, 0);
  EXPECT_EQ(boundId(base), id);
  EXPECT_EQ(line->objectRef().objectId(), id);
  AcDbObjectId other = addObject();
  EXPECT_EQ(base->BindObjectId(other, AcDbObjectId::kNull, nullptr), E_FAIL);
  EXPECT_EQ(boundId(base), id);
}

// With a null id and an owner, the create hook runs exactly once. It writes the new object's id
// back through the by-reference argument, and the new object is owned by the given owner.
TEST_F(Wrapper, BindingTheNullIdCreatesOnceAndBindsTheNewObject) {
  const AcDbObjectId owner = addObject();
  AcDbObjectId id;
  ASSERT_EQ(base->BindObjectId(id, owner, L"key"), S_OK);
  EXPECT_EQ(CTestLine::createCalls, 1);
  EXPECT_FALSE(id.isNull());
  EXPECT_EQ(boundId(base), id);
  EXPECT_EQ(convertAdOc(id).safeOpenObject()->ownerId(), convertAdOc(owner));
}

TEST_F(Wrapper, FailedCreationLeavesTheWrapperFreeToBindLater) {
  // The create hook's result comes back from BindObjectId unchanged, and the wrapper stays
  // unbound.
  CTestLine::createResult = static_cast<HRESULT>(0x80200051);
  AcDbObjectId id;
  EXPECT_EQ(base->BindObjectId(id, addObject(), nullptr), static_cast<HRESULT>(0x80200051));
  EXPECT_TRUE(boundId(base).isNull());
  AcDbObjectId existing = addObject();
  EXPECT_EQ(base->BindObjectId(existing, AcDbObjectId::kNull, nullptr), S_OK);
}

TEST_F(Wrapper, ClearingEmptiesBothTheBoundIdAndTheReference) {
  AcDbObjectId id = addObject();
  base->BindObjectId(id, AcDbObjectId::kNull, nullptr);
  VARIANT_BOOL has = VARIANT_FALSE;
  base2()->HasObject(&has);
  EXPECT_EQ(has, VARIANT_TRUE);
  ASSERT_EQ(base->ClearObjectId(), S_OK);
  EXPECT_TRUE(boundId(base).isNull());
  base2()->HasObject(&has);
  EXPECT_EQ(has, VARIANT_FALSE);
  // Rebinding the same id succeeds after clearing, unlike the second-id bind in the first test.
  EXPECT_EQ(base->BindObjectId(id, AcDbObjectId::kNull, nullptr), S_OK);
}

TEST_F(Wrapper, NullOutPointersAreRefused) {
  EXPECT_EQ(base2()->HasObject(nullptr), E_POINTER);
  EXPECT_EQ(base2()->IsResidentRequired(nullptr), E_POINTER);
  EXPECT_EQ(base->GetBoundObjectId(nullptr), E_POINTER);
  VARIANT_BOOL required = VARIANT_FALSE;
  EXPECT_EQ(base2()->IsResidentRequired(&required), S_OK);
  // The line wrapper reports that its object must be resident.
  EXPECT_EQ(required, VARIANT_TRUE);
  EXPECT_EQ(base->Reserved(), E_NOTIMPL);
  EXPECT_EQ(base2()->Reserved1(), E_NOTIMPL);
  EXPECT_EQ(base2()->Reserved2(), E_NOTIMPL);
  CLSID clsid = GUID_NULL;
  // GetClassId fills the CLSID through a reference argument.
  EXPECT_EQ(base->GetClassId(clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_AcadLine);
}

// Counts the drawing objects that go, to see which the wrapper deletes.
class Farewell : public OdDbObjectReactor {
 public:
  // Reference counting is a no-op, so the stack-allocated reactor is never freed through the
  // drawing object.
  void addReference() override {}
  void releaseReference() override {}
  void goodbye(const OdDbObject*) override { ++goodbyes; }
  int goodbyes = 0;
};

// The object is created outside any database with the reactor attached, then returned as its
// host-side counterpart from the bridge.
AcDbObject* newHostObject(Farewell& farewell) {
  OdDbObjectPtr fresh = OdDbObject::createObject();
  fresh->addReactor(&farewell);
  return dynamic_cast<AcDbObject*>(AcOdBridge::getOrCreateAcRxObject(fresh.get()));
}

// AttachObject takes the pointer by reference and nulls it, taking over the object without binding
// an id. ReleaseHeldObject then destroys it exactly once.
TEST_F(Wrapper, AttachingANewObjectHoldsItUntilReleased) {
  Farewell farewell;
  AcDbObject* object = newHostObject(farewell);
  ASSERT_EQ(base2()->AttachObject(object), S_OK);
  EXPECT_EQ(object, nullptr);
  VARIANT_BOOL has = VARIANT_FALSE;
  base2()->HasObject(&has);
  EXPECT_EQ(has, VARIANT_TRUE);
  EXPECT_TRUE(boundId(base).isNull());
  line->ReleaseHeldObject();
  EXPECT_EQ(farewell.goodbyes, 1);
  base2()->HasObject(&has);
  EXPECT_EQ(has, VARIANT_FALSE);
}

TEST_F(Wrapper, DetachingHandsTheHeldObjectBack) {
  Farewell farewell;
  AcDbObject* object = newHostObject(farewell);
  AcDbObject* held = object;
  base2()->AttachObject(object);
  AcDbObject* back = nullptr;
  // Detaching gives back the same pointer without destroying it, so the caller must delete it.
  // Once an id is bound there is nothing held, so detach fails with E_FAIL and nulls the output.
  ASSERT_EQ(base2()->DetachHeldObject(&back), S_OK);
  EXPECT_EQ(back, held);
  EXPECT_EQ(farewell.goodbyes, 0);
  delete back;
  EXPECT_EQ(farewell.goodbyes, 1);
  AcDbObjectId id = addObject();
  base->BindObjectId(id, AcDbObjectId::kNull, nullptr);
  EXPECT_EQ(base2()->DetachHeldObject(&back), E_FAIL);
  EXPECT_EQ(back, nullptr);
}

TEST_F(Wrapper, AttachingAResidentObjectBindsIt) {
  AcDbObjectId id = addObject();
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
  AcDbObject* attached = object;
  // An object that is in the database is bound by its id rather than held. The test, not the
  // wrapper, closes the open object afterwards.
  ASSERT_EQ(base2()->AttachObject(attached), S_OK);
  EXPECT_EQ(boundId(base), id);
  object->close();
  AcDbObject* none = nullptr;
  EXPECT_EQ(base2()->AttachObject(none), S_OK);  // a null object only clears
  EXPECT_TRUE(boundId(base).isNull());
}

TEST_F(Wrapper, BindingDropsAHeldObject) {
  Farewell farewell;
  AcDbObject* object = newHostObject(farewell);
  base2()->AttachObject(object);
  AcDbObjectId id = addObject();
  // Binding an id destroys any held object and leaves no held pointer behind.
  ASSERT_EQ(base->BindObjectId(id, AcDbObjectId::kNull, nullptr), S_OK);
  EXPECT_EQ(farewell.goodbyes, 1);
  EXPECT_EQ(line->objectRef().heldObject(), nullptr);
}

// assignId rejects the null id both when the reference is empty and when it already holds id 7. In
// both cases the previous state is kept.
TEST(ObjectRef, AssignIdRefusesTheNullIdAndKeepsEverything) {
  AcAxObjectRef ref;
  EXPECT_EQ(ref.assignId(AcDbObjectId::kNull), Acad::eNullObjectId);
  EXPECT_TRUE(ref.isNull());
  EXPECT_EQ(ref.assignId(AcDbObjectId::fromValue(7)), Acad::eOk);
  EXPECT_EQ(ref.assignId(AcDbObjectId::kNull), Acad::eNullObjectId);
  EXPECT_EQ(ref.objectId().value(), 7u);
}

TEST_F(Wrapper, ApplicationIsSetOnceAndAnsweredWithAReference) {
  CComPtr<IUnknown> appHolder = makeWrapper<CAxAcadObject>();
  CComQIPtr<IDispatch> app(appHolder);
  CComQIPtr<IRetrieveApplication> retrieve(holder);
  // The output starts non-null (1), so the test can see that the failing GetApp writes null to it.
  IDispatch* got = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(retrieve->GetApp(&got), E_FAIL);
  EXPECT_EQ(got, nullptr);
  ASSERT_EQ(retrieve->SetApp(app), S_OK);
  CComObject<CAxAcadObject>* other = nullptr;
  CComPtr<IUnknown> otherHolder = makeWrapper<CAxAcadObject>(&other);
  // Once an application is set, setting a different one is refused.
  EXPECT_EQ(retrieve->SetApp(static_cast<IAcadObject*>(other)), E_FAIL);
  // AddRef returns the new count, so subtracting one gives the count before the call; the Release
  // after it restores the count.
  const ULONG before = app->AddRef() - 1;
  app->Release();
  ASSERT_EQ(retrieve->GetApp(&got), S_OK);
  EXPECT_EQ(got, app.p);
  // GetApp returned the pointer with one extra reference, which the Release of got gives back.
  EXPECT_EQ(app->AddRef() - 1, before + 1);
  app->Release();
  got->Release();
  IDispatch* viaMember = nullptr;
  EXPECT_EQ(CComQIPtr<IAcadObject>(holder)->get_Application(&viaMember), S_OK);
  EXPECT_EQ(viaMember, app.p);
  viaMember->Release();
}

// Sinks that write what they hear into one log.
class EventSink : public CountedObject<IAcadObjectEvents> {
 public:
  // Only a reference to log is stored, so the log must outlive the sink.
  EventSink(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  HRESULT Modified(IAcadObject* object) override {
    m_log.push_back(m_name + (object ? " modified" : " modified without object"));
    // The object is kept as a plain pointer without AddRef, only for comparison.
    lastObject = object;
    return S_OK;
  }
  IAcadObject* lastObject = nullptr;

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
};

class NotifySink : public CountedObject<IPropertyNotifySink> {
 public:
  explicit NotifySink(std::vector<std::string>& log) : m_log(log) {}
  HRESULT OnChanged(DISPID id) override {
    m_log.push_back("changed " + std::to_string(id));
    return S_OK;
  }
  // Every edit request is accepted.
  HRESULT OnRequestEdit(DISPID) override { return S_OK; }

 private:
  std::vector<std::string>& m_log;
};

// Although the property sink is advised between the two event sinks, the log shows both event
// sinks first, in advise order, then the property sink with DISPID -1. A later property change
// carries its own DISPID.
TEST_F(Wrapper, ChangeEventsReachObjectSinksFirstThenPropertySinks) {
  std::vector<std::string> log;
  auto* first = new EventSink(log, "first");
  auto* second = new EventSink(log, "second");
  auto* notify = new NotifySink(log);
  CComQIPtr<IConnectionPointContainer> container(holder);
  CComPtr<IConnectionPoint> events, changes;
  ASSERT_EQ(container->FindConnectionPoint(IID_IAcadObjectEvents, &events), S_OK);
  ASSERT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, &changes), S_OK);
  DWORD c1, c2, c3;
  events->Advise(static_cast<IAcadObjectEvents*>(first), &c1);
  changes->Advise(static_cast<IPropertyNotifySink*>(notify), &c3);
  events->Advise(static_cast<IAcadObjectEvents*>(second), &c2);
  ASSERT_EQ(base->NotifyModified(), S_OK);
  EXPECT_EQ(log, (std::vector<std::string>{"first modified", "second modified", "changed -1"}));
  CComQIPtr<IAcadObject> asObject(holder);
  EXPECT_EQ(first->lastObject, asObject.p);
  log.clear();
  base2()->NotifyPropertyModified(7);
  EXPECT_EQ(log.back(), "changed 7");
  // These Releases drop the test's own references; the wrapper releases its references when
  // TearDown destroys it.
  for (auto* s : {first, second}) s->Release();
  notify->Release();
}

TEST_F(Wrapper, ConnectionPointsAreListedEventsFirst) {
  CComQIPtr<IConnectionPointContainer> container(holder);
  CComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
  IConnectionPoint* listed[3] = {};
  ULONG n = 0;
  // Three slots are offered but only two come back: events first, then property notification.
  points->Next(3, listed, &n);
  ASSERT_EQ(n, 2u);
  IID first{}, second{};
  listed[0]->GetConnectionInterface(&first);
  listed[1]->GetConnectionInterface(&second);
  EXPECT_EQ(first, IID_IAcadObjectEvents);
  EXPECT_EQ(second, IID_IPropertyNotifySink);
  listed[0]->Release();
  listed[1]->Release();
}

TEST_F(Wrapper, InternalInterfaceIsAnsweredByNoQueryInterface) {
  CComQIPtr<IAcadEntity> entity(holder);
  EXPECT_NE(entity.p, nullptr);
  CComQIPtr<IClassFactory> none(holder);
  EXPECT_EQ(none.p, nullptr);
  ISupportErrorInfo* info = nullptr;
  // The result is used without a check; the interface only has to answer true for IAcadLine and
  // false for IDispatch.
  holder->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&info));
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IAcadLine), S_OK);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  info->Release();
}

// Dispatch by name on a bound wrapper, through the generated tables.
class LateBound : public Wrapper {
 protected:
  // A new object is bound and IDispatch is taken before every test in this fixture.
  void SetUp() override {
    Wrapper::SetUp();
    id = addObject();
    base->BindObjectId(id, AcDbObjectId::kNull, nullptr);
    disp = CComQIPtr<IDispatch>(holder);
  }
  void TearDown() override {
    disp.Release();
    Wrapper::TearDown();
  }
  DISPID idOf(const wchar_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID d = 0;
    // The wide name is narrowed character by character for the failure message.
    EXPECT_EQ(disp->GetIDsOfNames(GUID_NULL, names, 1, 1033, &d), S_OK) << std::string(name, name + wcslen(name));
    return d;
  }
  HRESULT put(DISPID d, VARIANT value, WORD flags) {
    // A property put must name its single argument as DISPID_PROPERTYPUT.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp{&value, &named, 1, 1};
    // excep is reset so that a scode from an earlier call is never read.
    excep = EXCEPINFO{};
    return disp->Invoke(d, GUID_NULL, 1033, flags, &dp, nullptr, &excep, nullptr);
  }
  HRESULT get(DISPID d, VARIANT& result) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    excep = EXCEPINFO{};
    VariantInit(&result);
    return disp->Invoke(d, GUID_NULL, 1033, DISPATCH_PROPERTYGET, &none, &result, &excep, nullptr);
  }

  AcDbObjectId id;
  CComQIPtr<IDispatch> disp;
  EXCEPINFO excep{};
};

TEST_F(LateBound, ObjectIdOfTheBoundObjectByName) {
  VARIANT r;
  // The lowercase name still resolves, so name lookup ignores case. The id comes back as VT_I8.
  ASSERT_EQ(get(idOf(L"objectid"), r), S_OK);
  EXPECT_EQ(r.vt, VT_I8);
  EXPECT_EQ(static_cast<OdUInt64>(r.llVal), id.value());
}

TEST_F(LateBound, InheritedAndOwnMembersResolveThroughTheTables) {
  // Handle and Layer are inherited, with DISPIDs 1024 and 1281, while Thickness (4) is the line's
  // own. Radius is not on the line, so looking it up fails.
  EXPECT_EQ(idOf(L"Handle"), 1024);
  EXPECT_EQ(idOf(L"Layer"), 1281);
  EXPECT_EQ(idOf(L"Thickness"), 4);
  LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"Radius")};
  DISPID d = 0;
  EXPECT_EQ(disp->GetIDsOfNames(GUID_NULL, unknown, 1, 1033, &d), DISP_E_UNKNOWNNAME);
}

// An unimplemented member fails with DISP_E_EXCEPTION, and E_NOTIMPL is carried in excep.scode.
TEST_F(LateBound, UnimplementedMembersAnswerAnExceptionCarryingENotImpl) {
  VARIANT r;
  EXPECT_EQ(get(idOf(L"EntityType"), r), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.scode, E_NOTIMPL);
}

TEST_F(LateBound, PutByReferenceIsRetriedAsAPlainPut) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(L"2.5");
  // The PUTREF of a BSTR "2.5" succeeds because it is retried as a plain put, and the value is
  // converted to 2.5. With -1, the PUTREF answers DISP_E_MEMBERNOTFOUND. A plain put instead
  // surfaces the setter's E_INVALIDARG, and the thickness stays 2.5.
  EXPECT_EQ(put(4, v, DISPATCH_PROPERTYPUTREF), S_OK);
  EXPECT_EQ(line->thickness, 2.5);
  VariantClear(&v);
  VARIANT negative;
  VariantInit(&negative);
  negative.vt = VT_R8;
  negative.dblVal = -1;
  EXPECT_EQ(put(4, negative, DISPATCH_PROPERTYPUTREF), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(put(4, negative, DISPATCH_PROPERTYPUT), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.scode, E_INVALIDARG);
  EXPECT_EQ(line->thickness, 2.5);
  // 1029 is ObjectID, which has no put.
  EXPECT_EQ(put(1029, negative, DISPATCH_PROPERTYPUTREF), DISP_E_MEMBERNOTFOUND);  // a get-only property
}

// What the wrapper tells the link manager when it dies.
class Destruction : public Server {
 protected:
  // A registration with a null wrapper records that an object's wrapper was removed.
  size_t removals() {
    size_t n = 0;
    for (auto& r : HostDoubles::wrapperRegistrations())
      if (!r.wrapper) ++n;
    return n;
  }
};

TEST_F(Destruction, TellsTheLinkManagerTheObjectHasNoWrapper) {
  AcDbObjectId id = addObject();
  {
    CComPtr<IUnknown> w = makeWrapper<CTestLine>();
    // While the wrapper lives, the link manager maps the object back to it. After the scope ends
    // there is exactly one removal, and the mapping is gone.
    ASSERT_EQ(CAcAxOleLinkManager::SetupCOMObject(w, nullptr, id, AcDbObjectId::kNull, nullptr), S_OK);
    AcDbObject* object = nullptr;
    acdbOpenObject(object, id, AcDb::kForRead);
    EXPECT_EQ(AcAxGetOleLinkManager()->GetIUnknown(object), w.p);
    object->close();
  }
  EXPECT_EQ(removals(), 1u);
  AcDbObject* object = nullptr;
  acdbOpenObject(object, id, AcDb::kForRead);
  EXPECT_EQ(AcAxGetOleLinkManager()->GetIUnknown(object), nullptr);
  object->close();
}

TEST_F(Destruction, FallsBackToANotifyOpenWhenTheObjectIsOpenForWrite) {
  AcDbObjectId id = addObject();
  // writer keeps the object open for write throughout the scope, yet destruction still records one
  // removal.
  OdDbObjectPtr writer = convertAdOc(id).safeOpenObject(OdDb::kForWrite);
  {
    CComPtr<IUnknown> w = makeWrapper<CTestLine>();
    CComQIPtr<IAcadBaseObject>(w)->BindObjectId(id, AcDbObjectId::kNull, nullptr);
  }
  EXPECT_EQ(removals(), 1u);
}

TEST_F(Destruction, SkipsTheLinkManagerWhenTheObjectCannotBeOpened) {
  AcDbObjectId id = addObject();
  // Opens for read and for notify both fail, and in that case no removal is recorded.
  HostDoubles::failOpen(AcDb::kForRead, static_cast<Acad::ErrorStatus>(85));
  HostDoubles::failOpen(AcDb::kForNotify, static_cast<Acad::ErrorStatus>(85));
  {
    CComPtr<IUnknown> w = makeWrapper<CTestLine>();
    CComQIPtr<IAcadBaseObject>(w)->BindObjectId(id, AcDbObjectId::kNull, nullptr);
  }
  EXPECT_EQ(removals(), 0u);
}

TEST_F(Destruction, ReleasesTheApplicationAndTheSinks) {
  CAxAcadObject* app = nullptr;
  CComPtr<IUnknown> appHolder = makeWrapper<CAxAcadObject>(&app);
  std::vector<std::string> log;
  auto* sink = new NotifySink(log);
  {
    CComPtr<IUnknown> w = makeWrapper<CTestLine>();
    CComQIPtr<IRetrieveApplication>(w)->SetApp(CComQIPtr<IDispatch>(appHolder));
    CComPtr<IConnectionPoint> point;
    CComQIPtr<IConnectionPointContainer>(w)->FindConnectionPoint(IID_IPropertyNotifySink, &point);
    DWORD cookie;
    point->Advise(static_cast<IPropertyNotifySink*>(sink), &cookie);
    // While advised, the connection point holds a second reference on the sink, and destroying the
    // wrapper gives it back.
    EXPECT_EQ(sink->refs(), 2u);
  }
  EXPECT_EQ(sink->refs(), 1u);
  sink->Release();
  EXPECT_EQ(app->m_dwRef, 1);  // only the holder's reference is left
}
}  // namespace
