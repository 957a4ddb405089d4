// MvModelerGeometryCreatorImpl: the creator's implementation object, making the host's geometries from streams.
#ifndef MV_MODELER_GEOMETRY_CREATOR_IMPL_H
#define MV_MODELER_GEOMETRY_CREATOR_IMPL_H

#include "ModelerGeometryNR/ModelerGeometryCreatorImpl.h"
#include "ModelerGeometry/MvModelerGeometry.h"
#include "RxObjectImpl.h"

class MvModelerGeometryCreator;
class MvModelerGeometryImpl;

class MvModelerGeometryCreatorImpl : public OdModelerGeometryCreatorImpl
{
public:
  ODRX_HEAP_OPERATORS();

  explicit MvModelerGeometryCreatorImpl(MvModelerGeometryCreator* pOwner) : m_pOwner(pOwner) {}

  // The owner alone decides the life of its implementation.
  void addReference() override {}
  void releaseReference() override {}

  using OdModelerGeometryCreatorImpl::createModeler;
  // Position 18: the four-argument form with pushToHost set.
  virtual OdResult createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream, bool readFlag);
  OdResult createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream, bool pushToHost,
                         bool readFlag);

  MvModelerGeometryCreator* m_pOwner;

private:
  // A new geometry of the host's class and its implementation; throws when the host makes none.
  MvModelerGeometryImpl* newHostGeometry(MvModelerGeometryPtr& geometry);
};

#endif
