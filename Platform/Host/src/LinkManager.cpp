// The OLE link manager: the registry of automation wrappers, and wrapper creation and binding for the server.
#include <unordered_map>

#include "AcAxOleLinkManager.h"
#include "AcadBaseObject.h"
#include "OpmInterfaces.h"
#include "HostState.h"

// Interface ids defined here for the QueryInterface calls below.
const IID IID_IAcadBaseObject = {0xC64ED518, 0x76FB, 0x4B70, {0x90, 0x08, 0x38, 0xB0, 0x3C, 0x2A, 0x40, 0x0E}};
const IID IID_IRetrieveApplication = {0xED053F46, 0xAA38, 0x494E, {0x88, 0x53, 0xA9, 0xDF, 0x20, 0x7D, 0x53, 0xB1}};
const IID IID_ICategorizeProperties = {0xEE6D2A09, 0xB543, 0x4B53, {0xB3, 0x21, 0x9E, 0x65, 0x5A, 0x10, 0xEE, 0x6D}};
const IID IID_IOPMPropertyExtension = {0xB0AB6BFB, 0x9029, 0x4FB3, {0xB1, 0x10, 0xCA, 0xBC, 0x96, 0x81, 0x95, 0xF4}};
const IID IID_IOPMPropertyExpander = {0x791EA0D3, 0xF63D, 0x40D1, {0x93, 0x80, 0x04, 0x0B, 0xEB, 0xD3, 0x95, 0x0A}};

namespace
{
// Maps a database to the drawing database that keys both maps; null stays null.
OdDbDatabase* drawingDatabaseOf(AcDbDatabase* pDatabase)
{
  return pDatabase ? static_cast<OdDbDatabase*>(pDatabase->drawingDatabase()) : nullptr;
}

class LinkManager final : public AcAxOleLinkManager
{
public:
  // Answers from the documents registered through setDocumentDispatch; the pointer comes back
  // without an added reference.
  IDispatch* GetDocIDispatch(AcDbDatabase* pDatabase) override
  {
    auto it = HostDetail::state().documentDispatch.find(drawingDatabaseOf(pDatabase));
    return it == HostDetail::state().documentDispatch.end() ? nullptr : it->second;
  }

  IUnknown* GetIUnknown(AcDbDatabase* pDatabase) override
  {
    auto it = m_databases.find(drawingDatabaseOf(pDatabase));
    return it == m_databases.end() ? nullptr : it->second;
  }

  IUnknown* GetIUnknown(AcDbObject* pObject) override
  {
    if (!pObject)
      return nullptr;
    auto it = m_objects.find(pObject->drawingObject());
    return it == m_objects.end() ? nullptr : it->second;
  }

  // Takes a reference on the new wrapper before releasing the old one, so setting the same wrapper
  // again never drops it to zero. A null wrapper only removes the entry. Returns false only when
  // there is no database.
  bool SetIUnknown(AcDbDatabase* pDatabase, IUnknown* pUnk) override
  {
    OdDbDatabase* db = drawingDatabaseOf(pDatabase);
    if (!db)
      return false;
    if (pUnk)
      pUnk->AddRef();
    auto it = m_databases.find(db);
    if (it != m_databases.end())
    {
      it->second->Release();
      m_databases.erase(it);
    }
    if (pUnk)
      m_databases[db] = pUnk;
    return true;
  }

  bool SetIUnknown(AcDbObject* pObject, IUnknown* pUnk) override
  {
    if (!pObject)
      return false;
    // Every call is recorded before the map changes, null wrappers included.
    HostDetail::state().registrations.push_back({pObject->objectId(), pUnk});
    if (pUnk)
      m_objects[pObject->drawingObject()] = pUnk;
    else
      m_objects.erase(pObject->drawingObject());
    return true;
  }

  void forget(const OdDbObject* pObject) { m_objects.erase(pObject); }

  // Releases the reference that SetIUnknown took.
  void forget(const OdDbDatabase* pDb)
  {
    auto it = m_databases.find(pDb);
    if (it == m_databases.end())
      return;
    IUnknown* wrapper = it->second;
    m_databases.erase(it);
    wrapper->Release();
  }

private:
  std::unordered_map<const OdDbObject*, IUnknown*> m_objects;  // not counted
  std::unordered_map<const OdDbDatabase*, IUnknown*> m_databases;  // counted
};

// One manager for the process, created on first use; forgetObject and forgetDatabase reach the
// same maps the server writes through AcAxGetOleLinkManager.
LinkManager& linkManager()
{
  static LinkManager manager;
  return manager;
}
}  // namespace

namespace HostDetail
{
void forgetObject(const OdDbObject* pObject) { linkManager().forget(pObject); }
void forgetDatabase(const OdDbDatabase* pDb) { linkManager().forget(pDb); }
}  // namespace HostDetail

AcAxOleLinkManager* AcAxGetOleLinkManager() { return &linkManager(); }

// *ppUnk is nulled first; without a creator set through setInternalObjectCreator, the answer is
// REGDB_E_CLASSNOTREG.
HRESULT CAcAxOleLinkManager::CreateInternalObject(GUID& clsid, IUnknown** ppUnk)
{
  if (!ppUnk)
    return E_POINTER;
  *ppUnk = nullptr;
  const auto& creator = HostDetail::state().internalCreator;
  return creator ? creator(clsid, ppUnk) : REGDB_E_CLASSNOTREG;
}

// Gives the wrapper the application if it takes one, binds it to the object (IAcadBaseObject is
// required), then registers it with the link manager. The object, erased ones included, is opened
// for notify only long enough to register.
HRESULT CAcAxOleLinkManager::SetupCOMObject(IUnknown* pUnk, IDispatch* pApp, AcDbObjectId& objId,
                                            AcDbObjectId ownerId, wchar_t* keyName)
{
  if (!pUnk)
    return E_POINTER;
  IRetrieveApplication* retrieve = nullptr;
  if (SUCCEEDED(pUnk->QueryInterface(IID_IRetrieveApplication, reinterpret_cast<void**>(&retrieve))))
  {
    retrieve->SetApp(pApp);
    retrieve->Release();
  }
  IAcadBaseObject* base = nullptr;
  HRESULT hr = pUnk->QueryInterface(IID_IAcadBaseObject, reinterpret_cast<void**>(&base));
  if (FAILED(hr))
    return hr;
  hr = base->BindObjectId(objId, ownerId, keyName);
  base->Release();
  if (FAILED(hr))
    return hr;
  AcDbObject* object = nullptr;
  if (acdbOpenObject(object, objId, AcDb::kForNotify, true) != Acad::eOk)
    return E_FAIL;
  linkManager().SetIUnknown(object, pUnk);
  object->close();
  return S_OK;
}
