// The property-palette helpers over property maps, category lists and display lists of an add-in.
#include <string>

#include "AcOpm.h"
#include "AutoCADNotImpl.h"
#include "EntityFixture.h"

namespace {

// An add-in's resources: display names, a category name and description, predefined strings, an icon.
HMODULE addInResources() {
  // The static lambda registers the module once per process: string ids 200–203 and 230, an icon
  // named COLOUR_ICON, and bitmap 9.
  static HMODULE module = [] {
    HMODULE m = OleModules::registerModule(L"OpmTestAddIn");
    OleModules::addString(m, 200, L"Colour");
    OleModules::addString(m, 201, L"Red;Green;Blue");
    OleModules::addString(m, 202, L"Looks");
    OleModules::addString(m, 203, L"How it looks");
    OleModules::addString(m, 230, L"Farther in its block");
    OleModules::addImage(m, L"COLOUR_ICON", IMAGE_ICON, 16, 16);
    OleModules::addImage(m, MAKEINTRESOURCEW(9), IMAGE_BITMAP, 16, 16);
    return m;
  }();
  return module;
}

// Builds a property map entry with the fields these tests vary; the others stay at zero, GUID_NULL
// and IID_IDispatch.
ACAD_OPMPROPMAP_ENTRY row(UINT name, DISPID dispid, PROPCAT cat, UINT catName, UINT strings, const wchar_t* values,
                          BYTE editable, const CLSID* page, const wchar_t* shown) {
  return {name, dispid, cat, catName, 0, strings, values, 0, editable, {}, &GUID_NULL, page, &IID_IDispatch, shown};
}

// The property page that row 3 names; the page query for DISPID 11 must return it.
const CLSID kPage = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};

// Row 1 carries everything; rows 2 and 3 share DISPID 11, the second of them with a page; row 4 has a
// missing name; row 5 names a category without a name id.
ACAD_OPMPROPMAP_ENTRY* addInMap() {
  // Static, so the returned pointer stays valid; the all-zero row ends the map.
  static ACAD_OPMPROPMAP_ENTRY map[] = {
      row(200, 10, 3, 202, 201, L"Red;2;0.5;1e3", 1, &GUID_NULL, L"(by layer)"),
      row(200, 11, 4, 0, 0, L"", 0, &GUID_NULL, L""),
      row(200, 11, 4, 0, 0, L"", 0, &kPage, L""),
      row(299, 12, 3, 0, 0, nullptr, 1, &GUID_NULL, nullptr),
      row(0, 13, 4, 0, 0, nullptr, 1, &GUID_NULL, nullptr),
      {0, 0, 0, 0, 0, 0, nullptr, 0, 0, {}, nullptr, nullptr, nullptr, nullptr},
  };
  return map;
}

TEST(OpmPropertyMap, AnswersFromTheFirstRowOfTheProperty) {
  HINSTANCE res = addInResources();
  ACAD_OPMPROPMAP_ENTRY* map = addInMap();
  // Preset to -1 so both the 1 and the 0 results show a value was written.
  BOOL flag = -1;
  EXPECT_EQ(AcOpmEditable(nullptr, map, 10, &flag), S_OK);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(AcOpmEditable(nullptr, map, 11, &flag), S_OK);
  EXPECT_EQ(flag, 0);
  // A DISPID with no row in the map gets E_NOTIMPL from the editable query.
  EXPECT_EQ(AcOpmEditable(nullptr, map, 99, &flag), E_NOTIMPL);
  EXPECT_EQ(AcOpmEditable(nullptr, map, 10, nullptr), E_POINTER);

  CComBSTR name;
  EXPECT_EQ(AcOpmGetDisplayName(nullptr, res, map, 10, &name.m_str), S_OK);
  EXPECT_STREQ(name.m_str, L"Colour");
  BSTR missing = reinterpret_cast<BSTR>(1);
  // Row 4's name id 299 is missing from the resources: E_FAIL, with the out string nulled.
  EXPECT_EQ(AcOpmGetDisplayName(nullptr, res, map, 12, &missing), E_FAIL);
  EXPECT_EQ(missing, nullptr);
  // A name id of 0 and a null resource module both answer E_UNEXPECTED, while an unknown DISPID
  // answers E_FAIL.
  EXPECT_EQ(AcOpmGetDisplayName(nullptr, res, map, 13, &missing), E_UNEXPECTED);
  EXPECT_EQ(AcOpmGetDisplayName(nullptr, nullptr, map, 10, &missing), E_UNEXPECTED);
  EXPECT_EQ(AcOpmGetDisplayName(nullptr, res, map, 99, &missing), E_FAIL);

  CComBSTR shown;
  EXPECT_EQ(AcOpmGetDisplayString(nullptr, map, 10, &shown.m_str), S_OK);
  EXPECT_STREQ(shown.m_str, L"(by layer)");
  // Row 4 has no display string: S_OK with a null string.
  EXPECT_EQ(AcOpmGetDisplayString(nullptr, map, 12, &missing), S_OK);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(AcOpmGetDisplayString(nullptr, map, 99, &missing), E_NOTIMPL);
  // Hyperlinks of an object that is no entity: the table answers.
  EXPECT_EQ(AcOpmGetDisplayString(nullptr, map, 1301, &missing), E_NOTIMPL);

  CLSID page = GUID_NULL;
  // The first row for 11 names GUID_NULL as its page, so a null page does not end the search and
  // row 3's kPage is returned; 10 has only a null page and gets E_NOTIMPL.
  EXPECT_EQ(AcOpmMapPropertyToPage(nullptr, map, 11, &page), S_OK);
  EXPECT_EQ(page, kPage);
  EXPECT_EQ(AcOpmMapPropertyToPage(nullptr, map, 10, &page), E_NOTIMPL);
}

// IDispatch of the fakes below: nothing is dispatched.
template <class I>
class FakeDispatch : public CountedObject<I> {
 public:
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

// Keeps the two string pointers without copying them, so the strings must outlive the fake; the
// test's literals do.
class FakeHyperlink : public NotImplemented<IAcadHyperlink, FakeDispatch<IAcadHyperlink>> {
 public:
  FakeHyperlink(const wchar_t* url, const wchar_t* description) : m_url(url), m_description(description) {}
  // The comma operator stores a fresh copy, which the caller must free, then returns S_OK.
  HRESULT get_URL(BSTR* out) override { return (*out = SysAllocString(m_url)), S_OK; }
  HRESULT get_URLDescription(BSTR* out) override { return (*out = SysAllocString(m_description)), S_OK; }

 private:
  const wchar_t* m_url;
  const wchar_t* m_description;
};

class FakeHyperlinks : public NotImplemented<IAcadHyperlinks, FakeDispatch<IAcadHyperlinks>> {
 public:
  explicit FakeHyperlinks(FakeHyperlink* first) : m_first(first) {}
  // Only index 0 exists, and only when the entity has a first hyperlink; the returned pointer
  // carries its own reference.
  HRESULT Item(LONG index, IAcadHyperlink** out) override {
    if (index != 0 || !m_first) return E_INVALIDARG;
    m_first->AddRef();
    *out = m_first;
    return S_OK;
  }

 private:
  FakeHyperlink* m_first;
};

// An entity with hyperlinks; without a first hyperlink its collection fails Item(0).
class FakeEntity : public NotImplemented<IAcadEntity, FakeDispatch<IAcadEntity>> {
 public:
  // The entity holds the collection for its whole life and releases it in its destructor.
  explicit FakeEntity(FakeHyperlink* first) : m_links(new FakeHyperlinks(first)) {}
  ~FakeEntity() override { m_links->Release(); }
  // Each call hands out an extra reference, which the caller releases.
  HRESULT get_Hyperlinks(IAcadHyperlinks** out) override {
    m_links->AddRef();
    *out = m_links;
    return S_OK;
  }

 private:
  FakeHyperlinks* m_links;
};

struct HyperlinkCase {
  const char* label;
  const wchar_t* url;          // null: the entity has no hyperlink
  const wchar_t* description;
  HRESULT expected;
  const wchar_t* shown;  // null: nothing shown
};

void PrintTo(const HyperlinkCase& c, std::ostream* os) { *os << c.label; }

class HyperlinkDisplay : public testing::TestWithParam<HyperlinkCase> {};

// DISPID 1301 has no row in the map, so a failing hyperlink path ends as E_NOTIMPL from the table.
TEST_P(HyperlinkDisplay, ShowsTheFirstHyperlinksDescriptionOrItsUrl) {
  const HyperlinkCase& c = GetParam();
  // Without a URL there is no hyperlink, so Item(0) fails and the lookup falls back to the map.
  FakeHyperlink* link = c.url ? new FakeHyperlink(c.url, c.description) : nullptr;
  auto* entity = new FakeEntity(link);
  BSTR shown = nullptr;
  // DISPID 1301 shows the first hyperlink's description, or its URL when the description is empty.
  EXPECT_EQ(AcOpmGetDisplayString(entity, addInMap(), 1301, &shown), c.expected);
  if (c.shown) {
    EXPECT_STREQ(shown, c.shown);
  } else {
    EXPECT_EQ(shown, nullptr);
  }
  // SysFreeString accepts null, so the failing row needs no special case here.
  SysFreeString(shown);
  // The entity goes first, releasing its collection, then the test's own reference to the
  // hyperlink.
  entity->Release();
  if (link) link->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Table, HyperlinkDisplay,
    testing::Values(HyperlinkCase{"Description", L"http://a.example", L"Plan A", S_OK, L"Plan A"},
                    HyperlinkCase{"UrlWithoutDescription", L"http://a.example", L"", S_OK, L"http://a.example"},
                    HyperlinkCase{"NoHyperlink", nullptr, nullptr, E_NOTIMPL, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(OpmPropertyMap, CategoriesComeFromTheMap) {
  HINSTANCE res = addInResources();
  ACAD_OPMPROPMAP_ENTRY* map = addInMap();
  PROPCAT category = 0;
  // DISPID 11 takes category 4 from row 2.
  EXPECT_EQ(AcOpmMapPropertyToCategory(nullptr, map, 11, &category), S_OK);
  EXPECT_EQ(category, 4);
  // An unknown DISPID is not an error here: it gets S_OK and the fixed category -12.
  EXPECT_EQ(AcOpmMapPropertyToCategory(nullptr, map, 99, &category), S_OK);
  EXPECT_EQ(category, -12);
  // A null map is refused before the out pointer is checked; with a map, a null out pointer gives
  // E_POINTER.
  EXPECT_EQ(AcOpmMapPropertyToCategory(nullptr, nullptr, 11, nullptr), E_INVALIDARG);
  EXPECT_EQ(AcOpmMapPropertyToCategory(nullptr, map, 11, nullptr), E_POINTER);

  CComBSTR name;
  // Category 3's name comes from row 1's name id 202.
  EXPECT_EQ(AcOpmGetCategoryName(nullptr, res, map, 3, 1033, &name.m_str), S_OK);
  EXPECT_STREQ(name.m_str, L"Looks");
  BSTR none = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(AcOpmGetCategoryName(nullptr, res, map, 4, 1033, &none), E_FAIL);  // its rows have no name id
  EXPECT_EQ(none, nullptr);
  // The cast selects the property-map overload; the null map is reported before the null out
  // pointer.
  EXPECT_EQ(AcOpmGetCategoryName(nullptr, res, static_cast<ACAD_OPMPROPMAP_ENTRY*>(nullptr), 3, 1033, nullptr),
            E_INVALIDARG);
}

TEST(OpmPropertyMap, ShowsEverythingButTheMaterial) {
  BOOL show = TRUE;
  // 1399 answers S_OK with the property hidden, while any other DISPID answers E_NOTIMPL.
  EXPECT_EQ(AcOpmShowProperty(nullptr, nullptr, 1399, &show), S_OK);
  EXPECT_FALSE(show);
  EXPECT_EQ(AcOpmShowProperty(nullptr, nullptr, 10, &show), E_NOTIMPL);
}

TEST(OpmPredefined, StringsAreSplitIntoTaskMemoryWithCookies) {
  HINSTANCE res = addInResources();
  CALPOLESTR strings = {};
  CADWORD cookies = {};
  // Row 1's strings id 201 loads "Red;Green;Blue"; the text is split at each semicolon, and each
  // piece's index becomes its cookie.
  ASSERT_EQ(AcOpmGetPredefinedStrings(nullptr, res, addInMap(), 10, &strings, &cookies), S_OK);
  ASSERT_EQ(strings.cElems, 3u);
  ASSERT_EQ(cookies.cElems, 3u);
  const wchar_t* expected[] = {L"Red", L"Green", L"Blue"};
  for (ULONG i = 0; i < 3; ++i) {
    EXPECT_STREQ(strings.pElems[i], expected[i]);
    EXPECT_EQ(cookies.pElems[i], i);
    // Each string and both arrays are task memory, which the caller frees.
    CoTaskMemFree(strings.pElems[i]);
  }
  CoTaskMemFree(strings.pElems);
  CoTaskMemFree(cookies.pElems);
  EXPECT_EQ(AcOpmGetPredefinedStrings(nullptr, res, addInMap(), 10, &strings, nullptr), E_POINTER);
  EXPECT_EQ(AcOpmGetPredefinedStrings(nullptr, res, addInMap(), 99, &strings, &cookies), E_FAIL);
  // Row 2 has strings id 0: E_UNEXPECTED, unlike a missing row's E_FAIL.
  EXPECT_EQ(AcOpmGetPredefinedStrings(nullptr, res, addInMap(), 11, &strings, &cookies), E_UNEXPECTED);
}

TEST(OpmPredefined, AFailedAllocationLeavesNothingBehind) {
  // Each pass fails a different one of the first five allocations; a full split needs two arrays
  // and three strings.
  for (int nth = 1; nth <= 5; ++nth) {
    OleFaultScope fault(OleCall::Allocate, nth, E_OUTOFMEMORY);
    CALPOLESTR strings = {7, reinterpret_cast<LPOLESTR*>(1)};
    CADWORD cookies = {7, reinterpret_cast<DWORD*>(1)};
    EXPECT_EQ(AcOpmGetPredefinedStrings(nullptr, addInResources(), addInMap(), 10, &strings, &cookies), E_UNEXPECTED)
        << nth;
    // Whichever allocation fails, both outputs are reset from the preset 7 and 1 to a count of
    // zero and a null pointer.
    EXPECT_EQ(strings.cElems, 0u);
    EXPECT_EQ(strings.pElems, nullptr);
    EXPECT_EQ(cookies.cElems, 0u);
    EXPECT_EQ(cookies.pElems, nullptr);
  }
}

struct ValueCase {
  const char* label;
  DWORD cookie;
  VARTYPE vt;
  // Holds the expected number for VT_I4 and VT_R8 rows; text holds the expected string for VT_BSTR
  // rows.
  double number;  // VT_I4 and VT_R8
  const wchar_t* text;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.label; }

class PredefinedValue : public testing::TestWithParam<ValueCase> {};

// The cookie picks a piece of row 1's "Red;2;0.5;1e3": cookie 1 gives "2", an integer, VT_I4 2;
// cookie 2 gives "0.5", VT_R8; cookie 3's "1e3" stays text; cookie 4 is past the last piece and
// gives VT_EMPTY.
TEST_P(PredefinedValue, IsTypedByItsCharacters) {
  const ValueCase& c = GetParam();
  VARIANT value;
  VariantInit(&value);
  // The preset BSTR shows the helper clears the old value before writing, including the VT_EMPTY
  // case.
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(L"cleared first");
  ASSERT_EQ(AcOpmGetPredefinedValue(nullptr, addInMap(), 10, c.cookie, &value), S_OK);
  EXPECT_EQ(value.vt, c.vt);
  if (c.vt == VT_BSTR) {
    EXPECT_STREQ(value.bstrVal, c.text);
  } else if (c.vt == VT_I4) {
    // The expected number is a double; 2 converts exactly, so the comparison is exact.
    EXPECT_EQ(value.lVal, c.number);
  } else if (c.vt == VT_R8) {
    EXPECT_EQ(value.dblVal, c.number);
  }
  VariantClear(&value);
}

INSTANTIATE_TEST_SUITE_P(Table, PredefinedValue,
                         testing::Values(ValueCase{"Text", 0, VT_BSTR, 0, L"Red"},
                                         ValueCase{"Integer", 1, VT_I4, 2, nullptr},
                                         ValueCase{"Real", 2, VT_R8, 0.5, nullptr},
                                         ValueCase{"ExponentIsText", 3, VT_BSTR, 0, L"1e3"},
                                         ValueCase{"PastTheEnd", 4, VT_EMPTY, 0, nullptr}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(OpmPredefined, ValuesWithoutARowOrWithoutValues) {
  VARIANT value;
  VariantInit(&value);
  EXPECT_EQ(AcOpmGetPredefinedValue(nullptr, addInMap(), 99, 0, &value), E_NOTIMPL);
  // Row 2's values string is empty, so every cookie gets S_OK with VT_EMPTY.
  EXPECT_EQ(AcOpmGetPredefinedValue(nullptr, addInMap(), 11, 0, &value), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_EQ(AcOpmGetPredefinedValue(nullptr, addInMap(), 10, 0, nullptr), E_POINTER);
}

std::vector<CATEGORY_ENTRY>& addInCategories() {
  // Each entry holds a category, its name id, description id, parent and weight, in the order the
  // queries below read them.
  static std::vector<CATEGORY_ENTRY> categories = {{3, 202, 203, -1, 40}, {4, 202, 0, 3, 41}, {5, 299, 0, 3, 42}};
  return categories;
}

TEST(OpmCategoryList, NamesDescriptionsWeightsAndParents) {
  HINSTANCE res = addInResources();
  CComBSTR text;
  // Category 4 shares name id 202 with category 3.
  EXPECT_EQ(AcOpmGetCategoryName(nullptr, res, addInCategories(), 4, 1033, &text.m_str), S_OK);
  EXPECT_STREQ(text.m_str, L"Looks");
  text.Empty();
  EXPECT_EQ(AcOpmGetCategoryDescription(nullptr, res, addInCategories(), 3, 1033, &text.m_str), S_OK);
  EXPECT_STREQ(text.m_str, L"How it looks");
  BSTR none = reinterpret_cast<BSTR>(1);
  // A description id of 0 gives S_OK with a null string, while an unreadable name id gives E_FAIL.
  EXPECT_EQ(AcOpmGetCategoryDescription(nullptr, res, addInCategories(), 4, 1033, &none), S_OK);
  EXPECT_EQ(none, nullptr);
  // Category 5's name id 299 is not in the resources.
  EXPECT_EQ(AcOpmGetCategoryName(nullptr, res, addInCategories(), 5, 1033, &none), E_FAIL);
  EXPECT_EQ(AcOpmGetCategoryName(nullptr, res, addInCategories(), 9, 1033, &none), E_FAIL);
  LONG weight = 0;
  EXPECT_EQ(AcOpmGetCategoryWeight(nullptr, addInCategories(), 4, &weight), S_OK);
  EXPECT_EQ(weight, 41);
  EXPECT_EQ(AcOpmGetCategoryWeight(nullptr, addInCategories(), 9, &weight), E_FAIL);
  PROPCAT parent = 0;
  EXPECT_EQ(AcOpmGetParentCategory(nullptr, addInCategories(), 5, &parent), S_OK);
  EXPECT_EQ(parent, 3);
  EXPECT_EQ(AcOpmGetParentCategory(nullptr, addInCategories(), 9, &parent), E_FAIL);
}

std::vector<PER_PROP_DISP_ENTRY>& addInDisplay() {
  // Each entry holds the DISPID, the control's ProgID, the icon resource, the picture type, the
  // text colour, the full-view flag, the height and the weight.
  static std::vector<PER_PROP_DISP_ENTRY> entries = {
      {10, L"AddIn.ColourPicker", L"COLOUR_ICON", PICTYPE_ICON, {}, 0x000000FFu, 1, 40, 7},
      {11, nullptr, MAKEINTRESOURCEW(9), PICTYPE_BITMAP, {}, 0x80000008u, 0, 0, 8},
      {12, nullptr, L"NO_SUCH_ICON", PICTYPE_ICON, {}, 0, 0, 0, 9},
      {13, nullptr, L"COLOUR_ICON", 2, {}, 0, 0, 0, 10},
  };
  return entries;
}

// Declares VT_I4 but writes all 64 bits of llVal, the DISPID in the low half and upper above it;
// idOf(10, 1) gives 0x000000010000000A. This shows whether a helper reads only lVal or the whole
// field.
VARIANT idOf(DISPID dispid, LONG upper = 0) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.llVal = (static_cast<LONGLONG>(upper) << 32) | static_cast<uint32_t>(dispid);
  return v;
}

TEST(OpmDisplayList, AnswersByTheDispidInTheVariant) {
  CComBSTR progId;
  EXPECT_EQ(AcOpmGetCustomPropertyCtrl(nullptr, addInDisplay(), idOf(10), 1033, &progId.m_str), S_OK);
  EXPECT_STREQ(progId.m_str, L"AddIn.ColourPicker");
  OLE_COLOR colour = 0;
  EXPECT_EQ(AcOpmGetPropTextColor(nullptr, addInDisplay(), idOf(10), &colour), S_OK);
  EXPECT_EQ(colour, 0xFFu);
  // Entry 11's colour 0x80000008 makes the colour query answer E_NOTIMPL, while entry 10's 0xFF is
  // returned as it is.
  EXPECT_EQ(AcOpmGetPropTextColor(nullptr, addInDisplay(), idOf(11), &colour), E_NOTIMPL);
  LONG weight = 0;
  EXPECT_EQ(AcOpmGetPropertyWeight(nullptr, addInDisplay(), idOf(11), &weight), S_OK);
  EXPECT_EQ(weight, 8);
  VARIANT_BOOL full = VARIANT_FALSE;
  DWORD height = 0;
  EXPECT_EQ(AcOpmIsPropFullView(nullptr, addInDisplay(), idOf(10), &full, &height), S_OK);
  EXPECT_EQ(full, VARIANT_TRUE);
  EXPECT_EQ(height, 40u);
  // The full-view query needs both out pointers.
  EXPECT_EQ(AcOpmIsPropFullView(nullptr, addInDisplay(), idOf(10), &full, nullptr), E_POINTER);
  EXPECT_EQ(AcOpmGetPropertyWeight(nullptr, addInDisplay(), idOf(99), &weight), E_FAIL);
  std::vector<PER_PROP_DISP_ENTRY> empty;
  // An empty list fails like a DISPID without an entry.
  EXPECT_EQ(AcOpmGetPropertyWeight(nullptr, empty, idOf(10), &weight), E_FAIL);
}

TEST(OpmDisplayList, TheUpperHalfOfTheValueCountsForSomeHelpersOnly) {
  const VARIANT dirty = idOf(10, 1);
  LONG weight = 0;
  // The weight query reads all 64 bits, so 0x10000000A matches no entry; the control query reads
  // only the low half and still finds 10.
  EXPECT_EQ(AcOpmGetPropertyWeight(nullptr, addInDisplay(), dirty, &weight), E_FAIL);
  CComBSTR progId;
  EXPECT_EQ(AcOpmGetCustomPropertyCtrl(nullptr, addInDisplay(), dirty, 1033, &progId.m_str), S_OK);
}

TEST(OpmDisplayList, IconsBecomePicturesThatOwnTheImage) {
  HINSTANCE res = addInResources();
  // Counts the image handles alive before the test, so the checks below show every image loaded
  // for a picture is freed again.
  const int before = OleModules::liveImageHandles();
  for (DISPID dispid : {10, 11}) {
    IUnknown* icon = nullptr;
    ASSERT_EQ(AcOpmGetPropertyIcon(nullptr, res, addInDisplay(), idOf(dispid), &icon), S_OK);
    CComQIPtr<IPicture> picture(icon);
    SHORT type = 0;
    picture->get_Type(&type);
    EXPECT_EQ(type, dispid == 10 ? PICTYPE_ICON : PICTYPE_BITMAP);
    // Releasing the last references frees the picture and the image it owns.
    picture.Release();
    icon->Release();
  }
  EXPECT_EQ(OleModules::liveImageHandles(), before);
  IUnknown* icon = nullptr;
  // 12 names an icon the resources lack, 13 has picture type 2, which is neither PICTYPE_ICON nor
  // PICTYPE_BITMAP, and 99 has no entry.
  EXPECT_EQ(AcOpmGetPropertyIcon(nullptr, res, addInDisplay(), idOf(12), &icon), E_FAIL);
  EXPECT_EQ(AcOpmGetPropertyIcon(nullptr, res, addInDisplay(), idOf(13), &icon), E_FAIL);
  EXPECT_EQ(AcOpmGetPropertyIcon(nullptr, res, addInDisplay(), idOf(99), &icon), E_FAIL);
  // The out pointer must be null on entry; a preset value is refused with E_POINTER.
  IUnknown* taken = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(AcOpmGetPropertyIcon(nullptr, res, addInDisplay(), idOf(10), &taken), E_POINTER);
  {
    // The first allocation fails, so the picture is not made; the count check below shows the
    // loaded icon is freed as well.
    OleFaultScope fault(OleCall::Allocate, 1, E_OUTOFMEMORY);
    EXPECT_EQ(AcOpmGetPropertyIcon(nullptr, res, addInDisplay(), idOf(10), &icon), E_OUTOFMEMORY);
  }
  EXPECT_EQ(OleModules::liveImageHandles(), before);
}

std::vector<std::string>& debugLines() {
  static std::vector<std::string> lines;
  return lines;
}

TEST(OpmCommandButtons, AreForTheHostsUseOnly) {
  debugLines().clear();
  // The previous hook is restored before the assertion below, so an early return cannot leave this
  // hook installed.
  DebugOutputHook previous = setDebugOutputHook([](const char* line) { debugLines().push_back(line); });
  std::vector<CMDBTN_ENTRY> buttons;
  std::vector<CATCMDBTN_ENTRY> categoryButtons;
  EXPECT_EQ(AcOpmGetCommandButtons(nullptr, nullptr, buttons, nullptr), E_NOTIMPL);
  EXPECT_EQ(AcOpmGetCategoryCommandButtons(nullptr, nullptr, categoryButtons, 3, nullptr), E_NOTIMPL);
  setDebugOutputHook(previous);
  ASSERT_EQ(debugLines().size(), 2u);
  // Each helper writes one line: its symbol name exactly as spelled here, followed by " is for
  // internal use only" and a newline.
  EXPECT_EQ(debugLines()[0], "_Z22AcOpmGetCommandButtonsP8IUnknownP11HINSTANCE__RSt6vectorI12CMDBTN_ENTRYSaIS4_EEP10tagVARIANT"
                             " is for internal use only\n");
  EXPECT_EQ(debugLines()[1], "_Z30AcOpmGetCategoryCommandButtonsP8IUnknownP11HINSTANCE__RSt6vectorI15CATCMDBTN_ENTRYSaIS4_EEiP10tagVARIANT"
                             " is for internal use only\n");
}

}  // namespace
