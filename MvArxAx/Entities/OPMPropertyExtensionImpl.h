// The property-palette sub-objects of a wrapper, answered from the class's static property map.
#pragma once

#include "AcOpm.h"
#include "MvArxAxModule.h"

// T provides `static ACAD_OPMPROPMAP_ENTRY* GetOPMPropertyMap()`. Every helper gets the ICategorizeProperties
// sub-object as the object, whose QueryInterface reaches the whole wrapper.
template <class T>
class IOPMPropertyExtensionImpl : public ICategorizeProperties,
                                  public IPerPropertyBrowsing,
                                  public IOPMPropertyExtension,
                                  public IOPMPropertyExpander
{
public:
  // ICategorizeProperties: no category names of its own.
  HRESULT GetCategoryName(PROPCAT, LCID, BSTR*) override { return S_FALSE; }
  HRESULT MapPropertyToCategory(DISPID dispid, PROPCAT* pPropCat) override
  {
    return AcOpmMapPropertyToCategory(object(), T::GetOPMPropertyMap(), dispid, pPropCat);
  }

  virtual ~IOPMPropertyExtensionImpl() = default;
  // The language resource library of the module, where the display texts live.
  virtual HINSTANCE GetResourceInstance() { return _Module.GetResourceInstance(); }

  // IPerPropertyBrowsing
  HRESULT GetDisplayString(DISPID dispID, BSTR* pBstr) override
  {
    return AcOpmGetDisplayString(object(), T::GetOPMPropertyMap(), dispID, pBstr);
  }
  HRESULT MapPropertyToPage(DISPID dispID, CLSID* pClsid) override
  {
    return AcOpmMapPropertyToPage(object(), T::GetOPMPropertyMap(), dispID, pClsid);
  }
  HRESULT GetPredefinedStrings(DISPID, CALPOLESTR*, CADWORD*) override { return E_NOTIMPL; }
  HRESULT GetPredefinedValue(DISPID, DWORD, VARIANT*) override { return E_NOTIMPL; }

  // IOPMPropertyExtension
  HRESULT Editable(DISPID dispID, BOOL* bEditable) override
  {
    return AcOpmEditable(object(), T::GetOPMPropertyMap(), dispID, bEditable);
  }
  HRESULT GetDisplayName(DISPID dispID, BSTR* propName) override
  {
    return AcOpmGetDisplayName(object(), GetResourceInstance(), T::GetOPMPropertyMap(), dispID, propName);
  }
  HRESULT ShowProperty(DISPID dispID, BOOL* pShow) override
  {
    return AcOpmShowProperty(object(), T::GetOPMPropertyMap(), dispID, pShow);
  }

  // IOPMPropertyExpander
  HRESULT GetElementValue(DISPID, DWORD, VARIANT*) override { return E_NOTIMPL; }
  HRESULT SetElementValue(DISPID, DWORD, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetElementStrings(DISPID, CALPOLESTR*, CADWORD*) override { return E_NOTIMPL; }
  HRESULT GetElementGrouping(DISPID, SHORT*) override { return E_NOTIMPL; }
  HRESULT GetGroupCount(DISPID, LONG*) override { return E_NOTIMPL; }

private:
  IUnknown* object() { return static_cast<ICategorizeProperties*>(this); }
};
