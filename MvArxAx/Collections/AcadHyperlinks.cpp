// The hyperlink wrappers: forwarding to the host objects and wrapping what the host hands out.
#include "AcadHyperlinks.h"

#include <algorithm>

namespace
{
// Reinterprets the caller's IAcadApplication slot as the IDispatch slot that the host's
// get_Application writes. The host's application object is returned as the host writes it, with no
// wrapper around it.
IDispatch** hostApplication(IAcadApplication** ApplicationObject)
{
  return reinterpret_cast<IDispatch**>(ApplicationObject);
}
}  // namespace

// ---- one hyperlink

HRESULT CAxAcadHyperlink::put_URL(BSTR URLPath)
{
  // Arguments and out slots go to the host unchanged. With no host object held, the answer is
  // 0x8007139F and the out slot is left as the caller passed it.
  return forwardToHost([&](auto* h) { return h->put_URL(URLPath); });
}

HRESULT CAxAcadHyperlink::get_URL(BSTR* URLPath)
{
  return forwardToHost([&](auto* h) { return h->get_URL(URLPath); });
}

HRESULT CAxAcadHyperlink::put_URLDescription(BSTR Description)
{
  return forwardToHost([&](auto* h) { return h->put_URLDescription(Description); });
}

HRESULT CAxAcadHyperlink::get_URLDescription(BSTR* Description)
{
  return forwardToHost([&](auto* h) { return h->get_URLDescription(Description); });
}

HRESULT CAxAcadHyperlink::get_Application(IAcadApplication** ApplicationObject)
{
  return forwardToHost([&](auto* h) { return h->get_Application(hostApplication(ApplicationObject)); });
}

HRESULT CAxAcadHyperlink::Delete()
{
  return forwardToHost([&](auto* h) { return h->Delete(); });
}

HRESULT CAxAcadHyperlink::put_URLNamedLocation(BSTR Location)
{
  return forwardToHost([&](auto* h) { return h->put_URLNamedLocation(Location); });
}

HRESULT CAxAcadHyperlink::get_URLNamedLocation(BSTR* Location)
{
  return forwardToHost([&](auto* h) { return h->get_URLNamedLocation(Location); });
}

// ---- the collection

HRESULT CAxAcadHyperlinks::Item(LONG Index, IAcadHyperlink** pItem)
{
  // The host answers into a local pointer. On success, a new CAxAcadHyperlink bridges that pointer
  // and is queried for IID_IAcadHyperlink into pItem. The local reference is released either way.
  return forwardToHost([&](auto* h) {
    return AcAxWrapHostAnswer<CAxAcadHyperlink, MORV_AUTOMATION::IAcadHyperlink>(
        [&](MORV_AUTOMATION::IAcadHyperlink** answer) { return h->Item(Index, answer); }, IID_IAcadHyperlink,
        reinterpret_cast<void**>(pItem));
  });
}

HRESULT CAxAcadHyperlinks::get_Count(LONG* pVal)
{
  // The count is the host's own; nothing is wrapped here.
  return forwardToHost([&](auto* h) { return h->get_Count(pVal); });
}

HRESULT CAxAcadHyperlinks::get__NewEnum(IUnknown** pVal)
{
  return forwardToHost([&](auto* h) {
    // The host enumerator is wrapped in an HLinksEnum and handed out as IUnknown. Each element
    // that Next fetches is then turned into a hyperlink wrapper.
    return AcAxWrapHostAnswer<HLinksEnum, IUnknown>([&](IUnknown** answer) { return h->get__NewEnum(answer); },
                                            IID_IUnknown, reinterpret_cast<void**>(pVal));
  });
}

HRESULT CAxAcadHyperlinks::get_Application(IAcadApplication** ApplicationObject)
{
  return forwardToHost([&](auto* h) { return h->get_Application(hostApplication(ApplicationObject)); });
}

HRESULT CAxAcadHyperlinks::Add(BSTR Name, VARIANT Description, VARIANT NamedLocation, IAcadHyperlink** pHyperlink)
{
  return forwardToHost([&](auto* h) {
    // Name, description and named location reach the host unchanged. The new host hyperlink is
    // wrapped the same way Item wraps its answer.
    return AcAxWrapHostAnswer<CAxAcadHyperlink, MORV_AUTOMATION::IAcadHyperlink>(
        [&](MORV_AUTOMATION::IAcadHyperlink** answer) { return h->Add(Name, Description, NamedLocation, answer); },
        IID_IAcadHyperlink, reinterpret_cast<void**>(pHyperlink));
  });
}

// ---- the enumerator

HRESULT HLinksEnum::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched)
{
  return forwardToHost([&](IEnumVARIANT* h) {
    // The count is kept locally so that the clamp and the loop below still work when pCeltFetched
    // is null.
    ULONG fetched = 0;
    const HRESULT hr = h->Next(celt, rgVar, &fetched);
    if (FAILED(hr))
      return hr;
    // Bounds the loop by celt: if the host reports 7 for a celt of 5, only rgVar[0..4] are
    // touched.
    fetched = std::min(fetched, celt);
    for (ULONG i = 0; i < fetched; ++i)
    {
      VARIANT& element = rgVar[i];
      IUnknown* hostLink = nullptr;
      // Only object-valued elements are kept. Any other variant, a number for example, is cleared
      // to VT_EMPTY.
      if (element.vt == VT_DISPATCH || element.vt == VT_UNKNOWN)
      {
        // For VT_DISPATCH, pdispVal and punkVal share the union, so this reads the same pointer
        // for both types.
        hostLink = element.punkVal;
        // The extra reference keeps the host hyperlink alive after VariantClear releases the
        // reference the variant held.
        if (hostLink)
          hostLink->AddRef();
      }
      VariantClear(&element);
      if (!hostLink)
        continue;
      IDispatch* wrapper = nullptr;
      // The wrapper's reference goes into the variant, and the caller owns it and clears it.
      if (SUCCEEDED(AcAxNewBridged<CAxAcadHyperlink>(hostLink, IID_IDispatch, reinterpret_cast<void**>(&wrapper))))
      {
        element.vt = VT_DISPATCH;
        element.pdispVal = wrapper;
      }
      // Drops the extra reference. A successful wrapper's bridge holds its own reference, taken by
      // the query in SetHostObject.
      hostLink->Release();
    }
    if (pCeltFetched)
      *pCeltFetched = fetched;
    // The host's HRESULT is returned unchanged, so an S_FALSE for a short batch reaches the
    // caller.
    return hr;
  });
}

HRESULT HLinksEnum::Skip(ULONG celt)
{
  // Skip and Reset pass through unchanged, since the wrapper keeps no position of its own.
  return forwardToHost([&](IEnumVARIANT* h) { return h->Skip(celt); });
}

HRESULT HLinksEnum::Reset()
{
  return forwardToHost([&](IEnumVARIANT* h) { return h->Reset(); });
}

HRESULT HLinksEnum::Clone(IEnumVARIANT** ppEnum)
{
  // ppEnum is nulled before forwarding, so a caller still gets a null pointer when no host object
  // is held.
  if (!ppEnum)
    return E_POINTER;
  *ppEnum = nullptr;
  return forwardToHost([&](IEnumVARIANT* h) {
    // The host's clone is wrapped as a new HLinksEnum and queried for IEnumVARIANT.
    return AcAxWrapHostAnswer<HLinksEnum, IEnumVARIANT>([&](IEnumVARIANT** answer) { return h->Clone(answer); },
                                                IID_IEnumVARIANT, reinterpret_cast<void**>(ppEnum));
  });
}
