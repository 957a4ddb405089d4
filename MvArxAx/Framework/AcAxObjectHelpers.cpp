// The exported helpers of the shared object and entity members: forwarders to the automation library, and
// the true colour and hyperlinks that come back wrapped in this library's objects.
#include "AcAxObjectHelpers.h"

#include "AcadAcCmColor.h"
#include "AcadHyperlinks.h"
#include "ComApi.h"
#include "OdaX.h"

namespace
{
// The property puts answer the library's "property set" as S_OK; everything else passes unchanged.
HRESULT helperResult(bool answersPropertySet, HRESULT hr)
{
  // For example, a property put whose library call answers kOdOxPropertySet reports S_OK, while a
  // getter passes the same value through unchanged.
  return answersPropertySet && hr == kOdOxPropertySet ? S_OK : hr;
}

// Frees a BSTR when the scope ends.
struct OwnedText
{
  BSTR text = nullptr;
  // A name that was never read stays null, and SysFreeString does nothing with a null BSTR, so
  // cleanup is harmless on every path.
  ~OwnedText() { SysFreeString(text); }
};

// A new host colour that copies a colour of another server: its colour, then both names.
HRESULT copyIntoHostColor(IAcadAcCmColor* pColor, CComPtr<MORV_AUTOMATION::IAcadAcCmColor>& hostColor)
{
  CComPtr<IUnknown> created;
  // Each step runs only while every earlier step succeeded, so the first failure is the one
  // returned. hostColor may then be partly set, but the caller drops it on failure.
  HRESULT hr = CoCreateInstance(MORV_AUTOMATION::CLSID_AcadAcCmColor, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&created.p));
  if (SUCCEEDED(hr))
    hr = created->QueryInterface(MORV_AUTOMATION::IID_IAcadAcCmColor, reinterpret_cast<void**>(&hostColor.p));
  LONG entityColor = 0;
  if (SUCCEEDED(hr))
    hr = pColor->get_EntityColor(&entityColor);
  if (SUCCEEDED(hr))
    hr = hostColor->put_EntityColor(entityColor);
  // These are declared before the reads so that both names are freed on every return, including
  // after SetNames has taken them.
  OwnedText colorName;
  OwnedText bookName;
  if (SUCCEEDED(hr))
    hr = pColor->get_ColorName(&colorName.text);
  if (SUCCEEDED(hr))
    hr = pColor->get_BookName(&bookName.text);
  if (SUCCEEDED(hr))
    hr = hostColor->SetNames(colorName.text, bookName.text);
  return hr;
}
}  // namespace

// Each table row defines two overloads with the same body. The reference form reads only the id
// and then calls the same library function.
#define ACAX_DEFINE_HELPER_PAIR(Operation, Params, Args, answersPropertySet)                                     \
  HRESULT AcAx##Operation(AcDbObjectId& objId ACAX_LIST Params)                                                  \
  {                                                                                                              \
    return helperResult(answersPropertySet, OdOx##Operation(convertAdOc(objId) ACAX_LIST Args));                \
  }                                                                                                              \
  HRESULT AcAx##Operation(AcAxObjectRef& objRef ACAX_LIST Params)                                                \
  {                                                                                                              \
    const AcDbObjectId objId = objRef.objectId();                                                                \
    return helperResult(answersPropertySet, OdOx##Operation(convertAdOc(objId) ACAX_LIST Args));                \
  }
// Each row of the table expands once here. The function names, parameters and the property-set
// flag all come from that row.
ACAX_FORWARDING_HELPERS(ACAX_DEFINE_HELPER_PAIR)

HRESULT AcAxGetTrueColor(AcDbObjectId& objId, IAcadAcCmColor** pVal)
{
  return AcAxWrapHostAnswer<CAxAcadAcCmColor, MORV_AUTOMATION::IAcadAcCmColor>(
      [&](MORV_AUTOMATION::IAcadAcCmColor** hostColor) { return OdOxGetTrueColor(convertAdOc(objId), hostColor); },
      IID_IAcadAcCmColor, reinterpret_cast<void**>(pVal));
}

// The id is copied into a local because the id overload takes a non-const reference, which a
// returned value cannot bind to.
HRESULT AcAxGetTrueColor(AcAxObjectRef& objRef, IAcadAcCmColor** pVal)
{
  AcDbObjectId objId = objRef.objectId();
  return AcAxGetTrueColor(objId, pVal);
}

HRESULT AcAxPutTrueColor(AcDbObjectId& objId, IAcadAcCmColor* newVal)
{
  // A null colour is refused before any interface query or host call is made.
  if (!newVal)
    return E_POINTER;
  // A colour of this server hands over the host colour it holds.
  CComPtr<MORV_AUTOMATION::IAcadAcCmColor> hostColor;
  CComPtr<IMvArxMorvBridge> bridge;
  // If the query or GetHostObject yields nothing, hostColor stays null, so the copy below runs
  // instead.
  if (SUCCEEDED(newVal->QueryInterface(IID_IMvArxMorvBridge, reinterpret_cast<void**>(&bridge.p))))
    bridge->GetHostObject(reinterpret_cast<void**>(&hostColor.p));
  if (!hostColor)
  {
    const HRESULT hr = copyIntoHostColor(newVal, hostColor);
    if (FAILED(hr))
      return hr;
  }
  const HRESULT hr = OdOxPutTrueColor(convertAdOc(objId), hostColor);
  // Any success code, the library's property-set answer among them, is reported as S_OK.
  return FAILED(hr) ? hr : S_OK;
}

HRESULT AcAxPutTrueColor(AcAxObjectRef& objRef, IAcadAcCmColor* newVal)
{
  AcDbObjectId objId = objRef.objectId();
  return AcAxPutTrueColor(objId, newVal);
}

HRESULT AcAxGetHyperlinks(AcDbObjectId& objId, IDispatch* pApp, IAcadHyperlinks** pVal)
{
  return AcAxWrapHostAnswer<CAxAcadHyperlinks, MORV_AUTOMATION::IAcadHyperlinks>(
      [&](MORV_AUTOMATION::IAcadHyperlinks** hostLinks) {
        return OdOxGetHyperlinks(convertAdOc(objId), pApp, hostLinks);
      },
      IID_IAcadHyperlinks, reinterpret_cast<void**>(pVal));
}

// Same as the colour getter: a local id copy forwards to the id form, with pApp passed through
// unchanged.
HRESULT AcAxGetHyperlinks(AcAxObjectRef& objRef, IDispatch* pApp, IAcadHyperlinks** pVal)
{
  AcDbObjectId objId = objRef.objectId();
  return AcAxGetHyperlinks(objId, pApp, pVal);
}
