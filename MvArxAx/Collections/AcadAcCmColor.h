// CAxAcadAcCmColor: a true colour of this server, forwarding every member to the host colour it holds.
#pragma once

#include "AutoCAD.h"
#include "MvArxMorvBridge.h"

// The COM colour object that scripts see, reached both as IAcadAcCmColor and through the bridge
// interface. It keeps no colour state of its own: every property and method hands its arguments
// unchanged to the host colour held in the inherited m_pHostObject. Results, output-pointer checks
// and error info therefore all come from the host.
class CAxAcadAcCmColor : public CComObjectRootEx<CComSingleThreadModel>,
                         public CComCoClass<CAxAcadAcCmColor, &CLSID_AcadAcCmColor>,
                         public ISupportErrorInfo,
                         public IDispatchImpl<IAcadAcCmColor, &IID_IAcadAcCmColor, &LIBID_AutoCAD, 1, 0>,
                         public IMvArxMorvBridgeImpl<MORV_AUTOMATION::IAcadAcCmColor>
{
public:
  // IDispatch is mapped through IAcadAcCmColor because more than one base reaches IDispatch, and
  // ENTRY2 picks which path a QueryInterface for it returns.
  BEGIN_COM_MAP(CAxAcadAcCmColor)
  COM_INTERFACE_ENTRY(IAcadAcCmColor)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadAcCmColor)
  COM_INTERFACE_ENTRY(IMvArxMorvBridge)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return riid == IID_IAcadAcCmColor ? S_OK : S_FALSE; }

  // Each forwarder passes its output pointers straight to the host, so a null out-pointer is
  // judged by the host and not here.
  HRESULT put_EntityColor(LONG eColor) override { return host([&](auto* c) { return c->put_EntityColor(eColor); }); }
  HRESULT get_EntityColor(LONG* eColor) override { return host([&](auto* c) { return c->get_EntityColor(eColor); }); }
  HRESULT get_ColorName(BSTR* Name) override { return host([&](auto* c) { return c->get_ColorName(Name); }); }
  HRESULT get_BookName(BSTR* Name) override { return host([&](auto* c) { return c->get_BookName(Name); }); }
  HRESULT SetNames(BSTR ColorName, BSTR BookName) override
  {
    return host([&](auto* c) { return c->SetNames(ColorName, BookName); });
  }
  HRESULT Delete() override { return host([&](auto* c) { return c->Delete(); }); }
  HRESULT get_Red(LONG* Red) override { return host([&](auto* c) { return c->get_Red(Red); }); }
  HRESULT get_Blue(LONG* Blue) override { return host([&](auto* c) { return c->get_Blue(Blue); }); }
  HRESULT get_Green(LONG* Green) override { return host([&](auto* c) { return c->get_Green(Green); }); }
  HRESULT SetRGB(LONG Red, LONG Green, LONG Blue) override
  {
    return host([&](auto* c) { return c->SetRGB(Red, Green, Blue); });
  }
  HRESULT put_ColorMethod(AcColorMethod Flags) override { return host([&](auto* c) { return c->put_ColorMethod(Flags); }); }
  HRESULT get_ColorMethod(AcColorMethod* Flags) override
  {
    return host([&](auto* c) { return c->get_ColorMethod(Flags); });
  }
  HRESULT get_ColorIndex(AcColor* color) override { return host([&](auto* c) { return c->get_ColorIndex(color); }); }
  HRESULT put_ColorIndex(AcColor color) override { return host([&](auto* c) { return c->put_ColorIndex(color); }); }
  HRESULT SetColorBookColor(BSTR BookName, BSTR ColorName) override
  {
    return host([&](auto* c) { return c->SetColorBookColor(BookName, ColorName); });
  }

private:
  // The host colour's answer; E_POINTER while none is held.
  template <class Call>
  HRESULT host(Call&& call)
  {
    // With no host held, every member answers E_POINTER, setters included, and nothing is called.
    return m_pHostObject ? call(m_pHostObject) : E_POINTER;
  }
};
