// The draw objects a drawable is given: world draws (for any view) and viewport draws (for one view), with their
// context, which knows the database being drawn.
#ifndef OD_GI_COMMON_DRAW_H
#define OD_GI_COMMON_DRAW_H

#include "GiGeometry.h"
#include "Ge/GeVector3d.h"
#include "RxObject.h"

// How fine curved geometry is drawn, asked per kind of tolerance.
enum OdGiDeviationType
{
  kOdGiMaxDevForCircle = 0,
  kOdGiMaxDevForCurve = 1,
  kOdGiMaxDevForBoundary = 2,
  kOdGiMaxDevForIsoline = 3,
  kOdGiMaxDevForFacet = 4
};

class OdGiContext
{
public:
  virtual ~OdGiContext() = default;
  // The database drawn (an OdDbDatabase for drawings), or null.
  virtual OdRxObject* database() const = 0;
  // The material stub of a database's material id; null here.
  virtual OdDbStub* getStubByMaterialId(OdRxObject* pDb, OdUInt64 materialId) const { return nullptr; }
};

class OdGiCommonDraw
{
public:
  virtual ~OdGiCommonDraw() = default;
  virtual OdGiGeometry& rawGeometry() const = 0;
  virtual OdGiSubEntityTraits& subEntityTraits() const = 0;
  virtual OdGiContext* context() const = 0;
  virtual bool regenAbort() const { return false; }
  virtual OdUInt32 numberOfIsolines() const { return 4; }
  // The largest distance allowed between a curve or surface and what stands for it, near the point.
  virtual double deviation(OdGiDeviationType type, const OdGePoint3d& point) const = 0;
};

class OdGiWorldDraw : public OdGiCommonDraw
{
public:
  virtual OdGiWorldGeometry& geometry() const = 0;
};

// The view a viewport draw draws for.
class OdGiViewport
{
public:
  virtual ~OdGiViewport() = default;
  // From the camera towards the target.
  virtual OdGeVector3d viewDir() const = 0;
  virtual bool isPerspective() const { return false; }
};

class OdGiViewportDraw : public OdGiCommonDraw
{
public:
  virtual OdGiViewport& viewport() const = 0;
  virtual OdGiViewportGeometry& geometry() const = 0;
};

#endif
