// The line wrapper: its geometry members, the locked puts, late binding by name, and the palette interfaces.
#include <cmath>

#include "DbLayerTable.h"
#include "EntityFixture.h"

namespace {

using LineWrapper = Drawing;

// One row: the line's ends, the UCS given as origin and X and Y directions, and the expected
// length, angle and delta.
struct GeometryCase {
  const char* label;
  OdGePoint3d start, end;
  OdGePoint3d ucsOrigin;
  OdGeVector3d ucsX, ucsY;
  double length, angle;
  std::vector<double> delta;
};

// Names a row by its label in test output.
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.label; }

class LineGeometry : public LineWrapper, public testing::WithParamInterface<GeometryCase> {};

// The UCS is written into the database before it is registered as a document and before the line
// and its wrapper are made.
TEST_P(LineGeometry, LengthAngleAndDeltaInTheCurrentUcs) {
  const GeometryCase& c = GetParam();
  db->setUCSORG(c.ucsOrigin);
  db->setUCSXDIR(c.ucsX);
  db->setUCSYDIR(c.ucsY);
  HostDoubles::addDocument(db.get());
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(addLine(c.start, c.end));
  double length = 0, angle = 0;
  ASSERT_EQ(line->get_Length(&length), S_OK);
  ASSERT_EQ(line->get_Angle(&angle), S_OK);
  EXPECT_NEAR(length, c.length, 1e-12);
  // The angle tolerance is wider because 0.9273 is atan2(4, 3) = 0.927295... rounded to four
  // places.
  EXPECT_NEAR(angle, c.angle, 1e-4);
  VARIANT delta;
  VariantInit(&delta);
  ASSERT_EQ(line->get_Delta(&delta), S_OK);
  const std::vector<double> got = doublesOf(delta);
  ASSERT_EQ(got.size(), 3u);
  // The index is streamed so that a failure shows which coordinate differs.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.delta[i], 1e-12) << i;
  VariantClear(&delta);
}

// Unit axes used to describe each row's UCS.
const OdGeVector3d kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// Delta is given in the UCS and the angle is taken in the world XY plane: with X along world Y and
// Y along world −X, the world delta (3,4,0) becomes (4,−3,0) while the angle stays 0.9273; with Y
// along world Z, (0,3,4) becomes (0,4,−3); a line along Z has angle 0; a backwards line has angle
// π + 0.9273; moving only the origin changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, LineGeometry,
    testing::Values(
        GeometryCase{"ThreeFourFiveInTheWorld", {0, 0, 0}, {3, 4, 0}, {}, kX, kY, 5, 0.9273, {3, 4, 0}},
        GeometryCase{"AlongZ", {0, 0, 0}, {0, 0, 5}, {}, kX, kY, 5, 0, {0, 0, 5}},
        GeometryCase{"Backwards", {3, 4, 0}, {0, 0, 0}, {}, kX, kY, 5, M_PI + 0.9273, {-3, -4, 0}},
        GeometryCase{"UcsMovedOnly", {0, 0, 0}, {3, 4, 0}, {10, 20, 30}, kX, kY, 5, 0.9273, {3, 4, 0}},
        GeometryCase{"UcsTurnedAboutZ", {0, 0, 0}, {3, 4, 0}, {1, 1, 0}, kY, -kX, 5, 0.9273, {4, -3, 0}},
        GeometryCase{"UcsTurnedAboutX", {1, 1, 1}, {1, 4, 5}, {}, kX, kZ, 5, M_PI / 2, {0, 4, -3}}),
    [](const auto& info) { return std::string(info.param.label); });

// With eKeepWcsPoint from the host, delta stays (3,4,0) in world coordinates even though the UCS
// is turned.
TEST_F(LineWrapper, DeltaKeepsWorldCoordinatesWhenTheHostSaysSo) {
  db->setUCSXDIR(kY);
  db->setUCSYDIR(-kX);
  HostDoubles::addDocument(db.get());
  HostDoubles::setUcsStatus(Morv::eKeepWcsPoint);
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(addLine(OdGePoint3d(), OdGePoint3d(3, 4, 0)));
  VARIANT delta;
  VariantInit(&delta);
  ASSERT_EQ(line->get_Delta(&delta), S_OK);
  EXPECT_EQ(doublesOf(delta), (std::vector<double>{3, 4, 0}));
  VariantClear(&delta);
}

// Each of the four puts takes and gives back the document lock once, so the log shows four lock
// and unlock pairs in order.
TEST_F(LineWrapper, PutsChangeTheLineUnderTheDocumentLock) {
  HostDoubles::addDocument(db.get());
  const AcDbObjectId id = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(id);
  VARIANT start = doubles({1, 2, 3});
  VARIANT end = doubles({4, 6, 3});
  // A normal of length 2 is stored as the unit vector (0,0,−1).
  VARIANT normal = doubles({0, 0, -2});
  EXPECT_EQ(line->put_StartPoint(start), S_OK);
  EXPECT_EQ(line->put_EndPoint(end), S_OK);
  EXPECT_EQ(line->put_Normal(normal), S_OK);
  EXPECT_EQ(line->put_Thickness(2.5), S_OK);
  OdDbLinePtr stored = readLine(id);
  EXPECT_EQ(stored->startPoint(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(stored->endPoint(), OdGePoint3d(4, 6, 3));
  EXPECT_EQ(stored->normal(), OdGeVector3d(0, 0, -1));
  EXPECT_EQ(stored->thickness(), 2.5);
  // Drops the opened line before the wrapper is read again.
  stored.release();
  EXPECT_EQ(HostDoubles::documentCalls(),
            (std::vector<std::string>{"lock 1", "unlock 1", "lock 1", "unlock 1", "lock 1", "unlock 1", "lock 1",
                                      "unlock 1"}));
  VARIANT got;
  VariantInit(&got);
  ASSERT_EQ(line->get_Normal(&got), S_OK);
  EXPECT_EQ(doublesOf(got), (std::vector<double>{0, 0, -1}));
  double thickness = 0;
  EXPECT_EQ(line->get_Thickness(&thickness), S_OK);
  EXPECT_EQ(thickness, 2.5);
  VariantClear(&got);
  VariantClear(&start);
  VariantClear(&end);
  VariantClear(&normal);
}

// One row: whether a document exists, what the lock answers, the point given, and the HRESULT
// expected.
struct RefusedPutCase {
  const char* label;
  bool withDocument;
  Morv::ErrorStatus lockAnswer;
  std::vector<double> point;
  HRESULT expected;
};

void PrintTo(const RefusedPutCase& c, std::ostream* os) { *os << c.label; }

class StartPointPut : public LineWrapper, public testing::WithParamInterface<RefusedPutCase> {};

// The line starts at (7,7,7), so an unchanged start point can be told apart from the new one.
TEST_P(StartPointPut, ChangesTheLineOnlyWhenItSucceeds) {
  const RefusedPutCase& c = GetParam();
  if (c.withDocument) HostDoubles::addDocument(db.get());
  HostDoubles::setLockResult(c.lockAnswer);
  const AcDbObjectId id = addLine(OdGePoint3d(7, 7, 7), OdGePoint3d(8, 8, 8));
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(id);
  // Builds a 2- or 3-element array from the row's point; only the three-value rows are expected to
  // succeed.
  VARIANT point = c.point.size() == 2 ? doubles({c.point[0], c.point[1]}) : doubles({c.point[0], c.point[1], c.point[2]});
  EXPECT_EQ(line->put_StartPoint(point), c.expected);
  // The start point moves only when the put answers S_OK; otherwise it stays at (7,7,7).
  EXPECT_EQ(readLine(id)->startPoint(),
            c.expected == S_OK ? OdGePoint3d(c.point[0], c.point[1], c.point[2]) : OdGePoint3d(7, 7, 7));
  VariantClear(&point);
}

// A missing document and a lock answer of 124 still let the put go through; a lock answer of 16
// gives 0x80200010, and two doubles give 0x80210010, with no change to the line in either case.
INSTANTIATE_TEST_SUITE_P(
    Table, StartPointPut,
    testing::Values(RefusedPutCase{"Locked", true, Morv::eOk, {1, 2, 3}, S_OK},
                    RefusedPutCase{"NoDocument", false, Morv::eOk, {1, 2, 3}, S_OK},
                    RefusedPutCase{"LockAnswersNoDatabase", true, static_cast<Morv::ErrorStatus>(124), {1, 2, 3}, S_OK},
                    RefusedPutCase{"LockRefused", true, static_cast<Morv::ErrorStatus>(16), {1, 2, 3},
                                   static_cast<HRESULT>(0x80200010)},
                    RefusedPutCase{"TwoDoubles", true, Morv::eOk, {1, 2}, static_cast<HRESULT>(0x80210010)}),
    [](const auto& info) { return std::string(info.param.label); });

// A zero normal cannot be made a unit vector, so it is refused and the default (0,0,1) stays.
TEST_F(LineWrapper, AZeroNormalIsRefusedAndChangesNothing) {
  const AcDbObjectId id = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(id);
  VARIANT zero = doubles({0, 0, 0});
  EXPECT_EQ(line->put_Normal(zero), static_cast<HRESULT>(0x80200005));
  EXPECT_EQ(readLine(id)->normal(), OdGeVector3d(0, 0, 1));
  VariantClear(&zero);
}

// The out VARIANT already holds a string; the get must clear it before writing the point array, or
// the string would be lost.
TEST_F(LineWrapper, APointGetFreesWhatTheVariantHeld) {
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(addLine(OdGePoint3d(1, 2, 3), OdGePoint3d()));
  VARIANT got;
  VariantInit(&got);
  got.vt = VT_BSTR;
  got.bstrVal = SysAllocString(L"held before");
  ASSERT_EQ(line->get_StartPoint(&got), S_OK);
  EXPECT_EQ(doublesOf(got), (std::vector<double>{1, 2, 3}));
  VariantClear(&got);
}

// Every getter and Offset refuse a null out pointer with E_POINTER.
TEST_F(LineWrapper, NullOutPointersAreRefused) {
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0)));
  EXPECT_EQ(line->get_StartPoint(nullptr), E_POINTER);
  EXPECT_EQ(line->get_EndPoint(nullptr), E_POINTER);
  EXPECT_EQ(line->get_Normal(nullptr), E_POINTER);
  EXPECT_EQ(line->get_Delta(nullptr), E_POINTER);
  EXPECT_EQ(line->get_Thickness(nullptr), E_POINTER);
  EXPECT_EQ(line->get_Length(nullptr), E_POINTER);
  EXPECT_EQ(line->get_Angle(nullptr), E_POINTER);
  EXPECT_EQ(line->Offset(1.0, nullptr), E_POINTER);
  // EntityType answers E_NOTIMPL even when given a valid pointer.
  LONG type = 0;
  EXPECT_EQ(line->get_EntityType(&type), E_NOTIMPL);
}

// A line wrapper bound to layer zero's id refuses line members with 0x8020012F, while an unbound
// one answers 0x80200050.
TEST_F(LineWrapper, BoundToAnotherKindOfObjectItAnswersNotThatKindOfClass) {
  CComPtr<IUnknown> unk;
  ASSERT_EQ(CoCreateInstance(CLSID_AcadLine, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&unk.p)),
            S_OK);
  // Layer zero's id is converted to the wrapper's id type before binding.
  AcDbObjectId layer = convertAdOc(db->getLayerZeroId());
  ASSERT_EQ(CComQIPtr<IAcadBaseObject>(unk)->BindObjectId(layer, AcDbObjectId::kNull, nullptr), S_OK);
  double length = 0;
  EXPECT_EQ(CComQIPtr<IAcadLine>(unk)->get_Length(&length), static_cast<HRESULT>(0x8020012F));
  CComPtr<IUnknown> unbound;
  CoCreateInstance(CLSID_AcadLine, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&unbound.p));
  EXPECT_EQ(CComQIPtr<IAcadLine>(unbound)->get_Length(&length), static_cast<HRESULT>(0x80200050));
}

// A client that knows only names: GetIDsOfNames, then Invoke.
class LateBound {
 public:
  // The pointer is not AddRef'd, so the IDispatch must outlive this client.
  explicit LateBound(IDispatch* object) : m_object(object) {}
  HRESULT get(const wchar_t* name, VARIANT* result) { return call(name, DISPATCH_PROPERTYGET, nullptr, result); }
  // The value is passed by value and never cleared here; the caller keeps ownership and clears it.
  HRESULT put(const wchar_t* name, VARIANT value) {
    VARIANT ignored;
    VariantInit(&ignored);
    return call(name, DISPATCH_PROPERTYPUT, &value, &ignored);
  }

 private:
  HRESULT call(const wchar_t* name, WORD flags, VARIANT* arg, VARIANT* result) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID dispid = 0;
    HRESULT hr = m_object->GetIDsOfNames(GUID_NULL, names, 1, 1033, &dispid);
    if (FAILED(hr)) return hr;
    DISPID putId = DISPID_PROPERTYPUT;
    // A put passes its single argument as the named DISPID_PROPERTYPUT, as IDispatch requires; a
    // get passes no arguments.
    DISPPARAMS params = {arg, arg ? &putId : nullptr, arg ? 1u : 0u, arg ? 1u : 0u};
    EXCEPINFO info = {};
    hr = m_object->Invoke(dispid, GUID_NULL, 1033, flags, &params, result, &info, nullptr);
    // Invoke wraps a member's failure in DISP_E_EXCEPTION; the code inside EXCEPINFO is returned
    // instead, so callers see the member's own HRESULT.
    return hr == DISP_E_EXCEPTION ? info.scode : hr;
  }
  IDispatch* m_object;
};

// Name lookup ignores case, so "length" finds Length; the line from (0,0,0) to (3,4,0) reads 5.
TEST_F(LineWrapper, AClientThatKnowsOnlyNamesReadsAndWritesTheLine) {
  CComPtr<IDispatch> line = wrapperOf<IDispatch>(addLine(OdGePoint3d(), OdGePoint3d(3, 4, 0)));
  LateBound client(line);
  VARIANT value;
  VariantInit(&value);
  ASSERT_EQ(client.get(L"length", &value), S_OK);
  EXPECT_EQ(value.vt, VT_R8);
  EXPECT_EQ(value.dblVal, 5.0);
  VARIANT end = doubles({6, 8, 0});
  // Moving the end to (6,8,0) doubles the length to 10.
  ASSERT_EQ(client.put(L"EndPoint", end), S_OK);
  ASSERT_EQ(client.get(L"Length", &value), S_OK);
  EXPECT_EQ(value.dblVal, 10.0);
  VARIANT two = doubles({1, 2});
  // The two-value point error comes back through Invoke unchanged.
  EXPECT_EQ(client.put(L"StartPoint", two), static_cast<HRESULT>(0x80210010));
  EXPECT_EQ(client.get(L"NoSuchProperty", &value), DISP_E_UNKNOWNNAME);
  VariantClear(&end);
  VariantClear(&two);
}

TEST_F(LineWrapper, ThePaletteNamesAndCategorizesItsTwoProperties) {
  CComPtr<IUnknown> line = wrapperOf<IUnknown>(addLine(OdGePoint3d(), OdGePoint3d(3, 4, 0)));
  CComQIPtr<IOPMPropertyExtension> extension(line);
  CComQIPtr<ICategorizeProperties> categories(line);
  CComQIPtr<IPerPropertyBrowsing> browsing(line);
  CComQIPtr<IOPMPropertyExpander> expander(line);
  ASSERT_TRUE(extension && categories && browsing && expander);
  struct Row {
    DISPID dispid;
    const wchar_t* name;
    PROPCAT category;
  };
  // Length (dispid 7) and Object name (dispid 1025) each have a display name and a category, are
  // editable, have no property page, and give a null display string.
  for (const Row& row : {Row{7, L"Length", 5}, Row{1025, L"Object name", -12}}) {
    CComBSTR name;
    ASSERT_EQ(extension->GetDisplayName(row.dispid, &name.m_str), S_OK);
    EXPECT_STREQ(name.m_str, row.name);
    PROPCAT category = 0;
    EXPECT_EQ(categories->MapPropertyToCategory(row.dispid, &category), S_OK);
    EXPECT_EQ(category, row.category);
    BOOL editable = FALSE;
    EXPECT_EQ(extension->Editable(row.dispid, &editable), S_OK);
    EXPECT_TRUE(editable);
    CLSID page = GUID_NULL;
    EXPECT_EQ(browsing->MapPropertyToPage(row.dispid, &page), E_NOTIMPL);
    // Seeded with a non-null value so the check shows the member wrote null.
    BSTR shown = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(browsing->GetDisplayString(row.dispid, &shown), S_OK);
    EXPECT_EQ(shown, nullptr);
  }
  PROPCAT category = 0;
  // Dispid 1 is put in category −12 but has no display name, so GetDisplayName fails.
  EXPECT_EQ(categories->MapPropertyToCategory(1, &category), S_OK);
  EXPECT_EQ(category, -12);
  BSTR none = nullptr;
  EXPECT_EQ(extension->GetDisplayName(1, &none), E_FAIL);
  EXPECT_EQ(categories->GetCategoryName(5, 1033, &none), S_FALSE);
  BOOL show = TRUE;
  // Dispid 1399 is hidden from the palette; for other ids ShowProperty answers E_NOTIMPL.
  EXPECT_EQ(extension->ShowProperty(1399, &show), S_OK);
  EXPECT_FALSE(show);
  EXPECT_EQ(extension->ShowProperty(7, &show), E_NOTIMPL);
  CALPOLESTR strings = {};
  CADWORD cookies = {};
  EXPECT_EQ(browsing->GetPredefinedStrings(7, &strings, &cookies), E_NOTIMPL);
  EXPECT_EQ(browsing->GetPredefinedValue(7, 0, nullptr), E_NOTIMPL);
  LONG groups = 0;
  EXPECT_EQ(expander->GetGroupCount(7, &groups), E_NOTIMPL);
  // Each sub-object reaches the whole wrapper.
  CComQIPtr<IAcadLine> back(categories);
  // Querying a palette interface for IAcadLine leads back to the line wrapper itself.
  EXPECT_NE(back, nullptr);
}

}  // namespace
