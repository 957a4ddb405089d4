// The host object bridge and the wrappers that carry one: colours (with the true colour of entities, from this
// server and from elsewhere), documents, documents collection, preferences and layers.
#include "AcadAcCmColor.h"
#include "AcadHostLinked.h"
#include "AcadLayer.h"
#include "ComApi.h"
#include "DbLayerTable.h"
#include "EntityFixture.h"

namespace {

using Bridge = Drawing;

// Queries the wrapper for the bridge interface and records a non-fatal failure if it is refused,
// in which case the returned pointer is null.
CComPtr<IMvArxMorvBridge> bridgeOf(IUnknown* wrapper) {
  CComPtr<IMvArxMorvBridge> bridge;
  // Writing into bridge.p lets the reference added by QueryInterface become the one the CComPtr
  // later releases, with no extra AddRef.
  EXPECT_EQ(wrapper->QueryInterface(IID_IMvArxMorvBridge, reinterpret_cast<void**>(&bridge.p)), S_OK);
  return bridge;
}

// A host object counted by the test.
template <class I>
CComPtr<I> adopt(I* fresh) {
  // Attach takes over the creation reference without adding one. Counts read in a test therefore
  // include only the test's hold and whatever the bridge adds.
  CComPtr<I> p;
  p.Attach(fresh);
  return p;
}

// Reads the current count by taking and dropping one reference. Release returns the count after
// the drop, which equals the count before the AddRef: an object held twice answers 2.
ULONG refsOf(IUnknown* p) {
  p->AddRef();
  return p->Release();
}

TEST_F(Bridge, AnUnboundBridgeAnswersNoHostObjectAndABoundOneANewReferenceEachTime) {
  // An unbound documents bridge writes null and answers kAcAxNoHostObject, and a null out-pointer
  // gets E_POINTER. Once bound, each get hands out a new reference.
  CComPtr<IMvArxMorvBridge> bridge = bridgeOf(create(CLSID_AcadDocuments));
  // A non-null start value shows that the unbound get clears the out-pointer rather than leaving
  // it as it was.
  void* host = reinterpret_cast<void*>(1);
  EXPECT_EQ(bridge->GetHostObject(&host), kAcAxNoHostObject);
  EXPECT_EQ(host, nullptr);
  EXPECT_EQ(bridge->GetHostObject(nullptr), E_POINTER);
  CComPtr<MORV_AUTOMATION::IMorvDocuments> documents = adopt(MORV_AUTOMATION::newDocuments());
  ASSERT_EQ(bridge->SetHostObject(documents), S_OK);
  // Taken after binding, so it already counts the bridge's own reference. The two gets below must
  // each raise it by exactly one.
  const ULONG held = refsOf(documents);
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(bridge->GetHostObject(&first), S_OK);
  ASSERT_EQ(bridge->GetHostObject(&second), S_OK);
  EXPECT_EQ(first, static_cast<void*>(documents.p));
  // Two gets give held + 2. The caller owns both references, which the two Release calls below
  // give back.
  EXPECT_EQ(refsOf(documents), held + 2);
  static_cast<IUnknown*>(first)->Release();
  static_cast<IUnknown*>(second)->Release();
}

// Mended: the held object is let go only once its replacement is accepted.
TEST_F(Bridge, ARefusedReplacementKeepsTheHeldHostObject) {
  // A null object and an object lacking the documents interface are both refused, and the
  // documents bound first is still the one answered.
  CComPtr<IMvArxMorvBridge> bridge = bridgeOf(create(CLSID_AcadDocuments));
  CComPtr<MORV_AUTOMATION::IMorvDocuments> documents = adopt(MORV_AUTOMATION::newDocuments());
  ASSERT_EQ(bridge->SetHostObject(documents), S_OK);
  EXPECT_EQ(bridge->SetHostObject(nullptr), E_POINTER);
  // A layer does not answer the documents interface, so the bridge answers E_NOINTERFACE instead
  // of binding it.
  CComPtr<MORV_AUTOMATION::IMorvLayer> notADocuments = adopt(MORV_AUTOMATION::newLayer(db->getLayerZeroId()));
  EXPECT_EQ(bridge->SetHostObject(notADocuments), E_NOINTERFACE);
  CComPtr<IUnknown> held;
  // The get adds a reference into held.p, which the CComPtr releases at the end of the test.
  ASSERT_EQ(bridge->GetHostObject(reinterpret_cast<void**>(&held.p)), S_OK);
  EXPECT_EQ(held.p, static_cast<IUnknown*>(documents.p));
}

TEST_F(Bridge, AFreshBridgeRefusingAnObjectStaysUnbound) {
  // A preferences bridge that has never been bound refuses a layer and still answers no host
  // object.
  CComPtr<IMvArxMorvBridge> bridge = bridgeOf(create(CLSID_AcadPreferences));
  CComPtr<MORV_AUTOMATION::IMorvLayer> layer = adopt(MORV_AUTOMATION::newLayer(db->getLayerZeroId()));
  EXPECT_EQ(bridge->SetHostObject(layer), E_NOINTERFACE);
  void* host = nullptr;
  EXPECT_EQ(bridge->GetHostObject(&host), kAcAxNoHostObject);
}

// Mended: setting the object already held cannot drop its last reference before it is queried.
TEST_F(Bridge, SettingTheHeldObjectAgainKeepsItAlive) {
  CComPtr<IMvArxMorvBridge> bridge = bridgeOf(create(CLSID_AcadPreferences));
  // The raw pointer carries the creation reference; binding adds the bridge's own.
  MORV_AUTOMATION::IMorvApplicationPreferences* preferences = MORV_AUTOMATION::newPreferences();
  ASSERT_EQ(bridge->SetHostObject(preferences), S_OK);
  preferences->Release();  // the bridge holds the only reference now
  CComPtr<IUnknown> held;
  ASSERT_EQ(bridge->GetHostObject(reinterpret_cast<void**>(&held.p)), S_OK);
  // Detaching and releasing drops the reference the get added, so the object is held only by the
  // bridge when it is passed back.
  IUnknown* raw = held.Detach();
  raw->Release();
  // The object being set is the one already held, with a single reference between them. The bridge
  // must hold it anew before letting the old hold go.
  EXPECT_EQ(bridge->SetHostObject(raw), S_OK);
  // Exactly one reference remains, the bridge's: the second set neither kept an extra hold nor
  // dropped its own.
  EXPECT_EQ(refsOf(raw), 1u);
}

// ---- colours

TEST_F(Bridge, AColourMadeByClassIdAnswersEveryMemberWithAPointerErrorUntilBound) {
  // Created by class id, the colour wrapper has no host colour to forward to, so every member
  // answers E_POINTER.
  CComPtr<IUnknown> unk = create(CLSID_AcadAcCmColor);
  CComQIPtr<IAcadAcCmColor> color(unk);
  ASSERT_TRUE(color);
  LONG value = 0;
  AcColorMethod method{};
  CComBSTR name;
  EXPECT_EQ(color->get_EntityColor(&value), E_POINTER);
  EXPECT_EQ(color->put_EntityColor(0), E_POINTER);
  EXPECT_EQ(color->get_ColorName(&name.m_str), E_POINTER);
  EXPECT_EQ(color->SetRGB(1, 2, 3), E_POINTER);
  EXPECT_EQ(color->get_ColorMethod(&method), E_POINTER);
  EXPECT_EQ(color->Delete(), E_POINTER);
  CComQIPtr<ISupportErrorInfo> errors(unk);
  // Error info is declared for the colour interface only; IDispatch gets S_FALSE.
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IAcadAcCmColor), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  CComPtr<MORV_AUTOMATION::IAcadAcCmColor> host = adopt(MORV_AUTOMATION::newColor());
  // Once bound, members forward to the host colour. SetRGB(1, 2, 3) is read back from the host as
  // a packed value whose low three bytes are 01, 02 and 03.
  ASSERT_EQ(bridgeOf(unk)->SetHostObject(host), S_OK);
  ASSERT_EQ(color->SetRGB(1, 2, 3), S_OK);
  ASSERT_EQ(host->get_EntityColor(&value), S_OK);
  EXPECT_EQ(static_cast<uint32_t>(value), 0xC2010203u);
  EXPECT_EQ(color->SetRGB(300, 0, 0), E_INVALIDARG);  // the host's answer
}

// A colour object of another server: only IAcadAcCmColor, with a colour and names of its own.
class ForeignColor : public NotImplemented<IAcadAcCmColor, IDispatchImpl<IAcadAcCmColor, &IID_IAcadAcCmColor, &LIBID_AutoCAD>> {
 public:
  // Answers IUnknown, IDispatch and the colour interface and refuses every other interface, the
  // bridge included, so the line cannot take its host colour directly.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid != IID_IUnknown && riid != IID_IDispatch && riid != IID_IAcadAcCmColor) return (*ppv = nullptr), E_NOINTERFACE;
    *ppv = static_cast<IAcadAcCmColor*>(this);
    AddRef();
    return S_OK;
  }
  // The counts never delete: the object lives on the test's stack, and refs lets a test check that
  // the copy gave back every reference it took.
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  // The packed value is written even when colorResult is a failure, so a test can fail this step
  // alone.
  HRESULT get_EntityColor(LONG* v) override {
    *v = static_cast<LONG>(0xC2102030u);
    return colorResult;
  }
  HRESULT get_ColorName(BSTR* n) override {
    *n = SysAllocString(L"Moss");
    return S_OK;
  }
  HRESULT get_BookName(BSTR* n) override {
    *n = SysAllocString(L"Greens");
    return S_OK;
  }
  // Starts at 1 for the stack owner, so a balanced copy leaves it at 1.
  ULONG refs = 1;
  HRESULT colorResult = S_OK;
};

// Each test starts with one line in the drawing and its wrapper.
class TrueColor : public Drawing {
 protected:
  void SetUp() override {
    Drawing::SetUp();
    lineId = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
    line = wrapperOf<IAcadLine>(lineId);
  }
  // Reopens the line each time, so the colour read is what the drawing holds after a put.
  OdCmColor colorOfLine() { return readLine(lineId)->color(); }
  AcDbObjectId lineId;
  CComPtr<IAcadLine> line;
};

// Each get makes a new wrapper, hence two different pointers, bound to a new host colour. A new
// line's colour reads as by layer.
TEST_F(TrueColor, AGetAnswersAColourOfThisServerOverANewHostColour) {
  CComPtr<IAcadAcCmColor> first, second;
  ASSERT_EQ(line->get_TrueColor(&first.p), S_OK);
  ASSERT_EQ(line->get_TrueColor(&second.p), S_OK);
  EXPECT_NE(first.p, second.p);
  CComPtr<MORV_AUTOMATION::IAcadAcCmColor> host;
  // The get succeeding shows that the returned wrapper is already bound.
  ASSERT_EQ(bridgeOf(first)->GetHostObject(reinterpret_cast<void**>(&host.p)), S_OK);
  LONG packed = 0;
  ASSERT_EQ(first->get_EntityColor(&packed), S_OK);
  EXPECT_EQ(static_cast<uint32_t>(packed), 0xC0000000u);  // by layer
}

TEST_F(TrueColor, AColourOfThisServerHandsItsHostColourToTheLibrary) {
  CComPtr<IAcadAcCmColor> color;
  ASSERT_EQ(line->get_TrueColor(&color.p), S_OK);
  ASSERT_EQ(color->SetRGB(200, 100, 50), S_OK);
  CComBSTR name(L"Clay"), book(L"Earth");
  ASSERT_EQ(color->SetNames(name, book), S_OK);
  // With the host colour class unregistered, creating a new host colour would fail. The put
  // succeeding shows the line used the wrapper's own host colour taken through its bridge.
  OleRegistry::unregisterClass(MORV_AUTOMATION::CLSID_AcadAcCmColor);  // no copy is made
  const HRESULT hr = line->put_TrueColor(color);
  // Registered again before the asserts, so a failed assert cannot leave the class unregistered
  // for later tests.
  OleRegistry::registerInprocServer(MORV_AUTOMATION::CLSID_AcadAcCmColor, MORV_AUTOMATION::DllGetClassObject);
  ASSERT_EQ(hr, S_OK);
  // The RGB and the book name set through the wrapper reach the drawing's line.
  EXPECT_EQ(colorOfLine().entityColor(), OdCmEntityColor(200, 100, 50));
  EXPECT_EQ(colorOfLine().bookName(), OdString(L"Earth"));
}

TEST_F(TrueColor, AForeignColourIsCopiedColourAndBothNamesIntoANewHostColour) {
  ForeignColor foreign;
  // A colour without the bridge is read member by member into a new host colour. refs back at 1
  // shows that every reference taken during the copy was released.
  ASSERT_EQ(line->put_TrueColor(&foreign), S_OK);
  const OdCmColor color = colorOfLine();
  // The packed value from get_EntityColor arrives as RGB 0x10, 0x20, 0x30.
  EXPECT_EQ(color.entityColor(), OdCmEntityColor(0x10, 0x20, 0x30));
  EXPECT_EQ(color.colorName(), OdString(L"Moss"));
  EXPECT_EQ(color.bookName(), OdString(L"Greens"));
  EXPECT_EQ(foreign.refs, 1u);
}

TEST_F(TrueColor, TheFirstFailingStepOfTheCopyIsAnswered) {
  ForeignColor foreign;
  // The copy stops at the colour read and returns that step's HRESULT unchanged.
  foreign.colorResult = static_cast<HRESULT>(0x80AB0001u);
  EXPECT_EQ(line->put_TrueColor(&foreign), static_cast<HRESULT>(0x80AB0001u));
  // With the colour read passing, the next step, creating a host colour, fails with the registry
  // error while the class is unregistered.
  OleRegistry::unregisterClass(MORV_AUTOMATION::CLSID_AcadAcCmColor);
  foreign.colorResult = S_OK;
  const HRESULT hr = line->put_TrueColor(&foreign);
  OleRegistry::registerInprocServer(MORV_AUTOMATION::CLSID_AcadAcCmColor, MORV_AUTOMATION::DllGetClassObject);
  EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
  // Neither failed put changed the line, which keeps its by-layer colour.
  EXPECT_TRUE(colorOfLine().isByLayer());
  // A null colour is refused before any step of the copy.
  EXPECT_EQ(line->put_TrueColor(nullptr), E_POINTER);
}

TEST_F(TrueColor, AnUnboundColourOfThisServerFailsAsItsMembersDo) {
  // An unbound colour of this server is not copied as a foreign one; the put gives the same
  // E_POINTER its members give.
  CComQIPtr<IAcadAcCmColor> unbound(create(CLSID_AcadAcCmColor));
  EXPECT_EQ(line->put_TrueColor(unbound), E_POINTER);
}

// ---- documents, documents collection, preferences

TEST_F(Bridge, ABoundDocumentImplementsNoneOfItsMembers) {
  // A document bound to a host document still answers E_NOTIMPL to every member, whether inherited
  // or its own.
  CComPtr<IUnknown> unk = create(CLSID_AcadDocument);
  CComPtr<MORV_AUTOMATION::IMorvDocument> host = adopt(MORV_AUTOMATION::newDocument(HostDoubles::addDocument(db.get())));
  ASSERT_EQ(bridgeOf(unk)->SetHostObject(host), S_OK);
  CComQIPtr<IAcadDocument> document(unk);
  ASSERT_TRUE(document);
  EXPECT_EQ(document->Member7(), E_NOTIMPL);   // inherited from IAcadDatabase
  EXPECT_EQ(document->Member35(), E_NOTIMPL);  // its own
  CComQIPtr<IAcadBaseDatabase> base(unk);
  ASSERT_TRUE(base);
  // The non-null start value shows that GetDatabase writes null while answering S_OK.
  AcDbDatabase* held = reinterpret_cast<AcDbDatabase*>(1);
  ASSERT_EQ(base->GetDatabase(&held), S_OK);
  EXPECT_EQ(held, nullptr);
  CComQIPtr<IRetrieveApplication> retrieve(unk);
  EXPECT_TRUE(retrieve);
}

// One co-class per case: the interfaces QueryInterface must answer and those it must refuse.
struct QueryCase {
  const char* label;
  const CLSID* clsid;
  std::vector<IID> answered;
  std::vector<IID> refused;
};

// Makes gtest print the label of a failing case instead of raw bytes.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.label; }

class HostLinkedQuery : public Drawing, public testing::WithParamInterface<QueryCase> {};

TEST_P(HostLinkedQuery, AnswersItsOwnInterfacesOnly) {
  // Each wrapper is created unbound by class id. Every answered IID must give S_OK and every
  // refused one E_NOINTERFACE.
  CComPtr<IUnknown> unk = create(*GetParam().clsid);
  for (const IID& iid : GetParam().answered) {
    CComPtr<IUnknown> got;
    EXPECT_EQ(unk->QueryInterface(iid, reinterpret_cast<void**>(&got.p)), S_OK);
  }
  for (const IID& iid : GetParam().refused) {
    CComPtr<IUnknown> got;
    EXPECT_EQ(unk->QueryInterface(iid, reinterpret_cast<void**>(&got.p)), E_NOINTERFACE);
  }
}

// The label also names each instantiated test, so labels must be unique and valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    Table, HostLinkedQuery,
    testing::Values(
        QueryCase{"Document", &CLSID_AcadDocument,
                  {IID_IAcadBaseDatabase, IID_IAcadDocument, IID_IDispatch, IID_IRetrieveApplication, IID_IMvArxMorvBridge},
                  {IID_IAcadDatabase, IID_ISupportErrorInfo}},
        QueryCase{"Documents", &CLSID_AcadDocuments,
                  {IID_IAcadDocuments, IID_IDispatch, IID_IRetrieveApplication, IID_IMvArxMorvBridge},
                  {IID_IAcadBaseDatabase}},
        QueryCase{"Preferences", &CLSID_AcadPreferences,
                  {IID_IAcadPreferences, IID_IDispatch, IID_IRetrieveApplication, IID_IMvArxMorvBridge},
                  {IID_ISupportErrorInfo}},
        QueryCase{"Colour", &CLSID_AcadAcCmColor,
                  {IID_IAcadAcCmColor, IID_IDispatch, IID_IMvArxMorvBridge, IID_ISupportErrorInfo},
                  {IID_IRetrieveApplication}},
        QueryCase{"Layer", &CLSID_AcadLayer,
                  {IID_IAcadLayer, IID_IAcadObject, IID_IDispatch, IID_ISupportErrorInfo, IID_IAcadBaseObject,
                   IID_IRetrieveApplication, IID_IMvArxMorvBridge, IID_IConnectionPointContainer},
                  {IID_IAcadEntity}}),
    [](const testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.label); });

// ---- layers

TEST_F(Bridge, ALayerWrapperAnswersTheSharedMembersForItsRecordAndNoneOfItsOwn) {
  // The wrapper is made from layer zero's record id, so it arrives already bound to that record.
  AcDbObjectId layerId = convertAdOc(db->getLayerZeroId());
  CComPtr<IUnknown> unk;
  ASSERT_EQ(AcAxGetIUnknownOfObject(&unk.p, layerId, nullptr), S_OK);
  CComQIPtr<IAcadLayer> layer(unk);
  ASSERT_TRUE(layer);
  CComBSTR objectName, handle, name;
  ASSERT_EQ(layer->get_ObjectName(&objectName.m_str), S_OK);
  EXPECT_STREQ(objectName.m_str, L"AcDbLayerTableRecord");
  ASSERT_EQ(layer->get_Handle(&handle.m_str), S_OK);
  // The handle is the record's handle as text.
  EXPECT_STREQ(handle.m_str, convertAdOc(layerId).getHandle().ascii().c_str());
  LONG_PTR owner = 0;
  ASSERT_EQ(layer->get_OwnerID(&owner), S_OK);
  // The owner id is the layer table's id value carried in a LONG_PTR.
  EXPECT_EQ(static_cast<OdUInt64>(owner), db->getLayerTableId().value());
  // The members the layer interface adds answer E_NOTIMPL even though the wrapper is bound.
  EXPECT_EQ(layer->get_Name(&name.m_str), E_NOTIMPL);
  VARIANT_BOOL on = VARIANT_FALSE;
  EXPECT_EQ(layer->get_LayerOn(&on), E_NOTIMPL);
  CComQIPtr<ISupportErrorInfo> errors(unk);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IAcadLayer), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IAcadObject), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IAcadEntity), S_FALSE);
  void* host = nullptr;
  EXPECT_EQ(bridgeOf(unk)->GetHostObject(&host), kAcAxNoHostObject);  // set only by the host
}

TEST_F(Bridge, ALayerWrapperCannotMakeItsRecord) {
  // Binding with a null id asks the wrapper to make a record under the layer table, which a layer
  // wrapper answers with E_NOTIMPL. GetClassId still answers the layer co-class.
  CComPtr<IUnknown> unk = create(CLSID_AcadLayer);
  CComQIPtr<IAcadBaseObject> base(unk);
  AcDbObjectId none;
  EXPECT_EQ(base->BindObjectId(none, convertAdOc(db->getLayerTableId()), nullptr), E_NOTIMPL);
  CLSID clsid = GUID_NULL;
  ASSERT_EQ(base->GetClassId(clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_AcadLayer);
}

}  // namespace
