// IMvArxMorvBridge: ties a wrapper to the host automation object it stands for or forwards to.
#pragma once

#include "AcAxErrors.h"
#include "AtlCom.h"
#include "MorvAutomation.h"
#include "OleInterfaces.h"

extern const IID IID_IMvArxMorvBridge;

struct IMvArxMorvBridge : public IUnknown
{
  // The held host object queried for the host interface; the caller receives its own reference.
  virtual HRESULT GetHostObject(void** ppHostObject) = 0;
  // Holds the object as the host interface in place of the one held before; 0x8007139F from GetHostObject
  // while none is held.
  virtual HRESULT SetHostObject(IUnknown* pHostObject) = 0;
};

OLE_DECLARE_IID(IMvArxMorvBridge, IID_IMvArxMorvBridge);

// The bridge for one host interface I; it owns one reference to the held object.
template <class I>
class IMvArxMorvBridgeImpl : public IMvArxMorvBridge
{
public:
  virtual ~IMvArxMorvBridgeImpl()
  {
    if (m_pHostObject)
      m_pHostObject->Release();
  }

  HRESULT GetHostObject(void** ppHostObject) override
  {
    if (!ppHostObject)
      return E_POINTER;
    *ppHostObject = nullptr;
    if (!m_pHostObject)
      return kAcAxNoHostObject;
    return m_pHostObject->QueryInterface(iidOf<I>(), ppHostObject);
  }

  // The new object is queried before the held one is let go: a refused object leaves the held one in place,
  // and setting the object already held cannot release it first.
  HRESULT SetHostObject(IUnknown* pHostObject) override
  {
    if (!pHostObject)
      return E_POINTER;
    I* accepted = nullptr;
    const HRESULT hr = pHostObject->QueryInterface(iidOf<I>(), reinterpret_cast<void**>(&accepted));
    if (FAILED(hr))
      return hr;
    if (m_pHostObject)
      m_pHostObject->Release();
    m_pHostObject = accepted;
    return hr;
  }

protected:
  // The host object's answer to the call; 0x8007139F while none is held.
  template <class Call>
  HRESULT forwardToHost(Call&& call)
  {
    return m_pHostObject ? call(m_pHostObject) : kAcAxNoHostObject;
  }

  I* m_pHostObject = nullptr;
};

// A new wrapper of class T whose bridge holds the host object, queried for iid into *ppv: the wrappers this
// library makes for every host object it hands on. E_OUTOFMEMORY when the wrapper cannot be made; a refused
// host object or interface is answered and the wrapper is gone again.
template <class T>
HRESULT AcAxNewBridged(IUnknown* pHostObject, REFIID iid, void** ppv)
{
  CComObject<T>* wrapper = nullptr;
  if (FAILED(CComObject<T>::CreateInstance(&wrapper)))
    return E_OUTOFMEMORY;
  IMvArxMorvBridge* bridge = wrapper;
  bridge->AddRef();
  HRESULT hr = bridge->SetHostObject(pHostObject);
  if (SUCCEEDED(hr))
    hr = wrapper->QueryInterface(iid, ppv);
  bridge->Release();
  return hr;
}

// The wrapper of class T over the host object that a host call answers into a local pointer (released whatever
// happens): the call's failure first, then that of the wrapping.
template <class T, class HostObject, class Call>
HRESULT AcAxWrapHostAnswer(Call&& call, REFIID iid, void** ppv)
{
  HostObject* answer = nullptr;
  HRESULT hr = call(&answer);
  if (SUCCEEDED(hr))
    hr = AcAxNewBridged<T>(answer, iid, ppv);
  if (answer)
    answer->Release();
  return hr;
}
