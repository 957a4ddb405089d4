// The Application object: each member against a recording host application (slot, arguments, answer), the
// unbridged object, the wrapped documents and preferences, objects by ProgID, zooming and refreshing the
// active viewport, and the exported AcadGetIDispatch.
#include <cmath>
#include <functional>
#include <limits>

#include "AbstractViewPE.h"
#include "ApplicationFixture.h"
#include "ComApi.h"
#include "DbLine.h"
#include "OleFaults.h"

namespace {

constexpr HRESULT kForced = MAKE_HRESULT_U(0x80049999u);
constexpr HRESULT kCancelled = MAKE_HRESULT_U(0x800704C7u);
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct SlotCase {
  const char* label;
  int slot;
  const char* args;
  std::function<HRESULT(IAcadApplication*)> call;
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.label; }

// Calls with out values that are freed afterwards.
template <class T>
HRESULT withOut(HRESULT (IAcadApplication::*member)(T*), IAcadApplication* app) {
  T value{};
  const HRESULT hr = (app->*member)(&value);
  if constexpr (std::is_same_v<T, BSTR>) SysFreeString(value);
  else if constexpr (std::is_same_v<T, VARIANT>) VariantClear(&value);
  else if constexpr (std::is_pointer_v<T>) {
    if (value) value->Release();
  }
  return hr;
}

const SlotCase kSlots[] = {
    {"VisibleGet", 32, "out", [](auto* a) { return withOut(&IAcadApplication::get_Visible, a); }},
    {"VisiblePut", 33, "0", [](auto* a) { return a->put_Visible(VARIANT_FALSE); }},
    {"Name", 21, "out", [](auto* a) { return withOut(&IAcadApplication::get_Name, a); }},
    {"Caption", 9, "out", [](auto* a) { return withOut(&IAcadApplication::get_Caption, a); }},
    {"ActiveDocumentGet", 7, "out", [](auto* a) { return withOut(&IAcadApplication::get_ActiveDocument, a); }},
    {"FullName", 13, "out", [](auto* a) { return withOut(&IAcadApplication::get_FullName, a); }},
    {"HeightGet", 14, "out", [](auto* a) { return withOut(&IAcadApplication::get_Height, a); }},
    {"HeightPut", 15, "300", [](auto* a) { return a->put_Height(300); }},
    {"WindowLeftGet", 18, "out", [](auto* a) { return withOut(&IAcadApplication::get_WindowLeft, a); }},
    {"WindowLeftPut", 19, "-20", [](auto* a) { return a->put_WindowLeft(-20); }},
    {"Path", 23, "out", [](auto* a) { return withOut(&IAcadApplication::get_Path, a); }},
    {"LocaleId", 16, "out", [](auto* a) { return withOut(&IAcadApplication::get_LocaleId, a); }},
    {"WindowTopGet", 28, "out", [](auto* a) { return withOut(&IAcadApplication::get_WindowTop, a); }},
    {"WindowTopPut", 29, "40", [](auto* a) { return a->put_WindowTop(40); }},
    {"Version", 31, "out", [](auto* a) { return withOut(&IAcadApplication::get_Version, a); }},
    {"WidthGet", 34, "out", [](auto* a) { return withOut(&IAcadApplication::get_Width, a); }},
    {"WidthPut", 35, "640", [](auto* a) { return a->put_Width(640); }},
    {"Preferences", 25, "out", [](auto* a) { return withOut(&IAcadApplication::get_Preferences, a); }},
    {"ListArx", 47, "out", [](auto* a) { return withOut(&IAcadApplication::ListArx, a); }},
    {"LoadArx", 48, "\"TD_DynBlocks\"", [](auto* a) { return a->LoadArx(CComBSTR(L"TD_DynBlocks")); }},
    {"UnloadArx", 49, "\"TD_DynBlocks\"", [](auto* a) { return a->UnloadArx(CComBSTR(L"TD_DynBlocks")); }},
    {"Quit", 46, "", [](auto* a) { return a->Quit(); }},
    {"Documents", 12, "out", [](auto* a) { return withOut(&IAcadApplication::get_Documents, a); }},
    {"ZoomExtents", 56, "", [](auto* a) { return a->ZoomExtents(); }},
    {"ZoomAll", 60, "", [](auto* a) { return a->ZoomAll(); }},
    {"ZoomPickWindow", 59, "", [](auto* a) { return a->ZoomPickWindow(); }},
};

class ApplicationSlot : public HostApplication, public testing::WithParamInterface<SlotCase> {};

TEST_P(ApplicationSlot, ReachesItsHostSlotWithItsArgumentsAndAnswersTheHostsResult) {
  const SlotCase& c = GetParam();
  CComPtr<IAcadApplication> app = makeApplication();
  HostDoubles::setApplicationSlotResult(c.slot, kForced);
  EXPECT_EQ(c.call(app), kForced);
  ASSERT_EQ(HostDoubles::applicationCalls().size(), 1u);
  EXPECT_EQ(HostDoubles::applicationCalls()[0].slot, c.slot);
  EXPECT_EQ(HostDoubles::applicationCalls()[0].args, c.args);
}

TEST_P(ApplicationSlot, AnswersTheMissingHostObjectWhenUnbridged) {
  const SlotCase& c = GetParam();
  HostDoubles::setApplication(nullptr);
  CComPtr<IAcadApplication> app = makeApplication();
  const HRESULT expected = std::string(c.label) == "ZoomPickWindow" ? E_INVALIDARG : kAcAxNoHostObject;
  EXPECT_EQ(c.call(app), expected);
  EXPECT_TRUE(HostDoubles::applicationCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(Members, ApplicationSlot, testing::ValuesIn(kSlots),
                         [](const auto& info) { return std::string(info.param.label); });

using Application = HostApplication;

TEST_F(Application, IntegerGettersWriteZeroAndAnswerTheHostsFailure) {
  CComPtr<IAcadApplication> app = makeApplication();
  const std::pair<int, HRESULT (IAcadApplication::*)(INT*)> getters[] = {
      {14, &IAcadApplication::get_Height},
      {34, &IAcadApplication::get_Width},
      {18, &IAcadApplication::get_WindowLeft},  // mended: it answered S_OK whatever the host said
      {28, &IAcadApplication::get_WindowTop}};
  for (const auto& [slot, getter] : getters) {
    HostDoubles::setApplicationSlotResult(slot, kForced);
    INT value = 77;
    EXPECT_EQ((app->*getter)(&value), kForced) << slot;
    EXPECT_EQ(value, 0) << slot;
    EXPECT_EQ((app->*getter)(nullptr), E_POINTER) << slot;
  }
}

TEST_F(Application, TheHostKeepsNameWindowAndVisibility) {
  CComPtr<IAcadApplication> app = makeApplication();
  CComBSTR name, version, path, full;
  ASSERT_EQ(app->get_Name(&name), S_OK);
  EXPECT_EQ(std::wstring(name), L"Morvane");
  ASSERT_EQ(app->get_Version(&version), S_OK);
  EXPECT_FALSE(std::wstring(version).empty());
  ASSERT_EQ(app->get_Path(&path), S_OK);
  ASSERT_EQ(app->get_FullName(&full), S_OK);
  EXPECT_EQ(std::wstring(full).rfind(std::wstring(path), 0), 0u);
  EXPECT_EQ(std::wstring(path).back(), L'/');
  LONG lcid = 0;
  ASSERT_EQ(app->get_LocaleId(&lcid), S_OK);
  EXPECT_EQ(lcid, 1033);
  ASSERT_EQ(app->put_Height(300), S_OK);
  ASSERT_EQ(app->put_WindowLeft(-20), S_OK);
  EXPECT_EQ(app->put_Width(0), E_INVALIDARG);
  INT height = 0, left = 0, width = 0;
  app->get_Height(&height);
  app->get_WindowLeft(&left);
  app->get_Width(&width);
  EXPECT_EQ(height, 300);
  EXPECT_EQ(left, -20);
  EXPECT_EQ(width, 1280);
  VARIANT_BOOL visible = 0;
  ASSERT_EQ(app->put_Visible(VARIANT_FALSE), S_OK);
  app->get_Visible(&visible);
  EXPECT_EQ(visible, VARIANT_FALSE);
  EXPECT_FALSE(HostDoubles::quitRequested());
  ASSERT_EQ(app->Quit(), S_OK);
  EXPECT_TRUE(HostDoubles::quitRequested());
}

std::vector<std::wstring> listed(IAcadApplication* app) {
  Var list;
  EXPECT_EQ(app->ListArx(&list.v), S_OK);
  std::vector<std::wstring> names;
  if (list.v.vt != (VT_ARRAY | VT_BSTR)) return names;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.v.parray, 1, &lower);
  SafeArrayGetUBound(list.v.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    BSTR name = nullptr;
    SafeArrayGetElement(list.v.parray, &i, &name);
    names.push_back(name ? name : L"");
    SysFreeString(name);
  }
  return names;
}

TEST_F(Application, ModulesAreListedLoadedAndUnloadedByTheLinker) {
  CComPtr<IAcadApplication> app = makeApplication();
  const auto has = [&](const wchar_t* name) {
    const auto names = listed(app);
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  ASSERT_EQ(app->LoadArx(CComBSTR(L"TD_DynBlocks")), S_OK);
  EXPECT_TRUE(has(L"TD_DynBlocks"));
  EXPECT_EQ(app->LoadArx(CComBSTR(L"NoSuchModule")), MAKE_HRESULT_U(0x8007007Eu));
  EXPECT_FALSE(has(L"NoSuchModule"));
  EXPECT_EQ(app->LoadArx(nullptr), E_INVALIDARG);
  ASSERT_EQ(app->UnloadArx(CComBSTR(L"TD_DynBlocks")), S_OK);
  EXPECT_FALSE(has(L"TD_DynBlocks"));
  EXPECT_EQ(app->UnloadArx(CComBSTR(L"TD_DynBlocks")), MAKE_HRESULT_U(0x8007007Eu));
  EXPECT_EQ(app->ListArx(nullptr), E_POINTER);
}

TEST_F(Application, AnswersItselfAndOnlyItsThreeInterfaces) {
  CComPtr<IAcadApplication> app = makeApplication();
  CComPtr<IAcadApplication> self;
  ASSERT_EQ(app->get_Application(&self.p), S_OK);
  EXPECT_EQ(self.p, app.p);
  EXPECT_EQ(app->get_Application(nullptr), E_POINTER);
  for (const IID* iid : {&IID_IAcadApplication, &IID_IDispatch, &IID_IMvArxMorvBridge, &IID_IUnknown}) {
    CComPtr<IUnknown> asked;
    EXPECT_EQ(app->QueryInterface(*iid, reinterpret_cast<void**>(&asked.p)), S_OK);
  }
  for (const IID* iid : {&IID_IAcadObject, &IID_IAcadBaseObject, &IID_IRetrieveApplication, &IID_ISupportErrorInfo}) {
    CComPtr<IUnknown> asked;
    EXPECT_EQ(app->QueryInterface(*iid, reinterpret_cast<void**>(&asked.p)), E_NOINTERFACE);
  }
  // Members the application leaves out answer E_NOTIMPL, bridged or not.
  VARIANT_BOOL status = 0;
  EXPECT_EQ(app->get_StatusId(nullptr, &status), E_NOTIMPL);
  EXPECT_EQ(app->Eval(CComBSTR(L"1")), E_NOTIMPL);
  EXPECT_EQ(app->ZoomScaled(2.0, AcZoomScaleType(0)), E_NOTIMPL);
  CComPtr<IAcadState> state;
  EXPECT_EQ(app->GetAcadState(&state.p), E_NOTIMPL);
  HostDoubles::setApplication(nullptr);
  CComPtr<IAcadApplication> unbridged = makeApplication();
  EXPECT_EQ(unbridged->ZoomScaled(2.0, AcZoomScaleType(0)), kAcAxNoHostObject);
  CComPtr<IAcadState> noState;
  EXPECT_EQ(unbridged->GetAcadState(&noState.p), E_INVALIDARG);
  CComPtr<IAcadApplication> unbridgedSelf;
  EXPECT_EQ(unbridged->get_Application(&unbridgedSelf.p), S_OK);
  EXPECT_EQ(unbridgedSelf.p, unbridged.p);
}

TEST_F(Application, DocumentsAndPreferencesAreNewWrappersOverTheHostsObjects) {
  CComPtr<IAcadApplication> app = makeApplication();
  CComPtr<IAcadDocuments> first, second;
  ASSERT_EQ(app->get_Documents(&first.p), S_OK);
  ASSERT_EQ(app->get_Documents(&second.p), S_OK);
  EXPECT_NE(first.p, second.p);
  CComQIPtr<IMvArxMorvBridge> bridge(first);
  ASSERT_TRUE(bridge);
  CComPtr<IUnknown> host;
  EXPECT_EQ(bridge->GetHostObject(reinterpret_cast<void**>(&host.p)), S_OK);
  CComPtr<IAcadPreferences> preferences;
  EXPECT_EQ(app->get_Preferences(&preferences.p), S_OK);
  EXPECT_EQ(app->get_Preferences(nullptr), E_POINTER);
  CComPtr<IAcadDocument> active;
  ASSERT_EQ(app->get_ActiveDocument(&active.p), S_OK);
  ASSERT_TRUE(active);
  // A host refusal reaches the caller, and no wrapper is left.
  HostDoubles::setApplicationSlotResult(12, kForced);
  CComPtr<IAcadDocuments> none;
  EXPECT_EQ(app->get_Documents(&none.p), kForced);
  EXPECT_EQ(none.p, nullptr);
}

// An automation document of another server: it has no host object bridge.
class ForeignDocument : public NotImplemented<IAcadDocument, CountedObject<IAcadDocument>> {
 public:
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

TEST_F(Application, ActiveDocumentPutTakesOnlyBridgedHostDocuments) {
  CComPtr<IAcadApplication> app = makeApplication();
  OdDbDatabasePtr other = OdDbDatabase::createObject();
  MvApDocument* second = HostDoubles::addDocument(other.get());
  CComPtr<IAcadDocument> wrapped;
  MORV_AUTOMATION::IMorvDocument* host = MORV_AUTOMATION::newDocument(second);
  ASSERT_EQ(AcAxNewBridged<CAxAcadDocument>(host, IID_IAcadDocument, reinterpret_cast<void**>(&wrapped.p)), S_OK);
  host->Release();
  CComPtr<IAcadDocument> foreign(new ForeignDocument());
  foreign.p->Release();
  CComPtr<IAcadDocument> unbridged = CComQIPtr<IAcadDocument>(create(CLSID_AcadDocument));
  EXPECT_EQ(app->put_ActiveDocument(nullptr), E_INVALIDARG);
  EXPECT_EQ(app->put_ActiveDocument(foreign), E_NOINTERFACE);
  EXPECT_EQ(app->put_ActiveDocument(unbridged), kAcAxNoHostObject);
  EXPECT_EQ(mvDocManagerPtr()->curDocument(), document);
  ASSERT_EQ(app->put_ActiveDocument(wrapped), S_OK);
  EXPECT_EQ(mvDocManagerPtr()->curDocument(), second);
  ASSERT_FALSE(HostDoubles::applicationCalls().empty());
  EXPECT_EQ(HostDoubles::applicationCalls().back().slot, 55);
  HostDoubles::setApplication(nullptr);
  EXPECT_EQ(makeApplication()->put_ActiveDocument(wrapped), kAcAxNoHostObject);
}

TEST_F(Application, GetInterfaceObjectMakesObjectsByProgIdWithOrWithoutAHost) {
  for (bool bridged : {true, false}) {
    if (!bridged) HostDoubles::setApplication(nullptr);
    CComPtr<IAcadApplication> app = makeApplication();
    CComPtr<IDispatch> color;
    ASSERT_EQ(app->GetInterfaceObject(CComBSTR(MORV_AUTOMATION::kColorProgId), &color.p), S_OK);
    CComPtr<MORV_AUTOMATION::IAcadAcCmColor> asColor;
    ASSERT_EQ(color->QueryInterface(MORV_AUTOMATION::IID_IAcadAcCmColor, reinterpret_cast<void**>(&asColor.p)), S_OK);
    ASSERT_EQ(asColor->SetRGB(10, 20, 30), S_OK);
    LONG green = 0;
    asColor->get_Green(&green);
    EXPECT_EQ(green, 20);
    CComPtr<IDispatch> none;
    EXPECT_EQ(app->GetInterfaceObject(CComBSTR(L"No.Such.Class"), &none.p), CO_E_CLASSSTRING);
    EXPECT_EQ(none.p, nullptr);
    EXPECT_EQ(app->GetInterfaceObject(nullptr, &none.p), E_INVALIDARG);
    EXPECT_EQ(app->GetInterfaceObject(CComBSTR(MORV_AUTOMATION::kColorProgId), nullptr), E_POINTER);
  }
}

// ---- zooming

struct View {
  OdGePoint3d target;
  double height;
};

View currentView() {
  OdDbViewportPtr vp = OdDbViewport::cast(mvedActiveViewportId().safeOpenObject().get());
  return {vp->viewTarget(), vp->viewHeight()};
}

bool sameView(const View& a, const View& b) {
  return a.target.isEqualTo(b.target) && std::abs(a.height - b.height) < 1e-9;
}

enum class Params { Four, Three, TwoD, NotDoubles, MismatchedType, LowerBoundOne, ByReference, NestedReference,
                    NullReference, NotAnArray };

struct ZoomCase {
  const char* label;
  INT type;
  std::vector<double> p;
  Params shape;
  HRESULT expected;
  bool changes;                  // the view changes
  OdGePoint3d target{};          // when given a height
  double height = 0;
};

void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.label; }

class ApplicationZoom : public HostApplication, public testing::WithParamInterface<ZoomCase> {};

TEST_P(ApplicationZoom, ChangesTheViewAsItsTypeSaysOrLeavesIt) {
  const ZoomCase& c = GetParam();
  addLine(OdGePoint3d(100, 100, 0), OdGePoint3d(140, 120, 0));
  HostDoubles::queuePickWindow(OdGePoint3d(0, 0, 0), OdGePoint3d(32, 18, 0));
  CComPtr<IAcadApplication> app = makeApplication();
  const View before = currentView();
  Var given;
  SAFEARRAY* array = nullptr;
  switch (c.shape) {
    case Params::TwoD: given.v = doubles(c.p, 2); break;
    case Params::LowerBoundOne: given.v.vt = VT_ARRAY | VT_R8; given.v.parray = doubleArray(c.p, 1); break;
    case Params::NotAnArray: given.v.vt = VT_R8; given.v.dblVal = 1; break;
    default: given.v = doubles(c.p); break;
  }
  if (c.shape == Params::NotDoubles) {
    SafeArrayDestroy(given.v.parray);
    SAFEARRAYBOUND bound = {4, 0};
    given.v.vt = VT_ARRAY | VT_I4;
    given.v.parray = SafeArrayCreate(VT_I4, 1, &bound);
  }
  if (c.shape == Params::MismatchedType) given.v.parray->fFeatures = 0;  // no element type recorded
  array = given.v.vt & VT_ARRAY ? given.v.parray : nullptr;
  VARIANT ref, refRef;
  VariantInit(&ref);
  VariantInit(&refRef);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = c.shape == Params::NullReference ? nullptr : &given.v;
  refRef.vt = VT_BYREF | VT_VARIANT;
  refRef.pvarVal = &ref;
  VARIANT* passed = c.shape == Params::ByReference || c.shape == Params::NullReference ? &ref
                    : c.shape == Params::NestedReference                                ? &refRef
                                                                                        : &given.v;
  EXPECT_EQ(app->Zoom(c.type, passed), c.expected);
  const View after = currentView();
  EXPECT_EQ(!sameView(before, after), c.changes);
  if (c.height > 0) {
    EXPECT_TRUE(after.target.isEqualTo(c.target)) << after.target.x << ", " << after.target.y;
    EXPECT_NEAR(after.height, c.height, 1e-9);
  }
  // The caller's array is used in place and left unlocked.
  if (array) {
    EXPECT_EQ(array->cLocks, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationZoom,
    testing::Values(
        ZoomCase{"CenterType0", 0, {10, 20, 0, 50}, Params::Four, S_OK, true, OdGePoint3d(10, 20, 0), 50},
        ZoomCase{"CenterByReference", 0, {10, 20, 0, 50}, Params::ByReference, S_OK, true, OdGePoint3d(10, 20, 0), 50},
        ZoomCase{"ExtentsType1", 1, {0, 0, 0, 0}, Params::Four, S_OK, true, OdGePoint3d(120, 110, 0), 40 * 1.02 * 9 / 16},
        ZoomCase{"AllType2", 2, {0, 0, 0, 0}, Params::Four, S_OK, true},
        ZoomCase{"ScaledType3", 3, {2, 1, 0, 0}, Params::Four, E_NOTIMPL, false},
        ZoomCase{"PickWindowType4", 4, {0, 0, 0, 0}, Params::Four, S_OK, true, OdGePoint3d(16, 9, 0), 18 * 1.02},
        ZoomCase{"WindowType5", 5, {0, 0, 32, 18}, Params::Four, S_OK, true, OdGePoint3d(16, 9, 0), 18 * 1.02},
        ZoomCase{"PreviousType6WithoutOne", 6, {0, 0, 0, 0}, Params::Four, S_OK, false},
        ZoomCase{"UnknownType7", 7, {0, 0, 0, 1}, Params::Four, E_INVALIDARG, false},
        ZoomCase{"ThreeParameters", 1, {1, 2, 3}, Params::Three, E_INVALIDARG, false},
        ZoomCase{"TwoDimensional", 1, {1, 2, 3, 4}, Params::TwoD, E_INVALIDARG, false},
        ZoomCase{"NotDoubles", 1, {0, 0, 0, 0}, Params::NotDoubles, E_INVALIDARG, false},
        ZoomCase{"NoElementType", 1, {0, 0, 0, 0}, Params::MismatchedType, E_INVALIDARG, false},
        ZoomCase{"NotAnArray", 1, {}, Params::NotAnArray, E_INVALIDARG, false},
        ZoomCase{"NestedReference", 0, {10, 20, 0, 50}, Params::NestedReference, E_INVALIDARG, false},
        ZoomCase{"NullReference", 0, {10, 20, 0, 50}, Params::NullReference, E_INVALIDARG, false},
        ZoomCase{"LowerBoundOneCenter", 0, {10, 20, 0, 50}, Params::LowerBoundOne, E_INVALIDARG, false},
        ZoomCase{"LowerBoundOneScaled", 3, {2, 1, 0, 0}, Params::LowerBoundOne, E_INVALIDARG, false},
        ZoomCase{"LowerBoundOneWindow", 5, {0, 0, 32, 18}, Params::LowerBoundOne, E_FAIL, false},
        // Mended: a scale type that is no number was truncated to an integer.
        ZoomCase{"ScaledTypeNotANumber", 3, {2, kNaN, 0, 0}, Params::Four, E_INVALIDARG, false},
        // Mended: heights that are no height were stored as the view.
        ZoomCase{"CenterMagnifyZero", 0, {10, 20, 0, 0}, Params::Four, E_INVALIDARG, false},
        ZoomCase{"CenterMagnifyNegative", 0, {10, 20, 0, -5}, Params::Four, E_INVALIDARG, false},
        ZoomCase{"CenterMagnifyNaN", 0, {10, 20, 0, kNaN}, Params::Four, E_INVALIDARG, false},
        ZoomCase{"WindowEqualCorners", 5, {3, 3, 3, 3}, Params::Four, E_INVALIDARG, false},
        ZoomCase{"WindowCornersReversed", 5, {5, 0, 1, 1}, Params::Four, E_INVALIDARG, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Application, ZoomWithoutParametersIsAPointerError) {
  EXPECT_EQ(makeApplication()->Zoom(1, nullptr), E_POINTER);
}

TEST_F(Application, ZoomWindowRefusesCornersThatShowNoWindow) {
  CComPtr<IAcadApplication> app = makeApplication();
  const View before = currentView();
  struct Corners {
    std::vector<double> lowerLeft, upperRight;
  };
  // Equal corners, a lower left beyond the upper right, and (mended) corners that differ only along the view
  // direction, which made a window of no size.
  const Corners refused[] = {{{1, 1, 0}, {1, 1, 0}}, {{5, 0, 0}, {1, 1, 0}}, {{0, 0, 0}, {0, 0, 5}}};
  for (const Corners& c : refused) {
    Var lowerLeft(doubles(c.lowerLeft)), upperRight(doubles(c.upperRight));
    EXPECT_EQ(app->ZoomWindow(lowerLeft.v, upperRight.v), E_INVALIDARG);
  }
  Var shortPoint(doubles({1, 2})), upperRight(doubles({4, 4, 0}));
  EXPECT_EQ(app->ZoomWindow(shortPoint.v, upperRight.v), kAcAxWrongSize);
  EXPECT_TRUE(sameView(before, currentView()));
  Var lowerLeft(doubles({-10, -5, 0}));
  ASSERT_EQ(app->ZoomWindow(lowerLeft.v, upperRight.v), S_OK);
  EXPECT_TRUE(currentView().target.isEqualTo(OdGePoint3d(-3, -0.5, 0)));
}

TEST_F(Application, ZoomPreviousRestoresTheViewAZoomReplaced) {
  CComPtr<IAcadApplication> app = makeApplication();
  const View before = currentView();
  Var center(doubles({5, 5, 0}));
  ASSERT_EQ(app->ZoomCenter(center.v, 3.0), S_OK);
  ASSERT_EQ(app->ZoomCenter(center.v, 7.0), S_OK);
  ASSERT_EQ(app->ZoomPrevious(), S_OK);
  EXPECT_NEAR(currentView().height, 3.0, 1e-12);
  ASSERT_EQ(app->ZoomPrevious(), S_OK);
  EXPECT_TRUE(sameView(before, currentView()));
  // Without a document the host has no document interface.
  HostDoubles::reset();
  EXPECT_EQ(app->ZoomPrevious(), kAcAxNoHostObject);
}

TEST_F(Application, TheHostsPickAnswersCancelWithoutAWindow) {
  CComPtr<IAcadApplication> app = makeApplication();
  const View before = currentView();
  EXPECT_EQ(app->ZoomPickWindow(), kCancelled);
  EXPECT_TRUE(sameView(before, currentView()));
}

TEST_F(Application, UpdateRefreshesTheViewSoAnEntityMovedOutOfViewLeavesIt) {
  CComPtr<IAcadApplication> app = makeApplication();
  const AcDbObjectId near = addLine(OdGePoint3d(1, 1, 0), OdGePoint3d(2, 2, 0));
  const AcDbObjectId far = addLine(OdGePoint3d(500, 500, 0), OdGePoint3d(501, 500, 0));
  ASSERT_EQ(app->Update(), S_OK);
  EXPECT_EQ(HostDoubles::entitiesInView(), (std::vector<OdDbObjectId>{convertAdOc(near)}));
  {
    OdDbLinePtr line = convertAdOc(near).safeOpenObject(OdDb::kForWrite);
    line->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1000, 0, 0)));
  }
  EXPECT_EQ(HostDoubles::entitiesInView().size(), 1u);  // nothing is drawn before a refresh
  ASSERT_EQ(app->Update(), S_OK);
  EXPECT_TRUE(HostDoubles::entitiesInView().empty());
  Var center(doubles({500, 500, 0}));
  ASSERT_EQ(app->ZoomCenter(center.v, 10.0), S_OK);
  ASSERT_EQ(app->Update(), S_OK);
  EXPECT_EQ(HostDoubles::entitiesInView(), (std::vector<OdDbObjectId>{convertAdOc(far)}));
  // A viewport that is not one, and no document at all.
  HostDoubles::setActiveViewportId(convertAdOc(far));
  EXPECT_EQ(app->Update(), MAKE_HRESULT_U(0x8020012Fu));
  HostDoubles::reset();
  EXPECT_EQ(app->Update(), kAcAxNoHostObject);
}

// The exported function: one object for the process, made again when its creation failed, keeping the module
// locked.
TEST_F(Application, AcadGetIDispatchHandsOutOneObjectForTheProcess) {
  setAtlFaultHook([](AtlCall call) { return call == AtlCall::CreateObject ? E_OUTOFMEMORY : S_OK; });
  EXPECT_EQ(AcadGetIDispatch(false), nullptr);
  setAtlFaultHook(nullptr);
  IDispatch* first = AcadGetIDispatch(false);
  ASSERT_NE(first, nullptr);
  const ULONG base = first->AddRef() - 1;
  first->Release();
  EXPECT_EQ(AcadGetIDispatch(false), first);
  EXPECT_EQ(_AcadGetIDispatch(false), first);
  IDispatch* counted = AcadGetIDispatch(true);
  EXPECT_EQ(counted, first);
  EXPECT_EQ(first->AddRef(), base + 2);
  first->Release();
  counted->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  CComQIPtr<IAcadApplication> app(first);
  ASSERT_TRUE(app);
  CComBSTR name;
  EXPECT_EQ(app->get_Name(&name), S_OK);  // made over the host's application
}

}  // namespace
