// Drawings with lines for the wrapper tests, and the wrappers the lookup gives for them.
#pragma once

#include "AcAxObjectLookup.h"
#include "AcadBaseDatabase.h"
#include "AcadLine.h"
#include "DbBlockTable.h"
#include "DbLine.h"
#include "ServerFixture.h"
#include "VariantArrays.h"

class Drawing : public Server {
 protected:
  AcDbObjectId addLine(const OdGePoint3d& from, const OdGePoint3d& to) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(db.get());
    line->setStartPoint(from);
    line->setEndPoint(to);
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return convertAdOc(space->appendOdDbEntity(line.get()));
  }

  // The wrapper of the object, queried for I; null when the lookup fails.
  template <class I>
  CComPtr<I> wrapperOf(AcDbObjectId id) {
    CComPtr<IUnknown> unk;
    EXPECT_EQ(AcAxGetIUnknownOfObject(&unk.p, id, nullptr), S_OK);
    CComPtr<I> asked;
    if (unk) unk->QueryInterface(iidOf<I>(), reinterpret_cast<void**>(&asked.p));
    return asked;
  }

  OdDbLinePtr readLine(AcDbObjectId id) { return convertAdOc(id).safeOpenObject(); }
};

// A new unbound wrapper made by CLSID, as a client makes it.
inline CComPtr<IUnknown> create(const CLSID& clsid) {
  CComPtr<IUnknown> unk;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&unk.p)),
            S_OK);
  return unk;
}

