// The host's modeler-geometry creator: makes HostModelerGeometry objects, registered as the creator service
// "OdModelerGeometryCreator". Process-wide switches make it fail, append two geometries or one of another class
// (made by a function the caller gives), so that the callers' checks show. Regions from curves are the host's own.
// The host stand-in and the tests use it.
#pragma once

#include <memory>
#include <vector>

#include "AcisFile.h"
#include "DbCurve.h"
#include "Ge/GeCurve3d.h"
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
  // Our choice: the curves' Ge curves, polylines split into their segments (lines and arcs, segments of no length
  // left out), chained end to start (either way round, within 1e-6) into closed loops, each made a planar region by
  // the ACIS library and read from SAT into a new geometry, one per loop in the order the loops start. 5 for a curve
  // without a Ge curve, a chain that does not close or does not lie in one plane, or no loop at all; nothing is
  // appended then.
  OdResult createFromCurves(const OdArray<OdDbCurve*>& curves, OdArray<OdModelerGeometryPtr>& models) override
  {
    const double tol = 1e-6;
    struct Piece
    {
      std::unique_ptr<OdGeCurve3d> curve;
      OdGePoint3d start, end;
      bool used = false;
    };
    std::vector<Piece> pieces;
    for (OdDbCurve* entity : curves)
    {
      OdGeCurve3d* curve = nullptr;
      if (!entity || entity->getOdGeCurve(curve) != eOk || !curve)
        return eInvalidInput;
      std::vector<std::unique_ptr<OdGeCurve3d>> segments;
      if (!segmentsOf(std::unique_ptr<OdGeCurve3d>(curve), segments))
        return eInvalidInput;
      for (std::unique_ptr<OdGeCurve3d>& segment : segments)
      {
        Piece piece;
        if (!segment->hasStartPoint(piece.start) || !segment->hasEndPoint(piece.end))
          return eInvalidInput;
        if (segment->type() == OdGe::kLineSeg3d && piece.start.distanceTo(piece.end) < tol)
          continue;
        piece.curve = std::move(segment);
        pieces.push_back(std::move(piece));
      }
    }
    OdArray<OdModelerGeometryPtr> made;
    for (Piece& first : pieces)
    {
      if (first.used)
        continue;
      first.used = true;
      OdArray<OdGeCurve3d*> loop;
      loop.push_back(first.curve.get());
      OdGePoint3d here = first.end;
      while (here.distanceTo(first.start) >= tol)
      {
        Piece* next = nullptr;
        for (Piece& p : pieces)
          if (!p.used && (p.start.distanceTo(here) < tol || p.end.distanceTo(here) < tol))
          {
            next = &p;
            break;
          }
        if (!next)
          return eInvalidInput;
        next->used = true;
        loop.push_back(next->curve.get());
        here = next->start.distanceTo(here) < tol ? next->end : next->start;
      }
      ACIS::File region;
      if (!region.CreateFromCurves(loop, false))
        return eInvalidInput;
      OdMemoryStreamPtr sat = OdMemoryStream::createNew();
      region.Out(sat.get(), ACIS::makeTypeAndVersion(ACIS::kAcisFormSat, 0), true, nullptr);
      sat->rewind();
      // Kept by the implementation, as the primitives' bodies are, rather than stored on the host.
      const OdResult res = MvModelerGeometryCreator::createModeler(made, sat.get(), false, true);
      if (res != eOk)
        return res;
    }
    if (made.isEmpty())
      return eInvalidInput;
    models.append(made);
    return eOk;
  }
  using MvModelerGeometryCreator::createModeler;

  // The segments of a polyline's curve (a composite or a polyline of points), or the curve itself; false when a
  // polyline has no segment.
  static bool segmentsOf(std::unique_ptr<OdGeCurve3d> curve, std::vector<std::unique_ptr<OdGeCurve3d>>& segments)
  {
    if (curve->type() != OdGe::kCompositeCrv3d && curve->type() != OdGe::kPolyline3d)
    {
      segments.push_back(std::move(curve));
      return true;
    }
    OdGeVoidPointerArray exploded;
    OdGeIntArray made;
    const bool split = curve->explode(exploded, made);
    for (void* piece : exploded)
      segments.emplace_back(static_cast<OdGeCurve3d*>(piece));
    return split && !exploded.isEmpty();
  }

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
