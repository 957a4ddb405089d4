// The host's property-palette interfaces that automation wrappers answer.
#pragma once

#include "OleControls.h"

// A property category of the palette.
using PROPCAT = int32_t;

extern const IID IID_ICategorizeProperties;
extern const IID IID_IOPMPropertyExtension;
extern const IID IID_IOPMPropertyExpander;

// The host's categorizing interface. The order of its two operations is the host's; their names are ours.
struct ICategorizeProperties : public IUnknown {
  virtual HRESULT GetCategoryName(PROPCAT propcat, LCID lcid, BSTR* pBstrName) = 0;
  virtual HRESULT MapPropertyToCategory(DISPID dispid, PROPCAT* pPropCat) = 0;
};

struct IOPMPropertyExtension : public IUnknown {
  virtual HRESULT Editable(DISPID dispID, BOOL* bEditable) = 0;
  virtual HRESULT GetDisplayName(DISPID dispID, BSTR* propName) = 0;
  virtual HRESULT ShowProperty(DISPID dispID, BOOL* pShow) = 0;
};

// Properties shown as several elements (the coordinates of a point, one per row).
struct IOPMPropertyExpander : public IUnknown {
  virtual HRESULT GetElementValue(DISPID dispID, DWORD dwCookie, VARIANT* pVarOut) = 0;
  virtual HRESULT SetElementValue(DISPID dispID, DWORD dwCookie, VARIANT VarIn) = 0;
  virtual HRESULT GetElementStrings(DISPID dispID, CALPOLESTR* pCaStringsOut, CADWORD* pCaCookiesOut) = 0;
  virtual HRESULT GetElementGrouping(DISPID dispID, SHORT* groupingNumber) = 0;
  virtual HRESULT GetGroupCount(DISPID dispID, LONG* nGroupCnt) = 0;
};

OLE_DECLARE_IID(ICategorizeProperties, IID_ICategorizeProperties);
OLE_DECLARE_IID(IOPMPropertyExtension, IID_IOPMPropertyExtension);
OLE_DECLARE_IID(IOPMPropertyExpander, IID_IOPMPropertyExpander);
