// The automation library's members of every object (handle, name, extended data, erasure, extension
// dictionary, owner) and the entity properties (colour, layer, linetype, scale, visibility, plot style,
// lineweight, transparency, material, hyperlinks).
#include <cmath>
#include <cwctype>

#include "DbDatabase.h"
#include "DbLayerTable.h"
#include "DbLinetypeTable.h"
#include "HostHyperlinks.h"
#include "OdaX.h"
#include "OdaXSupport.h"

using namespace OdaXDetail;

namespace
{
// Interface id that OdOxGetExtensionDictionary asks wrapperOf for, so the caller gets the
// dictionary wrapper through that interface.
const IID kDictionaryInterface = {0x1C373D9E, 0x4938, 0x4439, {0x94, 0x97, 0x34, 0xE3, 0xF4, 0xC2, 0x06, 0xCF}};

// Opens the entity for read inside run, so a null out fails with E_POINTER before anything is
// opened, and an id that is not an entity fails before get runs.
template <class T, class Get>
HRESULT getValue(const char* function, const OdDbObjectId& id, T* out, Get get)
{
  return run(function, id, [&]() -> HRESULT {
    check(out != nullptr, E_POINTER);
    *out = get(*openEntity(id, OdDb::kForRead));
    return S_OK;
  });
}

// Same as getValue, but the text that get returns is copied into a new BSTR owned by the caller.
template <class Get>
HRESULT getText(const char* function, const OdDbObjectId& id, BSTR* out, Get get)
{
  return getValue(function, id, out, [&](const OdDbEntity& e) { return newText(get(e)); });
}

// The property puts answer kOdOxPropertySet when they set the property.
template <class Set>
HRESULT putProperty(const char* function, const OdDbObjectId& id, Set set)
{
  // The entity stays open for write only while set runs; anything set throws is turned into the
  // HRESULT by run, and kOdOxPropertySet is returned only when set returns normally.
  return run(function, id, [&]() -> HRESULT {
    OdDbEntityPtr entity = openEntity(id, OdDb::kForWrite);
    set(*entity);
    return kOdOxPropertySet;
  });
}

// The name of a symbol table record, empty for the null id.
OdString recordName(const OdDbObjectId& recordId)
{
  // A null id gives an empty string rather than an error; a non-null id that cannot be opened
  // still fails through safeOpenObject.
  if (recordId.isNull())
    return OdString();
  OdDbSymbolTableRecordPtr record = recordId.safeOpenObject();
  return record->getName();
}

// The record of the name in a table of the entity's database; eKeyNotFound when there is none.
OdDbObjectId recordNamed(const OdDbEntity& entity, OdDbObjectId (OdDbDatabase::*table)() const, BSTR name)
{
  // An entity not yet in a database has no tables to search, so it is refused with eNoDatabase.
  OdDbDatabase* db = entity.database();
  if (!db)
    throw OdError(eNoDatabase);
  // table is a member pointer such as getLayerTableId, so one lookup serves layers and linetypes
  // alike.
  OdDbSymbolTablePtr symbols = (db->*table)().safeOpenObject();
  const OdDbObjectId recordId = symbols->getAt(textOf(name));
  if (recordId.isNull())
    throw OdError(eKeyNotFound);
  return recordId;
}

// ---- extended data as VARIANTs

void putElement(SAFEARRAY* array, LONG index, void* value)
{
  // Any failure of SafeArrayPutElement is reported as E_OUTOFMEMORY, whatever the reason.
  check(SUCCEEDED(SafeArrayPutElement(array, &index, value)), E_OUTOFMEMORY);
}

// The VARIANT an item of extended data travels as.
void valueOf(const OdResBuf& item, VARIANT& out)
{
  // Strings become BSTR, binary chunks become a zero-based byte array, points become three
  // doubles, reals R8, 16-bit values I2, and every other kind is read with getInt32 as I4.
  VariantInit(&out);
  switch (item.kind())
  {
  case OdResBuf::kString:
    out.vt = VT_BSTR;
    out.bstrVal = newText(item.getString());
    break;
  case OdResBuf::kBinary:
  {
    const OdBinaryData& bytes = item.getBinaryChunk();
    SAFEARRAYBOUND bound = {static_cast<ULONG>(bytes.size()), 0};
    SAFEARRAY* array = SafeArrayCreate(VT_UI1, 1, &bound);
    check(array != nullptr, E_OUTOFMEMORY);
    // The array is stored in out before it is filled, so if a byte cannot be put the caller's
    // clear of out frees it.
    out.vt = VT_ARRAY | VT_UI1;
    out.parray = array;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
      BYTE b = bytes[i];
      putElement(array, static_cast<LONG>(i), &b);
    }
    break;
  }
  case OdResBuf::kPoint:
    putPoints(&out, &item.getPoint3d(), 1);
    break;
  case OdResBuf::kReal:
    out.vt = VT_R8;
    out.dblVal = item.getDouble();
    break;
  case OdResBuf::kInt16:
    out.vt = VT_I2;
    out.iVal = item.getInt16();
    break;
  default:
    out.vt = VT_I4;
    out.lVal = item.getInt32();
    break;
  }
}

// A VARIANT cleared whatever happens.
struct LocalVariant
{
  // The destructor clears whatever value holds, so code that hands value on must VariantInit it
  // afterwards or the new owner's data is freed.
  VARIANT value;
  LocalVariant() { VariantInit(&value); }
  ~LocalVariant() { VariantClear(&value); }
};

// The one-dimensional array a VARIANT carries (a reference followed), with its bounds.
SAFEARRAY* arrayOf(VARIANT& var, LONG& lower, LONG& count)
{
  // References are followed and exactly one dimension is required; lower need not be zero, so
  // callers index from lower.
  SAFEARRAY* array = arrayIn(var, 1);
  count = countOf(array, 1, lower);
  return array;
}

// Element i of an array of VARIANTs, numbers or strings, as a VARIANT of its own type: the element is read as
// the array's type, never into a VARIANT it is not, and the VARIANT takes the type only once it holds the value.
void elementOf(SAFEARRAY* array, LONG index, VARIANT& out)
{
  VARTYPE vt = VT_EMPTY;
  check(SUCCEEDED(SafeArrayGetVartype(array, &vt)), E_INVALIDARG);
  if (vt == VT_VARIANT)
  {
    // An element of a VARIANT array is copied whole, type included.
    check(SUCCEEDED(SafeArrayGetElement(array, &index, &out)), E_INVALIDARG);
    return;
  }
  check(vt == VT_I2 || vt == VT_I4 || vt == VT_R8 || vt == VT_BSTR, E_INVALIDARG);
  VARIANT element;
  VariantInit(&element);
  // The element is read into the 8-byte union member, which has room for a short, a long, a double
  // or a BSTR pointer; vt is only set after the read succeeds, so a failed read leaves element
  // VT_EMPTY.
  check(SUCCEEDED(SafeArrayGetElement(array, &index, &element.llVal)), E_INVALIDARG);
  element.vt = vt;
  out = element;
}

// Element i of an array, as a VARIANT of the wanted type.
void elementAs(SAFEARRAY* array, LONG index, VARTYPE wanted, VARIANT& out)
{
  // element is cleared on leaving even when the conversion fails, so a BSTR read from the array is
  // not leaked.
  LocalVariant element;
  elementOf(array, index, element.value);
  // Conversion goes through VariantChangeType, so a code array of doubles works too: a double 5.0
  // becomes the short 5, and a value that cannot convert is refused with E_INVALIDARG.
  check(SUCCEEDED(VariantChangeType(&out, &element.value, 0, wanted)), E_INVALIDARG);
}

// The item of extended data a code and a VARIANT value make.
OdResBufPtr itemOf(OdInt16 code, SAFEARRAY* values, LONG index)
{
  // The group code alone decides which kind of value is read from the element; a code with no
  // value kind is refused before anything is built.
  const OdResBuf::Kind kind = OdResBuf::kindOf(code);
  check(kind != OdResBuf::kNoValue, E_INVALIDARG);
  OdResBufPtr item = OdResBuf::newRb(code);
  LocalVariant value;
  switch (kind)
  {
  case OdResBuf::kString:
    elementAs(values, index, VT_BSTR, value.value);
    item->setString(textOf(value.value.bstrVal));
    break;
  case OdResBuf::kReal:
    elementAs(values, index, VT_R8, value.value);
    item->setDouble(value.value.dblVal);
    break;
  case OdResBuf::kInt16:
    elementAs(values, index, VT_I2, value.value);
    item->setInt16(value.value.iVal);
    break;
  case OdResBuf::kInt32:
    elementAs(values, index, VT_I4, value.value);
    item->setInt32(value.value.lVal);
    break;
  case OdResBuf::kPoint:
  {
    LocalVariant element;
    elementOf(values, index, element.value);
    // A point must be an array of exactly three finite doubles, as pointOf checks.
    item->setPoint3d(pointOf(element.value));
    break;
  }
  default:
  {
    // Any remaining kind is read as a binary chunk, and its element must itself be a
    // one-dimensional array of bytes.
    LocalVariant element;
    elementOf(values, index, element.value);
    LONG lower = 0;
    LONG count = 0;
    SAFEARRAY* bytes = arrayOf(element.value, lower, count);
    VARTYPE vt = VT_EMPTY;
    check(SUCCEEDED(SafeArrayGetVartype(bytes, &vt)) && vt == VT_UI1, E_INVALIDARG);
    OdBinaryData data(static_cast<size_t>(count));
    for (LONG i = 0; i < count; ++i)
    {
      // Bytes are read from the array's own lower bound but stored from zero, so a byte array
      // starting at 1 still fills data[0] first.
      const LONG at = lower + i;
      check(SUCCEEDED(SafeArrayGetElement(bytes, &at, &data[i])), E_INVALIDARG);
    }
    item->setBinaryChunk(data);
    break;
  }
  }
  return item;
}

// ---- transparency as text

OdString transparencyText(const OdCmTransparency& t)
{
  if (t.isByLayer())
    return OdString(L"ByLayer");
  if (t.isByBlock())
    return OdString(L"ByBlock");
  OdString text;
  // Alpha 0..255 is shown as a whole percent of transparency: alpha 128 gives 100 - 50.2, rounded
  // to "50", and alpha 255 gives "0".
  return text.format(L"%d", static_cast<int>(std::lround(100.0 - t.alpha() / 2.55)));
}

// Accepts ByLayer or ByBlock in any case, or one or two decimal digits from 0 to 90; "100", "-5"
// and "" are refused with E_INVALIDARG.
OdCmTransparency transparencyOf(const OdString& text)
{
  if (text.iCompare(L"ByLayer") == 0)
    return OdCmTransparency(OdCmTransparency::kByLayer);
  if (text.iCompare(L"ByBlock") == 0)
    return OdCmTransparency(OdCmTransparency::kByBlock);
  check(!text.isEmpty() && text.getLength() <= 2, E_INVALIDARG);
  int percent = 0;
  for (int i = 0; i < text.getLength(); ++i)
  {
    check(std::iswdigit(text.getAt(i)) != 0, E_INVALIDARG);
    percent = percent * 10 + (text.getAt(i) - L'0');
  }
  check(percent <= 90, E_INVALIDARG);
  // The inverse of transparencyText: "50" gives 50 * 2.55 = 127.5, rounded to alpha 128, and "0"
  // gives 255.
  return OdCmTransparency(static_cast<OdUInt8>(std::lround((100 - percent) * 2.55)));
}

bool isLineWeight(int32_t weight)
{
  // Only the weights in this list reach setLineWeight; OdOxPutLineWeight refuses any other value.
  static const int32_t kWeights[] = {0,  5,  9,  13,  15,  18,  20,  25,  30,  35,  40, 50, 53, 60,
                                     70, 80, 90, 100, 106, 120, 140, 158, 200, 211, -1, -2, -3};
  for (int32_t w : kWeights)
    if (w == weight)
      return true;
  return false;
}
}  // namespace

// ---- every object

HRESULT OdOxGetHandle(OdDbObjectId id, BSTR* pHandle)
{
  return run("OdOxGetHandle", id, [&]() -> HRESULT {
    check(pHandle != nullptr, E_POINTER);
    // The object is opened only so that an id that cannot be opened fails; the handle itself is
    // read from the id.
    OdDbObjectPtr object = openObject(id, OdDb::kForRead);
    *pHandle = newText(id.getHandle().ascii());
    return S_OK;
  });
}

HRESULT OdOxGetObjectName(OdDbObjectId id, BSTR* pName)
{
  return run("OdOxGetObjectName", id, [&]() -> HRESULT {
    check(pName != nullptr, E_POINTER);
    OdDbObjectPtr object = openObject(id, OdDb::kForRead);
    OdString name = object->isA()->name();
    // Only the leading prefix is swapped, so OdDbLine is reported as AcDbLine and names without
    // the prefix are returned unchanged.
    if (name.left(4) == OdString(L"OdDb"))
      name = OdString(L"AcDb") + name.mid(4);
    *pName = newText(name);
    return S_OK;
  });
}

HRESULT OdOxGetXData(OdDbObjectId id, BSTR appName, VARIANT* pType, VARIANT* pValue)
{
  return run("OdOxGetXData", id, [&]() -> HRESULT {
    check(pType && pValue, E_POINTER);
    // Both outputs start out empty, so an application with no extended data returns S_OK with two
    // VT_EMPTY values.
    VariantInit(pType);
    VariantInit(pValue);
    OdResBufPtr chain = OdDbObjectPtr(openObject(id, OdDb::kForRead))->xData(textOf(appName));
    ULONG count = 0;
    // The chain is walked once to count its items, because both zero-based arrays are created at
    // their final size before they are filled.
    for (OdResBufPtr item = chain; !item.isNull(); item = item->next())
      ++count;
    if (count == 0)
      return S_OK;
    SAFEARRAYBOUND bound = {count, 0};
    LocalVariant types;
    LocalVariant values;
    types.value.parray = SafeArrayCreate(VT_I2, 1, &bound);
    check(types.value.parray != nullptr, E_OUTOFMEMORY);
    types.value.vt = VT_ARRAY | VT_I2;
    values.value.parray = SafeArrayCreate(VT_VARIANT, 1, &bound);
    check(values.value.parray != nullptr, E_OUTOFMEMORY);
    values.value.vt = VT_ARRAY | VT_VARIANT;
    LONG index = 0;
    for (OdResBufPtr item = chain; !item.isNull(); item = item->next(), ++index)
    {
      SHORT code = static_cast<SHORT>(item->restype());
      // Codes and values share the same index, so item i's code is at types[i] and its value at
      // values[i].
      putElement(types.value.parray, index, &code);
      LocalVariant value;
      valueOf(*item, value.value);
      // Putting a VARIANT into the array copies it, so the local copy is still cleared when the
      // loop moves on.
      putElement(values.value.parray, index, &value.value);
    }
    *pType = types.value;
    *pValue = values.value;
    // Ownership has passed to the caller's VARIANTs; resetting the locals stops LocalVariant from
    // destroying the arrays just handed out.
    VariantInit(&types.value);
    VariantInit(&values.value);
    return S_OK;
  });
}

HRESULT OdOxSetXData(OdDbObjectId id, VARIANT& type, VARIANT& value)
{
  return run("OdOxSetXData", id, [&]() -> HRESULT {
    LONG codesLower = 0, codesCount = 0, valuesLower = 0, valuesCount = 0;
    SAFEARRAY* codes = arrayOf(type, codesLower, codesCount);
    SAFEARRAY* values = arrayOf(value, valuesLower, valuesCount);
    // Both arrays must hold the same nonzero number of elements; their lower bounds may differ,
    // and element i of each forms a pair.
    check(codesCount > 0 && codesCount == valuesCount, E_INVALIDARG);
    OdResBufPtr head;
    OdResBufPtr tail;
    for (LONG i = 0; i < codesCount; ++i)
    {
      LocalVariant code;
      elementAs(codes, codesLower + i, VT_I2, code.value);
      OdResBufPtr item = itemOf(code.value.iVal, values, valuesLower + i);
      // The first item becomes head, and each later one is linked after tail, so the chain keeps
      // the arrays' order.
      tail = head.isNull() ? (head = item) : tail->setNext(item.get());
    }
    // The object is opened for write only after the whole chain is built, so a bad code or value
    // leaves its extended data as it was.
    OdDbObjectPtr object = openObject(id, OdDb::kForWrite);
    object->setXData(head.get());
    return S_OK;
  });
}

HRESULT OdOxErase(OdDbObjectId id)
{
  return run("OdOxErase", id, [&]() -> HRESULT {
    // A result other than eOk from erase is mapped through drawingFailure rather than thrown.
    const OdResult res = openObject(id, OdDb::kForWrite)->erase(true);
    return res == eOk ? S_OK : drawingFailure(res);
  });
}

HRESULT OdOxHasExtensionDictionary(OdDbObjectId id, VARIANT_BOOL* pHas)
{
  return run("OdOxHasExtensionDictionary", id, [&]() -> HRESULT {
    check(pHas != nullptr, E_POINTER);
    const OdDbObjectId dictionary = openObject(id, OdDb::kForRead)->extensionDictionary();
    *pHas = !dictionary.isNull() && !dictionary.isErased() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
}

HRESULT OdOxGetExtensionDictionary(OdDbObjectId id, IDispatch* pApp, IAcadDictionary** ppDictionary)
{
  return run("OdOxGetExtensionDictionary", id, [&]() -> HRESULT {
    check(ppDictionary != nullptr, E_POINTER);
    *ppDictionary = nullptr;
    // A dictionary created here is listed in added, so it is erased again if no wrapper can be
    // handed out.
    AddedObjects added;
    OdDbObjectId dictionary;
    {
      // The object is closed at the end of this block, before the wrapper for the dictionary is
      // made.
      OdDbObjectPtr object = openObject(id, OdDb::kForWrite);
      const OdDbObjectId before = object->extensionDictionary();
      object->createExtensionDictionary();
      dictionary = object->extensionDictionary();
      // A changed id means createExtensionDictionary made a new one; an existing dictionary is
      // never queued for erasure.
      if (dictionary != before)
        added.add(dictionary);
    }
    const HRESULT hr = wrapperOf(dictionary, pApp, kDictionaryInterface, reinterpret_cast<void**>(ppDictionary));
    if (SUCCEEDED(hr))
      added.keep();
    return hr;
  });
}

HRESULT OdOxGetOwnerId(OdDbObjectId id, LONG_PTR* pOwnerId)
{
  return run("OdOxGetOwnerId", id, [&]() -> HRESULT {
    check(pOwnerId != nullptr, E_POINTER);
    *pOwnerId = static_cast<LONG_PTR>(openObject(id, OdDb::kForRead)->ownerId().value());
    return S_OK;
  });
}

// ---- entity properties

HRESULT OdOxGetTrueColor(OdDbObjectId id, MORV_AUTOMATION::IAcadAcCmColor** ppColor)
{
  return run("OdOxGetTrueColor", id, [&]() -> HRESULT {
    check(ppColor != nullptr, E_POINTER);
    *ppColor = nullptr;
    const OdCmColor color = openEntity(id, OdDb::kForRead)->color();
    MORV_AUTOMATION::IAcadAcCmColor* hostColor = MORV_AUTOMATION::newColor();
    check(hostColor != nullptr, E_OUTOFMEMORY);
    // The names are copied into BSTRs, and the colour is only set when both copies were allocated.
    BSTR colorName = SysAllocStringLen(color.colorName().c_str(), static_cast<UINT>(color.colorName().getLength()));
    BSTR bookName = SysAllocStringLen(color.bookName().c_str(), static_cast<UINT>(color.bookName().getLength()));
    HRESULT hr = colorName && bookName ? hostColor->put_EntityColor(static_cast<LONG>(color.color())) : E_OUTOFMEMORY;
    if (SUCCEEDED(hr))
      hr = hostColor->SetNames(colorName, bookName);
    // Both strings are freed whether or not the calls succeeded.
    SysFreeString(colorName);
    SysFreeString(bookName);
    if (FAILED(hr))
    {
      // On any failure the new colour object is released, so the caller gets null and no reference
      // is left behind.
      hostColor->Release();
      return hr;
    }
    *ppColor = hostColor;
    return S_OK;
  });
}

HRESULT OdOxPutTrueColor(OdDbObjectId id, MORV_AUTOMATION::IAcadAcCmColor* pColor)
{
  return run("OdOxPutTrueColor", id, [&]() -> HRESULT {
    check(pColor != nullptr, E_POINTER);
    LONG packed = 0;
    BSTR colorName = nullptr;
    BSTR bookName = nullptr;
    // Each getter runs only if the previous one succeeded; the strings are freed before hr is
    // checked, so an early failure leaks nothing.
    HRESULT hr = pColor->get_EntityColor(&packed);
    if (SUCCEEDED(hr))
      hr = pColor->get_ColorName(&colorName);
    if (SUCCEEDED(hr))
      hr = pColor->get_BookName(&bookName);
    OdCmColor color;
    color.setColor(static_cast<OdUInt32>(packed));
    color.setNames(textOf(colorName), textOf(bookName));
    SysFreeString(colorName);
    SysFreeString(bookName);
    if (FAILED(hr))
      return hr;
    // The entity is opened for write only after the colour has been read in full.
    openEntity(id, OdDb::kForWrite)->setColor(color);
    return kOdOxPropertySet;
  });
}

HRESULT OdOxGetLayer(OdDbObjectId id, BSTR* pLayer)
{
  // An entity with a null layer id gives an empty name.
  return getText("OdOxGetLayer", id, pLayer, [](const OdDbEntity& e) { return recordName(e.layerId()); });
}

HRESULT OdOxPutLayer(OdDbObjectId id, BSTR layer)
{
  return putProperty("OdOxPutLayer", id, [&](OdDbEntity& e) {
    // The layer must already exist in the entity's database; an unknown name fails with
    // eKeyNotFound and no layer is created.
    e.setLayer(recordNamed(e, &OdDbDatabase::getLayerTableId, layer));
  });
}

HRESULT OdOxGetLinetype(OdDbObjectId id, BSTR* pLinetype)
{
  return getText("OdOxGetLinetype", id, pLinetype, [](const OdDbEntity& e) { return recordName(e.linetypeId()); });
}

HRESULT OdOxPutLinetype(OdDbObjectId id, BSTR linetype)
{
  return putProperty("OdOxPutLinetype", id, [&](OdDbEntity& e) {
    // As with layers, the linetype must already be in the table.
    e.setLinetype(recordNamed(e, &OdDbDatabase::getLinetypeTableId, linetype));
  });
}

HRESULT OdOxGetLinetypeScale(OdDbObjectId id, double* pScale)
{
  return getValue("OdOxGetLinetypeScale", id, pScale, [](const OdDbEntity& e) { return e.linetypeScale(); });
}

HRESULT OdOxPutLinetypeScale(OdDbObjectId id, double scale)
{
  return putProperty("OdOxPutLinetypeScale", id, [&](OdDbEntity& e) { e.setLinetypeScale(scale); });
}

HRESULT OdOxGetVisible(OdDbObjectId id, VARIANT_BOOL* pVisible)
{
  return getValue("OdOxGetVisible", id, pVisible, [](const OdDbEntity& e) {
    // Any visibility other than kVisible is reported as false.
    return e.visibility() == OdDb::kVisible ? VARIANT_TRUE : VARIANT_FALSE;
  });
}

HRESULT OdOxPutVisible(OdDbObjectId id, VARIANT_BOOL visible)
{
  return putProperty("OdOxPutVisible", id, [&](OdDbEntity& e) {
    e.setVisibility(visible ? OdDb::kVisible : OdDb::kInvisible);
  });
}

HRESULT OdOxGetPlotStyleName(OdDbObjectId id, BSTR* pName)
{
  return getText("OdOxGetPlotStyleName", id, pName, [](const OdDbEntity& e) { return e.plotStyleName(); });
}

HRESULT OdOxPutPlotStyleName(OdDbObjectId id, BSTR name)
{
  return putProperty("OdOxPutPlotStyleName", id, [&](OdDbEntity& e) { e.setPlotStyleName(textOf(name)); });
}

HRESULT OdOxGetLineWeight(OdDbObjectId id, AcLineWeight* pWeight)
{
  return getValue("OdOxGetLineWeight", id, pWeight,
                  [](const OdDbEntity& e) { return static_cast<AcLineWeight>(e.lineWeight()); });
}

HRESULT OdOxPutLineWeight(OdDbObjectId id, AcLineWeight weight)
{
  return putProperty("OdOxPutLineWeight", id, [&](OdDbEntity& e) {
    // Checked inside the put, after the entity is open for write, so an unlisted weight leaves the
    // entity unchanged.
    check(isLineWeight(static_cast<int32_t>(weight)), E_INVALIDARG);
    e.setLineWeight(static_cast<OdDb::LineWeight>(weight));
  });
}

HRESULT OdOxGetTransparency(OdDbObjectId id, BSTR* pTransparency)
{
  return getText("OdOxGetTransparency", id, pTransparency,
                 [](const OdDbEntity& e) { return transparencyText(e.transparency()); });
}

HRESULT OdOxPutTransparency(OdDbObjectId id, BSTR transparency)
{
  return putProperty("OdOxPutTransparency", id, [&](OdDbEntity& e) {
    // Text that transparencyOf refuses leaves the transparency as it was.
    e.setTransparency(transparencyOf(textOf(transparency)));
  });
}

HRESULT OdOxGetMaterial(OdDbObjectId id, BSTR* pMaterial)
{
  return getText("OdOxGetMaterial", id, pMaterial, [](const OdDbEntity& e) { return e.material(); });
}

HRESULT OdOxPutMaterial(OdDbObjectId id, BSTR material)
{
  return putProperty("OdOxPutMaterial", id, [&](OdDbEntity& e) { e.setMaterial(textOf(material)); });
}

HRESULT OdOxGetColor(OdDbObjectId id, AcColor* pColor)
{
  // Only the colour index is reported, so a colour that is not an index colour comes out as
  // whatever colorIndex gives for it.
  return getValue("OdOxGetColor", id, pColor,
                  [](const OdDbEntity& e) { return static_cast<AcColor>(e.entityColor().colorIndex()); });
}

HRESULT OdOxPutColor(OdDbObjectId id, AcColor color)
{
  return putProperty("OdOxPutColor", id, [&](OdDbEntity& e) {
    const int32_t index = static_cast<int32_t>(color);
    // Only indexes from the ByBlock value up to the ByLayer value are accepted; any other value is
    // refused before setColorIndex.
    check(index >= OdCmEntityColor::kACIbyBlock && index <= OdCmEntityColor::kACIbyLayer, E_INVALIDARG);
    e.setColorIndex(static_cast<OdUInt16>(index));
  });
}

HRESULT OdOxGetHyperlinks(OdDbObjectId id, IDispatch* pApp, MORV_AUTOMATION::IAcadHyperlinks** ppHyperlinks)
{
  return run("OdOxGetHyperlinks", id, [&]() -> HRESULT {
    check(ppHyperlinks != nullptr, E_POINTER);
    *ppHyperlinks = nullptr;
    // Opening as an entity makes an id that is not one fail here; the opened pointer is dropped at
    // once and the collection holds only the id.
    openEntity(id, OdDb::kForRead);
    *ppHyperlinks = HostHyperlinks::newCollection(id, pApp);
    return *ppHyperlinks ? S_OK : E_OUTOFMEMORY;
  });
}
