// The host's automation objects: documents, preferences and layers the server holds, and the true colour.
#include "CmColor.h"
#include "ComApi.h"
#include "HostAutomationObject.h"
#include "MorvAutomation.h"
#include "OleAuto.h"

namespace MORV_AUTOMATION
{
const IID IID_IMorvApplication = {0x8011C101, 0x7E36, 0x11D1, {0xBC, 0x5A, 0x00, 0x60, 0x08, 0x96, 0x08, 0xA4}};
const IID IID_IMorvDocuments = {0x8011C102, 0x7E36, 0x11D1, {0xBC, 0x5A, 0x00, 0x60, 0x08, 0x96, 0x08, 0xA4}};
const IID IID_IMorvDocument = {0x8011C103, 0x7E36, 0x11D1, {0xBC, 0x5A, 0x00, 0x60, 0x08, 0x96, 0x08, 0xA4}};
const IID IID_IMorvApplicationPreferences = {0x8011C10E, 0x7E36, 0x11D1,
                                             {0xBC, 0x5A, 0x00, 0x60, 0x08, 0x96, 0x08, 0xA4}};
const IID IID_IMorvLayer = {0x8011C129, 0x7E36, 0x11D1, {0xBC, 0x5A, 0x00, 0x60, 0x08, 0x96, 0x08, 0xA4}};
const IID IID_IAcadAcCmColor = {0x6F2B458D, 0x6232, 0x4085, {0xAA, 0x60, 0xBD, 0x5E, 0x8A, 0x96, 0x77, 0x22}};
const IID IID_IAcadHyperlink = {0xCFC06944, 0x7FD0, 0x432E, {0xA4, 0x30, 0xB7, 0x7F, 0x29, 0x67, 0xEB, 0x4C}};
const IID IID_IAcadHyperlinks = {0xBBC2B22B, 0xAE20, 0x47B7, {0x98, 0xAC, 0xA7, 0x51, 0x14, 0xC6, 0x2C, 0xF9}};
const CLSID CLSID_AcadAcCmColor = {0x16BA293E, 0xA710, 0x4D64, {0xB3, 0x9D, 0x97, 0xD3, 0x03, 0x34, 0x67, 0xCD}};
const wchar_t* const kColorProgId = L"Morvane.AcCmColor";
}  // namespace MORV_AUTOMATION

using namespace MORV_AUTOMATION;

namespace
{
// The document, documents, preferences and layer objects carry what they stand for and nothing more: the
// server only holds them.
class HostDocument final : public HostAutomationObject<IMorvDocument>
{
public:
  // The document pointer is kept as given; this object never frees it.
  explicit HostDocument(MvApDocument* pDocument) : m_pDocument(pDocument) {}
  MvApDocument* document() const { return m_pDocument; }

private:
  MvApDocument* m_pDocument;
};

class HostDocuments final : public HostAutomationObject<IMorvDocuments>
{
};

class HostPreferences final : public HostAutomationObject<IMorvApplicationPreferences>
{
};

class HostLayer final : public HostAutomationObject<IMorvLayer>
{
public:
  // Only the layer's object id is kept; the layer itself is not opened here.
  explicit HostLayer(const OdDbObjectId& layerId) : m_layerId(layerId) {}

private:
  OdDbObjectId m_layerId;
};

// The top byte of a packed entity colour holds its colour method, so shifting right by 24 reads
// the method, and shifting left builds a colour with that method and zero low bits.
constexpr OdUInt32 kMethodShift = 24;

// Only these six methods can be set through the colour object; any other method value makes
// put_EntityColor and put_ColorMethod answer E_INVALIDARG.
bool isSettableMethod(OdUInt32 method)
{
  switch (method)
  {
  case OdCmEntityColor::kByLayer:
  case OdCmEntityColor::kByBlock:
  case OdCmEntityColor::kByColor:
  case OdCmEntityColor::kByACI:
  case OdCmEntityColor::kForeground:
  case OdCmEntityColor::kNone:
    return true;
  default:
    return false;
  }
}

// Copies the full length of the string; on allocation failure *out is null and E_OUTOFMEMORY is
// returned.
HRESULT putText(const OdString& text, BSTR* out)
{
  if (!out)
    return E_POINTER;
  *out = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.getLength()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// A colour of its own, by layer when new, with the names of a colour-book colour when it has them; an index
// reads as the red, green and blue of its palette entry. The host has no colour books: SetColorBookColor
// answers E_INVALIDARG.
class HostColor final : public HostAutomationObject<IAcadAcCmColor>
{
public:
  HRESULT put_EntityColor(LONG eColor) override
  {
    // The whole packed value is stored as given once its method byte passes isSettableMethod; the
    // low bits are not checked.
    const OdUInt32 packed = static_cast<OdUInt32>(eColor);
    if (!isSettableMethod(packed >> kMethodShift))
      return E_INVALIDARG;
    m_color.setColor(packed);
    return S_OK;
  }
  HRESULT get_EntityColor(LONG* eColor) override
  {
    if (!eColor)
      return E_POINTER;
    *eColor = static_cast<LONG>(m_color.color());
    return S_OK;
  }
  HRESULT get_ColorName(BSTR* Name) override { return putText(m_color.colorName(), Name); }
  HRESULT get_BookName(BSTR* Name) override { return putText(m_color.bookName(), Name); }
  HRESULT SetNames(BSTR ColorName, BSTR BookName) override
  {
    // A null name is stored as an empty one.
    m_color.setNames(ColorName ? ColorName : L"", BookName ? BookName : L"");
    return S_OK;
  }
  // Nothing is freed here; the object lives until its last Release.
  HRESULT Delete() override { return S_OK; }
  HRESULT get_Red(LONG* Red) override { return component(Red, m_color.red()); }
  HRESULT get_Blue(LONG* Blue) override { return component(Blue, m_color.blue()); }
  HRESULT get_Green(LONG* Green) override { return component(Green, m_color.green()); }
  HRESULT SetRGB(LONG Red, LONG Green, LONG Blue) override
  {
    // All three components are checked before any is stored, so SetRGB(300, 0, 0) answers
    // E_INVALIDARG and leaves the colour as it was.
    for (LONG c : {Red, Green, Blue})
      if (c < 0 || c > 255)
        return E_INVALIDARG;
    m_color.setRGB(OdUInt8(Red), OdUInt8(Green), OdUInt8(Blue));
    return S_OK;
  }
  // Changing to an index takes 7; changing to RGB takes the components the colour shows (black for the
  // methods without any).
  HRESULT put_ColorMethod(AcColorMethod Flags) override
  {
    const OdUInt32 method = static_cast<OdUInt32>(Flags);
    if (!isSettableMethod(method))
      return E_INVALIDARG;
    // Setting the method the colour already has changes nothing, so a colour with index 3 keeps
    // index 3 when kByACI is set again.
    if (method == m_color.colorMethod())
      return S_OK;
    if (method == OdCmEntityColor::kByACI)
      m_color.setColorIndex(7);
    else if (method == OdCmEntityColor::kByColor)
      m_color.setRGB(m_color.red(), m_color.green(), m_color.blue());
    else
      m_color.setColor(method << kMethodShift);
    return S_OK;
  }
  HRESULT get_ColorMethod(AcColorMethod* Flags) override
  {
    if (!Flags)
      return E_POINTER;
    *Flags = static_cast<AcColorMethod>(m_color.colorMethod());
    return S_OK;
  }
  HRESULT get_ColorIndex(AcColor* color) override
  {
    if (!color)
      return E_POINTER;
    *color = static_cast<AcColor>(m_color.colorIndex());
    return S_OK;
  }
  HRESULT put_ColorIndex(AcColor color) override
  {
    const int32_t index = static_cast<int32_t>(color);
    // Both bounds are inclusive; anything outside them is refused without touching the colour.
    if (index < OdCmEntityColor::kACIbyBlock || index > OdCmEntityColor::kACIbyLayer)
      return E_INVALIDARG;
    m_color.setColorIndex(OdInt16(index));
    return S_OK;
  }
  HRESULT SetColorBookColor(BSTR, BSTR) override { return E_INVALIDARG; }

private:
  // The byte widens to LONG, so every component reads between 0 and 255.
  static HRESULT component(LONG* out, OdUInt8 value)
  {
    if (!out)
      return E_POINTER;
    *out = value;
    return S_OK;
  }

  OdCmColor m_color;
};

class ColorFactory final : public IClassFactory
{
public:
  // Only IUnknown and IClassFactory are answered, and no reference is added, which the fixed
  // counts below allow.
  HRESULT QueryInterface(REFIID riid, void** ppv) override
  {
    if (!ppv)
      return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory)
    {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The factory lives as long as the process.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override
  {
    if (!ppv)
      return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter)
      return CLASS_E_NOAGGREGATION;
    // The new colour starts with one reference; QueryInterface adds one on success and Release
    // drops the creation's, so the caller ends with the only reference, while on failure that
    // Release deletes the object.
    IAcadAcCmColor* color = newColor();
    if (!color)
      return E_OUTOFMEMORY;
    const HRESULT hr = color->QueryInterface(riid, ppv);
    color->Release();
    return hr;
  }
  // Locking does nothing, since the factory is never freed.
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// What the host's installation writes: the colour class is served in-process, under its ProgID too.
const bool colorRegistered =
    (OleRegistry::registerInprocServer(CLSID_AcadAcCmColor, &MORV_AUTOMATION::DllGetClassObject),
     OleRegistry::registerProgID(kColorProgId, CLSID_AcadAcCmColor), true);
}  // namespace

namespace MORV_AUTOMATION
{
IMorvDocument* newDocument(MvApDocument* pDocument) { return newHostObject<HostDocument>(pDocument); }

MvApDocument* documentOf(IMorvDocument* pDocument)
{
  // dynamic_cast tells host document objects from other implementations of IMorvDocument; only a
  // host object yields its document.
  auto* own = dynamic_cast<HostDocument*>(pDocument);
  return own ? own->document() : nullptr;
}
IMorvDocuments* newDocuments() { return newHostObject<HostDocuments>(); }
IMorvApplicationPreferences* newPreferences() { return newHostObject<HostPreferences>(); }
IMorvLayer* newLayer(const OdDbObjectId& layerId) { return newHostObject<HostLayer>(layerId); }
IAcadAcCmColor* newColor() { return newHostObject<HostColor>(); }

HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
  if (!ppv)
    return E_POINTER;
  *ppv = nullptr;
  // Only the colour class is served; every other class id gets CLASS_E_CLASSNOTAVAILABLE with *ppv
  // left null.
  if (rclsid != CLSID_AcadAcCmColor)
    return CLASS_E_CLASSNOTAVAILABLE;
  // The factory is built on the first request and shared by every later one.
  static ColorFactory factory;
  return factory.QueryInterface(riid, ppv);
}
}  // namespace MORV_AUTOMATION
