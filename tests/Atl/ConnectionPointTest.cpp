// Connection points: advising, cookies, the container's map, enumeration and release at destruction.
#include <gtest/gtest.h>

#include <vector>

#include "AtlTestClasses.h"

namespace {

// Records every DISPID passed to OnChanged, in order. The reference count read through refs()
// comes from CountedObject.
class Sink : public CountedObject<IPropertyNotifySink> {
 public:
  HRESULT OnChanged(DISPID id) override {
    changes.push_back(id);
    return S_OK;
  }
  HRESULT OnRequestEdit(DISPID) override { return S_OK; }
  std::vector<DISPID> changes;
};

class ConnectionPoints : public testing::Test {
 protected:
  void SetUp() override {
    CComObject<CSquare>::CreateInstance(&square);
    // The holder takes the reference that keeps the square alive. The point is found through the
    // container's connection point map.
    holder = static_cast<ITestSquare*>(square);
    ASSERT_EQ(square->FindConnectionPoint(IID_IPropertyNotifySink, &point), S_OK);
  }
  CComObject<CSquare>* square = nullptr;
  CComPtr<ITestSquare> holder;
  CComPtr<IConnectionPoint> point;
};

TEST_F(ConnectionPoints, AdvisedSinksHearChangesUntilUnadvised) {
  auto* sink = new Sink;
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(sink, &cookie), S_OK);
  // Advise answers a non-zero cookie and takes one reference: 1 from new plus 1 gives 2.
  EXPECT_NE(cookie, 0u);
  EXPECT_EQ(sink->refs(), 2u);
  holder->put_Width(2);
  ASSERT_EQ(point->Unadvise(cookie), S_OK);
  holder->put_Width(3);
  // Only the change made before Unadvise was heard, and put_Width reports DISPID 1.
  EXPECT_EQ(sink->changes, std::vector<DISPID>{1});
  EXPECT_EQ(sink->refs(), 1u);
  // A cookie already unadvised and a cookie never issued both give CONNECT_E_NOCONNECTION.
  EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Unadvise(77), CONNECT_E_NOCONNECTION);
  sink->Release();
}

TEST_F(ConnectionPoints, SinkWithoutTheInterfaceCannotConnect) {
  auto* plain = new PlainUnknown;
  DWORD cookie = 5;
  // PlainUnknown does not answer IPropertyNotifySink, so Advise refuses it and zeroes the cookie
  // seeded with 5. A null sink gives E_POINTER instead.
  EXPECT_EQ(point->Advise(plain, &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  plain->Release();
  EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
}

TEST_F(ConnectionPoints, FreedSlotsAreReusedAndOrderIsKept) {
  auto* a = new Sink;
  auto* b = new Sink;
  auto* c = new Sink;
  DWORD ca = 0, cb = 0, cc = 0;
  point->Advise(a, &ca);
  point->Advise(b, &cb);
  point->Unadvise(ca);
  point->Advise(c, &cc);
  // When a is unadvised its slot is freed; c takes that slot and a's cookie. Enumeration therefore
  // lists c before b: slot order, not advise order.
  EXPECT_EQ(cc, ca);
  CComPtr<IEnumConnections> e;
  ASSERT_EQ(point->EnumConnections(&e), S_OK);
  CONNECTDATA data[3] = {};
  ULONG n = 0;
  // Asking for 3 of 2 connections gives S_FALSE with n = 2. Each CONNECTDATA carries a reference
  // that the caller releases.
  EXPECT_EQ(e->Next(3, data, &n), S_FALSE);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(data[0].pUnk, static_cast<IUnknown*>(c));
  EXPECT_EQ(data[1].pUnk, static_cast<IUnknown*>(b));
  for (ULONG i = 0; i < n; ++i) data[i].pUnk->Release();
  for (Sink* s : {a, b, c}) s->Release();
}

TEST_F(ConnectionPoints, PointBelongsToItsContainer) {
  IID iid{};
  ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, IID_IPropertyNotifySink);
  CComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(point->GetConnectionPointContainer(&container), S_OK);
  CComPtr<IUnknown> identity;
  container->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  EXPECT_EQ(identity.p, square->GetUnknown());
  const LONG before = square->m_dwRef;
  point->AddRef();
  // The point's reference count is the square's own, so AddRef on the point raises m_dwRef by one.
  EXPECT_EQ(square->m_dwRef, before + 1);
  point->Release();
  CComPtr<IConnectionPoint> other;
  // The map holds only IPropertyNotifySink, so any other IID is refused, and enumeration lists
  // exactly this one point.
  EXPECT_EQ(square->FindConnectionPoint(IID_ITestShape, &other), CONNECT_E_NOCONNECTION);
  CComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(square->EnumConnectionPoints(&points), S_OK);
  IConnectionPoint* listed[2] = {};
  ULONG n = 0;
  points->Next(2, listed, &n);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(listed[0], point.p);
  // The enumerated pointer carries a reference, which is released here.
  listed[0]->Release();
}

TEST(ConnectionPointLifetime, DestroyingTheOwnerReleasesItsSinks) {
  auto* sink = new Sink;
  {
    CComObject<CSquare>* square = nullptr;
    CComObject<CSquare>::CreateInstance(&square);
    CComPtr<ITestSquare> holder(square);
    CComPtr<IConnectionPoint> point;
    square->FindConnectionPoint(IID_IPropertyNotifySink, &point);
    DWORD cookie = 0;
    point->Advise(sink, &cookie);
    EXPECT_EQ(sink->refs(), 2u);
  }
  // Leaving the scope releases the square's last reference. Its destruction drops the sink's
  // connection without an Unadvise, so the count is back to the 1 from new.
  EXPECT_EQ(sink->refs(), 1u);
  sink->Release();
}
}  // namespace
