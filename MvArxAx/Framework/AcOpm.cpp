// The property-palette helpers over property maps, category lists and per-property display lists.
#include "AcOpm.h"

#include <cwctype>
#include <dlfcn.h>
#include <string>

#include "AtlBase.h"
#include "AutoCAD.h"
#include "ComApi.h"
#include "MorvCommon.h"
#include "OleAuto.h"

namespace
{
// The DISPID whose display string comes from the entity's first hyperlink before the map is
// consulted.
constexpr DISPID kDispIdHyperlinks = 1301;
// The only DISPID that AcOpmShowProperty answers, and it answers hidden.
constexpr DISPID kDispIdMaterial = 1399;
// The category answered by AcOpmMapPropertyToCategory when the map has no row for the DISPID.
constexpr PROPCAT kNoCategory = -12;
// A textColor equal to this value makes AcOpmGetPropTextColor answer E_NOTIMPL.
constexpr OLE_COLOR kNoTextColor = 0x80000008u;

// The first row of the DISPID, up to the row that ends the table.
const ACAD_OPMPROPMAP_ENTRY* findRow(const ACAD_OPMPROPMAP_ENTRY* map, DISPID dispId)
{
  // The table ends at the first row whose pclsidPropPage is null. A null map yields no row, and
  // only the first row of a repeated DISPID is found.
  for (const ACAD_OPMPROPMAP_ENTRY* row = map; row && row->pclsidPropPage; ++row)
    if (row->dispId == dispId)
      return row;
  return nullptr;
}

const CATEGORY_ENTRY* findCategory(const std::vector<CATEGORY_ENTRY>& categories, PROPCAT catId)
{
  for (const CATEGORY_ENTRY& c : categories)
    if (c.catId == catId)
      return &c;
  return nullptr;
}

// By the VARIANT's 32-bit integer, or by its whole 8-byte value against the DISPID widened with its sign.
const PER_PROP_DISP_ENTRY* findByLong(const std::vector<PER_PROP_DISP_ENTRY>& entries, const VARIANT& id)
{
  for (const PER_PROP_DISP_ENTRY& e : entries)
    if (e.dispId == id.lVal)
      return &e;
  return nullptr;
}

const PER_PROP_DISP_ENTRY* findByValue(const std::vector<PER_PROP_DISP_ENTRY>& entries, const VARIANT& id)
{
  for (const PER_PROP_DISP_ENTRY& e : entries)
    if (static_cast<LONGLONG>(e.dispId) == id.llVal)
      return &e;
  return nullptr;
}

// String resource `id` read from the module's string table; null when it cannot be loaded.
BSTR loadResourceString(HINSTANCE module, UINT id)
{
  // Strings are stored sixteen to a block. For example, id 35 is in block 35/16+1 = 3, after 35%16
  // = 3 entries are skipped there.
  HRSRC block = FindResourceW(module, MAKEINTRESOURCEW(id / 16 + 1), RT_STRING);
  if (!block)
    return nullptr;
  HGLOBAL loaded = LoadResource(module, block);
  const auto* units = static_cast<const uint16_t*>(LockResource(loaded));
  const size_t count = SizeofResource(module, block) / sizeof(uint16_t);
  if (!units)
    return nullptr;
  size_t at = 0;
  for (UINT i = 0; i < id % 16; ++i)
  {
    if (at >= count)
      return nullptr;
    // Each entry is a length unit followed by that many units, so an empty entry advances by 1.
    at += 1 + units[at];
  }
  // An empty string, or one that would run past the resource, is answered as null, and
  // answerString then returns E_FAIL.
  if (at >= count || units[at] == 0 || at + 1 + units[at] > count)
    return nullptr;
  std::wstring text;
  const uint16_t* s = units + at + 1;
  const size_t length = units[at];
  for (size_t i = 0; i < length; ++i)
  {
    const uint32_t u = s[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < length && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
    {
      // A surrogate pair is joined into one character. For example, 0xD83D followed by 0xDE00
      // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low half is skipped.
      text += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    }
    else
    {
      text += static_cast<wchar_t>(u);
    }
  }
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

HRESULT answerString(HINSTANCE module, UINT id, BSTR* out)
{
  *out = loadResourceString(module, id);
  return *out ? S_OK : E_FAIL;
}

std::vector<std::wstring> splitAtSemicolons(const wchar_t* text)
{
  // Starts with one empty part, so "a;b" gives {"a","b"}, "" gives {""} and "a;" gives {"a",""}.
  std::vector<std::wstring> parts(1);
  for (const wchar_t* c = text; *c; ++c)
  {
    if (*c == L';')
      parts.emplace_back();
    else
      parts.back() += *c;
  }
  return parts;
}

// The first line of the hyperlinks of an entity: its description, or its URL.
HRESULT firstHyperlinkText(IUnknown* pUnk, BSTR* pText)
{
  // Every failure here is E_FAIL, after which AcOpmGetDisplayString falls back to the map's
  // display string.
  if (!pUnk)
    return E_FAIL;
  CComPtr<IAcadEntity> entity;
  if (FAILED(pUnk->QueryInterface(IID_IAcadEntity, reinterpret_cast<void**>(&entity.p))))
    return E_FAIL;
  CComPtr<IAcadHyperlinks> hyperlinks;
  if (FAILED(entity->get_Hyperlinks(&hyperlinks.p)) || !hyperlinks)
    return E_FAIL;
  CComPtr<IAcadHyperlink> first;
  if (FAILED(hyperlinks->Item(0, &first.p)) || !first)
    return E_FAIL;
  BSTR description = nullptr;
  // An empty description is freed and the URL is answered instead.
  if (SUCCEEDED(first->get_URLDescription(&description)) && description && SysStringLen(description) > 0)
  {
    *pText = description;
    return S_OK;
  }
  SysFreeString(description);
  return first->get_URL(pText);
}

// The function's own export name, for the debugger line of the helpers that are for internal use only; the
// fallback (the same name) serves where the function is not exported, as inside a program linked with it.
std::string exportName(const void* function, const char* fallback)
{
  Dl_info info{};
  // The name is used only when the symbol starts exactly at the function's address.
  if (dladdr(function, &info) && info.dli_sname && info.dli_saddr == function)
    return info.dli_sname;
  return fallback;
}
}  // namespace

HRESULT AcOpmEditable(IUnknown*, ACAD_OPMPROPMAP_ENTRY* pMap, DISPID dispId, BOOL* pEditable)
{
  if (!pEditable)
    return E_POINTER;
  const ACAD_OPMPROPMAP_ENTRY* row = findRow(pMap, dispId);
  if (!row)
    return E_NOTIMPL;
  *pEditable = row->editable;
  return S_OK;
}

HRESULT AcOpmGetDisplayName(IUnknown*, HINSTANCE hResInst, ACAD_OPMPROPMAP_ENTRY* pMap, DISPID dispId, BSTR* pName)
{
  if (!pName)
    return E_POINTER;
  *pName = nullptr;
  // The out value is already null here, so it stays null on every failed return.
  if (!hResInst)
    return E_UNEXPECTED;
  const ACAD_OPMPROPMAP_ENTRY* row = findRow(pMap, dispId);
  if (!row)
    return E_FAIL;
  if (row->nDescId == 0)
    return E_UNEXPECTED;
  return answerString(hResInst, row->nDescId, pName);
}

HRESULT AcOpmGetDisplayString(IUnknown* pUnk, ACAD_OPMPROPMAP_ENTRY* pMap, DISPID dispId, BSTR* pText)
{
  if (!pText)
    return E_POINTER;
  // The hyperlink text takes precedence; if it cannot be read, the map row is used as for any
  // other DISPID.
  if (dispId == kDispIdHyperlinks)
  {
    BSTR text = nullptr;
    if (SUCCEEDED(firstHyperlinkText(pUnk, &text)))
    {
      *pText = text;
      return S_OK;
    }
  }
  *pText = nullptr;
  const ACAD_OPMPROPMAP_ENTRY* row = findRow(pMap, dispId);
  if (!row)
    return E_NOTIMPL;
  // A row with no display string, or an empty one, still answers S_OK, with the text left null.
  if (row->displayString && *row->displayString)
    *pText = SysAllocString(row->displayString);
  return S_OK;
}

HRESULT AcOpmGetCategoryName(IUnknown*, HINSTANCE hResInst, ACAD_OPMPROPMAP_ENTRY* pMap, PROPCAT catId, LCID,
                             BSTR* pName)
{
  if (!pMap)
    return E_INVALIDARG;
  if (!pName)
    return E_POINTER;
  *pName = nullptr;
  // The first row with this category and a non-zero name id supplies the name; rows without a name
  // id are passed over.
  for (const ACAD_OPMPROPMAP_ENTRY* row = pMap; row->pclsidPropPage; ++row)
    if (row->catId == catId && row->nCatNameId != 0)
      return answerString(hResInst, row->nCatNameId, pName);
  return E_FAIL;
}

HRESULT AcOpmMapPropertyToCategory(IUnknown*, ACAD_OPMPROPMAP_ENTRY* pMap, DISPID dispId, PROPCAT* pCatId)
{
  if (!pMap)
    return E_INVALIDARG;
  if (!pCatId)
    return E_POINTER;
  const ACAD_OPMPROPMAP_ENTRY* row = findRow(pMap, dispId);
  *pCatId = row ? row->catId : kNoCategory;
  return S_OK;
}

HRESULT AcOpmMapPropertyToPage(IUnknown*, ACAD_OPMPROPMAP_ENTRY* pMap, DISPID dispId, CLSID* pClsid)
{
  if (!pClsid)
    return E_POINTER;
  // Unlike findRow, a row of the DISPID whose page is CLSID_NULL is skipped, and later rows of the
  // same DISPID are still tried.
  for (const ACAD_OPMPROPMAP_ENTRY* row = pMap; row && row->pclsidPropPage; ++row)
  {
    if (row->dispId == dispId && *row->pclsidPropPage != CLSID_NULL)
    {
      *pClsid = *row->pclsidPropPage;
      return S_OK;
    }
  }
  return E_NOTIMPL;
}

HRESULT AcOpmShowProperty(IUnknown*, ACAD_OPMPROPMAP_ENTRY*, DISPID dispId, BOOL* pShow)
{
  if (!pShow)
    return E_POINTER;
  if (dispId != kDispIdMaterial)
    return E_NOTIMPL;
  *pShow = FALSE;
  return S_OK;
}

HRESULT AcOpmGetPredefinedStrings(IUnknown*, HINSTANCE hResInst, ACAD_OPMPROPMAP_ENTRY* pMap, DISPID dispId,
                                  CALPOLESTR* pStrings, CADWORD* pCookies)
{
  if (!pCookies || !pStrings)
    return E_POINTER;
  const ACAD_OPMPROPMAP_ENTRY* row = findRow(pMap, dispId);
  if (!row)
    return E_FAIL;
  if (row->nPredefinedStringsId == 0)
    return E_UNEXPECTED;
  MvString text;
  text.loadString(static_cast<int>(row->nPredefinedStringsId), L"", &hResInst);
  if (text.str().isEmpty())
    return E_UNEXPECTED;
  OdArray<OdString> parts;
  text.splitString(L";", parts);
  const ULONG n = static_cast<ULONG>(parts.size());
  // Counts are set before allocating. They are reset to 0 on failure, and the pointers stay null
  // on every failed return.
  pStrings->cElems = pCookies->cElems = n;
  pStrings->pElems = nullptr;
  pCookies->pElems = nullptr;
  if (n == 0)
    return E_UNEXPECTED;
  // Both arrays and each string are allocated with CoTaskMemAlloc, and the caller frees them on
  // success. Each cookie is its index, so "Red;Green" gives cookies 0 and 1, which
  // AcOpmGetPredefinedValue uses to pick a part of predefinedValues.
  auto* strings = static_cast<LPOLESTR*>(CoTaskMemAlloc(n * sizeof(LPOLESTR)));
  auto* cookies = static_cast<DWORD*>(CoTaskMemAlloc(n * sizeof(DWORD)));
  bool failed = !strings || !cookies;
  // Nulled first so that the cleanup below frees only the strings that were allocated;
  // CoTaskMemFree of null does nothing.
  for (ULONG i = 0; strings && i < n; ++i)
    strings[i] = nullptr;
  for (ULONG i = 0; !failed && i < n; ++i)
  {
    const OdString& part = parts[i];
    // One unit more than the length, so the terminator is copied too.
    const size_t bytes = (static_cast<size_t>(part.getLength()) + 1) * sizeof(OLECHAR);
    strings[i] = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (!strings[i])
    {
      failed = true;
      break;
    }
    std::wmemcpy(strings[i], part.c_str(), static_cast<size_t>(part.getLength()) + 1);
    cookies[i] = i;
  }
  if (failed)
  {
    for (ULONG i = 0; strings && i < n; ++i)
      CoTaskMemFree(strings[i]);
    CoTaskMemFree(strings);
    CoTaskMemFree(cookies);
    pStrings->cElems = pCookies->cElems = 0;
    return E_UNEXPECTED;
  }
  pStrings->pElems = strings;
  pCookies->pElems = cookies;
  return S_OK;
}

HRESULT AcOpmGetPredefinedValue(IUnknown*, ACAD_OPMPROPMAP_ENTRY* pMap, DISPID dispId, DWORD cookie, VARIANT* pValue)
{
  if (!pValue)
    return E_POINTER;
  // Cleared before any lookup, so every later return leaves at least an empty VARIANT.
  const HRESULT cleared = VariantClear(pValue);
  if (FAILED(cleared))
    return cleared;
  const ACAD_OPMPROPMAP_ENTRY* row = findRow(pMap, dispId);
  if (!row)
    return E_NOTIMPL;
  if (!row->predefinedValues || !*row->predefinedValues)
    return S_OK;
  const std::vector<std::wstring> parts = splitAtSemicolons(row->predefinedValues);
  // A cookie past the last part succeeds with the VARIANT left empty.
  if (cookie >= parts.size())
    return S_OK;
  const std::wstring& part = parts[cookie];
  bool alphabetic = false;
  bool point = false;
  for (wchar_t c : part)
  {
    // Any letter makes the part a string; otherwise a dot or an empty part makes it a double, and
    // the rest are integers. For example, "2.5" gives VT_R8 2.5, "-3" gives VT_I4 -3 and "1e5"
    // gives the BSTR "1e5".
    alphabetic = alphabetic || std::iswalpha(c);
    point = point || c == L'.';
  }
  // A part that does not convert is stored as 0 of its type.
  if (alphabetic)
  {
    BSTR text = SysAllocStringLen(part.data(), static_cast<UINT>(part.size()));
    if (!text)
      return E_OUTOFMEMORY;
    pValue->vt = VT_BSTR;
    pValue->bstrVal = text;
  }
  else if (point || part.empty())
  {
    pValue->vt = VT_R8;
    pValue->dblVal = 0.0;
    std::swscanf(part.c_str(), L"%lf", &pValue->dblVal);
  }
  else
  {
    int value = 0;
    std::swscanf(part.c_str(), L"%d", &value);
    pValue->vt = VT_I4;
    pValue->lVal = value;
  }
  return S_OK;
}

HRESULT AcOpmGetCategoryName(IUnknown*, HINSTANCE hResInst, std::vector<CATEGORY_ENTRY>& categories, PROPCAT catId,
                             LCID, BSTR* pName)
{
  if (!pName)
    return E_POINTER;
  *pName = nullptr;
  const CATEGORY_ENTRY* c = findCategory(categories, catId);
  return c ? answerString(hResInst, c->nNameId, pName) : E_FAIL;
}

HRESULT AcOpmGetCategoryDescription(IUnknown*, HINSTANCE hResInst, std::vector<CATEGORY_ENTRY>& categories,
                                    PROPCAT catId, LCID, BSTR* pDescription)
{
  if (!pDescription)
    return E_POINTER;
  *pDescription = nullptr;
  const CATEGORY_ENTRY* c = findCategory(categories, catId);
  if (!c)
    return E_FAIL;
  // A category without a description id succeeds with a null description.
  if (c->nDescId == 0)
    return S_OK;
  return answerString(hResInst, c->nDescId, pDescription);
}

HRESULT AcOpmGetCategoryWeight(IUnknown*, std::vector<CATEGORY_ENTRY>& categories, PROPCAT catId, LONG* pWeight)
{
  if (!pWeight)
    return E_POINTER;
  const CATEGORY_ENTRY* c = findCategory(categories, catId);
  if (!c)
    return E_FAIL;
  *pWeight = c->weight;
  return S_OK;
}

HRESULT AcOpmGetParentCategory(IUnknown*, std::vector<CATEGORY_ENTRY>& categories, PROPCAT catId, PROPCAT* pParent)
{
  if (!pParent)
    return E_POINTER;
  const CATEGORY_ENTRY* c = findCategory(categories, catId);
  if (!c)
    return E_FAIL;
  *pParent = c->parentCatId;
  return S_OK;
}

HRESULT AcOpmGetCustomPropertyCtrl(IUnknown*, std::vector<PER_PROP_DISP_ENTRY>& entries, VARIANT id, LCID,
                                   BSTR* pProgId)
{
  if (!pProgId)
    return E_POINTER;
  const PER_PROP_DISP_ENTRY* e = findByLong(entries, id);
  if (!e)
    return E_FAIL;
  *pProgId = SysAllocString(e->customControl);
  return S_OK;
}

HRESULT AcOpmGetPropTextColor(IUnknown*, std::vector<PER_PROP_DISP_ENTRY>& entries, VARIANT id, OLE_COLOR* pColor)
{
  if (!pColor)
    return E_POINTER;
  const PER_PROP_DISP_ENTRY* e = findByValue(entries, id);
  if (!e)
    return E_FAIL;
  if (e->textColor == kNoTextColor)
    return E_NOTIMPL;
  *pColor = e->textColor;
  return S_OK;
}

HRESULT AcOpmGetPropertyWeight(IUnknown*, std::vector<PER_PROP_DISP_ENTRY>& entries, VARIANT id, LONG* pWeight)
{
  if (!pWeight)
    return E_POINTER;
  const PER_PROP_DISP_ENTRY* e = findByValue(entries, id);
  if (!e)
    return E_FAIL;
  *pWeight = e->weight;
  return S_OK;
}

HRESULT AcOpmIsPropFullView(IUnknown*, std::vector<PER_PROP_DISP_ENTRY>& entries, VARIANT id,
                            VARIANT_BOOL* pFullView, DWORD* pHeight)
{
  if (!pFullView || !pHeight)
    return E_POINTER;
  const PER_PROP_DISP_ENTRY* e = findByValue(entries, id);
  if (!e)
    return E_FAIL;
  *pFullView = e->fullView ? VARIANT_TRUE : VARIANT_FALSE;
  *pHeight = e->fullViewHeight;
  return S_OK;
}

HRESULT AcOpmGetPropertyIcon(IUnknown*, HINSTANCE hResInst, std::vector<PER_PROP_DISP_ENTRY>& entries, VARIANT id,
                             IUnknown** ppIcon)
{
  // The caller must pass a null interface pointer to be filled.
  if (!ppIcon || *ppIcon)
    return E_POINTER;
  const PER_PROP_DISP_ENTRY* e = findByLong(entries, id);
  if (!e)
    return E_FAIL;
  if (e->pictureType != PICTYPE_BITMAP && e->pictureType != PICTYPE_ICON)
    return E_FAIL;
  const UINT imageType = e->pictureType == PICTYPE_BITMAP ? IMAGE_BITMAP : IMAGE_ICON;
  HANDLE image = LoadImageW(hResInst, e->iconResource, imageType, 0, 0, LR_DEFAULTCOLOR);
  if (!image)
    return E_FAIL;
  PICTDESC description = {sizeof(PICTDESC), static_cast<UINT>(e->pictureType), image, nullptr};
  IPicture* picture = nullptr;
  // With TRUE, the picture owns the image handle and destroys it when the picture is released.
  HRESULT hr = OleCreatePictureIndirect(&description, IID_IPicture, TRUE, reinterpret_cast<void**>(&picture));
  if (FAILED(hr))
  {
    // No picture took the handle over.
    imageType == IMAGE_BITMAP ? DeleteObject(image) : DestroyIcon(image);
    return hr;
  }
  // The caller receives its own reference, and the local one is dropped.
  hr = picture->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppIcon));
  picture->Release();
  return hr;
}

HRESULT AcOpmGetCommandButtons(IUnknown*, HINSTANCE, std::vector<CMDBTN_ENTRY>&, VARIANT*)
{
  // Writes a debugger line naming itself and returns E_NOTIMPL; every argument is ignored.
  const std::string line =
      exportName(reinterpret_cast<const void*>(&AcOpmGetCommandButtons),
                 "_Z22AcOpmGetCommandButtonsP8IUnknownP11HINSTANCE__RSt6vectorI12CMDBTN_ENTRYSaIS4_EEP10tagVARIANT");
  OutputDebugStringA((line + " is for internal use only\n").c_str());
  return E_NOTIMPL;
}

HRESULT AcOpmGetCategoryCommandButtons(IUnknown*, HINSTANCE, std::vector<CATCMDBTN_ENTRY>&, PROPCAT, VARIANT*)
{
  // Same as AcOpmGetCommandButtons: a debugger line and E_NOTIMPL, with every argument ignored.
  const std::string line = exportName(
      reinterpret_cast<const void*>(&AcOpmGetCategoryCommandButtons),
      "_Z30AcOpmGetCategoryCommandButtonsP8IUnknownP11HINSTANCE__RSt6vectorI15CATCMDBTN_ENTRYSaIS4_EEiP10tagVARIANT");
  OutputDebugStringA((line + " is for internal use only\n").c_str());
  return E_NOTIMPL;
}
