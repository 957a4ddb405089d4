// The host's registry of automation wrappers (OLE link manager) and the wrapper creation and binding it offers.
#pragma once

#include "AcDbCore.h"
#include "OleInterfaces.h"

// Object wrappers are held without a reference (a wrapper removes itself when it dies); database wrappers
// are held with one until the database goes or another wrapper is registered for it.
class AcAxOleLinkManager
{
public:
  virtual ~AcAxOleLinkManager() = default;
  // The automation document of a database, or null; the caller adds its own reference.
  virtual IDispatch* GetDocIDispatch(AcDbDatabase* pDatabase) = 0;
  virtual IUnknown* GetIUnknown(AcDbDatabase* pDatabase) = 0;
  virtual IUnknown* GetIUnknown(AcDbObject* pObject) = 0;
  virtual bool SetIUnknown(AcDbDatabase* pDatabase, IUnknown* pUnk) = 0;
  // A null wrapper removes the object's entry.
  virtual bool SetIUnknown(AcDbObject* pObject, IUnknown* pUnk) = 0;
};

AcAxOleLinkManager* AcAxGetOleLinkManager();

class CAcAxOleLinkManager
{
public:
  // A wrapper of a co-class that the host implements itself.
  static HRESULT CreateInternalObject(GUID& clsid, IUnknown** ppUnk);
  // Gives the wrapper its application, binds it (IAcadBaseObject::BindObjectId) and registers it.
  static HRESULT SetupCOMObject(IUnknown* pUnk, IDispatch* pApp, AcDbObjectId& objId, AcDbObjectId ownerId,
                                wchar_t* keyName);
};
