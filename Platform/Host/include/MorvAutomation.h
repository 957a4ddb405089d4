// The host application's own automation objects (namespace MORV_AUTOMATION): application, documents,
// preferences, layers, true colours and hyperlinks, as the automation server holds and calls them.
#pragma once

#include "AcDbCore.h"
#include "MorvCore.h"
#include "OleInterfaces.h"

// Enumerations of the type library "AutoCAD" (32-bit); their constants are numbers here.
enum AcColorMethod : int32_t;
enum AcColor : int32_t;

namespace MORV_AUTOMATION
{
// Objects the server only holds and queries: no member of theirs is called through these declarations.
struct IMorvApplication : public IDispatch
{
};
struct IMorvDocument : public IDispatch
{
};
struct IMorvDocuments : public IDispatch
{
};
struct IMorvApplicationPreferences : public IDispatch
{
};
struct IMorvLayer : public IDispatch
{
};

// A true colour: slots 7 to 21 in the order of the server's IAcadAcCmColor, whose members forward here.
struct IAcadAcCmColor : public IDispatch
{
  // The packed colour: method in the high byte (0xC0 by layer, 0xC1 by block, 0xC2 by RGB, 0xC3 by index,
  // 0xC5 foreground, 0xC8 none), then red, green and blue, or the index in the low 16 bits.
  virtual HRESULT put_EntityColor(LONG eColor) = 0;
  virtual HRESULT get_EntityColor(LONG* eColor) = 0;
  virtual HRESULT get_ColorName(BSTR* Name) = 0;
  virtual HRESULT get_BookName(BSTR* Name) = 0;
  virtual HRESULT SetNames(BSTR ColorName, BSTR BookName) = 0;
  virtual HRESULT Delete() = 0;
  virtual HRESULT get_Red(LONG* Red) = 0;
  virtual HRESULT get_Blue(LONG* Blue) = 0;
  virtual HRESULT get_Green(LONG* Green) = 0;
  virtual HRESULT SetRGB(LONG Red, LONG Green, LONG Blue) = 0;
  virtual HRESULT put_ColorMethod(AcColorMethod Flags) = 0;
  virtual HRESULT get_ColorMethod(AcColorMethod* Flags) = 0;
  // 0 by block, 1 to 255 an index, 256 by layer.
  virtual HRESULT get_ColorIndex(AcColor* color) = 0;
  virtual HRESULT put_ColorIndex(AcColor color) = 0;
  virtual HRESULT SetColorBookColor(BSTR BookName, BSTR ColorName) = 0;
};

// One hyperlink of an entity: slots 7 to 14 in the order of the server's IAcadHyperlink.
struct IAcadHyperlink : public IDispatch
{
  virtual HRESULT put_URL(BSTR URLPath) = 0;
  virtual HRESULT get_URL(BSTR* URLPath) = 0;
  virtual HRESULT put_URLDescription(BSTR Description) = 0;
  virtual HRESULT get_URLDescription(BSTR* Description) = 0;
  virtual HRESULT get_Application(IDispatch** ApplicationObject) = 0;
  virtual HRESULT Delete() = 0;
  virtual HRESULT put_URLNamedLocation(BSTR Location) = 0;
  virtual HRESULT get_URLNamedLocation(BSTR* Location) = 0;
};

// The hyperlinks of an entity: slots 7 to 11 in the order of the server's IAcadHyperlinks.
struct IAcadHyperlinks : public IDispatch
{
  virtual HRESULT Item(LONG Index, IAcadHyperlink** pItem) = 0;
  virtual HRESULT get_Count(LONG* pVal) = 0;
  // An IEnumVARIANT whose elements are VT_DISPATCH hyperlinks.
  virtual HRESULT get__NewEnum(IUnknown** pVal) = 0;
  virtual HRESULT get_Application(IDispatch** ApplicationObject) = 0;
  virtual HRESULT Add(BSTR Name, VARIANT Description, VARIANT NamedLocation, IAcadHyperlink** pHyperlink) = 0;
};

extern const IID IID_IMorvApplication;
extern const IID IID_IMorvDocuments;
extern const IID IID_IMorvDocument;
extern const IID IID_IMorvApplicationPreferences;
extern const IID IID_IMorvLayer;
extern const IID IID_IAcadAcCmColor;
extern const IID IID_IAcadHyperlink;
extern const IID IID_IAcadHyperlinks;
// The host's creatable colour class, registered in-process with the host's installation.
extern const CLSID CLSID_AcadAcCmColor;

// New host objects with one reference for the caller. A document stands for a document of the document
// manager, a layer for a layer record; the documents and preferences objects for the host's own.
IMorvDocument* newDocument(MvApDocument* pDocument);
IMorvDocuments* newDocuments();
IMorvApplicationPreferences* newPreferences();
IMorvLayer* newLayer(const OdDbObjectId& layerId);
// A colour by layer with no names.
IAcadAcCmColor* newColor();

// The class objects of the host's creatable classes (the colour), as an in-process server answers them.
HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
}  // namespace MORV_AUTOMATION

OLE_DECLARE_IID(MORV_AUTOMATION::IMorvApplication, MORV_AUTOMATION::IID_IMorvApplication);
OLE_DECLARE_IID(MORV_AUTOMATION::IMorvDocuments, MORV_AUTOMATION::IID_IMorvDocuments);
OLE_DECLARE_IID(MORV_AUTOMATION::IMorvDocument, MORV_AUTOMATION::IID_IMorvDocument);
OLE_DECLARE_IID(MORV_AUTOMATION::IMorvApplicationPreferences, MORV_AUTOMATION::IID_IMorvApplicationPreferences);
OLE_DECLARE_IID(MORV_AUTOMATION::IMorvLayer, MORV_AUTOMATION::IID_IMorvLayer);
OLE_DECLARE_IID(MORV_AUTOMATION::IAcadAcCmColor, MORV_AUTOMATION::IID_IAcadAcCmColor);
OLE_DECLARE_IID(MORV_AUTOMATION::IAcadHyperlink, MORV_AUTOMATION::IID_IAcadHyperlink);
OLE_DECLARE_IID(MORV_AUTOMATION::IAcadHyperlinks, MORV_AUTOMATION::IID_IAcadHyperlinks);
