// MvModelerGeometryCreatorImpl: reading a stream into the host's geometries. Until the ACIS file library is linked
// in, no ACIS file can be made and the read ends at its first step.
#include "ModelerGeometry/MvModelerGeometryCreatorImpl.h"

OdResult MvModelerGeometryCreatorImpl::createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream,
                                                     bool readFlag)
{
  return createModeler(models, pStream, true, readFlag);
}

OdResult MvModelerGeometryCreatorImpl::createModeler(OdArray<OdModelerGeometryPtr>&, OdStreamBuf*, bool, bool)
{
  return eOutOfMemory;
}
