// VARIANT life cycle: what VariantClear frees, what VariantCopy and VariantCopyInd copy and dereference.
#include <gtest/gtest.h>

#include "OleFaults.h"
#include "TestObjects.h"

TEST(Variant, ClearFreesStringsReleasesObjectsAndDestroysArrays) {
  auto* obj = new PlainUnknown;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  v.punkVal = obj;
  obj->AddRef();
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(obj->refs(), 1u);
  obj->Release();

  VARIANT s = makeBstr(L"freed by the clear");
  EXPECT_EQ(VariantClear(&s), S_OK);  // a leak here would fail the sanitizer run

  SAFEARRAYBOUND b{3, 0};
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_ARRAY | VT_R8;
  a.parray = SafeArrayCreate(VT_R8, 1, &b);
  EXPECT_EQ(VariantClear(&a), S_OK);
}

TEST(Variant, ClearOfALockedArrayFailsAndKeepsTheVariant) {
  SAFEARRAYBOUND b{2, 0};
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_ARRAY | VT_I4;
  a.parray = SafeArrayCreate(VT_I4, 1, &b);
  ASSERT_EQ(SafeArrayLock(a.parray), S_OK);
  EXPECT_EQ(VariantClear(&a), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(a.vt, VT_ARRAY | VT_I4);
  SafeArrayUnlock(a.parray);
  EXPECT_EQ(VariantClear(&a), S_OK);
}

TEST(Variant, ClearLeavesReferencedStorageAlone) {
  BSTR s = SysAllocString(L"owned by the caller");
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_BYREF | VT_BSTR;
  r.pbstrVal = &s;
  EXPECT_EQ(VariantClear(&r), S_OK);
  EXPECT_EQ(std::wstring(s), L"owned by the caller");
  SysFreeString(s);
}

TEST(Variant, InvalidTypesAreRejected) {
  VARIANT v;
  VariantInit(&v);
  v.vt = 0x7F;
  EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
  VARIANT d;
  VariantInit(&d);
  EXPECT_EQ(VariantCopy(&d, &v), DISP_E_BADVARTYPE);
  v.vt = VT_VARIANT;  // a VARIANT holds another only by reference or in an array
  EXPECT_EQ(VariantCopy(&d, &v), DISP_E_BADVARTYPE);
}

TEST(Variant, CopyIsDeepForStringsArraysAndCountsObjects) {
  VARIANT s = makeBstr(L"text");
  VARIANT d;
  VariantInit(&d);
  ASSERT_EQ(VariantCopy(&d, &s), S_OK);
  EXPECT_NE(d.bstrVal, s.bstrVal);
  EXPECT_EQ(std::wstring(d.bstrVal), L"text");
  VariantClear(&d);
  VariantClear(&s);

  auto* obj = new PlainUnknown;
  VARIANT u;
  VariantInit(&u);
  u.vt = VT_UNKNOWN;
  u.punkVal = obj;
  ASSERT_EQ(VariantCopy(&d, &u), S_OK);
  EXPECT_EQ(obj->refs(), 2u);
  VariantClear(&d);
  EXPECT_EQ(obj->refs(), 1u);
  obj->Release();

  SAFEARRAYBOUND b{2, 0};
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_ARRAY | VT_R8;
  a.parray = SafeArrayCreate(VT_R8, 1, &b);
  ASSERT_EQ(VariantCopy(&d, &a), S_OK);
  EXPECT_NE(d.parray, a.parray);
  VariantClear(&d);
  VariantClear(&a);
}

TEST(Variant, CopyClearsWhatTheDestinationHeld) {
  VARIANT d = makeBstr(L"replaced");
  VARIANT s = makeI4(4);
  ASSERT_EQ(VariantCopy(&d, &s), S_OK);
  EXPECT_EQ(d.vt, VT_I4);
  EXPECT_EQ(d.lVal, 4);
}

TEST(Variant, CopyIndFollowsOneReference) {
  BSTR text = SysAllocString(L"deref");
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_BYREF | VT_BSTR;
  r.pbstrVal = &text;
  VARIANT d;
  VariantInit(&d);
  ASSERT_EQ(VariantCopyInd(&d, &r), S_OK);
  EXPECT_EQ(d.vt, VT_BSTR);
  EXPECT_NE(d.bstrVal, text);
  EXPECT_EQ(std::wstring(d.bstrVal), L"deref");
  VariantClear(&d);
  SysFreeString(text);

  VARIANT inner = makeR8(1.5);
  VARIANT outer;
  VariantInit(&outer);
  outer.vt = VT_BYREF | VT_VARIANT;
  outer.pvarVal = &inner;
  ASSERT_EQ(VariantCopyInd(&d, &outer), S_OK);
  EXPECT_EQ(d.vt, VT_R8);
  EXPECT_EQ(d.dblVal, 1.5);

  VARIANT twice;
  VariantInit(&twice);
  twice.vt = VT_BYREF | VT_VARIANT;
  twice.pvarVal = &outer;
  EXPECT_EQ(VariantCopyInd(&d, &twice), E_INVALIDARG);
}

TEST(Variant, CopyIndInPlaceReplacesTheReference) {
  LONG value = 12;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_I4;
  v.plVal = &value;
  ASSERT_EQ(VariantCopyInd(&v, &v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 12);
}

TEST(Variant, InjectedCopyFailureLeavesTheDestination) {
  VARIANT s = makeI4(1);
  VARIANT d = makeI4(2);
  OleFaultScope fault(OleCall::VariantCopy, 1, E_OUTOFMEMORY);
  EXPECT_EQ(VariantCopy(&d, &s), E_OUTOFMEMORY);
  EXPECT_EQ(d.lVal, 2);
}
