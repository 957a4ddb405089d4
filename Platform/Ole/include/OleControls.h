// The OLE control interfaces of property browsing and pictures.
#pragma once

#include "OleInterfaces.h"
#include "OleResources.h"

using OLE_COLOR = DWORD;
using OLE_HANDLE = UINT;

// Counted arrays of task memory that the caller frees.
struct CALPOLESTR {
  ULONG cElems;
  LPOLESTR* pElems;
};

struct CADWORD {
  ULONG cElems;
  DWORD* pElems;
};

extern const IID IID_IPerPropertyBrowsing;
extern const IID IID_IPicture;

struct IPerPropertyBrowsing : public IUnknown {
  virtual HRESULT GetDisplayString(DISPID dispID, BSTR* pBstr) = 0;
  virtual HRESULT MapPropertyToPage(DISPID dispID, CLSID* pClsid) = 0;
  virtual HRESULT GetPredefinedStrings(DISPID dispID, CALPOLESTR* pCaStringsOut, CADWORD* pCaCookiesOut) = 0;
  virtual HRESULT GetPredefinedValue(DISPID dispID, DWORD dwCookie, VARIANT* pVarOut) = 0;
};

inline constexpr SHORT PICTYPE_BITMAP = 1;
inline constexpr SHORT PICTYPE_ICON = 3;

// A picture as far as its handle and type are read.
struct IPicture : public IUnknown {
  virtual HRESULT get_Handle(OLE_HANDLE* pHandle) = 0;
  virtual HRESULT get_hPal(OLE_HANDLE* phPal) = 0;
  virtual HRESULT get_Type(SHORT* pType) = 0;
};

struct PICTDESC {
  UINT cbSizeofstruct;
  UINT picType;
  HANDLE handle;  // the bitmap or the icon
  HANDLE extra;   // the palette of a bitmap
};

// A picture of the bitmap or icon; with fOwn it frees the handle when it goes. A description of the wrong
// size or type, or a null handle, answers E_INVALIDARG.
HRESULT OleCreatePictureIndirect(PICTDESC* lpPictDesc, REFIID riid, BOOL fOwn, void** lplpvObj);

OLE_DECLARE_IID(IPerPropertyBrowsing, IID_IPerPropertyBrowsing);
OLE_DECLARE_IID(IPicture, IID_IPicture);
