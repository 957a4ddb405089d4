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
  // With VT_BYREF the variant only points at the caller's BSTR. Clearing resets the variant but
  // neither frees nor changes the string, so the caller still has to free it.
  r.vt = VT_BYREF | VT_BSTR;
  r.pbstrVal = &s;
  EXPECT_EQ(VariantClear(&r), S_OK);
  EXPECT_EQ(std::wstring(s), L"owned by the caller");
  SysFreeString(s);
}

namespace {

// Selects which of the three calls a table row drives.
enum class Call { Clear, Copy, CopyInd };

// The flag of a counted vector of values, which property sets carry and no VARIANT does.
constexpr VARTYPE kVector = 0x1000;

// Which types the life-cycle calls take: VT_VARIANT held by value passes as the platform passes it, VT_CLSID is
// cleared but not copied; an invalid type behind a reference is a bad argument to VariantCopyInd, whatever flags
// it carries besides.
struct TypeCase {
  const char* rule;
  Call call;
  VARTYPE vt;
  HRESULT hr;
  VARTYPE result;  // the destination's type after a success (the cleared VARIANT's for Clear)
};

// Each row gives a rule, the call, the source type and the expected HRESULT. result is read only
// when the call succeeds, so the failing rows carry 0.
const TypeCase kTypeCases[] = {
    {"clear refuses an unknown type", Call::Clear, 0x7F, DISP_E_BADVARTYPE, 0},
    {"copy refuses an unknown type", Call::Copy, 0x7F, DISP_E_BADVARTYPE, 0},
    {"clear takes a variant held by value", Call::Clear, VT_VARIANT, S_OK, VT_EMPTY},
    {"copy takes a variant held by value", Call::Copy, VT_VARIANT, S_OK, VT_VARIANT},
    {"copy through references takes a variant held by value", Call::CopyInd, VT_VARIANT, S_OK, VT_VARIANT},
    {"clear takes a class id", Call::Clear, VT_CLSID, S_OK, VT_EMPTY},
    {"copy refuses a class id", Call::Copy, VT_CLSID, DISP_E_BADVARTYPE, 0},
    {"copy through references refuses a class id", Call::CopyInd, VT_CLSID, DISP_E_BADVARTYPE, 0},
    {"a reference to a vector is a bad argument", Call::CopyInd, kVector | VT_BYREF | VT_I4, E_INVALIDARG, 0},
    {"a reference to a vector of variants is a bad argument", Call::CopyInd, kVector | VT_BYREF | VT_VARIANT,
     E_INVALIDARG, 0},
    {"copy refuses a vector", Call::Copy, kVector | VT_I4, DISP_E_BADVARTYPE, 0},
    {"copy through references refuses a vector", Call::CopyInd, kVector | VT_I4, DISP_E_BADVARTYPE, 0},
    {"a reference to null is a bad argument", Call::CopyInd, VT_BYREF | VT_NULL, E_INVALIDARG, 0},
    {"a reference to empty is a bad argument", Call::CopyInd, VT_BYREF | VT_EMPTY, E_INVALIDARG, 0},
    {"a reference to an unknown type is a bad argument", Call::CopyInd, VT_BYREF | 0x7F, E_INVALIDARG, 0},
    {"copy refuses a reference to null", Call::Copy, VT_BYREF | VT_NULL, DISP_E_BADVARTYPE, 0},
};

// gtest prints a parameter through this overload, so a failing row shows its rule text instead of
// raw bytes.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.rule; }

class VariantTypeRule : public testing::TestWithParam<TypeCase> {};

TEST_P(VariantTypeRule, Holds) {
  const TypeCase& c = GetParam();
  CLSID id = GUID_NULL;
  VARIANT v;
  VariantInit(&v);
  v.vt = c.vt;
  v.byref = &id;  // what a reference or a class id points to; nothing to free
  VARIANT d;
  VariantInit(&d);
  // This starting value is one that no row expects, so a call the switch does not reach shows up
  // as a mismatch.
  HRESULT hr = E_UNEXPECTED;
  switch (c.call) {
    case Call::Clear: hr = VariantClear(&v); break;
    case Call::Copy: hr = VariantCopy(&d, &v); break;
    case Call::CopyInd: hr = VariantCopyInd(&d, &v); break;
  }
  EXPECT_EQ(hr, c.hr);
  if (c.call == Call::Clear) {
    // A failed clear leaves the source type untouched. A successful one leaves c.result, which is
    // VT_EMPTY in every Clear row.
    EXPECT_EQ(v.vt, SUCCEEDED(c.hr) ? c.result : c.vt);
  } else if (SUCCEEDED(c.hr)) {
    EXPECT_EQ(d.vt, c.result);
    // The copies in these rows carry the pointer bits as they are, so the destination still points
    // at id rather than at anything new.
    EXPECT_EQ(d.byref, static_cast<void*>(&id));
    EXPECT_EQ(VariantClear(&d), S_OK);
  } else {
    // The destination was VT_EMPTY before the call, so a refused copy must not have written a type
    // into it.
    EXPECT_EQ(d.vt, VT_EMPTY);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, VariantTypeRule, testing::ValuesIn(kTypeCases));

}  // namespace

// A class id by reference or as an array is cleared as the platform clears it: the referenced id left alone, the
// array destroyed (the sanitizer run shows a leak); a copy into a VARIANT holding one clears it first.
TEST(Variant, ClassIdsByReferenceAndInArraysAreClearedAlsoAsCopyDestinations) {
  CLSID id = GUID_NULL;
  // A nonzero part of the id is checked after the loop. It shows that neither clearing nor
  // overwriting a by-reference class id writes through the reference.
  id.Data1 = 7;
  // Builds the VARIANT for each pass. Kind 0 holds a reference to id, kind 1 is VT_ARRAY |
  // VT_CLSID with a null array, and kind 2 is the same type with a fresh array of two doubles.
  auto holding = [&](int kind) {
    VARIANT v;
    VariantInit(&v);
    if (kind == 0) {
      v.vt = VT_BYREF | VT_CLSID;
      v.byref = &id;
    } else {
      v.vt = VT_ARRAY | VT_CLSID;
      SAFEARRAYBOUND b{2, 0};
      v.parray = kind == 1 ? nullptr : SafeArrayCreate(VT_R8, 1, &b);
    }
    return v;
  };
  const char* kinds[] = {"by reference", "a null array", "an array"};
  LONG held = 42;
  // A by-reference VT_I4 pointing at held. VariantCopy keeps the reference, while VariantCopyInd
  // reads 42 through it.
  VARIANT ref = makeRef(VT_I4, &held);
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kinds[kind]);
    VARIANT v = holding(kind);
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    // Each destination starts out holding one of the three kinds, so the copy has to clear it
    // before writing the reference or the value.
    VARIANT copied = holding(kind);
    EXPECT_EQ(VariantCopy(&copied, &ref), S_OK);
    EXPECT_EQ(copied.vt, VT_BYREF | VT_I4);
    EXPECT_EQ(copied.plVal, &held);
    VARIANT dereferenced = holding(kind);
    EXPECT_EQ(VariantCopyInd(&dereferenced, &ref), S_OK);
    EXPECT_EQ(dereferenced.vt, VT_I4);
    EXPECT_EQ(dereferenced.lVal, 42);
  }
  EXPECT_EQ(id.Data1, 7u);
}

TEST(Variant, CopiesOfANullStringAreEmptyStrings) {
  VARIANT s = makeBstr(nullptr);  // a VT_BSTR holding a null BSTR
  VARIANT d;
  VariantInit(&d);
  // Copying a VT_BSTR whose string is null gives the destination a real, zero-length string rather
  // than a null pointer.
  ASSERT_EQ(VariantCopy(&d, &s), S_OK);
  ASSERT_EQ(d.vt, VT_BSTR);
  ASSERT_NE(d.bstrVal, nullptr);
  EXPECT_EQ(SysStringLen(d.bstrVal), 0u);
  EXPECT_EQ(d.bstrVal[0], L'\0');
  VariantClear(&d);

  // The same holds when VariantCopyInd reaches the null string through a reference.
  BSTR none = nullptr;
  VARIANT r = makeRef(VT_BSTR, &none);
  ASSERT_EQ(VariantCopyInd(&d, &r), S_OK);
  ASSERT_NE(d.bstrVal, nullptr);
  EXPECT_EQ(SysStringLen(d.bstrVal), 0u);
  VariantClear(&d);

  // While this scope lives, an allocation is made to fail with E_OUTOFMEMORY. The copy of the null
  // string has to allocate its empty string, so it reports that error.
  OleFaultScope fault(OleCall::Allocate, 1, E_OUTOFMEMORY);
  // d was cleared above. Giving it an I4 leaves the failed copy a destination with contents, and
  // an I4 has nothing to free.
  d = makeI4(3);
  EXPECT_EQ(VariantCopy(&d, &s), E_OUTOFMEMORY);
}

TEST(Variant, CopyIsDeepForStringsArraysAndCountsObjects) {
  VARIANT s = makeBstr(L"text");
  VARIANT d;
  VariantInit(&d);
  ASSERT_EQ(VariantCopy(&d, &s), S_OK);
  // A string copy is deep: the copy is a new BSTR with the same text, so each variant frees its
  // own.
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
  // Copying an object copies only the pointer and calls AddRef, raising the count by one. Clearing
  // the copy brings it back down.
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
  // An array copy builds a new SAFEARRAY, so the two variants are cleared separately.
  EXPECT_NE(d.parray, a.parray);
  VariantClear(&d);
  VariantClear(&a);
}

TEST(Variant, CopyClearsWhatTheDestinationHeld) {
  VARIANT d = makeBstr(L"replaced");
  VARIANT s = makeI4(4);
  // VariantCopy frees the destination's BSTR before writing the I4. Nothing else in this test
  // frees it.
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
  // One level of reference is followed, and the string behind it is copied into a new BSTR, so
  // text is still the caller's to free.
  EXPECT_NE(d.bstrVal, text);
  EXPECT_EQ(std::wstring(d.bstrVal), L"deref");
  VariantClear(&d);
  SysFreeString(text);

  VARIANT inner = makeR8(1.5);
  VARIANT outer;
  VariantInit(&outer);
  outer.vt = VT_BYREF | VT_VARIANT;
  outer.pvarVal = &inner;
  // A reference to a VARIANT yields a copy of the referenced VARIANT's value, here the VT_R8 1.5.
  ASSERT_EQ(VariantCopyInd(&d, &outer), S_OK);
  EXPECT_EQ(d.vt, VT_R8);
  EXPECT_EQ(d.dblVal, 1.5);

  VARIANT twice;
  VariantInit(&twice);
  twice.vt = VT_BYREF | VT_VARIANT;
  twice.pvarVal = &outer;
  // A reference to a VARIANT that is itself a reference is two levels deep, and VariantCopyInd
  // refuses it with E_INVALIDARG.
  EXPECT_EQ(VariantCopyInd(&d, &twice), E_INVALIDARG);
}

TEST(Variant, CopyIndOfAnObjectReferenceCountsTheObject) {
  auto* obj = new PlainUnknown;
  IUnknown* held = obj;
  VARIANT r = makeRef(VT_UNKNOWN, &held);
  VARIANT d;
  VariantInit(&d);
  ASSERT_EQ(VariantCopyInd(&d, &r), S_OK);
  EXPECT_EQ(d.vt, VT_UNKNOWN);
  // Dereferencing an interface pointer copies the pointer itself, so d holds the same object and
  // the count rises by one.
  EXPECT_EQ(d.punkVal, held);
  EXPECT_EQ(obj->refs(), 2u);
  VariantClear(&d);
  EXPECT_EQ(obj->refs(), 1u);
  obj->Release();
}

TEST(Variant, CopyIndInPlaceReplacesTheReference) {
  LONG value = 12;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_I4;
  v.plVal = &value;
  // Source and destination are the same VARIANT. The value 12 has to be read through plVal before
  // the reference is overwritten by the plain VT_I4.
  ASSERT_EQ(VariantCopyInd(&v, &v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 12);
}

TEST(Variant, InjectedCopyFailureLeavesTheDestination) {
  VARIANT s = makeI4(1);
  VARIANT d = makeI4(2);
  // Makes VariantCopy itself return E_OUTOFMEMORY. The destination is expected to keep its old
  // value 2 rather than be cleared.
  OleFaultScope fault(OleCall::VariantCopy, 1, E_OUTOFMEMORY);
  EXPECT_EQ(VariantCopy(&d, &s), E_OUTOFMEMORY);
  EXPECT_EQ(d.lVal, 2);
}
