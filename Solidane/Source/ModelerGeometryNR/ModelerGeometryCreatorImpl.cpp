// OdModelerGeometryCreatorImpl: answers of the ACIS stream creator. Reading streams into geometries and writing
// them are not built yet: they answer that they are not implemented (3), a null stream that it is bad input.
#include "ModelerGeometryNR/ModelerGeometryCreatorImpl.h"

OdResult OdModelerGeometryCreatorImpl::createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf*,
                                                     OdAuditInfo*, bool, bool, int)
{
  return eNotImplemented;
}

OdResult OdModelerGeometryCreatorImpl::createSat(const OdArray<OdDbEntityPtr>&, OdStreamBuf* pStream, int, bool)
{
  return pStream ? eNotImplemented : eInvalidInput;
}

OdResult OdModelerGeometryCreatorImpl::createSat(const OdArray<OdModelerGeometryPtr>&, OdStreamBuf* pStream, int,
                                                 bool)
{
  return pStream ? eNotImplemented : eInvalidInput;
}

OdResult OdModelerGeometryCreatorImpl::createFromCurves(const OdArray<OdDbCurve*>&, OdArray<OdModelerGeometryPtr>&)
{
  return eInvalidInput;
}

OdResult OdModelerGeometryCreatorImpl::initBrepBuilder(OdBrepBuilder&, BrepType)
{
  return eNotImplemented;
}

OdModelerGeometryPtr OdModelerGeometryCreatorImpl::createModelerGeometry()
{
  return OdModelerGeometryPtr();
}
