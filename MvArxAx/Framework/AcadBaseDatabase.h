// IAcadBaseDatabase: how database, document, summary and hyperlink wrappers carry the drawing database.
#pragma once

#include "AcDbCore.h"
#include "OleInterfaces.h"

extern const IID IID_IAcadBaseDatabase;

struct IAcadBaseDatabase : public IUnknown
{
  virtual HRESULT GetClassId(CLSID* pClsid) = 0;
  virtual HRESULT GetDatabase(AcDbDatabase** ppDatabase) = 0;
  virtual HRESULT SetDatabase(AcDbDatabase*& pDatabase) = 0;
};

OLE_DECLARE_IID(IAcadBaseDatabase, IID_IAcadBaseDatabase);

// The database pointer is not owned: nothing is counted, closed or cleared by the wrapper.
template <const CLSID* pclsid>
class IAcadBaseDatabaseImpl : public IAcadBaseDatabase
{
public:
  // The location must be valid.
  HRESULT GetClassId(CLSID* pClsid) override
  {
    *pClsid = *pclsid;
    return S_OK;
  }
  HRESULT GetDatabase(AcDbDatabase** ppDatabase) override
  {
    if (!ppDatabase)
      return E_POINTER;
    *ppDatabase = m_pDatabase;
    return S_OK;
  }
  HRESULT SetDatabase(AcDbDatabase*& pDatabase) override
  {
    m_pDatabase = pDatabase;
    return S_OK;
  }

protected:
  AcDbDatabase* m_pDatabase = nullptr;
};
