// The wrapper base: binding to a drawing object by id, holding a new object, the application, change events.
#pragma once

#include "AcAxObjectRef.h"
#include "AcAxOleLinkManager.h"
#include "AcadBaseObject.h"
#include "AtlCom.h"
#include "AutoCAD.h"

// The server's own binding interface: how the host hands over objects that are not yet in a database.
// It has no IID and no QueryInterface reaches it.
struct IAcadBaseObject2 : public IUnknown
{
  virtual HRESULT Reserved1() = 0;
  virtual HRESULT Reserved2() = 0;
  virtual HRESULT IsResidentRequired(VARIANT_BOOL* pRequired) = 0;
  virtual HRESULT DetachHeldObject(AcDbObject** ppObject) = 0;
  virtual HRESULT HasObject(VARIANT_BOOL* pHasObject) = 0;
  virtual HRESULT NotifyPropertyModified(DISPID dispid) = 0;
  virtual HRESULT AttachObject(AcDbObject*& pObject) = 0;
};

// The shared E_NOTIMPL answer of every member without an implementation.
inline HRESULT AcAxNotImplemented() { return E_NOTIMPL; }

// The application a wrapper reports: set once, released when the wrapper dies.
class IRetrieveApplicationImpl : public IRetrieveApplication
{
public:
  HRESULT GetApp(IDispatch** ppApp) override
  {
    if (!ppApp)
      return E_POINTER;
    *ppApp = m_pApp;
    if (!m_pApp)
      return E_FAIL;
    m_pApp->AddRef();
    return S_OK;
  }
  HRESULT SetApp(IDispatch* pApp) override
  {
    if (m_pApp)
      return E_FAIL;
    m_pApp = pApp;
    if (pApp)
      pApp->AddRef();
    return S_OK;
  }
  virtual ~IRetrieveApplicationImpl()
  {
    if (m_pApp)
      m_pApp->Release();
  }

protected:
  IDispatch* m_pApp = nullptr;
};

template <class T>
class CProxy_AcadObjectEvents : public IConnectionPointImpl<T, &IID_IAcadObjectEvents>
{
};

template <class T>
class CProxy_PropertyNotifySink : public IConnectionPointImpl<T, &IID_IPropertyNotifySink>
{
};

// Binding by id. The per-class create routine runs when the host binds the null id.
template <class T, const CLSID* pclsid>
class IAcadBaseObjectImpl : public IAcadBaseObject,
                            public IConnectionPointContainerImpl<T>,
                            public CProxy_AcadObjectEvents<T>,
                            public CProxy_PropertyNotifySink<T>
{
public:
  // The events point first, the property-notify point second.
  BEGIN_CONNECTION_POINT_MAP(T)
  CONNECTION_POINT_ENTRY(IID_IAcadObjectEvents)
  CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink)
  END_CONNECTION_POINT_MAP()

  HRESULT Reserved() override { return AcAxNotImplemented(); }

  HRESULT GetClassId(CLSID& clsid) override
  {
    clsid = *pclsid;
    return S_OK;
  }

  HRESULT GetBoundObjectId(AcDbObjectId* pObjId) override
  {
    if (!pObjId)
      return E_POINTER;
    *pObjId = m_objId;
    return S_OK;
  }

  HRESULT NotifyModified() override { return fireChanged(DISPID_UNKNOWN); }

  HRESULT ClearObjectId() override
  {
    m_objId = AcDbObjectId::kNull;
    OnObjectIdBound();
    return S_OK;
  }

  HRESULT BindObjectId(AcDbObjectId& objId, AcDbObjectId ownerId, const wchar_t* keyName) override
  {
    if (!m_objId.isNull())
      return E_FAIL;
    if (objId.isNull())
    {
      const HRESULT hr = CreateObject(objId, &ownerId, keyName);
      if (FAILED(hr))
        return hr;
    }
    m_objId = objId;
    OnObjectIdBound();
    return S_OK;
  }

  // Runs after the bound id changed; the answer is a host status.
  virtual Acad::ErrorStatus OnObjectIdBound() { return Acad::eOk; }
  // Creates the drawing object and appends it to the owner; the new id comes back in objId.
  virtual HRESULT CreateObject(AcDbObjectId& objId, AcDbObjectId* pOwnerId, const wchar_t* keyName) = 0;

  // Modified to every object-event sink, then OnChanged to every property-notify sink, in array order.
  HRESULT fireChanged(DISPID dispid)
  {
    IUnknown* self = static_cast<T*>(this)->GetUnknown();
    self->AddRef();  // a sink may drop the last reference of the wrapper
    IAcadObject* object = nullptr;
    self->QueryInterface(IID_IAcadObject, reinterpret_cast<void**>(&object));
    auto& events = CProxy_AcadObjectEvents<T>::m_vec;
    for (int i = 0; i < events.GetSize(); ++i)
      if (IUnknown* sink = events.begin()[i])
        static_cast<IAcadObjectEvents*>(sink)->Modified(object);
    if (object)
      object->Release();
    auto& notify = CProxy_PropertyNotifySink<T>::m_vec;
    for (int i = 0; i < notify.GetSize(); ++i)
      if (IUnknown* sink = notify.begin()[i])
        static_cast<IPropertyNotifySink*>(sink)->OnChanged(dispid);
    self->Release();
    return S_OK;
  }

  // Tells the link manager that the object has no wrapper any more, when the object can still be reached.
  virtual ~IAcadBaseObjectImpl()
  {
    if (!m_objId.isValid())
      return;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, m_objId, AcDb::kForRead, true) != Acad::eOk &&
        acdbOpenObject(object, m_objId, AcDb::kForNotify, true) != Acad::eOk)
      return;
    AcAxGetOleLinkManager()->SetIUnknown(object, nullptr);
    if (object->objectId().isNull())
      delete object;
    else
      object->close();
  }

protected:
  AcDbObjectId m_objId;
};

// Adds the object reference: the bound id mirrored, or an object held until it reaches a database.
template <class T, const CLSID* pclsid>
class IAcadBaseObject2Impl : public IAcadBaseObject2, public IAcadBaseObjectImpl<T, pclsid>
{
public:
  HRESULT Reserved1() override { return AcAxNotImplemented(); }
  HRESULT Reserved2() override { return AcAxNotImplemented(); }

  HRESULT IsResidentRequired(VARIANT_BOOL* pRequired) override
  {
    if (!pRequired)
      return E_POINTER;
    *pRequired = VARIANT_TRUE;
    return S_OK;
  }

  HRESULT DetachHeldObject(AcDbObject** ppObject) override
  {
    if (!ppObject)
      return E_POINTER;
    *ppObject = nullptr;
    if (!m_objRef.objectId().isNull())
      return E_FAIL;
    *ppObject = m_objRef.detachHeld();
    return S_OK;
  }

  HRESULT HasObject(VARIANT_BOOL* pHasObject) override
  {
    if (!pHasObject)
      return E_POINTER;
    *pHasObject = m_objRef.isNull() ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
  }

  HRESULT NotifyPropertyModified(DISPID dispid) override { return this->fireChanged(dispid); }

  HRESULT AttachObject(AcDbObject*& pObject) override
  {
    if (pObject && !pObject->objectId().isNull())
    {
      AcDbObjectId id = pObject->objectId();
      return this->BindObjectId(id, AcDbObjectId::kNull, nullptr);
    }
    this->ClearObjectId();
    if (!pObject)
      return S_OK;
    m_objRef.hold(pObject);
    pObject = nullptr;
    return S_OK;
  }

  virtual HRESULT ReleaseHeldObject()
  {
    m_objRef.release();
    return S_OK;
  }

  Acad::ErrorStatus OnObjectIdBound() override
  {
    ReleaseHeldObject();
    return m_objRef.assignId(this->m_objId);
  }

  const AcAxObjectRef& objectRef() const { return m_objRef; }

protected:
  AcAxObjectRef m_objRef;
};
