// The dispatch layer of every database-object wrapper: IDispatch with the put-by-reference retry, the
// binding base, the application, and the members of IAcadObject.
#pragma once

#include "AcAxCatchChain.h"
#include "AcAxErrors.h"
#include "AcAxObjectHelpers.h"
#include "AcAxObjectLookup.h"
#include "AcadBaseObjectImpl.h"
#include "AutoCADNotImpl.h"

template <class T, const CLSID* pclsid, class I, const IID* piid, const GUID* plibid = &LIBID_AutoCAD,
          WORD wMajor = 1, WORD wMinor = 0, class tihclass = CComTypeInfoHolder>
class IAcadObjectDispatchImpl : public NotImplemented<I, IDispatchImpl<I, piid, plibid, wMajor, wMinor, tihclass>>,
                                public IAcadBaseObject2Impl<T, pclsid>,
                                public IRetrieveApplicationImpl
{
public:
  using DispatchBase = IDispatchImpl<I, piid, plibid, wMajor, wMinor, tihclass>;

  // The type information of the interface, loaded once for the host product's locale; a failure shows only
  // when IDispatch is asked.
  IAcadObjectDispatchImpl() { DispatchBase::_tih.EnsureTI(static_cast<LCID>(static_cast<int>(acrxProductLocale()))); }

  // A put by reference that the interface does not have is tried again as a plain put.
  HRESULT Invoke(DISPID dispidMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pdispparams,
                 VARIANT* pvarResult, EXCEPINFO* pexcepinfo, UINT* puArgErr) override
  {
    HRESULT hr = DispatchBase::_tih.Invoke(static_cast<I*>(this), dispidMember, riid, lcid, wFlags, pdispparams,
                                           pvarResult, pexcepinfo, puArgErr);
    if (hr == DISP_E_MEMBERNOTFOUND && wFlags == DISPATCH_PROPERTYPUTREF)
    {
      const HRESULT retry = DispatchBase::_tih.Invoke(static_cast<I*>(this), dispidMember, riid, lcid,
                                                      DISPATCH_PROPERTYPUT, pdispparams, pvarResult, pexcepinfo,
                                                      puArgErr);
      if (SUCCEEDED(retry))
        hr = retry;
    }
    return hr;
  }

  HRESULT get_Handle(BSTR* Handle) override { return AcAxGetHandle(this->m_objRef, Handle); }
  HRESULT get_ObjectName(BSTR* ObjectName) override { return AcAxGetObjectName(this->m_objRef, ObjectName); }
  HRESULT GetXData(BSTR AppName, VARIANT* XDataType, VARIANT* XDataValue) override
  {
    return AcAxGetXData(this->m_objRef, AppName, XDataType, XDataValue);
  }
  HRESULT SetXData(VARIANT XDataType, VARIANT XDataValue) override
  {
    return AcAxSetXData(this->m_objRef, XDataType, XDataValue);
  }
  HRESULT Delete() override { return AcAxErase(this->m_objRef); }

  HRESULT get_ObjectID(LONG_PTR* ObjectID) override
  {
    if (!ObjectID)
      return E_POINTER;
    *ObjectID = static_cast<LONG_PTR>(this->m_objRef.objectId().value());
    return S_OK;
  }

  HRESULT get_Application(IDispatch** ApplicationObject) override { return GetApp(ApplicationObject); }

  HRESULT get_HasExtensionDictionary(VARIANT_BOOL* bHasDictionary) override
  {
    return AcAxHasExtensionDictionary(this->m_objRef, bHasDictionary);
  }
  HRESULT GetExtensionDictionary(IAcadDictionary** pExtDictionary) override
  {
    return AcAxGetExtensionDictionary(this->m_objRef, m_pApp, pExtDictionary);
  }

  // The owner's id as the helper leaves it (0 when it leaves nothing), whatever the helper answers.
  HRESULT get_OwnerID(LONG_PTR* OwnerID) override
  {
    if (!OwnerID)
      return E_POINTER;
    LONG_PTR owner = 0;
    const HRESULT hr = AcAxGetOwnerId(this->m_objRef, &owner);
    *OwnerID = owner;
    return hr;
  }

  // Slot 11 of the same object: a class that answers Delete otherwise erases the same way.
  HRESULT Erase() override { return this->Delete(); }

  // The one database wrapper of the bound object's drawing; errors are raised with the wrapper's own IID.
  HRESULT get_Database(IAcadDatabase** pDatabase) override
  {
    return runInCatchChain([&]() -> HRESULT {
      if (!pDatabase)
        return E_POINTER;
      *pDatabase = nullptr;
      AcDbDatabase* db = boundDatabase();
      if (!db)
        return RaiseArxException(*piid, S_OK, Acad::eNoDatabase);
      CComPtr<IDispatch> dispatch;
      const HRESULT hr = AcAxGetDatabase(db, m_pApp, &dispatch.p);
      if (FAILED(hr))
        return hr;
      return dispatch->QueryInterface(IID_IAcadDatabase, reinterpret_cast<void**>(pDatabase));
    });
  }

  // The host's automation document of the bound object's drawing.
  HRESULT get_Document(IDispatch** pDocument) override
  {
    return runInCatchChain([&]() -> HRESULT {
      if (!pDocument)
        return E_POINTER;
      *pDocument = nullptr;
      AcDbDatabase* db = boundDatabase();
      if (!db)
        return RaiseArxException(*piid, S_OK, Acad::eNoDatabase);
      *pDocument = AcAxGetOleLinkManager()->GetDocIDispatch(db);
      if (!*pDocument)
        return RaiseArxException(*piid, S_OK, Acad::eNoDocument);
      (*pDocument)->AddRef();
      return S_OK;
    });
  }

private:
  AcDbDatabase* boundDatabase() const
  {
    const AcDbObjectId id = this->m_objRef.objectId();
    return id.isNull() ? nullptr : id.database();
  }
};
