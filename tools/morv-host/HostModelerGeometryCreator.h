// The host's modeler-geometry creator: makes HostModelerGeometry objects, registered as the creator service
// "OdModelerGeometryCreator". Process-wide switches make it fail, append two geometries or one of another class
// (made by a function the caller gives), so that the callers' checks show. The host stand-in and the tests use it.
#pragma once

#include "HostModelerGeometry.h"
#include "ModelerGeometry/MvModelerGeometryCreator.h"
#include "OdAlloc.h"
#include "RxDictionary.h"

class HostModelerGeometryCreator : public MvModelerGeometryCreator
{
public:
  // What a call of createModeler without a stream appends.
  enum NoStreamAnswer
  {
    kOneGeometry,
    kTwoGeometries,
    kForeignGeometry,
    kFail
  };
  struct Switches
  {
    NoStreamAnswer noStream = kOneGeometry;
    // newModelerGeometry answers null, or a geometry left without implementation (no memory was left for it).
    bool noNewGeometry = false;
    bool noImplementation = false;
    // What kForeignGeometry appends.
    OdModelerGeometryPtr (*makeForeign)() = nullptr;
  };
  static Switches& switches()
  {
    static Switches s;
    return s;
  }
  // Counts of the host calls since the last reset.
  static int& newGeometryCalls()
  {
    static int calls = 0;
    return calls;
  }

  static OdSmartPtr<HostModelerGeometryCreator> create()
  {
    return OdRxObjectImpl<HostModelerGeometryCreator>::createObject();
  }

  MvModelerGeometryPtr newModelerGeometry() override
  {
    ++newGeometryCalls();
    if (switches().noNewGeometry)
      return MvModelerGeometryPtr();
    if (!switches().noImplementation)
      return HostModelerGeometry::create();
    // The second allocation is the implementation's.
    static int allocations;
    allocations = 0;
    OdAllocFailHook previous = odrxSetAllocFailHook([](size_t) { return ++allocations == 2; });
    HostModelerGeometryPtr bare = HostModelerGeometry::create();
    odrxSetAllocFailHook(previous);
    return bare;
  }

  // Without a stream a new empty geometry (for the brep builder to fill); a stream is read the way the creator
  // reads it, bodies pushed to the host.
  OdResult createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream, OdAuditInfo*, bool readFlag,
                         bool, int) override
  {
    if (pStream)
      return MvModelerGeometryCreator::createModeler(models, pStream, readFlag);
    switch (switches().noStream)
    {
    case kFail:
      return eInvalidInput;
    case kForeignGeometry:
      if (switches().makeForeign)
        models.append(switches().makeForeign());
      return eOk;
    case kTwoGeometries:
      models.append(newModelerGeometry());
      models.append(newModelerGeometry());
      return eOk;
    default:
      models.append(newModelerGeometry());
      return eOk;
    }
  }
  OdResult createFromCurves(const OdArray<OdDbCurve*>&, OdArray<OdModelerGeometryPtr>&) override
  {
    return eNotImplemented;
  }
  using MvModelerGeometryCreator::createModeler;

  // Registers the host's creator class and puts it in the service dictionary; unregister takes both away again.
  static void registerService()
  {
    if (serviceClass())
      return;
    serviceClass() = newOdRxClass(OdString(L"HostModelerGeometryCreator"), MvModelerGeometryCreator::desc(),
                                  []() -> OdRxObjectPtr { return create(); });
    odrxServiceDictionary()->putAt(OdString(L"OdModelerGeometryCreator"), serviceClass());
  }
  static void unregisterService()
  {
    if (!serviceClass())
      return;
    odrxServiceDictionary()->remove(OdString(L"OdModelerGeometryCreator"));
    deleteOdRxClass(serviceClass());
    serviceClass() = nullptr;
  }
  static OdRxClass*& serviceClass()
  {
    static OdRxClass* pClass = nullptr;
    return pClass;
  }
};

typedef OdSmartPtr<HostModelerGeometryCreator> HostModelerGeometryCreatorPtr;
