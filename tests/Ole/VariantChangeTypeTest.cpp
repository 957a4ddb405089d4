// VariantChangeType: the coercion rules between automation types, as a table.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>

#include "TestObjects.h"

namespace {

struct Value {
  VARTYPE vt = VT_EMPTY;
  double number = 0;             // numeric and boolean values
  const wchar_t* text = nullptr;  // strings
};

VARIANT build(const Value& v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = v.vt;
  switch (v.vt) {
    case VT_BSTR: x.bstrVal = SysAllocString(v.text); break;
    case VT_I1: x.cVal = static_cast<CHAR>(v.number); break;
    case VT_UI1: x.bVal = static_cast<BYTE>(v.number); break;
    case VT_I2: x.iVal = static_cast<SHORT>(v.number); break;
    case VT_UI2: x.uiVal = static_cast<USHORT>(v.number); break;
    case VT_I4: x.lVal = static_cast<LONG>(v.number); break;
    case VT_UI4: x.ulVal = static_cast<ULONG>(v.number); break;
    case VT_I8: x.llVal = static_cast<LONGLONG>(v.number); break;
    case VT_R4: x.fltVal = static_cast<float>(v.number); break;
    case VT_R8: x.dblVal = v.number; break;
    case VT_DATE: x.date = v.number; break;
    case VT_BOOL: x.boolVal = v.number != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: break;
  }
  return x;
}

double numberIn(const VARIANT& x) {
  switch (x.vt) {
    case VT_I1: return x.cVal;
    case VT_UI1: return x.bVal;
    case VT_I2: return x.iVal;
    case VT_UI2: return x.uiVal;
    case VT_I4: return x.lVal;
    case VT_UI4: return x.ulVal;
    case VT_I8: return static_cast<double>(x.llVal);
    case VT_R4: return x.fltVal;
    case VT_R8: return x.dblVal;
    case VT_DATE: return x.date;
    case VT_BOOL: return x.boolVal;
    default: return 0;
  }
}

struct Case {
  const char* rule;
  Value from;
  VARTYPE to;
  USHORT flags;
  HRESULT hr;
  Value expected;  // read when hr succeeds
};

const Case kCases[] = {
    {"integer widens to real", {VT_I4, 5}, VT_R8, 0, S_OK, {VT_R8, 5}},
    {"real rounds half to even (down)", {VT_R8, 2.5}, VT_I4, 0, S_OK, {VT_I4, 2}},
    {"real rounds half to even (up)", {VT_R8, 3.5}, VT_I4, 0, S_OK, {VT_I4, 4}},
    {"negative half rounds to even", {VT_R8, -2.5}, VT_I4, 0, S_OK, {VT_I4, -2}},
    {"below half rounds down", {VT_R8, 2.4999}, VT_I4, 0, S_OK, {VT_I4, 2}},
    {"real beyond 32 bits overflows", {VT_R8, 1e20}, VT_I4, 0, DISP_E_OVERFLOW, {}},
    {"rounding up past the top overflows", {VT_R8, 2147483647.5}, VT_I4, 0, DISP_E_OVERFLOW, {}},
    {"rounding to the bottom fits", {VT_R8, -2147483648.5}, VT_I4, 0, S_OK, {VT_I4, -2147483648.0}},
    {"negative into unsigned overflows", {VT_I4, -1}, VT_UI4, 0, DISP_E_OVERFLOW, {}},
    {"too large for a byte overflows", {VT_I4, 300}, VT_UI1, 0, DISP_E_OVERFLOW, {}},
    {"a byte holds 255", {VT_I4, 255}, VT_UI1, 0, S_OK, {VT_UI1, 255}},
    {"16-bit range is checked", {VT_I4, 40000}, VT_I2, 0, DISP_E_OVERFLOW, {}},
    {"real too large for single precision", {VT_R8, 1e39}, VT_R4, 0, DISP_E_OVERFLOW, {}},
    {"numeric string", {VT_BSTR, 0, L"2"}, VT_I4, 0, S_OK, {VT_I4, 2}},
    {"blanks around a number", {VT_BSTR, 0, L"  42 "}, VT_I4, 0, S_OK, {VT_I4, 42}},
    {"thousands separators", {VT_BSTR, 0, L"1,000"}, VT_I4, 0, S_OK, {VT_I4, 1000}},
    {"decimal string rounds to even", {VT_BSTR, 0, L"2.5"}, VT_I4, 0, S_OK, {VT_I4, 2}},
    {"exponent in a string", {VT_BSTR, 0, L"1e3"}, VT_I4, 0, S_OK, {VT_I4, 1000}},
    {"signed string", {VT_BSTR, 0, L"-7"}, VT_I4, 0, S_OK, {VT_I4, -7}},
    {"hexadecimal string", {VT_BSTR, 0, L"&HFF"}, VT_I4, 0, S_OK, {VT_I4, 255}},
    {"string beyond 32 bits overflows", {VT_BSTR, 0, L"1e20"}, VT_I4, 0, DISP_E_OVERFLOW, {}},
    {"string to real", {VT_BSTR, 0, L"1e20"}, VT_R8, 0, S_OK, {VT_R8, 1e20}},
    {"letters are no number", {VT_BSTR, 0, L"abc"}, VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
    {"an empty string is no number", {VT_BSTR, 0, L""}, VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
    {"a trailing word is no number", {VT_BSTR, 0, L"12abc"}, VT_R8, 0, DISP_E_TYPEMISMATCH, {}},
    {"empty is zero", {VT_EMPTY}, VT_I4, 0, S_OK, {VT_I4, 0}},
    {"empty is false", {VT_EMPTY}, VT_BOOL, 0, S_OK, {VT_BOOL, 0}},
    {"empty is the empty string", {VT_EMPTY}, VT_BSTR, 0, S_OK, {VT_BSTR, 0, L""}},
    {"null is no number", {VT_NULL}, VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
    {"null is no string", {VT_NULL}, VT_BSTR, 0, DISP_E_TYPEMISMATCH, {}},
    {"true is minus one", {VT_BOOL, 1}, VT_I4, 0, S_OK, {VT_I4, -1}},
    {"nonzero is true", {VT_I4, 5}, VT_BOOL, 0, S_OK, {VT_BOOL, 1}},
    {"zero is false", {VT_R8, 0}, VT_BOOL, 0, S_OK, {VT_BOOL, 0}},
    {"the word True", {VT_BSTR, 0, L"True"}, VT_BOOL, 0, S_OK, {VT_BOOL, 1}},
    {"words ignore case", {VT_BSTR, 0, L"fALSE"}, VT_BOOL, 0, S_OK, {VT_BOOL, 0}},
    {"numeric string to boolean", {VT_BSTR, 0, L"0"}, VT_BOOL, 0, S_OK, {VT_BOOL, 0}},
    {"the word True is no number", {VT_BSTR, 0, L"True"}, VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
    {"boolean to string as a number", {VT_BOOL, 1}, VT_BSTR, 0, S_OK, {VT_BSTR, 0, L"-1"}},
    {"boolean to string as a word", {VT_BOOL, 1}, VT_BSTR, VARIANT_ALPHABOOL, S_OK, {VT_BSTR, 0, L"True"}},
    {"integer to string", {VT_I4, -12}, VT_BSTR, 0, S_OK, {VT_BSTR, 0, L"-12"}},
    {"fraction to string", {VT_R8, 0.5}, VT_BSTR, 0, S_OK, {VT_BSTR, 0, L"0.5"}},
    {"large real to string", {VT_R8, 1e20}, VT_BSTR, 0, S_OK, {VT_BSTR, 0, L"1E+20"}},
    {"fifteen significant digits", {VT_R8, 1.0 / 3.0}, VT_BSTR, 0, S_OK, {VT_BSTR, 0, L"0.333333333333333"}},
    {"date is a number", {VT_DATE, 45000.25}, VT_R8, 0, S_OK, {VT_R8, 45000.25}},
    {"date range is checked", {VT_R8, 1e7}, VT_DATE, 0, DISP_E_OVERFLOW, {}},
    {"unknown target type", {VT_I4, 1}, static_cast<VARTYPE>(0x7F), 0, DISP_E_BADVARTYPE, {}},
    {"no conversion to a reference", {VT_I4, 1}, VT_BYREF | VT_I4, 0, DISP_E_BADVARTYPE, {}},
    {"numbers are no objects", {VT_I4, 1}, VT_DISPATCH, 0, DISP_E_TYPEMISMATCH, {}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.rule; }

class VariantChangeTypeRule : public testing::TestWithParam<Case> {};

TEST_P(VariantChangeTypeRule, Holds) {
  const Case& c = GetParam();
  VARIANT src = build(c.from);
  VARIANT dst;
  VariantInit(&dst);
  const HRESULT hr = VariantChangeType(&dst, &src, c.flags, c.to);
  EXPECT_EQ(hr, c.hr) << c.rule;
  if (SUCCEEDED(c.hr) && SUCCEEDED(hr)) {
    EXPECT_EQ(dst.vt, c.expected.vt) << c.rule;
    if (c.expected.vt == VT_BSTR) EXPECT_EQ(std::wstring(dst.bstrVal), c.expected.text) << c.rule;
    else if (c.expected.vt == VT_BOOL) EXPECT_EQ(dst.boolVal, c.expected.number ? VARIANT_TRUE : VARIANT_FALSE) << c.rule;
    else EXPECT_EQ(numberIn(dst), c.expected.number) << c.rule;
  } else {
    EXPECT_EQ(dst.vt, VT_EMPTY) << c.rule << ": a failed conversion leaves the destination";
  }
  VariantClear(&src);
  VariantClear(&dst);
}

INSTANTIATE_TEST_SUITE_P(Table, VariantChangeTypeRule, testing::ValuesIn(kCases));

}  // namespace

TEST(VariantChangeType, FailureLeavesTheDestinationsValue) {
  VARIANT dst = makeBstr(L"kept");
  VARIANT src = makeBstr(L"not a number");
  EXPECT_EQ(VariantChangeType(&dst, &src, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(dst.vt, VT_BSTR);
  EXPECT_EQ(std::wstring(dst.bstrVal), L"kept");
  VariantClear(&dst);
  VariantClear(&src);
}

TEST(VariantChangeType, ConvertsInPlaceAndFreesTheOldValue) {
  VARIANT v = makeBstr(L"17");
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 17);
}

TEST(VariantChangeType, FollowsReferences) {
  LONG value = 9;
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_BYREF | VT_I4;
  r.plVal = &value;
  VARIANT d;
  VariantInit(&d);
  ASSERT_EQ(VariantChangeType(&d, &r, 0, VT_R8), S_OK);
  EXPECT_EQ(d.dblVal, 9.0);
}

TEST(VariantChangeType, ArraysOnlyCopyToTheirOwnType) {
  SAFEARRAYBOUND b{3, 0};
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_ARRAY | VT_R8;
  a.parray = SafeArrayCreate(VT_R8, 1, &b);
  VARIANT d;
  VariantInit(&d);
  EXPECT_EQ(VariantChangeType(&d, &a, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantChangeType(&d, &a, 0, VT_ARRAY | VT_I4), DISP_E_TYPEMISMATCH);
  ASSERT_EQ(VariantChangeType(&d, &a, 0, VT_ARRAY | VT_R8), S_OK);
  EXPECT_NE(d.parray, a.parray);
  VariantClear(&d);
  VariantClear(&a);
}

TEST(VariantChangeType, ObjectsAnswerTheirValueProperty) {
  VARIANT seven = makeI4(7);
  auto* obj = new ValueObject(seven);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = obj;
  VARIANT d;
  VariantInit(&d);
  ASSERT_EQ(VariantChangeType(&d, &v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(std::wstring(d.bstrVal), L"7");
  VariantClear(&d);
  EXPECT_EQ(VariantChangeType(&d, &v, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
  obj->Release();
}

TEST(VariantChangeType, UnknownBecomesDispatchOnlyWhenItAnswersIt) {
  VARIANT seven = makeI4(7);
  auto* disp = new ValueObject(seven);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  v.punkVal = disp;
  VARIANT d;
  VariantInit(&d);
  ASSERT_EQ(VariantChangeType(&d, &v, 0, VT_DISPATCH), S_OK);
  EXPECT_EQ(d.pdispVal, static_cast<IDispatch*>(disp));
  VariantClear(&d);
  disp->Release();

  auto* plain = new PlainUnknown;
  v.punkVal = plain;
  EXPECT_EQ(VariantChangeType(&d, &v, 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(plain->refs(), 1u);
  plain->Release();
}
