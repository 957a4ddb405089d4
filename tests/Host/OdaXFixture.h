// A drawing with one line and the host's automation library around it: point VARIANTs, and wrappers that the
// host makes for new objects (the server is not loaded here).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "AcadBaseObject.h"
#include "DbBlockTable.h"
#include "DbLine.h"
#include "HostDoubles.h"
#include "OdaX.h"
#include "OleAuto.h"
#include "VariantArrays.h"

// A wrapper the host makes for new objects: bound through IAcadBaseObject, gone from the link manager when it
// dies, as the server's wrappers are.
class BoundStub : public IDispatch, public IAcadBaseObject, public IRetrieveApplication {
 public:
  virtual ~BoundStub() {
    AcDbObject* object = nullptr;
    if (!bound.isNull() && acdbOpenObject(object, bound, AcDb::kForNotify, true) == Acad::eOk) {
      AcAxGetOleLinkManager()->SetIUnknown(object, nullptr);
      object->close();
    }
    if (app) app->Release();
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) *ppv = static_cast<IDispatch*>(this);
    else if (riid == IID_IAcadBaseObject) *ppv = static_cast<IAcadBaseObject*>(this);
    else if (riid == IID_IRetrieveApplication) *ppv = static_cast<IRetrieveApplication*>(this);
    else if (riid == extraIid) *ppv = static_cast<IDispatch*>(this);
    else return (*ppv = nullptr), E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    const ULONG left = --refs;
    if (!left) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT Reserved() override { return E_NOTIMPL; }
  HRESULT GetClassId(CLSID& clsid) override {
    clsid = made;
    return S_OK;
  }
  HRESULT GetBoundObjectId(AcDbObjectId* id) override {
    *id = bound;
    return S_OK;
  }
  HRESULT NotifyModified() override { return S_OK; }
  HRESULT ClearObjectId() override { return S_OK; }
  HRESULT BindObjectId(AcDbObjectId& id, AcDbObjectId, const wchar_t*) override {
    bound = id;
    return S_OK;
  }
  HRESULT GetApp(IDispatch** out) override {
    *out = app;
    if (app) app->AddRef();
    return S_OK;
  }
  HRESULT SetApp(IDispatch* a) override {
    app = a;
    if (app) app->AddRef();
    return S_OK;
  }

  ULONG refs = 1;
  AcDbObjectId bound;
  CLSID made = GUID_NULL;
  IDispatch* app = nullptr;
  static inline IID extraIid = GUID_NULL;  // one more interface the stubs answer
};

// The bound id of a wrapper the automation library handed out.
inline OdDbObjectId boundIdOf(IUnknown* wrapper) {
  IAcadBaseObject* base = nullptr;
  if (!wrapper || FAILED(wrapper->QueryInterface(IID_IAcadBaseObject, reinterpret_cast<void**>(&base))))
    return OdDbObjectId::kNull;
  AcDbObjectId id;
  base->GetBoundObjectId(&id);
  base->Release();
  return convertAdOc(id);
}

class OdaXTest : public testing::Test {
 protected:
  void SetUp() override {
    HostDoubles::reset();
    HostDoubles::setInternalObjectCreator([](const GUID& clsid, IUnknown** out) {
      auto* stub = new BoundStub;
      stub->made = clsid;
      *out = static_cast<IDispatch*>(stub);
      return S_OK;
    });
    db = OdDbDatabase::createObject();
    lineId = appendLine(OdGePoint3d(1, 0, 0), OdGePoint3d(3, 0, 0));
  }
  void TearDown() override {
    db.release();
    HostDoubles::reset();
    BoundStub::extraIid = GUID_NULL;
  }

  OdDbObjectId appendLine(const OdGePoint3d& from, const OdGePoint3d& to) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(db.get());
    line->setStartPoint(from);
    line->setEndPoint(to);
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(line.get());
  }

  // Start and end of a line, six doubles.
  std::vector<double> endsOf(const OdDbObjectId& id) {
    OdDbLinePtr line = id.safeOpenObject();
    const OdGePoint3d s = line->startPoint(), e = line->endPoint();
    return {s.x, s.y, s.z, e.x, e.y, e.z};
  }

  OdDbDatabasePtr db;
  OdDbObjectId lineId;
};
