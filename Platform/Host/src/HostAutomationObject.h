// The shape shared by the host's automation objects: reference counting, QueryInterface, and an IDispatch
// that offers no type information (the server reaches these objects by vtable slot) (internal).
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "OleInterfaces.h"

// Answers IUnknown, I and, for a dispatch interface, IDispatch.
template <class I>
class HostCountedObject : public I
{
public:
  virtual ~HostCountedObject() = default;

  HRESULT QueryInterface(REFIID riid, void** ppv) override
  {
    if (!ppv)
      return E_POINTER;
    if (riid == IID_IUnknown || riid == iidOf<I>() || (std::is_base_of<IDispatch, I>::value && riid == IID_IDispatch))
    {
      *ppv = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override
  {
    const ULONG left = --m_refs;
    if (left == 0)
      delete this;
    return left;
  }

private:
  ULONG m_refs = 1;
};

template <class I>
class HostAutomationObject : public HostCountedObject<I>
{
public:
  HRESULT GetTypeInfoCount(UINT* pctinfo) override
  {
    if (!pctinfo)
      return E_POINTER;
    *pctinfo = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override
  {
    if (ppTInfo)
      *ppTInfo = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
  {
    return DISP_E_MEMBERNOTFOUND;
  }
};

// A new object with its one reference for the caller, or null when memory runs out.
template <class T, class... Args>
T* newHostObject(Args&&... args)
{
  return new (std::nothrow) T(std::forward<Args>(args)...);
}

class MvApDocument;
namespace MORV_AUTOMATION
{
struct IMorvDocument;
// The document a host document object stands for; null for a document object of someone else.
MvApDocument* documentOf(IMorvDocument* pDocument);
}  // namespace MORV_AUTOMATION
