// Property-palette helpers: display names, categories, editability, predefined values and icons answered from
// static tables that a wrapper or an add-in declares.
#pragma once

#include <cstddef>
#include <vector>

#include "MvArxAxExport.h"
#include "OleControls.h"
#include "OpmInterfaces.h"

// The row layouts are shared with add-ins, which declare tables of them.

// A property-map row; a row whose property page pointer is null ends the table.
struct ACAD_OPMPROPMAP_ENTRY
{
  UINT nDescId;              // string resource of the display name
  DISPID dispId;             // the property
  PROPCAT catId;             // its category
  UINT nCatNameId;           // string resource of the category name; 0: none
  UINT nElementDescId;       // not read here
  UINT nPredefinedStringsId; // string resource of ";"-separated display strings; 0: none
  const wchar_t* predefinedValues;  // ";"-separated values behind those strings; null or empty: none
  USHORT grouping;           // not read here
  BYTE editable;             // nonzero: editable
  BYTE reserved[5];
  const CLSID* pclsidType;   // not read here
  const CLSID* pclsidPropPage;  // the page that edits the property; CLSID_NULL: none
  const IID* piid;           // not read here
  const wchar_t* displayString;  // fixed text shown as the value; null or empty: none
};

struct CATEGORY_ENTRY
{
  PROPCAT catId;
  UINT nNameId;
  UINT nDescId;  // 0: none
  PROPCAT parentCatId;
  LONG weight;
};

struct PER_PROP_DISP_ENTRY
{
  DISPID dispId;
  const wchar_t* customControl;  // ProgID of the property's editing control
  const wchar_t* iconResource;   // a resource name, or a number as MAKEINTRESOURCE makes it
  LONG pictureType;              // PICTYPE_BITMAP or PICTYPE_ICON
  LONG reserved[4];
  OLE_COLOR textColor;           // 0x80000008: none
  BYTE fullView;                 // nonzero: the property takes the whole width
  DWORD fullViewHeight;
  LONG weight;
};

// Rows of the command-button helpers, which read none of them; the layout is ours.
struct CMDBTN_ENTRY
{
  UINT nBtnNameId;
  const wchar_t* iconResource;
  DWORD cookie;
};

struct CATCMDBTN_ENTRY
{
  PROPCAT catId;
  CMDBTN_ENTRY button;
};

static_assert(sizeof(ACAD_OPMPROPMAP_ENTRY) == 72, "property-map rows are 72 bytes");
static_assert(offsetof(ACAD_OPMPROPMAP_ENTRY, nPredefinedStringsId) == 20, "");
static_assert(offsetof(ACAD_OPMPROPMAP_ENTRY, predefinedValues) == 24, "");
static_assert(offsetof(ACAD_OPMPROPMAP_ENTRY, editable) == 34, "");
static_assert(offsetof(ACAD_OPMPROPMAP_ENTRY, pclsidPropPage) == 48, "");
static_assert(offsetof(ACAD_OPMPROPMAP_ENTRY, displayString) == 64, "");
static_assert(sizeof(CATEGORY_ENTRY) == 20, "category rows are 20 bytes");
static_assert(sizeof(PER_PROP_DISP_ENTRY) == 64, "display rows are 64 bytes");
static_assert(offsetof(PER_PROP_DISP_ENTRY, customControl) == 8, "");
static_assert(offsetof(PER_PROP_DISP_ENTRY, pictureType) == 24, "");
static_assert(offsetof(PER_PROP_DISP_ENTRY, textColor) == 44, "");
static_assert(offsetof(PER_PROP_DISP_ENTRY, fullView) == 48, "");
static_assert(offsetof(PER_PROP_DISP_ENTRY, fullViewHeight) == 52, "");
static_assert(offsetof(PER_PROP_DISP_ENTRY, weight) == 56, "");

// Property map (looked up by DISPID, to the ending row).
MVARXAX_EXPORT HRESULT AcOpmEditable(IUnknown* pUnk, ACAD_OPMPROPMAP_ENTRY* pMap, DISPID dispId, BOOL* pEditable);
MVARXAX_EXPORT HRESULT AcOpmGetDisplayName(IUnknown* pUnk, HINSTANCE hResInst, ACAD_OPMPROPMAP_ENTRY* pMap,
                                           DISPID dispId, BSTR* pName);
MVARXAX_EXPORT HRESULT AcOpmGetDisplayString(IUnknown* pUnk, ACAD_OPMPROPMAP_ENTRY* pMap, DISPID dispId,
                                             BSTR* pText);
MVARXAX_EXPORT HRESULT AcOpmGetCategoryName(IUnknown* pUnk, HINSTANCE hResInst, ACAD_OPMPROPMAP_ENTRY* pMap,
                                            PROPCAT catId, LCID lcid, BSTR* pName);
MVARXAX_EXPORT HRESULT AcOpmMapPropertyToCategory(IUnknown* pUnk, ACAD_OPMPROPMAP_ENTRY* pMap, DISPID dispId,
                                                  PROPCAT* pCatId);
MVARXAX_EXPORT HRESULT AcOpmMapPropertyToPage(IUnknown* pUnk, ACAD_OPMPROPMAP_ENTRY* pMap, DISPID dispId,
                                              CLSID* pClsid);
MVARXAX_EXPORT HRESULT AcOpmShowProperty(IUnknown* pUnk, ACAD_OPMPROPMAP_ENTRY* pMap, DISPID dispId, BOOL* pShow);
MVARXAX_EXPORT HRESULT AcOpmGetPredefinedStrings(IUnknown* pUnk, HINSTANCE hResInst, ACAD_OPMPROPMAP_ENTRY* pMap,
                                                 DISPID dispId, CALPOLESTR* pStrings, CADWORD* pCookies);
MVARXAX_EXPORT HRESULT AcOpmGetPredefinedValue(IUnknown* pUnk, ACAD_OPMPROPMAP_ENTRY* pMap, DISPID dispId,
                                               DWORD cookie, VARIANT* pValue);

// Category list (looked up by category id).
MVARXAX_EXPORT HRESULT AcOpmGetCategoryName(IUnknown* pUnk, HINSTANCE hResInst, std::vector<CATEGORY_ENTRY>& categories,
                                            PROPCAT catId, LCID lcid, BSTR* pName);
MVARXAX_EXPORT HRESULT AcOpmGetCategoryDescription(IUnknown* pUnk, HINSTANCE hResInst,
                                                   std::vector<CATEGORY_ENTRY>& categories, PROPCAT catId, LCID lcid,
                                                   BSTR* pDescription);
MVARXAX_EXPORT HRESULT AcOpmGetCategoryWeight(IUnknown* pUnk, std::vector<CATEGORY_ENTRY>& categories, PROPCAT catId,
                                              LONG* pWeight);
MVARXAX_EXPORT HRESULT AcOpmGetParentCategory(IUnknown* pUnk, std::vector<CATEGORY_ENTRY>& categories, PROPCAT catId,
                                              PROPCAT* pParent);

// Per-property display list (looked up by the DISPID a VARIANT carries).
MVARXAX_EXPORT HRESULT AcOpmGetCustomPropertyCtrl(IUnknown* pUnk, std::vector<PER_PROP_DISP_ENTRY>& entries,
                                                  VARIANT id, LCID lcid, BSTR* pProgId);
MVARXAX_EXPORT HRESULT AcOpmGetPropTextColor(IUnknown* pUnk, std::vector<PER_PROP_DISP_ENTRY>& entries, VARIANT id,
                                             OLE_COLOR* pColor);
MVARXAX_EXPORT HRESULT AcOpmGetPropertyWeight(IUnknown* pUnk, std::vector<PER_PROP_DISP_ENTRY>& entries, VARIANT id,
                                              LONG* pWeight);
MVARXAX_EXPORT HRESULT AcOpmIsPropFullView(IUnknown* pUnk, std::vector<PER_PROP_DISP_ENTRY>& entries, VARIANT id,
                                           VARIANT_BOOL* pFullView, DWORD* pHeight);
MVARXAX_EXPORT HRESULT AcOpmGetPropertyIcon(IUnknown* pUnk, HINSTANCE hResInst,
                                            std::vector<PER_PROP_DISP_ENTRY>& entries, VARIANT id, IUnknown** ppIcon);

// For the host's own use: they write a line for the debugger and answer E_NOTIMPL.
MVARXAX_EXPORT HRESULT AcOpmGetCommandButtons(IUnknown* pUnk, HINSTANCE hResInst,
                                              std::vector<CMDBTN_ENTRY>& buttons, VARIANT* pButtons);
MVARXAX_EXPORT HRESULT AcOpmGetCategoryCommandButtons(IUnknown* pUnk, HINSTANCE hResInst,
                                                      std::vector<CATCMDBTN_ENTRY>& buttons, PROPCAT catId,
                                                      VARIANT* pButtons);
