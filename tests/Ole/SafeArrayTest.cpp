// SAFEARRAY: bounds, element access, lock counts, copies, element types and injected failures.
#include <gtest/gtest.h>

#include "OleFaults.h"
#include "TestObjects.h"

TEST(SafeArray, BoundsAreAnsweredPerDimensionLeftMostFirst) {
  // Each bound is {element count, lower bound}, so the upper bound is lower + count - 1. The first
  // dimension runs 1..4 and the second runs -2..0.
  const SAFEARRAYBOUND bounds[] = {{4, 1}, {3, -2}};
  SAFEARRAY* psa = SafeArrayCreate(VT_R8, 2, bounds);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 2u);
  LONG lo = 0, hi = 0;
  ASSERT_EQ(SafeArrayGetLBound(psa, 1, &lo), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 4);
  ASSERT_EQ(SafeArrayGetLBound(psa, 2, &lo), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(psa, 2, &hi), S_OK);
  EXPECT_EQ(lo, -2);
  EXPECT_EQ(hi, 0);
  // Dimensions are numbered from 1 up to the dimension count, so 0 and 3 are bad indices for a
  // two-dimensional array.
  EXPECT_EQ(SafeArrayGetLBound(psa, 0, &lo), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(psa, 3, &hi), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetLBound(nullptr, 1, &lo), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
  SafeArrayDestroy(psa);
}

TEST(SafeArray, EmptyArrayOfNoElementsStillHasData) {
  const SAFEARRAYBOUND b{0, 0};
  SAFEARRAY* psa = SafeArrayCreate(VT_R8, 1, &b);
  ASSERT_NE(psa, nullptr);
  LONG hi = 0;
  ASSERT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
  // With zero elements from lower bound 0, the upper bound is 0 + 0 - 1 = -1.
  EXPECT_EQ(hi, -1);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
  // Even with no elements, access still hands back a non-null data pointer.
  EXPECT_NE(data, nullptr);
  SafeArrayUnaccessData(psa);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, CreationRefusesNoDimensionsAndTypesWithoutElements) {
  const SAFEARRAYBOUND b{2, 0};
  // No dimensions, an element type without elements, or a null bound array each give no array.
  EXPECT_EQ(SafeArrayCreate(VT_R8, 0, &b), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &b), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_R8, 1, nullptr), nullptr);
}

TEST(SafeArray, ElementsOutsideTheBoundsAreBadIndices) {
  const SAFEARRAYBOUND b{3, 1};
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 1, &b);
  LONG value = 7;
  // 0 and 4 lie just outside the valid range 1..3 on each side.
  for (LONG i : {0L, 4L}) {
    EXPECT_EQ(SafeArrayPutElement(psa, &i, &value), DISP_E_BADINDEX) << i;
    EXPECT_EQ(SafeArrayGetElement(psa, &i, &value), DISP_E_BADINDEX) << i;
  }
  LONG last = 3;
  ASSERT_EQ(SafeArrayPutElement(psa, &last, &value), S_OK);
  LONG read = 0;
  ASSERT_EQ(SafeArrayGetElement(psa, &last, &read), S_OK);
  EXPECT_EQ(read, 7);
  SafeArrayDestroy(psa);
}

TEST(SafeArray, LeftMostIndexVariesFastestInTheData) {
  const SAFEARRAYBOUND bounds[] = {{2, 0}, {3, 0}};
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
  for (LONG i = 0; i < 2; ++i)
    for (LONG j = 0; j < 3; ++j) {
      LONG at[] = {i, j};
      LONG v = 10 * i + j;
      SafeArrayPutElement(psa, at, &v);
    }
  LONG* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
  // Element (i, j) sits at offset i + 2 * j because the first dimension has 2 elements. So (1, 2),
  // which holds 12, is at offset 5.
  const LONG expected[] = {0, 10, 1, 11, 2, 12};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(data[k], expected[k]) << k;
  SafeArrayUnaccessData(psa);
  SafeArrayDestroy(psa);
}

TEST(SafeArray, LockCountsGuardDestruction) {
  const SAFEARRAYBOUND b{2, 0};
  SAFEARRAY* psa = SafeArrayCreate(VT_R8, 1, &b);
  // Unlocking with a lock count of zero is an error.
  EXPECT_EQ(SafeArrayUnlock(psa), E_UNEXPECTED);
  ASSERT_EQ(SafeArrayLock(psa), S_OK);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
  // Lock and AccessData each add one lock, and Destroy is refused while any lock remains.
  EXPECT_EQ(psa->cLocks, 2u);
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnlock(psa), S_OK);
  EXPECT_EQ(psa->cLocks, 0u);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(SafeArrayLock(nullptr), E_INVALIDARG);
}

TEST(SafeArray, StringElementsAreCopiedInAndOut) {
  const SAFEARRAYBOUND b{1, 0};
  SAFEARRAY* psa = SafeArrayCreate(VT_BSTR, 1, &b);
  BSTR mine = SysAllocString(L"element");
  LONG at = 0;
  // A VT_BSTR element is passed as the BSTR itself, not its address. The array stores its own
  // copy, and GetElement hands back another copy for the caller to free.
  ASSERT_EQ(SafeArrayPutElement(psa, &at, mine), S_OK);
  BSTR back = nullptr;
  ASSERT_EQ(SafeArrayGetElement(psa, &at, &back), S_OK);
  EXPECT_NE(back, mine);
  EXPECT_EQ(std::wstring(back), L"element");
  SysFreeString(back);
  SysFreeString(mine);
  SafeArrayDestroy(psa);
}

TEST(SafeArray, ObjectElementsAreCounted) {
  const SAFEARRAYBOUND b{2, 0};
  SAFEARRAY* psa = SafeArrayCreate(VT_UNKNOWN, 1, &b);
  auto* obj = new PlainUnknown;
  LONG at = 1;
  ASSERT_EQ(SafeArrayPutElement(psa, &at, obj), S_OK);
  // Putting the object adds a reference (1 to 2), copying the array adds another (3), and
  // destroying both arrays brings it back to the caller's 1.
  EXPECT_EQ(obj->refs(), 2u);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
  EXPECT_EQ(obj->refs(), 3u);
  SafeArrayDestroy(copy);
  SafeArrayDestroy(psa);
  EXPECT_EQ(obj->refs(), 1u);
  obj->Release();
}

TEST(SafeArray, CopyIsDeepAndUnlocked) {
  // Two elements from lower bound 5 give indexes 5 and 6, so 6 is the second element.
  const SAFEARRAYBOUND b{2, 5};
  SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 1, &b);
  VARIANT text = makeBstr(L"inside");
  LONG at = 6;
  ASSERT_EQ(SafeArrayPutElement(psa, &at, &text), S_OK);
  // The array holds its own copy, so the local VARIANT can be cleared right away.
  VariantClear(&text);
  // The source is locked, but its copy starts with no locks and keeps lower bound 5.
  SafeArrayLock(psa);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
  EXPECT_EQ(copy->cLocks, 0u);
  LONG lo = 0;
  SafeArrayGetLBound(copy, 1, &lo);
  EXPECT_EQ(lo, 5);
  VARIANT got;
  ASSERT_EQ(SafeArrayGetElement(copy, &at, &got), S_OK);
  EXPECT_EQ(std::wstring(got.bstrVal), L"inside");
  VariantClear(&got);
  SafeArrayUnlock(psa);
  SafeArrayDestroy(psa);
  SafeArrayDestroy(copy);

  // Copying a null array succeeds and writes nullptr over the non-null starting value.
  SAFEARRAY* none = reinterpret_cast<SAFEARRAY*>(1);
  EXPECT_EQ(SafeArrayCopy(nullptr, &none), S_OK);
  EXPECT_EQ(none, nullptr);
}

TEST(SafeArray, ElementTypeIsKept) {
  const SAFEARRAYBOUND b{1, 0};
  for (VARTYPE vt : {VT_R8, VT_I2, VT_BSTR, VT_DISPATCH, VT_VARIANT, VT_BOOL}) {
    SAFEARRAY* psa = SafeArrayCreate(vt, 1, &b);
    VARTYPE got = VT_EMPTY;
    ASSERT_EQ(SafeArrayGetVartype(psa, &got), S_OK);
    EXPECT_EQ(got, vt);
    SafeArrayDestroy(psa);
  }
  VARTYPE got;
  EXPECT_EQ(SafeArrayGetVartype(nullptr, &got), E_INVALIDARG);
}

TEST(SafeArray, InjectedFailuresReachTheCaller) {
  const SAFEARRAYBOUND b{3, 0};
  {
    // Each scope arms one fault and ends it before the next block, so psa is created outside all
    // of them.
    OleFaultScope fault(OleCall::SafeArrayCreate, 1, E_OUTOFMEMORY);
    EXPECT_EQ(SafeArrayCreate(VT_R8, 1, &b), nullptr);
  }
  {
    OleFaultScope fault(OleCall::Allocate, 2, E_OUTOFMEMORY);  // the data block after the descriptor
    EXPECT_EQ(SafeArrayCreate(VT_R8, 1, &b), nullptr);
  }
  SAFEARRAY* psa = SafeArrayCreate(VT_R8, 1, &b);
  LONG at = 1;
  double x = 0;
  {
    OleFaultScope fault(OleCall::SafeArrayGetElement, 1, E_UNEXPECTED);
    EXPECT_EQ(SafeArrayGetElement(psa, &at, &x), E_UNEXPECTED);
  }
  {
    OleFaultScope fault(OleCall::SafeArrayLock, 1, E_FAIL);
    void* data = nullptr;
    // A failing lock makes AccessData fail without leaving a lock count behind.
    EXPECT_EQ(SafeArrayAccessData(psa, &data), E_FAIL);
    EXPECT_EQ(psa->cLocks, 0u);
  }
  {
    OleFaultScope fault(OleCall::SafeArrayCopy, 1, E_OUTOFMEMORY);
    SAFEARRAY* copy = nullptr;
    EXPECT_EQ(SafeArrayCopy(psa, &copy), E_OUTOFMEMORY);
    // A failed copy leaves the output null.
    EXPECT_EQ(copy, nullptr);
  }
  {
    OleFaultScope fault(OleCall::SafeArrayGetUBound, 1, E_FAIL);
    LONG hi = 0;
    EXPECT_EQ(SafeArrayGetUBound(psa, 1, &hi), E_FAIL);
  }
  SafeArrayDestroy(psa);
}
