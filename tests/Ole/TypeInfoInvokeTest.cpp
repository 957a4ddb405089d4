// ITypeInfo over description tables: GetIDsOfNames and Invoke with coercion, named, by-reference and put arguments.
#include <gtest/gtest.h>

#include <vector>

#include "TestTypeLib.h"

namespace {

class Dispatch : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OleTypeLib::CreateTypeLib(testLibDesc(), &lib), S_OK);
    ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_ITestSquare, &info), S_OK);
    square = new TestSquare(info);
  }
  void TearDown() override {
    square->Release();
    info->Release();
    lib->Release();
  }

  // Arguments in the caller's order; Invoke receives them reversed, named ones first.
  HRESULT call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result = nullptr,
               std::vector<DISPID> named = {}) {
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS dp{reversed.empty() ? nullptr : reversed.data(), named.empty() ? nullptr : named.data(),
                  static_cast<UINT>(reversed.size()), static_cast<UINT>(named.size())};
    excep = EXCEPINFO{};
    argErr = 0xFFFF;
    return square->Invoke(id, GUID_NULL, 1033, flags, &dp, result, &excep, &argErr);
  }
  HRESULT put(DISPID id, VARIANT value, WORD flags = DISPATCH_PROPERTYPUT) {
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp{&value, &named, 1, 1};
    argErr = 0xFFFF;
    return square->Invoke(id, GUID_NULL, 1033, flags, &dp, nullptr, &excep, &argErr);
  }

  ITypeLib* lib = nullptr;
  ITypeInfo* info = nullptr;
  TestSquare* square = nullptr;
  EXCEPINFO excep{};
  UINT argErr = 0;
};

TEST_F(Dispatch, NamesMapToDispidsWithoutRegardToCase) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"wIdTh")};
  DISPID id = 0;
  ASSERT_EQ(square->GetIDsOfNames(GUID_NULL, names, 1, 1033, &id), S_OK);
  EXPECT_EQ(id, 1);
  LPOLESTR inherited[] = {const_cast<LPOLESTR>(L"Describe"), const_cast<LPOLESTR>(L"count"),
                          const_cast<LPOLESTR>(L"PREFIX")};
  DISPID ids[3] = {};
  ASSERT_EQ(square->GetIDsOfNames(GUID_NULL, inherited, 3, 1033, ids), S_OK);
  EXPECT_EQ(ids[0], 3);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);
}

TEST_F(Dispatch, UnknownNamesAnswerUnknownDispids) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"Describe"), const_cast<LPOLESTR>(L"nosuch")};
  DISPID ids[2] = {};
  EXPECT_EQ(square->GetIDsOfNames(GUID_NULL, names, 2, 1033, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 3);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  LPOLESTR missing[] = {const_cast<LPOLESTR>(L"Height")};
  EXPECT_EQ(square->GetIDsOfNames(GUID_NULL, missing, 1, 1033, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
}

TEST_F(Dispatch, PropertyGetReturnsTheValueInTheResult) {
  square->width = 2.5;
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(call(1, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_R8);
  EXPECT_EQ(r.dblVal, 2.5);
  // Clients often ask for a method or a get at once.
  VariantInit(&r);
  ASSERT_EQ(call(10, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.dblVal, 2.5);
}

TEST_F(Dispatch, PutCoercesTheValueToTheParameterType) {
  VARIANT text = makeBstr(L"4.5");
  EXPECT_EQ(put(1, text), S_OK);
  EXPECT_EQ(square->width, 4.5);
  VariantClear(&text);
  VARIANT bad = makeBstr(L"wide");
  EXPECT_EQ(put(1, bad), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
  EXPECT_EQ(square->width, 4.5);
  VariantClear(&bad);
}

TEST_F(Dispatch, PutWithoutTheNamedValueArgumentIsRefused) {
  EXPECT_EQ(call(1, DISPATCH_PROPERTYPUT, {makeR8(3)}), DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(square->width, 1.0);
}

TEST_F(Dispatch, MembersWithoutTheAskedFormAreNotFound) {
  VARIANT name = makeBstr(L"x");
  EXPECT_EQ(put(7, name), DISP_E_MEMBERNOTFOUND);  // a get-only property
  VariantClear(&name);
  EXPECT_EQ(call(99, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(put(1, makeR8(2), DISPATCH_PROPERTYPUTREF), DISP_E_MEMBERNOTFOUND);
}

TEST_F(Dispatch, PositionalArgumentsArriveInDeclarationOrder) {
  VARIANT prefix = makeBstr(L"n");
  VARIANT count = makeBstr(L"12");  // coerced to the 32-bit count
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(call(3, DISPATCH_METHOD, {prefix, count}, &r), S_OK);
  EXPECT_EQ(std::wstring(r.bstrVal), L"n:12");
  EXPECT_EQ(count.vt, VT_BSTR);  // the caller's argument is left as it was
  VariantClear(&r);
  VariantClear(&prefix);
  VariantClear(&count);
}

TEST_F(Dispatch, NamedArgumentsGoToTheirPositions) {
  // count (position 1) named, prefix positional.
  VARIANT prefix = makeBstr(L"p");
  std::vector<VARIANT> args = {makeI4(7), prefix};  // rgvarg: named first, then positional reversed
  DISPID named[] = {1};
  DISPPARAMS dp{args.data(), named, 2, 1};
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(square->Invoke(3, GUID_NULL, 1033, DISPATCH_METHOD, &dp, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::wstring(r.bstrVal), L"p:7");
  VariantClear(&r);
  DISPID wrong[] = {5};
  dp.rgdispidNamedArgs = wrong;
  UINT err = 0;
  EXPECT_EQ(square->Invoke(3, GUID_NULL, 1033, DISPATCH_METHOD, &dp, &r, nullptr, &err), DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(err, 0u);
  VariantClear(&prefix);
}

TEST_F(Dispatch, ArgumentCountsAreChecked) {
  EXPECT_EQ(call(3, DISPATCH_METHOD, {makeI4(1)}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(call(4, DISPATCH_METHOD, {makeI4(1)}), DISP_E_BADPARAMCOUNT);
}

TEST_F(Dispatch, OmittedOptionalArgumentsArriveAsParamNotFound) {
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(call(2, DISPATCH_METHOD, {makeI4(3)}, &r), S_OK);
  EXPECT_EQ(r.dblVal, 3.0);
  EXPECT_EQ(square->lastCenter.vt, VT_ERROR);
  EXPECT_EQ(square->lastCenter.scode, DISP_E_PARAMNOTFOUND);
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  EXPECT_EQ(call(2, DISPATCH_METHOD, {missing}, &r), DISP_E_PARAMNOTOPTIONAL);
  EXPECT_EQ(argErr, 0u);
}

TEST_F(Dispatch, OutParametersAreWrittenThroughTheCallersReferences) {
  VARIANT first;
  VariantInit(&first);
  LONG second = 0;
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_BYREF | VT_VARIANT;
  a.pvarVal = &first;
  VARIANT b;
  VariantInit(&b);
  b.vt = VT_BYREF | VT_I4;
  b.plVal = &second;
  ASSERT_EQ(call(5, DISPATCH_METHOD, {a, b}), S_OK);
  EXPECT_EQ(first.vt, VT_R8);
  EXPECT_EQ(second, 42);

  SHORT narrow = 0;
  b.vt = VT_BYREF | VT_I2;
  b.piVal = &narrow;
  EXPECT_EQ(call(5, DISPATCH_METHOD, {a, b}), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);  // the second argument is rgvarg[0]
}

TEST_F(Dispatch, FailingMemberComesBackAsAnExceptionCarryingItsHresult) {
  EXPECT_EQ(call(4, DISPATCH_METHOD, {}), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.scode, E_NOTIMPL);
  EXPECT_EQ(put(1, makeR8(-1)), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.scode, E_INVALIDARG);
}

TEST_F(Dispatch, ResultsWithoutAResultVariantAreFreed) {
  EXPECT_EQ(call(7, DISPATCH_PROPERTYGET, {}), S_OK);  // the name's BSTR must not leak
}

TEST_F(Dispatch, InterfaceArgumentsMustAnswerTheDeclaredInterface) {
  auto* other = new TestSquare(info);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = other;
  ASSERT_EQ(put(6, v, DISPATCH_PROPERTYPUTREF), S_OK);
  EXPECT_EQ(square->partner, static_cast<ITestShape*>(other));
  VARIANT seven = makeI4(7);
  auto* stranger = new ValueObject(seven);
  v.pdispVal = stranger;
  EXPECT_EQ(put(6, v, DISPATCH_PROPERTYPUTREF), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(stranger->refs(), 1u);
  stranger->Release();
  other->Release();
}

TEST_F(Dispatch, TypeAttributesDescribeTheInterface) {
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, IID_ITestSquare);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
  EXPECT_EQ(attr->cFuncs, 1);
  EXPECT_EQ(attr->cbSizeVft, 17 * sizeof(void*));
  info->ReleaseTypeAttr(attr);
  FUNCDESC* fd = nullptr;
  ASSERT_EQ(info->GetFuncDesc(0, &fd), S_OK);
  EXPECT_EQ(fd->memid, 10);
  EXPECT_EQ(fd->oVft, 16 * static_cast<SHORT>(sizeof(void*)));
  info->ReleaseFuncDesc(fd);
  BSTR names[4] = {};
  UINT n = 0;
  ASSERT_EQ(info->GetNames(3, names, 4, &n), S_OK);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(std::wstring(names[0]), L"Describe");
  EXPECT_EQ(std::wstring(names[2]), L"count");
  for (UINT i = 0; i < n; ++i) SysFreeString(names[i]);
}
}  // namespace
