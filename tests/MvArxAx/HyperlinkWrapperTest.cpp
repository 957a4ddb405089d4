// The hyperlink wrappers over the host's hyperlinks of a line: the collection, each hyperlink and the
// enumerator, and how they answer without a host object.
#include "AcadHyperlinks.h"
#include "EntityFixture.h"

namespace {

// Builds one line bound to an application object and keeps its hyperlink collection wrapper, which
// every test fills or walks.
class Hyperlinks : public Drawing {
 protected:
  void SetUp() override {
    Drawing::SetUp();
    // The object created from CLSID_AcadSummaryInfo serves as the application IDispatch that the
    // wrappers later report back.
    CComQIPtr<IDispatch> app(create(CLSID_AcadSummaryInfo));
    application = app;
    AcDbObjectId lineId = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
    CComPtr<IUnknown> unk;
    // Binding the line's id together with that application makes the wrappers derived from it
    // report the same application.
    ASSERT_EQ(AcAxGetIUnknownOfObject(&unk.p, lineId, application), S_OK);
    CComQIPtr<IAcadLine> line(unk);
    // links is the collection wrapper that sits over the host's hyperlinks of this line.
    ASSERT_EQ(line->get_Hyperlinks(&links.p), S_OK);
  }

  // Adds n hyperlinks whose URLs are numbered from 0 in order, so later tests can tell which
  // element they got by its index.
  void add(int n) {
    for (int i = 0; i < n; ++i) {
      CComBSTR url(std::wstring(L"http://" + std::to_wstring(i) + L".example").c_str());
      VARIANT description, location;
      VariantInit(&description);
      VariantInit(&location);
      CComPtr<IAcadHyperlink> link;
      // Description and location are passed as empty VARIANTs; each added hyperlink's wrapper is
      // released at the end of the loop.
      ASSERT_EQ(links->Add(url, description, location, &link.p), S_OK);
    }
  }

  CComPtr<IDispatch> application;
  CComPtr<IAcadHyperlinks> links;
};

TEST_F(Hyperlinks, TheCollectionIsAWrapperOverTheHostsWithItsCountAndApplication) {
  add(2);
  LONG count = 0;
  ASSERT_EQ(links->get_Count(&count), S_OK);
  EXPECT_EQ(count, 2);
  CComPtr<IAcadApplication> reported;
  ASSERT_EQ(links->get_Application(&reported.p), S_OK);
  // The reported application is the very object bound in SetUp, compared by pointer.
  EXPECT_EQ(static_cast<IDispatch*>(reported.p), application.p);
  CComPtr<MORV_AUTOMATION::IAcadHyperlinks> host;
  // The collection wrapper offers the bridge interface, which hands out the host collection it
  // wraps.
  CComQIPtr<IMvArxMorvBridge> bridge(links);
  ASSERT_TRUE(bridge);
  ASSERT_EQ(bridge->GetHostObject(reinterpret_cast<void**>(&host.p)), S_OK);
  LONG hostCount = 0;
  // The host count matching the wrapper's count shows the wrapper forwards Count to the host and
  // keeps no copy.
  host->get_Count(&hostCount);
  EXPECT_EQ(hostCount, count);
}

TEST_F(Hyperlinks, EachItemIsANewWrapperOverTheSameHostHyperlink) {
  add(2);
  CComPtr<IAcadHyperlink> first, again;
  ASSERT_EQ(links->Item(0, &first.p), S_OK);
  ASSERT_EQ(links->Item(0, &again.p), S_OK);
  // Each Item call makes a new wrapper, so the two pointers differ.
  EXPECT_NE(first.p, again.p);
  CComBSTR description(L"Site plan");
  ASSERT_EQ(first->put_URLDescription(description), S_OK);
  CComBSTR read;
  ASSERT_EQ(again->get_URLDescription(&read.m_str), S_OK);
  // A description written through one wrapper and read through the other shows that both sit on
  // the same host hyperlink.
  EXPECT_STREQ(read.m_str, L"Site plan");
  CComPtr<IUnknown> bridge;
  // Unlike the collection and the enumerator, a single hyperlink wrapper does not expose the
  // bridge interface.
  EXPECT_EQ(first->QueryInterface(IID_IMvArxMorvBridge, reinterpret_cast<void**>(&bridge.p)), E_NOINTERFACE);
  CComPtr<IAcadApplication> reported;
  ASSERT_EQ(first->get_Application(&reported.p), S_OK);
  EXPECT_EQ(static_cast<IDispatch*>(reported.p), application.p);
}

TEST_F(Hyperlinks, AnItemBeyondTheCollectionAnswersTheHostsFailureAndNoObject) {
  add(2);
  CComPtr<IAcadHyperlink> none;
  // Index 5 with two items: the host's DISP_E_BADINDEX comes back and no wrapper is written.
  EXPECT_EQ(links->Item(5, &none.p), DISP_E_BADINDEX);
  EXPECT_FALSE(none);
  EXPECT_EQ(links->Item(0, nullptr), E_POINTER);  // after the host's answer, by the final query
}

// With 4 items, skipping 2 and asking for 3 returns only items 2 and 3, with S_FALSE because fewer
// than asked for were fetched.
TEST_F(Hyperlinks, NextAtTheEndAnswersWhatWasLeftAsHyperlinkWrappers) {
  add(4);
  CComPtr<IUnknown> unk;
  ASSERT_EQ(links->get__NewEnum(&unk.p), S_OK);
  CComQIPtr<IEnumVARIANT> walk(unk);
  ASSERT_TRUE(walk);
  CComQIPtr<IMvArxMorvBridge> bridge(unk);
  EXPECT_TRUE(bridge);
  ASSERT_EQ(walk->Skip(2), S_OK);
  VARIANT got[3];
  for (VARIANT& v : got) VariantInit(&v);
  ULONG fetched = 0;
  ASSERT_EQ(walk->Next(3, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 2u);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(got[i].vt, VT_DISPATCH);
    CComQIPtr<IAcadHyperlink> link(got[i].pdispVal);
    ASSERT_TRUE(link);
    CComBSTR url;
    link->get_URL(&url.m_str);
    // Element i holds the URL numbered i + 2, because of the Skip(2) above.
    EXPECT_STREQ(url.m_str, std::wstring(L"http://" + std::to_wstring(i + 2) + L".example").c_str());
    VariantClear(&got[i]);
  }
  // The unfilled third slot keeps the VT_EMPTY that VariantInit gave it.
  EXPECT_EQ(got[2].vt, VT_EMPTY);
  CComPtr<IEnumVARIANT> clone;
  // A clone that is reset starts again from the first item, and Next accepts a null count when
  // asking for a single element.
  ASSERT_EQ(walk->Clone(&clone.p), S_OK);
  ASSERT_EQ(clone->Reset(), S_OK);
  ASSERT_EQ(clone->Next(1, got, nullptr), S_OK);
  VariantClear(&got[0]);
}

// A host enumerator whose elements are no hyperlinks: each stays empty and still counts.
class StrangeEnum : public IEnumVARIANT {
 public:
  // Answers only IUnknown and IEnumVARIANT, and nulls the out pointer on refusal as COM requires.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid != IID_IUnknown && riid != IID_IEnumVARIANT) return (*ppv = nullptr), E_NOINTERFACE;
    *ppv = this;
    AddRef();
    return S_OK;
  }
  // The object lives on the stack, so the counts are only tracked, never used to delete; the test
  // reads refs to see that each reference taken was given back.
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  // Fills every requested slot with the integer 7, which is not a hyperlink, and reports all of
  // them as fetched, then answers whatever result is programmed.
  HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* fetched) override {
    for (ULONG i = 0; i < celt; ++i) {
      VariantInit(&rgVar[i]);
      rgVar[i].vt = VT_I4;
      rgVar[i].lVal = 7;
    }
    *fetched = celt;
    return result;
  }
  HRESULT Skip(ULONG) override { return S_OK; }
  HRESULT Reset() override { return S_OK; }
  HRESULT Clone(IEnumVARIANT**) override { return E_NOTIMPL; }
  // Starts at 1 for the test's own stack reference.
  ULONG refs = 1;
  HRESULT result = S_OK;
};

// The enumerator is created and bound by hand so that its host can be this fake.
TEST_F(Hyperlinks, ElementsThatCannotBeWrappedStayEmptyAndAHostFailureWritesNoCount) {
  CComObject<HLinksEnum>* walk = nullptr;
  ASSERT_EQ(CComObject<HLinksEnum>::CreateInstance(&walk), S_OK);
  CComPtr<IEnumVARIANT> hold(walk);
  StrangeEnum host;
  ASSERT_EQ(walk->SetHostObject(&host), S_OK);
  VARIANT got[2];
  ULONG fetched = 0;
  // Both elements count as fetched, but each stays VT_EMPTY because an integer cannot be wrapped
  // as a hyperlink.
  ASSERT_EQ(walk->Next(2, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(got[0].vt, VT_EMPTY);
  host.result = static_cast<HRESULT>(0x80AB0002u);
  // Seeded with 9 so that the check below shows a failing host call leaves the count unwritten.
  fetched = 9;
  EXPECT_EQ(walk->Next(1, got, &fetched), static_cast<HRESULT>(0x80AB0002u));
  EXPECT_EQ(fetched, 9u);
  VariantClear(&got[0]);
  CComPtr<IEnumVARIANT> refused;
  // The host's Clone answer, E_NOTIMPL, is returned as is.
  EXPECT_EQ(walk->Clone(&refused.p), E_NOTIMPL);
  hold.Release();
  // Back to 1 once the wrapper is gone: every reference it took on the host was released.
  EXPECT_EQ(host.refs, 1u);
}

// Wrappers created straight from their class IDs have no host object, so each member answers
// kAcAxNoHostObject.
TEST_F(Hyperlinks, WrappersWithoutAHostObjectAnswerThatTheyAreUnbound) {
  CComQIPtr<IAcadHyperlinks> collection(create(CLSID_AcadHyperlinks));
  CComQIPtr<IAcadHyperlink> link(create(CLSID_AcadHyperlink));
  ASSERT_TRUE(collection);
  ASSERT_TRUE(link);
  LONG count = 0;
  EXPECT_EQ(collection->get_Count(&count), kAcAxNoHostObject);
  CComPtr<IAcadHyperlink> item;
  EXPECT_EQ(collection->Item(0, &item.p), kAcAxNoHostObject);
  CComPtr<IUnknown> walk;
  EXPECT_EQ(collection->get__NewEnum(&walk.p), kAcAxNoHostObject);
  CComBSTR url;
  EXPECT_EQ(link->get_URL(&url.m_str), kAcAxNoHostObject);
  EXPECT_EQ(link->Delete(), kAcAxNoHostObject);
  CComObject<HLinksEnum>* unbound = nullptr;
  ASSERT_EQ(CComObject<HLinksEnum>::CreateInstance(&unbound), S_OK);
  CComPtr<IEnumVARIANT> hold(unbound);
  CComPtr<IEnumVARIANT> clone;
  EXPECT_EQ(unbound->Clone(&clone.p), kAcAxNoHostObject);
  // A null out pointer is refused with E_POINTER even while unbound, so that check comes before
  // the host check.
  EXPECT_EQ(unbound->Clone(nullptr), E_POINTER);
  EXPECT_EQ(unbound->Reset(), kAcAxNoHostObject);
}

}  // namespace
