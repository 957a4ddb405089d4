// OdModelerGeometryCreatorImpl: answers of the ACIS stream creator. Until the ACIS file library is linked in, no
// ACIS file can be made, so reading and writing end where the first file would be needed.
#include "ModelerGeometryNR/ModelerGeometryCreatorImpl.h"

OdResult OdModelerGeometryCreatorImpl::createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf*,
                                                     OdAuditInfo*, bool, bool, int)
{
  return models.isEmpty() ? eOutOfMemory : eOk;
}

OdResult OdModelerGeometryCreatorImpl::createSat(const OdArray<OdDbEntityPtr>&, OdStreamBuf* pStream, int, bool)
{
  return pStream ? eOutOfMemory : eInvalidInput;
}

OdResult OdModelerGeometryCreatorImpl::createSat(const OdArray<OdModelerGeometryPtr>&, OdStreamBuf* pStream, int,
                                                 bool)
{
  return pStream ? eOutOfMemory : eInvalidInput;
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
