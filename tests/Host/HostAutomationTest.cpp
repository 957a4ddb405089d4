// The host's own automation objects: the true colour (also as a creatable class) and the hyperlinks of an
// entity, and the objects the server only holds.
#include "ComApi.h"
#include "OdaXFixture.h"

namespace {

using MORV_AUTOMATION::IAcadAcCmColor;
using MORV_AUTOMATION::IAcadHyperlink;
using MORV_AUTOMATION::IAcadHyperlinks;

// Owns one BSTR and frees it when it goes out of scope; text() turns a null string into an empty
// one so comparisons never read through null.
struct Bstr {
  BSTR b = nullptr;
  ~Bstr() { SysFreeString(b); }
  std::wstring text() const { return b ? b : L""; }
};

// Holds one interface reference, filled through an out-parameter via p, and releases it at scope
// end if it was set.
template <class I>
struct Ptr {
  I* p = nullptr;
  ~Ptr() {
    if (p) p->Release();
  }
};

// Reads the packed colour; it yields 0 if the getter leaves the value untouched.
LONG packedOf(IAcadAcCmColor* color) {
  LONG packed = 0;
  color->get_EntityColor(&packed);
  return packed;
}

TEST(HostColor, IsCreatableInProcessByItsClassId) {
  Ptr<IAcadAcCmColor> color;
  ASSERT_EQ(CoCreateInstance(MORV_AUTOMATION::CLSID_AcadAcCmColor, nullptr, CLSCTX_INPROC_SERVER,
                             MORV_AUTOMATION::IID_IAcadAcCmColor, reinterpret_cast<void**>(&color.p)),
            S_OK);
  // A newly created colour reports this packed value before anything is set.
  EXPECT_EQ(static_cast<uint32_t>(packedOf(color.p)), 0xC0000000u);
  // Passing an existing object as the outer unknown asks for aggregation, which this class refuses
  // with CLASS_E_NOAGGREGATION.
  IUnknown* outer = color.p;
  IUnknown* refused = nullptr;
  EXPECT_EQ(CoCreateInstance(MORV_AUTOMATION::CLSID_AcadAcCmColor, outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&refused)),
            CLASS_E_NOAGGREGATION);
}

TEST(HostColor, KeepsItsColourItsNamesAndRefusesWhatNoColourIs) {
  Ptr<IAcadAcCmColor> color;
  color.p = MORV_AUTOMATION::newColor();
  ASSERT_EQ(color.p->SetRGB(255, 128, 0), S_OK);
  LONG red = 0, green = 0, blue = 0;
  color.p->get_Red(&red);
  color.p->get_Green(&green);
  color.p->get_Blue(&blue);
  // The parts are recombined as 255*65536 + 128*256 + 0 = 0xFF8000.
  EXPECT_EQ(red * 65536 + green * 256 + blue, 0xFF8000);
  AcColorMethod method{};
  color.p->get_ColorMethod(&method);
  EXPECT_EQ(static_cast<int32_t>(method), 0xC2);
  // A component of 256, index 300 and a packed value with top byte 0xAB are each refused, and the
  // check below shows the colour is unchanged by them.
  EXPECT_EQ(color.p->SetRGB(256, 0, 0), E_INVALIDARG);
  EXPECT_EQ(color.p->put_ColorIndex(static_cast<AcColor>(300)), E_INVALIDARG);
  EXPECT_EQ(color.p->put_EntityColor(static_cast<LONG>(0xAB000001u)), E_INVALIDARG);
  // The packed value is the method byte 0xC2 read above, sitting over the RGB 0xFF8000.
  EXPECT_EQ(static_cast<uint32_t>(packedOf(color.p)), 0xC2FF8000u);
  ASSERT_EQ(color.p->put_ColorIndex(static_cast<AcColor>(1)), S_OK);
  AcColor index{};
  color.p->get_ColorIndex(&index);
  EXPECT_EQ(static_cast<int32_t>(index), 1);
  color.p->get_Red(&red);
  color.p->get_Green(&green);
  EXPECT_EQ(red * 256 + green, 0xFF00);  // the palette's red
  ASSERT_EQ(color.p->put_ColorMethod(static_cast<AcColorMethod>(0xC1)), S_OK);
  color.p->get_ColorIndex(&index);
  // After the method is put to 0xC1, the index reads back as 0.
  EXPECT_EQ(static_cast<int32_t>(index), 0);
  Bstr name, book, colorName, bookName;
  name.b = SysAllocString(L"Ocean");
  book.b = SysAllocString(L"Blues");
  // SetNames takes the colour name first and the book name second, while SetColorBookColor below
  // takes the book first.
  ASSERT_EQ(color.p->SetNames(name.b, book.b), S_OK);
  color.p->get_ColorName(&colorName.b);
  color.p->get_BookName(&bookName.b);
  EXPECT_EQ(colorName.text(), L"Ocean");
  EXPECT_EQ(bookName.text(), L"Blues");
  EXPECT_EQ(color.p->SetColorBookColor(book.b, name.b), E_INVALIDARG);  // the host has no colour books
  // A null out-pointer is refused with E_POINTER rather than written through.
  EXPECT_EQ(color.p->get_Red(nullptr), E_POINTER);
}

// Each successful QueryInterface adds a reference, so every answer is released at once; a foreign
// interface gets E_NOINTERFACE.
TEST(HostObjects, AnswerTheirOwnInterfaceAndIDispatchOnly) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  Ptr<IUnknown> layer, documents;
  layer.p = MORV_AUTOMATION::newLayer(db->getLayerZeroId());
  documents.p = MORV_AUTOMATION::newDocuments();
  void* answer = nullptr;
  ASSERT_EQ(layer.p->QueryInterface(MORV_AUTOMATION::IID_IMorvLayer, &answer), S_OK);
  static_cast<IUnknown*>(answer)->Release();
  ASSERT_EQ(layer.p->QueryInterface(IID_IDispatch, &answer), S_OK);
  static_cast<IUnknown*>(answer)->Release();
  EXPECT_EQ(layer.p->QueryInterface(MORV_AUTOMATION::IID_IMorvDocument, &answer), E_NOINTERFACE);
  EXPECT_EQ(documents.p->QueryInterface(MORV_AUTOMATION::IID_IMorvDocuments, &answer), S_OK);
  static_cast<IUnknown*>(answer)->Release();
}

// ---- hyperlinks

class HostHyperlinks : public OdaXTest {
 protected:
  void SetUp() override {
    OdaXTest::SetUp();
    // Asserting here stops the test when the line's hyperlink collection cannot be got, so no test
    // runs with a null links.p.
    ASSERT_EQ(OdOxGetHyperlinks(lineId, app, &links.p), S_OK);
  }

  // Adds a link with the given URL; the description is set only when one is given. The location is
  // passed as VT_ERROR with DISP_E_PARAMNOTFOUND, the COM form of an omitted optional argument.
  Ptr<IAcadHyperlink> add(const wchar_t* url, const wchar_t* description) {
    Ptr<IAcadHyperlink> link;
    Bstr name;
    name.b = SysAllocString(url);
    Var desc, location;
    if (description) {
      desc.v.vt = VT_BSTR;
      desc.v.bstrVal = SysAllocString(description);
    }
    location.v.vt = VT_ERROR;
    location.v.scode = DISP_E_PARAMNOTFOUND;
    EXPECT_EQ(links.p->Add(name.b, desc.v, location.v, &link.p), S_OK);
    return link;
  }

  LONG count() {
    // Starting at -1 makes a failed get_Count visible as a count that no collection can have.
    LONG n = -1;
    EXPECT_EQ(links.p->get_Count(&n), S_OK);
    return n;
  }

  IDispatch* app = reinterpret_cast<IDispatch*>(0);
  Ptr<IAcadHyperlinks> links;
};

TEST_F(HostHyperlinks, AddedLinksAreKeptInTheEntitysExtendedData) {
  EXPECT_EQ(count(), 0);
  add(L"http://a.example", L"Plan A");
  add(L"http://b.example", nullptr);
  EXPECT_EQ(count(), 2);
  Var types, values;
  Bstr appName;
  appName.b = SysAllocString(L"PE_URL");
  ASSERT_EQ(OdOxGetXData(lineId, appName.b, &types.v, &values.v), S_OK);
  LONG upper = 0;
  SafeArrayGetUBound(types.v.parray, 1, &upper);
  // Assuming a zero lower bound, the count is upper + 1: one name plus 5 items for each of the 2
  // links gives 1 + 10 = 11.
  EXPECT_EQ(upper + 1, 11);  // the name, then five items per link

  Ptr<IAcadHyperlinks> again;  // a new collection reads the same drawing
  ASSERT_EQ(OdOxGetHyperlinks(lineId, app, &again.p), S_OK);
  Ptr<IAcadHyperlink> second;
  // Item indices start at 0, so index 1 is the second link added.
  ASSERT_EQ(again.p->Item(1, &second.p), S_OK);
  Bstr url;
  second.p->get_URL(&url.b);
  EXPECT_EQ(url.text(), L"http://b.example");
}

TEST_F(HostHyperlinks, EachLinkReadsAndChangesItsPlaceUntilDeleted) {
  Ptr<IAcadHyperlink> first = add(L"http://a.example", L"Plan A");
  add(L"http://b.example", L"Plan B");
  Bstr location;
  location.b = SysAllocString(L"Sheet1");
  ASSERT_EQ(first.p->put_URLNamedLocation(location.b), S_OK);
  Bstr read;
  ASSERT_EQ(first.p->get_URLNamedLocation(&read.b), S_OK);
  EXPECT_EQ(read.text(), L"Sheet1");
  Bstr description;
  first.p->get_URLDescription(&description.b);
  EXPECT_EQ(description.text(), L"Plan A");
  // Deleting a link shifts the later links down, and the handle keeps its index rather than its
  // link.
  ASSERT_EQ(first.p->Delete(), S_OK);
  EXPECT_EQ(count(), 1);
  Bstr url;
  first.p->get_URL(&url.b);  // its place now holds the second link
  EXPECT_EQ(url.text(), L"http://b.example");
  ASSERT_EQ(first.p->Delete(), S_OK);
  // After the second delete no link is left at that index, so reading the URL fails with
  // DISP_E_BADINDEX.
  EXPECT_EQ(first.p->get_URL(&url.b), DISP_E_BADINDEX);
  OdDbObjectPtr line = lineId.safeOpenObject();
  // Once the last link goes, the entity keeps no extended data under that application name at all.
  EXPECT_TRUE(line->xData(L"PE_URL").isNull());
}

TEST_F(HostHyperlinks, ItemsOutOfRangeAndEmptyUrlsAreRefused) {
  add(L"http://a.example", nullptr);
  Ptr<IAcadHyperlink> none;
  EXPECT_EQ(links.p->Item(5, &none.p), DISP_E_BADINDEX);
  EXPECT_EQ(links.p->Item(1, &none.p), DISP_E_BADINDEX);  // the index of the count is past the last
  EXPECT_EQ(links.p->Item(-1, &none.p), DISP_E_BADINDEX);
  // Refused Item calls leave the out-pointer null.
  EXPECT_EQ(none.p, nullptr);
  Var empty;
  Bstr blank;
  blank.b = SysAllocString(L"");
  // An empty URL is refused and nothing is added, so the count stays 1.
  EXPECT_EQ(links.p->Add(blank.b, empty.v, empty.v, &none.p), E_INVALIDARG);
  EXPECT_EQ(count(), 1);
}

TEST_F(HostHyperlinks, TheEnumeratorHandsOutLinksAndStopsAtTheEnd) {
  add(L"http://a.example", nullptr);
  add(L"http://b.example", nullptr);
  add(L"http://c.example", nullptr);
  Ptr<IUnknown> unknown;
  ASSERT_EQ(links.p->get__NewEnum(&unknown.p), S_OK);
  Ptr<IEnumVARIANT> walk;
  ASSERT_EQ(unknown.p->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&walk.p)), S_OK);
  VARIANT got[2];
  ULONG fetched = 0;
  ASSERT_EQ(walk.p->Next(2, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  ASSERT_EQ(got[1].vt, VT_DISPATCH);
  Ptr<IAcadHyperlink> link;
  ASSERT_EQ(got[1].pdispVal->QueryInterface(MORV_AUTOMATION::IID_IAcadHyperlink, reinterpret_cast<void**>(&link.p)),
            S_OK);
  Bstr url;
  link.p->get_URL(&url.b);
  EXPECT_EQ(url.text(), L"http://b.example");
  // VariantClear releases the links the enumerator handed out.
  VariantClear(&got[0]);
  VariantClear(&got[1]);
  Ptr<IEnumVARIANT> clone;
  ASSERT_EQ(walk.p->Clone(&clone.p), S_OK);
  // The clone is taken at position 2, so of the three links only one is left: Next asks for 2,
  // gets 1 and answers S_FALSE.
  ASSERT_EQ(walk.p->Next(2, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  VariantClear(&got[0]);
  // Skipping 5 from position 2 runs past the end and answers S_FALSE; after Reset, skipping
  // exactly 3 reaches the end and answers S_OK.
  EXPECT_EQ(clone.p->Skip(5), S_FALSE);
  ASSERT_EQ(clone.p->Reset(), S_OK);
  EXPECT_EQ(clone.p->Skip(3), S_OK);
}

TEST_F(HostHyperlinks, ReportTheApplicationTheyWereGiven) {
  auto* given = new BoundStub;
  Ptr<IAcadHyperlinks> reporting;
  ASSERT_EQ(OdOxGetHyperlinks(lineId, given, &reporting.p), S_OK);
  // The test gives up its own reference right away, so the later comparison relies on the
  // collection keeping one of its own.
  given->Release();
  IDispatch* reported = nullptr;
  ASSERT_EQ(reporting.p->get_Application(&reported), S_OK);
  EXPECT_EQ(reported, static_cast<IDispatch*>(given));
  reported->Release();
  Ptr<IAcadHyperlinks> refused;
  // The model space is not an entity that can hold hyperlinks; its status is returned as an
  // HRESULT by OR-ing it into 0x80200000.
  EXPECT_EQ(OdOxGetHyperlinks(db->getModelSpaceId(), app, &refused.p),
            static_cast<HRESULT>(0x80200000u | eNotThatKindOfClass));
}

}  // namespace
