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
struct IMorvDocument;
struct IMorvDocuments;
struct IMorvApplicationPreferences;

// The host's automation application: slots 7 to 60, each member taking the arguments of the IAcadApplication
// member of the same name. The reserved slots stand for members of the host's own that no caller here uses.
struct IMorvApplication : public IDispatch
{
  virtual HRESULT get_ActiveDocument(IMorvDocument** pActiveDoc) = 0;  // slot 7
  virtual HRESULT Reserved8() = 0;
  virtual HRESULT get_Caption(BSTR* bstrCaption) = 0;  // slot 9
  virtual HRESULT Reserved10() = 0;
  virtual HRESULT Reserved11() = 0;
  virtual HRESULT get_Documents(IMorvDocuments** pDocuments) = 0;  // slot 12
  virtual HRESULT get_FullName(BSTR* FullName) = 0;
  virtual HRESULT get_Height(INT* Height) = 0;
  virtual HRESULT put_Height(INT Height) = 0;
  virtual HRESULT get_LocaleId(LONG* lcid) = 0;  // slot 16
  virtual HRESULT Reserved17() = 0;
  virtual HRESULT get_WindowLeft(INT* left) = 0;  // slot 18
  virtual HRESULT put_WindowLeft(INT left) = 0;
  virtual HRESULT Reserved20() = 0;
  virtual HRESULT get_Name(BSTR* pAppName) = 0;  // slot 21
  virtual HRESULT Reserved22() = 0;
  virtual HRESULT get_Path(BSTR* bstrPath) = 0;  // slot 23
  virtual HRESULT Reserved24() = 0;
  virtual HRESULT get_Preferences(IMorvApplicationPreferences** pPreferences) = 0;  // slot 25
  virtual HRESULT Reserved26() = 0;
  virtual HRESULT Reserved27() = 0;
  virtual HRESULT get_WindowTop(INT* top) = 0;  // slot 28
  virtual HRESULT put_WindowTop(INT top) = 0;
  virtual HRESULT Reserved30() = 0;
  virtual HRESULT get_Version(BSTR* bstrVer) = 0;  // slot 31
  virtual HRESULT get_Visible(VARIANT_BOOL* Visible) = 0;
  virtual HRESULT put_Visible(VARIANT_BOOL Visible) = 0;
  virtual HRESULT get_Width(INT* Width) = 0;
  virtual HRESULT put_Width(INT Width) = 0;  // slot 35
  virtual HRESULT Reserved36() = 0;
  virtual HRESULT Reserved37() = 0;
  virtual HRESULT Reserved38() = 0;
  virtual HRESULT Reserved39() = 0;
  virtual HRESULT Reserved40() = 0;
  virtual HRESULT Reserved41() = 0;
  virtual HRESULT Reserved42() = 0;
  virtual HRESULT Reserved43() = 0;
  virtual HRESULT Reserved44() = 0;
  virtual HRESULT Reserved45() = 0;
  virtual HRESULT Quit() = 0;  // slot 46
  virtual HRESULT ListArx(VARIANT* pVarListArray) = 0;
  virtual HRESULT LoadArx(BSTR Name) = 0;
  virtual HRESULT UnloadArx(BSTR Name) = 0;  // slot 49
  virtual HRESULT Reserved50() = 0;
  virtual HRESULT Reserved51() = 0;
  virtual HRESULT Reserved52() = 0;
  virtual HRESULT Reserved53() = 0;
  virtual HRESULT Reserved54() = 0;
  virtual HRESULT put_ActiveDocument(IMorvDocument* pActiveDoc) = 0;  // slot 55
  virtual HRESULT ZoomExtents() = 0;
  virtual HRESULT Reserved57() = 0;
  virtual HRESULT Reserved58() = 0;
  virtual HRESULT ZoomPickWindow() = 0;  // slot 59
  virtual HRESULT ZoomAll() = 0;         // slot 60
};

// Objects the server only holds and queries: no member of theirs is called through these declarations.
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
// The host's working application (see HostDoubles for what it keeps and records).
IMorvApplication* newApplication();
// The ProgID under which the host's installation registers its colour class.
extern const wchar_t* const kColorProgId;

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
