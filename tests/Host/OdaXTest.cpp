// The automation library on the drawing database: object members, entity properties and their failures.
#include <functional>
#include <string>

#include "DbDictionary.h"
#include "DbLayerTable.h"
#include "OdaXFixture.h"

namespace {

std::wstring textOf(BSTR text) { return text ? std::wstring(text) : std::wstring(); }

struct Bstr {
  BSTR b = nullptr;
  ~Bstr() { SysFreeString(b); }
};

// A property read as text, whatever its type.
using Reader = std::function<HRESULT(OdDbObjectId, std::wstring&)>;
using Writer = std::function<HRESULT(OdDbObjectId)>;

Reader textReader(HRESULT (*get)(OdDbObjectId, BSTR*)) {
  return [get](OdDbObjectId id, std::wstring& out) {
    Bstr text;
    const HRESULT hr = get(id, &text.b);
    out = textOf(text.b);
    return hr;
  };
}

template <class T>
Reader numberReader(HRESULT (*get)(OdDbObjectId, T*)) {
  return [get](OdDbObjectId id, std::wstring& out) {
    T value{};
    const HRESULT hr = get(id, &value);
    out = std::to_wstring(static_cast<double>(value));
    return hr;
  };
}

Writer textWriter(HRESULT (*put)(OdDbObjectId, BSTR), const wchar_t* text) {
  return [put, text](OdDbObjectId id) {
    BSTR b = SysAllocString(text);
    const HRESULT hr = put(id, b);
    SysFreeString(b);
    return hr;
  };
}

struct PropertyCase {
  const char* label;
  Reader read;
  std::wstring initial;
  Writer write;
  HRESULT result;       // of the write
  std::wstring after;   // read after the write
};

void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.label; }

class OdaXProperty : public OdaXTest, public testing::WithParamInterface<PropertyCase> {};

TEST_P(OdaXProperty, PutsAnswerPropertySetOrTheirFailureAndGetsReadTheDrawing) {
  const PropertyCase& c = GetParam();
  {
    OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr walls = OdDbLayerTableRecord::createObject();
    walls->setName(L"Walls");
    layers->add(walls.get());
  }
  std::wstring value;
  ASSERT_EQ(c.read(lineId, value), S_OK);
  EXPECT_EQ(value, c.initial);
  EXPECT_EQ(c.write(lineId), c.result);
  ASSERT_EQ(c.read(lineId, value), S_OK);
  EXPECT_EQ(value, c.after);
}

const HRESULT kHostFailure = static_cast<HRESULT>(0x80070005u);
const HRESULT kNotFound = static_cast<HRESULT>(0x8020000Cu);
const HRESULT kInvalidInput = static_cast<HRESULT>(0x80200005u);

INSTANTIATE_TEST_SUITE_P(
    Table, OdaXProperty,
    testing::Values(
        PropertyCase{"Layer", textReader(OdOxGetLayer), L"0", textWriter(OdOxPutLayer, L"walls"), kOdOxPropertySet,
                     L"Walls"},
        PropertyCase{"MissingLayer", textReader(OdOxGetLayer), L"0", textWriter(OdOxPutLayer, L"Roof"), kNotFound, L"0"},
        PropertyCase{"Linetype", textReader(OdOxGetLinetype), L"ByLayer", textWriter(OdOxPutLinetype, L"Continuous"),
                     kOdOxPropertySet, L"Continuous"},
        PropertyCase{"MissingLinetype", textReader(OdOxGetLinetype), L"ByLayer", textWriter(OdOxPutLinetype, L"Dashed"),
                     kNotFound, L"ByLayer"},
        PropertyCase{"LinetypeScale", numberReader(OdOxGetLinetypeScale), L"1.000000",
                     [](OdDbObjectId id) { return OdOxPutLinetypeScale(id, 2.5); }, kOdOxPropertySet, L"2.500000"},
        PropertyCase{"ZeroLinetypeScale", numberReader(OdOxGetLinetypeScale), L"1.000000",
                     [](OdDbObjectId id) { return OdOxPutLinetypeScale(id, 0.0); }, kInvalidInput, L"1.000000"},
        PropertyCase{"Visible", numberReader(OdOxGetVisible), L"-1.000000",
                     [](OdDbObjectId id) { return OdOxPutVisible(id, VARIANT_FALSE); }, kOdOxPropertySet,
                     L"0.000000"},
        PropertyCase{"PlotStyle", textReader(OdOxGetPlotStyleName), L"ByLayer",
                     textWriter(OdOxPutPlotStyleName, L"BYBLOCK"), kOdOxPropertySet, L"ByBlock"},
        PropertyCase{"UnknownPlotStyle", textReader(OdOxGetPlotStyleName), L"ByLayer",
                     textWriter(OdOxPutPlotStyleName, L"Style1"), kNotFound, L"ByLayer"},
        PropertyCase{"Lineweight", numberReader(OdOxGetLineWeight), L"-1.000000",
                     [](OdDbObjectId id) { return OdOxPutLineWeight(id, static_cast<AcLineWeight>(35)); },
                     kOdOxPropertySet, L"35.000000"},
        PropertyCase{"LineweightOffTheList", numberReader(OdOxGetLineWeight), L"-1.000000",
                     [](OdDbObjectId id) { return OdOxPutLineWeight(id, static_cast<AcLineWeight>(7)); }, E_INVALIDARG,
                     L"-1.000000"},
        PropertyCase{"Transparency", textReader(OdOxGetTransparency), L"ByLayer",
                     textWriter(OdOxPutTransparency, L"33"), kOdOxPropertySet, L"33"},
        PropertyCase{"TransparencyOpaque", textReader(OdOxGetTransparency), L"ByLayer",
                     textWriter(OdOxPutTransparency, L"0"), kOdOxPropertySet, L"0"},
        PropertyCase{"TransparencyAbove90", textReader(OdOxGetTransparency), L"ByLayer",
                     textWriter(OdOxPutTransparency, L"95"), E_INVALIDARG, L"ByLayer"},
        PropertyCase{"TransparencyNoNumber", textReader(OdOxGetTransparency), L"ByLayer",
                     textWriter(OdOxPutTransparency, L"-5"), E_INVALIDARG, L"ByLayer"},
        PropertyCase{"Material", textReader(OdOxGetMaterial), L"ByLayer", textWriter(OdOxPutMaterial, L"global"),
                     kOdOxPropertySet, L"Global"},
        PropertyCase{"UnknownMaterial", textReader(OdOxGetMaterial), L"ByLayer", textWriter(OdOxPutMaterial, L"Brick"),
                     kNotFound, L"ByLayer"},
        PropertyCase{"Color", numberReader(OdOxGetColor), L"256.000000",
                     [](OdDbObjectId id) { return OdOxPutColor(id, static_cast<AcColor>(3)); }, kOdOxPropertySet,
                     L"3.000000"},
        PropertyCase{"ColorOutOfRange", numberReader(OdOxGetColor), L"256.000000",
                     [](OdDbObjectId id) { return OdOxPutColor(id, static_cast<AcColor>(257)); }, E_INVALIDARG,
                     L"256.000000"}),
    [](const testing::TestParamInfo<PropertyCase>& info) { return std::string(info.param.label); });

TEST_F(OdaXTest, ObjectMembersAnswerHandleNameAndOwner) {
  Bstr handle, name;
  ASSERT_EQ(OdOxGetHandle(lineId, &handle.b), S_OK);
  EXPECT_EQ(textOf(handle.b), std::wstring(lineId.getHandle().ascii().c_str()));
  ASSERT_EQ(OdOxGetObjectName(lineId, &name.b), S_OK);
  EXPECT_EQ(textOf(name.b), L"AcDbLine");
  LONG_PTR owner = 0;
  ASSERT_EQ(OdOxGetOwnerId(lineId, &owner), S_OK);
  EXPECT_EQ(static_cast<OdUInt64>(owner), db->getModelSpaceId().value());
}

TEST_F(OdaXTest, AnErasedObjectAndANullIdAnswerTheDrawingsFailure) {
  EXPECT_EQ(OdOxErase(lineId), S_OK);
  EXPECT_TRUE(lineId.isErased());
  EXPECT_EQ(OdOxErase(lineId), static_cast<HRESULT>(0x80200052u));
  Bstr name;
  EXPECT_EQ(OdOxGetObjectName(lineId, &name.b), static_cast<HRESULT>(0x80200052u));
  EXPECT_EQ(OdOxGetHandle(OdDbObjectId::kNull, &name.b), static_cast<HRESULT>(0x80200050u));
}

TEST_F(OdaXTest, NullOutPointersAreRefusedBeforeAnythingIsRead) {
  EXPECT_EQ(OdOxGetHandle(lineId, nullptr), E_POINTER);
  EXPECT_EQ(OdOxGetLayer(lineId, nullptr), E_POINTER);
  EXPECT_EQ(OdOxGetXData(lineId, nullptr, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(OdOxGetOwnerId(lineId, nullptr), E_POINTER);
  EXPECT_EQ(OdOxGetBoundingBox(lineId, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(OdOxCopy(lineId, nullptr, nullptr, OdDbObjectId::kNull), E_POINTER);
  EXPECT_EQ(OdOxGetTrueColor(lineId, nullptr), E_POINTER);
  EXPECT_EQ(OdOxGetHyperlinks(lineId, nullptr, nullptr), E_POINTER);
}

TEST_F(OdaXTest, EntityMembersRefuseObjectsThatAreNoEntity) {
  Bstr layer;
  EXPECT_EQ(OdOxGetLayer(db->getModelSpaceId(), &layer.b), static_cast<HRESULT>(0x80200000u | eNotThatKindOfClass));
  Bstr name;
  EXPECT_EQ(OdOxGetObjectName(db->getModelSpaceId(), &name.b), S_OK);
  EXPECT_EQ(textOf(name.b), L"AcDbBlockTableRecord");
}

TEST_F(OdaXTest, CallsAreRecordedAndAProgrammedResultReplacesTheWork) {
  HostDoubles::setOdaXResult("OdOxPutLayer", 0x00200000);
  HostDoubles::setOdaXResult("OdOxGetLayer", kHostFailure);
  BSTR name = SysAllocString(L"nowhere");
  EXPECT_EQ(OdOxPutLayer(lineId, name), 0x00200000);
  SysFreeString(name);
  BSTR untouched = reinterpret_cast<BSTR>(0x1);
  EXPECT_EQ(OdOxGetLayer(lineId, &untouched), kHostFailure);
  EXPECT_EQ(untouched, reinterpret_cast<BSTR>(0x1));
  ASSERT_EQ(HostDoubles::odaXCalls().size(), 2u);
  EXPECT_EQ(HostDoubles::odaXCalls()[0].function, "OdOxPutLayer");
  EXPECT_EQ(HostDoubles::odaXCalls()[1].id, lineId.value());
}

// ---- extended data

void putArray(Var& var, VARTYPE vt, ULONG count) {
  SAFEARRAYBOUND bound = {count, 0};
  var.v.vt = VT_ARRAY | vt;
  var.v.parray = SafeArrayCreate(vt, 1, &bound);
}

TEST_F(OdaXTest, ExtendedDataTravelsAsArraysOfCodesAndValuesOfEachKind) {
  Var types, values;
  putArray(types, VT_I2, 7);
  putArray(values, VT_VARIANT, 7);
  const SHORT codes[] = {1001, 1000, 1040, 1070, 1071, 1010, 1004};
  Var point(doubles({1, 2, 3})), bytes;
  putArray(bytes, VT_UI1, 2);
  for (LONG i = 0; i < 2; ++i) {
    BYTE b = static_cast<BYTE>(0xA0 + i);
    SafeArrayPutElement(bytes.v.parray, &i, &b);
  }
  VARIANT items[7];
  for (VARIANT& item : items) VariantInit(&item);
  items[0].vt = VT_BSTR, items[0].bstrVal = SysAllocString(L"MYAPP");
  items[1].vt = VT_BSTR, items[1].bstrVal = SysAllocString(L"text");
  items[2].vt = VT_R8, items[2].dblVal = 2.5;
  items[3].vt = VT_I4, items[3].lVal = 12;  // coerced to 16 bits
  items[4].vt = VT_I4, items[4].lVal = 70000;
  items[5] = point.v;
  items[6] = bytes.v;
  for (LONG i = 0; i < 7; ++i) {
    SHORT code = codes[i];
    SafeArrayPutElement(types.v.parray, &i, &code);
    SafeArrayPutElement(values.v.parray, &i, &items[i]);
  }
  VariantClear(&items[0]);
  VariantClear(&items[1]);
  ASSERT_EQ(OdOxSetXData(lineId, types.v, values.v), S_OK);

  Var readTypes, readValues;
  BSTR app = SysAllocString(L"myapp");
  ASSERT_EQ(OdOxGetXData(lineId, app, &readTypes.v, &readValues.v), S_OK);
  SysFreeString(app);
  ASSERT_EQ(readTypes.v.vt, VT_ARRAY | VT_I2);
  ASSERT_EQ(readValues.v.vt, VT_ARRAY | VT_VARIANT);
  std::vector<VARTYPE> kinds;
  for (LONG i = 0; i < 7; ++i) {
    SHORT code = 0;
    SafeArrayGetElement(readTypes.v.parray, &i, &code);
    EXPECT_EQ(code, codes[i]);
    Var value;
    SafeArrayGetElement(readValues.v.parray, &i, &value.v);
    kinds.push_back(value.v.vt);
    if (i == 4) {
      EXPECT_EQ(value.v.lVal, 70000);
    }
    if (i == 5) {
      EXPECT_TRUE(near(doublesOf(value.v), {1, 2, 3}));
    }
  }
  EXPECT_EQ(kinds, (std::vector<VARTYPE>{VT_BSTR, VT_BSTR, VT_R8, VT_I2, VT_I4, VT_ARRAY | VT_R8, VT_ARRAY | VT_UI1}));
}

TEST_F(OdaXTest, NoExtendedDataLeavesBothOutValuesEmpty) {
  Var types, values;
  ASSERT_EQ(OdOxGetXData(lineId, nullptr, &types.v, &values.v), S_OK);
  EXPECT_EQ(types.v.vt, VT_EMPTY);
  EXPECT_EQ(values.v.vt, VT_EMPTY);
}

TEST_F(OdaXTest, MalformedExtendedDataIsRefusedAndNothingIsStored) {
  Var types, values, wrong;
  putArray(types, VT_I2, 2);
  putArray(values, VT_VARIANT, 1);
  EXPECT_EQ(OdOxSetXData(lineId, types.v, values.v), E_INVALIDARG);  // lengths differ
  wrong.v.vt = VT_I4;
  EXPECT_EQ(OdOxSetXData(lineId, wrong.v, values.v), E_INVALIDARG);  // no array
  Var oneType, oneValue;
  putArray(oneType, VT_I2, 1);
  putArray(oneValue, VT_VARIANT, 1);
  LONG at = 0;
  SHORT code = 8;  // no extended-data code
  SafeArrayPutElement(oneType.v.parray, &at, &code);
  EXPECT_EQ(OdOxSetXData(lineId, oneType.v, oneValue.v), E_INVALIDARG);
  code = 1000;  // a group without application name
  SafeArrayPutElement(oneType.v.parray, &at, &code);
  EXPECT_EQ(OdOxSetXData(lineId, oneType.v, oneValue.v), kInvalidInput);
  Var readTypes, readValues;
  ASSERT_EQ(OdOxGetXData(lineId, nullptr, &readTypes.v, &readValues.v), S_OK);
  EXPECT_EQ(readTypes.v.vt, VT_EMPTY);
}

// ---- extension dictionary

TEST_F(OdaXTest, TheExtensionDictionaryIsMadeOnFirstAskAndHandedOutAsItsWrapper) {
  VARIANT_BOOL has = VARIANT_TRUE;
  ASSERT_EQ(OdOxHasExtensionDictionary(lineId, &has), S_OK);
  EXPECT_EQ(has, VARIANT_FALSE);
  // The stubs answer the dictionary interface of the type library.
  BoundStub::extraIid = {0x1C373D9E, 0x4938, 0x4439, {0x94, 0x97, 0x34, 0xE3, 0xF4, 0xC2, 0x06, 0xCF}};
  IAcadDictionary* dictionary = nullptr;
  auto* app = reinterpret_cast<IDispatch*>(0);
  ASSERT_EQ(OdOxGetExtensionDictionary(lineId, app, &dictionary), S_OK);
  ASSERT_NE(dictionary, nullptr);
  auto* wrapper = reinterpret_cast<IUnknown*>(dictionary);
  OdDbObjectId dictId;
  {
    OdDbObjectPtr line = lineId.safeOpenObject();
    dictId = line->extensionDictionary();
  }
  EXPECT_EQ(boundIdOf(wrapper), dictId);
  IAcadDictionary* again = nullptr;
  ASSERT_EQ(OdOxGetExtensionDictionary(lineId, app, &again), S_OK);
  EXPECT_EQ(reinterpret_cast<void*>(again), reinterpret_cast<void*>(dictionary));  // the link manager's wrapper
  reinterpret_cast<IUnknown*>(again)->Release();
  wrapper->Release();
  ASSERT_EQ(OdOxHasExtensionDictionary(lineId, &has), S_OK);
  EXPECT_EQ(has, VARIANT_TRUE);
}

TEST_F(OdaXTest, AWrapperWithoutTheDictionaryInterfaceIsRefused) {
  IAcadDictionary* dictionary = reinterpret_cast<IAcadDictionary*>(1);
  EXPECT_EQ(OdOxGetExtensionDictionary(lineId, nullptr, &dictionary), E_NOINTERFACE);
  EXPECT_EQ(dictionary, nullptr);
}

// ---- true colour

TEST_F(OdaXTest, TrueColourIsReadIntoANewHostColourAndWrittenFromAny) {
  MORV_AUTOMATION::IAcadAcCmColor* color = nullptr;
  ASSERT_EQ(OdOxGetTrueColor(lineId, &color), S_OK);
  LONG packed = 0;
  color->get_EntityColor(&packed);
  EXPECT_EQ(static_cast<uint32_t>(packed), 0xC0000000u);
  ASSERT_EQ(color->SetRGB(10, 20, 30), S_OK);
  BSTR name = SysAllocString(L"Dusk"), book = SysAllocString(L"Evening");
  color->SetNames(name, book);
  SysFreeString(name);
  SysFreeString(book);
  EXPECT_EQ(OdOxPutTrueColor(lineId, color), kOdOxPropertySet);
  color->Release();
  {
    OdDbEntityPtr line = lineId.safeOpenObject();
    EXPECT_EQ(line->entityColor(), OdCmEntityColor(10, 20, 30));
    EXPECT_EQ(line->color().colorName(), OdString(L"Dusk"));
  }
  ASSERT_EQ(OdOxGetTrueColor(lineId, &color), S_OK);
  Bstr readBook;
  color->get_BookName(&readBook.b);
  EXPECT_EQ(textOf(readBook.b), L"Evening");
  color->Release();
  EXPECT_EQ(OdOxPutTrueColor(lineId, nullptr), E_POINTER);
}

}  // namespace
