// The binding interfaces that the host calls on automation wrappers of drawing objects.
#pragma once

#include "AcDbCore.h"
#include "OleInterfaces.h"

extern const IID IID_IAcadBaseObject;
extern const IID IID_IRetrieveApplication;

struct IAcadBaseObject : public IUnknown
{
  // The host's first operation; the server does not implement it.
  virtual HRESULT Reserved() = 0;
  virtual HRESULT GetClassId(CLSID& clsid) = 0;
  virtual HRESULT GetBoundObjectId(AcDbObjectId* pObjId) = 0;
  virtual HRESULT NotifyModified() = 0;
  virtual HRESULT ClearObjectId() = 0;
  virtual HRESULT BindObjectId(AcDbObjectId& objId, AcDbObjectId ownerId, const wchar_t* keyName) = 0;
};

struct IRetrieveApplication : public IUnknown
{
  virtual HRESULT GetApp(IDispatch** ppApp) = 0;
  virtual HRESULT SetApp(IDispatch* pApp) = 0;
};

OLE_DECLARE_IID(IAcadBaseObject, IID_IAcadBaseObject);
OLE_DECLARE_IID(IRetrieveApplication, IID_IRetrieveApplication);
