// CAxAcadApplication: the one Application object of the process, a thin layer over the host's automation
// application; AcadGetIDispatch hands it out.
#pragma once

#include "AcadHostLinked.h"
#include "AutoCADNotImpl.h"
#include "MvArxAxExport.h"
#include "MvArxMorvBridge.h"

// Members that the host offers are forwarded to its slot unchanged; without a host object they answer
// 0x8007139F. Documents and preferences come back wrapped anew on every call. Members not listed answer E_NOTIMPL.
class CAxAcadApplication
    : public NotImplemented<IAcadApplication,
                            IDispatchImpl<IAcadApplication, &IID_IAcadApplication, &LIBID_AutoCAD, 1, 0>>,
      public IMvArxMorvBridgeImpl<MORV_AUTOMATION::IMorvApplication>,
      public CComObjectRootEx<CComSingleThreadModel>
{
public:
  using Host = MORV_AUTOMATION::IMorvApplication;

  // Takes the host's automation application when the host offers one, and locks the module.
  CAxAcadApplication();
  ~CAxAcadApplication() override;

  BEGIN_COM_MAP(CAxAcadApplication)
  COM_INTERFACE_ENTRY(IAcadApplication)
  COM_INTERFACE_ENTRY2(IDispatch, IAcadApplication)
  COM_INTERFACE_ENTRY(IMvArxMorvBridge)
  END_COM_MAP()

  HRESULT get_Visible(VARIANT_BOOL* Visible) override { return host(&Host::get_Visible, Visible); }
  HRESULT put_Visible(VARIANT_BOOL Visible) override { return host(&Host::put_Visible, Visible); }
  HRESULT get_Name(BSTR* pAppName) override { return host(&Host::get_Name, pAppName); }
  HRESULT get_Caption(BSTR* bstrCaption) override { return host(&Host::get_Caption, bstrCaption); }
  HRESULT get_Application(IAcadApplication** pAppObj) override;
  HRESULT get_ActiveDocument(IAcadDocument** pActiveDoc) override
  {
    return wrapped<CAxAcadDocument>(&Host::get_ActiveDocument, pActiveDoc);
  }
  HRESULT put_ActiveDocument(IAcadDocument* pActiveDoc) override;
  HRESULT get_FullName(BSTR* FullName) override { return host(&Host::get_FullName, FullName); }
  HRESULT get_Height(INT* Height) override { return integer(&Host::get_Height, Height); }
  HRESULT put_Height(INT Height) override { return host(&Host::put_Height, Height); }
  HRESULT get_WindowLeft(INT* left) override { return integer(&Host::get_WindowLeft, left); }
  HRESULT put_WindowLeft(INT left) override { return host(&Host::put_WindowLeft, left); }
  HRESULT get_Path(BSTR* bstrPath) override { return host(&Host::get_Path, bstrPath); }
  HRESULT get_LocaleId(LONG* lcid) override { return host(&Host::get_LocaleId, lcid); }
  HRESULT get_WindowTop(INT* top) override { return integer(&Host::get_WindowTop, top); }
  HRESULT put_WindowTop(INT top) override { return host(&Host::put_WindowTop, top); }
  HRESULT get_Version(BSTR* bstrVer) override { return host(&Host::get_Version, bstrVer); }
  HRESULT get_Width(INT* Width) override { return integer(&Host::get_Width, Width); }
  HRESULT put_Width(INT Width) override { return host(&Host::put_Width, Width); }
  HRESULT get_Preferences(IAcadPreferences** pPreferences) override
  {
    return wrapped<CAxAcadPreferences>(&Host::get_Preferences, pPreferences);
  }
  HRESULT ListArx(VARIANT* pVarListArray) override { return host(&Host::ListArx, pVarListArray); }
  HRESULT LoadArx(BSTR Name) override { return host(&Host::LoadArx, Name); }
  HRESULT GetInterfaceObject(BSTR ProgID, IDispatch** pObj) override;
  HRESULT UnloadArx(BSTR Name) override { return host(&Host::UnloadArx, Name); }
  HRESULT Update() override;
  HRESULT Quit() override { return host(&Host::Quit); }
  HRESULT Zoom(INT Type, VARIANT* vParams) override;
  HRESULT get_Documents(IAcadDocuments** pDocuments) override
  {
    return wrapped<CAxAcadDocuments>(&Host::get_Documents, pDocuments);
  }
  HRESULT ZoomExtents() override { return host(&Host::ZoomExtents); }
  HRESULT ZoomAll() override { return host(&Host::ZoomAll); }
  HRESULT ZoomCenter(VARIANT Center, double Magnify) override;
  HRESULT ZoomScaled(double, AcZoomScaleType) override { return m_pHostObject ? E_NOTIMPL : kAcAxNoHostObject; }
  HRESULT ZoomWindow(VARIANT LowerLeft, VARIANT UpperRight) override;
  HRESULT ZoomPickWindow() override { return m_pHostObject ? host(&Host::ZoomPickWindow) : E_INVALIDARG; }
  HRESULT GetAcadState(IAcadState**) override { return m_pHostObject ? E_NOTIMPL : E_INVALIDARG; }
  HRESULT ZoomPrevious() override;

private:
  // The host's answer of the slot, called with the member's own arguments.
  template <class... Params, class... Args>
  HRESULT host(HRESULT (Host::*slot)(Params...), Args... args)
  {
    return forwardToHost([&](Host* app) { return (app->*slot)(args...); });
  }

  // The host's integer in the caller's out value (0 when the host writes none) and the host's answer.
  HRESULT integer(HRESULT (Host::*slot)(INT*), INT* out);

  // A new wrapper of this library over the host object the slot answers.
  template <class Wrapper, class HostObject, class I>
  HRESULT wrapped(HRESULT (Host::*slot)(HostObject**), I** out)
  {
    if (!out)
      return E_POINTER;
    *out = nullptr;
    if (!m_pHostObject)
      return kAcAxNoHostObject;
    return AcAxWrapHostAnswer<Wrapper, HostObject>([&](HostObject** answer) { return (m_pHostObject->*slot)(answer); },
                                                   iidOf<I>(), reinterpret_cast<void**>(out));
  }
};

// The Application object, made on the first call and kept until the process ends; null (and made again on the
// next call) when it cannot be made. The reference count is raised only when addRef is true.
extern "C" MVARXAX_EXPORT IDispatch* AcadGetIDispatch(bool addRef);
extern "C" MVARXAX_EXPORT IDispatch* _AcadGetIDispatch(bool addRef);
